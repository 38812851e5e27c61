"""Flat piece sets drawn from vector outlines (themes 1 to 3).

Every piece is a list of parts in a 100 x 100 design box, drawn back to
front. A part is ("solid", path) - filled and outlined -, ("line", path) -
a detail line in the outline colour - or ("mark", path) - a detail line in
the contrast colour, used for the engraved details of dark pieces."""
import math

import cairo

from common import hexrgb, rounded_rect, soft_shadow, surface, to_image


# ---------------------------------------------------------------- paths
def _poly(pts):
    def f(ctx):
        ctx.move_to(*pts[0])
        for p in pts[1:]:
            ctx.line_to(*p)
        ctx.close_path()
    return f


def _rrect(x, y, w, h, r):
    return lambda ctx: rounded_rect(ctx, x, y, w, h, r)


def _circle(x, y, r):
    def f(ctx):
        ctx.new_sub_path()
        ctx.arc(x, y, r, 0, 2 * math.pi)
        ctx.close_path()
    return f


def _line(*pts):
    def f(ctx):
        ctx.move_to(*pts[0])
        for p in pts[1:]:
            ctx.line_to(*p)
    return f


def _curve(start, *segs, close=True):
    """segs: (c1, c2, end) cubic segments or a single point for a line."""
    def f(ctx):
        ctx.move_to(*start)
        for s in segs:
            if len(s) == 3 and isinstance(s[0], tuple):
                ctx.curve_to(*s[0], *s[1], *s[2])
            else:
                ctx.line_to(*s)
        if close:
            ctx.close_path()
    return f


# ------------------------------------------------------ the classic set
def _classic_base(top=78):
    return [
        ("solid", _curve((18, 91), ((18, 85), (22, 83), (26, 82)), (74, 82), ((78, 83), (82, 85), (82, 91)))),
        ("solid", _curve((25, 83), ((26, top + 1), (29, top - 1), (33, top - 1)), (67, top - 1),
                         ((71, top - 1), (74, top + 1), (75, 83)))),
    ]


def classic(kind):
    parts = []
    if kind == "p":
        parts += _classic_base(79)
        parts.append(("solid", _curve((31, 78), ((33, 66), (40, 58), (43, 52)), (57, 52), ((60, 58), (67, 66), (69, 78)))))
        parts.append(("solid", _rrect(35, 47, 30, 7, 3.5)))
        parts.append(("solid", _circle(50, 35, 13)))
    elif kind == "r":
        parts += _classic_base(77)
        parts.append(("solid", _poly([(30, 77), (34, 40), (66, 40), (70, 77)])))
        parts.append(("solid", _rrect(27, 33, 46, 8, 2.5)))
        parts.append(("solid", _poly([(27, 34), (27, 14), (37, 14), (37, 21), (45, 21), (45, 14), (55, 14),
                                      (55, 21), (63, 21), (63, 14), (73, 14), (73, 34)])))
        parts.append(("line", _line((33, 48), (67, 48))))
        parts.append(("line", _line((32, 69), (68, 69))))
    elif kind == "b":
        parts += _classic_base(78)
        parts.append(("solid", _curve((32, 77), ((36, 66), (42, 58), (44, 53)), (56, 53), ((58, 58), (64, 66), (68, 77)))))
        parts.append(("solid", _rrect(35, 47, 30, 7, 3.5)))
        parts.append(("solid", _curve((50, 15), ((63, 24), (69, 34), (63, 44)), ((59, 49), (41, 49), (37, 44)),
                                      ((31, 34), (37, 24), (50, 15)))))
        parts.append(("solid", _circle(50, 11.5, 4.5)))
        parts.append(("mark", _line((57, 24), (48, 36))))
    elif kind == "q":
        parts += _classic_base(78)
        parts.append(("solid", _curve((33, 50), ((37, 60), (34, 70), (29, 77)), (71, 77), ((66, 70), (63, 60), (67, 50)))))
        parts.append(("solid", _poly([(33, 47), (22, 22), (33, 35), (36, 16), (44, 32), (50, 13), (56, 32), (64, 16),
                                      (67, 35), (78, 22), (67, 47)])))
        parts.append(("solid", _rrect(31, 44, 38, 7, 3.5)))
        for x, y in ((22, 20), (36, 14), (50, 11), (64, 14), (78, 20)):
            parts.append(("solid", _circle(x, y, 3.8)))
        parts.append(("line", _line((36, 64), (64, 64))))
    elif kind == "k":
        parts += _classic_base(78)
        parts.append(("solid", _curve((33, 52), ((37, 62), (34, 70), (29, 77)), (71, 77), ((66, 70), (63, 62), (67, 52)))))
        parts.append(("solid", _curve((33, 48), ((24, 38), (27, 26), (39, 26)), ((44, 26), (48, 29), (50, 33)),
                                      ((52, 29), (56, 26), (61, 26)), ((73, 26), (76, 38), (67, 48)))))
        parts.append(("solid", _rrect(31, 46, 38, 7, 3.5)))
        parts.append(("solid", _poly([(47, 31), (47, 18), (41, 18), (41, 12), (47, 12), (47, 6), (53, 6), (53, 12),
                                      (59, 12), (59, 18), (53, 18), (53, 31)])))
        parts.append(("mark", _line((50, 36), (50, 45))))
        parts.append(("line", _line((36, 65), (64, 65))))
    elif kind == "n":
        parts += _classic_base(78)
        parts.append(("solid", _curve(
            (28, 77),
            ((30, 69), (36, 63), (41, 58)),       # chest
            ((44, 55), (45, 53), (44, 51)),       # throat
            ((38, 54), (31, 57), (25, 58)),       # under the jaw
            ((19, 58), (16, 54), (17, 49)),       # chin
            ((18, 44), (24, 37), (30, 30)),       # nose ridge
            ((35, 25), (39, 21), (42, 19)),       # forehead
            ((42, 15), (43, 11), (46, 8)),        # front of the ear
            ((49, 11), (51, 14), (52, 17)),       # back of the ear
            ((66, 20), (75, 31), (77, 46)),       # crest
            ((78, 58), (75, 68), (73, 77)),       # back of the neck
        )))
        parts.append(("mark", _circle(39, 30, 2.4)))
        parts.append(("mark", _line((22, 50), (24, 51))))
        parts.append(("mark", _curve((55, 22), ((64, 28), (69, 38), (70, 50)), ((71, 58), (69, 66), (67, 74)), close=False)))
    return parts


# ------------------------------------------------------- the modern set
def modern(kind):
    base = [("solid", _rrect(20, 80, 60, 11, 5.5))]
    parts = list(base)
    if kind == "p":
        parts.append(("solid", _poly([(38, 50), (62, 50), (70, 81), (30, 81)])))
        parts.append(("solid", _circle(50, 36, 14)))
    elif kind == "r":
        parts.append(("solid", _poly([(30, 81), (33, 38), (67, 38), (70, 81)])))
        parts.append(("solid", _poly([(26, 40), (26, 16), (38, 16), (38, 25), (44, 25), (44, 16), (56, 16),
                                      (56, 25), (62, 25), (62, 16), (74, 16), (74, 40)])))
    elif kind == "b":
        parts.append(("solid", _poly([(38, 56), (62, 56), (69, 81), (31, 81)])))
        parts.append(("solid", _rrect(33, 52, 34, 8, 4)))
        # a pointed mitre with a slanted cut
        parts.append(("solid", _curve((50, 13), ((64, 24), (70, 38), (62, 52)), (38, 52), ((30, 38), (36, 24), (50, 13)))))
        parts.append(("mark", _line((55, 27), (45, 39))))
        parts.append(("solid", _circle(50, 11, 5)))
    elif kind == "q":
        parts.append(("solid", _poly([(34, 52), (66, 52), (72, 81), (28, 81)])))
        parts.append(("solid", _poly([(27, 54), (20, 24), (35, 40), (50, 18), (65, 40), (80, 24), (73, 54)])))
        for x, y in ((20, 22), (50, 15), (80, 22)):
            parts.append(("solid", _circle(x, y, 5.5)))
    elif kind == "k":
        parts.append(("solid", _poly([(34, 54), (66, 54), (72, 81), (28, 81)])))
        parts.append(("solid", _rrect(27, 31, 46, 25, 9)))
        parts.append(("solid", _poly([(45, 32), (45, 21), (36, 21), (36, 13), (45, 13), (45, 4), (55, 4), (55, 13),
                                      (64, 13), (64, 21), (55, 21), (55, 32)])))
    elif kind == "n":
        parts.append(("solid", _poly([(30, 81), (32, 68), (40, 58), (44, 52), (34, 56), (22, 58), (15, 52), (16, 45),
                                      (32, 27), (40, 21), (42, 8), (51, 16), (62, 17), (73, 28), (79, 46), (77, 81)])))
        parts.append(("mark", _circle(37, 33, 3)))
        parts.append(("mark", _line((58, 24), (68, 40), (70, 58))))
    return parts


# -------------------------------------------------------------- styles
STYLES = {
    # theme 1: ivory and walnut with a fine dark outline
    1: {"shapes": classic, "width": 2.4,
        "w": {"fill": "#FBF5E6", "shade": "#E3D3B4", "line": "#3B2C20", "mark": "#3B2C20"},
        "b": {"fill": "#3E3530", "shade": "#2A221E", "line": "#140F0C", "mark": "#D8C6AE"}},
    # theme 2: bold flat pieces with a heavy outline
    2: {"shapes": modern, "width": 4.2,
        "w": {"fill": "#FFFFFF", "shade": "#DDE3EC", "line": "#1E2633", "mark": "#1E2633"},
        "b": {"fill": "#27303F", "shade": "#1A212C", "line": "#0B0F16", "mark": "#E6EBF2"}},
    # theme 3: pearl and obsidian; the dark pieces carry an amber rim so they
    # stay plain on the dark board
    3: {"shapes": classic, "width": 2.6, "gloss": True,
        "w": {"fill": "#F4F1EA", "shade": "#C9CCD6", "line": "#1B1E27", "mark": "#1B1E27"},
        "b": {"fill": "#1C1F27", "shade": "#0E1015", "line": "#F2B441", "mark": "#F2B441"}},
}


def draw_piece(theme, white, kind, size=180):
    style = STYLES[theme]
    col = style["w"] if white else style["b"]
    surf, ctx = surface(size, size)
    scale = size / 100.0
    # leave room for the shadow and keep the piece centred
    ctx.translate(size * 0.02, size * -0.005)
    ctx.scale(scale * 0.96, scale * 0.96)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    w = style["width"]
    for part, path in style["shapes"](kind):
        ctx.new_path()
        path(ctx)
        if part == "solid":
            x0, y0, x1, y1 = ctx.fill_extents()
            grad = cairo.LinearGradient(x0, y0, x1, y1)
            grad.add_color_stop_rgba(0.0, *hexrgb(col["fill"]))
            grad.add_color_stop_rgba(0.55, *hexrgb(col["fill"]))
            grad.add_color_stop_rgba(1.0, *hexrgb(col["shade"]))
            ctx.set_source(grad)
            ctx.fill_preserve()
            if style.get("gloss"):
                # a glassy sheen over the upper left of every part
                sheen = cairo.LinearGradient(x0, y0, x0 + (x1 - x0) * 0.6, y0 + (y1 - y0) * 0.6)
                sheen.add_color_stop_rgba(0.0, 1, 1, 1, 0.45 if white else 0.22)
                sheen.add_color_stop_rgba(0.5, 1, 1, 1, 0.08 if white else 0.05)
                sheen.add_color_stop_rgba(1.0, 1, 1, 1, 0.0)
                ctx.set_source(sheen)
                ctx.fill_preserve()
            ctx.set_source_rgba(*hexrgb(col["line"]))
            ctx.set_line_width(w)
            ctx.stroke()
        else:
            ctx.set_source_rgba(*hexrgb(col["line" if part == "line" else "mark"]))
            ctx.set_line_width(w * 0.8)
            ctx.stroke()
    img = to_image(surf)
    return soft_shadow(img, offset=(round(size * 0.015), round(size * 0.03)), blur=size * 0.025, opacity=0.5)
