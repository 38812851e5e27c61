"""The four boards: 8 x 8 squares and nothing on them. The game draws the
coordinates itself, as text in the edge squares' corners, so that they read
from either side. Theme 4 is a wooden parquet matched to the
three-dimensional pieces."""
import math

import numpy as np
from PIL import Image

from common import hexrgb

BOARD_COLOURS = {
    1: ("#EBD6AE", "#A8734D"),   # warm classic
    2: ("#E3E8EF", "#7F94AF"),   # cool modern
    3: ("#5B6479", "#343B4C"),   # dark slate
    4: ("#E0BE8A", "#86552F"),   # maple and walnut
}


def _rgb255(h):
    r, g, b, _ = hexrgb(h)
    return np.array([r, g, b]) * 255.0


def _value_noise(h, w, cells, seed):
    rng = np.random.RandomState(seed)
    grid = rng.rand(cells + 1, cells + 1)
    y = np.linspace(0, cells, h, endpoint=False)
    x = np.linspace(0, cells, w, endpoint=False)
    yi, xi = np.floor(y).astype(int), np.floor(x).astype(int)
    fy, fx = y - yi, x - xi
    fy = fy * fy * (3 - 2 * fy)
    fx = fx * fx * (3 - 2 * fx)
    a = grid[yi][:, xi]
    b = grid[yi][:, xi + 1]
    c = grid[yi + 1][:, xi]
    d = grid[yi + 1][:, xi + 1]
    top = a * (1 - fx)[None, :] + b * fx[None, :]
    bot = c * (1 - fx)[None, :] + d * fx[None, :]
    return top * (1 - fy)[:, None] + bot * fy[:, None]


def _wood_square(n, base, seed, vertical):
    """One square of wood: growth rings bent by noise, with fine pores."""
    warp = _value_noise(n, n, 2, seed) * 1.2 + _value_noise(n, n, 7, seed + 1) * 0.18
    yy, xx = np.mgrid[0:n, 0:n] / float(n)
    across = xx if vertical else yy
    along = yy if vertical else xx
    rings = np.sin((across * 9.0 + warp + 0.15 * along) * 2 * math.pi)
    rings = 0.5 + 0.5 * np.sign(rings) * np.abs(rings) ** 0.5
    fine = np.sin((across * 37.0 + warp * 3.0) * 2 * math.pi)
    pores = _value_noise(n, n, 45, seed + 2)
    shade = (0.93 + 0.07 * rings + 0.015 * fine - 0.03 * pores
             + 0.06 * (_value_noise(n, n, 2, seed + 3) - 0.5))
    return base[None, None, :] * shade[..., None]


def draw_board(theme, size=720):
    light, dark = BOARD_COLOURS[theme]
    cell = size // 8
    img = np.zeros((size, size, 3))
    for rank in range(8):          # rank 0 is the bottom row ("1")
        for file in range(8):
            is_light = (rank + file) % 2 == 1
            base = _rgb255(light if is_light else dark)
            y0 = (7 - rank) * cell
            x0 = file * cell
            if theme == 4:
                sq = _wood_square(cell, base, 100 + rank * 8 + file, (rank + file) % 2 == 0)
            else:
                # a faint diagonal sheen keeps flat squares from looking dead
                yy, xx = np.mgrid[0:cell, 0:cell] / float(cell)
                sq = base[None, None, :] * (1.0 + 0.025 * (0.5 - (xx + yy) / 2.0))[..., None]
            img[y0:y0 + cell, x0:x0 + cell] = sq
    if theme == 4:
        # bevel between the parquet squares
        for i in range(1, 8):
            img[i * cell - 1: i * cell + 1, :] *= 0.82
            img[:, i * cell - 1: i * cell + 1] *= 0.82
    return Image.fromarray(np.clip(np.rint(img), 0, 255).astype(np.uint8), "RGB").convert("RGBA")
