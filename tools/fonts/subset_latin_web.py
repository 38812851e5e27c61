#!/usr/bin/python3
"""Cuts the Latin faces down for the browser build, where every byte is
downloaded: DejaVu Sans and DejaVu Sans Bold (assets/Fonts) keep the blocks
the game's texts and its own symbols come from (Basic Latin and Latin-1,
Latin Extended-A, general punctuation, arrows, mathematical operators,
technical symbols, geometric shapes, miscellaneous symbols, dingbats and the
replacement character), without OpenType layout tables (SDL_ttf does not
shape). The desktop keeps the whole faces.

    /usr/bin/python3 tools/fonts/subset_latin_web.py FONTS_DIR OUT_DIR

writes OUT_DIR/Latin-Regular.ttf and OUT_DIR/Latin-Bold.ttf."""
import os
import sys

from fontTools import subset

RANGES = [(0x20, 0x7E), (0xA0, 0x17F), (0x2000, 0x206F), (0x20AC, 0x20AC), (0x2190, 0x21FF), (0x2200, 0x22FF),
          (0x2300, 0x23FF), (0x25A0, 0x25FF), (0x2600, 0x26FF), (0x2700, 0x27BF), (0xFFFD, 0xFFFD)]


def cut(source, target):
    options = subset.Options()
    options.layout_features = []
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.glyph_names = False
    font = subset.load_font(source, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[c for lo, hi in RANGES for c in range(lo, hi + 1)])
    subsetter.subset(font)
    subset.save_font(font, target, options)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    fonts, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    for source, name in (("DejaVuSans.ttf", "Latin-Regular.ttf"), ("DejaVuSans-Bold.ttf", "Latin-Bold.ttf")):
        cut(os.path.join(fonts, source), os.path.join(out, name))


if __name__ == "__main__":
    main()
