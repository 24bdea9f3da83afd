"""The girls: one body picture per character id and the face pictures laid over bodies 3 to 8.

Every body is drawn on the same 640 x 1560 canvas, whose centre is the point the game places
(the home screen puts it at (320, 230), the story at (320, 250), the gallery at (320, 550) at
0.6 times). The standing figure fills the canvas from 40 to 990 pixels down, so on the home
screen her head is just below the header and her feet behind the bottom bar. Character 1 (a
child, centred by the home screen in the middle of the room) is drawn lower on its canvas.

Bodies 3 to 8 leave the eyes, brows and mouth off and share one head position, so that any face
picture (same canvas) fits them; the other bodies carry their own face.
"""
import math

from PIL import Image, ImageChops, ImageFilter

from artlib import (Canvas, Linear, alpha, catmull, ellipse_pts, heart_pts, mix, quad, rrect_pts, save_png,
                    shade, star_pts, transform, tube)
from style import INK, WHITE, sparkle

CW, CH = 640, 1560
CX = 320
HC = (320, 165)  # head centre (canvas pixels) of the standard figure
R = 88           # head radius

SKIN = "#ffe8dc"
SKIN_SH = "#f7c9bd"
BLUSH = "#ff9cb0"
LINE = "#6b3f55"   # figure outline: warm dark rose


def line_of(col):
    return mix(shade(col, -0.55), LINE, 0.45)


# ---------------------------------------------------------------- pose

class Fig:
    """Places the standard figure on a canvas with a scale and offset (child = smaller)."""

    def __init__(self, c, s=1.0, dy=0.0):
        self.c, self.s, self.dy = c, s, dy

    def P(self, pts):
        return [(CX + (x - CX) * self.s, (y - HC[1]) * self.s + HC[1] + self.dy) for x, y in pts]

    def p(self, x, y):
        return self.P([(x, y)])[0]

    def poly(self, pts, fill, outline=None, width=3.0, shadow=None):
        sh = None
        if shadow:
            sh = (shadow[0] * self.s, shadow[1] * self.s, shadow[2])
        self.c.poly(self.P(pts), fill=fill, outline=outline, width=width * self.s, shadow_side=sh)

    def smooth(self, pts, fill, outline=None, width=3.0, shadow=None, steps=8):
        self.poly(catmull(pts, True, steps), fill, outline, width, shadow)

    def stroke(self, pts, col, width):
        self.c.stroke(self.P(pts), col, width * self.s)

    def ellipse(self, x, y, rx, ry, fill, outline=None, width=3.0):
        self.poly(ellipse_pts(x, y, rx, ry, 64)[:-1], fill, outline, width)

    def grad(self, y0, y1, *cols):
        a = self.p(0, y0)[1]
        b = self.p(0, y1)[1]
        n = len(cols) - 1
        return Linear((0, a), (0, b), [(i / n, col) for i, col in enumerate(cols)])


# ---------------------------------------------------------------- parts

def face_outline():
    hx, hy = HC
    pts = [(-88, -20), (-86, 30), (-76, 70), (-50, 98), (-18, 112), (0, 114), (18, 112), (50, 98), (76, 70),
           (86, 30), (88, -20), (82, -62), (52, -88), (0, -96), (-52, -88), (-82, -62)]
    return [(hx + x, hy + y) for x, y in pts]


def draw_head(f, hair_col):
    hx, hy = HC
    # neck
    f.poly([(hx - 18, hy + 80), (hx + 18, hy + 80), (hx + 20, hy + 140), (hx - 20, hy + 140)], SKIN, LINE, 3)
    f.poly([(hx - 18, hy + 96), (hx + 18, hy + 96), (hx + 18, hy + 118), (hx - 18, hy + 110)], SKIN_SH)
    # ears
    for sx in (-1, 1):
        f.smooth([(hx + sx * 80, hy + 8), (hx + sx * 98, hy + 2), (hx + sx * 100, hy + 30), (hx + sx * 84, hy + 50)],
                 SKIN, LINE, 3)
    f.smooth(face_outline(), f.grad(hy - 90, hy + 114, "#fff1e8", SKIN, "#ffe0d4"), LINE, 3.2, steps=6)
    # soft shadow under the fringe
    f.poly(catmull([(hx - 84, hy - 30), (hx, hy - 12), (hx + 84, hy - 30), (hx + 84, hy - 16), (hx, hy + 2),
                    (hx - 84, hy - 16)], True, 6), alpha(SKIN_SH, 120))


def nose(f):
    hx, hy = HC
    f.stroke([(hx + 2, hy + 58), (hx - 1, hy + 62)], alpha("#d89090", 220), 2.6)


# -- faces -------------------------------------------------------------

IRIS = ("#5a3040", "#a0584a", "#e8a070")


def eye_open(f, sx, look=0.0, small=False, iris=None, lid=0.0, sad=False, angry=False):
    """An open eye. sx -1 left, 1 right; +x in the local shapes points to the outer corner."""
    hx, hy = HC
    iris = iris or getattr(f, "iris", None) or IRIS
    ex, ey = hx + sx * 38, hy + 38
    tilt = 8 if sad else (-8 if angry else 0)  # degrees; positive drops the outer corner

    def L(pts):
        return transform([(ex + sx * x, ey + y) for x, y in pts], rot=sx * tilt, cx=ex, cy=ey)

    # eye white
    white = L(catmull([(-21, -4), (-6, -19), (12, -19), (25, -8), (22, 12), (8, 25), (-8, 25), (-19, 12)], True, 5))
    f.poly(white, "#ffffff")
    # iris with a soft gradient and a darker ring
    rx, ry = (16, 22) if not small else (10, 13)
    ix = ex + sx * 1 + look * 5
    f.ellipse(ix, ey + 4, rx, ry, Linear(f.p(0, ey - 18), f.p(0, ey + 26),
                                         [(0, iris[0]), (0.45, iris[1]), (1, iris[2])]), alpha(iris[0], 255), 1.6)
    f.ellipse(ix, ey + 2, rx * 0.42, ry * 0.45, alpha(iris[0], 235))
    f.poly(catmull([(ix - rx * 0.7, ey + ry * 0.45), (ix, ey + ry * 0.95), (ix + rx * 0.7, ey + ry * 0.45),
                    (ix, ey + ry * 0.7)], True, 5), alpha(shade(iris[2], 0.35), 170))
    f.ellipse(ix - 6, ey - 7, 6, 7.5, "#ffffff")
    f.ellipse(ix + 6, ey + 12, 2.8, 2.8, alpha("#ffffff", 230))
    if lid > 0:
        cover = L([(-26, -34), (32, -34), (32, -10 + lid * 30), (6, -18 + lid * 34), (-24, -6 + lid * 28)])
        f.poly(catmull(cover, True, 4), SKIN)
    # upper lash: an arch, thin at the inner corner, thick with a flick at the outer one
    d = lid * 30
    top = [(-23, -3 + d * 0.8), (-12, -17 + d), (4, -22 + d), (18, -17 + d), (27, -8 + d * 0.6), (33, -13 + d * 0.5)]
    bottom = [(30, -5 + d * 0.5), (22, -6 + d * 0.7), (10, -14 + d), (-6, -14 + d), (-18, -7 + d), (-23, 0 + d * 0.8)]
    f.poly(L(catmull(top + bottom, True, 4)), "#44223a")
    # lower lash hint
    f.stroke(L(quad((-6, 26), (6, 28), (17, 21))), alpha("#9a5a68", 200), 2.2)


def eye_happy(f, sx):
    hx, hy = HC
    ex, ey = hx + sx * 38, hy + 40
    f.stroke(quad((ex - 20, ey + 4), (ex, ey - 18), (ex + 20, ey + 4)), "#4a2638", 5.5)


def eye_closed(f, sx):
    hx, hy = HC
    ex, ey = hx + sx * 38, hy + 40
    f.stroke(quad((ex - 20, ey - 4), (ex, ey + 12), (ex + 20, ey - 4)), "#4a2638", 5)
    f.stroke([(ex + sx * 20, ey - 4), (ex + sx * 27, ey - 9)], "#4a2638", 3.5)


def eye_heart(f, sx):
    hx, hy = HC
    ex, ey = hx + sx * 38, hy + 36
    f.poly(heart_pts(ex, ey + 2, 24), "#ff4f86", "#b0305e", 3)
    f.ellipse(ex - 9, ey - 6, 5, 4, "#ffffff")


def brows(f, kind):
    hx, hy = HC
    for sx in (-1, 1):
        bx, by = hx + sx * 40, hy + 4
        if kind == "sad":
            pts = [(bx + sx * 18, by + 2), (bx, by - 4), (bx - sx * 17, by - 11)]
        elif kind == "angry":
            pts = [(bx + sx * 18, by - 10), (bx, by - 5), (bx - sx * 17, by + 3)]
        elif kind == "up":
            pts = [(bx + sx * 18, by - 7), (bx, by - 15), (bx - sx * 17, by - 10)]
        elif kind == "puzzled":
            pts = ([(bx + sx * 18, by - 3), (bx, by - 8), (bx - sx * 17, by - 5)] if sx < 0 else
                   [(bx + sx * 18, by - 11), (bx, by - 19), (bx - sx * 17, by - 12)])
        elif kind == "firm":
            pts = [(bx + sx * 18, by - 7), (bx, by - 6), (bx - sx * 17, by - 2)]
        else:
            pts = [(bx + sx * 18, by - 3), (bx, by - 8), (bx - sx * 17, by - 5)]
        f.stroke(catmull(pts, False, 6), alpha("#4e2436", 240), 3.8)


def mouth(f, kind):
    hx, hy = HC
    mx, my = hx, hy + 80
    dark = "#8a3a4a"
    if kind == "smile":
        f.stroke(quad((mx - 12, my - 2), (mx, my + 8), (mx + 12, my - 2)), dark, 3)
    elif kind == "open":
        f.poly(catmull([(mx - 15, my - 4), (mx + 15, my - 4), (mx + 10, my + 10), (mx, my + 14), (mx - 10, my + 10)], True, 6),
               "#c0485a", dark, 2.6)
        f.poly(catmull([(mx - 8, my + 6), (mx + 8, my + 6), (mx, my + 13)], True, 5), "#ff8a9a")
    elif kind == "laugh":
        f.poly(catmull([(mx - 22, my - 8), (mx + 22, my - 8), (mx + 14, my + 14), (mx, my + 20), (mx - 14, my + 14)], True, 6),
               "#c0485a", dark, 2.8)
        f.poly(catmull([(mx - 12, my + 8), (mx + 12, my + 8), (mx, my + 19)], True, 5), "#ff8a9a")
        f.poly([(mx - 18, my - 7), (mx + 18, my - 7), (mx + 15, my - 2), (mx - 15, my - 2)], "#ffffff")
    elif kind == "o":
        f.ellipse(mx, my + 4, 8, 10, "#c0485a", dark, 2.6)
    elif kind == "frown":
        f.stroke(quad((mx - 11, my + 6), (mx, my - 2), (mx + 11, my + 6)), dark, 3)
    elif kind == "wavy":
        f.stroke(catmull([(mx - 14, my + 2), (mx - 7, my - 2), (mx, my + 3), (mx + 7, my - 2), (mx + 14, my + 2)], False, 5),
                 dark, 2.8)
    elif kind == "flat":
        f.stroke([(mx - 9, my + 2), (mx + 9, my + 2)], dark, 3)
    elif kind == "pout":
        f.stroke(catmull([(mx - 10, my + 4), (mx - 4, my), (mx + 4, my + 4), (mx + 10, my)], False, 5), dark, 3)
        f.ellipse(mx + 24, my - 4, 8, 6, alpha("#ffd0d8", 200))
    elif kind == "cat":
        f.stroke(catmull([(mx - 14, my - 2), (mx - 7, my + 6), (mx, my), (mx + 7, my + 6), (mx + 14, my - 2)], False, 5),
                 dark, 3)
    elif kind == "cry":
        f.poly(catmull([(mx - 16, my), (mx - 6, my - 6), (mx + 6, my - 6), (mx + 16, my), (mx + 6, my + 12), (mx - 6, my + 12)], True, 5),
               "#c0485a", dark, 2.6)


def blush(f, strong=False):
    hx, hy = HC
    for sx in (-1, 1):
        f.ellipse(hx + sx * 52, hy + 68, 20, 10, alpha(BLUSH, 150 if not strong else 200))
        if strong:
            for i in range(3):
                x = hx + sx * 52 - 10 + i * 9
                f.stroke([(x + 3, hy + 62), (x - 3, hy + 74)], alpha("#ff6f8f", 200), 2.2)


def tears(f, stream=False):
    hx, hy = HC
    for sx in (-1, 1):
        x = hx + sx * 38
        if stream:
            f.poly(catmull([(x - 8, hy + 50), (x + 8, hy + 50), (x + 10, hy + 110), (x, hy + 124), (x - 10, hy + 110)], True, 5),
                   alpha("#9fdcff", 200))
        else:
            f.poly(catmull([(x + sx * 22, hy + 48), (x + sx * 28, hy + 62), (x + sx * 22, hy + 68), (x + sx * 16, hy + 62)], True, 5),
                   alpha("#9fdcff", 230), alpha("#4f9de0", 200), 1.6)


def sweat(f):
    hx, hy = HC
    x, y = hx + 78, hy - 20
    f.poly(catmull([(x, y - 18), (x + 10, y + 2), (x, y + 10), (x - 10, y + 2)], True, 6), alpha("#bfe8ff", 230),
           "#4f9de0", 2)


def anger_mark(f):
    hx, hy = HC
    x, y = hx + 70, hy - 50
    for a in range(4):
        t = math.radians(45 + a * 90)
        p0 = (x + 6 * math.cos(t), y + 6 * math.sin(t))
        p1 = (x + 16 * math.cos(t), y + 16 * math.sin(t))
        f.stroke(quad(p0, (x + 16 * math.cos(t + 0.6), y + 16 * math.sin(t + 0.6)), p1), "#ff4060", 4)


FACES = {
    # number: (Chinese name, description)
    1: ("开心", "happy: eyes closed in a smile, open smile, blush"),
    2: ("大笑", "laughing: big open mouth"),
    3: ("吃惊", "surprised: round eyes, small round mouth"),
    4: ("害羞", "shy: eyes to the side, wavy mouth, strong blush, sweat drop"),
    5: ("难过", "sad: drooping brows, a tear"),
    6: ("微笑", "gentle smile: the normal face"),
    7: ("生气", "angry pout: frowning brows, anger mark"),
    8: ("眨眼", "wink with an open smile and a twinkle"),
    9: ("困倦", "sleepy: half-closed eyes"),
    10: ("哭泣", "crying: closed eyes, streaming tears"),
    11: ("疑惑", "puzzled: one brow raised, flat mouth, sweat drop"),
    12: ("得意", "smug: half-lidded eyes, cat mouth"),
    13: ("心动", "in love: heart eyes, blush"),
    14: ("平静", "calm: eyes closed, soft smile"),
    15: ("认真", "serious: firm brows, straight mouth"),
    16: ("担心", "worried: raised inner brows, wavy mouth"),
}


def draw_face(f, n):
    if n == 1:
        brows(f, "normal"); eye_happy(f, -1); eye_happy(f, 1); mouth(f, "open"); blush(f)
    elif n == 2:
        brows(f, "up"); eye_happy(f, -1); eye_happy(f, 1); mouth(f, "laugh"); blush(f)
    elif n == 3:
        brows(f, "up"); eye_open(f, -1, small=True); eye_open(f, 1, small=True); mouth(f, "o")
    elif n == 4:
        brows(f, "sad"); eye_open(f, -1, look=1, lid=0.15); eye_open(f, 1, look=1, lid=0.15); mouth(f, "wavy")
        blush(f, True); sweat(f)
    elif n == 5:
        brows(f, "sad"); eye_open(f, -1, lid=0.3, sad=True); eye_open(f, 1, lid=0.3, sad=True); mouth(f, "frown")
        tears(f)
    elif n == 6:
        brows(f, "normal"); eye_open(f, -1); eye_open(f, 1); mouth(f, "smile"); blush(f)
    elif n == 7:
        brows(f, "angry"); eye_open(f, -1, lid=0.25, angry=True); eye_open(f, 1, lid=0.25, angry=True)
        mouth(f, "pout"); anger_mark(f)
    elif n == 8:
        brows(f, "normal"); eye_open(f, -1); eye_happy(f, 1); mouth(f, "open"); blush(f)
        hx, hy = HC
        sparkle(f.c, *f.p(hx + 88, hy + 10), 12 * f.s, "#ffe27a", 255)
    elif n == 9:
        brows(f, "normal"); eye_open(f, -1, lid=0.55); eye_open(f, 1, lid=0.55); mouth(f, "o"); blush(f)
    elif n == 10:
        brows(f, "sad"); eye_closed(f, -1); eye_closed(f, 1); mouth(f, "cry"); tears(f, stream=True)
    elif n == 11:
        brows(f, "puzzled"); eye_open(f, -1, look=-1); eye_open(f, 1, look=-1); mouth(f, "flat"); sweat(f)
    elif n == 12:
        brows(f, "normal"); eye_open(f, -1, lid=0.4, look=1); eye_open(f, 1, lid=0.4, look=1); mouth(f, "cat"); blush(f)
    elif n == 13:
        brows(f, "up"); eye_heart(f, -1); eye_heart(f, 1); mouth(f, "open"); blush(f, True)
    elif n == 14:
        brows(f, "normal"); eye_closed(f, -1); eye_closed(f, 1); mouth(f, "smile"); blush(f)
    elif n == 15:
        brows(f, "firm"); eye_open(f, -1, lid=0.12); eye_open(f, 1, lid=0.12); mouth(f, "flat")
    elif n == 16:
        brows(f, "sad"); eye_open(f, -1, sad=True); eye_open(f, 1, sad=True); mouth(f, "wavy"); sweat(f)
    nose(f)


# -- hair --------------------------------------------------------------

def zigzag_bottom(x0, x1, y, n, depth):
    """Pointed hair ends from x1 back to x0 at height y."""
    pts = []
    for i in range(n + 1):
        t = i / n
        x = x1 + (x0 - x1) * t
        pts.append((x, y + (depth if i % 2 else 0) - abs(t - 0.5) * depth * 0.8))
    return pts


def hair_back(f, st, col):
    hx, hy = HC
    g = f.grad(hy - 110, hy + 600, shade(col, 0.1), col, shade(col, -0.18))
    ln = line_of(col)
    sh = (12, 0, alpha(shade(col, -0.28), 190))
    dark = alpha(shade(col, -0.4), 120)
    k = st["style"]
    if k in ("long", "wavy", "hime"):
        bottom = st.get("length", 560)
        wav = 14 if k == "wavy" else 0
        side = [(hx + 100, hy - 40), (hx + 114, hy + 80), (hx + 124 + wav, hy + 200), (hx + 120, hy + 320 - wav),
                (hx + 130 + wav, hy + bottom - 120), (hx + 120, hy + bottom - 30)]
        right = catmull(side, False, 8)
        left = [(2 * hx - x, y) for x, y in reversed(right)]
        tipsy = hy + bottom
        ends = zigzag_bottom(hx - 120, hx + 120, tipsy - 30, 8, 34)
        top = catmull([(hx - 100, hy - 40), (hx - 60, hy - 100), (hx, hy - 114), (hx + 60, hy - 100), (hx + 100, hy - 40)], False, 8)
        f.poly(top + right + ends + left, g, ln, 3.2, shadow=sh)
        for sx in (-1, 1):
            for j in range(3):
                x = hx + sx * (60 + j * 22)
                f.stroke(quad((x, hy + 90), (x + sx * (10 + wav), hy + bottom * 0.5), (x - sx * 4, hy + bottom - 50)), dark, 2)
    elif k in ("bob", "beret"):
        right = catmull([(hx + 100, hy - 40), (hx + 110, hy + 40), (hx + 108, hy + 96)], False, 8)
        left = [(2 * hx - x, y) for x, y in reversed(right)]
        ends = zigzag_bottom(hx - 108, hx + 108, hy + 100, 6, 16)
        top = catmull([(hx - 100, hy - 40), (hx - 60, hy - 100), (hx, hy - 114), (hx + 60, hy - 100), (hx + 100, hy - 40)], False, 8)
        f.poly(top + right + ends + left, g, ln, 3.2, shadow=sh)
    elif k == "short":
        right = catmull([(hx + 98, hy - 40), (hx + 106, hy + 20), (hx + 98, hy + 60)], False, 8)
        left = [(2 * hx - x, y) for x, y in reversed(right)]
        ends = zigzag_bottom(hx - 98, hx + 98, hy + 62, 6, 12)
        top = catmull([(hx - 98, hy - 40), (hx - 60, hy - 100), (hx, hy - 112), (hx + 60, hy - 100), (hx + 98, hy - 40)], False, 8)
        f.poly(top + right + ends + left, g, ln, 3.2, shadow=sh)
    else:  # ponytail, twintails, buns: a cap of hair behind the head
        f.smooth([(hx - 98, hy - 40), (hx - 102, hy + 40), (hx - 86, hy + 76), (hx, hy + 40), (hx + 86, hy + 76),
                  (hx + 102, hy + 40), (hx + 98, hy - 40), (hx, hy - 110)], g, ln, 3.2)
    if k == "ponytail":
        tail = tube([(hx + 96, hy - 72), (hx + 140, hy - 20), (hx + 150, hy + 120), (hx + 136, hy + 260),
                     (hx + 114, hy + 340)], [20, 30, 32, 22, 2], 8)
        f.poly(tail, g, ln, 3.2, shadow=sh)
        for j in range(2):
            f.stroke(quad((hx + 126 + j * 14, hy - 10), (hx + 150 + j * 8, hy + 120), (hx + 122 + j * 6, hy + 300)), dark, 2)
    if k in ("twintails", "low_tails"):
        top = -70 if k == "twintails" else 40
        for sx in (-1, 1):
            tail = tube([(hx + sx * 86, hy + top), (hx + sx * 140, hy + top + 30), (hx + sx * 162, hy + top + 160),
                         (hx + sx * 154, hy + top + 300), (hx + sx * 134, hy + top + 410)], [18, 32, 34, 24, 2], 8)
            f.poly(tail, g, ln, 3.2, shadow=(sx * 10, 0, sh[2]))
            f.stroke(quad((hx + sx * 132, hy + top + 40), (hx + sx * 164, hy + top + 180), (hx + sx * 140, hy + top + 360)),
                     dark, 2)
            # scrunchie
            f.ellipse(hx + sx * 88, hy + top, 13, 13, st.get("tie", "#8a6ad8"), INK, 2.5)


def hair_front(f, st, col):
    hx, hy = HC
    g = f.grad(hy - 116, hy + 40, shade(col, 0.25), col, shade(col, -0.06))
    ln = line_of(col)
    k = st["style"]
    dark = alpha(shade(col, -0.35), 150)
    inner_ln = alpha(shade(col, -0.42), 230)
    # cap: crown from temple to temple, its lower edge high on the forehead
    cap = catmull([(hx + 98, hy + 6), (hx + 102, hy - 52), (hx + 72, hy - 100), (hx, hy - 118), (hx - 72, hy - 100),
                   (hx - 102, hy - 52), (hx - 98, hy + 6)], False, 10)
    cap += catmull([(hx - 98, hy + 6), (hx - 70, hy - 34), (hx, hy - 46), (hx + 70, hy - 34), (hx + 98, hy + 6)], False, 8)
    f.poly(cap, g, ln, 3.2)
    # locks of the fringe, each a curved point; drawn outer ones first so the middle ones overlap them
    if k == "hime":
        locks = [(-80, 4, -70), (80, 4, 70), (-56, 6, -50), (56, 6, 50), (-32, 6, -28), (32, 6, 28), (-10, 6, -8), (12, 6, 10)]
        locks = [(tx, ty, top, 0.0) for tx, ty, top in locks]
    elif st.get("part") == "side":
        locks = [(-82, 34, -70, 6), (84, 26, 76, -8), (-58, 8, -40, 12), (60, -2, 40, -6), (-30, 4, -6, 14),
                 (34, -8, 22, -2), (0, -2, 16, 10)]
    else:
        locks = [(-84, 38, -74, -6), (86, 36, 76, 6), (-60, 10, -50, -4), (62, 10, 52, 4), (-34, 12, -30, -6),
                 (38, 12, 30, 6), (-10, 6, -12, -2), (14, 14, 8, 4)]
    for tx, ty, top, bend in locks:
        lock = tube([(hx + top, hy - 76), (hx + top + (tx - top) * 0.55 + bend, hy - 30), (hx + tx, hy + ty)],
                    [19, 15, 1.2], 8, cap=False)
        f.poly(lock, g, inner_ln, 2.2)
    f.stroke(catmull([(hx - 98, hy + 6), (hx - 102, hy - 52), (hx - 72, hy - 100), (hx, hy - 118), (hx + 72, hy - 100),
                      (hx + 102, hy - 52), (hx + 98, hy + 6)], False, 10), ln, 3.2)
    # glossy ring of light across the crown: a thin crescent broken into three arcs
    for a0, a1 in ((-2.55, -2.05), (-1.9, -1.25), (-1.1, -0.6)):
        outer = [(hx + 86 * math.cos(t), hy - 18 + 62 * math.sin(t)) for t in [a0 + (a1 - a0) * i / 8 for i in range(9)]]
        inner = [(hx + 80 * math.cos(t), hy - 12 + 50 * math.sin(t)) for t in [a1 - (a1 - a0) * i / 8 for i in range(9)]]
        f.poly(outer + inner, alpha(shade(col, 0.62), 210))
    # side locks framing the face, curved and pointed
    if k != "short":
        L = {"bob": 118, "beret": 118, "hime": 150}.get(k, 150)
        for sx in (-1, 1):
            lock = tube([(hx + sx * 90, hy - 30), (hx + sx * 100, hy + 40), (hx + sx * 96, hy + L * 0.75),
                         (hx + sx * 86, hy + L)], [15, 14, 9, 1.5], 6)
            f.poly(lock, g, ln, 3)
            f.stroke(quad((hx + sx * 92, hy), (hx + sx * 98, hy + 50), (hx + sx * 92, hy + L * 0.7)), dark, 1.8)
    else:
        for sx in (-1, 1):
            lock = tube([(hx + sx * 92, hy - 30), (hx + sx * 98, hy + 20), (hx + sx * 90, hy + 64)], [13, 11, 1.5], 6)
            f.poly(lock, g, ln, 3)
    if st.get("ahoge"):
        a = tube([(hx - 2, hy - 112), (hx + 8, hy - 142), (hx + 32, hy - 150)], [4, 3, 1], 6)
        f.poly(a, col, ln, 2.5)
    if k == "buns":
        for sx in (-1, 1):
            f.ellipse(hx + sx * 80, hy - 94, 36, 34, g, ln, 3.2)
            f.stroke(quad((hx + sx * 60, hy - 102), (hx + sx * 80, hy - 116), (hx + sx * 100, hy - 96)),
                     alpha(shade(col, 0.5), 200), 3)
            f.stroke(quad((hx + sx * 62, hy - 82), (hx + sx * 84, hy - 74), (hx + sx * 102, hy - 88)), dark, 2)
    if k == "ponytail":
        f.ellipse(hx + 96, hy - 72, 14, 12, st.get("tie", "#ff6f9f"), INK, 2.5)


def accessory(f, st):
    hx, hy = HC
    a = st.get("acc")
    col = st.get("acc_col", "#ff6f9f")
    if not a:
        return
    if a == "ribbon":
        x, y = hx + 70, hy - 88
        for sx in (-1, 1):
            f.smooth([(x, y), (x + sx * 34, y - 22), (x + sx * 40, y + 8), (x + sx * 30, y + 20)], col, INK, 2.5)
        f.ellipse(x, y, 10, 10, shade(col, -0.1), INK, 2.5)
    elif a == "clip_star":
        x, y = hx - 70, hy - 72
        f.poly(star_pts(x, y, 18, 8, 5), "#ffe27a", INK, 2.5)
    elif a == "headband":
        f.stroke(catmull([(hx - 96, hy - 30), (hx - 70, hy - 92), (hx, hy - 114), (hx + 70, hy - 92), (hx + 96, hy - 30)], False, 8),
                 col, 12)
    elif a == "beret":
        f.smooth([(hx - 112, hy - 64), (hx - 80, hy - 124), (hx, hy - 140), (hx + 90, hy - 124), (hx + 116, hy - 70),
                  (hx, hy - 84)], col, INK, 3)
        f.ellipse(hx + 4, hy - 140, 9, 7, shade(col, -0.2), INK, 2)
    elif a == "nurse_cap":
        f.smooth([(hx - 60, hy - 100), (hx + 60, hy - 100), (hx + 52, hy - 136), (hx - 52, hy - 136)], "#ffffff", INK, 3)
        f.poly([(hx - 6, hy - 128), (hx + 6, hy - 128), (hx + 6, hy - 108), (hx - 6, hy - 108)], "#ff6f8f")
        f.poly([(hx - 14, hy - 122), (hx + 14, hy - 122), (hx + 14, hy - 114), (hx - 14, hy - 114)], "#ff6f8f")
    elif a == "hairpin":  # long hairpin with a flower, for the bun
        f.stroke([(hx + 40, hy - 70), (hx + 120, hy - 130)], "#d8a040", 4)
        for k in range(5):
            t = math.radians(k * 72)
            f.ellipse(hx + 40 + 9 * math.cos(t), hy - 70 + 9 * math.sin(t), 7, 7, "#ff8aa0")
        f.ellipse(hx + 40, hy - 70, 5, 5, "#ffe27a")
    elif a == "halo":
        f.ellipse(hx, hy - 150, 62, 14, None, "#ffd24a", 7)
        f.c.soft_circle(*f.p(hx, hy - 150), 70 * f.s, alpha("#fff2a0", 90), 20)
    elif a == "veil":
        pass
    elif a == "star_clips":
        for x, y in ((hx - 74, hy - 66), (hx - 52, hy - 90), (hx + 80, hy - 50)):
            f.poly(star_pts(x, y, 12, 5, 5), "#fff2a0", INK, 2)
    elif a == "glasses":
        pass
    if st.get("ribbon2"):
        x, y = hx - 86, hy - 60
        c2 = st["ribbon2"]
        for sx in (-1, 1):
            f.smooth([(x, y), (x + sx * 26, y - 18), (x + sx * 30, y + 8), (x + sx * 22, y + 16)], c2, INK, 2.5)
        f.ellipse(x, y, 8, 8, shade(c2, -0.1), INK, 2.2)


def glasses(f):
    hx, hy = HC
    for sx in (-1, 1):
        f.poly(rrect_pts(hx + sx * 38 - 30, hy + 8, hx + sx * 38 + 30, hy + 62, 20), alpha("#ffffff", 40),
               "#7a5a8a", 3.5)
    f.stroke(quad((hx - 8, hy + 24), (hx, hy + 18), (hx + 8, hy + 24)), "#7a5a8a", 3)


# -- body --------------------------------------------------------------

def legs(f, st):
    hx = HC[0]
    sock = st.get("legs", SKIN)
    shoe = st.get("shoes", "#8a5a6a")
    ln = LINE
    for sx in (-1, 1):
        x = hx + sx * 32
        leg = tube([(x + sx * 2, 590), (x + sx * 1, 700), (x - sx * 2, 790), (x - sx * 3, 930)], [26, 21, 15, 11], 8,
                   cap=False)
        f.poly(leg, SKIN, ln, 3)
        f.stroke(quad((x - sx * 10, 770), (x - sx * 4, 782), (x + sx * 2, 776)), alpha(SKIN_SH, 255), 2)
        if sock != SKIN:
            top = st.get("sock_top", 800)
            sk = tube([(x - sx * 1, top), (x - sx * 2, (top + 930) / 2), (x - sx * 3, 930)],
                      [19 - (top - 700) * 0.04, 14, 12], 6, cap=False)
            f.poly(sk, sock, ln, 3)
        shoe_pts = catmull([(x - sx * 3 - 15, 918), (x - sx * 3 + 15, 918), (x + sx * 10 + 14, 946), (x + sx * 8, 962),
                            (x - sx * 3 - 22, 956)], True, 6)
        f.poly(shoe_pts, f.grad(915, 962, shade(shoe, 0.2), shoe), ln, 3)
        f.ellipse(x - 4, 930, 7, 3.5, alpha(WHITE, 130))


POSES = {
    # per side (sx = -1 picture left, 1 picture right): shoulder, elbow, wrist; "front" draws over the torso
    "down": {1: [(74, 322), (98, 440), (106, 548)], -1: [(74, 322), (98, 440), (106, 548)]},
    "clasp": {1: [(74, 322), (96, 430), (22, 506)], -1: [(74, 322), (96, 430), (22, 506)]},
    "wave": {1: [(74, 322), (136, 386), (140, 274)], -1: [(74, 322), (98, 440), (106, 548)]},
    "behind": {1: [(74, 322), (94, 430), (70, 500)], -1: [(74, 322), (94, 430), (70, 500)]},
}


def hand(f, x, y, sx, kind):
    ln = LINE
    if kind == "open":  # a small open palm, fingers up
        f.smooth([(x - 14, y + 12), (x - 15, y - 6), (x - 9, y - 22), (x, y - 25), (x + 9, y - 22), (x + 14, y - 8),
                  (x + 14, y + 12), (x, y + 18)], SKIN, ln, 3)
        f.smooth([(x - sx * 13, y + 2), (x - sx * 24, y - 8), (x - sx * 22, y - 14), (x - sx * 12, y - 8)], SKIN, ln, 2.5)
        for i in (-1, 1):
            f.stroke([(x + i * 4, y - 20), (x + i * 4, y - 10)], alpha(SKIN_SH, 255), 1.8)
    else:
        f.smooth([(x - 14, y - 12), (x + 14, y - 12), (x + 15, y + 8), (x + 4, y + 20), (x - 10, y + 16), (x - 15, y + 4)],
                 SKIN, ln, 3)


def arms(f, st, layer):
    """layer 'back' draws arms that go behind the body, 'front' the others."""
    hx = HC[0]
    pose = st.get("pose", "down")
    sleeve = st.get("sleeve", "short")
    scol = st.get("sleeve_col", st["top"])
    ln = LINE
    for sx in (-1, 1):
        sh, el, wr = [(hx + sx * x, y) for x, y in POSES[pose][sx]]
        behind = pose == "behind"
        if (layer == "back") != behind:
            continue
        # upper arm and forearm as two pieces with round ends, so a bent elbow stays clean
        f.poly(tube([sh, el], [18, 15], 4), SKIN, ln, 3)
        f.poly(tube([el, wr], [14.5, 12], 4), SKIN, ln, 3)
        if not behind:
            raised = wr[1] < el[1]
            hand(f, wr[0], wr[1] + (0 if raised else 8), sx, "open" if raised else "fist")
        if sleeve == "long":
            cuffpt = (el[0] + (wr[0] - el[0]) * 0.78, el[1] + (wr[1] - el[1]) * 0.78)
            sg = f.grad(310, 540, shade(scol, 0.12), scol)
            f.poly(tube([(sh[0] - sx * 4, sh[1] - 2), el], [22, 19], 4), sg, ln, 3)
            f.poly(tube([el, cuffpt], [19, 17], 4), sg, ln, 3)
            cuff0 = (el[0] + (wr[0] - el[0]) * 0.66, el[1] + (wr[1] - el[1]) * 0.66)
            f.poly(tube([cuff0, cuffpt], [18, 18], 2), st.get("cuff", shade(scol, 0.4)), ln, 2.5)
        elif sleeve in ("short", "puff"):
            mid = (sh[0] + (el[0] - sh[0]) * 0.45, sh[1] + (el[1] - sh[1]) * 0.45)
            w = [24, 22] if sleeve == "short" else [28, 30]
            slv = tube([(sh[0] - sx * 4, sh[1] - 4), mid], w, 6)
            f.poly(slv, f.grad(300, 400, shade(scol, 0.18), scol), ln, 3)
            if sleeve == "puff":
                f.stroke(quad((mid[0] - 20, mid[1] + 6), mid, (mid[0] + 20, mid[1] + 6)), shade(scol, 0.55), 3.5)
        elif sleeve == "wide":
            slv = tube([(sh[0] - sx * 4, sh[1] - 2), el, (wr[0] + sx * 6, wr[1] + 10)], [24, 30, 40], 8)
            f.poly(slv, f.grad(320, 600, shade(scol, 0.15), scol), ln, 3)
            f.stroke(quad((wr[0] - 36, wr[1] + 30), (wr[0], wr[1] + 48), (wr[0] + 36, wr[1] + 30)),
                     st.get("trim", "#ffffff"), 6)
    if pose == "clasp" and layer == "front" and st.get("holds"):
        holds(f, st["holds"])


def holds(f, what):
    hx = HC[0]
    if what == "book":
        f.poly(rrect_pts(hx - 46, 440, hx + 46, 540, 6), f.grad(440, 540, "#ffb0a0", "#f07a7a"), LINE, 3)
        f.poly(rrect_pts(hx - 38, 448, hx + 38, 532, 4), alpha("#ffffff", 60))
        f.poly(heart_pts(*f.p(hx, 488), 12 * f.s), "#ffffff")
        hand(f, hx - 30, 506, -1, "fist")
        hand(f, hx + 30, 506, 1, "fist")
    elif what == "bouquet":
        for dx, dy, colr in ((-18, 0, "#ff9ab0"), (16, -6, "#ffffff"), (0, -22, "#ffc0d0"), (-6, 16, "#ffd0dc"),
                             (22, 14, "#ff9ab0"), (-28, -18, "#ffffff")):
            f.ellipse(hx + dx, 470 + dy, 17, 17, colr, "#c06a8a", 2)
            f.ellipse(hx + dx, 470 + dy, 6, 6, alpha("#ffe27a", 220))
        f.smooth([(hx - 12, 488), (hx + 12, 488), (hx + 6, 560), (hx - 6, 560)], "#8ac88a", LINE, 2)
        f.stroke([(hx - 30, 500), (hx + 30, 500)], "#ffffff", 6)
    elif what == "tray":
        f.ellipse(hx, 470, 70, 16, "#e8e8f0", LINE, 3)
        f.poly(rrect_pts(hx - 20, 430, hx + 10, 466, 8), "#ffffff", LINE, 2.5)
        f.ellipse(hx + 34, 452, 14, 14, "#ffc0d0", LINE, 2.5)
    elif what == "clipboard":
        f.poly(rrect_pts(hx - 40, 430, hx + 40, 540, 6), "#c8a070", LINE, 3)
        f.poly(rrect_pts(hx - 32, 444, hx + 32, 532, 3), "#ffffff")
        for y in (462, 480, 498):
            f.stroke([(hx - 22, y), (hx + 22, y)], alpha("#9ab0d8", 255), 2)
        f.poly(heart_pts(*f.p(hx + 14, 516), 7 * f.s), "#ff8fb8")


def torso(f, st):
    hx = HC[0]
    top = st["top"]
    ln = LINE
    g = f.grad(300, 480, shade(top, 0.12), top, shade(top, -0.06))
    pts = [(hx - 30, 298), (hx - 78, 312), (hx - 86, 340), (hx - 72, 420), (hx - 56, 470), (hx + 56, 470),
           (hx + 72, 420), (hx + 86, 340), (hx + 78, 312), (hx + 30, 298)]
    f.smooth(pts, g, ln, 3.2, shadow=(-10, 0, alpha(shade(top, -0.22), 160)))
    kind = st.get("collar")
    if kind == "sailor":
        cc = st.get("collar_col", "#3a5aa8")
        f.poly([(hx - 34, 296), (hx - 88, 318), (hx - 70, 372), (hx, 380), (hx + 70, 372), (hx + 88, 318), (hx + 34, 296),
                (hx, 360)], cc, ln, 3)
        f.stroke([(hx - 80, 330), (hx - 62, 366), (hx, 372)], WHITE, 3)
        f.stroke([(hx + 80, 330), (hx + 62, 366), (hx, 372)], WHITE, 3)
        rib = st.get("tie", "#ff5f7f")
        for sx in (-1, 1):
            f.smooth([(hx, 372), (hx + sx * 30, 356), (hx + sx * 32, 392), (hx + sx * 8, 384)], rib, ln, 2.5)
        f.smooth([(hx - 8, 380), (hx + 8, 380), (hx + 14, 430), (hx, 420), (hx - 14, 430)], rib, ln, 2.5)
    elif kind == "shirt":
        f.poly([(hx - 30, 296), (hx - 4, 336), (hx - 40, 326)], WHITE, ln, 2.5)
        f.poly([(hx + 30, 296), (hx + 4, 336), (hx + 40, 326)], WHITE, ln, 2.5)
        if st.get("tie"):
            f.smooth([(hx - 8, 330), (hx + 8, 330), (hx + 12, 400), (hx, 414), (hx - 12, 400)], st["tie"], ln, 2.5)
    elif kind == "round":
        f.stroke(quad((hx - 34, 300), (hx, 330), (hx + 34, 300)), st.get("trim", WHITE), 6)
    elif kind == "cross":  # hanfu crossed collar
        trim = st.get("trim", "#ffffff")
        f.poly([(hx - 30, 298), (hx + 40, 420), (hx + 24, 428), (hx - 44, 306)], trim, ln, 2.5)
        f.poly([(hx + 30, 298), (hx - 10, 380), (hx + 4, 388), (hx + 44, 306)], trim, ln, 2.5)
    elif kind == "bow":
        rib = st.get("tie", "#ff5f7f")
        for sx in (-1, 1):
            f.smooth([(hx, 322), (hx + sx * 34, 302), (hx + sx * 38, 342), (hx + sx * 10, 334)], rib, ln, 2.5)
        f.ellipse(hx, 324, 9, 9, shade(rib, -0.1), ln, 2.5)
    elif kind == "jacket":
        jc = st.get("jacket", "#ffffff")
        for sx in (-1, 1):
            f.poly([(hx + sx * 30, 298), (hx + sx * 80, 312), (hx + sx * 86, 340), (hx + sx * 72, 420), (hx + sx * 60, 474),
                    (hx + sx * 12, 474), (hx + sx * 10, 340)], f.grad(300, 480, shade(jc, 0.1), jc), ln, 3)
        f.stroke([(hx, 300), (hx, 474)], st.get("trim", "#ff8a5a"), 4)
    if st.get("buttons"):
        for y in (350, 390, 430):
            f.ellipse(hx, y, 5, 5, st["buttons"], ln, 1.6)
    if st.get("chest_deco") == "heart":
        f.poly(heart_pts(*f.p(hx, 350), 14 * f.s), "#ff6f9f")
    if st.get("cardigan"):
        cc = st["cardigan"]
        for sx in (-1, 1):
            f.poly(catmull([(hx + sx * 34, 300), (hx + sx * 80, 312), (hx + sx * 88, 340), (hx + sx * 76, 420),
                            (hx + sx * 62, 490), (hx + sx * 30, 490), (hx + sx * 28, 380)], True, 5),
                   f.grad(300, 490, shade(cc, 0.12), cc), ln, 3)
        for y in (400, 440):
            f.ellipse(hx - 34, y, 4.5, 4.5, "#ffffff", ln, 1.5)


def skirt(f, st):
    hx = HC[0]
    k = st.get("bottom", "skirt")
    col = st.get("skirt", "#ff8fb8")
    ln = LINE
    g = f.grad(460, 700, shade(col, 0.12), col, shade(col, -0.1))
    if k in ("skirt", "pleats", "frill", "plaid"):
        L = st.get("skirt_len", 650)
        flare = st.get("flare", 120)
        pts = [(hx - 58, 462), (hx + 58, 462), (hx + flare, L), (hx + flare * 0.5, L + 10), (hx, L + 14),
               (hx - flare * 0.5, L + 10), (hx - flare, L)]
        f.poly(catmull(pts, True, 6), g, ln, 3.2, shadow=(-12, 0, alpha(shade(col, -0.2), 150)))
        if k == "pleats" or k == "plaid":
            for i in range(-3, 4):
                f.stroke([(hx + i * 16, 470), (hx + i * flare / 3.2, L + 6)], alpha(shade(col, -0.3), 150), 2)
        if k == "plaid":
            for y in (520, 580):
                f.stroke([(hx - 60 - (y - 462) * 0.3, y), (hx + 60 + (y - 462) * 0.3, y)], alpha(WHITE, 110), 4)
        if k == "frill":
            pts = []
            for i in range(13):
                t = i / 12
                x = hx - flare - 6 + t * (2 * flare + 12)
                pts.append((x, L + 10 + (8 if i % 2 else 0)))
            f.poly(catmull([(hx - flare - 6, L - 14)] + pts + [(hx + flare + 6, L - 14)], True, 3),
                   st.get("frill_col", WHITE), ln, 2.5)
        if st.get("apron"):
            ac = st["apron"]
            f.poly(catmull([(hx - 44, 470), (hx + 44, 470), (hx + 70, L - 20), (hx, L - 4), (hx - 70, L - 20)], True, 5),
                   ac, ln, 2.8)
            f.poly(catmull([(hx - 36, 360), (hx + 36, 360), (hx + 40, 470), (hx - 40, 470)], True, 3), ac, ln, 2.8)
            f.stroke([(hx - 30, 362), (hx - 64, 312)], ac, 6)
            f.stroke([(hx + 30, 362), (hx + 64, 312)], ac, 6)
    elif k == "shorts":
        col = st.get("skirt", "#4f6ab0")
        pts = [(hx - 60, 462), (hx + 60, 462), (hx + 70, 600), (hx + 6, 604), (hx, 560), (hx - 6, 604), (hx - 70, 600)]
        f.poly(pts, g, ln, 3)
        f.stroke([(hx - 66, 580), (hx - 66, 600)], WHITE, 3)
    elif k == "long":  # long skirt / hakama / gown
        L = st.get("skirt_len", 900)
        flare = st.get("flare", 150)
        pts = [(hx - 58, 462), (hx + 58, 462), (hx + flare * 0.8, 700), (hx + flare, L), (hx, L + 12), (hx - flare, L),
               (hx - flare * 0.8, 700)]
        f.poly(catmull(pts, True, 6), g, ln, 3.2, shadow=(-14, 0, alpha(shade(col, -0.2), 150)))
        for i in (-2, -1, 1, 2):
            f.stroke(quad((hx + i * 20, 480), (hx + i * 40, 700), (hx + i * flare * 0.45, L)), alpha(shade(col, -0.25), 130), 2.2)
        if st.get("hem"):
            f.stroke(quad((hx - flare, L - 14), (hx, L + 4), (hx + flare, L - 14)), st["hem"], 8)



def belt(f, st):
    hx = HC[0]
    if st.get("belt"):
        f.poly(rrect_pts(hx - 60, 452, hx + 60, 476, 8), st["belt"], LINE, 2.8)


def wings(f, col="#ffffff"):
    hx = HC[0]
    for sx in (-1, 1):
        base = (hx + sx * 40, 360)
        pts = [base, (hx + sx * 150, 220), (hx + sx * 250, 200), (hx + sx * 236, 290), (hx + sx * 260, 340),
               (hx + sx * 220, 400), (hx + sx * 236, 460), (hx + sx * 170, 480), (hx + sx * 120, 460)]
        f.smooth(pts, f.grad(200, 480, "#ffffff", "#f0f0ff"), "#b8a8d8", 3)
        for i in range(3):
            f.stroke(quad((hx + sx * 70, 380 + i * 20), (hx + sx * 150, 300 + i * 40), (hx + sx * 220, 280 + i * 60)),
                     alpha("#c8b8e8", 160), 2.2)


def veil(f, back=True):
    hx, hy = HC
    if back:
        pts = [(hx - 90, hy - 90), (hx + 90, hy - 90), (hx + 150, hy + 200), (hx + 190, hy + 620), (hx - 190, hy + 620),
               (hx - 150, hy + 200)]
        f.smooth(pts, alpha("#ffffff", 150), alpha("#c8b8d8", 200), 2.5)
    else:
        f.smooth([(hx - 96, hy - 80), (hx, hy - 118), (hx + 96, hy - 80), (hx + 80, hy - 100), (hx, hy - 128),
                  (hx - 80, hy - 100)], "#ffffff", "#c8b8d8", 2.5)
        for k in range(5):
            t = -0.5 + k * 0.25
            f.ellipse(hx + 100 * t * 1.6, hy - 104 - 14 * math.cos(t * 2), 8, 8, "#ffd0dc", "#c88aa0", 1.6)


# ---------------------------------------------------------------- the cast

CAST = {
    0: dict(desc="邻家女孩：栗色马尾、粉色开衫、格子裙。元气又温柔（家中0号）",
             pose="wave", iris=("#5a2a3a", "#b0584a", "#f0a878"),
            hair="#b7735a", style="ponytail", ahoge=True, top="#ffffff", collar="shirt", tie="#ff6f8f",
            cardigan="#ffb0cc", sleeve="long", sleeve_col="#ffb0cc", cuff="#ffd0e0", bottom="plaid", skirt="#e8607e",
            legs="#ffffff", sock_top=840, shoes="#8a5a6a", acc="clip_star"),
    1: dict(desc="小女孩：蜂蜜色双丸子头、红色蝴蝶结、黄色连衣裙（回忆中的小时候）",
             pose="wave", iris=("#6a3a20", "#c07a30", "#f8c870"),
            hair="#e0a860", style="buns", top="#ffe27a", collar="round", trim="#ffffff", sleeve="puff",
            bottom="frill", skirt="#ffd24a", frill_col="#ffffff", flare=110, skirt_len=640, shoes="#e0506a",
            ribbon2="#ff4f6f", child=True, baked_face=1),
    2: dict(desc="文学少女：深蓝直长发、圆眼镜、薄荷绿开衫、长裙。安静爱读书",
             pose="clasp", holds="book", iris=("#1e3a5a", "#3a78a8", "#8ad0e8"),
            hair="#3e4e8a", style="hime", top="#ffffff", collar="bow", tie="#4fb89a", cardigan="#8fd8c0",
            sleeve="long", sleeve_col="#8fd8c0", bottom="long", skirt="#4a5a9a", skirt_len=880, flare=130,
            shoes="#5a4a6a", glasses=True, baked_face=6),
    3: dict(desc="运动少女：橘色短发、白橙运动外套、短裤与运动鞋。开朗直率",
             pose="wave",
            hair="#e8784a", style="short", ahoge=True, top="#ffffff", collar="jacket", jacket="#ffffff",
            trim="#ff8a5a", sleeve="long", sleeve_col="#ffffff", cuff="#ff8a5a", bottom="shorts", skirt="#4f6ab0",
            legs="#ffffff", sock_top=880, shoes="#ff8a5a", acc="headband", acc_col="#ff8a5a"),
    4: dict(desc="咖啡店店员：棕色波浪长发、头饰、咖啡色连衣裙配奶油色围裙",
             pose="clasp", holds="tray",
            hair="#8a5a3a", style="wavy", length=430, top="#a8704a", collar="shirt", sleeve="puff",
            sleeve_col="#a8704a", bottom="frill", skirt="#a8704a", apron="#fff6e8", frill_col="#fff6e8",
            legs="#3a2a3a", sock_top=720, shoes="#5a3a2a", acc="headband", acc_col="#ffffff"),
    5: dict(desc="偶像：薰衣草色双马尾、星星发夹、紫粉色荷叶边演出服",
             pose="wave",
            hair="#b89aff", style="twintails", top="#ff9cc8", collar="bow", tie="#8a6ad8", sleeve="puff",
            sleeve_col="#ffb8d8", bottom="frill", skirt="#c8a8ff", frill_col="#ffffff", flare=140, skirt_len=620,
            legs="#ffffff", sock_top=760, shoes="#8a6ad8", acc="clip_star", chest_deco="heart", belt="#8a6ad8"),
    6: dict(desc="画家：薄荷色波波头、贝雷帽、工作围裙上有颜料点",
             pose="behind",
            hair="#5ac8a8", style="beret", top="#fff6e8", collar="round", trim="#5ac8a8", sleeve="short",
            sleeve_col="#fff6e8", bottom="skirt", skirt="#5a8ad8", apron="#e8f6ff", legs=SKIN, shoes="#6a5a4a",
            acc="beret", acc_col="#ff8a8a", paint=True),
    7: dict(desc="古风少女：乌黑长发盘髻、发簪、浅红色汉服襦裙。端庄温婉",
             pose="clasp",
            hair="#2e2838", style="long", length=520, top="#ffe0e0", collar="cross", trim="#ffffff", sleeve="wide",
            sleeve_col="#ffc8d0", bottom="long", skirt="#e85a6a", skirt_len=900, flare=160, belt="#ffd27a",
            hem="#ffd27a", shoes="#c04a5a", acc="hairpin", buns_top=True),
    8: dict(desc="护士：粉色短波波头、护士帽、白色护士服。细心体贴",
             pose="clasp", holds="clipboard",
            hair="#ff9ab8", style="bob", top="#ffffff", collar="shirt", sleeve="short", sleeve_col="#ffffff",
            bottom="skirt", skirt="#ffffff", buttons="#ff8fb8", belt="#ffb0cc", legs="#fff4f4", sock_top=700,
            shoes="#ffffff", acc="nurse_cap"),
    9: dict(desc="大姐姐：银白色波浪长发、深蓝色晚礼服。成熟优雅",
             pose="behind", iris=("#2a2a6a", "#5a6ad0", "#b0c0ff"),
            hair="#e6e2f4", style="wavy", length=560, part="side", top="#3a4a9a", collar="round", trim="#c8d0ff",
            sleeve="none", bottom="long", skirt="#3a4a9a", skirt_len=920, flare=150, hem="#c8d0ff",
            shoes="#2a2a5a", baked_face=6, acc="ribbon", acc_col="#8a9af0"),
    10: dict(desc="星之少女：深紫蓝长发、星星发饰、星空图案连衣裙与斗篷。神秘",
             pose="behind", iris=("#3a2a6a", "#7a5ad0", "#ffe08a"),
             hair="#4a3a8a", style="long", length=560, top="#2e2a6a", collar="bow", tie="#ffe27a", sleeve="long",
             sleeve_col="#3a3480", cuff="#ffe27a", bottom="long", skirt="#2e2a6a", skirt_len=880, flare=150,
             hem="#ffe27a", shoes="#ffe27a", acc="star_clips", stars=True, baked_face=14),
    11: dict(desc="迷途的灵魂：淡蓝长发、白色连衣裙、泪眼（故事中会颤抖，直到24号出现）",
             pose="clasp", iris=("#3a5a8a", "#6aa0d8", "#c0e8ff"),
             hair="#b8d8f0", style="long", length=600, top="#f4f8ff", collar="round", trim="#c8e0ff", sleeve="long",
             sleeve_col="#f4f8ff", bottom="long", skirt="#f4f8ff", skirt_len=900, flare=140, shoes="#c8e0ff",
             baked_face=10, ghost=True),
    12: dict(desc="新娘：栗色长发、头纱、白色婚纱（终章）",
             pose="clasp", holds="bouquet", iris=("#5a2a3a", "#b0584a", "#f0a878"),
             hair="#b7735a", style="long", length=520, top="#ffffff", collar="round", trim="#ffd0dc", sleeve="none",
             bottom="long", skirt="#ffffff", skirt_len=960, flare=190, hem="#ffd0dc", shoes="#ffffff",
             baked_face=1, veil=True),
    21: dict(desc="A（心爱的她）：栗色长发、白衬衫与浅蓝长裙（输入主角和A的名字时出现）",
             pose="behind", iris=("#5a2a3a", "#b0584a", "#f0a878"),
             hair="#b7735a", style="long", length=460, ahoge=True, top="#ffffff", collar="shirt", sleeve="long",
             sleeve_col="#ffffff", cuff="#ffffff", bottom="long", skirt="#9fc8f0", skirt_len=860, flare=130,
             shoes="#8a5a6a", acc="clip_star", baked_face=6),
    22: dict(desc="B（曾经喜欢的她）：蜂蜜色长发、红色蝴蝶结、水手服（输入B的名字时和画廊第1页出现）",
             pose="behind", iris=("#6a3a20", "#c07a30", "#f8c870"),
             hair="#e0a860", style="long", length=480, top="#ffffff", collar="sailor", collar_col="#3a5aa8",
             tie="#ff4f6f", sleeve="long", sleeve_col="#ffffff", cuff="#3a5aa8", bottom="pleats", skirt="#3a5aa8",
             legs="#3a3a5a", sock_top=780, shoes="#6a4a3a", ribbon2="#ff4f6f", baked_face=6),
    24: dict(desc="天使：蜂蜜色长发、光环与白色翅膀、白裙。平静的微笑（让11号停止颤抖）",
             pose="clasp", iris=("#6a3a20", "#c07a30", "#f8c870"),
             hair="#f0c070", style="long", length=560, top="#ffffff", collar="round", trim="#ffe27a", sleeve="puff",
             sleeve_col="#ffffff", bottom="long", skirt="#ffffff", skirt_len=900, flare=150, hem="#ffe27a",
             shoes="#ffe27a", acc="halo", wings=True, ribbon2="#ff4f6f", baked_face=14),
}

FACE_IDS = range(3, 9)  # bodies that take the separate face pictures


def draw_body(cid):
    st = CAST[cid]
    c = Canvas(CW, CH)
    child = st.get("child")
    # the child is smaller and drawn lower on the canvas (the home screen centres character 1)
    f = Fig(c, s=0.74, dy=380) if child else Fig(c)
    f.iris = st.get("iris")
    hair = st["hair"]
    if st.get("wings"):
        wings(f)
    if st.get("veil"):
        veil(f, back=True)
    hair_back(f, st, hair)
    arms(f, st, "back")
    legs(f, st)
    if cid == 7:
        # the hakama-like skirt is tied over the top; its belt hides the seam
        torso(f, st)
        skirt(f, st)
    else:
        skirt(f, st)
        torso(f, st)
    belt(f, st)
    if st.get("paint"):
        for x, y, col in ((300, 520, "#ff6f9f"), (350, 560, "#5aa8ee"), (318, 600, "#ffd24a")):
            f.ellipse(x, y, 9, 7, col)
    if st.get("stars"):
        for x, y in ((280, 560), (360, 640), (300, 760), (400, 820), (240, 840), (330, 880), (350, 520)):
            f.poly(star_pts(x, y, 10, 4, 5), "#ffe27a")
    arms(f, st, "front")
    draw_head(f, hair)
    hair_front(f, st, hair)
    if cid not in FACE_IDS:
        # drawn over the fringe, like the separate face pictures on bodies 3 to 8
        draw_face(f, st.get("baked_face", 6))
    if cid == 7:
        hx, hy = HC
        f.ellipse(hx, hy - 120, 46, 34, f.grad(hy - 154, hy - 86, shade(hair, 0.2), hair), line_of(hair), 3)
    accessory(f, st)
    if st.get("glasses"):
        glasses(f)
    img = sticker_edge(c.result())
    if st.get("ghost"):
        # a spirit: slightly see-through and pale at the hem
        a = img.getchannel("A")
        fade = Image.linear_gradient("L").resize((CW, CH)).point(lambda v: 255 - int(v * 0.6))
        img.putalpha(ImageChops.multiply(a, fade.point(lambda v: min(255, int(v * 1.1)))))
    return img


def sticker_edge(img, width=5, colour=(255, 250, 252), strength=0.9):
    """A soft light rim around the whole figure, so she stands out on any room."""
    a = img.getchannel("A").point(lambda v: 255 if v > 40 else 0)
    grown = a.filter(ImageFilter.MaxFilter(2 * width + 1)).filter(ImageFilter.GaussianBlur(1.2))
    rim = Image.new("RGBA", img.size, colour + (0,))
    rim.putalpha(grown.point(lambda v: int(v * strength)))
    rim.alpha_composite(img)
    return rim


def draw_face_picture(n):
    c = Canvas(CW, CH)
    f = Fig(c)
    draw_face(f, n)
    return c.result()


def make():
    for cid in CAST:
        save_png(draw_body(cid), "Images/chara/img_%02d_body.png" % cid)
    for n in FACES:
        save_png(draw_face_picture(n), "Images/chara/img_face_%d.png" % n)
