#!/usr/bin/python3
"""Pictures of every screen at every character, taken with the offscreen runner and put side by
side on contact sheets, so that a change to a layout or a picture can be looked at everywhere at
once.

For each character (0 to 11) a save is made at her stage (names given, tutorials seen, three
hearts at home so that the countdown shows) and the game is played from there as a player would: the
home screen, the stage panel, its confirmation, the popup without stamina, the battle and its
closing speech, the gallery page and a line of her chapter. The help screen and every page of every tutorial book
come once. One sheet per screen is written:

    docs/images/contact-sheet-home.png       home screen, characters 0 to 11
    docs/images/contact-sheet-stage.png      stage panel
    docs/images/contact-sheet-popups.png     the panel's confirmation and the popup without stamina
    docs/images/contact-sheet-battle.png     battle, and its closing speech
    docs/images/contact-sheet-gallery.png    gallery page of the character
    docs/images/contact-sheet-story.png      a line of her chapter
    docs/images/contact-sheet-help.png       help screen and every tutorial page

Usage: tools/contact_sheet.py path/to/tapstory [--out DIR] [--full DIR] [--only 5,7]
  --out   where the sheets go (default docs/images)
  --full  also keep every picture at full size there (to look at one closely)
  --only  characters to take (the sheets then show only those)
"""

import argparse
import os
import shutil
import sys
import tempfile

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
import playthrough as pt  # noqa: E402

CHARACTERS = list(range(12))
LAST_GALLERY_PAGE = 10
NAMES = {"userName": "小明", "charaAName": "小红", "charaBName": "小蓝"}
THUMB = (213, 379)       # a third of 640 x 1136
LABEL_H = 30
POPUP_TYPED = 150        # frames until a popup's message has typed itself out
FONT = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"


class Shots:
    """Full-size pictures taken so far, by sheet and caption."""

    def __init__(self, work, full):
        self.work, self.full = work, full
        self.sheets = {}

    def take(self, p, sheet, caption):
        name = f"{sheet}-{len(self.sheets.get(sheet, []))}.png"
        path = os.path.join(self.work, name)
        p.game.shot(path)
        if self.full:
            shutil.copy(path, os.path.join(self.full, f"{sheet}-{caption}.png".replace(" ", "_")))
        self.sheets.setdefault(sheet, []).append((caption, path))
        print("shot", sheet, caption, flush=True)


def at_stage(binary, save, chara, **extra):
    """A save at character `chara`'s stage; returns the player, started again on it."""
    p = pt.Player(binary, save, offscreen=True)
    p.launch(after=0)
    # Three hearts, the current period begun as the game starts again: the countdown shows.
    restart_at = p.dump()["time"] + 60
    fields = dict(NAMES, charaId=chara, storyId=chara, exp=0, needExp=pt.ENEMIES[chara]["need"], stamina=3,
                  lastStaminaChangeTime=restart_at, gameClear="false")
    fields.update(extra)
    for field, value in fields.items():
        p.game.set(field, value)
    for t in range(1, 6):
        p.game.setkey(f"SAVED_KEY_TUTORIAL{t}", "true")
    p.kill()
    p.launch(after=restart_at - p.now)
    return p


def popups_to_the_end(p, shots, chara):
    """Shoots the popup on screen once its message has typed out and answers it with its left
    button, and so on while another follows (the review offer leads to a confirmation)."""
    for _ in range(4):
        p.frames(2)
        popup = p.d["popup"]
        if not popup:
            return
        p.frames(POPUP_TYPED)
        first_line = (popup.get("title") or popup.get("message") or "").split("\n")[0]
        shots.take(p, "popups", f"{chara} {first_line}")
        p.press(popup["buttons"][0], then=5)


def home_and_battle(binary, shots, chara):
    save = tempfile.mkdtemp(prefix="tapstory-sheet-")
    p = at_stage(binary, save, chara)
    try:
        p.settle()
        pt.home_ready(p)
        p.frames(90)  # the arrival line typed out
        # A save at character 10 opens on her successor's screen, as the game repairs it.
        shown = p.player["charaId"]
        shots.take(p, "home", f"{chara}" if shown == chara else f"{chara}, opens as {shown}")
        p.tap(pt.STAGE_BUTTON, then=10)
        shots.take(p, "stage", f"{chara}")
        p.tap(pt.PANEL_START, then=2)
        popups_to_the_end(p, shots, chara)
        p.game.set("stamina", 0)
        p.tap(pt.PANEL_START, then=2)
        popups_to_the_end(p, shots, chara)
        p.game.set("stamina", 3)
        p.game.setkey("SAVED_KEY_REVIEWD", "true")  # straight to the confirmation
        p.tap(pt.PANEL_START, then=10)
        p.press("移动", then=2)
        p.until("the battle", lambda d: d["scene"] == "BattleScene" and not d["transition"])
        p.until("the field", lambda d: d["screen"]["canTouch"], step=10)
        p.frames(80)  # the introduction's shade fades out in a second
        shots.take(p, "battle", f"{chara}")
        # Every enemy collected without the level-up: the closing speech that sends her home.
        p.game.set("needExp", 999999)
        for _ in range(800):
            if any("返回" in t["text"] for t in p.d["texts"]):
                break
            if not (pt.tap_enemy(p) or pt.tap_enemy(p, want_fever=True)):
                p.frames(10)
            p.frames(2)
        p.frames(90)
        p.tap((320, 600), then=120)  # on to its second line, which names B
        shots.take(p, "battle", f"{chara} closing")
    finally:
        p.kill()
        shutil.rmtree(save, ignore_errors=True)


def gallery_and_story(binary, shots, chara):
    """Her gallery page and a spoken line of her chapter (the gallery opens with the menus, which
    characters 0 and 1 show only once the story is cleared)."""
    save = tempfile.mkdtemp(prefix="tapstory-sheet-")
    p = at_stage(binary, save, chara, gameClear="true" if chara <= 1 else "false")
    try:
        p.settle()
        pt.home_ready(p)
        p.tap(pt.GALLERY_BUTTON, then=2)
        p.until("the gallery", lambda d: d["scene"] == "Gallery" and not d["transition"])
        for _ in range(chara):
            p.tap(pt.GALLERY_NEXT, then=20)
        p.frames(20)
        shots.take(p, "gallery", f"{chara}")
        p.press("查看故事", then=2)
        p.until("the chapter", lambda d: d["scene"] == "StoryScene" and not d["transition"])
        # On to the first line said under a name tab, typed out (the narrator's, if none comes).
        for _ in range(80):
            s = p.screen
            busy = s["isNarrating"] or s["isChanging"] or s["isContinuing"] or p.d["transition"]
            if busy or s["storyState"] != 2:
                p.frames(10)
            elif s["speaker"]:
                break
            else:
                p.tap(pt.STORY_TAP, then=5)
        p.frames(30)
        shots.take(p, "story", f"{chara}")
    finally:
        p.kill()
        shutil.rmtree(save, ignore_errors=True)


def help_and_tutorials(binary, shots):
    save = tempfile.mkdtemp(prefix="tapstory-sheet-")
    p = at_stage(binary, save, 6)
    try:
        p.settle()
        pt.home_ready(p)
        p.tap(pt.HELP_BUTTON, then=2)
        p.until("the help screen", lambda d: d["scene"] == "Help" and not d["transition"])
        p.frames(20)
        shots.take(p, "help", "help")
        topics = [t["caption"] for t in p.screen["topics"] if t["enabled"]]
        for topic in topics:
            p.press(topic, then=POPUP_TYPED)
            tutorial = p.screen["tutorial"]
            if not tutorial:  # the review offer is a popup
                shots.take(p, "help", topic)
                p.press(p.d["popup"]["buttons"][0], then=5)
                continue
            for page in range(1, tutorial["pages"] + 1):
                shots.take(p, "help", f"tutorial {tutorial['id']}-{page}")
                if page < tutorial["pages"]:
                    p.tap(pt.TUTORIAL_NEXT, then=40)
            p.tap(pt.TUTORIAL_CLOSE, then=5)
    finally:
        p.kill()
        shutil.rmtree(save, ignore_errors=True)


def write_sheet(title, entries, path, columns=6):
    font = ImageFont.truetype(FONT, 20)
    rows = (len(entries) + columns - 1) // columns
    tw, th = THUMB
    sheet = Image.new("RGB", (columns * (tw + 8) + 8, LABEL_H + rows * (th + LABEL_H + 8) + 8), "#2b2430")
    draw = ImageDraw.Draw(sheet)
    draw.text((10, 4), title, fill="#ffffff", font=font)
    for i, (caption, shot) in enumerate(entries):
        x = 8 + (i % columns) * (tw + 8)
        y = LABEL_H + (i // columns) * (th + LABEL_H + 8)
        draw.text((x + 2, y + 2), caption, fill="#ffd6e6", font=font)
        with Image.open(shot) as im:
            sheet.paste(im.convert("RGB").resize(THUMB, Image.LANCZOS), (x, y + LABEL_H))
    sheet.quantize(256, method=Image.Quantize.MEDIANCUT).save(path, optimize=True)
    print("wrote", os.path.relpath(path, ROOT), flush=True)


TITLES = {
    "home": "Home screen, by character",
    "stage": "Stage panel, by character",
    "popups": "The panel's confirmation and the popup without stamina, by character",
    "battle": "Battle and its closing speech, by character",
    "gallery": "Gallery page of each character",
    "story": "A line of each character's chapter",
    "help": "Help screen and every tutorial page",
}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("binary")
    parser.add_argument("--out", default=os.path.join(ROOT, "docs", "images"))
    parser.add_argument("--full")
    parser.add_argument("--only")
    args = parser.parse_args()
    characters = [int(c) for c in args.only.split(",")] if args.only else CHARACTERS
    if args.full:
        os.makedirs(args.full, exist_ok=True)
    os.makedirs(args.out, exist_ok=True)
    work = tempfile.mkdtemp(prefix="tapstory-sheet-shots-")
    shots = Shots(work, args.full)
    try:
        for chara in characters:
            home_and_battle(args.binary, shots, chara)
            if chara <= LAST_GALLERY_PAGE:  # heaven has no page of its own
                gallery_and_story(args.binary, shots, chara)
        help_and_tutorials(args.binary, shots)
        for sheet, entries in shots.sheets.items():
            columns = 8 if sheet == "popups" else 6
            write_sheet(TITLES[sheet], entries, os.path.join(args.out, f"contact-sheet-{sheet}.png"), columns)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
