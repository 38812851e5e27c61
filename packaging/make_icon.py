#!/usr/bin/python3
"""Makes the desktop icons packaging/icons/chess-<N>.png (N = 256, 128, 64, 48)
from the game's own art: a rounded tile of four board squares with the white
king of the first theme on it. Run it again after the piece art changes:

    /usr/bin/python3 packaging/make_icon.py

The web build asks for other sizes into a folder of its own, and with --phone
for the home-screen icons that fill their square (the phone's system cuts
the corners: apple-touch-icon.png, 180 px, and chess-maskable-512.png, whose
king stays inside the circle a launcher may cut):

    /usr/bin/python3 packaging/make_icon.py --out build/web --sizes 192 512 --phone
"""
import argparse
import os

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
KING = os.path.join(ROOT, "assets", "Textures", "Game", "1_wK@2x.png")
LIGHT, DARK = (240, 217, 181, 255), (181, 136, 99, 255)


def icon(size=1024, rounded=True, king_share=0.86):
    tile = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    squares = Image.new("RGBA", (size, size), LIGHT)
    d = ImageDraw.Draw(squares)
    h = size // 2
    d.rectangle([h, 0, size, h], fill=DARK)
    d.rectangle([0, h, h, size], fill=DARK)
    mask = Image.new("L", (size, size), 0 if rounded else 255)
    if rounded:
        ImageDraw.Draw(mask).rounded_rectangle([0, 0, size - 1, size - 1], radius=size // 6, fill=255)
    tile.paste(squares, (0, 0), mask)
    king = Image.open(KING).convert("RGBA")
    k = int(size * king_share)
    king = king.resize((k, k), Image.LANCZOS)
    tile.alpha_composite(king, ((size - k) // 2, (size - k) // 2))
    return tile


def save(image, path):
    image.save(path, format="PNG", optimize=False, compress_level=9)


def main():
    parser = argparse.ArgumentParser(description="Makes the game's icons.")
    parser.add_argument("--out", default=os.path.join(HERE, "icons"), help="folder for chess-<N>.png")
    parser.add_argument("--sizes", type=int, nargs="+", default=[256, 128, 64, 48])
    parser.add_argument("--phone", action="store_true", help="also the full-square home-screen icons")
    args = parser.parse_args()
    big = icon()
    os.makedirs(args.out, exist_ok=True)
    for n in args.sizes:
        save(big.resize((n, n), Image.LANCZOS), os.path.join(args.out, "chess-%d.png" % n))
    if args.phone:
        square = icon(rounded=False, king_share=0.78).convert("RGB")
        save(square.resize((180, 180), Image.LANCZOS), os.path.join(args.out, "apple-touch-icon.png"))
        maskable = icon(rounded=False, king_share=0.62)
        save(maskable.resize((512, 512), Image.LANCZOS), os.path.join(args.out, "chess-maskable-512.png"))


if __name__ == "__main__":
    main()
