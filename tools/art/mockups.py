#!/usr/bin/python3
"""Mock-ups of the game's screens, composed from the pictures at the places the screens put them,
to check by eye that they fit together: mockups.py OUT_DIR [chara_id].

Positions are design units (640 x 1136, origin at the lower left, y up), as the screens use them.
"""
import os
import random
import sys

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import artlib  # noqa: E402

ASSETS = os.path.normpath(os.path.join(HERE, "..", "..", "assets"))
W, H = 640, 1136


def pic(rel):
    return Image.open(os.path.join(ASSETS, rel)).convert("RGBA")


def place(screen, im, x, y, ax=0.5, ay=0.5, sx=1.0, sy=None, opacity=255, rot=0, tint=None):
    sy = sx if sy is None else sy
    if tint is not None:
        a = im.getchannel("A")
        im = Image.new("RGBA", im.size, tint + (255,))
        im.putalpha(a)
    if sx < 0:
        im = im.transpose(Image.FLIP_LEFT_RIGHT)
        sx = -sx
    if (sx, sy) != (1, 1):
        im = im.resize((max(1, int(im.width * sx)), max(1, int(im.height * sy))), Image.LANCZOS)
    if rot:
        # design rotation is clockwise; PIL's is counter-clockwise
        im = im.rotate(-rot, expand=True, resample=Image.BICUBIC)
    if opacity != 255:
        a = im.getchannel("A").point(lambda v: v * opacity // 255)
        im.putalpha(a)
    left = int(round(x - ax * im.width))
    top = int(round((H - y) - (1 - ay) * im.height))
    screen.alpha_composite(im, (left, top)) if left >= 0 and top >= 0 and left + im.width <= W and top + im.height <= H \
        else _paste_clipped(screen, im, left, top)


def _paste_clipped(screen, im, left, top):
    layer = Image.new("RGBA", screen.size, (0, 0, 0, 0))
    layer.paste(im, (left, top), im)
    screen.alpha_composite(layer)


def label(screen, x, y, text, size, colour=(255, 255, 255), outline=None, ow=0, width=None, align="left",
          line_h=44, bold=False, box_h=None, valign="top", opacity=255):
    """A label placed by its lower-left corner (the game's labels ignore their anchor)."""
    f = artlib.font(size, bold)
    lines = text.split("\n")
    bw = width or max(f.getlength(s) for s in lines)
    bh = box_h or line_h * len(lines)
    layer = Image.new("RGBA", screen.size, (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    top = H - y - bh
    if valign == "center":
        top += (bh - line_h * len(lines)) / 2
    for i, s in enumerate(lines):
        lw = f.getlength(s)
        lx = x + (0 if align == "left" else (bw - lw) / 2 if align == "center" else bw - lw)
        ly = top + i * line_h + line_h / 2
        d.text((lx, ly), s, font=f, fill=colour + (opacity,), anchor="lm", stroke_width=ow,
               stroke_fill=(outline or (0, 0, 0)) + (opacity,))
    screen.alpha_composite(layer)


def body(cid, face):
    b = pic("Images/chara/img_%02d_body.png" % cid)
    if 3 <= cid <= 8 and face:
        b.alpha_composite(pic("Images/chara/img_face_%d.png" % face))
    return b


def home(cid, face=6, serif="今天也来看我啦？$一起加油吧！", stamina=3, gauge=60):
    s = Image.new("RGBA", (W, H))
    place(s, pic("Images/bg_%02d_01.jpg" % cid), 0, 0, 0, 0)
    if 5 <= cid <= 10:
        place(s, pic("Images/img_alpaca.png"), 540 if cid <= 6 else 664, 854 if cid <= 6 else 688, sx=1.5)
    place(s, body(cid, face), 320, 568 if cid == 1 else 230)
    # status bar: header
    place(s, pic("Images/bg_header.png"), 0, H, 0, 1)
    place(s, pic("Images/bg_header_unmei.png"), 0, H - 90, 0, 1)
    for i in range(5):
        place(s, pic("Images/img_heart_blank.png"), 422 + 45 * i, 1022)
        if i < stamina:
            place(s, pic("Images/img_heart_small.png"), 422 + 45 * i, 1022)
    label(s, 394, 1075, "阿树", 22, outline=(100, 100, 255), ow=2, width=240, align="center", opacity=180)
    label(s, 0, 1066, "小桃", 32, outline=(255, 60, 150), ow=3, width=330, align="center", opacity=180)
    label(s, 162, 994, "78", 27, outline=(255, 50, 130), ow=1, width=100, align="center", opacity=220)
    label(s, 519, 1025, "距离回复 4:12", 16, colour=(0, 0, 0))
    # bottom bar and menus
    place(s, pic("Images/bg_stage_select.png"), 320, 125)
    place(s, pic("Images/btn_menu.png"), 320, 200)
    place(s, pic("Images/btn_menu_help.png"), 120, 200)
    place(s, pic("Images/btn_menu_story.png"), 520, 200)
    # touch gauge
    gx, gy = 70, 930
    place(s, pic("Images/img_touch_gage_title.png"), gx, gy + 20)
    place(s, pic("Images/img_touch_gage_bg.png"), gx, gy - 90, rot=-90)
    g = pic("Images/img_touch_gage.png")
    full = Image.new("RGBA", g.size)
    full.paste(g.crop((0, 0, int(g.width * gauge / 100), g.height)), (0, 0))
    place(s, full, gx, gy - 90, rot=-90)
    place(s, pic("Images/img_touch_gage_heart.png"), gx, gy - 154 + 1.25 * gauge)
    if serif:
        place(s, pic("Images/bg_comment.png"), 320, 350, sx=0.98, sy=1.2, opacity=200)
        label(s, 70, 240, serif.replace("$", "\n"), 32, outline=(0, 0, 0), ow=2, width=480, box_h=210)
    return s


def battle(cid, fever=True):
    rnd = random.Random(cid)
    s = Image.new("RGBA", (W, H))
    place(s, pic("Images/bg_battle%d.png" % cid), W / 2, H, 0.5, 1)
    place(s, pic("Images/img_statusbar_battle.png"), 0, H, 0, 1)
    g = pic("Images/img_gage1.png")
    place(s, g.crop((0, 0, int(g.width * 0.45), g.height)), 18, 1053, 0, 0.5)
    label(s, 0, 1032, "45/100", 34, width=600, align="right")
    pos = [(rnd.random() * 600 + 20, rnd.random() * 500 + 200) for _ in range(12)]
    for i, (x, y) in enumerate(sorted(pos, key=lambda p: -p[1])):
        im = pic("Images/img_enemy%d_%d.png" % (cid, 1 + (i % 2)))
        place(s, im, x, y, sx=0.7 * (1 if i % 3 else -1), sy=0.7)
    if fever:
        place(s, pic("Images/img_fever_now.png"), 320, 916)  # where its drop ends
        place(s, pic("Images/img_gage_fever_bg.png"), 320, 830)
        gf = pic("Images/img_gage_fever.png")
        place(s, gf.crop((0, 0, int(gf.width * 0.7), gf.height)), 320 - gf.width / 2, 830, 0, 0.5)
        label(s, 60 + 320, 830 - 22, "2连续挑战中", 20, outline=(255, 0, 0), ow=2, width=180, align="right")
    return s


def story(bg, hid, face, speaker_name, text, box=3):
    s = Image.new("RGBA", (W, H), (0, 0, 0, 255))
    place(s, pic("Images/story/bg_%02d.jpg" % bg), W / 2, H / 2)
    place(s, body(hid, face), 320, 250)
    place(s, pic("Images/bg_story_label%d.png" % box), 320, 100, 0.5, 0, sx=1.0, sy=1.4, opacity=200)
    label(s, 70, 110, text, 34, outline=(0, 0, 0), ow=2, width=500, box_h=340)
    if speaker_name:
        label(s, 10, 480, speaker_name, 24, colour=(0, 0, 0), outline=(255, 255, 255), ow=3, width=300,
              align="center", bold=True, line_h=30)
    label(s, 550, 140, "▼", 20)
    place(s, pic("Images/btn_skip.png"), 20, 1100, 0, 1)
    return s


def gallery(page, locked=False):
    s = Image.new("RGBA", (W, H))
    place(s, pic("Images/bg_gallery.png"), W / 2, H, 0.5, 1)
    place(s, pic("Images/story/bg_02.jpg" if page == 1 else "Images/bg_%02d_01.jpg" % page), 0, 0, 0, 0)
    b = pic("Images/chara/img_%02d_body.png" % (22 if page == 1 else page))
    place(s, b, 320, 550, sx=0.6, tint=(0, 0, 0) if locked else None)
    if 3 <= page <= 8:
        place(s, pic("Images/chara/img_face_6.png"), 320, 550, sx=0.6, tint=(0, 0, 0) if locked else None)
    if 5 <= page <= 9:
        place(s, pic("Images/img_alpaca.png"), 540 if page <= 6 else 664, 854 if page <= 6 else 688, sx=1.5)
    place(s, pic("Images/bg_gallery_btn.png"), 320, 235)
    label(s, 0, 240 - 22, "查看故事", 40, width=640, align="center")
    place(s, pic("Images/btn_tutorial_right.png"), 540, H / 2)
    place(s, pic("Images/btn_tutorial_right.png"), 100, H / 2, sx=-1, sy=1)
    place(s, pic("Images/header_gallery.png"), 0, H - 15, 0, 1)
    place(s, pic("Images/btn_close.png"), 320, 145, 0.5, 0)
    return s


def popup_over(s, title, message, neg, pos):
    dim = Image.new("RGBA", (W, H), (30, 30, 30, 170))
    s.alpha_composite(dim)
    place(s, pic("Images/bg_popup.png"), W / 2, H / 2)
    if title:
        label(s, 0, 760 - 35, title, 28, width=640, align="center", line_h=50, box_h=70)
    label(s, 80, 430 if title else 480, message, 28, width=480, box_h=300, align="center", line_h=36)
    for x in ((230, 410) if neg else (320,)):
        place(s, pic("Images/btn_common.png"), x, 420)
    if neg:
        label(s, 133, 420 - 38, neg, 20, width=200, align="center", line_h=50)
    label(s, 313 if neg else 225, 420 - 38, pos, 20, width=200, align="center", line_h=50)
    return s


def stage_select(s, cid):
    place(s, Image.new("RGBA", (W, H), (30, 30, 30, 100)), 0, 0, 0, 0)
    place(s, pic("Images/stage_select_2.png"), W / 2, H / 2)
    place(s, pic("Images/img_enemy%d_1.png" % cid), W / 2, 660)
    label(s, 260, 410 - 22, "12 / 40", 40, width=300, align="right")
    label(s, 0, 470, "草莓软糖", 80, outline=(0, 0, 0), ow=5, width=640, align="center", line_h=44)
    place(s, pic("Images/btn_start.png"), W / 2, 340)
    place(s, pic("Images/btn_cancel.png"), W / 2, 250)
    return s


def tutorial_over(s, name):
    s.alpha_composite(Image.new("RGBA", (W, H), (30, 30, 30, 170)))
    place(s, pic("Images/tutorial_%s.png" % name), W / 2, H / 2)
    place(s, pic("Images/btn_close.png"), W / 2, 135, 0.5, 0)
    place(s, pic("Images/btn_tutorial_right.png"), 540, 500)
    place(s, pic("Images/btn_tutorial_right.png"), 100, 500, sx=-1, sy=1)
    return s


def edit_popup(s):
    s.alpha_composite(Image.new("RGBA", (W, H), (30, 30, 30, 170)))
    place(s, pic("Images/bg_popup_edit.png"), W / 2, 788)
    label(s, 0, 1000 - 35, "输入姓名", 28, width=640, align="center", line_h=50, box_h=70)
    label(s, 80, 680, "请输入主角(男性)的姓名(无需姓氏，\n只要名字・昵称，8个字以内)\n\n※如果你是女性的话，\n请输入喜欢的男性的姓名", 28,
          width=480, box_h=300, line_h=36)
    place(s, pic("Images/bg_edit.png"), 85, 665, 0, 0)
    label(s, 95, 665, "姓名或者昵称", 30, colour=(166, 166, 166), line_h=70)
    place(s, pic("Images/btn_common.png"), 320, 610)
    label(s, 225, 610 - 38, "确认", 20, width=200, align="center", line_h=50)
    return s


def help_screen():
    s = Image.new("RGBA", (W, H))
    place(s, pic("Images/bg_help.png"), W / 2, H, 0.5, 1)
    place(s, pic("Images/header_help.png"), 0, H - 15, 0, 1)
    items = ["目标", "游戏的进行方式", "ＦＥＶＥＲ时间", "体力回复", "支援开发者"]
    bh = pic("Images/bg_help_btn.png")
    total = len(items) * bh.height + (len(items) - 1) * 30
    top = 700 + total / 2
    for i, t in enumerate(items):
        cy = top - bh.height / 2 - i * (bh.height + 30)
        place(s, bh, W / 2, cy)
        label(s, 0, cy - 22, t, 40, width=640, align="center",
              colour=(166, 166, 166) if i == 4 else (255, 255, 255))
    place(s, pic("Images/btn_bgm.png"), W / 2 - 5 - 125, 290)
    place(s, pic("Images/btn_se_active.png"), W / 2 + 5 + 125, 290)
    place(s, pic("Images/btn_close.png"), W / 2, 145, 0.5, 0)
    return s


def main(out, cid=0):
    os.makedirs(out, exist_ok=True)
    shots = {
        "home": home(cid),
        "home5": home(5, face=1),
        "home11": home(11, serif=None),
        "battle": battle(cid),
        "story": story(2, 22, 6, "小樱", "那年夏天，你说过的话，$我一直都记得哦。"),
        "story5": story(4, 5, 8, "美羽", "今天的演出，你会来看的吧？"),
        "gallery": gallery(1),
        "gallery_locked": gallery(7, locked=True),
        "popup": popup_over(home(cid, serif=None), "", "将要消耗体力\n移动至目标关卡，\n\n请问您确定吗？", "取消", "OK"),
        "stage": stage_select(home(cid, serif=None), cid),
        "tutorial": tutorial_over(battle(cid, fever=False), "1_1"),
        "edit": edit_popup(story(2, 21, 6, None, "")),
        "help": help_screen(),
    }
    for k, im in shots.items():
        im.convert("RGB").save(os.path.join(out, "mock_%s.png" % k))
    # one sheet of the four main screens side by side at half size
    names = ["home", "battle", "story", "gallery", "home5", "story5", "stage", "popup", "tutorial", "edit", "help", "home11"]
    sheet = Image.new("RGB", (W // 2 * 6, H // 2 * 2), (40, 30, 40))
    for i, k in enumerate(names):
        im = shots[k].convert("RGB").resize((W // 2, H // 2), Image.LANCZOS)
        sheet.paste(im, ((i % 6) * W // 2, (i // 6) * H // 2))
    sheet.save(os.path.join(out, "mock_sheet.png"))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "/tmp", int(sys.argv[2]) if len(sys.argv) > 2 else 0)
