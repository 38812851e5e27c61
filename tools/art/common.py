"""Helpers shared by the image generators: cairo surfaces to Pillow images,
soft shadows, and PNG files written the same way on every run."""
import os

import cairo
import numpy as np
from PIL import Image, ImageFilter

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FONT_DIR = os.path.join(ROOT, "assets", "Fonts")
FONT_BOLD = os.path.join(FONT_DIR, "DejaVuSans-Bold.ttf")
FONT_REGULAR = os.path.join(FONT_DIR, "DejaVuSans.ttf")


def hexrgb(h, a=1.0):
    h = h.lstrip("#")
    return (int(h[0:2], 16) / 255.0, int(h[2:4], 16) / 255.0, int(h[4:6], 16) / 255.0, a)


def surface(w, h):
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    ctx = cairo.Context(s)
    ctx.set_antialias(cairo.ANTIALIAS_BEST)
    return s, ctx


def to_image(surf):
    """A cairo ARGB32 surface (premultiplied BGRA) as a straight-alpha RGBA image."""
    surf.flush()
    w, h = surf.get_width(), surf.get_height()
    stride = surf.get_stride()
    buf = np.frombuffer(surf.get_data(), dtype=np.uint8).reshape(h, stride)[:, : w * 4].reshape(h, w, 4)
    b, g, r, a = [buf[:, :, i].astype(np.float64) for i in range(4)]
    safe = np.where(a > 0, a, 1.0)
    rgb = [np.where(a > 0, np.clip(np.rint(c * 255.0 / safe), 0, 255), 0) for c in (r, g, b)]
    out = np.dstack(rgb + [a]).astype(np.uint8)
    return Image.fromarray(out, "RGBA")


def soft_shadow(img, offset=(0, 4), blur=4.0, opacity=0.45, spread=0):
    """The image's silhouette as a blurred dark shadow, the image drawn on top."""
    alpha = img.getchannel("A")
    if spread:
        alpha = alpha.filter(ImageFilter.MaxFilter(spread * 2 + 1))
    shadow_a = Image.new("L", img.size, 0)
    shadow_a.paste(alpha, offset)
    shadow_a = shadow_a.filter(ImageFilter.GaussianBlur(blur))
    shadow_a = shadow_a.point(lambda v: int(round(v * opacity)))
    base = Image.new("RGBA", img.size, (0, 0, 0, 0))
    shadow = Image.merge("RGBA", [Image.new("L", img.size, 0)] * 3 + [shadow_a])
    base = Image.alpha_composite(base, shadow)
    return Image.alpha_composite(base, img)


def save_png(img, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path, format="PNG", optimize=False, compress_level=9)


def rounded_rect(ctx, x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -np.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, np.pi / 2)
    ctx.arc(x + r, y + h - r, r, np.pi / 2, np.pi)
    ctx.arc(x + r, y + r, r, np.pi, 3 * np.pi / 2)
    ctx.close_path()
