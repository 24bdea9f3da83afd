"""The tutorial pages: 560 x 780 cards, shown centred over the screen. Each has a title, a small
illustration made from the game's own pictures, and a short explanation in Chinese.

Built after the interface, character and enemy pictures, which the illustrations reuse.
The arrows of the viewer cover the card's sides around 460 px from the top, its page dots sit
70 px above the card's bottom and the close button covers the bottom edge, so text keeps to the
middle and stops above the dots."""
import math
import os

from PIL import Image

import artlib
from artlib import Canvas, alpha, catmull, rrect_pts, save_png, shade, vgrad
from style import INK, WHITE, THEMES, heart, sparkle

PW, PH = 560, 780


def asset(rel):
    return Image.open(os.path.join(artlib.OUT_ROOT, rel)).convert("RGBA")


def put(c, rel_or_img, cx, cy, scale=1.0, crop=None, rot=0):
    im = asset(rel_or_img) if isinstance(rel_or_img, str) else rel_or_img
    if crop:
        im = im.crop(crop)
    if rot:
        im = im.rotate(rot, expand=True, resample=Image.BICUBIC)
    ss = c.ss
    im = im.resize((max(1, int(im.width * scale * ss)), max(1, int(im.height * scale * ss))), Image.LANCZOS)
    c.img.alpha_composite(im, (int(cx * ss - im.width / 2), int(cy * ss - im.height / 2)))


def card(title, theme):
    c = Canvas(PW, PH)
    top, bottom, ink = THEMES[theme]
    c.glow(rrect_pts(14, 20, PW - 14, PH - 4, 40), alpha("#2a1028", 120), 12)
    c.poly(rrect_pts(8, 8, PW - 8, PH - 14, 40), fill="#ffffff", outline=INK, width=3)
    c.poly(rrect_pts(18, 18, PW - 18, PH - 24, 32), fill=vgrad(18, PH, "#fffaf4", "#fff0f4"))
    # dotted border
    for i in range(0, 72):
        t = i / 72
        pts = rrect_pts(30, 30, PW - 30, PH - 36, 26)
        p = pts[int(t * len(pts)) % len(pts)]
        c.circle(p[0], p[1], 2.2, fill=alpha(top, 255))
    # title ribbon
    c.poly(rrect_pts(40, 40, PW - 40, 112, 36), fill=vgrad(40, 112, shade(top, 0.2), bottom), outline=ink, width=3)
    # a badge, not a number: tutorial books share pages, and the viewer draws the page dots
    c.poly(rrect_pts(56, 48, 150, 104, 28), fill=WHITE, outline=ink, width=2.5)
    heart(c, 103, 76, 15, fill=bottom, outline=ink, width=2, gloss=False)
    c.text((150 + PW - 40) / 2, 75, title, 32, fill=WHITE, outline=ink, owidth=3)
    return c


def scene_box(c, y0, y1, bg=None):
    """Frame of the illustration; bg is a picture path drawn inside, cropped to fit."""
    x0, x1 = 96, PW - 96
    m, mx, my = c.poly_mask(rrect_pts(x0, y0, x1, y1, 24))
    if bg:
        im = asset(bg)
        w, h = x1 - x0, y1 - y0
        k = max(w / im.width, h / im.height)
        im = im.resize((int(im.width * k), int(im.height * k)), Image.LANCZOS)
        ox, oy = (im.width - w) // 2, (im.height - h) // 2
        im = im.crop((ox, oy, ox + w, oy + h)).resize((w * c.ss, h * c.ss), Image.LANCZOS)
        full = Image.new("RGBA", c.img.size, (0, 0, 0, 0))
        full.paste(im, (int(x0 * c.ss), int(y0 * c.ss)))
        c.composite(full, m, mx, my)
    else:
        c.composite(vgrad(y0, y1, "#e8f4ff", "#fff0f6"), m, mx, my)
    c.stroke(rrect_pts(x0, y0, x1, y1, 24), INK, 3, closed=True)
    return x0, x1


def tap_mark(c, x, y, r=30):
    for k, a in ((1.0, 200), (0.66, 140)):
        c.circle(x, y, r * k, fill=None, outline=alpha(WHITE, a), width=4)
    for i in range(8):
        t = math.radians(i * 45)
        c.stroke([(x + (r + 6) * math.cos(t), y + (r + 6) * math.sin(t)),
                  (x + (r + 16) * math.cos(t), y + (r + 16) * math.sin(t))], alpha("#fff6a0", 230), 4)


def hand(c, x, y, scale=0.5, rot=0):
    # the pointing hand points right; rotate -90 points up... the tutorial pages use it pointing at taps
    put(c, "Images/navi.png", x, y, scale, rot=rot)


def body_text(c, y, lines, size=27, colour="#6e3a6c", hi=None, line_h=44):
    for i, s in enumerate(lines):
        c.text(PW / 2, y + i * line_h, s, size, fill=colour)


def page_1_1():
    c = card("目标：收集道具", "pink")
    scene_box(c, 140, 440, "Images/bg_battle0.png")
    for x, y, s in ((190, 230, 0.55), (360, 260, 0.6), (250, 360, 0.6), (400, 380, 0.5)):
        put(c, "Images/img_enemy0_1.png", x, y, s)
    tap_mark(c, 250, 360)
    hand(c, 300, 410, 0.42, rot=90)
    body_text(c, 490, ["画面里到处跑的可爱道具，", "点一下就能收集！", "收集到的经验值会飞进", "上方的经验条。"])
    return c


def page_1_2():
    c = card("目标：解锁故事", "pink")
    scene_box(c, 140, 440, None)
    put(c, "Images/img_statusbar_battle.png", 280, 200, 0.56)
    put(c, "Images/img_gage1.png", 280 - 338 * 0.56 * 0.5 + 300 * 0.56 * 0.5 - 2, 200 + (83 - 60) * 0.56, 0.56,
        crop=(0, 0, 420, 34))
    c.text(402, 184, "EXP满了！", 20, fill=WHITE, outline=INK, owidth=2.5)
    put(c, "Images/img_stage_clear.png", 280, 300, 0.52)
    put(c, "Images/img_nextstory.png", 280, 390, 0.56)
    body_text(c, 490, ["经验条集满就会「升级」，", "和她的新故事就解锁了！", "一起迎接", "「命运之日」吧♪"])
    return c


def page_2_1():
    c = card("游戏的进行方式", "sky")
    scene_box(c, 140, 440, "Images/bg_00_01.jpg")
    put(c, "Images/bg_stage_select.png", 280, 400, 0.575, crop=(0, 50, 640, 200))
    put(c, "Images/btn_menu.png", 280, 386, 0.6)
    for i in range(5):
        put(c, "Images/img_heart_small.png" if i < 3 else "Images/img_heart_blank.png", 200 + i * 40, 180, 0.8)
    c.text(280, 222, "体力", 22, fill=WHITE, outline=INK, owidth=2.5)
    hand(c, 410, 404, 0.4, rot=180)
    body_text(c, 490, ["在房间里点「去收集！」，", "消耗1点体力（♥）", "就能进入关卡。", "体力每5分钟回复1点。"])
    return c


def page_2_2():
    c = card("每天的循环", "sky")
    scene_box(c, 140, 440, None)
    steps = [("房间", "Images/btn_menu_story.png"), ("收集", "Images/img_enemy3_1.png"), ("故事", "Images/img_heart_small.png")]
    xs = (170, 280, 390)
    for (label, pic), x in zip(steps, xs):
        c.circle(x, 260, 46, fill=WHITE, outline=INK, width=3)
        put(c, pic, x, 256, 0.55 if "enemy" in pic else (0.5 if "menu" in pic else 1.3),
            crop=(0, 0, 130, 100) if "menu" in pic else None)
        c.text(x, 336, label, 24, fill="#6e3a6c")
    for x in (225, 335):
        c.poly([(x - 8, 250), (x + 8, 260), (x - 8, 270)], fill="#f0689c")
    c.stroke(catmull([(390, 360), (280, 410), (170, 360)], False, 8), "#f0689c", 4)
    c.poly([(170, 350), (160, 372), (184, 368)], fill="#f0689c")
    body_text(c, 490, ["和她聊天、收集道具、", "阅读故事……", "每天一点点推进，", "距离命运之日越来越近。"])
    return c


def page_3_1():
    c = card("FEVER时间", "coral")
    scene_box(c, 140, 440, "Images/bg_battle2.png")
    c.soft_circle(280, 300, 70, alpha("#fff27a", 170), 20)
    put(c, "Images/img_enemy2_1.png", 280, 290, 0.8)
    for i in range(8):
        t = math.radians(i * 45)
        sparkle(c, 280 + 86 * math.cos(t), 290 + 70 * math.sin(t), 10, "#fff6a0", 255)
    tap_mark(c, 280, 300)
    hand(c, 330, 380, 0.42, rot=90)
    body_text(c, 490, ["闪闪发光的是FEVER道具！", "点击它就会开始", "「FEVER时间」。"])
    return c


def page_3_2():
    c = card("FEVER时间", "coral")
    scene_box(c, 140, 440, "Images/bg_battle2.png")
    put(c, "Images/img_fever_now.png", 280, 200, 0.55)
    put(c, "Images/img_gage_fever_bg.png", 280, 270, 0.7)
    put(c, "Images/img_gage_fever.png", 280 - 40 * 0.7, 270, 0.7, crop=(0, 0, 320, 30))
    for x, y in ((170, 340), (250, 380), (330, 350), (400, 390), (200, 400)):
        put(c, "Images/img_enemy2_1.png", x, y, 0.4)
    body_text(c, 490, ["FEVER中道具会不断出现！", "在计时条用完之前，", "尽情点击收集吧！"])
    return c


def page_4_1():
    c = card("连续挑战", "lav")
    scene_box(c, 140, 440, "Images/bg_battle4.png")
    put(c, "Images/img_gage_fever_bg.png", 280, 190, 0.7)
    put(c, "Images/img_gage_fever.png", 280 - 120 * 0.7, 190, 0.7, crop=(0, 0, 160, 30))
    c.text(370, 190, "2连续挑战中", 20, fill=WHITE, outline="#e0304a", owidth=2.5)
    c.soft_circle(280, 320, 64, alpha("#fff27a", 170), 20)
    put(c, "Images/img_enemy4_1.png", 280, 315, 0.72)
    tap_mark(c, 280, 320)
    hand(c, 330, 400, 0.42, rot=90)
    body_text(c, 490, ["FEVER中又出现了发光道具？", "点击它，计时条会重新集满，", "FEVER时间继续！", "连续挑战越多，收获越多♪"])
    return c


def page_5_1():
    c = card("体力回复", "pink")
    scene_box(c, 140, 440, "Images/bg_03_01.jpg")
    body = asset("Images/chara/img_03_body.png")
    face = asset("Images/chara/img_face_1.png")
    body.alpha_composite(face)
    # only the part of her inside the illustration frame
    put(c, body, 280, 326, 0.34, crop=(120, 20, 520, 700))
    put(c, "Images/img_touch_gage_title.png", 150, 170, 0.7)
    put(c, "Images/img_touch_gage_bg.png", 150, 260, 1.0, rot=90)
    put(c, "Images/img_touch_gage.png", 150, 276, 1.0, crop=(0, 0, 95, 22), rot=90)
    put(c, "Images/img_touch_gage_heart.png", 150, 228, 0.9)
    for x, y, s in ((330, 250, 14), (360, 210, 10), (300, 200, 9)):
        heart(c, x, y, s, fill="#ff6f9f", outline=WHITE, width=2, gloss=False)
    tap_mark(c, 285, 300, 26)
    hand(c, 380, 320, 0.42, rot=180)
    body_text(c, 490, ["点击她来积攒心动值！", "心动值满了会变成大爱心，", "体力不满5点时，", "就能回复1点体力♥"])
    return c


PAGES = {
    "1_1": page_1_1, "1_2": page_1_2, "2_1": page_2_1, "2_2": page_2_2,
    "3_1": page_3_1, "3_2": page_3_2, "4_1": page_4_1, "5_1": page_5_1,
}


def make():
    for name, fn in PAGES.items():
        save_png(fn(), "Images/tutorial_%s.png" % name)
