#!/usr/bin/python3
"""Makes the Chinese faces of the game: Noto Sans CJK (Debian's fonts-noto-cjk)
cut down to the characters that the language files and the string literals of
the sources use, plus printable ASCII.

Four files, simplified (SC) and traditional (TC) letter forms in two real
weights each, so that bold Chinese is drawn from a bold design instead of
being smeared from a regular one:

    assets/Fonts/NotoSansCJKsc-Regular.otf   NotoSansCJKsc-Bold.otf
    assets/Fonts/NotoSansCJKtc-Regular.otf   NotoSansCJKtc-Bold.otf

Both regions carry every character of both Chinese language files, so a
traditional character quoted in the simplified texts (or the other way
round) still gets a real face. Any other character falls back to Droid Sans
Fallback at run time (not in the browser, which leaves that face out).

    /usr/bin/python3 tools/fonts/subset_cjk.py [--out ASSETS_DIR]

The output is the same bytes for the same fontTools and font package (the
subsetter is deterministic and the font's time stamps are kept)."""
import argparse
import glob
import io
import os
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
NOTO_DIR = "/usr/share/fonts/opentype/noto"
WEIGHTS = ("Regular", "Bold")
REGIONS = {"sc": "Noto Sans CJK SC", "tc": "Noto Sans CJK TC"}
LANGUAGES = ("Chinese", "Traditional")


def output_names():
    return ["NotoSansCJK%s-%s.otf" % (r, w) for r in REGIONS for w in WEIGHTS]


# A C++ string or character literal, or a comment (skipped).
_TOKEN = re.compile(r'"(?:[^"\\\n]|\\.)*"|\'(?:[^\'\\\n]|\\.)+\'|//[^\n]*|/\*.*?\*/', re.S)


def code_characters(src):
    """The characters of the texts the code shows itself (the language
    chooser's names, say), from the string literals of the sources."""
    chars = set()
    for path in sorted(glob.glob(os.path.join(src, "**", "*.cpp"), recursive=True) +
                       glob.glob(os.path.join(src, "**", "*.h"), recursive=True)):
        with open(path, encoding="utf-8") as f:
            for token in _TOKEN.finditer(f.read()):
                if token.group(0)[0] == '"':
                    chars |= set(c for c in token.group(0) if ord(c) > 0x7F)
    return chars


def wanted_characters(assets):
    chars = set(chr(c) for c in range(0x20, 0x7F))
    for lang in LANGUAGES:
        for path in sorted(glob.glob(os.path.join(assets, "Localization", lang, "*.json"))):
            with open(path, encoding="utf-8") as f:
                chars |= set(f.read())
    chars |= code_characters(os.path.join(ROOT, "src"))
    return sorted(c for c in chars if c >= " ")


def _face(weight, family):
    path = os.path.join(NOTO_DIR, "NotoSansCJK-%s.ttc" % weight)
    if not os.path.exists(path):
        raise SystemExit("%s is missing: install Debian's fonts-noto-cjk" % path)
    for font in TTCollection(path).fonts:
        if font["name"].getDebugName(1) == family:
            return font
    raise SystemExit("no face %r in %s" % (family, path))


def make(assets, out_dir):
    text = "".join(wanted_characters(assets))
    options = subset.Options()
    options.notdef_outline = True
    # SDL_ttf lays text out without OpenType shaping, so the layout
    # features (and the vertical and alternate forms they pull in) would be
    # dead weight: without them each face is about half the size.
    options.layout_features = []
    os.makedirs(out_dir, exist_ok=True)
    written = []
    for region, family in REGIONS.items():
        for weight in WEIGHTS:
            font = _face(weight, family)
            font.recalcTimestamp = False
            sub = subset.Subsetter(options)
            sub.populate(text=text)
            sub.subset(font)
            buf = io.BytesIO()
            font.save(buf)
            name = "NotoSansCJK%s-%s.otf" % (region, weight)
            with open(os.path.join(out_dir, name), "wb") as f:
                f.write(buf.getvalue())
            written.append(name)
    return written


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.join(ROOT, "assets"))
    args = ap.parse_args()
    for name in make(os.path.join(ROOT, "assets"), os.path.join(args.out, "Fonts")):
        print(os.path.join(args.out, "Fonts", name))
    return 0


if __name__ == "__main__":
    sys.exit(main())
