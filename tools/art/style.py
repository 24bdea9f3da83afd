"""The game's palette and the shared building blocks of its interface look.

One look everywhere: soft rounded shapes, a warm plum ink for outlines, pastel fills with a
light top and a deeper bottom, a white inner highlight, and a short solid drop below buttons.
"""
import math

from artlib import Linear, alpha, catmull, heart_pts, rrect_pts, shade, star_pts, vgrad

INK = "#5b3557"        # outline ink: warm plum
INK_SOFT = "#8a5a80"
CREAM = "#fff8f0"
WHITE = "#ffffff"
PINK = "#ff8fb8"
PINK_D = "#e2578f"
ROSE = "#f46d8e"
BERRY = "#b4478a"
PLUM = "#6e3a6c"
PEACH = "#ffc3a0"
CORAL = "#ff8a7a"
LEMON = "#ffe27a"
GOLD = "#ffc94a"
MINT = "#8fe0c8"
MINT_D = "#3fb59a"
SKY = "#9fd3ff"
SKY_D = "#4f9de0"
LAV = "#c7b2ff"
LAV_D = "#8a6ad8"
GREY = "#b9a9b8"

# button colour themes: (light top, deep bottom, rim/ink)
THEMES = {
    "pink": ("#ffb0cc", "#f0689c", "#b03c74"),
    "rose": ("#ff9ab4", "#e4507e", "#a2305c"),
    "coral": ("#ffb89a", "#f57a6a", "#b24a48"),
    "mint": ("#a8f0d8", "#3fc4a0", "#1f8a70"),
    "sky": ("#b8e2ff", "#5aa8ee", "#2f6aae"),
    "lav": ("#dccaff", "#9a7ae6", "#5f45a6"),
    "lemon": ("#fff0a0", "#ffc54a", "#b57a1a"),
    "grey": ("#e4dae2", "#a898a6", "#6a5a68"),
    "berry": ("#e07ab0", "#a8448c", "#6a2a5c"),
}


def pill(c, x0, y0, x1, y1, theme="pink", pressed=False, radius=None, drop=6, highlight=True, rim=3.0):
    """A rounded button body: drop, rim, gradient fill and a glossy highlight band."""
    top, bottom, ink = THEMES[theme]
    r = radius if radius is not None else (y1 - y0) / 2
    if pressed:
        top, bottom = shade(top, -0.12), shade(bottom, -0.12)
        y0 += drop * 0.6
        y1 += drop * 0.6
        drop = 0
    if drop:
        c.poly(rrect_pts(x0, y0 + drop, x1, y1 + drop, r), fill=shade(ink, 0.05))
    c.poly(rrect_pts(x0, y0, x1, y1, r), fill=vgrad(y0, y1, top, bottom), outline=ink, width=rim)
    if highlight:
        h = (y1 - y0)
        c.poly(rrect_pts(x0 + r * 0.45 + 4, y0 + h * 0.1, x1 - r * 0.45 - 4, y0 + h * 0.42, h * 0.16),
               fill=Linear((0, y0 + h * 0.1), (0, y0 + h * 0.45), [(0, alpha(WHITE, 170)), (1, alpha(WHITE, 30))]))
    return y0, y1


def caption(c, x, y, s, size, theme="pink", colour=WHITE, width=None):
    ink = THEMES[theme][2]
    c.text(x, y, s, size, fill=colour, outline=ink, owidth=width if width is not None else max(2, size * 0.12))


def sparkle(c, x, y, r, colour=WHITE, a=255):
    """Four-point twinkle."""
    pts = []
    for i in range(8):
        rr = r if i % 2 == 0 else r * 0.28
        t = math.radians(-90 + 45 * i)
        pts.append((x + rr * math.cos(t), y + rr * math.sin(t)))
    c.poly(catmull(pts, True, 5), fill=alpha(colour, a))


def heart(c, x, y, s, fill=PINK, outline=INK, width=3.0, gloss=True):
    pts = heart_pts(x, y, s)
    c.poly(pts, fill=vgrad(y - s, y + s, shade(fill, 0.25), fill, shade(fill, -0.15)), outline=outline, width=width)
    if gloss:
        c.ellipse(x - s * 0.45, y - s * 0.42, s * 0.22, s * 0.13, fill=alpha(WHITE, 200))
        c.circle(x - s * 0.2, y - s * 0.5, s * 0.06, fill=alpha(WHITE, 200))


def star(c, x, y, r, fill=LEMON, outline=INK, width=3.0):
    pts = star_pts(x, y, r, r * 0.5, 5, -90, round_k=0.3)
    c.poly(pts, fill=vgrad(y - r, y + r, shade(fill, 0.3), fill, shade(fill, -0.1)), outline=outline, width=width)


def panel(c, x0, y0, x1, y1, body=("#d46a9f", "#a24a90"), rim="#ffd6e8", ink=INK, r=36, rim_w=8, inner=True):
    """A popup panel: soft shadow, light rim, deep body for white text."""
    c.glow(rrect_pts(x0 + 4, y0 + 10, x1 - 4, y1 + 10, r), alpha("#3a1a38", 110), 10)
    c.poly(rrect_pts(x0, y0, x1, y1, r), fill=rim, outline=ink, width=3)
    c.poly(rrect_pts(x0 + rim_w, y0 + rim_w, x1 - rim_w, y1 - rim_w, r - rim_w * 0.7),
           fill=vgrad(y0, y1, body[0], body[1]))
    if inner:
        # faint polka dots for texture
        for yy in range(int(y0 + rim_w + 18), int(y1 - rim_w - 8), 34):
            for xx in range(int(x0 + rim_w + 18 + ((yy // 34) % 2) * 17), int(x1 - rim_w - 8), 34):
                c.circle(xx, yy, 3.2, fill=alpha(WHITE, 22))
