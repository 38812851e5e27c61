"""Icons, result pictures, theme pictures, the logo and the splash picture.

Icons are white line drawings on a transparent ground (96 x 96), so that the
game can tint them with any colour of its palette; pictures carry their own
colours from the game's palette."""
import math

import cairo
from PIL import Image, ImageDraw, ImageFont

from common import FONT_BOLD, hexrgb, rounded_rect, soft_shadow, surface, to_image

AMBER = "#F2B441"
GREEN = "#4CC38A"
RED = "#E5534B"
SLATE = "#2A3040"
BORDER = "#3A4256"
TEXT = "#F3F4F7"
TEXT2 = "#A9B0C2"
BG_TOP = "#1F2430"
BG_BOTTOM = "#161A23"


# --------------------------------------------------------------- icons
def _icon(draw_fn, size=96, width=7.0):
    surf, ctx = surface(size, size)
    ctx.scale(size / 96.0, size / 96.0)
    ctx.set_line_width(width)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_source_rgba(1, 1, 1, 1)
    draw_fn(ctx)
    return to_image(surf)


def _arc(ctx, x, y, r, a0, a1):
    ctx.new_sub_path()
    ctx.arc(x, y, r, math.radians(a0), math.radians(a1))


def _arrow_head(ctx, x, y, angle, size=14):
    a = math.radians(angle)
    for s in (-1, 1):
        ctx.move_to(x, y)
        ctx.line_to(x - size * math.cos(a + s * 0.6), y - size * math.sin(a + s * 0.6))
    ctx.stroke()


def icon_hint(ctx):       # a light bulb
    _arc(ctx, 48, 40, 22, 140, 400)
    ctx.line_to(58, 66)
    ctx.line_to(38, 66)
    ctx.close_path()
    ctx.stroke()
    ctx.move_to(38, 76)
    ctx.line_to(58, 76)
    ctx.move_to(42, 86)
    ctx.line_to(54, 86)
    ctx.stroke()
    ctx.move_to(48, 28)
    ctx.curve_to(40, 28, 36, 34, 36, 40)
    ctx.stroke()


def icon_undo(ctx):       # an arrow bending back
    _arc(ctx, 52, 52, 24, -90, 150)
    ctx.stroke()
    ctx.move_to(52, 28)
    ctx.line_to(30, 28)
    ctx.stroke()
    _arrow_head(ctx, 22, 28, 180)


def icon_history(ctx):    # a clock face with a turning arrow
    _arc(ctx, 50, 50, 30, -150, 170)
    ctx.stroke()
    _arrow_head(ctx, 23, 36, 250, 12)
    ctx.move_to(50, 32)
    ctx.line_to(50, 50)
    ctx.line_to(62, 58)
    ctx.stroke()


def icon_theme(ctx):      # a painter's palette
    ctx.move_to(48, 14)
    ctx.curve_to(20, 14, 10, 40, 14, 58)
    ctx.curve_to(18, 78, 38, 86, 52, 82)
    ctx.curve_to(62, 79, 56, 68, 62, 64)
    ctx.curve_to(70, 58, 84, 66, 84, 48)
    ctx.curve_to(84, 28, 68, 14, 48, 14)
    ctx.close_path()
    ctx.stroke()
    for x, y in ((32, 40), (46, 30), (62, 34), (30, 60)):
        ctx.new_sub_path()
        ctx.arc(x, y, 5, 0, 2 * math.pi)
        ctx.fill()


def icon_settings(ctx):   # a cog
    teeth = 8
    ctx.new_path()
    for i in range(teeth * 2):
        a0 = 2 * math.pi * i / (teeth * 2)
        r = 34 if i % 2 == 0 else 26
        for k in (0, 1):
            a = a0 + (k - 0.5) * (2 * math.pi / (teeth * 2)) * 0.8
            x, y = 48 + r * math.cos(a), 48 + r * math.sin(a)
            if i == 0 and k == 0:
                ctx.move_to(x, y)
            else:
                ctx.line_to(x, y)
    ctx.close_path()
    ctx.stroke()
    _arc(ctx, 48, 48, 10, 0, 360)
    ctx.stroke()


def icon_menu(ctx):       # three bars
    for y in (28, 48, 68):
        ctx.move_to(22, y)
        ctx.line_to(74, y)
    ctx.stroke()


def icon_lock(ctx):
    rounded_rect(ctx, 22, 44, 52, 40, 8)
    ctx.stroke()
    _arc(ctx, 48, 42, 16, 180, 360)
    ctx.stroke()
    ctx.move_to(32, 42)
    ctx.line_to(32, 46)
    ctx.move_to(64, 42)
    ctx.line_to(64, 46)
    ctx.move_to(48, 58)
    ctx.line_to(48, 70)
    ctx.stroke()


def icon_check(ctx):
    ctx.set_line_width(10)
    ctx.move_to(20, 50)
    ctx.line_to(40, 70)
    ctx.line_to(78, 28)
    ctx.stroke()


def _speaker(ctx):
    ctx.move_to(16, 38)
    ctx.line_to(30, 38)
    ctx.line_to(48, 20)
    ctx.line_to(48, 76)
    ctx.line_to(30, 58)
    ctx.line_to(16, 58)
    ctx.close_path()
    ctx.stroke()


def icon_sound_on(ctx):
    _speaker(ctx)
    _arc(ctx, 50, 48, 14, -50, 50)
    ctx.stroke()
    _arc(ctx, 50, 48, 28, -50, 50)
    ctx.stroke()


def icon_sound_off(ctx):
    _speaker(ctx)
    ctx.move_to(62, 36)
    ctx.line_to(84, 60)
    ctx.move_to(84, 36)
    ctx.line_to(62, 60)
    ctx.stroke()


def icon_back(ctx):
    ctx.move_to(58, 20)
    ctx.line_to(30, 48)
    ctx.line_to(58, 76)
    ctx.stroke()


def icon_close(ctx):
    ctx.move_to(26, 26)
    ctx.line_to(70, 70)
    ctx.move_to(70, 26)
    ctx.line_to(26, 70)
    ctx.stroke()


def icon_statistics(ctx):
    for x, h in ((26, 26), (48, 48), (70, 36)):
        rounded_rect(ctx, x - 8, 80 - h, 16, h, 3)
        ctx.stroke()
    ctx.move_to(14, 84)
    ctx.line_to(82, 84)
    ctx.stroke()


def icon_rules(ctx):      # an open book
    for s in (-1, 1):
        ctx.move_to(48, 26)
        ctx.curve_to(48 + s * 10, 20, 48 + s * 24, 20, 48 + s * 34, 24)
        ctx.line_to(48 + s * 34, 74)
        ctx.curve_to(48 + s * 24, 70, 48 + s * 10, 70, 48, 76)
        ctx.stroke()
    ctx.move_to(48, 26)
    ctx.line_to(48, 76)
    ctx.stroke()


def icon_privacy(ctx):    # a shield
    ctx.move_to(48, 14)
    ctx.line_to(76, 24)
    ctx.curve_to(76, 52, 66, 72, 48, 84)
    ctx.curve_to(30, 72, 20, 52, 20, 24)
    ctx.close_path()
    ctx.stroke()
    ctx.move_to(36, 48)
    ctx.line_to(46, 58)
    ctx.line_to(62, 38)
    ctx.stroke()


def icon_support(ctx):    # a speech bubble with a question mark
    rounded_rect(ctx, 14, 18, 68, 50, 14)
    ctx.stroke()
    ctx.move_to(30, 68)
    ctx.line_to(26, 84)
    ctx.line_to(44, 68)
    ctx.stroke()
    _arc(ctx, 48, 36, 8, 200, 400)
    ctx.line_to(48, 50)
    ctx.stroke()
    ctx.new_sub_path()
    ctx.arc(48, 58, 3.5, 0, 2 * math.pi)
    ctx.fill()


def icon_clipboard(ctx):
    rounded_rect(ctx, 22, 20, 52, 64, 8)
    ctx.stroke()
    rounded_rect(ctx, 36, 12, 24, 14, 5)
    ctx.stroke()
    for y in (44, 56, 68):
        ctx.move_to(34, y)
        ctx.line_to(62, y)
    ctx.stroke()


def icon_copy(ctx):
    rounded_rect(ctx, 32, 30, 46, 54, 8)
    ctx.stroke()
    ctx.move_to(22, 64)
    ctx.line_to(22, 22)
    ctx.curve_to(22, 16, 26, 12, 32, 12)
    ctx.line_to(60, 12)
    ctx.stroke()


def icon_play(ctx):
    ctx.move_to(32, 20)
    ctx.line_to(76, 48)
    ctx.line_to(32, 76)
    ctx.close_path()
    ctx.stroke()


def icon_resume(ctx):     # play with a turn arrow
    _arc(ctx, 48, 48, 32, -60, 250)
    ctx.stroke()
    _arrow_head(ctx, 64, 20, -20, 12)
    ctx.move_to(40, 34)
    ctx.line_to(62, 48)
    ctx.line_to(40, 62)
    ctx.close_path()
    ctx.fill()


def _person(ctx, x, s=1.0):
    _arc(ctx, x, 34, 12 * s, 0, 360)
    ctx.stroke()
    ctx.move_to(x - 22 * s, 82)
    ctx.curve_to(x - 22 * s, 60, x - 12 * s, 54, x, 54)
    ctx.curve_to(x + 12 * s, 54, x + 22 * s, 60, x + 22 * s, 82)
    ctx.stroke()


def icon_one_player(ctx):
    _person(ctx, 48, 1.2)


def icon_two_players(ctx):
    _person(ctx, 32, 0.9)
    _person(ctx, 64, 0.9)


def icon_computer(ctx):
    rounded_rect(ctx, 14, 18, 68, 46, 6)
    ctx.stroke()
    ctx.move_to(48, 64)
    ctx.line_to(48, 76)
    ctx.move_to(30, 80)
    ctx.line_to(66, 80)
    ctx.stroke()


def icon_puzzle(ctx):     # a target: mate in n
    _arc(ctx, 48, 48, 32, 0, 360)
    ctx.stroke()
    _arc(ctx, 48, 48, 16, 0, 360)
    ctx.stroke()
    ctx.new_sub_path()
    ctx.arc(48, 48, 5, 0, 2 * math.pi)
    ctx.fill()


def icon_clock(ctx):
    _arc(ctx, 48, 52, 30, 0, 360)
    ctx.stroke()
    ctx.move_to(40, 12)
    ctx.line_to(56, 12)
    ctx.move_to(48, 12)
    ctx.line_to(48, 22)
    ctx.move_to(48, 52)
    ctx.line_to(48, 36)
    ctx.stroke()


def icon_flip(ctx):       # two arrows turning round
    _arc(ctx, 48, 48, 28, 200, 340)
    ctx.stroke()
    _arrow_head(ctx, 74, 38, 70, 12)
    _arc(ctx, 48, 48, 28, 20, 160)
    ctx.stroke()
    _arrow_head(ctx, 22, 58, 250, 12)


def icon_star(ctx):
    ctx.new_path()
    for i in range(10):
        r = 36 if i % 2 == 0 else 15
        a = math.radians(-90 + 36 * i)
        x, y = 48 + r * math.cos(a), 50 + r * math.sin(a)
        (ctx.move_to if i == 0 else ctx.line_to)(x, y)
    ctx.close_path()
    ctx.fill()


def icon_home(ctx):
    ctx.move_to(14, 46)
    ctx.line_to(48, 16)
    ctx.line_to(82, 46)
    ctx.move_to(24, 38)
    ctx.line_to(24, 80)
    ctx.line_to(72, 80)
    ctx.line_to(72, 38)
    ctx.stroke()
    rounded_rect(ctx, 40, 56, 16, 24, 3)
    ctx.stroke()


def icon_retry(ctx):
    _arc(ctx, 48, 48, 28, -80, 250)
    ctx.stroke()
    _arrow_head(ctx, 52, 20, -10, 14)


def icon_chevron_down(ctx):
    ctx.move_to(24, 38)
    ctx.line_to(48, 62)
    ctx.line_to(72, 38)
    ctx.stroke()


def icon_loading(ctx):    # a ring with a fading tail, spun by the loading screen
    for i in range(12):
        a = math.radians(i * 30)
        ctx.set_source_rgba(1, 1, 1, 0.15 + 0.85 * i / 11.0)
        ctx.move_to(48 + 18 * math.cos(a), 48 + 18 * math.sin(a))
        ctx.line_to(48 + 34 * math.cos(a), 48 + 34 * math.sin(a))
        ctx.stroke()


def icon_language(ctx):   # a globe: its outline, two meridians and two parallels
    ctx.new_sub_path()
    ctx.arc(48, 48, 32, 0, 2 * math.pi)
    ctx.stroke()
    ctx.save()
    ctx.translate(48, 48)
    ctx.scale(0.45, 1)
    ctx.new_sub_path()
    ctx.arc(0, 0, 32, 0, 2 * math.pi)
    ctx.restore()
    ctx.stroke()
    ctx.move_to(48, 16)
    ctx.line_to(48, 80)
    ctx.stroke()
    for y, half in ((36, 26), (60, 26)):
        ctx.move_to(48 - half, y)
        ctx.line_to(48 + half, y)
        ctx.stroke()
    ctx.move_to(16, 48)
    ctx.line_to(80, 48)
    ctx.stroke()


ICONS = {
    "IconHint": icon_hint, "IconUndo": icon_undo, "IconHistory": icon_history, "IconTheme": icon_theme,
    "IconSettings": icon_settings, "IconMenu": icon_menu, "IconLock": icon_lock, "IconCheck": icon_check,
    "IconSoundOn": icon_sound_on, "IconSoundOff": icon_sound_off, "IconBack": icon_back, "IconClose": icon_close,
    "IconStatistics": icon_statistics, "IconRules": icon_rules, "IconPrivacy": icon_privacy,
    "IconSupport": icon_support, "IconClipboard": icon_clipboard, "IconCopy": icon_copy, "IconPlay": icon_play,
    "IconResume": icon_resume, "IconOnePlayer": icon_one_player, "IconTwoPlayers": icon_two_players,
    "IconComputer": icon_computer, "IconPuzzle": icon_puzzle, "IconClock": icon_clock, "IconFlip": icon_flip,
    "IconStar": icon_star, "IconHome": icon_home, "IconRetry": icon_retry, "IconChevronDown": icon_chevron_down,
    "IconLoading": icon_loading, "IconLanguage": icon_language,
}


def draw_icons():
    return {name: _icon(fn) for name, fn in ICONS.items()}


# ----------------------------------------------------------- board marks
def draw_marks():
    out = {}
    # dark marks with a faint light edge, so they show on light and dark squares
    surf, ctx = surface(90, 90)
    ctx.set_source_rgba(0.08, 0.09, 0.12, 0.34)
    ctx.arc(45, 45, 14, 0, 2 * math.pi)
    ctx.fill()
    ctx.set_source_rgba(1, 1, 1, 0.22)
    ctx.set_line_width(2)
    ctx.arc(45, 45, 15, 0, 2 * math.pi)
    ctx.stroke()
    out["MarkMove"] = to_image(surf)
    surf, ctx = surface(90, 90)
    ctx.set_source_rgba(0.08, 0.09, 0.12, 0.34)
    ctx.set_line_width(8)
    ctx.arc(45, 45, 39, 0, 2 * math.pi)
    ctx.stroke()
    ctx.set_source_rgba(1, 1, 1, 0.22)
    ctx.set_line_width(2)
    ctx.arc(45, 45, 34, 0, 2 * math.pi)
    ctx.stroke()
    out["MarkCapture"] = to_image(surf)
    surf, ctx = surface(90, 90)
    g = cairo.RadialGradient(45, 45, 6, 45, 45, 46)
    g.add_color_stop_rgba(0, *hexrgb(RED, 0.95))
    g.add_color_stop_rgba(0.6, *hexrgb(RED, 0.55))
    g.add_color_stop_rgba(1, *hexrgb(RED, 0.0))
    ctx.set_source(g)
    ctx.rectangle(0, 0, 90, 90)
    ctx.fill()
    out["MarkCheck"] = to_image(surf)
    # a soft amber ring behind the turn icon of the side to move
    surf, ctx = surface(96, 96)
    g = cairo.RadialGradient(48, 48, 28, 48, 48, 48)
    g.add_color_stop_rgba(0, *hexrgb(AMBER, 0.0))
    g.add_color_stop_rgba(0.55, *hexrgb(AMBER, 0.65))
    g.add_color_stop_rgba(1, *hexrgb(AMBER, 0.0))
    ctx.set_source(g)
    ctx.arc(48, 48, 48, 0, 2 * math.pi)
    ctx.fill()
    out["TurnGlow"] = to_image(surf)
    return out


# -------------------------------------------------------- result pictures
def _medal(ctx, colour, size):
    c = size / 2
    g = cairo.RadialGradient(c * 0.8, c * 0.7, c * 0.1, c, c, c * 0.95)
    r, gg, b, _ = hexrgb(colour)
    g.add_color_stop_rgba(0, min(r * 1.25, 1), min(gg * 1.25, 1), min(b * 1.25, 1), 1)
    g.add_color_stop_rgba(1, r * 0.8, gg * 0.8, b * 0.8, 1)
    ctx.set_source(g)
    ctx.arc(c, c, c * 0.9, 0, 2 * math.pi)
    ctx.fill()
    ctx.set_source_rgba(1, 1, 1, 0.35)
    ctx.set_line_width(size * 0.02)
    ctx.arc(c, c, c * 0.82, 0, 2 * math.pi)
    ctx.stroke()


def _result(draw_fn, colour, size=256):
    surf, ctx = surface(size, size)
    ctx.save()
    ctx.translate(size * 0.06, size * 0.04)
    ctx.scale(0.88, 0.88)
    _medal(ctx, colour, size)
    ctx.restore()
    ctx.save()
    ctx.translate(size * 0.06, size * 0.04)
    ctx.scale(0.88 * size / 100.0, 0.88 * size / 100.0)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    draw_fn(ctx)
    ctx.restore()
    return soft_shadow(to_image(surf), offset=(0, 6), blur=7, opacity=0.45)


def _trophy(ctx):
    ctx.set_source_rgba(*hexrgb("#FFFFFF"))
    ctx.move_to(32, 24)
    ctx.line_to(68, 24)
    ctx.curve_to(68, 48, 60, 58, 50, 60)
    ctx.curve_to(40, 58, 32, 48, 32, 24)
    ctx.close_path()
    ctx.fill()
    ctx.set_line_width(4)
    for s in (-1, 1):
        ctx.new_sub_path()
        ctx.arc(50 + s * 18, 34, 8, math.radians(-90 if s > 0 else 90), math.radians(90 if s > 0 else 270))
        ctx.stroke()
    ctx.rectangle(46, 58, 8, 10)
    ctx.fill()
    rounded_rect(ctx, 36, 68, 28, 8, 2)
    ctx.fill()
    ctx.set_source_rgba(*hexrgb(AMBER))
    ctx.new_path()
    for i in range(10):
        r = 8 if i % 2 == 0 else 3.5
        a = math.radians(-90 + 36 * i)
        (ctx.move_to if i == 0 else ctx.line_to)(50 + r * math.cos(a), 38 + r * math.sin(a))
    ctx.close_path()
    ctx.fill()


def _piece_glyph(ctx, kind, fill, line, rotate=0.0, pivot=(50, 50)):
    """A piece of the classic set, filled and outlined, turned about pivot."""
    from flat_pieces import classic
    ctx.save()
    ctx.translate(*pivot)
    ctx.rotate(rotate)
    ctx.translate(-pivot[0], -pivot[1])
    ctx.translate(50, 50)
    ctx.scale(0.72, 0.72)
    ctx.translate(-50, -50)
    ctx.set_line_width(2.6)
    for part, path in classic(kind):
        ctx.new_path()
        path(ctx)
        if part == "solid":
            ctx.set_source_rgba(*hexrgb(fill))
            ctx.fill_preserve()
        ctx.set_source_rgba(*hexrgb(line))
        ctx.stroke()
    ctx.restore()


def _halves(ctx):
    # a king in two halves, white and black: a shared result
    ctx.save()
    ctx.rectangle(0, 0, 50, 100)
    ctx.clip()
    _piece_glyph(ctx, "k", "#FFFFFF", "#4A5468")
    ctx.restore()
    ctx.save()
    ctx.rectangle(50, 0, 50, 100)
    ctx.clip()
    _piece_glyph(ctx, "k", "#1F2430", "#1F2430")
    ctx.restore()


def _fallen_king(ctx):
    # the king lies on its side: the game is lost
    ctx.save()
    ctx.translate(7, -4)
    _piece_glyph(ctx, "k", "#FFFFFF", "#9E2F29", rotate=math.radians(-90), pivot=(50, 60))
    ctx.restore()


def _hourglass(ctx):
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.set_line_width(4.5)
    ctx.move_to(32, 22)
    ctx.line_to(68, 22)
    ctx.move_to(32, 78)
    ctx.line_to(68, 78)
    ctx.stroke()
    ctx.move_to(36, 24)
    ctx.curve_to(36, 40, 46, 44, 48, 50)
    ctx.curve_to(46, 56, 36, 60, 36, 76)
    ctx.line_to(64, 76)
    ctx.curve_to(64, 60, 54, 56, 52, 50)
    ctx.curve_to(54, 44, 64, 40, 64, 24)
    ctx.close_path()
    ctx.stroke()
    ctx.move_to(41, 34)
    ctx.line_to(59, 34)
    ctx.curve_to(57, 40, 52, 43, 50, 46)
    ctx.curve_to(48, 43, 43, 40, 41, 34)
    ctx.close_path()
    ctx.fill()
    ctx.move_to(39, 74)
    ctx.curve_to(42, 66, 47, 64, 50, 62)
    ctx.curve_to(53, 64, 58, 66, 61, 74)
    ctx.close_path()
    ctx.fill()


def draw_results():
    return {
        "ResultWin": _result(_trophy, AMBER),
        "ResultDraw": _result(_halves, "#7F8AA3"),
        "ResultLoss": _result(_fallen_king, RED),
        "ResultTimeOut": _result(_hourglass, "#E0873A"),
    }


# --------------------------------------------------- logo and splash
def draw_logo(king, queen, width=560, height=300):
    """The game's name under a rendered ivory king and ebony queen: on the
    splash (revealed by its fill amount) and at the top of the home screen."""
    from PIL import ImageFilter
    img = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    # the pieces' images are 1 : 2; only their upper part holds the figure
    q = queen.resize((118, 236), Image.LANCZOS)
    k = king.resize((130, 260), Image.LANCZOS)
    img.alpha_composite(q, (width // 2 - 10, -22))
    img.alpha_composite(k, (width // 2 - 122, -30))
    d = ImageDraw.Draw(img)
    font = ImageFont.truetype(FONT_BOLD, 72)
    text = "CHESS"
    l, t, r, b = d.textbbox((0, 0), text, font=font)
    x = (width - (r - l)) // 2 - l
    y = height - (b - t) - 22 - t
    shadow = Image.new("RGBA", img.size, (0, 0, 0, 0))
    ImageDraw.Draw(shadow).text((x + 2, y + 4), text, font=font, fill=(0, 0, 0, 160))
    shadow = shadow.filter(ImageFilter.GaussianBlur(4))
    img = Image.alpha_composite(shadow, img)
    d = ImageDraw.Draw(img)
    d.text((x, y), text, font=font, fill=TEXT)
    d.rounded_rectangle([width // 2 - 90, height - 12, width // 2 + 90, height - 6], radius=3, fill=AMBER)
    return img


def _background(w, h):
    surf, ctx = surface(w, h)
    g = cairo.LinearGradient(0, 0, 0, h)
    g.add_color_stop_rgba(0, *hexrgb(BG_TOP))
    g.add_color_stop_rgba(1, *hexrgb(BG_BOTTOM))
    ctx.set_source(g)
    ctx.paint()
    # a faint board pattern fading out towards the bottom
    cell = w / 6.0
    for r in range(12):
        for c in range(6):
            if (r + c) % 2 == 0:
                continue
            a = 0.05 * max(0.0, 1.0 - r / 7.0)
            ctx.set_source_rgba(1, 1, 1, a)
            ctx.rectangle(c * cell, r * cell, cell, cell)
            ctx.fill()
    glow = cairo.RadialGradient(w / 2, h * 0.36, 10, w / 2, h * 0.36, w * 0.7)
    glow.add_color_stop_rgba(0, *hexrgb(AMBER, 0.16))
    glow.add_color_stop_rgba(1, *hexrgb(AMBER, 0.0))
    ctx.set_source(glow)
    ctx.paint()
    return to_image(surf)


def draw_splash(king, queen):
    bg = _background(720, 1280)
    return {"SplashBackground": bg, "Logo": draw_logo(king, queen)}


# ----------------------------------------------------- theme pictures
def draw_theme_picture(theme, board_img, piece_imgs, size=240):
    """A corner of the theme's board with a few of its pieces, in a
    rounded card."""
    cell = size // 3
    pic = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    # the top-left 3 x 3 squares of the board, scaled to the picture
    big = board_img.crop((0, 0, 270, 270)).resize((size, size), Image.LANCZOS)
    pic.alpha_composite(big)
    # One position for every theme; on the two lower rows, so that the tall
    # pieces of theme 4 are not cut off either.
    layout = [((0, 1), (False, "q")), ((2, 1), (False, "p")),
              ((0, 2), (True, "n")), ((1, 2), (True, "k")), ((2, 2), (True, "p"))]
    for (cx, cy), key in layout:
        im = piece_imgs[key]
        if theme == 4:
            w = int(cell * 0.8)
            im = im.resize((w, w * 2), Image.LANCZOS)
            pic.alpha_composite(im, (cx * cell + (cell - w) // 2, (cy + 1) * cell - w * 2))
        else:
            im = im.resize((cell, cell), Image.LANCZOS)
            pic.alpha_composite(im, (cx * cell, cy * cell))
    mask = Image.new("L", (size, size), 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, size - 1, size - 1], radius=24, fill=255)
    out = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    out.paste(pic, (0, 0), mask)
    return out
