#!/usr/bin/python3
"""Contact sheets of the committed assets, for looking at them:

    /usr/bin/python3 tools/contact_sheet.py [--out DIR]

writes DIR/pieces.png (the four boards with all 48 pieces in the opening
position), DIR/boards.png (the four empty boards) and DIR/ui.png (icons on
the game's background, result pictures, theme pictures, logo). DIR defaults
to build-assets/sheets. Three-dimensional pieces stand in their cell the way
the board view is meant to place them: the 1 : 2 image 0.72 of the cell wide,
centred across the cell, its bottom edge on the cell's bottom edge, rising
above the cell."""
import argparse
import os

from PIL import Image, ImageDraw

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")
START = ["rnbqkbnr", "pppppppp", "", "", "", "", "PPPPPPPP", "RNBQKBNR"]


def load(*parts):
    return Image.open(os.path.join(ASSETS, *parts)).convert("RGBA")


def board_with_pieces(theme, size=720):
    board = load("Textures", "Game", "ChessBoards", "Board%d.png" % theme).resize((size, size), Image.LANCZOS)
    cell = size // 8
    for row, line in enumerate(START):          # row 0 is rank 8, drawn first
        for file, letter in enumerate(line):
            white = letter.isupper()
            name = "%d_%s%s@2x.png" % (theme, "w" if white else "b", letter.upper())
            img = load("Textures", "Game", name)
            if theme == 4:
                w = int(cell * 0.72)
                img = img.resize((w, w * 2), Image.LANCZOS)
                y = (row + 1) * cell - w * 2
                x = file * cell + (cell - w) // 2
                board.alpha_composite(img, (x, max(y, 0)), (0, max(-y, 0)))
            else:
                img = img.resize((cell, cell), Image.LANCZOS)
                board.alpha_composite(img, (file * cell, row * cell))
    return board


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.join(ROOT, "build-assets", "sheets"))
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    sheet = Image.new("RGBA", (1456, 1456), (31, 36, 48, 255))
    for t in (1, 2, 3, 4):
        sheet.alpha_composite(board_with_pieces(t), (8 + ((t - 1) % 2) * 728, 8 + ((t - 1) // 2) * 728))
    sheet.save(os.path.join(args.out, "pieces.png"))
    sheet = Image.new("RGBA", (1456, 1456), (31, 36, 48, 255))
    for t in (1, 2, 3, 4):
        sheet.alpha_composite(load("Textures", "Game", "ChessBoards", "Board%d.png" % t),
                              (8 + ((t - 1) % 2) * 728, 8 + ((t - 1) // 2) * 728))
    sheet.save(os.path.join(args.out, "boards.png"))
    ui_dir = os.path.join(ASSETS, "Textures", "UI")
    names = sorted(n for n in os.listdir(ui_dir) if n.endswith(".png"))
    icons = [n for n in names if n.startswith(("Icon", "Mark", "Turn"))]
    results = [n for n in names if n.startswith("Result")]
    sheet = load("Textures", "Splash", "SplashBackground.png").resize((1080, 1280))
    d = ImageDraw.Draw(sheet)
    for i, n in enumerate(icons):
        x, y = 20 + (i % 9) * 116, 20 + (i // 9) * 130
        d.rounded_rectangle([x, y, x + 100, y + 100], radius=12, fill=(42, 48, 64, 255))
        sheet.alpha_composite(load("Textures", "UI", n).resize((84, 84), Image.LANCZOS), (x + 8, y + 8))
    y0 = 20 + ((len(icons) + 8) // 9) * 130
    for i, n in enumerate(results):
        sheet.alpha_composite(load("Textures", "UI", n).resize((200, 200), Image.LANCZOS), (20 + i * 260, y0))
    for t in (1, 2, 3, 4):
        sheet.alpha_composite(load("Textures", "Setting", "Theme%d.png" % t).resize((200, 200)), (20 + (t - 1) * 260, y0 + 230))
    sheet.alpha_composite(load("Textures", "Splash", "Logo.png"), (260, y0 + 460))
    sheet.save(os.path.join(args.out, "ui.png"))
    print("wrote pieces.png, boards.png and ui.png in " + args.out)


if __name__ == "__main__":
    main()
