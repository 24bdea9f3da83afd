"""Full-screen backgrounds: the twelve rooms, the story places, the battle fields, and the
title, help and gallery backdrops. All 640 x 1136, drawn soft (a light blur and haze) so that the
characters and the interface stand out in front of them."""
import math
import random

from PIL import Image, ImageDraw, ImageFilter

from artlib import (Canvas, alpha, catmull, heart_pts, mix, quad, rgb, rrect_pts, save_jpg, save_png, shade,
                    star_pts, transform, vgrad)
from style import WHITE, sparkle

W, H = 640, 1136
BG_SS = 2


def new():
    return Canvas(W, H, ss=BG_SS)


def finish(c, blur=0.9, haze=0.0, haze_colour="#ffffff"):
    img = c.result()
    if blur:
        img = img.filter(ImageFilter.GaussianBlur(blur))
    if haze:
        img = Image.blend(img, Image.new("RGBA", img.size, rgb(haze_colour)), haze)
    return img


# ---------------------------------------------------------------- skies

SKIES = {
    "morning": ("#bfe6ff", "#e8f6ff", "#fff4e0"),
    "day": ("#8cc8ff", "#bfe2ff", "#eaf6ff"),
    "sunset": ("#8a7ad8", "#ff9ab0", "#ffcf8a"),
    "dusk": ("#5a5aa8", "#b07ac0", "#ffb0a0"),
    "night": ("#1c1f4a", "#3a3a7a", "#6a5a9a"),
    "heaven": ("#ffe8f4", "#fff6e0", "#ffffff"),
}


def sky(c, x0, y0, x1, y1, kind, rnd, stars=None, sun=True):
    top, mid, low = SKIES[kind]
    c.poly([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], fill=vgrad(y0, y1, top, mid, low))
    night = kind in ("night", "dusk")
    if kind == "night" or stars:
        for _ in range(int((x1 - x0) * (y1 - y0) / 1800)):
            x, y = rnd.uniform(x0, x1), rnd.uniform(y0, y0 + (y1 - y0) * 0.8)
            r = rnd.choice((0.8, 1.0, 1.2, 1.6, 2.2))
            c.circle(x, y, r, fill=alpha("#fffbe8", rnd.randint(150, 255)))
        for _ in range(max(1, int((x1 - x0) / 120))):
            sparkle(c, rnd.uniform(x0 + 10, x1 - 10), rnd.uniform(y0 + 10, y0 + (y1 - y0) * 0.6), rnd.uniform(5, 9),
                    "#fff6c8", 230)
    if sun:
        if kind == "sunset":
            c.soft_circle(x0 + (x1 - x0) * 0.35, y1 - (y1 - y0) * 0.18, 40, alpha("#fff2c0", 240), 16)
        elif kind == "night":
            mx, my = x0 + (x1 - x0) * 0.72, y0 + (y1 - y0) * 0.25
            c.soft_circle(mx, my, 30, alpha("#fff6d0", 90), 20)
            c.circle(mx, my, 22, fill="#fff6d0")
            c.circle(mx + 9, my - 6, 19, fill=mix(top, mid, 0.4))
        elif kind in ("morning", "day"):
            c.soft_circle(x0 + (x1 - x0) * 0.8, y0 + (y1 - y0) * 0.22, 34, alpha("#fffbe0", 220), 20)
    if not night:
        for _ in range(max(1, int((x1 - x0) / 200))):
            cloud(c, rnd.uniform(x0, x1), rnd.uniform(y0 + 20, y0 + (y1 - y0) * 0.6), rnd.uniform(0.5, 1.0),
                  alpha("#ffffff", 220))


CLOUD_PUFFS = ((-50, 8, 26), (-22, -8, 34), (14, -14, 38), (50, 0, 28), (0, 12, 30), (-30, 16, 22), (32, 16, 24))


def cloud(c, x, y, s, colour):
    for dx, dy, r in CLOUD_PUFFS:
        c.circle(x + dx * s, y + dy * s, r * s, fill=colour)


def big_cloud(c, x, y, s, light="#ffffff", dark="#f2d8ec"):
    """A fluffy cloud with a shaded underside."""
    for dx, dy, r in CLOUD_PUFFS:
        c.circle(x + dx * s, y + dy * s + 6 * s, r * s, fill=dark)
    for dx, dy, r in CLOUD_PUFFS:
        c.circle(x + dx * s, y + dy * s - 2 * s, r * s * 0.92, fill=light)
    c.ellipse(x - 14 * s, y - 20 * s, 22 * s, 9 * s, fill=alpha("#ffffff", 255))


# ---------------------------------------------------------------- rooms

def wall(c, y1, top, bottom, pattern, pcol, rnd):
    c.poly([(0, 0), (W, 0), (W, y1), (0, y1)], fill=vgrad(0, y1, top, bottom))
    if pattern == "stripes":
        for x in range(0, W, 64):
            c.poly([(x, 0), (x + 26, 0), (x + 26, y1), (x, y1)], fill=pcol)
    elif pattern == "dots":
        for j, y in enumerate(range(20, int(y1), 46)):
            for x in range(20 + (j % 2) * 23, W, 46):
                c.circle(x, y, 5, fill=pcol)
    elif pattern == "hearts":
        for j, y in enumerate(range(30, int(y1), 70)):
            for x in range(30 + (j % 2) * 35, W, 70):
                c.poly(heart_pts(x, y, 9), fill=pcol)
    elif pattern == "stars":
        for j, y in enumerate(range(30, int(y1), 64)):
            for x in range(30 + (j % 2) * 32, W, 64):
                c.poly(star_pts(x, y, 9, 4.5, 5), fill=pcol)
    elif pattern == "checks":
        for j, y in enumerate(range(0, int(y1), 48)):
            for x in range((j % 2) * 48, W, 96):
                c.poly([(x, y), (x + 48, y), (x + 48, y + 48), (x, y + 48)], fill=pcol)
    elif pattern == "panels":
        for x in range(0, W, 160):
            c.rrect(x + 14, 40, x + 146, y1 - 30, 10, fill=None, outline=pcol, width=4)
    elif pattern == "lattice":
        for x in range(0, W, 80):
            c.poly([(x, 0), (x + 6, 0), (x + 6, y1), (x, y1)], fill=pcol)
        for y in range(0, int(y1), 80):
            c.poly([(0, y), (W, y), (W, y + 6), (0, y + 6)], fill=pcol)
    # wainscot and skirting
    c.poly([(0, y1 - 150), (W, y1 - 150), (W, y1), (0, y1)], fill=alpha(shade(bottom, -0.08), 150))
    c.poly([(0, y1 - 154), (W, y1 - 154), (W, y1 - 146), (0, y1 - 146)], fill=alpha(WHITE, 160))


def floor(c, y0, col, kind="wood"):
    c.poly([(0, y0), (W, y0), (W, H), (0, H)], fill=vgrad(y0, H, shade(col, 0.12), col, shade(col, -0.12)))
    c.poly([(0, y0), (W, y0), (W, y0 + 10), (0, y0 + 10)], fill=shade(col, -0.25))
    if kind == "wood":
        vx = W / 2
        for i in range(-8, 9):
            xb = vx + i * 120
            xt = vx + i * 46
            c.stroke([(xt, y0 + 10), (xb, H)], alpha(shade(col, -0.2), 120), 2)
        for j, y in enumerate((y0 + 60, y0 + 140, y0 + 250)):
            c.stroke([(0, y), (W, y)], alpha(shade(col, -0.15), 80), 1.5)
    elif kind == "tatami":
        for y in range(int(y0 + 40), H, 90):
            c.stroke([(0, y), (W, y)], alpha(shade(col, -0.2), 120), 3)
    elif kind == "tiles":
        for y in range(int(y0 + 30), H, 60):
            c.stroke([(0, y), (W, y)], alpha(WHITE, 120), 2)
        for i in range(-8, 9):
            c.stroke([(W / 2 + i * 40, y0 + 10), (W / 2 + i * 110, H)], alpha(WHITE, 120), 2)


def rug(c, cx, cy, rx, ry, col, col2):
    c.ellipse(cx, cy, rx, ry, fill=col)
    c.ellipse(cx, cy, rx * 0.78, ry * 0.72, fill=None, outline=col2, width=5)
    c.ellipse(cx, cy, rx * 0.5, ry * 0.45, fill=col2)


def window(c, x0, y0, x1, y1, skyk, rnd, frame="#ffffff", curtain=None, arch=False, round_=False):
    if round_:
        cx, cy, r = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2
        c.circle(cx, cy, r + 14, fill=shade(frame, -0.1))
        c.circle(cx, cy, r + 8, fill=frame)
        sub = Canvas(int(x1 - x0), int(y1 - y0), ss=BG_SS)
        sky(sub, 0, 0, x1 - x0, y1 - y0, skyk, rnd)
        m = Image.new("L", sub.img.size, 0)
        ImageDraw.Draw(m).ellipse((0, 0, sub.img.width - 1, sub.img.height - 1), fill=255)
        img = sub.img.copy()
        img.putalpha(m)
        c.img.alpha_composite(img, (int(x0 * BG_SS), int(y0 * BG_SS)))
        c.stroke([(cx - r, cy), (cx + r, cy)], frame, 7)
        c.stroke([(cx, cy - r), (cx, cy + r)], frame, 7)
        return
    c.rrect(x0 - 14, y0 - 14, x1 + 14, y1 + 14, 18 if not arch else (x1 - x0) / 2, fill=shade(frame, -0.08))
    pts = rrect_pts(x0, y0, x1, y1, 10 if not arch else (x1 - x0) / 2 - 6)
    sub = Canvas(W, H, ss=BG_SS)
    sky(sub, x0, y0, x1, y1, skyk, rnd)
    m, mx, my = c.poly_mask(pts)
    c.composite(sub.img, m, mx, my)
    c.stroke([((x0 + x1) / 2, y0), ((x0 + x1) / 2, y1)], frame, 8)
    c.stroke([(x0, (y0 + y1) / 2 + 20), (x1, (y0 + y1) / 2 + 20)], frame, 8)
    c.stroke(pts, frame, 10, closed=True)
    c.rrect(x0 - 24, y1 + 8, x1 + 24, y1 + 26, 8, fill=shade(frame, -0.05))
    if curtain:
        for side in (0, 1):
            xa = x0 - 40 if side == 0 else x1 + 40
            xb = x0 + 30 if side == 0 else x1 - 30
            pts = catmull([(xa, y0 - 40), (xb, y0 - 40), ((xa + xb) / 2 + (10 if side == 0 else -10), (y0 + y1) / 2),
                           (xb - (10 if side == 0 else -10), y1 + 40), (xa, y1 + 60)], True, 8)
            c.poly(pts, fill=vgrad(y0, y1, curtain, shade(curtain, -0.12)), outline=shade(curtain, -0.3), width=2.5)
        c.rrect(x0 - 60, y0 - 52, x1 + 60, y0 - 36, 8, fill=shade(curtain, -0.35))


def bed(c, x0, y0, col, blanket):
    c.rrect(x0, y0, x0 + 300, y0 + 60, 20, fill=shade(col, -0.1), outline=shade(col, -0.35), width=3)
    c.rrect(x0 - 10, y0 - 130, x0 + 40, y0 + 130, 20, fill=col, outline=shade(col, -0.35), width=3)
    c.rrect(x0 + 20, y0 - 40, x0 + 300, y0 + 40, 24, fill=blanket, outline=shade(blanket, -0.3), width=3)
    c.ellipse(x0 + 90, y0 - 42, 60, 28, fill=WHITE, outline=shade(blanket, -0.3), width=3)
    for i in range(4):
        c.circle(x0 + 120 + i * 44, y0 + 6, 6, fill=alpha(WHITE, 150))


def shelf(c, x0, y0, w, h, col, rnd, items=True):
    c.rrect(x0, y0, x0 + w, y0 + h, 12, fill=col, outline=shade(col, -0.35), width=3)
    rows = int(h // 110)
    for r in range(rows):
        yy = y0 + 16 + r * (h - 20) / rows
        c.rrect(x0 + 10, yy, x0 + w - 10, yy + (h - 20) / rows - 14, 6, fill=shade(col, -0.15))
        if items:
            x = x0 + 16
            while x < x0 + w - 34:
                bw = rnd.randint(12, 22)
                bh = rnd.randint(44, 70)
                hue = rnd.choice(["#ff9cc0", "#9fd3ff", "#ffe27a", "#a8f0d8", "#c7b2ff", "#ffc3a0"])
                ybot = yy + (h - 20) / rows - 16
                if rnd.random() < 0.15:
                    c.circle(x + 14, ybot - 14, 14, fill="#8fd08a")
                    c.rrect(x + 4, ybot - 12, x + 24, ybot, 4, fill="#e6a07a")
                    x += 32
                    continue
                c.rrect(x, ybot - bh, x + bw, ybot, 3, fill=hue, outline=shade(hue, -0.35), width=1.5)
                x += bw + 3


def plant(c, x, y, s=1.0, pot="#ffb0a0", leaf="#7ed09a"):
    for a in (-60, -30, 0, 30, 60, -80, 80):
        pts = transform([(0, 0), (-12, -40), (0, -80), (12, -40)], x, y - 40 * s, sx=s, rot=a)
        c.poly(catmull(pts, True, 6), fill=leaf, outline=shade(leaf, -0.35), width=2)
    c.poly([(x - 34 * s, y - 46 * s), (x + 34 * s, y - 46 * s), (x + 26 * s, y), (x - 26 * s, y)], fill=pot,
           outline=shade(pot, -0.35), width=2.5)


def lamp(c, x, y, col):
    c.stroke([(x, y), (x, y - 150)], shade(col, -0.3), 5)
    c.poly([(x - 44, y - 150), (x + 44, y - 150), (x + 28, y - 210), (x - 28, y - 210)], fill=col,
           outline=shade(col, -0.35), width=2.5)
    c.ellipse(x, y, 34, 10, fill=shade(col, -0.25))
    c.soft_circle(x, y - 160, 60, alpha("#fff4c0", 80), 30)


def bunting(c, y, cols, sag=40):
    pts = quad((0, y), (W / 2, y + sag * 2), (W, y), 40)
    c.stroke(pts, "#ffffff", 3)
    for i in range(1, 40, 3):
        x, yy = pts[i]
        col = cols[(i // 3) % len(cols)]
        c.poly([(x - 16, yy), (x + 16, yy), (x, yy + 34)], fill=col, outline=shade(col, -0.3), width=1.5)


def fairy_lights(c, y, rnd, sag=50):
    pts = quad((0, y), (W / 2, y + sag * 2), (W, y), 48)
    c.stroke(pts, alpha("#6a5a6a", 160), 2)
    for i in range(1, 48, 2):
        x, yy = pts[i]
        col = rnd.choice(["#fff2a0", "#ffc0d8", "#c0e8ff", "#d8ffc8"])
        c.soft_circle(x, yy + 8, 10, alpha(col, 150), 6)
        c.circle(x, yy + 8, 4.5, fill=col)


def frame_pic(c, x, y, w, h, col, inner):
    c.rrect(x, y, x + w, y + h, 6, fill=col, outline=shade(col, -0.35), width=2.5)
    c.rrect(x + 8, y + 8, x + w - 8, y + h - 8, 4, fill=inner)
    c.poly(heart_pts(x + w / 2, y + h / 2, min(w, h) * 0.22), fill=alpha(WHITE, 200))


def clock(c, x, y, r, col):
    c.circle(x, y, r, fill=WHITE, outline=col, width=6)
    c.stroke([(x, y), (x, y - r * 0.6)], shade(col, -0.3), 4)
    c.stroke([(x, y), (x + r * 0.45, y + r * 0.1)], shade(col, -0.3), 4)


def desk(c, x0, y0, w, col):
    c.rrect(x0, y0, x0 + w, y0 + 24, 8, fill=col, outline=shade(col, -0.35), width=3)
    for lx in (x0 + 14, x0 + w - 34):
        c.rrect(lx, y0 + 20, lx + 20, y0 + 170, 6, fill=shade(col, -0.1), outline=shade(col, -0.35), width=2.5)


# ---------------------------------------------------------------- more room props

def wall_shelf(c, x0, y, w, rnd, col="#f0d0b0"):
    c.rrect(x0, y, x0 + w, y + 14, 5, fill=col, outline=shade(col, -0.35), width=2.5)
    for bx in (x0 + 16, x0 + w - 26):
        c.poly([(bx, y + 14), (bx + 10, y + 14), (bx + 10, y + 34)], fill=shade(col, -0.2))
    x = x0 + 10
    kinds = ["jar", "plant", "books", "plush", "books", "jar"]
    i = 0
    while x < x0 + w - 30:
        k = kinds[(i + rnd.randint(0, 5)) % len(kinds)]
        i += 1
        if k == "jar":
            colr = rnd.choice(["#ffd0e0", "#d0f0ff", "#fff0b0"])
            c.rrect(x, y - 38, x + 28, y, 8, fill=alpha(colr, 230), outline=shade(colr, -0.35), width=2)
            c.rrect(x + 2, y - 44, x + 26, y - 36, 3, fill="#c89a7a")
            for k2 in range(3):
                c.circle(x + 8 + k2 * 6, y - 12 - (k2 % 2) * 8, 3.5, fill=rnd.choice(["#ff8fb8", "#ffe27a", "#9fd3ff"]))
            x += 38
        elif k == "plant":
            plant(c, x + 18, y, 0.5)
            x += 42
        elif k == "books":
            for b in range(3):
                hue = rnd.choice(["#ff9cc0", "#9fd3ff", "#ffe27a", "#a8f0d8", "#c7b2ff"])
                bh = rnd.randint(30, 44)
                c.rrect(x, y - bh, x + 12, y, 2, fill=hue, outline=shade(hue, -0.35), width=1.5)
                x += 13
            x += 8
        else:
            plush(c, x + 20, y, 0.45, rnd.choice(["#f0c8a0", "#ffd0e0", "#ffffff"]))
            x += 44


def plush(c, x, y, s, col="#e0a070"):
    """A sitting teddy bear whose bottom is at (x, y)."""
    ol = shade(col, -0.4)
    c.ellipse(x, y - 40 * s, 42 * s, 40 * s, fill=col, outline=ol, width=2.5)
    for dx in (-34, 34):
        c.circle(x + dx * s, y - 10 * s, 14 * s, fill=col, outline=ol, width=2.5)
    c.circle(x, y - 100 * s, 36 * s, fill=col, outline=ol, width=2.5)
    for dx in (-28, 28):
        c.circle(x + dx * s, y - 128 * s, 13 * s, fill=col, outline=ol, width=2.5)
    c.ellipse(x, y - 90 * s, 15 * s, 11 * s, fill=shade(col, 0.45))
    for dx in (-13, 13):
        c.circle(x + dx * s, y - 106 * s, 4 * s, fill="#4a3040")
    c.circle(x, y - 94 * s, 3.5 * s, fill="#4a3040")
    c.poly(heart_pts(x, y - 40 * s, 14 * s), fill="#ff8fb8")


def poster(c, x0, y0, w, h, col, kind, tilt=0):
    pts = transform(rrect_pts(x0, y0, x0 + w, y0 + h, 6), rot=tilt, cx=x0 + w / 2, cy=y0 + h / 2)
    c.poly(pts, fill="#ffffff", outline=shade(col, -0.35), width=2.5)
    inner = transform(rrect_pts(x0 + 8, y0 + 8, x0 + w - 8, y0 + h - 8, 4), rot=tilt, cx=x0 + w / 2, cy=y0 + h / 2)
    c.poly(inner, fill=vgrad(y0, y0 + h, shade(col, 0.3), col))
    cx, cy = x0 + w / 2, y0 + h / 2
    if kind == "star":
        c.poly(star_pts(cx, cy - 6, min(w, h) * 0.28, min(w, h) * 0.13, 5), fill="#fff6b0")
    elif kind == "heart":
        c.poly(heart_pts(cx, cy, min(w, h) * 0.25), fill="#ffffff")
    elif kind == "mountain":
        c.poly([(x0 + 10, y0 + h - 12), (cx - 10, cy - 10), (cx + 10, cy + 6), (cx + 24, cy - 4), (x0 + w - 10, y0 + h - 12)],
               fill=alpha("#ffffff", 200))
    elif kind == "moon":
        c.circle(cx, cy, min(w, h) * 0.24, fill="#fff6c0")
        c.circle(cx + 8, cy - 6, min(w, h) * 0.2, fill=col)
    elif kind == "drawing":
        c.circle(cx, cy - 10, 14, fill="#ffd24a")
        for i in range(8):
            a = math.radians(i * 45)
            c.stroke([(cx + 18 * math.cos(a), cy - 10 + 18 * math.sin(a)), (cx + 26 * math.cos(a), cy - 10 + 26 * math.sin(a))],
                     "#ffb020", 3)
        c.stroke([(x0 + 14, y0 + h - 20), (x0 + w - 14, y0 + h - 24)], "#6ac86a", 5)
    elif kind == "cross":
        c.rrect(cx - 8, cy - 24, cx + 8, cy + 24, 3, fill="#ff6f8f")
        c.rrect(cx - 24, cy - 8, cx + 24, cy + 8, 3, fill="#ff6f8f")
    elif kind == "menu":
        c.text(cx, y0 + 26, "今日推荐", 20, fill="#ffffff")
        for i in range(3):
            c.stroke([(x0 + 20, y0 + 54 + i * 24), (x0 + w - 40, y0 + 54 + i * 24)], alpha("#ffffff", 200), 3)
            c.circle(x0 + w - 26, y0 + 54 + i * 24, 5, fill="#ffe27a")


def floor_light(c, x0, x1, y0, a=46):
    c.poly([(x0, y0), (x1, y0), (x1 + 140, 1136), (x0 + 40, 1136)], fill=alpha("#fffbe8", a))


def cushion(c, x, y, col):
    c.ellipse(x, y, 56, 20, fill=shade(col, -0.12), outline=shade(col, -0.4), width=2.5)
    c.ellipse(x, y - 6, 52, 16, fill=col)
    c.circle(x, y - 6, 4, fill=shade(col, -0.3))


def vanity(c, x0, y0, w):
    c.rrect(x0, y0, x0 + w, y0 + 26, 8, fill="#ffffff", outline="#b89ae8", width=3)
    c.rrect(x0 + 10, y0 + 26, x0 + w - 10, y0 + 120, 8, fill="#f4ecff", outline="#b89ae8", width=3)
    for i in range(2):
        c.rrect(x0 + 20, y0 + 36 + i * 42, x0 + w - 20, y0 + 70 + i * 42, 6, fill="#ffffff", outline="#c8b0f0", width=2)
        c.circle(x0 + w / 2, y0 + 53 + i * 42, 4, fill="#ffb0d0")
    for i, colr in enumerate(("#ff9cc0", "#9fd3ff", "#ffe27a")):
        x = x0 + 24 + i * 36
        c.rrect(x, y0 - 34 - i * 6, x + 20, y0, 6, fill=alpha(colr, 230), outline=shade(colr, -0.35), width=2)
        c.circle(x + 10, y0 - 40 - i * 6, 6, fill=shade(colr, -0.1))


def clothes_rack(c, x0, y0, w, rnd):
    c.stroke([(x0, y0), (x0 + w, y0)], "#c8b0e0", 6)
    for x in (x0 + 6, x0 + w - 6):
        c.stroke([(x, y0), (x, y0 + 330)], "#c8b0e0", 6)
    for i in range(4):
        x = x0 + 30 + i * (w - 60) / 3
        colr = ["#ff9cc8", "#c8a8ff", "#ffffff", "#9fd3ff"][i]
        c.stroke(quad((x - 10, y0 + 12), (x, y0 - 6), (x + 10, y0 + 12)), "#8a7a9a", 2.5)
        c.poly(catmull([(x - 26, y0 + 16), (x + 26, y0 + 16), (x + 36, y0 + 150), (x, y0 + 160), (x - 36, y0 + 150)], True, 5),
               fill=colr, outline=shade(colr, -0.35), width=2.5)


def folding_screen(c, x0, y0, w, h):
    pw = w / 3
    for i in range(3):
        x = x0 + i * pw
        c.rrect(x, y0, x + pw - 4, y0 + h, 4, fill="#fff6e8", outline="#a0603a", width=4)
        c.poly([(x + 10, y0 + h - 30), (x + pw * 0.45, y0 + h * 0.4), (x + pw * 0.7, y0 + h * 0.55), (x + pw - 14, y0 + h - 30)],
               fill=alpha("#9ab8c8", 160))
        c.circle(x + pw * 0.7, y0 + 50, 14, fill=alpha("#ff9a8a", 180))


def tea_table(c, x, y):
    c.rrect(x - 110, y - 20, x + 110, y, 8, fill="#a0603a", outline="#6e3a20", width=3)
    for lx in (x - 96, x + 80):
        c.rrect(lx, y, lx + 16, y + 50, 4, fill="#8a4a2a")
    c.ellipse(x - 30, y - 46, 34, 26, fill="#ffffff", outline="#5a8ad8", width=3)
    c.stroke(quad((x + 4, y - 56), (x + 24, y - 70), (x + 30, y - 50)), "#5a8ad8", 3)
    c.rrect(x - 40, y - 78, x - 20, y - 70, 3, fill="#5a8ad8")
    for cx2 in (x + 40, x + 76):
        c.rrect(cx2 - 12, y - 40, cx2 + 12, y - 20, 5, fill="#ffffff", outline="#5a8ad8", width=2)


def plum_branch(c, x0, y0):
    pts = catmull([(x0, y0), (x0 + 60, y0 + 30), (x0 + 130, y0 + 20), (x0 + 200, y0 + 60)], False, 10)
    c.stroke(pts, "#6a4a3a", 6)
    c.stroke(catmull([(x0 + 90, y0 + 30), (x0 + 120, y0 + 80), (x0 + 150, y0 + 100)], False, 6), "#6a4a3a", 4)
    for (x, y) in ((x0 + 40, y0 + 18), (x0 + 100, y0 + 26), (x0 + 160, y0 + 34), (x0 + 196, y0 + 62), (x0 + 124, y0 + 76),
                   (x0 + 150, y0 + 100), (x0 + 70, y0 + 36)):
        for k in range(5):
            a = math.radians(k * 72)
            c.circle(x + 7 * math.cos(a), y + 7 * math.sin(a), 6, fill="#ff9ab0")
        c.circle(x, y, 3.5, fill="#ffe27a")


def city_window(c, x0, y0, x1, y1, rnd):
    c.rrect(x0 - 14, y0 - 14, x1 + 14, y1 + 14, 12, fill="#8a88c8")
    sub = Canvas(W, H, ss=BG_SS)
    sky(sub, x0, y0, x1, y1, "night", rnd)
    buildings(sub, y1, rnd, ["#3a3a70", "#46448a", "#2e2e60"], lit=True, hmin=80, hmax=220)
    m, mx, my = c.poly_mask(rrect_pts(x0, y0, x1, y1, 8))
    c.composite(sub.img, m, mx, my)
    for x in (x0 + (x1 - x0) / 3, x0 + 2 * (x1 - x0) / 3):
        c.stroke([(x, y0), (x, y1)], "#8a88c8", 7)
    c.stroke(rrect_pts(x0, y0, x1, y1, 8), "#8a88c8", 8, closed=True)


def trophy(c, x, y):
    c.poly([(x - 22, y - 70), (x + 22, y - 70), (x + 14, y - 40), (x - 14, y - 40)], fill="#ffd24a", outline="#b08a20", width=2.5)
    c.rrect(x - 4, y - 40, x + 4, y - 20, 2, fill="#ffd24a")
    c.rrect(x - 16, y - 20, x + 16, y, 3, fill="#c89a4a", outline="#8a6a2a", width=2)
    c.poly(star_pts(x, y - 58, 8, 4, 5), fill="#ffffff")


def cake_stand(c, x, y):
    c.ellipse(x, y, 60, 12, fill="#ffffff", outline="#c8a080", width=2.5)
    c.rrect(x - 4, y, x + 4, y + 40, 2, fill="#ffffff")
    c.rrect(x - 40, y - 44, x + 40, y - 6, 10, fill="#ffd8c8", outline="#c88a70", width=2.5)
    c.rrect(x - 40, y - 50, x + 40, y - 38, 6, fill="#ffffff", outline="#c88a70", width=2)
    c.circle(x, y - 58, 8, fill="#ff4f6f", outline="#a02a40", width=2)


def canvases(c, x, y):
    for i, (w, h, colr) in enumerate(((120, 150, "#9fd3ff"), (100, 130, "#ffc0d8"), (90, 110, "#ffe27a"))):
        xx = x + i * 36
        c.poly(transform(rrect_pts(xx, y - h, xx + w, y, 4), rot=-6 + i * 5, cx=xx + w / 2, cy=y), fill="#ffffff",
               outline="#b8865a", width=3)
        c.poly(transform(rrect_pts(xx + 10, y - h + 10, xx + w - 10, y - 10, 3), rot=-6 + i * 5, cx=xx + w / 2, cy=y),
               fill=alpha(colr, 230))


def drawings_line(c, y, rnd):
    pts = quad((0, y), (W / 2, y + 50), (W, y), 30)
    c.stroke(pts, "#8a6a5a", 2.5)
    for i in (4, 10, 17, 24):
        x, yy = pts[i]
        colr = rnd.choice(["#ffc0d8", "#c0e8ff", "#fff2a0", "#c8ffd8"])
        c.rrect(x - 30, yy + 4, x + 30, yy + 80, 3, fill="#ffffff", outline="#c8b8a8", width=2)
        c.circle(x, yy + 40, 18, fill=alpha(colr, 255))
        c.rrect(x - 4, yy - 2, x + 4, yy + 10, 2, fill="#ff8a9a")


def star_chart(c, x0, y0, w, h, rnd):
    c.rrect(x0, y0, x0 + w, y0 + h, 8, fill="#1e2250", outline="#c8b8e8", width=3)
    pts = [(x0 + rnd.uniform(14, w - 14), y0 + rnd.uniform(14, h - 14)) for _ in range(7)]
    c.stroke(pts, alpha("#c8d0ff", 180), 1.8)
    for x, y in pts:
        c.circle(x, y, 3.5, fill="#fff6c0")


def medicine_cabinet(c, x0, y0):
    c.rrect(x0, y0, x0 + 150, y0 + 190, 10, fill="#ffffff", outline="#9ab8d8", width=3)
    c.stroke([(x0 + 75, y0 + 8), (x0 + 75, y0 + 182)], "#c8d8e8", 3)
    c.rrect(x0 + 50, y0 + 60, x0 + 100, y0 + 76, 3, fill="#ff6f8f")
    c.rrect(x0 + 67, y0 + 43, x0 + 83, y0 + 93, 3, fill="#ff6f8f")
    for i in range(3):
        c.rrect(x0 + 16 + i * 42, y0 + 130, x0 + 40 + i * 42, y0 + 170, 6, fill=["#ffd0e0", "#d0f0ff", "#fff0b0"][i],
                outline="#9ab8d8", width=2)


def flower_vase(c, x, y):
    c.ellipse(x, y - 30, 26, 32, fill="#d8ecff", outline="#7a9ad8", width=2.5)
    for a in (-40, -15, 10, 35):
        x2 = x + 60 * math.sin(math.radians(a))
        y2 = y - 110 + abs(a) * 0.6
        c.stroke(quad((x, y - 56), (x + a * 0.6, y - 90), (x2, y2)), "#6a9a5a", 3)
        for k in range(5):
            t = math.radians(k * 72)
            c.circle(x2 + 7 * math.cos(t), y2 + 7 * math.sin(t), 6, fill="#ffb0c8")
        c.circle(x2, y2, 3.5, fill="#ffe27a")


ROOMS = {
    # id: wall top, wall bottom, pattern, pattern colour, floor, window sky, curtain, extras
    0: dict(wall=("#ffe4ee", "#ffd0e0"), pattern="dots", pcol=alpha("#ffffff", 150), floor="#e8b894",
            sky="morning", curtain="#ffb0cc", extras=["bed", "shelf_r", "bunting", "rug_pink", "frames"]),
    1: dict(wall=("#fff0d0", "#ffd8a8"), pattern="stars", pcol=alpha("#ffffff", 140), floor="#e0a878",
            sky="sunset", curtain="#ffc890", extras=["toys", "bunting", "rug_yellow", "clock"]),
    2: dict(wall=("#dff3ea", "#c6e8da"), pattern="stripes", pcol=alpha("#ffffff", 90), floor="#c89870",
            sky="day", curtain="#8fd8c0", extras=["shelf_l", "shelf_r", "lamp", "plant"]),
    3: dict(wall=("#fff2cc", "#ffdca0"), pattern="checks", pcol=alpha("#ffffff", 80), floor="#e6b880",
            sky="day", curtain="#ffb070", extras=["pennants", "ball", "frames", "plant"]),
    4: dict(wall=("#f6e4d0", "#e8cdb0"), pattern="panels", pcol=alpha("#ffffff", 150), floor="#b88660",
            sky="morning", curtain="#d8a878", extras=["counter", "cups", "lamp_hang", "plant"]),
    5: dict(wall=("#ecdcff", "#d8c0ff"), pattern="stars", pcol=alpha("#ffffff", 130), floor="#c8a0d8",
            sky="dusk", curtain="#c8a0ff", extras=["mirror", "fairy", "frames", "rug_lav"]),
    6: dict(wall=("#e6faf2", "#ccf0e2"), pattern="plain", pcol=None, floor="#d8b890",
            sky="day", curtain=None, extras=["easel", "paint", "plant", "frames"]),
    7: dict(wall=("#fff1e4", "#f6dcc8"), pattern="lattice", pcol=alpha("#e8a890", 110), floor="#d6c08a",
            sky="morning", curtain=None, round_window=True, floor_kind="tatami", extras=["lanterns", "vase"]),
    8: dict(wall=("#eaf6ff", "#d4ecff"), pattern="stripes", pcol=alpha("#ffffff", 120), floor="#dfe8f0",
            sky="day", curtain="#ffd0e0", floor_kind="tiles", extras=["bed_white", "plant", "clock"]),
    9: dict(wall=("#3c3a6e", "#2c2a58"), pattern="panels", pcol=alpha("#8a88c8", 120), floor="#4a3a5a",
            sky="night", curtain="#6a5ab0", extras=["city", "lamp", "sofa"], dark=True),
    10: dict(wall=("#2a2458", "#3a2a6a"), pattern="stars", pcol=alpha("#fff2b0", 90), floor="#3e2e62",
             sky="night", curtain=None, round_window=True, extras=["telescope", "fairy", "globe"], dark=True),
    11: None,  # heaven: clouds instead of a room
}


def room_more(c, cid, rnd):
    """The second layer of props of each room, around where the girl stands."""
    if cid == 0:
        wall_shelf(c, 16, 440, 176, rnd)
        plush(c, 205, 722, 0.55, "#ffd8e4")
        floor_light(c, 390, 590, 800)
    elif cid == 1:
        drawings_line(c, 150, rnd)
        plush(c, 565, 860, 0.85, "#ffe0a0")
        floor_light(c, 390, 590, 800, 40)
    elif cid == 2:
        cushion(c, 120, 1000, "#8fd8c0")
        poster(c, 220, 150, 90, 110, "#8fd8c0", "heart", tilt=-4)
        floor_light(c, 390, 590, 800)
    elif cid == 3:
        c.rrect(16, 430, 196, 444, 5, fill="#f0c8a0", outline="#a07a5a", width=2.5)
        for x in (50, 106, 160):
            trophy(c, x, 430)
        poster(c, 40, 180, 120, 150, "#ff9a5a", "star", tilt=3)
        floor_light(c, 390, 590, 800)
    elif cid == 4:
        poster(c, 30, 190, 170, 170, "#4e6a52", "menu")
        cake_stand(c, 180, 538)
    elif cid == 5:
        vanity(c, 20, 560, 200)
        clothes_rack(c, 460, 560, 170, rnd)
        for x, y in ((250, 200), (560, 150)):
            sparkle(c, x, y, 12, "#ffffff", 230)
    elif cid == 6:
        drawings_line(c, 120, rnd)
        canvases(c, 440, 880)
        wall_shelf(c, 460, 540, 170, rnd, col="#e8d8c0")
        floor_light(c, 300, 560, 800, 40)
    elif cid == 7:
        poster(c, 40, 150, 110, 230, "#efe4d0", "mountain")
        plum_branch(c, 340, 200)
        tea_table(c, 500, 930)
        cushion(c, 360, 990, "#ff9a8a")
    elif cid == 8:
        medicine_cabinet(c, 24, 380)
        flower_vase(c, 300, 700)
        floor_light(c, 390, 590, 800)
    elif cid == 9:
        wall_shelf(c, 16, 420, 176, rnd, col="#7a6ab0")
        poster(c, 40, 170, 110, 130, "#6a5ab0", "moon", tilt=-3)
        plant(c, 590, 880, 1.2, pot="#8a7ad8", leaf="#6ab08a")
    elif cid == 10:
        star_chart(c, 30, 170, 150, 110, rnd)
        star_chart(c, 70, 310, 110, 90, rnd)
        poster(c, 470, 500, 120, 120, "#3a2e78", "moon", tilt=4)


def draw_room(cid):
    rnd = random.Random(1000 + cid)
    p = ROOMS[cid]
    c = new()
    fy = 800
    wall(c, fy, p["wall"][0], p["wall"][1], p["pattern"], p["pcol"], rnd)
    # window
    if p.get("round_window"):
        window(c, 380, 230, 590, 440, p["sky"], rnd, round_=True, frame="#c98a5a" if cid == 7 else "#6a5aa0")
    elif cid == 9:
        city_window(c, 360, 170, 620, 540, rnd)
    else:
        window(c, 390, 190, 590, 470, p["sky"], rnd, frame="#ffffff" if not p.get("dark") else "#8a88c8",
               curtain=p["curtain"])
    floor(c, fy, p["floor"], p.get("floor_kind", "wood"))
    ex = p["extras"]
    accent = p["curtain"] or "#ffb0cc"
    if "bed" in ex:
        bed(c, -20, 760, "#f6c8a8", "#ffc0d8")
    if "bed_white" in ex:
        bed(c, -20, 760, "#e8eef6", "#bfe0ff")
    if "shelf_r" in ex:
        shelf(c, 470, 520, 170, 300, "#f0c8a0", rnd)
    if "shelf_l" in ex:
        shelf(c, 0, 240, 190, 560, "#caa078", rnd)
    if "lamp" in ex:
        lamp(c, 520 if "shelf_r" in ex else 560, 860, "#ffe0a0")
    if "plant" in ex:
        plant(c, 90 if "shelf_l" not in ex else 560, 860, 1.1)
    if "bunting" in ex:
        bunting(c, 90, ["#ff9cc0", "#ffe27a", "#9fd3ff", "#a8f0d8"])
    if "pennants" in ex:
        bunting(c, 110, ["#ff8a5a", "#ffffff", "#5aa8ee"], sag=30)
    if "fairy" in ex:
        fairy_lights(c, 120, rnd)
    if "frames" in ex:
        frame_pic(c, 60, 260, 110, 140, "#ffffff", alpha(accent, 255))
        frame_pic(c, 190, 300, 80, 80, "#ffffff", "#bfe6ff")
    if "clock" in ex:
        clock(c, 120, 300, 50, "#ff9cc0")
    if "rug_pink" in ex:
        rug(c, 320, 1000, 280, 70, "#ffc8dc", "#ffffff")
    if "rug_yellow" in ex:
        rug(c, 320, 1000, 280, 70, "#ffe6a0", "#ffffff")
    if "rug_lav" in ex:
        rug(c, 320, 1000, 280, 70, "#e0ccff", "#ffffff")
    if "toys" in ex:
        # a teddy bear and blocks
        c.circle(110, 720, 60, fill="#e0a070", outline="#a06a48", width=3)
        c.circle(110, 640, 46, fill="#e0a070", outline="#a06a48", width=3)
        for dx in (-34, 34):
            c.circle(110 + dx, 604, 16, fill="#e0a070", outline="#a06a48", width=3)
        c.ellipse(110, 654, 18, 13, fill="#f6d0b0")
        for dx in (-16, 16):
            c.circle(110 + dx, 632, 5, fill="#4a3040")
        c.poly(heart_pts(110, 730, 20), fill="#ff8fb8")
        for i, col in enumerate(("#ff9cc0", "#9fd3ff", "#ffe27a")):
            c.rrect(470 + i * 50, 790 - (i % 2) * 50, 514 + i * 50, 834 - (i % 2) * 50, 6, fill=col,
                    outline=shade(col, -0.35), width=2.5)
    if "ball" in ex:
        c.circle(90, 860, 50, fill="#ffffff", outline="#e07a4a", width=4)
        c.stroke(quad((50, 830), (90, 870), (132, 840)), "#e07a4a", 4)
    if "counter" in ex:
        c.rrect(-20, 560, 230, 800, 14, fill="#a8704a", outline="#6e4630", width=3)
        c.rrect(-20, 540, 250, 580, 12, fill="#d8a878", outline="#6e4630", width=3)
        for i in range(3):
            c.rrect(10 + i * 70, 480, 56 + i * 70, 540, 8, fill=["#ffffff", "#ffe0c0", "#ffc8d8"][i],
                    outline="#8a5a40", width=2.5)
    if "cups" in ex:
        shelf(c, 470, 520, 170, 300, "#d8a878", rnd)
    if "lamp_hang" in ex:
        for x in (160, 300):
            c.stroke([(x, 0), (x, 120)], "#6e4630", 3)
            c.poly([(x - 40, 160), (x + 40, 160), (x + 20, 120), (x - 20, 120)], fill="#ffd890", outline="#8a5a40", width=2.5)
            c.soft_circle(x, 170, 50, alpha("#fff4c0", 110), 24)
    if "mirror" in ex:
        c.rrect(30, 200, 200, 520, 80, fill="#ffffff", outline="#b89ae8", width=6)
        c.rrect(44, 214, 186, 506, 70, fill=vgrad(214, 506, "#e8f4ff", "#c8dcff"))
        for i in range(8):
            a = math.radians(180 + i * 25.7)
            c.circle(115 + 96 * math.cos(a), 290 + 96 * math.sin(a), 7, fill="#fff6b0")
        c.stroke([(70, 260), (110, 230)], alpha(WHITE, 200), 6)
    if "easel" in ex:
        c.stroke([(90, 880), (150, 380)], "#b8865a", 9)
        c.stroke([(230, 880), (150, 380)], "#b8865a", 9)
        c.rrect(50, 430, 250, 650, 6, fill="#ffffff", outline="#b8865a", width=4)
        for x, y, r, col in ((110, 500, 30, "#ff9cc0"), (180, 540, 40, "#9fd3ff"), (130, 590, 24, "#ffe27a")):
            c.circle(x, y, r, fill=alpha(col, 200))
    if "paint" in ex:
        c.ellipse(520, 900, 70, 30, fill="#f6e0c0", outline="#b8865a", width=3)
        for i, col in enumerate(("#ff6f9f", "#5aa8ee", "#ffd24a", "#3fc4a0")):
            c.circle(485 + i * 24, 895, 9, fill=col)
        for x, y, col in ((420, 1050, "#ff9cc0"), (160, 1000, "#9fd3ff"), (560, 1080, "#ffe27a")):
            c.ellipse(x, y, 30, 10, fill=alpha(col, 150))
    if "lanterns" in ex:
        for x, y in ((90, 180), (200, 140), (560, 120)):
            c.stroke([(x, 0), (x, y - 40)], "#a0503a", 3)
            c.ellipse(x, y, 34, 42, fill=vgrad(y - 42, y + 42, "#ff7a6a", "#e04a4a"), outline="#a02a2a", width=3)
            c.rrect(x - 16, y - 48, x + 16, y - 38, 3, fill="#ffcf5a")
            c.rrect(x - 16, y + 38, x + 16, y + 48, 3, fill="#ffcf5a")
            c.soft_circle(x, y, 44, alpha("#ffd8a0", 70), 20)
    if "vase" in ex:
        c.rrect(60, 640, 240, 800, 10, fill="#a06a48", outline="#6e4630", width=3)
        c.ellipse(150, 600, 40, 46, fill="#ffffff", outline="#5a8ad8", width=3)
        c.stroke([(118, 596), (182, 596)], "#5a8ad8", 3)
        c.stroke([(122, 616), (178, 616)], "#5a8ad8", 2)
        for a in (-30, 0, 30):
            x2 = 150 + 90 * math.sin(math.radians(a))
            c.stroke(quad((150, 560), (150 + a, 500), (x2, 440)), "#6a8a4a", 3)
            c.circle(x2, 440, 12, fill="#ff9cb0")
    if "city" in ex:
        pass
    if "sofa" in ex:
        c.rrect(-30, 640, 220, 820, 40, fill="#7a6ac8", outline="#4a3a8a", width=3)
        c.rrect(-30, 700, 240, 820, 30, fill="#8a7ad8", outline="#4a3a8a", width=3)
        c.rrect(60, 660, 150, 720, 20, fill="#ffc0d8", outline="#4a3a8a", width=2.5)
    if "telescope" in ex:
        c.stroke([(100, 880), (150, 700)], "#c8b8e8", 7)
        c.stroke([(200, 880), (150, 700)], "#c8b8e8", 7)
        c.poly(transform([(-20, -14), (120, -24), (120, 24), (-20, 14)], 150, 690, rot=-35), fill="#8a78d8",
               outline="#4a3a8a", width=3)
    if "globe" in ex:
        c.rrect(490, 820, 590, 840, 6, fill="#c8a060")
        c.circle(540, 760, 56, fill="#6ab0f0", outline="#c8a060", width=5)
        c.ellipse(530, 750, 22, 30, fill="#8ad88a")
    room_more(c, cid, rnd)
    # warm light from the window
    c.glow([(390, 470), (590, 470), (700, 1136), (250, 1136)], alpha("#fff6d8", 40 if not p.get("dark") else 18), 30)
    return finish(c, blur=1.0, haze=0.06 if not p.get("dark") else 0.0)


def heaven(sunset=False):
    rnd = random.Random(77)
    c = new()
    c.fill(vgrad(0, H, "#ffcfe6", "#ffe6f2", "#fff4e2", "#fffaf4"))
    # rays from above
    for i in range(11):
        a = math.radians(90 + (i - 5) * 11)
        w = 0.035
        c.poly([(320, -60), (320 + 1600 * math.cos(a - w), -60 + 1600 * math.sin(a - w)),
                (320 + 1600 * math.cos(a + w), -60 + 1600 * math.sin(a + w))], fill=alpha("#ffffff", 70))
    c.soft_circle(320, 60, 150, alpha("#fffbe0", 230), 70)
    # a far gate of light, standing on the clouds
    gx, gy = 320, 470
    c.soft_circle(gx, gy - 60, 120, alpha("#fff6d0", 160), 50)
    for sx in (-1, 1):
        c.rrect(gx + sx * 70 - 12, gy - 170, gx + sx * 70 + 12, gy + 20, 8, fill=alpha("#fff8e8", 235),
                outline=alpha("#f0c870", 255), width=3)
    c.stroke(catmull([(gx - 70, gy - 170), (gx, gy - 230), (gx + 70, gy - 170)], False, 10), alpha("#f0c870", 255), 6)
    c.poly(rrect_pts(gx - 58, gy - 160, gx + 58, gy + 20, 50), fill=alpha("#ffffff", 120))
    # layers of clouds, far (small, pink) to near (big, white)
    for j in range(7):
        y = 420 + j * 120
        k = j / 6
        for i in range(4 + j // 2):
            big_cloud(c, rnd.uniform(-60, 700), y + rnd.uniform(-30, 30), 0.9 + k * 1.6,
                      light=mix("#fff0f8", "#ffffff", k), dark=mix("#f6c8e0", "#ecd6f0", k))
    for _ in range(30):
        sparkle(c, rnd.uniform(20, 620), rnd.uniform(40, 1000), rnd.uniform(4, 11), "#fff6c0", 235)
    for _ in range(8):
        x, y = rnd.uniform(40, 600), rnd.uniform(120, 700)
        c.poly(transform(heart_pts(0, 0, rnd.uniform(8, 14)), x, y, rot=rnd.uniform(-20, 20)), fill=alpha("#ffb0d0", 170))
    return finish(c, blur=0.9, haze=0.0)


# ---------------------------------------------------------------- story places

def ground_strip(c, y, col, kind=None):
    c.poly([(0, y), (W, y), (W, H), (0, H)], fill=vgrad(y, H, shade(col, 0.1), shade(col, -0.1)))


def buildings(c, y_base, rnd, cols, lit=False, n=9, hmin=180, hmax=420):
    x = -20
    while x < W + 20:
        w = rnd.randint(70, 130)
        h = rnd.randint(hmin, hmax)
        col = rnd.choice(cols)
        c.rrect(x, y_base - h, x + w, y_base + 10, 8, fill=col, outline=shade(col, -0.25), width=2.5)
        for wy in range(int(y_base - h + 24), int(y_base - 20), 42):
            for wx in range(int(x + 14), int(x + w - 24), 30):
                on = lit and rnd.random() < 0.6
                c.rrect(wx, wy, wx + 16, wy + 22, 3, fill=("#fff0a0" if on else alpha(shade(col, 0.35), 230)))
        x += w + rnd.randint(-6, 10)


def tree(c, x, y, s, leaf="#8fd89a", trunk="#b08060", blossom=None):
    c.rrect(x - 12 * s, y - 120 * s, x + 12 * s, y, 6, fill=trunk, outline=shade(trunk, -0.3), width=2)
    for dx, dy, r in ((-50, -150, 60), (40, -160, 64), (0, -210, 70), (-20, -120, 50), (50, -110, 46)):
        c.circle(x + dx * s, y + dy * s, r * s, fill=leaf if not blossom else blossom, outline=shade(leaf if not blossom else blossom, -0.2), width=2)
    if blossom:
        # a few lighter flowers on the crown
        for k in range(14):
            a = k * 2.4
            rr = 30 + (k * 37) % 60
            c.circle(x + rr * math.cos(a) * s, y - 160 * s + rr * 0.8 * math.sin(a) * s, 6 * s, fill="#fff0f6")


def story_bg(n):
    rnd = random.Random(500 + n)
    c = new()
    if n == 1:  # shopping street in the morning, the sea at its end
        sky(c, 0, 0, W, 640, "morning", rnd)
        # the sea glimpsed between the rows of shops
        c.poly([(0, 560), (W, 560), (W, 640), (0, 640)], fill=vgrad(560, 640, "#7ac8f0", "#a8e0f8"))
        for i in range(10):
            x = rnd.uniform(180, 460)
            c.stroke([(x, 580 + i * 6), (x + 24, 580 + i * 6)], alpha(WHITE, 170), 2)
        c.poly([(0, 640), (W, 640), (W, H), (0, H)], fill=vgrad(640, H, "#e8dcd8", "#cfc4cc"))
        # the street in perspective
        c.poly([(250, 640), (390, 640), (700, H), (-60, H)], fill=vgrad(640, H, "#c8bcc8", "#b0a4b8"))
        # paving stones
        for i in range(12):
            y = 650 + i * i * 3.4
            c.stroke([(250 - (y - 640) * 0.62, y), (390 + (y - 640) * 0.62, y)], alpha("#ffffff", 90), 2)
        for i in range(-6, 7):
            c.stroke([(320 + i * 10, 640), (320 + i * 70, H)], alpha("#ffffff", 70), 2)
        # two rows of shops, nearer ones taller and wider
        shops = [("面包", "#ffe0a0", "#f0a040"), ("咖啡", "#d8b898", "#a0704a"), ("花店", "#ffb0c8", "#ff6f9f"),
                 ("书店", "#b8e0ff", "#5a9ae0"), ("甜品", "#e0ccff", "#9a7ae0"), ("杂货", "#c8f0d8", "#4ab88a")]
        for side in (-1, 1):
            for k in range(3):
                depth = 2 - k          # 0 = far
                w_ = 70 + depth * 55
                h_ = 300 + depth * 240
                x_in = 320 + side * (70 + depth * 60)
                x_out = x_in + side * w_
                x0, x1 = min(x_in, x_out), max(x_in, x_out)
                yb = 640 + depth * 150
                wall_c, awn_c, sign_c = rnd.choice(["#fff4ea", "#ffeef2", "#f2f4ff", "#fff8e0"]), None, None
                name, awn_c, sign_c = shops[(k * 2 + (side > 0)) % len(shops)]
                c.rrect(x0, yb - h_, x1, yb, 6, fill=wall_c, outline="#c8b0b8", width=2.5)
                for wy in range(int(yb - h_ + 20), int(yb - h_ * 0.45), int(26 + depth * 14)):
                    c.rrect(x0 + w_ * 0.2, wy, x1 - w_ * 0.2, wy + 14 + depth * 8, 3, fill="#cfe6ff", outline="#a0b8d0", width=1.5)
                # awning with stripes
                ay = yb - h_ * 0.42
                aw = [(x0 - 6, ay), (x1 + 6, ay), (x1 + 14, ay + 26 + depth * 8), (x0 - 14, ay + 26 + depth * 8)]
                c.poly(aw, fill=awn_c, outline=shade(awn_c, -0.35), width=2)
                for t in range(0, 8, 2):
                    xa = x0 - 6 + (x1 - x0 + 12) * t / 8
                    xb2 = x0 - 6 + (x1 - x0 + 12) * (t + 1) / 8
                    c.poly([(xa, ay), (xb2, ay), (xb2 + (xb2 - 320) * 0.02, ay + 26 + depth * 8), (xa + (xa - 320) * 0.02, ay + 26 + depth * 8)],
                           fill=alpha("#ffffff", 170))
                # sign above the awning
                sw = w_ * 0.7
                c.rrect((x0 + x1) / 2 - sw / 2, ay - 34 - depth * 12, (x0 + x1) / 2 + sw / 2, ay - 6, 6, fill=sign_c,
                        outline=shade(sign_c, -0.35), width=2)
                c.text((x0 + x1) / 2, ay - 20 - depth * 6, name, 14 + depth * 8, fill="#ffffff")
                # shop window and door
                c.rrect(x0 + w_ * 0.12, ay + 40 + depth * 10, x1 - w_ * 0.12, yb - 6, 4, fill=alpha("#dff0ff", 235),
                        outline="#a0b8d0", width=2)
                if name == "花店":
                    for q in range(6):
                        fx = x0 + w_ * (0.15 + q * 0.13)
                        c.rrect(fx - 10, yb - 24, fx + 10, yb, 3, fill="#b0d8e8", outline="#6a9ab8", width=1.5)
                        for r_ in range(3):
                            c.circle(fx - 6 + r_ * 6, yb - 30 - (r_ % 2) * 6, 6, fill=["#ff8fb8", "#ffe27a", "#ffffff"][r_])
        # the street's banner across the road, with bunting
        c.stroke(quad((40, 170), (320, 200), (600, 170)), "#8a7a90", 3)
        c.poly(rrect_pts(190, 150, 450, 212, 24), fill=vgrad(150, 212, "#ff9cc0", "#e85a92"), outline="#8a3a60", width=3)
        c.text(320, 181, "樱丘商店街", 30, fill="#ffffff", outline="#8a3a60", owidth=2)
        bunting(c, 240, ["#ff9cc0", "#ffe27a", "#9fd3ff", "#a8f0d8"], sag=30)
        # street lamps and the morning light
        for x in (40, 600):
            c.stroke([(x, 1060), (x, 620)], "#7a7090", 7)
            c.circle(x, 610, 16, fill="#fff6c0", outline="#7a7090", width=3)
        c.glow([(0, 0), (640, 0), (640, 500), (0, 500)], alpha("#fff8e0", 40), 40)
    elif n == 2:  # classroom after school
        c.fill(vgrad(0, H, "#ffe8d0", "#ffd8b8"))
        c.rrect(0, 0, W, 40, 0, fill="#f4e4d4")
        for i, x in enumerate((30, 240, 450)):
            window(c, x, 170, x + 160, 500, "sunset", rnd, frame="#f4efe8")
        # half-drawn curtains between the windows
        for x in (206, 416, 626):
            c.poly(catmull([(x - 26, 130), (x + 26, 130), (x + 18, 330), (x + 24, 540), (x - 24, 540), (x - 18, 330)], True, 6),
                   fill=vgrad(130, 540, "#fff6ec", "#f0dccc"), outline="#d8b8a0", width=2)
        c.rrect(-10, 122, W + 10, 134, 5, fill="#c8a890")
        clock(c, 320, 80, 30, "#ff9a7a")
        # potted plant and a book on the sill
        plant(c, 110, 516, 0.6)
        c.rrect(500, 500, 560, 516, 3, fill="#9fd3ff", outline="#5a8ad8", width=2)
        floor(c, 760, "#d8a070")
        # light falling through the windows
        for x in (30, 240, 450):
            c.poly([(x, 500), (x + 160, 500), (x + 260, 1136), (x + 40, 1136)], fill=alpha("#fff0c8", 40))
        for row in range(3):
            for col in range(3):
                x = 40 + col * 210 + (row * 10)
                y = 800 + row * 110
                s_ = 1 + row * 0.25
                c.rrect(x + 20, y - 50 * s_, x + 120 * s_, y - 10 * s_, 6, fill="#e6b880", outline="#9a6a48", width=2.5)
                c.rrect(x, y, x + 140 * s_, y + 24 * s_, 6, fill="#e6b880", outline="#9a6a48", width=2.5)
                c.rrect(x + 12, y + 24 * s_, x + 24, y + 24 * s_ + 70 * s_, 3, fill="#8a8a9a")
                c.rrect(x + 140 * s_ - 24, y + 24 * s_, x + 140 * s_ - 12, y + 24 * s_ + 70 * s_, 3, fill="#8a8a9a")
        c.glow([(0, 480), (640, 480), (640, 1136), (0, 1136)], alpha("#ffb070", 40), 40)
    elif n == 3:  # café
        c.fill(vgrad(0, H, "#f6e0c8", "#e8c8a8"))
        wall(c, 780, "#f8e6d2", "#ecd0b4", "panels", alpha("#ffffff", 140), rnd)
        window(c, 60, 180, 300, 480, "day", rnd, frame="#8a5a40", curtain="#ffc8a0")
        shelf(c, 400, 200, 220, 300, "#b88660", rnd)
        floor(c, 780, "#a87a58", "tiles")
        for x in (160, 480):
            c.ellipse(x, 900, 110, 26, fill="#ffffff", outline="#a0785a", width=3)
            c.rrect(x - 8, 910, x + 8, 1060, 3, fill="#8a5a40")
            c.rrect(x - 24, 860, x + 6, 894, 8, fill="#ffffff", outline="#a0785a", width=2.5)
            c.soft_circle(x - 10, 840, 12, alpha("#ffffff", 120), 8)
        for x in (200, 440):
            c.stroke([(x, 0), (x, 90)], "#6e4630", 3)
            c.poly([(x - 40, 130), (x + 40, 130), (x + 20, 90), (x - 20, 90)], fill="#ffd890", outline="#8a5a40", width=2.5)
            c.soft_circle(x, 140, 60, alpha("#fff4c0", 100), 30)
    elif n == 4:  # park with blossoms
        sky(c, 0, 0, W, 740, "day", rnd)
        c.poly(catmull([(-50, 700), (200, 640), (420, 680), (700, 630), (700, 800), (-50, 800)], True, 8),
               fill="#b8e8a8")
        ground_strip(c, 760, "#a8e09a")
        c.poly(catmull([(260, 760), (380, 760), (700, 1136), (-60, 1136)], True, 2), fill="#f0dcc0")
        for x, s in ((60, 1.4), (590, 1.5), (180, 0.8), (470, 0.9)):
            tree(c, x, 800 if s > 1 else 730, s, blossom="#ffc8dc")
        for _ in range(60):
            x, y = rnd.uniform(0, W), rnd.uniform(100, 1100)
            c.poly(transform(heart_pts(0, 0, 6), x, y, rot=rnd.uniform(0, 360)), fill=alpha("#ffd0e0", 220))
        c.rrect(400, 900, 600, 930, 8, fill="#c08a5a", outline="#7a5030", width=3)
        c.rrect(400, 860, 600, 880, 6, fill="#c08a5a", outline="#7a5030", width=3)
    elif n == 5:  # station platform
        sky(c, 0, 0, W, 640, "sunset", rnd)
        buildings(c, 640, rnd, ["#b8a0c8", "#c8a8c0", "#a898c0"], lit=True, hmin=100, hmax=260)
        c.rrect(-10, 120, 650, 170, 0, fill="#8a7a9a")
        for x in (60, 580):
            c.rrect(x - 10, 160, x + 10, 800, 4, fill="#9a8aa8")
        c.rrect(200, 190, 440, 250, 10, fill="#3a5a9a", outline="#ffffff", width=3)
        c.text(320, 220, "樱 丘 站", 28, fill="#ffffff")
        ground_strip(c, 760, "#c8c0c8")
        c.rrect(-10, 760, 650, 800, 0, fill="#ffe27a")
        for x in range(0, W, 40):
            c.circle(x + 20, 780, 4, fill="#d8b040")
        c.rrect(-10, 640, 650, 760, 0, fill="#6a6a80")
        for x in range(-10, W, 60):
            c.rrect(x, 700, x + 36, 712, 2, fill="#9a9ab0")
        c.glow([(0, 640), (640, 640), (640, 760), (0, 760)], alpha("#ffb090", 60), 20)
    elif n == 6:  # rooftop at sunset
        sky(c, 0, 0, W, 820, "sunset", rnd)
        buildings(c, 820, rnd, ["#9a7ab0", "#a888b8", "#b08ab0"], lit=True, hmin=60, hmax=200)
        ground_strip(c, 820, "#c8b8c0")
        for x in range(-10, W + 40, 44):
            c.rrect(x, 700, x + 8, 880, 3, fill="#7a6a88")
        c.rrect(-10, 700, W + 10, 716, 5, fill="#8a7a98")
        c.rrect(-10, 780, W + 10, 792, 5, fill="#8a7a98")
        c.glow([(0, 500), (640, 500), (640, 1136), (0, 1136)], alpha("#ff9a70", 50), 40)
    elif n == 7:  # night sky on a hill
        sky(c, 0, 0, W, 900, "night", rnd, stars=True)
        for i in range(3):
            x0 = rnd.uniform(50, 500)
            y0 = rnd.uniform(80, 300)
            c.stroke([(x0, y0), (x0 + 90, y0 + 45)], alpha("#ffffff", 160), 2.5)
        c.poly(catmull([(-60, 860), (200, 780), (460, 820), (700, 760), (700, 1200), (-60, 1200)], True, 8),
               fill=vgrad(760, H, "#3a4a7a", "#26305a"))
        for _ in range(40):
            x, y = rnd.uniform(0, W), rnd.uniform(860, 1130)
            c.circle(x, y, 2, fill=alpha("#c8ffc0", 200))
    elif n == 8:  # seaside
        sky(c, 0, 0, W, 640, "day", rnd)
        c.poly([(0, 600), (W, 600), (W, 820), (0, 820)], fill=vgrad(600, 820, "#5ab0e8", "#8ad8f0"))
        for j in range(8):
            y = 620 + j * 26
            for i in range(6):
                x = rnd.uniform(0, W)
                c.stroke([(x, y), (x + 40, y)], alpha(WHITE, 150), 2.5)
        c.poly(catmull([(-40, 820), (200, 800), (420, 830), (700, 800), (700, 1200), (-40, 1200)], True, 8),
               fill=vgrad(800, H, "#fff0c8", "#f0d8a0"))
        c.poly(catmull([(-40, 820), (200, 806), (420, 840), (700, 806), (700, 850), (-40, 850)], True, 8),
               fill=alpha(WHITE, 200))
        for x, y in ((120, 980), (500, 1060)):
            c.poly(star_pts(x, y, 20, 9, 5, round_k=0.3), fill="#ff9a8a", outline="#c05a5a", width=2)
        c.circle(560, 940, 14, fill="#ffe0f0", outline="#c08aa8", width=2)
    elif n == 9:  # temple gate (pailou) with lanterns
        sky(c, 0, 0, W, 760, "dusk", rnd)
        c.poly(catmull([(-40, 560), (160, 470), (330, 520), (520, 450), (700, 520), (700, 780), (-40, 780)], True, 8),
               fill="#5a6a9a")
        for x, s_ in ((40, 1.2), (600, 1.3)):
            # pines
            for k in range(3):
                y = 620 - k * 60 * s_
                c.poly([(x - 70 * s_ + k * 14, y), (x + 70 * s_ - k * 14, y), (x, y - 80 * s_)], fill="#3e6a5a",
                       outline="#24463a", width=2)
        gx = 320
        red, red_d, roof, roof_d, gold = "#d8483a", "#8a2a2a", "#3f8f86", "#245a55", "#ffcf5a"
        # stone steps and the courtyard
        ground_strip(c, 770, "#cbbcad")
        for i in range(4):
            y = 880 + i * 26
            c.rrect(gx - 200 - i * 30, y, gx + 200 + i * 30, y + 26, 4, fill=mix("#e2d6c8", "#cbbcad", i / 4),
                    outline="#a8988a", width=2)
        # pillars
        for px in (gx - 200, gx - 80, gx + 80, gx + 200):
            c.rrect(px - 14, 430, px + 14, 884, 4, fill=vgrad(430, 884, red, shade(red, -0.15)), outline=red_d, width=3)
            c.rrect(px - 22, 860, px + 22, 890, 4, fill="#b8a898", outline="#8a7a6a", width=2)
        # beams
        c.rrect(gx - 230, 430, gx + 230, 462, 6, fill=red, outline=red_d, width=3)
        c.rrect(gx - 230, 520, gx + 230, 540, 6, fill=red, outline=red_d, width=3)
        c.rrect(gx - 210, 462, gx + 210, 520, 4, fill="#2e6e8a", outline=red_d, width=2)
        for i in range(7):
            x = gx - 180 + i * 60
            c.circle(x, 491, 12, fill=gold)
        # the plaque
        c.rrect(gx - 56, 330, gx + 56, 430, 8, fill="#2e3a6a", outline=gold, width=5)
        c.text(gx, 380, "福", 52, fill=gold)
        # sweeping roofs with upturned eaves
        for (y, half, h) in ((330, 270, 64), (250, 180, 54)):
            pts = catmull([(gx - half - 30, y - h * 0.9), (gx - half + 20, y - h * 0.45), (gx - half * 0.4, y - h * 0.8),
                           (gx, y - h), (gx + half * 0.4, y - h * 0.8), (gx + half - 20, y - h * 0.45), (gx + half + 30, y - h * 0.9)],
                          False, 8)
            eave = catmull([(gx + half + 30, y - h * 0.9), (gx + half - 10, y), (gx, y + 6), (gx - half + 10, y),
                            (gx - half - 30, y - h * 0.9)], False, 8)
            c.poly(pts + eave, fill=vgrad(y - h, y, shade(roof, 0.15), roof), outline=roof_d, width=3)
            for i in range(-8, 9):
                c.stroke([(gx + i * half / 8.5, y - h * 0.85), (gx + i * half / 8.0, y + 2)], alpha(roof_d, 130), 2)
            c.rrect(gx - half * 0.9, y - 4, gx + half * 0.9, y + 10, 5, fill=red, outline=red_d, width=2)
        c.rrect(gx - 90, 180, gx + 90, 200, 8, fill=roof_d)
        for sx in (-1, 1):
            c.circle(gx + sx * 96, 180, 10, fill=gold, outline=roof_d, width=2)
        # lanterns
        for x, y in ((gx - 140, 600), (gx + 140, 600), (50, 700), (590, 700)):
            c.stroke([(x, y - 70), (x, y - 40)], "#3a2a2a", 2)
            c.ellipse(x, y, 30, 38, fill=vgrad(y - 38, y + 38, "#ff7a6a", "#e04a4a"), outline="#a02a2a", width=3)
            c.rrect(x - 14, y - 44, x + 14, y - 34, 3, fill=gold)
            c.rrect(x - 14, y + 34, x + 14, y + 44, 3, fill=gold)
            c.stroke([(x, y + 44), (x, y + 66)], gold, 3)
            c.soft_circle(x, y, 46, alpha("#ffc890", 90), 22)
    elif n == 10:  # hospital corridor
        c.fill(vgrad(0, H, "#eef6fb", "#dceaf4"))
        vx, vy = 320, 560
        c.poly([(0, 0), (W, 0), (vx + 90, vy - 120), (vx - 90, vy - 120)], fill="#f6fafd")
        c.poly([(0, H), (W, H), (vx + 90, vy + 60), (vx - 90, vy + 60)], fill=vgrad(vy, H, "#c8dce8", "#b0c8d8"))
        c.poly([(0, 0), (vx - 90, vy - 120), (vx - 90, vy + 60), (0, H)], fill="#e4eef6")
        c.poly([(W, 0), (vx + 90, vy - 120), (vx + 90, vy + 60), (W, H)], fill="#dde8f2")
        c.rrect(vx - 90, vy - 120, vx + 90, vy + 60, 4, fill=vgrad(vy - 120, vy + 60, "#fff6e0", "#ffe8c8"))
        for i in range(4):
            t = i / 4
            x0 = 0 + (vx - 90) * t
            c.poly([(x0 + 20 * (1 - t), 300 + 230 * t), (x0 + 90 * (1 - t), 320 + 220 * t),
                    (x0 + 90 * (1 - t), 900 - 290 * t), (x0 + 20 * (1 - t), 920 - 300 * t)], fill="#b8d0e8")
        for i in range(5):
            t = i / 5
            y = 0 + (vy - 120) * t
            c.rrect(vx - 200 * (1 - t) - 10, y + 20 * (1 - t), vx + 200 * (1 - t) + 10, y + 20 * (1 - t) + 14 * (1 - t) + 4,
                    3, fill="#ffffff")
        c.stroke([(0, 820), (vx - 90, vy + 10)], "#9ac0d8", 5)
        c.stroke([(W, 820), (vx + 90, vy + 10)], "#9ac0d8", 5)
    elif n == 11:
        return heaven()
    elif n == 12:  # wedding chapel
        c.fill(vgrad(0, H, "#fff6f0", "#f6e6e0"))
        # arches along the walls
        for x0 in (-60, 460):
            c.poly(rrect_pts(x0 + 30, 120, x0 + 210, 900, 90), fill="#f8ece6", outline="#e0ccc0", width=3)
        # stained-glass window
        gx0, gy0, gx1, gy1 = 200, 90, 440, 600
        c.rrect(gx0 - 16, gy0 - 16, gx1 + 16, gy1 + 16, (gx1 - gx0) / 2 + 16, fill="#eadcd2")
        m, mx, my = c.poly_mask(rrect_pts(gx0, gy0, gx1, gy1, (gx1 - gx0) / 2))
        glass = Canvas(W, H, ss=BG_SS)
        cols = ["#ffd0dc", "#d8ecff", "#fff2c0", "#e4d8ff", "#d8f6e8"]
        for j, y in enumerate(range(gy0, gy1, 48)):
            for i, x in enumerate(range(gx0, gx1, 48)):
                glass.rect(x, y, x + 48, y + 48, cols[(i + j * 2) % len(cols)])
        glass.poly(heart_pts(320, 300, 70), fill="#ff9ab0")
        for i in range(8):
            a_ = math.radians(i * 45)
            glass.stroke([(320, 300), (320 + 200 * math.cos(a_), 300 + 200 * math.sin(a_))], "#c8b0a0", 4)
        for x in range(gx0, gx1, 48):
            glass.stroke([(x, gy0), (x, gy1)], "#c8b0a0", 3)
        for y in range(gy0, gy1, 48):
            glass.stroke([(gx0, y), (gx1, y)], "#c8b0a0", 3)
        c.composite(glass.img, m, mx, my)
        c.stroke(rrect_pts(gx0, gy0, gx1, gy1, (gx1 - gx0) / 2), "#c8b0a0", 6, closed=True)
        c.soft_circle(320, 330, 200, alpha("#ffffff", 70), 70)
        # altar with flowers and candles
        c.rrect(200, 640, 440, 700, 10, fill="#ffffff", outline="#d8c0b0", width=3)
        for x in (230, 410):
            c.rrect(x - 6, 580, x + 6, 640, 3, fill="#fffaf0", outline="#d8c0b0", width=2)
            c.soft_circle(x, 572, 14, alpha("#fff2a0", 200), 8)
        for x, y in ((280, 630), (320, 620), (360, 630)):
            for k in range(6):
                t = math.radians(k * 60)
                c.circle(x + 14 * math.cos(t), y + 10 * math.sin(t), 10, fill=["#ffffff", "#ffd0dc"][k % 2])
        floor(c, 860, "#e8d8cc", "tiles")
        c.poly([(260, 860), (380, 860), (520, H), (120, H)], fill=vgrad(860, H, "#ff9ab0", "#e8607e"))
        # pews on both sides of the aisle
        for row in range(4):
            y = 820 + row * 80
            k = 1 + row * 0.3
            for side in (-1, 1):
                xa = 320 + side * (80 + row * 30)
                xb = 320 + side * (300 + row * 60)
                x0, x1 = min(xa, xb), max(xa, xb)
                c.rrect(x0, y - 40 * k, x1, y - 20 * k, 6, fill="#c89a72", outline="#8a603e", width=2.5)
                c.rrect(x0, y, x1, y + 18 * k, 6, fill="#d8aa80", outline="#8a603e", width=2.5)
        bunting(c, 40, ["#ffffff", "#ffd0dc"], sag=30)
    elif n == 13:  # hero's room at night
        wall(c, 800, "#3c3a6a", "#2e2c5a", "stripes", alpha("#4a4880", 120), rnd)
        window(c, 360, 180, 580, 460, "night", rnd, frame="#8a88c8", curtain="#5a5aa8")
        floor(c, 800, "#5a4a6a")
        desk(c, 20, 700, 280, "#8a6a7a")
        c.rrect(60, 600, 180, 700, 8, fill="#2a2a3a", outline="#1a1a2a", width=3)
        c.rrect(68, 608, 172, 690, 4, fill="#9ad0ff")
        lamp(c, 250, 700, "#ffe0a0")
        # a calendar with days crossed out
        c.rrect(420, 520, 560, 660, 6, fill="#ffffff", outline="#8a88c8", width=3)
        c.rrect(420, 520, 560, 550, 6, fill="#ff6f8f")
        for i in range(12):
            x = 434 + (i % 4) * 32
            y = 566 + (i // 4) * 30
            c.stroke([(x, y), (x + 16, y + 16)], "#e0506a", 3)
            c.stroke([(x + 16, y), (x, y + 16)], "#e0506a", 3)
    elif n == 14:  # festival night with fireworks
        sky(c, 0, 0, W, 800, "night", rnd)
        for (x, y, col) in ((160, 220, "#ff9ac0"), (460, 160, "#9ad8ff"), (360, 380, "#ffe27a")):
            for i in range(24):
                a = math.radians(i * 15)
                c.stroke([(x + 20 * math.cos(a), y + 20 * math.sin(a)), (x + 90 * math.cos(a), y + 90 * math.sin(a))],
                         alpha(col, 220), 3)
            c.soft_circle(x, y, 50, alpha(col, 80), 30)
        ground_strip(c, 800, "#3a3050")
        for x in range(-20, W, 110):
            c.poly([(x, 800), (x + 90, 800), (x + 80, 700), (x + 10, 700)], fill="#c04a4a", outline="#6a2a2a", width=2)
            c.rrect(x - 6, 690, x + 96, 710, 6, fill="#ffffff")
        for x in range(0, W, 50):
            c.ellipse(x + 25, 640, 14, 18, fill="#ff8a6a")
            c.soft_circle(x + 25, 640, 24, alpha("#ffc890", 90), 12)
        c.stroke(quad((0, 610), (320, 650), (640, 610)), "#4a3a3a", 2)
    return finish(c, blur=1.0)


STORY_PLACES = {
    1: "商店街（早晨，花店、面包店、咖啡店，街尽头能看见海）",
    2: "教室（放学后的夕阳教室；画廊第1页也用它）",
    3: "咖啡店（温暖的店内，木桌和吊灯）",
    4: "公园（樱花盛开的白天，长椅）",
    5: "车站站台（黄昏，“樱丘站”站牌）",
    6: "天台（夕阳下的屋顶，栏杆与城市）",
    7: "星空（夜晚的山丘，满天繁星和流星）",
    8: "海边（晴天的沙滩与大海）",
    9: "寺庙（黄昏的红柱青瓦牌楼、灯笼与石阶，“福”字匾额）",
    10: "医院走廊（安静明亮的长走廊）",
    11: "天国（云海与光之门）",
    12: "婚礼教堂（拱窗、红地毯与白花）",
    13: "主角的房间（夜晚，书桌与画满叉的日历）",
    14: "夏日祭（夜晚的烟花与摊位）",
}


# ---------------------------------------------------------------- battle fields

BATTLE = {
    0: ("#ffd6e6", "#fff0f6", "#ffc0d8", "hearts"),
    1: ("#fff0b8", "#fff8e0", "#ffe08a", "flowers"),
    2: ("#c8f0e0", "#eafaf4", "#9fe0c8", "books"),
    3: ("#ffe0b0", "#fff4e0", "#ffc880", "stars"),
    4: ("#f6dcc0", "#fff2e4", "#e8c09a", "dots"),
    5: ("#e4d4ff", "#f6f0ff", "#c8b0ff", "stars"),
    6: ("#ccf4e6", "#effcf6", "#a8e8d0", "paint"),
    7: ("#ffd8cc", "#fff2ec", "#ffb8a8", "flowers"),
    8: ("#d6ecff", "#f0f8ff", "#b0d8ff", "hearts"),
    9: ("#8a88d0", "#b8b0e8", "#6a68b0", "stars"),
    10: ("#5a4aa0", "#8a7ad0", "#3a2e78", "stars"),
    11: ("#fff0f6", "#ffffff", "#ffe0ee", "clouds"),
}


def battle_decor(c, cid, rnd):
    """Themed scenery around the field: along the sides and the bottom, leaving the middle calm."""
    if cid == 0:  # candy hills with strawberries
        for x, y, s_ in ((40, 1080, 1.3), (600, 1060, 1.5), (110, 1120, 1.0), (520, 1120, 1.1)):
            c.poly(catmull([(x - 30 * s_, y), (x + 30 * s_, y), (x + 22 * s_, y + 40 * s_), (x, y + 54 * s_), (x - 22 * s_, y + 40 * s_)], True, 6),
                   fill="#ff5f7f", outline="#b03050", width=2.5)
            c.poly(catmull([(x - 24 * s_, y + 2), (x, y - 14 * s_), (x + 24 * s_, y + 2), (x, y + 8)], True, 5), fill="#6ac86a")
            for k in range(5):
                c.circle(x - 12 * s_ + k * 6 * s_, y + 18 * s_ + (k % 2) * 10 * s_, 2.2 * s_, fill="#ffe27a")
    elif cid == 1:  # meadow fence and flowers
        for x in range(-10, W, 46):
            c.rrect(x, 1010, x + 14, 1110, 4, fill="#ffffff", outline="#c8b080", width=2)
        for y in (1030, 1070):
            c.rrect(-10, y, W + 10, y + 10, 3, fill="#ffffff", outline="#c8b080", width=2)
        for _ in range(18):
            x, y = rnd.uniform(0, W), rnd.uniform(1090, 1130)
            for k in range(5):
                a = math.radians(k * 72)
                c.circle(x + 6 * math.cos(a), y + 6 * math.sin(a), 5, fill="#ffffff")
            c.circle(x, y, 4, fill="#ffd24a")
    elif cid == 2:  # bookshelves on both sides, floating books
        for x0 in (-30, W - 70):
            shelf(c, x0, 380, 100, 740, "#b88a60", rnd)
        for x, y, r in ((120, 300, -20), (520, 330, 15)):
            c.poly(transform(rrect_pts(-22, -14, 22, 14, 3), x, y, rot=r), fill="#ffffff", outline="#6a8a7a", width=2.5)
    elif cid == 3:  # running track and a goal net
        for i in range(4):
            c.stroke(quad((-40, 1000 + i * 36), (W / 2, 960 + i * 36), (W + 40, 1000 + i * 36)), alpha("#ffffff", 200), 5)
        c.rrect(470, 300, 640, 420, 4, fill=None, outline="#ffffff", width=6)
        for x in range(480, 640, 16):
            c.stroke([(x, 300), (x, 420)], alpha("#ffffff", 150), 2)
        for y in range(310, 420, 16):
            c.stroke([(470, y), (640, y)], alpha("#ffffff", 150), 2)
    elif cid == 4:  # a café table top: checked cloth, cups and cakes
        for j, y in enumerate(range(990, H, 40)):
            for x in range((j % 2) * 40, W, 80):
                c.poly([(x, y), (x + 40, y), (x + 40, y + 40), (x, y + 40)], fill=alpha("#ffffff", 120))
        for x, y in ((70, 1040), (570, 1060)):
            c.ellipse(x, y + 26, 56, 14, fill="#ffffff", outline="#c8a080", width=2.5)
            c.rrect(x - 30, y - 20, x + 30, y + 24, 10, fill="#ffffff", outline="#c8a080", width=2.5)
            c.stroke(quad((x + 30, y - 8), (x + 50, y), (x + 30, y + 12)), "#c8a080", 4)
            c.soft_circle(x, y - 36, 14, alpha("#ffffff", 150), 8)
        cake_stand(c, 320, 1080)
    elif cid == 5:  # stage curtains and spotlights
        for sx in (0, 1):
            xa = -20 if sx == 0 else W + 20
            xb = 90 if sx == 0 else W - 90
            c.poly(catmull([(xa, 120), (xb, 120), (xb - (20 if sx == 0 else -20), 600), (xb + (10 if sx == 0 else -10), 1136), (xa, 1136)], True, 6),
                   fill=vgrad(120, 1136, "#b070e0", "#7a40b0"), outline="#5a2a8a", width=3)
        c.rrect(-10, 110, W + 10, 160, 10, fill="#ffcf5a", outline="#b08a20", width=3)
        for x in (140, 320, 500):
            c.glow([(x - 20, 160), (x + 20, 160), (x + 130, 1000), (x - 130, 1000)], alpha("#fff6d0", 60), 20)
    elif cid == 6:  # paint splashes and brushes
        for x, y, r, col in ((60, 1060, 40, "#ff9cc0"), (580, 1080, 50, "#9fd3ff"), (300, 1110, 36, "#ffe27a"),
                             (600, 420, 30, "#c7b2ff"), (30, 460, 26, "#a8f0d8")):
            c.poly(catmull([(x + r * math.cos(a) * (1 + 0.25 * math.sin(a * 5)), y + r * math.sin(a) * (1 + 0.25 * math.sin(a * 5)))
                            for a in [i * math.pi / 9 for i in range(18)]], True, 3), fill=alpha(col, 230))
        for x, r in ((150, -30), (500, 25)):
            c.poly(transform(rrect_pts(-6, -80, 6, 40, 4), x, 1060, rot=r), fill="#c8905a", outline="#8a5a30", width=2)
            c.poly(transform(rrect_pts(-9, -110, 9, -78, 6), x, 1060, rot=r), fill="#ff6f9f", outline="#8a5a30", width=2)
    elif cid == 7:  # lantern strings and a red bridge
        for y0 in (130, 200):
            pts = quad((0, y0), (W / 2, y0 + 60), (W, y0), 24)
            c.stroke(pts, "#6a3a2a", 2)
            for i in range(2, 24, 4):
                x, y = pts[i]
                c.ellipse(x, y + 24, 16, 20, fill="#ff6a5a", outline="#a02a2a", width=2)
                c.soft_circle(x, y + 24, 22, alpha("#ffc890", 80), 10)
        c.poly(catmull([(-20, 1060), (W / 2, 980), (W + 20, 1060), (W + 20, 1100), (W / 2, 1020), (-20, 1100)], True, 8),
               fill="#e0483a", outline="#8a2a2a", width=3)
        for x in range(20, W, 60):
            c.stroke([(x, 1000 + abs(x - W / 2) * 0.25), (x, 1060 + abs(x - W / 2) * 0.1)], "#8a2a2a", 4)
    elif cid == 8:  # flower beds and little crosses in the clouds
        for x in range(0, W + 40, 56):
            c.circle(x, 1110, 34, fill="#a8e0b0", outline="#6ab080", width=2)
            for k in range(3):
                c.circle(x - 14 + k * 14, 1090 - (k % 2) * 10, 6, fill=["#ffb0c8", "#ffffff", "#ffe27a"][k])
        for x, y in ((80, 200), (560, 250)):
            c.rrect(x - 6, y - 18, x + 6, y + 18, 3, fill=alpha("#ffffff", 220))
            c.rrect(x - 18, y - 6, x + 18, y + 6, 3, fill=alpha("#ffffff", 220))
    elif cid == 9:  # rooftops of a night town
        buildings(c, 1136, rnd, ["#4a4890", "#3e3c80", "#56549e"], lit=True, hmin=60, hmax=160)
        c.circle(540, 200, 40, fill="#fff6d0")
        c.circle(556, 190, 34, fill="#8a88d0")
    elif cid == 10:  # planets and a big moon
        c.soft_circle(520, 220, 80, alpha("#fff6d0", 90), 30)
        c.circle(520, 220, 56, fill="#fff2c0", outline="#e8c870", width=3)
        for x, y, r in ((500, 200, 10), (540, 240, 7), (530, 190, 5)):
            c.circle(x, y, r, fill="#f0dca0")
        c.circle(110, 300, 30, fill="#ff9cc0", outline="#c0608a", width=3)
        c.ellipse(110, 300, 54, 12, fill=None, outline="#ffd0e4", width=4)
    elif cid == 11:  # storm clouds at the corners of heaven
        for x, y, s_ in ((40, 200, 1.4), (600, 260, 1.6), (0, 1080, 1.8), (620, 1100, 1.7)):
            big_cloud(c, x, y, s_, light="#c8cce0", dark="#9aa0bc")
        for x, y in ((90, 300), (560, 370)):
            c.poly([(x, y), (x - 14, y + 34), (x + 2, y + 34), (x - 10, y + 70), (x + 22, y + 24), (x + 6, y + 24), (x + 16, y)],
                   fill="#ffe27a", outline="#b08a20", width=2)


def battle_bg(cid):
    rnd = random.Random(900 + cid)
    top, mid, ground, motif = BATTLE[cid]
    c = new()
    c.fill(vgrad(0, H, top, mid, shade(ground, 0.1)))
    dark = cid in (9, 10)
    if dark:
        for _ in range(120):
            c.circle(rnd.uniform(0, W), rnd.uniform(0, 700), rnd.choice((1, 1.4, 2)), fill=alpha("#fff8e0", 220))
    # rolling hills behind the field
    c.poly(catmull([(-60, 330), (160, 270), (380, 310), (700, 250), (700, 420), (-60, 420)], True, 8),
           fill=alpha(shade(ground, 0.25), 255))
    # the field: a big soft oval where the enemies wander (y 200..750 up the screen)
    c.poly([(0, 360), (W, 360), (W, H), (0, H)], fill=vgrad(360, H, shade(ground, 0.15), ground, shade(ground, -0.08)))
    c.ellipse(320, 640, 360, 330, fill=alpha(WHITE, 60))
    c.ellipse(320, 640, 300, 270, fill=None, outline=alpha(WHITE, 110), width=6)
    for i in range(14):
        a = 2 * math.pi * i / 14
        x, y = 320 + 330 * math.cos(a), 640 + 300 * math.sin(a)
        if motif == "hearts" or (motif in ("flowers",) and i % 2):
            c.poly(heart_pts(x, y, 14), fill=alpha(WHITE, 160))
        elif motif == "stars":
            c.poly(star_pts(x, y, 14, 7, 5), fill=alpha("#fff6c0", 200))
        elif motif == "flowers":
            for k in range(5):
                b = 2 * math.pi * k / 5
                c.circle(x + 8 * math.cos(b), y + 8 * math.sin(b), 7, fill=alpha(WHITE, 190))
            c.circle(x, y, 5, fill="#ffd24a")
        elif motif == "books":
            c.rrect(x - 14, y - 10, x + 14, y + 10, 3, fill=alpha(WHITE, 170))
        elif motif == "paint":
            c.circle(x, y, 12, fill=alpha(rnd.choice(["#ff9cc0", "#9fd3ff", "#ffe27a", "#c7b2ff"]), 200))
        elif motif == "clouds":
            cloud(c, x, y, 0.4, alpha(WHITE, 220))
        else:
            c.circle(x, y, 8, fill=alpha(WHITE, 170))
    # scattered small decorations
    for _ in range(40):
        x, y = rnd.uniform(0, W), rnd.uniform(380, 1120)
        if motif == "clouds":
            cloud(c, x, y, rnd.uniform(0.2, 0.4), alpha(WHITE, 200))
        else:
            c.circle(x, y, rnd.uniform(2, 5), fill=alpha(WHITE, 120))
    for _ in range(8):
        sparkle(c, rnd.uniform(20, 620), rnd.uniform(140, 1000), rnd.uniform(6, 12), "#ffffff", 200)
    # clouds in the sky band
    if not dark:
        for i in range(4):
            cloud(c, rnd.uniform(0, W), rnd.uniform(140, 260), rnd.uniform(0.6, 1.0), alpha(WHITE, 200))
    battle_decor(c, cid, rnd)
    return finish(c, blur=1.1)


# ---------------------------------------------------------------- other backdrops

def title_bg():
    rnd = random.Random(5)
    c = new()
    c.fill(vgrad(0, H, "#ffc8e0", "#ffe6f0", "#fff4e4", "#ffe0ec"))
    c.soft_circle(320, 400, 260, alpha("#ffffff", 150), 80)
    for _ in range(30):
        x, y, r = rnd.uniform(0, W), rnd.uniform(0, H), rnd.uniform(20, 70)
        c.soft_circle(x, y, r, alpha(rnd.choice(["#ffffff", "#ffd0e6", "#fff0b0", "#d8e8ff"]), 90), r * 0.5)
    for _ in range(24):
        x, y = rnd.uniform(0, W), rnd.uniform(0, H)
        c.poly(transform(heart_pts(0, 0, rnd.uniform(10, 26)), x, y, rot=rnd.uniform(-25, 25)),
               fill=alpha(rnd.choice(["#ff9cc0", "#ffb0cc", "#ffffff"]), 200))
    for i in range(4):
        cloud(c, rnd.uniform(0, W), 900 + i * 70, 1.6, alpha(WHITE, 230))
    for _ in range(20):
        sparkle(c, rnd.uniform(20, 620), rnd.uniform(20, 1100), rnd.uniform(5, 12), "#ffffff", 230)
    return finish(c, blur=0.6)


def pattern_bg(top, bottom, dot, seed):
    rnd = random.Random(seed)
    c = new()
    c.fill(vgrad(0, H, top, bottom))
    for j, y in enumerate(range(20, H, 56)):
        for x in range(20 + (j % 2) * 28, W, 56):
            if (x + y) % 3 == 0:
                c.poly(heart_pts(x, y, 8), fill=alpha(dot, 120))
            else:
                c.circle(x, y, 4, fill=alpha(dot, 110))
    for _ in range(14):
        sparkle(c, rnd.uniform(20, 620), rnd.uniform(20, 1100), rnd.uniform(6, 12), "#ffffff", 220)
    return finish(c, blur=0.4)


def make():
    for cid in range(12):
        img = heaven() if cid == 11 else draw_room(cid)
        save_jpg(img, "Images/bg_%02d_01.jpg" % cid)
    for n in STORY_PLACES:
        save_jpg(story_bg(n), "Images/story/bg_%02d.jpg" % n)
    for cid in range(12):
        save_png(battle_bg(cid).convert("RGB"), "Images/bg_battle%d.png" % cid)
    save_png(title_bg().convert("RGB"), "Images/bg_home.png")
    save_png(pattern_bg("#e6dcff", "#fbeaff", "#ffffff", 11).convert("RGB"), "Images/bg_help.png")
    save_png(pattern_bg("#dcecff", "#fff0f8", "#ffffff", 12).convert("RGB"), "Images/bg_gallery.png")
