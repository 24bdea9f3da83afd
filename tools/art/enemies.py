"""The twelve little creatures of the battles, one kind per character id.

Each kind has three pictures of 200 x 200: 1 and 2 are the two idle poses the battle alternates
(1 also plays the defeat), 3 is a plain, sleepy variant. The battle shows them at 0.7 times
(about 140 units, inside the 80-unit tap radius); the stage panel shows picture 1 at full size.
"""
import math

from artlib import (Canvas, alpha, catmull, ellipse_pts, quad, rrect_pts, save_png, shade, star_pts,
                    transform, vgrad)
from style import INK, WHITE, sparkle

S = 200

KINDS = {
    0: ("草莓软糖史莱姆", "pink jelly slime with a strawberry on top", "#ff9cc0"),
    1: ("小黄鸡", "round yellow chick", "#ffe066"),
    2: ("书本精灵", "little flying book with eyes", "#8fd8c0"),
    3: ("弹弹球", "bouncy orange ball critter", "#ffa86a"),
    4: ("杯子蛋糕", "cupcake with cream and a cherry", "#d8a070"),
    5: ("星星精灵", "purple star sprite", "#c8a8ff"),
    6: ("颜料团子", "mint paint blob with a brush tuft", "#7fe0c0"),
    7: ("灯笼宝宝", "little red lantern spirit", "#ff7a6a"),
    8: ("棉花小兔", "white-pink cotton bunny", "#ffd0e0"),
    9: ("夜蝙蝠", "small indigo bat", "#8a88d8"),
    10: ("小月亮", "crescent moon buddy with a nightcap", "#ffe27a"),
    11: ("乌云小怪", "grumpy grey storm cloud", "#a8b0c8"),
}


def face(c, cx, cy, s, pose, ink=INK, cheek="#ff8fb0"):
    """Eyes and mouth: pose 1 open eyes, 2 happy closed eyes, 3 sleepy."""
    dx = 22 * s
    for sx in (-1, 1):
        x = cx + sx * dx
        if pose == 1:
            c.ellipse(x, cy, 8 * s, 11 * s, fill="#3a2238")
            c.circle(x - 2.5 * s, cy - 4 * s, 3.4 * s, fill=WHITE)
            c.circle(x + 2.5 * s, cy + 4 * s, 1.6 * s, fill=WHITE)
        elif pose == 2:
            c.stroke(quad((x - 8 * s, cy + 3 * s), (x, cy - 8 * s), (x + 8 * s, cy + 3 * s)), "#3a2238", 3.6 * s)
        else:
            c.stroke(quad((x - 8 * s, cy), (x, cy + 5 * s), (x + 8 * s, cy)), "#3a2238", 3.2 * s)
        c.ellipse(x + sx * 10 * s, cy + 14 * s, 8 * s, 5 * s, fill=alpha(cheek, 160))
    if pose == 2:
        c.poly(catmull([(cx - 8 * s, cy + 10 * s), (cx + 8 * s, cy + 10 * s), (cx, cy + 20 * s)], True, 5),
               fill="#d0506a", outline="#3a2238", width=2 * s)
    elif pose == 1:
        c.stroke(catmull([(cx - 8 * s, cy + 12 * s), (cx - 4 * s, cy + 16 * s), (cx, cy + 12 * s), (cx + 4 * s, cy + 16 * s),
                          (cx + 8 * s, cy + 12 * s)], False, 4), "#3a2238", 2.6 * s)
    else:
        c.ellipse(cx, cy + 14 * s, 3.5 * s, 3 * s, fill="#3a2238")


def body_pts(kind, sx, sy, cx, cy):
    """Outline of a kind's body, squashed by (sx, sy) about its bottom."""
    r = 62
    base = ellipse_pts(0, 0, r, r * 0.92, 60)[:-1]
    if kind == 0:  # slime: flat bottom, drip
        base = catmull([(-70, 40), (-66, -10), (-40, -52), (0, -62), (40, -52), (66, -10), (70, 40), (40, 50), (0, 52), (-40, 50)], True, 8)
    elif kind == 3:
        base = ellipse_pts(0, 0, 62, 62, 60)[:-1]
    elif kind == 4:
        base = catmull([(-56, 10), (-60, -20), (-36, -56), (0, -66), (36, -56), (60, -20), (56, 10)], True, 8) + \
            [(50, 10), (40, 60), (-40, 60), (-50, 10)]
    elif kind == 5:
        base = star_pts(0, 0, 74, 40, 5, -90, round_k=0.3)
    elif kind == 6:
        base = catmull([(-68, 36), (-60, -14), (-30, -50), (6, -60), (44, -44), (66, -6), (64, 40), (30, 54), (-30, 54)], True, 8)
    elif kind == 7:
        base = catmull([(-56, -40), (0, -58), (56, -40), (64, 0), (56, 40), (0, 56), (-56, 40), (-64, 0)], True, 8)
    elif kind == 10:
        # crescent: outer circle minus inner circle, as one outline
        outer = ellipse_pts(0, 0, 64, 64, 48, math.radians(-60), math.radians(240))
        inner = ellipse_pts(30, -14, 48, 48, 36, math.radians(220), math.radians(-40))
        base = outer + inner
    elif kind == 11:
        base = catmull([(-70, 30), (-74, 0), (-52, -26), (-30, -52), (6, -58), (36, -46), (58, -22), (76, 4), (70, 34), (40, 46), (-40, 46)], True, 8)
    bottom = max(p[1] for p in base)
    return [(cx + x * sx, cy + bottom + (y - bottom) * sy) for x, y in base], bottom


def draw(kind, pose):
    c = Canvas(S, S)
    col = KINDS[kind][2]
    ink = INK
    cx, cy = 100, 110
    if pose == 2:
        sx, sy = 1.08, 0.9
    else:
        sx, sy = 1.0, 1.0
    # soft shadow
    c.glow(ellipse_pts(cx, 178, 56, 9, 30)[:-1], alpha("#3a1a38", 70), 5)
    pts, bottom = body_pts(kind, sx, sy, cx, cy - 6)
    top_y = min(p[1] for p in pts)
    g = vgrad(top_y, max(p[1] for p in pts), shade(col, 0.35), col, shade(col, -0.12))
    # features behind the body
    if kind == 9:  # bat wings
        for s_ in (-1, 1):
            w = [(cx + s_ * 40, cy - 20), (cx + s_ * 96, cy - 50 + (10 if pose == 2 else 0)), (cx + s_ * 90, cy - 10),
                 (cx + s_ * 98, cy + 20), (cx + s_ * 70, cy + 10), (cx + s_ * 56, cy + 30)]
            c.poly(catmull(w, True, 3), fill=shade(col, -0.15), outline=ink, width=3)
    if kind == 2:  # book: open pages as wings
        for s_ in (-1, 1):
            flap = -8 if pose == 2 else 0
            w = [(cx, cy - 40), (cx + s_ * 80, cy - 56 + flap), (cx + s_ * 86, cy + 30 + flap), (cx, cy + 40)]
            c.poly(w, fill=shade(col, -0.1), outline=ink, width=3)
            w2 = [(cx, cy - 34), (cx + s_ * 72, cy - 48 + flap), (cx + s_ * 78, cy + 26 + flap), (cx, cy + 34)]
            c.poly(w2, fill="#fffaf0", outline=ink, width=2)
            for i in range(3):
                c.stroke([(cx + s_ * 14, cy - 20 + i * 16), (cx + s_ * 60, cy - 30 + i * 16 + flap * 0.6)], alpha(ink, 120), 2)
    if kind == 8:  # bunny ears
        for s_ in (-1, 1):
            e = transform(catmull([(-12, 0), (-14, -40), (0, -58), (14, -40), (12, 0)], True, 6), cx + s_ * 24,
                          top_y + 22, rot=s_ * (12 if pose == 1 else 22))
            c.poly(e, fill=col, outline=ink, width=3)
            e2 = transform(catmull([(-6, -4), (-7, -34), (0, -48), (7, -34), (6, -4)], True, 6), cx + s_ * 24,
                           top_y + 22, rot=s_ * (12 if pose == 1 else 22))
            c.poly(e2, fill="#ff9cc0")
    if kind == 2:
        # the book's cover is the body
        pts = rrect_pts(cx - 46 * sx, cy - 44 * sy, cx + 46 * sx, cy + 44, 12)
        g = vgrad(cy - 44, cy + 44, shade(col, 0.3), col)
    c.poly(pts, fill=g, outline=ink, width=3.5, shadow_side=(-8, -6, alpha(shade(col, -0.25), 120)))
    # glossy highlight
    c.ellipse(cx - 24 * sx, top_y + 24, 16, 9, fill=alpha(WHITE, 170))
    # features on top
    if kind == 0:
        sw = [(cx - 14, top_y + 6), (cx + 14, top_y + 6), (cx + 10, top_y - 22), (cx, top_y - 28), (cx - 10, top_y - 22)]
        c.poly(catmull(sw, True, 5), fill="#ff4f6f", outline=ink, width=2.5)
        for i in range(3):
            c.circle(cx - 5 + i * 5, top_y - 10 + (i % 2) * 6, 1.6, fill="#ffe27a")
        c.poly(catmull([(cx - 10, top_y - 24), (cx, top_y - 34), (cx + 10, top_y - 24), (cx, top_y - 20)], True, 4),
               fill="#6ac86a", outline=ink, width=2)
    if kind == 1:
        c.poly([(cx - 6, top_y + 2), (cx, top_y - 18), (cx + 4, top_y + 2)], fill=col, outline=ink, width=2.5)
        c.poly([(cx + 2, top_y + 4), (cx + 12, top_y - 12), (cx + 12, top_y + 6)], fill=col, outline=ink, width=2.5)
        for s_ in (-1, 1):
            w = transform([(0, 0), (24, -10), (26, 14)], cx + s_ * 62 * sx, cy + 6, sx=s_, rot=(-15 if pose == 2 else 0) * s_)
            c.poly(catmull(w, True, 4), fill=shade(col, -0.08), outline=ink, width=2.5)
        c.poly([(cx - 9, cy + 8), (cx + 9, cy + 8), (cx, cy + 18)], fill="#ff9a3a", outline=ink, width=2)
    if kind == 3:
        c.stroke(quad((cx - 60 * sx, cy - 6), (cx, cy + 18), (cx + 60 * sx, cy - 6)), alpha(WHITE, 200), 6)
    if kind == 4:
        for i in range(-3, 4):
            c.stroke([(cx + i * 13, cy + 18), (cx + i * 11, cy + 58)], alpha(shade(col, -0.3), 160), 2.5)
        c.poly(catmull([(cx - 60, cy + 14), (cx - 40, cy - 2), (cx - 20, cy + 10), (cx, cy - 4), (cx + 20, cy + 10),
                        (cx + 40, cy - 2), (cx + 60, cy + 14), (cx + 50, cy + 20), (cx - 50, cy + 20)], True, 4),
               fill="#fff4f0", outline=ink, width=2.5)
        c.circle(cx + 4, top_y - 6, 12, fill="#ff4f6f", outline=ink, width=2.5)
        c.stroke(quad((cx + 4, top_y - 16), (cx + 10, top_y - 30), (cx + 22, top_y - 32)), ink, 2.5)
        for (x, y, k) in ((cx - 30, top_y + 20, "#ff9cc0"), (cx + 26, top_y + 30, "#9fd3ff"), (cx - 6, top_y + 40, "#ffe27a")):
            c.rrect(x - 5, y - 2, x + 5, y + 2, 2, fill=k)
    if kind == 5:
        pass
    if kind == 6:
        c.poly(catmull([(cx + 8, top_y + 6), (cx + 2, top_y - 20), (cx + 18, top_y - 34), (cx + 22, top_y - 10)], True, 5),
               fill=shade(col, -0.2), outline=ink, width=2.5)
        for (x, y, k) in ((cx - 36, cy + 30, "#ff9cc0"), (cx + 40, cy + 26, "#9fd3ff"), (cx + 30, cy - 30, "#ffe27a")):
            c.circle(x, y, 7, fill=k, outline=ink, width=1.5)
    if kind == 7:
        c.rrect(cx - 24, top_y - 10, cx + 24, top_y + 4, 4, fill="#ffcf5a", outline=ink, width=2.5)
        c.rrect(cx - 24, cy + 42, cx + 24, cy + 54, 4, fill="#ffcf5a", outline=ink, width=2.5)
        c.stroke([(cx, cy + 54), (cx, cy + 70)], "#ffcf5a", 3)
        for i in (-1, 1):
            c.stroke(quad((cx + i * 40, top_y + 10), (cx + i * 58, cy), (cx + i * 40, cy + 44)), alpha(shade(col, -0.3), 160), 2.5)
        c.soft_circle(cx, cy, 50, alpha("#fff0a0", 60), 20)
    if kind == 9:
        for s_ in (-1, 1):
            c.poly([(cx + s_ * 20, top_y + 10), (cx + s_ * 36, top_y - 18), (cx + s_ * 44, top_y + 16)],
                   fill=col, outline=ink, width=2.5)
    if kind == 10:
        c.poly(catmull([(cx - 60, top_y + 34), (cx - 30, top_y - 8), (cx + 10, top_y - 20), (cx + 20, top_y + 6)], True, 5),
               fill="#6a8ae0", outline=ink, width=2.5)
        c.circle(cx + 24, top_y - 16, 9, fill=WHITE, outline=ink, width=2)
    if kind == 11:
        if pose != 3:
            bolt = [(cx + 40, cy + 40), (cx + 30, cy + 66), (cx + 42, cy + 66), (cx + 32, cy + 92), (cx + 56, cy + 60),
                    (cx + 44, cy + 60), (cx + 52, cy + 40)]
            c.poly(bolt, fill="#ffe27a", outline=ink, width=2.5)
    # the face
    fx, fy = (cx - 34, cy + 12) if kind == 10 else (cx, cy + 2)
    if kind == 2:
        fy = cy - 4
    if kind == 4:
        fy = cy - 26
    if kind == 11 and pose == 1:
        for s_ in (-1, 1):
            c.stroke([(fx + s_ * 12, fy - 18), (fx + s_ * 30, fy - 12)], "#3a2238", 3.5)
    face(c, fx, fy, 0.75 if kind == 10 else 1.0, pose, ink)
    if kind == 10 and pose != 3:
        sparkle(c, cx + 60, cy - 50, 10, "#fff6c0", 255)
    if kind == 5 or (kind == 0 and pose == 2):
        sparkle(c, cx + 56, top_y + 4, 9, WHITE, 255)
    if pose == 3:
        c.text(cx + 58, top_y + 8, "z", 22, fill=WHITE, outline=ink, owidth=2.5)
    return c


def make():
    for kind in KINDS:
        for pose in (1, 2, 3):
            save_png(draw(kind, pose), "Images/img_enemy%d_%d.png" % (kind, pose))
