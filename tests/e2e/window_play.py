#!/usr/bin/env python3
"""A new player in the real game window, on a virtual display, with real X input: the mouse
clicks through the opening chapter, the three names are typed on the keyboard, and the chapter
ends at the home screen. The player looks at the screen as a person would: screenshots of the
window tell when a name is asked for and when it is to be confirmed (compared with pictures of
the same popups that the offscreen runner draws). Screenshots are kept on the way.

The game records the session (--record); afterwards the recording is replayed headless, and the
replay's store must equal the store the window left in its save folder, read with sqlite3.

Usage (under xvfb-run): window_play.py TAPSTORY OUT_DIR
Exit status 0 when every check passes, 1 otherwise; 77 (skipped) without a display, xdotool or
import.
"""

import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time

from PIL import Image, ImageStat

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tapdriver  # noqa: E402
from tapdriver import Game  # noqa: E402

# The names, in Chinese and, where the display cannot type Chinese, in Latin letters. A virtual
# display has no input method: xdotool types a Chinese letter by mapping it onto a spare key for
# the moment of the press, and SDL's text input (UTF-8 locale) reads it as that letter.
NAMES = [("小明", "Ming"), ("小红", "Hong"), ("小蓝", "Lan")]
STORY_POINT = (320, 250)  # below both popups, inside the story's line box
TIMEOUT = 420             # seconds for the whole chapter (a sanitizer build on a busy machine)


START = time.time()


def say(what):
    print(f"[{time.time() - START:6.1f} s] {what}", flush=True)


def fail(why):
    print("window play: " + why, file=sys.stderr)
    sys.exit(1)


def run(*args, check=True):
    return subprocess.run(args, check=check, capture_output=True, text=True).stdout


class Window:
    """The game's window: where a design point is on it, clicks and pictures."""

    def __init__(self, wid):
        self.wid = wid
        geo = dict(line.split("=") for line in run("xdotool", "getwindowgeometry", "--shell", wid).split())
        self.width, self.height = int(geo["WIDTH"]), int(geo["HEIGHT"])
        self.scale = min(self.width / 640, self.height / 1136)
        self.ox = (self.width - 640 * self.scale) / 2
        self.oy = (self.height - 1136 * self.scale) / 2

    def to_window(self, x, y):
        """A design point (origin lower left) in window pixels (origin upper left)."""
        return round(self.ox + x * self.scale), round(self.oy + (1136 - y) * self.scale)

    def click(self, x, y):
        wx, wy = self.to_window(x, y)
        run("xdotool", "mousemove", "--window", self.wid, str(wx), str(wy), "click", "1")

    def type(self, text):
        run("xdotool", "type", "--delay", "250", text)

    def key(self, name):
        run("xdotool", "key", name)

    def shot(self, path):
        run("import", "-window", self.wid, "png:" + path)
        with Image.open(path) as im:
            return im.convert("RGB")


class Look:
    """Patches of a reference picture (the design at 640 x 1136, y down) that show a popup."""

    def __init__(self, picture, points):
        self.patches = [(p, picture.crop((p[0] - 4, p[1] - 4, p[0] + 5, p[1] + 5)).resize((1, 1), Image.BOX)
                         .getpixel((0, 0))) for p in points]

    def distance(self, window, shot):
        total = 0
        for (x, y), colour in self.patches:
            wx, wy = window.to_window(x, 1136 - y)
            r = max(1, round(4 * window.scale))
            got = shot.crop((wx - r, wy - r, wx + r + 1, wy + r + 1)).resize((1, 1), Image.BOX).getpixel((0, 0))
            total += sum(abs(a - b) for a, b in zip(got, colour)) / 3
        return total / len(self.patches)


def short_story_assets(folder):
    """The shipped assets with an opening chapter of two rows: the hero is named, then spoken to.
    Its popups and the home screen after it look as they do in the shipped chapter."""
    shipped = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
    assets = os.path.join(folder, "assets")
    shutil.rmtree(assets, ignore_errors=True)
    os.makedirs(os.path.join(assets, "Csv"))
    for entry in os.listdir(shipped):
        if entry != "Csv":
            os.symlink(os.path.abspath(os.path.join(shipped, entry)), os.path.join(assets, entry))
    for table in ("comments.csv", "enemy.csv"):
        os.symlink(os.path.abspath(os.path.join(shipped, "Csv", table)), os.path.join(assets, "Csv", table))
    with open(os.path.join(assets, "Csv", "story.csv"), "w", encoding="utf-8") as f:
        f.write("story_id,row,bg,human,face,speaker,text\n"
                "0,0-01,1,21,0,-1,【请输入主角的名字】\n"
                "0,0-02,1,21,0,0,“__ME__！”\n")
    return assets


def references(binary, folder):
    """The two popups and the home screen as the offscreen runner draws them."""
    save = tempfile.mkdtemp(prefix="tapstory-ref-")
    game = Game(binary, save, offscreen=True, assets=short_story_assets(folder))
    try:
        game.frames(140)
        game.shot(os.path.join(folder, "ref-name.png"))
        game.type("Ref")
        game.press("确认")
        game.frames(30)
        game.shot(os.path.join(folder, "ref-confirm.png"))
        game.press("确定")
        for _ in range(20):
            if game.dump()["scene"] == "MainScene":
                break
            game.tap(*STORY_POINT)
            game.frames(20)
        game.frames(300)  # the 4 s fade through white from the story
        game.shot(os.path.join(folder, "ref-home.png"))
        game.quit()
    finally:
        shutil.rmtree(save, ignore_errors=True)
    pictures = {}
    for k in ("name", "confirm", "home"):
        path = os.path.join(folder, f"ref-{k}.png")
        if not os.path.exists(path):
            fail(f"the offscreen runner never showed the {k} screen")
        with Image.open(path) as im:
            pictures[k] = im.convert("RGB")
    # Points clear of texts (image coordinates, y down): the popups' frames and panels; at home
    # the hearts, the room and the stage button's bar.
    name = Look(pictures["name"], [(320, 437), (150, 437), (60, 380), (580, 380), (60, 500), (580, 500),
                                   (320, 95), (60, 590), (580, 590)])
    confirm = Look(pictures["confirm"], [(320, 500), (120, 600), (520, 600), (60, 700), (580, 700),
                                         (320, 795), (60, 420), (580, 420)])
    home = Look(pictures["home"], [(422, 114), (467, 114), (512, 114), (557, 114), (602, 114),
                                   (40, 600), (600, 700), (320, 1080), (120, 1010), (520, 1010)])
    return name, confirm, home


def store_of(path):
    con = sqlite3.connect(f"file:{path}?mode=ro", uri=True, timeout=5)
    try:
        return {k: str(v) for k, _, v in con.execute("select key, type, value from store")}
    finally:
        con.close()


def scene_now(save):
    try:
        return store_of(os.path.join(save, "tapstory.db")).get("SAVED_KEY_NOW_SCENE")
    except sqlite3.Error:
        return None


def text_typed_since(recording, mark):
    """The text the game took in (its recording's `type` lines) since `mark` lines."""
    with open(recording, encoding="utf-8") as f:
        lines = f.read().splitlines()[mark:]
    return "".join(line[5:] for line in lines if line.startswith("type "))


def recording_length(recording):
    with open(recording, encoding="utf-8") as f:
        return len(f.read().splitlines())


def type_name(window, recording, chinese, latin):
    """Types `chinese`, checked in the recording. xdotool types a letter that the keyboard has no
    key for by remapping a spare key for the moment of the press, and SDL reads the map when it
    gets to the press, so a letter can be lost; what arrived is then taken back and the name
    typed again. Where it never arrives whole, `latin` is typed instead."""
    for name, tries in ((chinese, 6), (latin, 2)):
        for _ in range(tries):
            mark = recording_length(recording)
            window.type(name)
            time.sleep(0.5)
            arrived = text_typed_since(recording, mark)
            if arrived == name:
                return name
            for _ in arrived:
                window.key("BackSpace")
            time.sleep(0.3)
    fail(f"neither {chinese} nor {latin} could be typed")


def same_value(stored, value):
    """A value of the sqlite store (its text) against the same value in a dump."""
    if stored is None:
        return False
    if isinstance(value, bool):
        return stored == str(int(value))
    if isinstance(value, float):
        return abs(float(stored) - value) < 1e-6
    return stored == str(value)


BLANK_DEVIATION = 10  # below it, every pixel is about the same colour


def not_blank(picture, what):
    stat = ImageStat.Stat(picture)
    if max(stat.stddev) < BLANK_DEVIATION:
        fail(f"the picture of {what} is blank: deviation {stat.stddev}")


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    binary, out = sys.argv[1], sys.argv[2]
    for tool in ("xdotool", "import"):
        if not shutil.which(tool):
            print(f"{tool} is missing: skipped")
            return 77
    if not os.environ.get("DISPLAY"):
        print("no display (run under xvfb-run): skipped")
        return 77
    os.makedirs(out, exist_ok=True)
    name_look, confirm_look, home_look = references(binary, out)
    say("the popups drawn offscreen")

    save = os.path.join(out, "save")
    shutil.rmtree(save, ignore_errors=True)
    os.makedirs(save)
    recording = os.path.join(out, "session.txt")
    env = dict(os.environ, SDL_RENDER_DRIVER="software", SDL_FRAMEBUFFER_ACCELERATION="0",
               LC_ALL="C.UTF-8", XDG_CONFIG_HOME=os.path.join(out, "config"))
    log = open(os.path.join(out, "window.log"), "w")
    game = tapdriver.launch(binary, ["--save-dir", save, "--record", recording], stderr=log, env=env)
    try:
        wid = None
        for _ in range(300):
            ids = run("xdotool", "search", "--name", "^My Game$", check=False).split()
            if ids:
                wid = ids[0]
                break
            if game.poll() is not None:
                fail("the game ended before its window showed")
            time.sleep(0.1)
        if not wid:
            fail("no window")
        window = Window(wid)
        say(f"the window is up, {window.width} x {window.height}")
        # The chapter's first row comes 100 frames after the fade in; a busy machine takes longer.
        for _ in range(40):
            time.sleep(0.5)
            first = window.shot(os.path.join(out, "01-first-screen.png"))
            if max(ImageStat.Stat(first).stddev) >= BLANK_DEVIATION:
                break
        not_blank(first, "the first screen")

        typed = []
        deadline = time.time() + TIMEOUT
        while scene_now(save) != "2":
            if time.time() > deadline:
                fail(f"the chapter did not reach the home screen in {TIMEOUT} s; names typed: {typed}")
            if game.poll() is not None:
                fail(f"the game ended ({game.returncode}) in the middle of the chapter")
            shot = window.shot(os.path.join(out, "last.png"))
            name_distance = name_look.distance(window, shot)
            if name_distance < 20:
                # A click that came as the popup opened closed its keyboard: the box is tapped,
                # as a player does, to open it again.
                window.click(320, 700)
                time.sleep(0.5)
                if len(typed) == len(NAMES):
                    fail("a fourth name was asked for")
                chinese, latin = NAMES[len(typed)]
                entered = type_name(window, recording, chinese, latin)
                window.shot(os.path.join(out, f"0{2 + 2 * len(typed)}-name-{len(typed) + 1}.png"))
                window.key("Return")
                time.sleep(0.3)
                window.click(325, 597)  # the popup's confirm button
                for _ in range(50):
                    time.sleep(0.2)
                    shot = window.shot(os.path.join(out, f"0{3 + 2 * len(typed)}-confirm-{len(typed) + 1}.png"))
                    confirm_distance = confirm_look.distance(window, shot)
                    if confirm_distance < 20:
                        break
                else:
                    fail(f"no confirmation for the name {entered}")
                window.click(413, 407)  # its positive button
                typed.append(entered)
                say(f"named {entered} (popups off by {name_distance:.1f} and {confirm_distance:.1f} of 255)")
                time.sleep(0.5)
                continue
            window.click(*STORY_POINT)
            time.sleep(0.15)
        say("the home screen is coming on")
        for _ in range(50):  # the fade and the arrival
            time.sleep(0.2)
            home = window.shot(os.path.join(out, "09-home.png"))
            if home_look.distance(window, home) < 8:
                break
        else:
            fail(f"the home screen does not look as it does offscreen: {home_look.distance(window, home):.0f}")
        say(f"the home screen is on (off by {home_look.distance(window, home):.1f} of 255)")
    finally:
        if game.poll() is None:
            game.terminate()  # the desktop's log-out: a quit, with the trip to the background
        status = game.wait(timeout=60)
        log.close()
    if status != 0:
        fail(f"the game exited with status {status}")
    if len(typed) != 3:
        fail(f"three names were to be asked for, not {len(typed)}")

    say("the game has closed")
    stored = store_of(os.path.join(save, "tapstory.db"))
    for key, value in zip(("SAVED_KEY_USER_NAME", "SAVED_KEY_CHARA_A_NAME", "SAVED_KEY_CHARA_B_NAME"), typed):
        if stored.get(key) != value:
            fail(f"{key} is {stored.get(key)!r}, not the typed {value!r}")
    if stored.get("SAVED_KEY_STORY_ID") != "0" or stored.get("SAVED_KEY_AGO_SCENE") != "9":
        fail(f"the chapter did not end at home: story {stored.get('SAVED_KEY_STORY_ID')}, "
             f"left scene {stored.get('SAVED_KEY_AGO_SCENE')}")

    # The recording, replayed headless from a new save folder, ends with the same store.
    with open(recording, encoding="utf-8") as f:
        result = tapdriver.run(binary, f.read())
    if result.status != 0 or not result.dumps():
        fail(f"the replay failed ({result.status}): {result.errors[-2000:]}")
    replayed = result.dumps()[-1]
    if replayed["scene"] != "MainScene":
        fail(f"the replay ended on {replayed['scene']}")
    differ = [f"{key}: window {stored.get(key)!r}, replay {value!r}"
              for key, value in replayed["store"].items() if not same_value(stored.get(key), value)]
    missing = sorted(set(stored) - set(replayed["store"]))
    if differ or missing:
        fail("the replay's store differs: " + "; ".join(differ + [f"{k} only in the window" for k in missing]))
    print(f"window play: named {', '.join(typed)}, home reached, the replay agrees on "
          f"{len(stored)} stored values")
    return 0


if __name__ == "__main__":
    sys.exit(main())
