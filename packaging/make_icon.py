#!/usr/bin/python3
"""Makes the desktop icons packaging/icons/chess-<N>.png (N = 256, 128, 64, 48)
from the game's own art: a rounded tile of four board squares with the white
king of the first theme on it. Run it again after the piece art changes:

    /usr/bin/python3 packaging/make_icon.py

The web build asks for other sizes into a folder of its own:

    /usr/bin/python3 packaging/make_icon.py --out build/web --sizes 192 512
"""
import argparse
import os

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
KING = os.path.join(ROOT, "assets", "Textures", "Game", "1_wK@2x.png")
LIGHT, DARK = (240, 217, 181, 255), (181, 136, 99, 255)


def icon(size=1024):
    tile = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    squares = Image.new("RGBA", (size, size), LIGHT)
    d = ImageDraw.Draw(squares)
    h = size // 2
    d.rectangle([h, 0, size, h], fill=DARK)
    d.rectangle([0, h, h, size], fill=DARK)
    mask = Image.new("L", (size, size), 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, size - 1, size - 1], radius=size // 6, fill=255)
    tile.paste(squares, (0, 0), mask)
    king = Image.open(KING).convert("RGBA")
    k = int(size * 0.86)
    king = king.resize((k, k), Image.LANCZOS)
    tile.alpha_composite(king, ((size - k) // 2, (size - k) // 2))
    return tile


def main():
    parser = argparse.ArgumentParser(description="Makes the game's icons.")
    parser.add_argument("--out", default=os.path.join(HERE, "icons"), help="folder for chess-<N>.png")
    parser.add_argument("--sizes", type=int, nargs="+", default=[256, 128, 64, 48])
    args = parser.parse_args()
    big = icon()
    os.makedirs(args.out, exist_ok=True)
    for n in args.sizes:
        big.resize((n, n), Image.LANCZOS).save(os.path.join(args.out, "chess-%d.png" % n),
                                               format="PNG", optimize=False, compress_level=9)


if __name__ == "__main__":
    main()
