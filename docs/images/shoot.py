#!/usr/bin/env python3
"""Takes the pictures of the player's guide with the offscreen runner: each screen is reached as a
player reaches it (with `set` to jump ahead in the story), shot at 640 x 1136 and kept at half
size in this folder.

Usage: docs/images/shoot.py path/to/tapstory
"""

import os
import shutil
import sys
import tempfile

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))
import playthrough as pt  # noqa: E402

NAMES = {"userName": "小明", "charaAName": "小红", "charaBName": "小蓝"}


def keep(p, name):
    full = os.path.join(tempfile.gettempdir(), f"tapstory-shot-{os.getpid()}.png")
    p.game.shot(full)
    with Image.open(full) as im:
        im.convert("RGB").resize((320, 568), Image.LANCZOS).save(os.path.join(HERE, name + ".png"), optimize=True)
    os.unlink(full)
    print("shot", name)


def jump(p, **fields):
    """Sets player data fields, then starts the game again at home."""
    for field, value in fields.items():
        p.game.set(field, value)
    p.kill()
    p.launch(after=60)
    if p.d["scene"] == "StoryScene":  # a level-up left its chapter owed: read on past it
        p.settle()
        pt.read_chapter(p, p.screen["chapter"], skip=True)


def main():
    binary = sys.argv[1]
    save = tempfile.mkdtemp(prefix="tapstory-shots-")
    p = pt.Player(binary, save, offscreen=True)
    try:
        # The opening chapter: narration on black, a spoken line, the name entry.
        p.launch(after=0)
        p.frames(110)
        keep(p, "story-narration")
        p.until("her first line", lambda d: d["screen"]["rowIndex"] >= 4
                or (p.tap(pt.STORY_TAP, then=20) and False), step=1, limit=400)
        p.until("the line typed", lambda d: d["screen"]["storyState"] == 2, step=10)
        keep(p, "story-line")
        p.until("the name entry", lambda d: d["popup"] is not None
                or (p.tap(pt.STORY_TAP, then=10) and False), step=1, limit=300)
        p.frames(40)
        p.game.send("type 小明")
        p.frames(5)
        keep(p, "name-entry")
        p.game.send("key enter")
        jump(p, **NAMES)

        # Home, the stage panel, a battle and its level-up.
        pt.home_ready(p)
        keep(p, "home")
        p.tap(pt.STAGE_BUTTON, then=10)
        keep(p, "stage-select")
        p.tap(pt.PANEL_START, then=20)
        p.press("移动", then=2)
        p.until("the battle", lambda d: d["scene"] == "BattleScene" and not d["transition"])
        p.frames(20)
        keep(p, "battle-introduction")
        p.until("the first tutorial", lambda d: d["screen"]["tutorial"] is not None, step=10)
        p.frames(30)
        keep(p, "tutorial")
        p.close_tutorial()
        p.frames(30)
        keep(p, "battle")
        for _ in range(300):
            if p.screen["isLevelUp"]:
                break
            if not pt.tap_enemy(p):
                p.frames(5)
            p.frames(3)
        p.frames(90)
        keep(p, "level-up")

        # Fever time with character 2.
        p.frames(60)
        jump(p, charaId=2, storyId=2, needExp=100, exp=0, stamina=4)
        p.game.setkey("SAVED_KEY_TUTORIAL3", "true")
        pt.enter_battle(p)
        for _ in range(600):
            if pt.tap_enemy(p, want_fever=True):
                break
            p.frames(5)
        p.frames(150)
        for _ in range(8):
            pt.tap_enemy(p)
            p.frames(4)
        p.frames(30)
        keep(p, "fever")

        # Character 2's level-up and chapter 3 (skipped); home shows the days left.
        p.kill()
        p.launch(after=60)
        pt.level_up(p, real=False)
        pt.read_chapter(p, 3, skip=True, settle=False)
        p.frames(160)  # the title runs from the screen's start, under the fade's last white
        keep(p, "destiny-title")
        p.settle()
        # The touch gauge and its heart.
        p.game.setkey("SAVED_KEY_TUTORIAL5", "true")
        pt.home_ready(p)
        for _ in range(30):
            p.tap(pt.CHARACTER, then=1)
        keep(p, "touch-gauge")
        for _ in range(30):
            p.tap(pt.CHARACTER, then=1)
            if not p.screen["isTouchEnabled"]:
                break
        p.frames(40)
        keep(p, "heart-burst")

        # The gallery and the help screen.
        p.frames(500)
        p.tap(pt.GALLERY_BUTTON, then=2)
        p.until("the gallery", lambda d: d["scene"] == "Gallery" and not d["transition"])
        for _ in range(5):
            p.tap(pt.GALLERY_NEXT, then=20)
        keep(p, "gallery")
        p.tap((320, 173), then=2)
        p.until("home", lambda d: d["scene"] == "MainScene" and not d["transition"])
        pt.home_ready(p)
        p.tap(pt.HELP_BUTTON, then=2)
        p.until("the help screen", lambda d: d["scene"] == "Help" and not d["transition"])
        keep(p, "help")

        # Heaven, and the clear bonus of a new cycle.
        jump(p, charaId=11, storyId=11, needExp=999)
        pt.home_ready(p)
        p.frames(60)
        keep(p, "heaven")
        # Heaven's level-up, the last chapter, and the clear bonus at the end of the next opening.
        jump(p, clearTimes=1, gameClear="true", stamina=5)
        pt.level_up(p, real=False)
        pt.read_chapter(p, 12)
        p.settle()
        original = p.game.press

        def press_and_shoot(text):
            if text == "OK" and p.d["popup"] and p.d["popup"]["title"]:
                p.frames(150)
                keep(p, "clear-bonus")
            original(text)

        p.game.press = press_and_shoot
        pt.read_chapter(p, 0, names=NAMES)
        p.kill()
    finally:
        shutil.rmtree(save, ignore_errors=True)


if __name__ == "__main__":
    main()
