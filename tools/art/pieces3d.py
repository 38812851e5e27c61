"""Three-dimensional pieces (theme 4), rendered from models made in code.

Pawn, bishop, rook, queen and king are solids of revolution built from a
turned profile, with the rook's crenellations cut out, the queen's crown of
balls, the king's cross and the bishop's mitre slit added as further solids.
The knight's head is its side silhouette extruded and bevelled, standing on a
turned base. Each model is a signed distance function; a sphere tracer finds
the surface for every pixel (four samples a pixel), and the surface is lit by a
key light, a fill light and a rim light with ambient occlusion, in an ivory or
an ebony material. Everything is plain numpy arithmetic, so the same machine
gives the same bytes on every run."""
import math

import numpy as np
from PIL import Image, ImageFilter

import cairo
from common import surface, to_image

# ------------------------------------------------------------ profiles
def _catmull(points, n=4000):
    """A smooth dense profile through (height, radius) control points."""
    p = np.array(points, dtype=np.float64)
    p = np.vstack([p[0], p, p[-1]])
    out = []
    segs = len(p) - 3
    for i in range(segs):
        p0, p1, p2, p3 = p[i], p[i + 1], p[i + 2], p[i + 3]
        for t in np.linspace(0, 1, n // segs, endpoint=False):
            t2, t3 = t * t, t * t * t
            out.append(0.5 * ((2 * p1) + (-p0 + p2) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 + (-p0 + 3 * p1 - 3 * p2 + p3) * t3))
    out.append(p[-2])
    a = np.array(out)
    order = np.argsort(a[:, 0], kind="stable")
    a = a[order]
    ys, first = np.unique(a[:, 0], return_index=True)
    grid = np.linspace(ys[0], ys[-1], n)
    return np.stack([grid, np.interp(grid, ys, a[first, 1])], axis=1)


class Turned:
    """A solid of revolution around the vertical axis."""

    def __init__(self, points):
        prof = _catmull(points)
        self.y = prof[:, 0]
        self.r = np.maximum(prof[:, 1], 0.0)
        dr = np.gradient(self.r, self.y)
        self.k = 1.0 / np.sqrt(1.0 + dr * dr)
        self.ymin, self.ymax = self.y[0], self.y[-1]

    def __call__(self, x, y, z):
        rho = np.sqrt(x * x + z * z)
        r = np.interp(y, self.y, self.r)
        k = np.interp(y, self.y, self.k)
        d = (rho - r) * k
        d = np.maximum(d, self.ymin - y)
        d = np.maximum(d, y - self.ymax)
        return d


def sphere(cx, cy, cz, r):
    return lambda x, y, z: np.sqrt((x - cx) ** 2 + (y - cy) ** 2 + (z - cz) ** 2) - r


def box(cx, cy, cz, hx, hy, hz, round_=0.0):
    def f(x, y, z):
        qx = np.abs(x - cx) - hx + round_
        qy = np.abs(y - cy) - hy + round_
        qz = np.abs(z - cz) - hz + round_
        outside = np.sqrt(np.maximum(qx, 0) ** 2 + np.maximum(qy, 0) ** 2 + np.maximum(qz, 0) ** 2)
        inside = np.minimum(np.maximum(qx, np.maximum(qy, qz)), 0)
        return outside + inside - round_
    return f


def smooth_union(a, b, k):
    h = np.clip(0.5 + 0.5 * (b - a) / k, 0.0, 1.0)
    return b * (1 - h) + a * h - k * h * (1 - h)


BASE = [(0.0, 0.40), (0.03, 0.43), (0.07, 0.43), (0.10, 0.40), (0.12, 0.36), (0.15, 0.35), (0.18, 0.36),
        (0.21, 0.33)]


def pawn():
    body = Turned(BASE + [(0.26, 0.27), (0.36, 0.20), (0.48, 0.15), (0.58, 0.13), (0.62, 0.20), (0.66, 0.21),
                          (0.69, 0.14), (0.72, 0.12)])
    head = sphere(0, 0.86, 0, 0.18)
    return lambda x, y, z: smooth_union(body(x, y, z), head(x, y, z), 0.03)


def rook():
    body = Turned(BASE + [(0.26, 0.30), (0.40, 0.25), (0.70, 0.23), (0.86, 0.25), (0.90, 0.31), (0.96, 0.32),
                          (1.17, 0.32)])
    slot_a = box(0, 1.12, 0, 0.055, 0.09, 0.6)
    slot_b = box(0, 1.12, 0, 0.6, 0.09, 0.055)
    # the slots are turned 45 degrees so that a merlon faces the viewer
    def f(x, y, z):
        u = (x + z) * 0.70710678
        v = (z - x) * 0.70710678
        d = body(x, y, z)
        hollow = np.maximum(np.sqrt(x * x + z * z) - 0.22, 1.04 - y)
        cut = np.minimum(np.minimum(slot_a(u, y, v), slot_b(u, y, v)), hollow)
        return np.maximum(d, -cut)
    return f


def bishop():
    body = Turned(BASE + [(0.27, 0.27), (0.40, 0.19), (0.62, 0.14), (0.72, 0.13), (0.75, 0.22), (0.79, 0.22),
                          (0.82, 0.14), (0.86, 0.15), (0.96, 0.20), (1.08, 0.20), (1.20, 0.15), (1.30, 0.07),
                          (1.34, 0.0)])
    top = sphere(0, 1.38, 0, 0.065)
    def f(x, y, z):
        d = smooth_union(body(x, y, z), top(x, y, z), 0.02)
        plane = 0.6 * x + 0.8 * (y - 1.15)
        slit = np.maximum(np.abs(plane) - 0.018, 0.03 - z)
        slit = np.maximum(slit, 0.99 - y)
        return np.maximum(d, -slit)
    return f


def queen():
    body = Turned(BASE + [(0.27, 0.29), (0.42, 0.21), (0.70, 0.15), (0.86, 0.15), (0.90, 0.24), (0.94, 0.24),
                          (0.98, 0.17), (1.04, 0.19), (1.22, 0.28), (1.27, 0.27)])
    dome = sphere(0, 1.22, 0, 0.17)
    top = sphere(0, 1.43, 0, 0.075)
    balls = [sphere(0.27 * math.cos(a), 1.30, 0.27 * math.sin(a), 0.05) for a in np.arange(9) * 2 * math.pi / 9 + 0.35]
    notch = [sphere(0.33 * math.cos(a), 1.31, 0.33 * math.sin(a), 0.075) for a in np.arange(9) * 2 * math.pi / 9 + 0.35 + math.pi / 9]

    def f(x, y, z):
        d = smooth_union(body(x, y, z), dome(x, y, z), 0.04)
        for s in notch:
            d = np.maximum(d, -s(x, y, z))
        for s in balls:
            d = np.minimum(d, s(x, y, z))
        return np.minimum(d, top(x, y, z))
    return f


def king():
    body = Turned(BASE + [(0.27, 0.30), (0.44, 0.22), (0.74, 0.16), (0.90, 0.16), (0.94, 0.25), (0.98, 0.25),
                          (1.02, 0.18), (1.08, 0.20), (1.28, 0.28), (1.33, 0.27)])
    dome = sphere(0, 1.30, 0, 0.18)
    stem = box(0, 1.56, 0, 0.045, 0.13, 0.045, 0.015)
    arm = box(0, 1.60, 0, 0.12, 0.045, 0.045, 0.015)

    def f(x, y, z):
        d = smooth_union(body(x, y, z), dome(x, y, z), 0.05)
        return np.minimum(d, np.minimum(stem(x, y, z), arm(x, y, z)))
    return f


# ------------------------------------------------- the knight's head
def _knight_outline_sdf(res=512):
    """Signed distance (model units) of the knight's side silhouette,
    sampled on a grid; negative inside."""
    surf, ctx = surface(res, res)
    s = res / 100.0
    ctx.scale(s, s)
    pts = [(30, 96), (31, 80), (37, 66), (44, 58), (45, 53), (38, 55), (30, 58), (23, 60), (16, 58), (13, 52),
           (15, 46), (22, 37), (30, 28), (36, 21), (40, 17), (41, 11), (45, 4), (50, 10), (53, 15),
           (65, 19), (75, 30), (79, 46), (80, 62), (77, 78), (73, 96)]
    ctx.move_to(*pts[0])
    # smooth the outline with quadratic-looking cubic joins through midpoints
    for i in range(1, len(pts) - 1):
        (x0, y0), (x1, y1) = pts[i], pts[i + 1]
        ctx.curve_to(x0, y0, x0, y0, (x0 + x1) / 2, (y0 + y1) / 2)
    ctx.line_to(*pts[-1])
    ctx.close_path()
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.fill()
    mask = np.array(to_image(surf).getchannel("A"), dtype=np.float64) / 255.0
    inside = mask > 0.5
    # boundary pixels, then the distance from every cell to the nearest one
    edge = inside ^ np.roll(inside, 1, 0) | inside ^ np.roll(inside, 1, 1)
    by, bx = np.nonzero(edge)
    gy, gx = np.mgrid[0:res, 0:res]
    gy = gy.ravel().astype(np.float64)
    gx = gx.ravel().astype(np.float64)
    best = np.full(gy.shape, 1e9)
    for i in range(0, len(bx), 256):
        dx = gx[:, None] - bx[None, i:i + 256]
        dy = gy[:, None] - by[None, i:i + 256]
        best = np.minimum(best, np.min(dx * dx + dy * dy, axis=1))
    dist = np.sqrt(best).reshape(res, res)
    dist = np.where(inside, -dist, dist)
    # a light blur removes the pixel terraces of the outline
    kernel = np.exp(-0.5 * (np.arange(-4, 5) / 1.6) ** 2)
    kernel /= kernel.sum()
    pad = np.pad(dist, 4, mode="edge")
    dist = np.apply_along_axis(lambda r: np.convolve(r, kernel, mode="valid"), 1, pad)
    dist = np.apply_along_axis(lambda c: np.convolve(c, kernel, mode="valid"), 0, dist)
    return dist / res  # in units of the 100-unit box, as a fraction


def knight():
    base = Turned(BASE + [(0.25, 0.30), (0.28, 0.0)])
    grid = _knight_outline_sdf()
    res = grid.shape[0]
    size = 1.12   # the 100-unit silhouette box in model units
    x0, y0 = -0.56, 1.36  # model position of the box's top-left corner
    half = 0.14   # half the thickness of the head
    bevel = 0.05

    def sdf2(x, y):
        # model -> grid, facing left: model x grows to the right, like the box
        u = (x - x0) / size * res
        v = (y0 - y) / size * res
        u = np.clip(u, 0, res - 1.001)
        v = np.clip(v, 0, res - 1.001)
        i, j = v.astype(np.int64), u.astype(np.int64)
        fu, fv = u - j, v - i
        a = grid[i, j] * (1 - fu) + grid[i, j + 1] * fu
        b = grid[i + 1, j] * (1 - fu) + grid[i + 1, j + 1] * fu
        return (a * (1 - fv) + b * fv) * size

    def f(x, y, z):
        d2 = sdf2(x, y)
        # the head narrows towards the muzzle and the ears
        taper = half * (0.75 + 0.25 * np.clip((x + 0.1) / 0.4, 0, 1))
        # the sides swell away from the outline, like a carved head
        swell = 0.05 * np.sqrt(np.clip(-d2 / 0.12, 0, 1))
        dz = np.abs(z) - taper - swell
        qa, qb = d2 + bevel, dz + bevel
        head = np.sqrt(np.maximum(qa, 0) ** 2 + np.maximum(qb, 0) ** 2) + np.minimum(np.maximum(qa, qb), 0) - bevel
        head = np.maximum(head, 0.2 - y)
        # eyes and nostrils pressed into both sides
        for ex, ey, er in ((-0.15, 1.05, 0.03), (-0.37, 0.75, 0.018)):
            for side in (-1.0, 1.0):
                dent = np.sqrt((x - ex) ** 2 + (y - ey) ** 2 + (z - side * 0.115) ** 2) - er
                head = np.maximum(head, -dent)
        # the mouth line
        mouth = np.maximum(np.abs((y - 0.72) + 0.35 * (x + 0.33)) - 0.008, np.abs(x + 0.33) - 0.07)
        head = np.maximum(head, -np.maximum(mouth, 0.12 - np.abs(z) - 0.02))
        return smooth_union(base(x, y, z), head, 0.04)
    return f


MODELS = {"p": pawn, "n": knight, "b": bishop, "r": rook, "q": queen, "k": king}

MATERIALS = {
    True: {"albedo": np.array([0.93, 0.87, 0.74]), "specular": 0.35, "shine": 40.0, "sss": np.array([0.10, 0.06, 0.02])},
    False: {"albedo": np.array([0.16, 0.11, 0.09]), "specular": 0.75, "shine": 70.0, "sss": np.array([0.02, 0.01, 0.0])},
}


def _normalize(v):
    return v / np.linalg.norm(v)


def render(kind, white, width=180, height=360, ss=2):
    sdf = MODELS[kind]()
    W, H = width * ss, height * ss
    world_w = 1.1                       # model units across the image
    world_h = world_w * H / W
    elev = math.radians(16.0)
    fwd = np.array([0.0, -math.sin(elev), -math.cos(elev)])   # looking at -z, slightly down
    right = np.array([1.0, 0.0, 0.0])
    up = np.cross(right, fwd)
    centre = np.array([0.0, 0.92, 0.0])
    px = (np.arange(W) + 0.5) / W - 0.5
    py = 0.5 - (np.arange(H) + 0.5) / H
    gx, gy = np.meshgrid(px * world_w, py * world_h)
    origin = centre[None, None, :] + gx[..., None] * right + gy[..., None] * up - fwd * 3.0
    o = origin.reshape(-1, 3)
    n_rays = o.shape[0]
    t = np.zeros(n_rays)
    hit = np.zeros(n_rays, dtype=bool)
    active = np.ones(n_rays, dtype=bool)
    for _ in range(160):
        idx = np.nonzero(active)[0]
        if idx.size == 0:
            break
        p = o[idx] + fwd * t[idx, None]
        d = sdf(p[:, 0], p[:, 1], p[:, 2])
        done = d < 0.0008
        hit[idx[done]] = True
        t[idx] += np.maximum(d * 0.6, 0.0004)
        far = t[idx] > 6.0
        active[idx[done | far]] = False
    alpha = hit.astype(np.float64)
    rgb = np.zeros((n_rays, 3))
    idx = np.nonzero(hit)[0]
    p = o[idx] + fwd * t[idx, None]
    e = 0.0015
    nx = sdf(p[:, 0] + e, p[:, 1], p[:, 2]) - sdf(p[:, 0] - e, p[:, 1], p[:, 2])
    ny = sdf(p[:, 0], p[:, 1] + e, p[:, 2]) - sdf(p[:, 0], p[:, 1] - e, p[:, 2])
    nz = sdf(p[:, 0], p[:, 1], p[:, 2] + e) - sdf(p[:, 0], p[:, 1], p[:, 2] - e)
    n = np.stack([nx, ny, nz], axis=1)
    n /= np.maximum(np.linalg.norm(n, axis=1, keepdims=True), 1e-9)
    # ambient occlusion from a few steps along the normal
    ao = np.ones(len(idx))
    for i, h in enumerate((0.02, 0.05, 0.09, 0.14)):
        q = p + n * h
        ao -= (h - np.minimum(sdf(q[:, 0], q[:, 1], q[:, 2]), h)) * (1.6 / (i + 1))
    ao = np.clip(ao, 0.25, 1.0)
    mat = MATERIALS[white]
    view = -fwd
    key = _normalize(np.array([-0.55, 0.75, 0.65]))
    fill = _normalize(np.array([0.8, 0.25, 0.5]))
    rim = _normalize(np.array([0.3, 0.5, -0.9]))
    ndk = np.clip(n @ key, 0, 1)
    ndf = np.clip(n @ fill, 0, 1)
    ndr = np.clip(n @ rim, 0, 1)
    hvec = _normalize(key + view)
    specular = np.clip(n @ hvec, 0, 1) ** mat["shine"] * mat["specular"]
    fres = (1 - np.clip(n @ view, 0, 1)) ** 3
    sh = np.ones(len(idx))
    albedo = mat["albedo"]
    light = (albedo[None, :] * (0.22 * ao[:, None] + 0.85 * (ndk * sh)[:, None] + 0.25 * ndf[:, None])
             + mat["sss"][None, :] * ao[:, None]
             + (specular * sh)[:, None] * np.array([1.0, 0.97, 0.92])
             + (0.35 * ndr + 0.25 * fres)[:, None] * (np.array([0.85, 0.9, 1.0]) * (0.5 if white else 0.9)))
    if not white:
        light += (0.10 * fres)[:, None]
    # a soft studio around the piece, seen in its polish: a bright ceiling,
    # a warm floor, stronger at grazing angles
    refl = 2.0 * (n @ view)[:, None] * n - view[None, :]
    sky = np.clip(refl[:, 1], 0, 1) ** 2
    floor = np.clip(-refl[:, 1], 0, 1)
    env = sky[:, None] * np.array([1.0, 1.0, 1.0]) + floor[:, None] * np.array([0.45, 0.30, 0.18]) * 0.5
    gloss = (0.06 + 0.30 * fres) * (0.6 if white else 1.0) * ao
    light += env * gloss[:, None]
    rgb[idx] = light
    rgb = np.clip(rgb, 0, 1) ** (1 / 1.1)
    img = np.dstack([rgb.reshape(H, W, 3), alpha.reshape(H, W)])
    # four samples a pixel
    img = img.reshape(height, ss, width, ss, 4).mean(axis=(1, 3))
    colour = img[..., :3] / np.maximum(img[..., 3:], 1e-6)
    a = img[..., 3]
    piece = Image.fromarray(np.dstack([np.clip(np.rint(colour * 255), 0, 255), np.rint(a * 255)]).astype(np.uint8), "RGBA")
    # the contact shadow: a soft ellipse where the base meets the board
    base_y = int(round((0.5 - (0.0 - 0.92) * math.cos(elev) / world_h) * height))
    sh_img = Image.new("L", (width, height), 0)
    from PIL import ImageDraw
    dr = ImageDraw.Draw(sh_img)
    rx, ry = width * 0.40, width * 0.12
    cx = width * 0.52
    dr.ellipse([cx - rx, base_y - ry, cx + rx, base_y + ry], fill=150)
    sh_img = sh_img.filter(ImageFilter.GaussianBlur(width * 0.05))
    out = Image.merge("RGBA", [Image.new("L", (width, height), 0)] * 3 + [sh_img])
    return Image.alpha_composite(out, piece)
