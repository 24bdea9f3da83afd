"""Interface pictures: buttons, popups, headers, gauges, hearts, banners, the hand and the alpaca."""
import math

from PIL import Image

from artlib import (Canvas, alpha, catmull, ellipse_pts, heart_pts, hgrad, mirror, quad, rrect_pts, save_png,
                    shade, transform, tube, vgrad)
from style import (CREAM, INK, LEMON, PINK, PINK_D, SKY, THEMES, WHITE, caption, heart, panel, pill, sparkle,
                   star)


def both_states(name, w, h, draw):
    """Writes name.png and name_active.png (pressed) from one drawing function."""
    for pressed, suffix in ((False, ""), (True, "_active")):
        c = Canvas(w, h)
        draw(c, pressed)
        save_png(c, "Images/%s%s.png" % (name, suffix))


# ---------------------------------------------------------------- buttons

def common_button(c, pressed):
    # the game centres this picture on y 420 but writes its caption 13 units lower, so the pill is
    # drawn low in a taller picture to sit under the caption
    pill(c, 4, 31, 146, 75, "rose", pressed, drop=5)


def captioned(theme, text, size, icon=None):
    def draw(c, pressed):
        y0, y1 = pill(c, 4, 4, c.w - 4, c.h - 10, theme, pressed, drop=6)
        cy = (y0 + y1) / 2
        x = c.w / 2
        if icon:
            icon(c, 40, cy, pressed)
            x = c.w / 2 + 14
        caption(c, x, cy - 1, text, size, theme)
    return draw


def icon_play(c, x, y, pressed):
    c.poly([(x - 11, y - 14), (x + 14, y), (x - 11, y + 14)], fill=WHITE, outline=THEMES["pink"][2], width=2.5)


def close_button(c, pressed):
    y0, y1 = pill(c, 4, 3, c.w - 4, c.h - 8, "lav", pressed, drop=5)
    cy = (y0 + y1) / 2
    # a small cross in a circle, then the caption
    c.circle(46, cy, 15, fill=WHITE, outline=THEMES["lav"][2], width=2.5)
    k = 6
    c.stroke([(46 - k, cy - k), (46 + k, cy + k)], THEMES["lav"][2], 3.2)
    c.stroke([(46 + k, cy - k), (46 - k, cy + k)], THEMES["lav"][2], 3.2)
    caption(c, c.w / 2 + 16, cy - 1, "关闭", 26, "lav")


def arrow_right(c, pressed):
    # a chunky rounded arrow pointing right, with a drop
    def pts(dx, dy):
        base = [(14, 34), (52, 34), (52, 10), (96, 55), (52, 100), (52, 76), (14, 76)]
        return catmull([(x + dx, y + dy) for x, y in base], True, 4)
    ink = THEMES["pink"][2]
    off = 4 if pressed else 0
    if not pressed:
        c.poly(pts(0, 6), fill=shade(ink, 0.05))
    c.poly(pts(0, off), fill=vgrad(10, 100, "#ffc2d8", "#f0689c"), outline=ink, width=3.5)
    c.ellipse(40, 45 + off, 18, 6, fill=alpha(WHITE, 150))


def menu_icon_button(label, theme, icon):
    def draw(c, pressed):
        top, bottom, ink = THEMES[theme]
        off = 5 if pressed else 0
        cx, cy, r = c.w / 2, 58, 50
        if not pressed:
            c.circle(cx, cy + 6, r, fill=shade(ink, 0.05))
        c.circle(cx, cy + off, r, fill=vgrad(cy - r, cy + r, shade(top, 0.2) if not pressed else top,
                                               bottom if not pressed else shade(bottom, -0.1)), outline=ink, width=3.5)
        c.ellipse(cx, cy - 28 + off, 30, 11, fill=alpha(WHITE, 130))
        icon(c, cx, cy + off, ink)
        # caption tag below
        c.poly(rrect_pts(cx - 52, 104 + off * 0.3, cx + 52, 138 + off * 0.3, 17), fill=CREAM, outline=ink, width=3)
        c.text(cx, 120 + off * 0.3, label, 21, fill=ink)
    return draw


def icon_question(c, x, y, ink):
    c.text(x, y - 2, "?", 58, fill=WHITE, outline=ink, owidth=4)


def icon_book(c, x, y, ink):
    # an open album with a heart
    left = [(x - 34, y - 20), (x - 2, y - 14), (x - 2, y + 24), (x - 34, y + 18)]
    right = mirror(left, x)
    c.poly(left, fill=WHITE, outline=ink, width=3)
    c.poly(right, fill=WHITE, outline=ink, width=3)
    heart(c, x + 16, y + 3, 11, fill=PINK, outline=ink, width=2, gloss=False)
    for i in range(3):
        c.stroke([(x - 28, y - 8 + i * 9), (x - 9, y - 5 + i * 9)], alpha(ink, 150), 2)


def stage_button(c, pressed):
    # big heart-topped start-battle button for the bottom bar
    w, h = c.w, c.h
    y0, y1 = pill(c, 6, 16, w - 6, h - 12, "coral", pressed, drop=7)
    cy = (y0 + y1) / 2
    star(c, 44, cy, 20, fill=LEMON, outline=THEMES["coral"][2], width=2.5)
    caption(c, w / 2 + 16, cy - 2, "去收集！", 32, "coral")


def sound_button(kind, off):
    """BGM / SE switch. The normal picture is 'on'; the _active (selected) picture is shown when off."""
    def draw(c, pressed_unused):
        theme = "grey" if off else ("sky" if kind == "bgm" else "mint")
        y0, y1 = pill(c, 4, 4, c.w - 4, c.h - 10, theme, off, drop=6)
        cy = (y0 + y1) / 2
        ink = THEMES[theme][2]
        x = 52
        if kind == "bgm":
            # two beamed notes
            c.ellipse(x - 12, cy + 12, 9, 7, fill=WHITE, outline=ink, width=2.2)
            c.ellipse(x + 12, cy + 8, 9, 7, fill=WHITE, outline=ink, width=2.2)
            c.poly([(x - 5, cy + 12), (x - 2, cy + 12), (x - 2, cy - 18), (x - 5, cy - 18)], fill=WHITE)
            c.poly([(x + 19, cy + 8), (x + 22, cy + 8), (x + 22, cy - 22), (x + 19, cy - 22)], fill=WHITE)
            c.poly([(x - 5, cy - 18), (x + 22, cy - 22), (x + 22, cy - 14), (x - 5, cy - 10)], fill=WHITE)
        else:
            # a speaker
            c.poly([(x - 20, cy - 8), (x - 10, cy - 8), (x + 4, cy - 20), (x + 4, cy + 20), (x - 10, cy + 8),
                    (x - 20, cy + 8)], fill=WHITE, outline=ink, width=2.2)
            for i, r in enumerate((10, 18)):
                pts = [(x + 6 + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a))) for a in range(-45, 46, 9)]
                c.stroke(pts, WHITE, 3.2)
        if off:
            c.stroke([(x - 22, cy - 22), (x + 24, cy + 22)], "#e0506a", 5)
        label = ("音乐" if kind == "bgm" else "音效") + ("  关" if off else "  开")
        caption(c, c.w / 2 + 26, cy - 1, label, 30, theme)
    return draw


def skip_button(c, pressed):
    y0, y1 = pill(c, 4, 4, c.w - 4, c.h - 9, "berry", pressed, drop=5)
    cy = (y0 + y1) / 2
    caption(c, c.w / 2 - 14, cy - 1, "跳过", 26, "berry")
    ink = THEMES["berry"][2]
    for i in range(2):
        x = c.w - 52 + i * 16
        c.poly([(x, cy - 10), (x + 13, cy), (x, cy + 10)], fill=WHITE, outline=ink, width=1.6)


# ---------------------------------------------------------------- panels

def popup(h, edit=False):
    """Popup panel. The game writes the title near the top (screen y 770), and the message below it,
    or from the same height when there is no title, so one soft well holds both."""
    w = 580
    c = Canvas(w, h)
    panel(c, 6, 6, w - 6, h - 10)
    if not edit:
        well = (36, 26, w - 36, 376)    # screen y 802 .. 452
    else:
        well = (36, 26, w - 36, 266)    # screen y 1032 .. 792 (title and message); the edit box sits below
    c.poly(rrect_pts(*well, 26), fill=alpha("#4a1c48", 58))
    # hearts on the rim and corner sparkles
    for sx in (26, w - 26):
        heart(c, sx, 24, 14, fill=PINK, outline=INK, width=2, gloss=False)
    for x, y, r in ((w / 2 - 60, 10, 8), (w / 2 + 60, 10, 8), (w - 32, h - 36, 10), (30, h - 34, 7)):
        sparkle(c, x, y, r, WHITE, 240)
    return c


def edit_box():
    c = Canvas(470, 70)
    c.poly(rrect_pts(2, 2, 468, 68, 20), fill=vgrad(0, 70, "#fffaf6", "#ffeef4"), outline="#e07aa8", width=3)
    c.poly(rrect_pts(8, 6, 462, 18, 6), fill=alpha("#f2c4d8", 90))
    # pencil mark on the right
    x, y = 438, 35
    c.poly(transform([(-5, -16), (5, -16), (5, 10), (0, 18), (-5, 10)], x, y, rot=35), fill=LEMON, outline=INK, width=2)
    return c


def comment_balloon():
    # speech balloon: the game stretches it to 600 x 200 and draws white outlined text on it
    c = Canvas(600, 200)
    c.poly(rrect_pts(6, 6, 594, 194, 44), fill=alpha("#ffd6e8", 255), outline=INK, width=3)
    c.poly(rrect_pts(14, 14, 586, 186, 38), fill=vgrad(14, 186, "#8a4a80", "#5f3262"))
    for x in range(40, 580, 44):
        c.circle(x, 26, 3, fill=alpha(WHITE, 40))
    heart(c, 562, 32, 12, fill=PINK, outline=INK, width=2, gloss=False)
    sparkle(c, 536, 24, 7, WHITE, 220)
    return c


def story_label(kind):
    """Story text boxes; the game scales them 1.4 times upward, so they are drawn squashed."""
    W, H = 600, 300
    k = 1.4
    c = Canvas(W, H)
    body = ("#7e4478", "#4e2a58")
    tab = {1: None, 2: ("#b8e2ff", "#6aaef0", "#2f6aae"), 3: ("#ffc2d8", "#f37aa8", "#b03c74")}[kind]
    top = 36 / k * 1.0 + 4  # room for the name tab above the box
    c.poly(rrect_pts(4, top, W - 4, H - 4, 30), fill="#ffd6e8" if kind != 2 else "#d6ecff", outline=INK, width=3)
    c.poly(rrect_pts(11, top + 6, W - 11, H - 11, 25), fill=vgrad(top, H, body[0], body[1]))
    # fine ruled lines, like letter paper
    for y in range(int(top + 40), H - 20, 31):
        c.stroke([(30, y), (W - 30, y)], alpha(WHITE, 18), 1.5)
    if tab:
        # name tab on the upper left (the game writes the name at x 10..310, y 480..510)
        c.poly(rrect_pts(26, 2, 276, top + 18, 16), fill=vgrad(2, top + 18, tab[0], tab[1]), outline=INK, width=3)
        c.poly(rrect_pts(36, 6, 266, 12, 4), fill=alpha(WHITE, 120))
    else:
        sparkle(c, 40, top + 4, 12, "#fff2a8", 255)
        sparkle(c, 62, top - 2, 7, WHITE, 230)
    heart(c, W - 40, H - 30, 11, fill=PINK if kind != 2 else SKY, outline=INK, width=2, gloss=False)
    img = c.result()
    return img


def header():
    # anchored top-left at the top of the screen (screen y = 1136 - row)
    c = Canvas(640, 150)
    # main strip 0..96 (screen 1040..1136)
    c.poly([(0, 0), (640, 0), (640, 84)] + catmull([(640, 84), (480, 96), (320, 90), (160, 96), (0, 84)], False, 8)[1:],
           fill=vgrad(0, 96, "#ffd9e8", "#ffb3cf"), outline=INK, width=3)
    for x in range(10, 640, 28):
        c.circle(x, 12, 3.5, fill=alpha(WHITE, 120))
    # character name plate (left), player name plate (right): the game writes the names in
    # white with a dark outline, so the plates are mid-deep and keep a light top edge
    c.poly(rrect_pts(10, 24, 324, 74, 25), fill=vgrad(24, 74, "#e0609f", "#b83c84"), outline=INK, width=3)
    c.poly(rrect_pts(30, 28, 304, 38, 5), fill=alpha(WHITE, 60))
    heart(c, 28, 30, 12, fill="#ff6f9f", outline=INK, width=2, gloss=False)
    c.poly(rrect_pts(398, 16, 630, 60, 20), fill=vgrad(16, 60, "#8a96ea", "#5c66c4"), outline=INK, width=3)
    c.poly(rrect_pts(414, 19, 614, 27, 4), fill=alpha(WHITE, 60))
    # heart tray hanging on the right (hearts at screen y 1022 = 114 here)
    c.poly(rrect_pts(396, 86, 628, 142, 26), fill=vgrad(86, 142, "#fff4f8", "#ffd6e6"), outline=INK, width=3)
    return c


def header_countdown():
    """The countdown's tab, hung under the heart tray at screen x 432..608, y 948..992 while
    stamina is short; the game writes "距离回复 m:ss" in its middle."""
    c = Canvas(176, 44)
    c.poly(rrect_pts(1.5, -12, 174.5, 42.5, 16), fill=vgrad(0, 44, "#fffaf2", "#ffe6d2"), outline=INK, width=3)
    return c


def header_unmei():
    c = Canvas(330, 74)
    # ribbon with "距离命运之日 还有 [days] 日"; the days number is written by the game at x 162..262
    pts = [(0, 6), (312, 6), (328, 37), (312, 68), (0, 68)]
    c.poly(pts, fill=vgrad(6, 68, "#fff1c9", "#ffd08a"), outline=INK, width=3)
    c.text(82, 25, "距离命运之日", 19, fill="#a03a6c")
    c.text(82, 50, "还有", 19, fill="#a03a6c")
    c.poly(rrect_pts(166, 14, 258, 62, 20), fill=vgrad(14, 62, "#d8559a", "#a3327a"), outline=INK, width=2.5)
    c.text(284, 38, "日", 24, fill="#b4477a")
    return c


def screen_header(title, theme):
    c = Canvas(640, 90)
    top, bottom, ink = THEMES[theme]
    pts = [(0, 0), (640, 0), (640, 70)] + catmull([(640, 70), (480, 84), (320, 78), (160, 84), (0, 70)], False, 8)[1:]
    c.poly(pts, fill=vgrad(0, 84, shade(top, 0.3), bottom), outline=ink, width=3)
    for x in range(14, 640, 30):
        c.circle(x, 10, 3, fill=alpha(WHITE, 120))
    c.poly(rrect_pts(190, 14, 450, 68, 27), fill=CREAM, outline=ink, width=3)
    c.text(320, 40, title, 32, fill=ink)
    for sx in (150, 490):
        sparkle(c, sx, 40, 13, WHITE, 240)
    return c


def stage_bar():
    # bottom shelf behind the help / collect / gallery buttons: centred at screen y 125, it runs
    # from y 200 (its top curve, under the buttons) down to the bottom edge of the screen
    c = Canvas(640, 250)
    top = 50
    pts = catmull([(0, top + 34), (160, top + 18), (320, top + 10), (480, top + 18), (640, top + 34)], False, 10)
    c.poly(pts + [(640, 252), (0, 252)], fill=vgrad(top, 250, "#fff3f8", "#ffd0e2"), outline=INK, width=3)
    for x in range(20, 640, 40):
        heart(c, x, top + 126, 6, fill=alpha("#ffb0cc", 180), outline=None, width=0, gloss=False)
    for x in range(40, 640, 40):
        heart(c, x, top + 168, 5, fill=alpha("#ffb0cc", 140), outline=None, width=0, gloss=False)
    return c


def statusbar_battle():
    c = Canvas(640, 120)
    pts = [(0, 0), (640, 0), (640, 100)] + catmull([(640, 100), (480, 114), (320, 108), (160, 114), (0, 100)], False, 8)[1:]
    c.poly(pts, fill=vgrad(0, 114, "#ffe0ec", "#ffb8d2"), outline=INK, width=3)
    for x in range(12, 640, 28):
        c.circle(x, 10, 3, fill=alpha(WHITE, 130))
    # trough of the experience bar (bar at x 18..622, screen y 1053 = 83 here)
    c.poly(rrect_pts(12, 62, 628, 104, 21), fill="#6e3a6c", outline=INK, width=3)
    c.poly(rrect_pts(16, 66, 624, 72, 3), fill=alpha(WHITE, 40))
    c.poly(rrect_pts(12, 18, 150, 54, 18), fill=vgrad(18, 54, "#ff9cc0", "#ee5f98"), outline=INK, width=2.5)
    c.text(81, 36, "EXP", 22, fill=WHITE, outline=INK, owidth=2.5)
    star(c, 172, 36, 13, fill=LEMON, outline=INK, width=2)
    return c


def bar_fill(w, h, c0, c1, ink):
    c = Canvas(w, h)
    r = h / 2
    c.poly(rrect_pts(1, 1, w - 1, h - 1, r), fill=hgrad(0, w, c0, c1))
    c.poly(rrect_pts(r * 0.6, h * 0.14, w - r * 0.6, h * 0.42, h * 0.14), fill=alpha(WHITE, 140))
    # diagonal candy stripes
    for x in range(-h, w, int(h * 1.1)):
        m = [(x, h - 2), (x + h * 0.45, h - 2), (x + h * 0.45 + h * 0.6, 2), (x + h * 0.6, 2)]
        c.poly(m, fill=alpha(WHITE, 38))
    c.stroke(rrect_pts(1, 1, w - 1, h - 1, r), alpha(ink, 200), 1.5, closed=True)
    return c


def touch_gauge_bg():
    c = Canvas(137, 32)
    c.poly(rrect_pts(2, 2, 135, 30, 14), fill="#6e3a6c", outline=WHITE, width=3)
    c.stroke(rrect_pts(0.5, 0.5, 136.5, 31.5, 16), INK, 1.5, closed=True)
    return c


def touch_gauge_title():
    c = Canvas(124, 44)
    c.poly(rrect_pts(3, 3, 121, 41, 19), fill=vgrad(3, 41, "#ffb0cc", "#f0689c"), outline=INK, width=3)
    heart(c, 22, 22, 11, fill="#ff4f86", outline=WHITE, width=2, gloss=False)
    c.text(72, 21, "心动值", 19, fill=WHITE, outline=INK, owidth=2.5)
    return c


def heart_icon(size, fill, blank=False):
    c = Canvas(size, size)
    s = size * 0.44
    if blank:
        c.poly(heart_pts(size / 2, size / 2 + 1, s), fill=alpha("#ffffff", 150), outline=alpha("#b98aa8", 255), width=size * 0.07)
        c.poly(heart_pts(size / 2, size / 2 + 1, s * 0.55), fill=alpha("#e8d4e2", 200))
    else:
        heart(c, size / 2, size / 2 + 1, s, fill=fill, outline=INK, width=max(2, min(5, size * 0.06)))
    return c


def banner(text, sub, theme, w, h, size, stars=True):
    """A ribbon with big words; `sub` goes on a small tab on its top edge, because the game lays the
    fever gauge and the next-story sign over the lower part of the banners."""
    c = Canvas(w, h)
    top, bottom, ink = THEMES[theme]
    tab_h = 36
    # with a tab, the words sit low enough that their outline clears it
    cy = max(h * 0.46, 4 + tab_h + 0.6 * size) if sub else h * 0.46
    # ribbon behind the words
    rib = [(30, cy - 36), (w - 30, cy - 36), (w - 6, cy - 6), (w - 30, cy + 38), (30, cy + 38), (6, cy - 6)]
    c.poly(catmull(rib, True, 3), fill=alpha(shade(top, 0.35), 230), outline=ink, width=3)
    if stars:
        for x, y, r in ((36, cy - 44, 18), (w - 40, cy + 34, 15), (w - 70, cy - 52, 10), (70, cy + 44, 9)):
            star(c, x, y, r, fill=LEMON, outline=ink, width=2.5)
    if sub:
        t1 = cy - 0.6 * size
        t0 = t1 - tab_h
        c.poly(rrect_pts(w / 2 - 120, t0, w / 2 + 120, t1, tab_h / 2), fill=vgrad(t0, t1, top, bottom),
               outline=ink, width=3)
        c.text(w / 2, (t0 + t1) / 2, sub, 22, fill=WHITE, outline=ink, owidth=2.5)
    grad = vgrad(cy - size * 0.6, cy + size * 0.5, "#fffbe0", "#ffd24a", "#ff9a3a")
    c.text(w / 2, cy, text, size, gradient=grad, outline=ink, owidth=size * 0.09, outline2=WHITE,
           owidth2=size * 0.17, shadow=(0, 5, alpha(ink, 150)))
    return c


def next_story():
    c = Canvas(500, 90)
    c.poly(rrect_pts(6, 8, 494, 82, 37), fill=alpha("#5f3262", 210), outline="#ffd6e8", width=4)
    c.text(236, 44, "点击画面 进入故事", 32, fill=WHITE, outline=PINK_D, owidth=3)
    for i in range(2):
        x = 430 + i * 22
        c.poly([(x, 30), (x + 16, 45), (x, 60)], fill="#ffd6e8")
    heart(c, 40, 45, 14, fill=PINK, outline=WHITE, width=2, gloss=False)
    return c


def navi_hand():
    """Pointing hand, pointing right (shown at half size)."""
    c = Canvas(170, 130)
    ink = INK
    skin = vgrad(24, 120, "#fff3ea", "#ffd6c4")
    shadow = alpha("#f0b8a8", 255)
    # frilly cuff
    c.poly(catmull([(8, 40), (34, 36), (40, 64), (34, 100), (8, 104), (2, 72)], True, 6),
           fill=vgrad(36, 104, "#ffb6d0", "#f0689c"), outline=ink, width=4)
    for y in (50, 66, 82, 98):
        c.circle(37, y, 7, fill="#ffffff", outline=ink, width=2.5)
    # palm and folded fingers
    palm = catmull([(40, 50), (70, 42), (98, 50), (108, 78), (100, 108), (70, 116), (44, 108), (38, 80)], True, 8)
    c.poly(palm, fill=skin, outline=ink, width=4)
    for i, y in enumerate((74, 92)):
        f = tube([(76, y), (104 - i * 3, y + 2)], [9, 9], 2)
        c.poly(f, fill=skin, outline=ink, width=3.5)
    # index finger, long and round-tipped, with a nail
    finger = tube([(80, 56), (124, 54), (156, 56)], [13, 12, 11], 6)
    c.poly(finger, fill=skin, outline=ink, width=4)
    c.poly(catmull([(144, 49), (158, 51), (158, 60), (144, 61)], True, 4), fill=alpha("#ffffff", 200))
    c.stroke(quad((110, 66), (116, 68), (122, 66)), shadow, 2.5)
    # thumb over the folded fingers
    c.poly(tube([(56, 70), (82, 68), (96, 74)], [10, 9, 8], 6), fill=skin, outline=ink, width=3.5)
    c.ellipse(60, 96, 9, 5, fill=alpha("#ff9cb8", 120))
    return c


def alpaca():
    """A fluffy alpaca, looking left at the girl. Drawn on 150 x 150 and kept at 100 x 100: the
    game shows it at 1.5 times, 150 units square, in the room's free corner right of the figure."""
    c = Canvas(150, 150)
    ink = INK
    wool = vgrad(0, 150, "#fffaf4", "#f1dfd0")
    # body: a round fluffy loaf with four little legs
    for x in (70, 92, 118, 136):
        c.poly(rrect_pts(x - 7, 118, x + 7, 146, 6), fill="#f3e3d6", outline=ink, width=3)
        c.poly(rrect_pts(x - 7, 138, x + 7, 146, 4), fill="#b89a88")
    body = catmull([(50, 92), (74, 72), (110, 70), (140, 84), (148, 108), (138, 128), (100, 134), (62, 128), (46, 110)],
                   True, 8)
    c.poly(body, fill=wool, outline=ink, width=3.5)
    for x, y in ((80, 84), (104, 80), (128, 90), (70, 110), (96, 112), (124, 112)):
        c.stroke(quad((x - 8, y), (x, y - 6), (x + 8, y)), alpha("#d8c0b0", 255), 2.2)
    c.poly(catmull([(140, 92), (150, 86), (148, 100)], True, 4), fill=wool, outline=ink, width=2.5)
    # neck
    neck = catmull([(20, 70), (44, 56), (62, 76), (66, 104), (40, 110), (24, 96)], True, 6)
    c.poly(neck, fill=wool, outline=ink, width=3.5)
    # scarf
    c.poly(catmull([(22, 84), (62, 76), (70, 92), (28, 100)], True, 5), fill=vgrad(76, 100, "#9fe0ff", "#4f9de0"),
           outline=ink, width=3)
    c.poly(catmull([(54, 88), (66, 90), (70, 116), (58, 114)], True, 4), fill="#4f9de0", outline=ink, width=2.5)
    # head
    head = catmull([(8, 34), (18, 16), (38, 10), (56, 18), (62, 38), (58, 60), (44, 74), (22, 74), (8, 62), (4, 48)], True, 8)
    c.poly(head, fill=wool, outline=ink, width=3.5)
    for ex, rot in ((20, -18), (50, 18)):
        e = transform([(0, 0), (7, -20), (14, 0)], ex - 7, 20, rot=rot, cx=7, cy=0)
        c.poly(catmull(e, True, 5), fill="#f6e6d8", outline=ink, width=3)
        c.poly(catmull(transform([(4, -2), (7, -13), (10, -2)], ex - 7, 20, rot=rot, cx=7, cy=0), True, 4), fill="#ffc0d0")
    for x, y, r in ((22, 16, 9), (34, 11, 10), (46, 15, 9)):
        c.circle(x, y, r, fill="#fffdf9", outline=ink, width=2.5)
    c.poly(catmull([(16, 22), (34, 14), (52, 22), (34, 28)], True, 5), fill="#fffdf9")
    # face looking left
    c.ellipse(22, 56, 15, 12, fill="#fff1e8", outline=ink, width=2.8)
    c.stroke(quad((17, 60), (22, 65), (27, 60)), ink, 2.2)
    c.stroke([(22, 53), (22, 60)], ink, 2)
    c.ellipse(18, 50, 2.2, 1.8, fill=ink)
    c.ellipse(26, 50, 2.2, 1.8, fill=ink)
    for ex in (16, 42):
        c.ellipse(ex, 38, 5, 6.5, fill="#3a2438")
        c.circle(ex - 1.5, 35.5, 2, fill=WHITE)
    c.ellipse(9, 48, 5, 3, fill=alpha("#ff9bb8", 160))
    c.ellipse(50, 50, 6, 3.5, fill=alpha("#ff9bb8", 160))
    return c.img.resize((100, 100), Image.LANCZOS)


def page_dot():
    """One page dot of the tutorial viewer: white, so that the viewer tints the current page's dot
    and the others; a soft plum rim keeps it visible on the white card."""
    c = Canvas(20, 20)
    c.circle(10, 10, 8.5, fill=WHITE, outline=alpha(INK, 150), width=1.5)
    return c


def stage_select_frame():
    w, h = 580, 720
    c = Canvas(w, h)
    panel(c, 6, 6, w - 6, h - 10, body=("#ffe9f2", "#ffd0e4"), rim="#ffffff", r=44)
    # spotlight where the enemy picture sits (screen y 660 -> 268 from the top)
    c.glow(ellipse_pts(w / 2, 272, 150, 120, 48)[:-1], alpha("#ffffff", 230), 24)
    for i in range(10):
        a = math.radians(i * 36)
        sparkle(c, w / 2 + 190 * math.cos(a), 272 + 150 * math.sin(a), 9 + (i % 3) * 3, "#ffb0cc", 255)
    # band behind the stage title (its text is centred near screen y 492 -> 436 from the top)
    c.poly(rrect_pts(22, 392, w - 22, 478, 43), fill=vgrad(392, 478, "#ff9cc0", "#e85a92"), outline=INK, width=3)
    c.poly(rrect_pts(60, 398, w - 60, 410, 6), fill=alpha(WHITE, 110))
    # progress plate (the numbers sit at screen y 410..454, x 260..560 -> 474..518 from the top)
    c.poly(rrect_pts(40, 482, w - 26, 526, 22), fill=alpha("#6e3a6c", 225), outline=INK, width=3)
    c.text(120, 504, "进度", 24, fill=WHITE, outline=INK, owidth=2)
    heart(c, 176, 504, 10, fill=PINK, outline=WHITE, width=1.5, gloss=False)
    heart(c, 56, 46, 18, fill=PINK, outline=INK, width=2.5, gloss=True)
    heart(c, w - 56, 46, 18, fill=PINK, outline=INK, width=2.5, gloss=True)
    c.text(w / 2, 52, "今日的目标", 30, fill="#b4477a", outline=WHITE, owidth=3)
    return c


def gallery_btn(c, pressed):
    pill(c, 4, 4, c.w - 4, c.h - 9, "pink", pressed, drop=6)
    for x in (34, c.w - 34):
        heart(c, x, (c.h - 9) / 2 + (3 if pressed else 0), 12, fill="#ffffff", outline=THEMES["pink"][2],
              width=2, gloss=False)


def help_btn(c, pressed):
    y0, y1 = pill(c, 4, 4, c.w - 4, c.h - 9, "lav", pressed, drop=6, radius=34)
    cy = (y0 + y1) / 2
    star(c, 42, cy, 16, fill=LEMON, outline=THEMES["lav"][2], width=2.2)
    for i in range(2):
        x = c.w - 52 + i * 14
        c.poly([(x, cy - 10), (x + 12, cy), (x, cy + 10)], fill=alpha(WHITE, 220))


def title_logo():
    w, h = 600, 380
    c = Canvas(w, h)
    # soft glow and hearts behind
    c.glow(ellipse_pts(w / 2, 170, 250, 110, 48)[:-1], alpha("#ffffff", 170), 30)
    heart(c, 112, 84, 34, fill="#ff8fb8", outline=INK, width=3.5)
    heart(c, 508, 238, 24, fill="#ffb0cc", outline=INK, width=3)
    star(c, 520, 70, 20, fill=LEMON, outline=INK, width=3)
    sparkle(c, 80, 250, 16, WHITE, 255)
    sparkle(c, 470, 40, 11, WHITE, 255)
    grad = vgrad(110, 240, "#ffffff", "#ffd0e2", "#ff7aa8")
    # letters with a little wave
    word = "tapstory"
    sizes = [112] * len(word)
    x = 58
    for i, ch in enumerate(word):
        cw = c.text_size(ch, sizes[i])[0]
        yy = 172 + 14 * math.sin(i * 0.9)
        c.text(x + cw / 2, yy, ch, sizes[i], gradient=grad, outline=INK, owidth=8, outline2=WHITE, owidth2=15,
               shadow=(0, 7, alpha("#5b3557", 170)))
        x += cw + 2
    # subtitle ribbon
    rib = [(90, 270), (510, 270), (540, 300), (510, 330), (90, 330), (60, 300)]
    c.poly(catmull(rib, True, 3), fill=vgrad(270, 330, "#ffb0cc", "#e85a92"), outline=INK, width=3.5)
    c.text(300, 299, "～距离命运之日的恋爱物语～", 28, fill=WHITE, outline=INK, owidth=3)
    return c


def make():
    both_states("btn_common", 150, 80, common_button)
    both_states("btn_close", 210, 56, close_button)
    both_states("btn_start", 320, 96, captioned("coral", "出发！", 40, icon=None))
    both_states("btn_cancel", 240, 70, captioned("grey", "取消", 30))
    both_states("btn_menu", 260, 110, stage_button)
    both_states("btn_menu_help", 130, 142, menu_icon_button("帮助", "lav", icon_question))
    both_states("btn_menu_story", 130, 142, menu_icon_button("回忆", "sky", icon_book))
    both_states("bg_gallery_btn", 320, 84, gallery_btn)
    both_states("bg_help_btn", 500, 110, help_btn)
    for kind in ("bgm", "se"):
        c = Canvas(250, 96)
        sound_button(kind, False)(c, False)
        save_png(c, "Images/btn_%s.png" % kind)
        c = Canvas(250, 96)
        sound_button(kind, True)(c, True)
        save_png(c, "Images/btn_%s_active.png" % kind)
    c = Canvas(160, 64)
    skip_button(c, False)
    save_png(c, "Images/btn_skip.png")
    c = Canvas(110, 112)
    arrow_right(c, False)
    save_png(c, "Images/btn_tutorial_right.png")

    save_png(popup(520), "Images/bg_popup.png")
    save_png(popup(540, edit=True), "Images/bg_popup_edit.png")
    save_png(edit_box(), "Images/bg_edit.png")
    save_png(comment_balloon(), "Images/bg_comment.png")
    for k in (1, 2, 3):
        save_png(story_label(k), "Images/bg_story_label%d.png" % k)
    save_png(header(), "Images/bg_header.png")
    save_png(header_unmei(), "Images/bg_header_unmei.png")
    save_png(header_countdown(), "Images/bg_header_countdown.png")
    save_png(screen_header("帮助", "lav"), "Images/header_help.png")
    save_png(screen_header("回忆画廊", "sky"), "Images/header_gallery.png")
    save_png(stage_bar(), "Images/bg_stage_select.png")
    save_png(statusbar_battle(), "Images/img_statusbar_battle.png")
    save_png(bar_fill(604, 34, "#ff7eb0", "#ff4f86", INK), "Images/img_gage1.png")
    save_png(bar_fill(400, 30, "#ffe066", "#ff7a3a", INK), "Images/img_gage_fever.png")
    c = Canvas(460, 64)
    c.poly(rrect_pts(4, 4, 456, 60, 28), fill="#6e3a6c", outline=WHITE, width=4)
    c.stroke(rrect_pts(1.5, 1.5, 458.5, 62.5, 30), INK, 2, closed=True)
    save_png(c, "Images/img_gage_fever_bg.png")
    save_png(touch_gauge_bg(), "Images/img_touch_gage_bg.png")
    save_png(bar_fill(125, 22, "#ffb0cc", "#ff3f7a", INK), "Images/img_touch_gage.png")
    save_png(touch_gauge_title(), "Images/img_touch_gage_title.png")
    save_png(heart_icon(40, "#ff5f92"), "Images/img_touch_gage_heart.png")
    save_png(heart_icon(42, "#ff5f92"), "Images/img_heart_small.png")
    save_png(heart_icon(42, "#ff5f92", blank=True), "Images/img_heart_blank.png")
    save_png(heart_icon(200, "#ff5f92"), "Images/img_heart_big.png")
    save_png(banner("升级啦！", "新的故事解锁", "pink", 560, 190, 84), "Images/img_stage_clear.png")
    save_png(banner("FEVER TIME!", "快点击！", "coral", 560, 180, 72), "Images/img_fever_now.png")
    save_png(banner("FEVER 结束", None, "lav", 520, 150, 70), "Images/img_fevertime_fin.png")
    save_png(next_story(), "Images/img_nextstory.png")
    save_png(navi_hand(), "Images/navi.png")
    save_png(alpaca(), "Images/img_alpaca.png")
    save_png(page_dot(), "Images/img_page_dot.png")
    save_png(stage_select_frame(), "Images/stage_select_2.png")
    save_png(title_logo(), "Images/title.png")
