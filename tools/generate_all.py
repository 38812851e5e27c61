#!/usr/bin/python3
"""Makes every generated asset of the game from this repository alone.

    /usr/bin/python3 tools/generate_all.py            # writes into assets/
    /usr/bin/python3 tools/generate_all.py --out DIR  # writes into DIR
    /usr/bin/python3 tools/generate_all.py --check    # makes a fresh set in a
        temporary folder and compares it with assets/: texts byte for byte,
        PNG images pixel by pixel (each channel within 2 levels, but for at
        most one pixel in a thousand within 32, so that another release of
        numpy, cairo or Pillow still passes), WAV samples within 2 steps,
        the Chinese faces by what is drawn from them (metrics, the characters
        covered, each one's advance and outline); exits 1 naming every file
        that differs or is missing.

The language files (assets/Localization) are written by hand. Of the fonts
(assets/Fonts), the Chinese faces are cut from Debian's fonts-noto-cjk by
fonts/subset_cjk.py (checked here too); DejaVu Sans and Droid Sans Fallback
are copied from Debian's packages as they are."""
import argparse
import os
import sys
import tempfile
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "art"))
sys.path.insert(0, os.path.join(HERE, "sound"))
sys.path.insert(0, os.path.join(HERE, "puzzles"))
sys.path.insert(0, os.path.join(HERE, "fonts"))

import numpy as np  # noqa: E402
from PIL import Image  # noqa: E402

ROOT = os.path.dirname(HERE)
# The language files the font subsets are cut for are always read from the
# repository's own assets, whatever --out names.
ROOT_ASSETS = os.path.join(ROOT, "assets")
KINDS = "PNBRQK"


def piece_name(theme, white, kind):
    return "%d_%s%s@2x" % (theme, "w" if white else "b", kind.upper())


def generate(out):
    import boards
    import flat_pieces
    import make_puzzles
    import pieces3d
    import sounds
    import subset_cjk
    import ui_art
    from common import save_png

    game = os.path.join(out, "Textures", "Game")
    pieces = {}
    for theme in (1, 2, 3, 4):
        for white in (True, False):
            for kind in KINDS:
                k = kind.lower()
                if theme == 4:
                    img = pieces3d.render(k, white)
                else:
                    img = flat_pieces.draw_piece(theme, white, k)
                pieces[(theme, white, k)] = img
                save_png(img, os.path.join(game, piece_name(theme, white, kind) + ".png"))
    board_imgs = {}
    for theme in (1, 2, 3, 4):
        board_imgs[theme] = boards.draw_board(theme)
        save_png(board_imgs[theme], os.path.join(game, "ChessBoards", "Board%d.png" % theme))
    for theme in (1, 2, 3, 4):
        own = {(w, k): pieces[(theme, w, k)] for (t, w, k) in pieces if t == theme}
        save_png(ui_art.draw_theme_picture(theme, board_imgs[theme], own),
                 os.path.join(out, "Textures", "Setting", "Theme%d.png" % theme))
    ui = os.path.join(out, "Textures", "UI")
    for name, img in sorted(ui_art.draw_icons().items()):
        save_png(img, os.path.join(ui, name + ".png"))
    for name, img in sorted(ui_art.draw_marks().items()):
        save_png(img, os.path.join(ui, name + ".png"))
    for name, img in sorted(ui_art.draw_results().items()):
        save_png(img, os.path.join(ui, name + ".png"))
    for name, img in sorted(ui_art.draw_splash(pieces[(4, True, "k")], pieces[(4, False, "q")]).items()):
        save_png(img, os.path.join(out, "Textures", "Splash", name + ".png"))
    sounds.write_all(os.path.join(out, "Sounds"))
    subset_cjk.make(ROOT_ASSETS, os.path.join(out, "Fonts"))
    sys.argv = ["make_puzzles.py", "--out", out]
    if make_puzzles.main() != 0:
        raise SystemExit("a puzzle failed its proof")


GENERATED_DIRS = ("Textures", "Sounds", "ChallengeData")


def _files(base):
    found = set()
    for d in GENERATED_DIRS:
        for dirpath, _, names in os.walk(os.path.join(base, d)):
            for n in names:
                found.add(os.path.relpath(os.path.join(dirpath, n), base))
    # The trainer's puzzle set takes hours of engine time to make
    # (tools/puzzles/trainer_puzzles.py); its own tests check it.
    found = {f for f in found if not f.startswith(os.path.join("ChallengeData", "Trainer") + os.sep)}
    import subset_cjk
    for n in subset_cjk.output_names():
        if os.path.exists(os.path.join(base, "Fonts", n)):
            found.add(os.path.join("Fonts", n))
    return found


# Another release's cairo or Pillow may shade a few edge pixels of a curve
# differently; a changed drawing changes far more than these.
PNG_LEVELS = 2            # every channel of nearly every pixel within this
PNG_OUTLIERS = 1 / 1000   # the share of pixels that may lie further off...
PNG_OUTLIER_LEVELS = 32   # ...but never further than this


def _same_png(a, b):
    ia, ib = Image.open(a).convert("RGBA"), Image.open(b).convert("RGBA")
    if ia.size != ib.size:
        return "size %s against %s" % (ia.size, ib.size)
    da = np.asarray(ia, dtype=np.int16)
    db = np.asarray(ib, dtype=np.int16)
    per_pixel = np.abs(da - db).max(axis=2)
    diff = int(per_pixel.max())
    outliers = int((per_pixel > PNG_LEVELS).sum())
    if diff <= PNG_LEVELS:
        return None
    if diff <= PNG_OUTLIER_LEVELS and outliers <= per_pixel.size * PNG_OUTLIERS:
        return None
    return "pixels differ by up to %d levels, %d of %d pixels by more than %d" % (
        diff, outliers, per_pixel.size, PNG_LEVELS)


def _font_shape(path):
    """What the game draws from a face: its metrics and, for every character
    it covers, the glyph's advance and outline. The bytes also hold the
    subsetter's choices (glyphs kept for layout it does not use, code page
    bits), which vary with the fontTools release."""
    from fontTools.pens.recordingPen import RecordingPen
    from fontTools.ttLib import TTFont
    font = TTFont(path)
    hhea, os2 = font["hhea"], font["OS/2"]
    metrics = (font["head"].unitsPerEm, hhea.ascent, hhea.descent, hhea.lineGap, os2.sTypoAscender,
               os2.sTypoDescender, os2.sTypoLineGap, os2.usWinAscent, os2.usWinDescent)
    glyphs = font.getGlyphSet()
    chars = {}
    for code, name in font.getBestCmap().items():
        pen = RecordingPen()
        glyphs[name].draw(pen)
        chars[code] = (glyphs[name].width, pen.value)
    return metrics, chars


def _same_font(a, b):
    (ma, ca), (mb, cb) = _font_shape(a), _font_shape(b)
    if ma != mb:
        return "metrics differ"
    if set(ca) != set(cb):
        gone = sorted(set(cb) - set(ca))
        new = sorted(set(ca) - set(cb))
        return "characters differ: %d only in assets, %d only in the fresh face (e.g. %s)" % (
            len(gone), len(new), " ".join("U+%04X" % c for c in (new + gone)[:5]))
    changed = [c for c in ca if ca[c] != cb[c]]
    if changed:
        return "%d glyphs differ in outline or advance (e.g. U+%04X)" % (len(changed), changed[0])
    return None


def _same_wav(a, b):
    with wave.open(a) as wa, wave.open(b) as wb:
        if wa.getparams()[:3] != wb.getparams()[:3] or wa.getnframes() != wb.getnframes():
            return "different format or length"
        xa = np.frombuffer(wa.readframes(wa.getnframes()), dtype="<i2").astype(np.int32)
        xb = np.frombuffer(wb.readframes(wb.getnframes()), dtype="<i2").astype(np.int32)
    diff = int(np.abs(xa - xb).max()) if len(xa) else 0
    return None if diff <= 2 else "samples differ by up to %d" % diff


def check(committed):
    with tempfile.TemporaryDirectory() as tmp:
        generate(tmp)
        fresh, have = _files(tmp), _files(committed)
        problems = ["missing from assets: " + f for f in sorted(fresh - have)]
        problems += ["not made by the generators: " + f for f in sorted(have - fresh)]
        for f in sorted(fresh & have):
            a, b = os.path.join(tmp, f), os.path.join(committed, f)
            with open(a, "rb") as fa, open(b, "rb") as fb:
                if fa.read() == fb.read():
                    continue
            if f.endswith(".png"):
                why = _same_png(a, b)
            elif f.endswith(".wav"):
                why = _same_wav(a, b)
            elif f.endswith(".otf"):
                why = _same_font(a, b)
            else:
                why = "bytes differ"
            if why:
                problems.append("%s: %s" % (f, why))
    for p in problems:
        print(p)
    print("%d generated files checked, %d differ" % (len(fresh), len(problems)))
    return 1 if problems else 0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.join(ROOT, "assets"))
    ap.add_argument("--check", action="store_true")
    args = ap.parse_args()
    if args.check:
        return check(args.out)
    generate(args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
