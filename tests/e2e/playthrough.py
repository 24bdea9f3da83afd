#!/usr/bin/env python3
"""The whole game played through on the shipped assets by the scripted runner, as a player would:
reading each state the game dumps and deciding what to tap next.

A first launch names everyone in the opening chapter; every character then battles up to her
level-up and her chapter is read; chapter 10 runs on into 11; the heaven mode shows at home;
chapter 12 ends the story and a new cycle begins, whose opening chapter grants the clear bonus;
the story is cleared a second time and the third cycle's opening grants the next bonus. On the
way: the gallery replays an unlocked chapter and refuses a locked one, the help screen's
switches and tutorials, the review bonus (the game plays as the Android app), the reminders
scheduled on each trip to the background, and stamina spent to zero and won back by leaving the
game in the background while the clock moves on. The game is killed and started again at
several points (in a battle, in a chapter, during a heart burst, during a fade): nothing saved is
lost and nothing is granted twice.

Where a part is played for real elsewhere in the run, a shortcut saves time (`set exp` brings a
character close to her level-up; a chapter already read is skipped with the skip button).

Usage: playthrough.py TAPSTORY [SAVE_DIR]   (exit status 0 when every check passes)
"""

import atexit
import json
import math
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tapdriver import Game, GameError  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.join(HERE, "..", "..", "assets")
START_CLOCK = 1767225600.0  # the runner's default: 1 January 2026, 00:00 UTC
NAMES = {"userName": "小明", "charaAName": "小红", "charaBName": "小蓝"}
START_TIME = time.time()

# The web pages a publisher fills into settings.ini (the shipped file names none): with them the
# review offer and the alpaca are there to be played.
PAGES = {"store_android": "https://example.com/tapstory/store/android",
         "store_ios": "https://example.com/tapstory/store/ios",
         "recommend": "https://example.com/tapstory/recommend",
         "recommend_ios": "https://example.com/tapstory/recommend/ios"}


_assets_folder = []


def assets_with_pages(binary, save):
    """The built game's assets with PAGES filled into its settings (one scratch folder a run)."""
    if _assets_folder:
        return _assets_folder[0]
    folder = tempfile.mkdtemp(prefix="tapstory-assets-")
    _assets_folder.append(folder)
    atexit.register(shutil.rmtree, folder, True)
    built = os.path.join(os.path.dirname(os.path.abspath(binary)), "assets")
    for entry in os.listdir(built):
        if entry != "settings.ini":
            os.symlink(os.path.realpath(os.path.join(built, entry)), os.path.join(folder, entry))
    with open(os.path.join(built, "settings.ini"), encoding="utf-8") as f:
        lines = f.read().splitlines()
    with open(os.path.join(folder, "settings.ini"), "w", encoding="utf-8") as f:
        for line in lines:
            key = line.split("=")[0].strip()
            f.write(f"{key} = {PAGES[key]}\n" if key in PAGES else line + "\n")
    return folder


# Places on the screens (design units, origin lower left).
STAGE_BUTTON = (320, 200)
PANEL_START, PANEL_CANCEL = (320, 340), (320, 250)
HELP_BUTTON, GALLERY_BUTTON = (120, 200), (520, 200)
TUTORIAL_NEXT, TUTORIAL_CLOSE = (540, 500), (320, 135)
STORY_TAP = (320, 700)
SKIP_BUTTON = (100, 1068)          # anchored at its top left (20, 1100), 160 x 64
CHARACTER = (320, 640)             # inside the home screen's character rectangle
HELP_MUSIC, HELP_EFFECTS, HELP_CLOSE = (190, 290), (450, 290), (320, 145)
GALLERY_NEXT, GALLERY_PREV = (540, 568), (100, 568)
ALPACA = (565, 560)                # the alpaca button, for characters 5 to 10

# Keys that a launch or a visit writes by itself, whatever the progress.
VOLATILE = {"SAVED_KEY_NOW_SCENE", "SAVED_KEY_AGO_SCENE", "SAVED_KEY_CURRENT_BGM",
            "SAVED_KEY_LAST_STAMINA_CHANGE_TIME"}


def say(what):
    print(f"[{time.time() - START_TIME:6.1f} s] {what}", flush=True)


class Failure(AssertionError):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)


def enemy_table():
    rows = []
    with open(os.path.join(ASSETS, "Csv", "enemy.csv"), encoding="utf-8") as f:
        next(f)
        for line in f:
            cells = line.rstrip("\n").split(",")
            rows.append({"name": cells[1], "exp": int(cells[6]), "need": int(cells[7])})
    return rows


ENEMIES = enemy_table()


def comment_table():
    """Comment texts by (character, situation)."""
    table = {}
    with open(os.path.join(ASSETS, "Csv", "comments.csv"), encoding="utf-8") as f:
        next(f)
        for line in f:
            cells = line.rstrip("\n").split(",")
            table.setdefault((int(cells[1]), int(cells[2])), {})[cells[4]] = int(cells[0])
    return table


COMMENTS = comment_table()


class Player:
    """The game, and what the player has seen of it."""

    def __init__(self, binary, save, offscreen=False):
        self.binary, self.save, self.offscreen = binary, save, offscreen
        self.game = None
        self.now = START_CLOCK
        self.d = None
        self.launches = 0
        self.reminder_trips = 0
        self.shortcut = False    # a value was set behind the screen's back
        self.spent_to_zero = False

    # -- the process ----------------------------------------------------------------------------
    def launch(self, after=1.0):
        """Starts the game again, `after` seconds of wall time after the last one stopped."""
        self.now += after
        self.game = Game(self.binary, self.save, clock=self.now, offscreen=self.offscreen,
                         assets=assets_with_pages(self.binary, self.save))
        self.launches += 1
        self.game.frames(1)
        return self.dump()

    def kill(self):
        """The app killed: nothing more is saved."""
        self.dump()
        self.now = self.d["time"]
        self.game.quit()
        self.game = None

    def relaunch(self, why, changes=None, after=1.0):
        """Kills the game and starts it again: every stored value is as it was, but `changes`."""
        before = self.dump()["store"]
        self.kill()
        d = self.launch(after)
        after_store = d["store"]
        expected = dict(before)
        expected.update(changes or {})
        lost = {k: (v, after_store.get(k)) for k, v in expected.items()
                if k not in VOLATILE and not k.startswith("SAVED_KEY_COMMENTS") and after_store.get(k) != v}
        check(not lost, f"relaunched {why}: stored values changed (was, now): {lost}")
        say(f"relaunched {why}: {len(before)} stored values kept, the game opens on {d['scene']}")
        return d

    # -- reading --------------------------------------------------------------------------------
    def dump(self):
        self.d = self.game.dump()
        return self.d

    @property
    def player(self):
        return self.d["player"]

    @property
    def store(self):
        return self.d["store"]

    @property
    def screen(self):
        return self.d["screen"]

    def frames(self, n):
        self.game.frames(n)
        return self.dump()

    def tap(self, point, then=2):
        self.game.tap(*point)
        return self.frames(then)

    def press(self, text, then=10):
        self.game.press(text)
        return self.frames(then)

    def until(self, what, test, step=10, limit=3000):
        """Runs frames until test(dump) holds."""
        for _ in range(0, limit, step):
            if test(self.d):
                return self.d
            self.frames(step)
        raise Failure(f"waited {limit} frames for {what}; on {self.d['scene']}: {json.dumps(self.screen)[:600]}")

    def settle(self):
        """Waits for a scene change to finish."""
        return self.until("the fade to end", lambda d: not d["transition"], step=10)

    # -- popups and tutorials -------------------------------------------------------------------
    def close_tutorial(self):
        tutorial = self.screen["tutorial"]
        check(tutorial is not None, "no tutorial to close")
        for _ in range(tutorial["pages"] - 1):
            self.tap(TUTORIAL_NEXT, then=30)
        self.tap(TUTORIAL_CLOSE, then=5)
        check(self.screen["tutorial"] is None, f"the tutorial {tutorial} did not close")
        return tutorial["id"]

    # -- background trips -----------------------------------------------------------------------
    def background_trip(self, seconds):
        """The app leaves the foreground for `seconds`; returns the host calls of the trip."""
        self.dump()
        self.game.background()
        d = self.dump()
        calls = d["host"]
        # Going to the background saves everything.
        unsaved = {f: (v, d["store"].get(FIELD_KEYS[f])) for f, v in d["player"].items()
                   if f in FIELD_KEYS and d["store"].get(FIELD_KEYS[f]) != v}
        check(not unsaved, f"not saved on the way to the background (field, stored): {unsaved}")
        self.game.wait(seconds)
        self.game.foreground()
        self.frames(2)
        self.check_reminders(calls, d)
        return calls

    def check_reminders(self, calls, d):
        check(calls and calls[0][0] == "cancelLocalNotification", f"no cancel first: {calls}")
        if d["player"]["storyId"] <= 0:
            check(len(calls) == 1, f"reminders before the story has begun: {calls}")
            return
        check(len(calls) == 5, f"four reminders expected: {calls}")
        now = int(d["time"])
        chara = d["player"]["charaId"]
        for k, (call, delay, situation) in enumerate(zip(calls[1:], (3600, 21600, 86400, 259200), (3, 3, 4, 5)),
                                                     start=1):
            check(call[0] == "onLocalNotification" and call[1] and call[1] == call[2] and call[3] == ""
                  and call[4] == delay and call[5] == now + k and call[6] == 0, f"reminder {k}: {call}")
            texts = COMMENTS.get((chara, situation), {})
            check(call[1] in texts, f"reminder {k} is not a situation-{situation} line of character {chara}: {call[1]}")
            check(d["store"].get(f"SAVED_KEY_COMMENTS{texts[call[1]]}") is True, f"reminder {k}'s line is not marked seen")
        with open(os.path.join(self.save, "reminders.json"), encoding="utf-8") as f:
            kept = json.load(f)["reminders"]
        check(len(kept) == 4, f"the save folder keeps {len(kept)} reminders, not 4")
        self.reminder_trips += 1


# ---------------------------------------------------------------------------------------------
# The story
# ---------------------------------------------------------------------------------------------

def read_chapter(p, chapter, names=None, skip=False, replay=False, expect_end=None, settle=True):
    """Reads the chapter on screen to its end; returns the popups that ended it (the clear bonus).

    names: the names to type when asked (field -> name); skip: leave with the skip button as soon
    as it shows; replay: a gallery replay (no names are asked); settle: wait for the fade that
    follows to end."""
    d = p.settle() if p.d["transition"] else p.d
    check(d["scene"] == "StoryScene", f"not in the story: {d['scene']}")
    check(d["screen"]["chapter"] == chapter, f"chapter {d['screen']['chapter']} on screen, not {chapter}")
    asked, lines, endings = [], set(), []
    for _ in range(4000):
        d = p.d
        if d["scene"] != "StoryScene" or (d["transition"] and d["screen"].get("isEnding")):
            break
        if d["screen"]["chapter"] != chapter:  # it ran on into the next chapter
            break
        s, popup = d["screen"], d["popup"]
        if s.get("line") and s["line"]["text"]:
            lines.add(s["line"]["text"])
        if popup and popup["edit"]:
            check(not replay, "a name asked for in a replay")
            field = ("userName" if "主角" in popup["message"] else
                     "charaAName" if "喜欢的女性的姓名" in popup["message"] and "过去" not in popup["message"]
                     else "charaBName")
            asked.append(field)
            p.game.type(names[field])
            p.press("确认", then=5)
            check(p.store[{"userName": "SAVED_KEY_USER_NAME", "charaAName": "SAVED_KEY_CHARA_A_NAME",
                           "charaBName": "SAVED_KEY_CHARA_B_NAME"}[field]] == names[field],
                  f"the name {names[field]} is not saved before it is confirmed")
            p.press("确定", then=5)
        elif popup:
            endings.append(popup)
            check(popup["buttons"] == ["OK"], f"an unexpected popup: {popup}")
            p.press("OK", then=5)
        elif skip and s["skip"] and s["storyState"] in (1, 2):
            p.tap(SKIP_BUTTON, then=5)
        elif s["isNarrating"] or s["isChanging"] or s["isContinuing"] or s["storyState"] == 0 or d["transition"]:
            p.frames(30)
        else:
            p.tap(STORY_TAP, then=3)
    else:
        raise Failure(f"chapter {chapter} did not end")
    for line in lines:
        check("__" not in line and "$" not in line, f"a marker left in a line: {line}")
    if names:
        check(any(names["userName"] in line for line in lines) or skip, "no line uses the hero's name")
    if settle:
        p.settle()
    if expect_end:
        check(p.d["scene"] == expect_end, f"chapter {chapter} ended on {p.d['scene']}, not {expect_end}")
    say(f"chapter {chapter} {'skipped' if skip else 'replayed' if replay else 'read'}: {len(lines)} lines"
        + (f", names asked {asked}" if asked else "") + f"; now on {p.d['scene']}")
    return asked, endings


# ---------------------------------------------------------------------------------------------
# Battles
# ---------------------------------------------------------------------------------------------

def tap_enemy(p, want_fever=False):
    """Taps a live enemy that a tap reaches (a tap hits the first enemy in the list within 80
    units, which may be a dying one); False when there is none to tap."""
    enemies = p.screen["enemies"]

    def alive(e):
        return e["status"] == 0 and e["fever"] == want_fever

    for target in enemies:
        if not alive(target):
            continue
        x, y = target["x"], target["y"] + 10
        for e in enemies:
            dist = math.hypot(e["x"] - x, e["y"] + 10 - y)
            if dist >= 85:
                continue
            if e is not target and (e["status"] != 0 or e["fever"] != want_fever):
                break  # another would take the tap
            if dist >= 75 and e is not target:
                continue
            p.game.tap(x, y)
            p.frames(1)
            return True
    return False


def home_ready(p):
    """Waits on the home screen until its buttons answer (the fade, the destiny title, the first
    21 frames), closing the tutorials that open meanwhile; returns them."""
    tutorials = []
    for _ in range(200):
        d = p.d
        check(d["scene"] == "MainScene", f"not at home: {d['scene']}")
        s = d["screen"]
        if s["tutorial"]:
            tutorials.append(p.close_tutorial())
            continue
        if not d["transition"] and s["isMenuEnabled"] and s["isStatusEnabled"] and s["frameCount"] > 25 \
                and not d["popup"]:
            check(s["hearts"] == min(5, d["player"]["stamina"]), f"{s['hearts']} hearts for {d['player']['stamina']}")
            return tutorials
        p.frames(10)
    raise Failure(f"the home screen never answered: {json.dumps(p.screen)}")


def open_stage(p):
    """Opens the stage panel and presses its start button; returns the popup it shows."""
    home_ready(p)
    p.tap(STAGE_BUTTON, then=3)
    check(p.screen["stagePanel"], "the stage panel did not open")
    story = p.player["storyId"]
    stage_name = p.player["charaBName"] if story == 11 else ENEMIES[story]["name"]
    check(p.game.visible(stage_name, p.d), f"the panel does not show the stage {stage_name}")
    if not p.shortcut:  # the panel's texts are filled when the home screen is made
        check(p.game.visible(f"{p.player['exp']} / {p.player['needExp']}", p.d), "the panel's progress label")
    p.shortcut = False
    p.tap(PANEL_START, then=5)
    return p.d["popup"]


def review_bonus(p):
    """The review offer of the stage panel taken: the store page opens, ten more enemies, the
    thank-you popup, whose OK asks for the stamina."""
    born = p.player["enemyBornMaxCount"]
    p.press("评价", then=1)
    urls = p.d["urls"]
    check(urls == ["https://example.com/tapstory/store/android"], f"the store page: {urls}")
    check(p.player["enemyBornMaxCount"] == born + 10 and p.store["SAVED_KEY_ENEMY_BORN_MAX"] == born + 10
          and p.store["SAVED_KEY_REVIEWD"] is True, "the review bonus is not stored")
    check(p.player["lastItemBornTime"] == int(p.d["time"]) - 100000, "the item clock is not set back")
    p.frames(40)
    check(p.d["popup"] and "提升了10个" in p.d["popup"]["message"], f"no thank-you popup: {p.d['popup']}")
    p.press("OK", then=5)
    say(f"review bonus: {born} -> {born + 10} enemies")
    return p.d["popup"]


def enter_battle(p):
    """From home through the stage panel and its confirmation into the battle, past the
    introduction and its tutorials; returns the tutorials closed."""
    popup = open_stage(p)
    stamina = p.player["stamina"]
    check(stamina > 0, "a battle without stamina")
    if popup and popup["title"] == "★★只有现在★★":
        check(p.player["storyId"] == 3 and p.player["exp"] == 0, f"the review offer at {p.player}")
        popup = review_bonus(p)
    # The panel's own confirmation says "移动"; the home screen's, after the review, "OK".
    check(popup and popup["buttons"] in (["取消", "移动"], ["取消", "OK"]) and "消耗体力" in popup["message"],
          f"no stamina confirmation: {popup}")
    p.press(popup["buttons"][1], then=2)
    check(p.player["stamina"] == stamina - 1 and p.store["SAVED_KEY_STAMINA"] == stamina - 1,
          "the battle did not cost one stamina")
    p.until("the battle", lambda d: d["scene"] == "BattleScene" and not d["transition"])
    check(len(p.screen["enemies"]) == p.player["enemyBornMaxCount"], "the field is not full")
    chara = p.player["charaId"]
    intro = f"驱逐怪物\n{p.player['charaBName']}！" if chara == 11 else f"取得{ENEMIES[chara]['name']}！"
    p.until("the stage introduction", lambda d: any(t["text"] == intro for t in d["texts"]), step=5, limit=300)
    tutorials = []
    p.until("the introduction to end", lambda d: d["screen"]["canTouch"] or d["screen"]["tutorial"], step=10)
    while p.screen["tutorial"]:
        tutorials.append(p.close_tutorial())
        p.frames(3)
    check(p.screen["canTouch"], "the field does not take taps after the introduction")
    return tutorials


def play_battle(p, fever=True, tutorial_expected=(), stop_after=None, patient=False, until_banner=None):
    """Taps enemies until the battle ends: the level-up (returns "levelup", on the story screen),
    or the closing speech taken home (returns "home"). With `stop_after`, returns "fighting"
    once that many enemies have been defeated and their experience has landed. A patient player
    lets the field fill up again after each defeat while fever time runs and the experience is
    still low (that is when a new fever enemy comes with its tutorial)."""
    exp_before = p.player["exp"]
    mult = p.player["battleLv"] * (p.player["clearTimes"] + 1)
    per_enemy = ENEMIES[p.player["charaId"]]["exp"] * mult
    tutorials = enter_battle(p)
    for t in tutorial_expected:
        check(t in tutorials, f"tutorial {t} did not open in the introduction ({tutorials})")
    fevers, taps = 0, 0
    seen = {}  # fever enemies by slot: the frame they were first seen
    waited = 0
    last_exp = p.player["exp"]
    for _ in range(3000):
        s = p.screen
        if not s["isLevelUp"]:
            # Each landed particle adds one enemy's experience; the field and the count agree.
            gained = p.player["exp"] - last_exp
            check(gained >= 0 and gained % per_enemy == 0, f"experience moved by {gained}, not by {per_enemy}s")
            last_exp = p.player["exp"]
            # (the closing speech after fever time sets the count back to a full field)
            check(len(s["enemies"]) == p.player["enemyCount"] or s["feverTimer"] == -1,
                  f"{len(s['enemies'])} enemies on the field, {p.player['enemyCount']} counted")
        if s["tutorial"]:
            tutorials.append(p.close_tutorial())
            continue
        if s["isLevelUp"]:
            break
        if p.d["screen"]["isSerif"]:
            break
        if fever and s["feverTimer"] in (0,) and any(e["fever"] and e["status"] == 0 for e in s["enemies"]) \
                and s["canTouch"]:
            if tap_enemy(p, want_fever=True):
                fevers += 1
                seen.clear()
                p.frames(70)  # the fever banner drops in for a second
                continue
            if waited < 600:  # others crowd round it: wait for them to wander off
                waited += 5
                p.frames(5)
                continue
        # A fever enemy that comes during fever time pops up for 1.5 s (then the tutorial about it
        # may open); the player taps it once it has settled.
        for e in s["enemies"]:
            if e["fever"]:
                seen.setdefault(e["slot"], p.d["frame"])
        settled = [e for e in s["enemies"] if e["fever"] and e["status"] == 0
                   and p.d["frame"] - seen[e["slot"]] > 100]
        if s["feverTimer"] > 0 and not s["feverRefill"] and settled:
            if tap_enemy(p, want_fever=True):
                fevers += 1
                seen.clear()
                continue
        if s["feverTimer"] == -1 or s["feverRefill"] or not tap_enemy(p):
            p.frames(5)
        else:
            taps += 1
            p.frames(40 if patient and s["feverTimer"] > 0 and p.player["exp"] <= 30 else 3)
            if stop_after and taps >= stop_after:
                p.until("the experience to land", lambda d: d["screen"]["remainDelNorma"] == 0
                        and all(e["status"] == 0 for e in d["screen"]["enemies"]), step=10)
                return {"result": "fighting", "tutorials": tutorials, "fevers": fevers, "taps": taps}
    else:
        raise Failure(f"the battle did not end: {json.dumps(p.screen)[:800]}")

    if p.screen["isLevelUp"]:
        if until_banner:
            check(not p.screen["goStoryOnTap"], "the banner has ended already")
            until_banner()
        p.until("the level-up banner", lambda d: d["screen"]["goStoryOnTap"], step=10)
        say(f"battle of character {p.player['charaId'] - 1}: level-up after {taps} taps, {fevers} fever "
            f"enemies, tutorials {tutorials}")
        return {"result": "levelup", "tutorials": tutorials, "fevers": fevers, "taps": taps}
    # The closing speech: each line to its end, then home.
    p.until("the speech to type", lambda d: d["screen"]["serif"] and
            d["screen"]["serif"]["shown"] == len(d["screen"]["serif"]["text"]), step=10)
    check(p.screen["serif"]["text"] == "呼，弄到了不少呢。", f"closing speech: {p.screen['serif']}")
    check(p.store["SAVED_KEY_BATTLE_WIN"] == -1, "the battle's end is not stored")
    gained = p.player["exp"] - exp_before
    check(gained % per_enemy == 0 and gained > 0, f"experience {gained} is not whole enemies of {per_enemy}")
    p.tap((320, 600), then=5)
    check(p.screen["serif"]["text"] == f"好，我们先返回{p.player['charaBName']}那里吧！",
          f"second line: {p.screen['serif']}")
    p.frames(120)
    p.tap((320, 600), then=5)
    p.until("home", lambda d: d["scene"] == "MainScene" and not d["transition"])
    check(p.store["SAVED_KEY_AGO_SCENE"] == 5, "home is not told the player came from a battle")
    check_line(p, 71)
    say(f"battle of character {p.player['charaId']}: {taps} taps, {fevers} fever enemies, +{gained} experience "
        f"({p.player['exp']}/{p.player['needExp']}), tutorials {tutorials}; home")
    return {"result": "home", "tutorials": tutorials, "fevers": fevers, "taps": taps}


def to_story_after_levelup(p, chara_before, story_before, kill_in_fade=False):
    check(p.player["charaId"] == chara_before + 1 and p.player["storyId"] == story_before + 1,
          "the level-up did not advance the character and the story")
    need = ENEMIES[0 if p.player["charaId"] == 12 else p.player["charaId"]]["need"]
    check(p.store["SAVED_KEY_CHARA_ID"] == chara_before + 1 and p.store["SAVED_KEY_STORY_ID"] == story_before + 1
          and p.store["SAVED_KEY_NEED_EXP"] == need and p.store["SAVED_KEY_EXP"] == 0
          and p.store["SAVED_KEY_BATTLE_LV"] == 1, f"the level-up is not stored: {p.store}")
    p.tap((320, 300), then=2)
    if kill_in_fade:
        check(p.d["transition"] and p.d["scene"] == "StoryScene", "no fade into the story")
        p.frames(60)
        d = p.relaunch("during the fade into the story")
        check(d["scene"] == "StoryScene", "the launch after the level-up opens its chapter")
        p.settle()
        return
    p.until("the story", lambda d: d["scene"] == "StoryScene" and not d["transition"])
    check(p.store["SAVED_KEY_AGO_SCENE"] == 5 and p.d["audio"]["bgm"] == "bgm_bko", "the story opens wrongly")


def level_up(p, real=True, fever=True, patient=False, until_banner=None, kill_in_fade=False):
    """Battles (for real, or with the experience brought close to the target) until the level-up,
    and on to the story screen; returns what each battle did. until_banner: called while the
    level-up banner plays; kill_in_fade: the game is killed in the fade into the story (and
    opens at home)."""
    chara, story = p.player["charaId"], p.player["storyId"]
    battles = []
    while True:
        if not real:
            per_enemy = ENEMIES[chara]["exp"] * p.player["battleLv"] * (p.player["clearTimes"] + 1)
            p.game.set("exp", max(0, p.player["needExp"] - 2 * per_enemy))
            p.shortcut = True
            p.dump()
        ensure_stamina(p)
        battles.append(play_battle(p, fever=fever, patient=patient, until_banner=until_banner))
        if battles[-1]["result"] == "levelup":
            break
        check(len(battles) < 6, f"character {chara} did not level up in {len(battles)} battles")
    to_story_after_levelup(p, chara, story, kill_in_fade=kill_in_fade)
    return battles


def check_line(p, situation):
    """The home screen's character says a line of `situation`."""
    p.until("a line", lambda d: d["screen"]["serif"] is not None, step=5, limit=600)
    chara = p.screen["visitor"] if p.screen["heaven"] else p.player["charaId"]
    said = p.screen["serif"]["text"].replace("\n", "$")
    check(said in COMMENTS.get((chara, situation), {}), f"{said!r} is not a situation-{situation} line of {chara}")


def killed_in_banner(q, before):
    """A save killed while the level-up banner plays keeps the level-up and opens its chapter."""
    q.settle()
    check(q.d["scene"] == "StoryScene" and q.screen["chapter"] == before["SAVED_KEY_STORY_ID"],
          f"the launch during a level-up opens {q.d['scene']}")
    for key in ("SAVED_KEY_CHARA_ID", "SAVED_KEY_STORY_ID", "SAVED_KEY_NEED_EXP", "SAVED_KEY_EXP",
                "SAVED_KEY_BATTLE_LV", "SAVED_KEY_STAMINA"):
        check(q.store[key] == before[key], f"{key}: {q.store[key]}, not {before[key]} after the banner's kill")


def ensure_stamina(p, need=1):
    """Leaves the game in the background until stamina has come back (one point per 300 s)."""
    if p.player["stamina"] >= need:
        return
    if p.player["stamina"] == 0 and not p.spent_to_zero:
        spend_stamina_to_zero(p)
        p.spent_to_zero = True
        return
    missing = p.player["staminaMax"] - p.player["stamina"]
    p.background_trip(300 * missing + 10)
    p.frames(3)
    check(p.player["stamina"] == p.player["staminaMax"],
          f"stamina {p.player['stamina']} after {300 * missing + 10} s away")
    say(f"stamina back to {p.player['stamina']} after {300 * missing + 10} s in the background")


# ---------------------------------------------------------------------------------------------
# The parts of the run
# ---------------------------------------------------------------------------------------------

def first_launch(p):
    d = p.launch(after=0)
    check(d["scene"] == "StoryScene" and d["screen"]["chapter"] == 0, "a first launch opens chapter 0")
    check(d["store"]["SAVED_KEY_AGO_SCENE"] == 0 and d["store"]["SAVED_KEY_INITIALIZED"] is True,
          "the first launch's stored values")
    expect = {"SAVED_KEY_STAMINA": 5, "SAVED_KEY_STAMINA_MAX": 5, "SAVED_KEY_BATTLE_LV": 1,
              "SAVED_KEY_TO_EVOLVE": -1, "SAVED_KEY_ENEMY_BORN_MAX": 20, "SAVED_KEY_NEED_EXP": 20,
              "SAVED_KEY_NEED_EXP_TRAINING": 50, "SAVED_KEY_SOUND_BGM": 1, "SAVED_KEY_SOUND_SE": 1,
              "SAVED_KEY_POWER": 5, "SAVED_KEY_ITEM_BORN_COUNT": 20, "SAVED_KEY_LOGIN_TIME": int(START_CLOCK)}
    wrong = {k: d["store"].get(k) for k, v in expect.items() if d["store"].get(k) != v}
    check(not wrong, f"first-run values: {wrong}")
    say("first launch: chapter 0 opens")

    # The hero is named, and the game is killed before the second name: the saved name stays,
    # and the chapter starts again (a name is still missing).
    for _ in range(400):
        if p.d["popup"] and p.d["popup"]["edit"]:
            break
        p.tap(STORY_TAP, then=3) if not (p.screen["isNarrating"] or p.screen["storyState"] == 0) else p.frames(30)
    check(p.d["popup"] and "主角" in p.d["popup"]["message"], "the hero's name is asked for first")
    p.game.type("")
    p.press("确认", then=5)
    check(p.d["popup"]["message"] == "请指定1个字以上的姓名", f"an empty name: {p.d['popup']}")
    p.press("OK", then=5)
    p.game.type("大明")
    p.press("确认", then=5)
    p.press("更正", then=5)
    check(p.d["popup"]["edit"] and "主角" in p.d["popup"]["message"], "更正 asks for the name again")
    p.game.type(NAMES["userName"])
    p.press("确认", then=5)
    p.press("确定", then=5)
    check(p.store["SAVED_KEY_USER_NAME"] == NAMES["userName"], "the corrected name is stored")
    d = p.relaunch("in the middle of chapter 0")
    check(d["scene"] == "StoryScene" and d["screen"]["chapter"] == 0, "a missing name opens chapter 0 again")

    asked, _ = read_chapter(p, 0, names=NAMES, expect_end="MainScene")
    check(asked == ["userName", "charaAName", "charaBName"], f"names asked: {asked}")
    for field, key in (("userName", "SAVED_KEY_USER_NAME"), ("charaAName", "SAVED_KEY_CHARA_A_NAME"),
                       ("charaBName", "SAVED_KEY_CHARA_B_NAME")):
        check(p.store[key] == NAMES[field] and p.player[field] == NAMES[field], f"{field} not kept")
    check(p.store["SAVED_KEY_AGO_SCENE"] == 9 and p.player["storyId"] == 0, "chapter 0 ends at home")
    check(p.screen["serif"] is None, "home after chapter 0 says nothing")
    calls = p.background_trip(10)
    check(len(calls) == 1, "no reminders before the story has begun")


def arrive_home_after_chapter(p, chapter):
    """The home screen after a chapter: the destiny title with the days left, then a line."""
    check(p.d["scene"] == "MainScene", "not home after the chapter")
    days = {1: "99", 2: "92", 3: "78", 4: "65", 5: "50", 6: "38", 7: "27", 8: "13", 9: "7", 11: "∞"}[chapter]
    p.until("the destiny title", lambda d: any(t["text"] == f"距离命运之日\n还有{days}日" for t in d["texts"]), step=5)
    check(not p.screen["isMenuEnabled"] and not p.screen["isTouchEnabled"], "the title leaves the menus on")
    tutorials = home_ready(p)
    check_line(p, 1)  # after the title, a greeting
    return tutorials


def spend_stamina_to_zero(p):
    """With no stamina the stage panel says so, and time in the background brings it back."""
    check(p.player["stamina"] == 0, f"stamina {p.player['stamina']}, not spent")
    home_ready(p)
    check(p.screen["countdown"] and p.screen["countdown"].startswith("距离回复 "), "no recovery countdown")
    popup = open_stage(p)
    check(popup and popup["buttons"] == ["关闭"] and popup["message"] ==
          f"可恶!!体力不够了!!\n\n点击{p.player['charaBName']}回复体力吧！", f"the stamina popup: {popup}")
    p.press("关闭", then=3)
    p.tap(PANEL_CANCEL, then=3)
    check(not p.screen["stagePanel"], "the panel did not close")
    # Away until just before the countdown ends: nothing yet; a little longer: one point, and
    # the next period counts from where this one ended; an hour: all five.
    p.frames(6)
    minutes, seconds = p.screen["countdown"].split(" ")[1].split(":")
    left = int(minutes) * 60 + int(seconds)
    p.background_trip(left - 3)
    check(p.player["stamina"] == 0, f"stamina came back before its time ({left} s left)")
    p.background_trip(6)
    check(p.player["stamina"] == 1 and p.store["SAVED_KEY_STAMINA"] == 1, "one point after the countdown")
    p.frames(6)
    check(p.screen["countdown"] in ("距离回复 4:57", "距离回复 4:56", "距离回复 4:55"),
          f"the next period does not start where the last ended: {p.screen['countdown']}")
    p.background_trip(3600)
    check(p.player["stamina"] == 5 and p.store["SAVED_KEY_STAMINA"] == 5, "stamina did not come back")
    p.frames(6)
    check(p.screen["countdown"] is None, "a countdown with full stamina")
    say(f"stamina spent to 0 and back to 5 in the background (the first point after {left} s)")


def heart_burst(p, kill_in_flight=False):
    """Taps on the character fill the gauge; the 51st counted tap bursts it into a heart that
    flies to the status bar and restores one stamina."""
    home_ready(p)
    stamina = p.player["stamina"]
    check(stamina < 5, "a burst with full stamina restores nothing")
    for i in range(60):
        p.tap(CHARACTER, then=1)
        if p.screen["tutorial"]:
            check(p.close_tutorial() == 5, "the first counted tap opens the stamina tutorial")
        if not p.screen["isTouchEnabled"]:
            break
    check(not p.screen["isTouchEnabled"] and p.screen["gauge"] == 100, f"no burst after {i + 1} taps")
    p.frames(70)  # the big heart: one second; the flying heart is on its way
    if kill_in_flight:
        d = p.relaunch("while the heart is flying to the status bar",
                       changes={"SAVED_KEY_STAMINA": stamina + 1, "SAVED_KEY_HEART_OWED": False})
        check(d["player"]["stamina"] == stamina + 1, "the heart that was flying is lost, or given twice")
        return
    p.frames(60)
    check(p.player["stamina"] == stamina + 1 and p.store["SAVED_KEY_STAMINA"] == stamina + 1,
          f"the heart did not restore one stamina: {p.player['stamina']}")
    check(any(a["call"] == "showInterstitial" for a in p.d["ads"]), f"no interstitial after the heart: {p.d['ads']}")
    say(f"heart burst: stamina {stamina} -> {stamina + 1}")
    d = p.relaunch("after a heart burst")
    check(d["player"]["stamina"] == stamina + 1, "the heart's stamina is not kept, or granted twice")


def gallery(p):
    """The gallery: a locked chapter refused, an unlocked one replayed, and back to the page."""
    home_ready(p)
    chara = p.player["charaId"]
    p.tap(GALLERY_BUTTON, then=2)
    p.until("the gallery", lambda d: d["scene"] == "Gallery" and not d["transition"])
    check(p.screen["page"] == 0 and not p.screen["prevVisible"], "the gallery opens on page 0")
    check(p.screen["locked"] == list(range(chara + 1, 11)), f"locked pages {p.screen['locked']} at {chara}")
    check(p.screen["silhouettes"] == list(range(chara + 1, 11)), f"silhouettes {p.screen['silhouettes']}")
    for _ in range(chara + 1):
        p.tap(GALLERY_NEXT, then=20)
    check(p.screen["page"] == chara + 1, f"page {p.screen['page']}")
    p.press("查看故事", then=5)
    check(p.d["popup"] and p.d["popup"]["message"] == "这个故事还没有被解放", f"a locked chapter: {p.d['popup']}")
    p.press("OK", then=5)
    p.tap(GALLERY_PREV, then=20)
    check(p.screen["page"] == chara, f"page {p.screen['page']}")
    p.press("查看故事", then=2)
    check(p.player["selectedGalleryIds"] == chara and p.store["SAVED_KEY_SELECTED_GALLERY_IDs"] == chara,
          "the replay's chapter is not stored")
    p.until("the replay", lambda d: d["scene"] == "StoryScene" and not d["transition"])
    story = p.player["storyId"]
    check(p.screen["skip"], "a replay has the skip button")
    read_chapter(p, chara, replay=True, expect_end="Gallery")
    check(p.screen["page"] == chara and p.player["selectedGalleryIds"] == 0
          and p.store["SAVED_KEY_SELECTED_GALLERY_IDs"] == 0, "the gallery after the replay")
    check(p.player["storyId"] == story, "a replay moved the story on")
    p.tap((320, 173), then=2)  # the close button above its anchor at (w/2, 145)
    p.until("home", lambda d: d["scene"] == "MainScene" and not d["transition"])
    say(f"gallery: page {chara + 1} locked, chapter {chara} replayed")


def early_help(p):
    """Before fever time and the hearts have been seen, their topics and the review are grey."""
    home_ready(p)
    p.tap(HELP_BUTTON, then=2)
    p.until("the help screen", lambda d: d["scene"] == "Help" and not d["transition"])
    topics = {t["caption"]: t["enabled"] for t in p.screen["topics"]}
    check(topics == {"目标": True, "游戏的进行方式": True, "ＦＥＶＥＲ时间": False, "体力回复": False, "支援开发者": False},
          f"the help topics at character {p.player['charaId']}: {topics}")
    p.tap(HELP_CLOSE, then=2)
    p.until("home", lambda d: d["scene"] == "MainScene" and not d["transition"])


def help_screen(p):
    """The help screen: its topics, a tutorial again, the sound switches kept across a restart,
    and the review offer answered once."""
    home_ready(p)
    p.tap(HELP_BUTTON, then=2)
    p.until("the help screen", lambda d: d["scene"] == "Help" and not d["transition"])
    topics = {t["caption"]: t["enabled"] for t in p.screen["topics"]}
    check(list(topics) == ["目标", "游戏的进行方式", "ＦＥＶＥＲ时间", "体力回复", "支援开发者"], f"topics {topics}")
    check(all(topics.values()), f"a topic is off: {topics}")
    p.press("游戏的进行方式", then=5)
    check(p.screen["tutorial"] and p.screen["tutorial"]["id"] == 2, "the topic's tutorial")
    p.close_tutorial()
    p.tap(HELP_MUSIC, then=3)
    check(p.player["soundBGM"] == 0 and p.store["SAVED_KEY_SOUND_BGM"] == 0 and not p.d["audio"]["bgmPlaying"],
          "music off")
    p.tap(HELP_EFFECTS, then=3)
    check(p.player["soundSE"] == 0 and p.store["SAVED_KEY_SOUND_SE"] == 0, "effects off")
    d = p.relaunch("with the sounds switched off")
    check(not d["audio"]["bgmPlaying"], "music plays after a restart with the switch off")
    home_ready(p)
    p.tap(HELP_BUTTON, then=2)
    p.until("the help screen", lambda d: d["scene"] == "Help" and not d["transition"])
    check(not p.screen["isBgmOn"] and not p.screen["isSeOn"], "the switches show off")
    p.tap(HELP_MUSIC, then=3)
    check(p.d["audio"]["bgmPlaying"] and p.d["audio"]["bgm"] == "bgm_ms_01", "music on again")
    p.tap(HELP_EFFECTS, then=3)
    check(p.player["soundSE"] == 1 and p.player["soundBGM"] == 1, "the switches back on")
    check("se_btn_positive" in p.d["audio"]["se"], "the effects switch sounds once it is on")
    born = p.player["enemyBornMaxCount"]
    p.press("支援开发者", then=5)
    check(p.d["popup"] and p.d["popup"]["message"] == "评价完毕", f"the review offer after a review: {p.d['popup']}")
    p.press("关闭", then=5)
    check(p.player["enemyBornMaxCount"] == born, "the review bonus granted twice")
    p.tap(HELP_CLOSE, then=2)
    p.until("home", lambda d: d["scene"] == "MainScene" and not d["transition"])
    say("help: tutorial, switches kept across a restart, the review answered once")


def cycle_one(p):
    # Character 0: her first battle for real, with the introduction's tutorial; chapter 1.
    b = play_battle(p)
    check(b["result"] == "levelup" and b["tutorials"] == [1], f"the first battle: {b}")
    to_story_after_levelup(p, 0, 0)
    read_chapter(p, 1, expect_end="MainScene")
    arrive_home_after_chapter(p, 1)

    # Character 1: killed in the middle of a battle, then the battle again to her level-up.
    b = play_battle(p, stop_after=4)
    check(b["result"] == "fighting", "the battle ended early")
    exp = p.player["exp"]
    check(exp == 4 * ENEMIES[1]["exp"] and p.store["SAVED_KEY_EXP"] == exp, f"experience {exp} not stored")
    d = p.relaunch("in the middle of a battle")
    check(d["scene"] == "MainScene" and d["player"]["exp"] == exp, "the battle's experience is lost")
    level_up(p)
    read_chapter(p, 2, expect_end="MainScene")
    tutorials = arrive_home_after_chapter(p, 2)
    check(tutorials == [2], f"the destiny title of chapter 2 opens tutorial 2, not {tutorials}")
    early_help(p)

    # Character 2: fever time for real (its tutorial in the introduction), to her level-up.
    battles = level_up(p)
    check(3 in battles[0]["tutorials"] and battles[0]["fevers"] >= 1 and p.store["SAVED_KEY_TUTORIAL3"] is True,
          f"the fever battle: {battles[0]}")
    # Chapter 3, killed half-way: the chapter is owed, the launch opens it again.
    for _ in range(40):
        p.tap(STORY_TAP, then=10)
    d = p.relaunch("in the middle of chapter 3")
    check(d["scene"] == "StoryScene" and d["player"]["storyId"] == 3, "the chapter unlocked is lost")
    read_chapter(p, 3, expect_end="MainScene")
    arrive_home_after_chapter(p, 3)
    gallery(p)
    # At story 3 the hearts are unlocked: a burst killed while its heart flies, then a whole one.
    heart_burst(p, kill_in_flight=True)
    heart_burst(p)
    # Character 3: the review bonus offered at the stage panel, on to her level-up.
    level_up(p)
    read_chapter(p, 4, expect_end="MainScene")
    arrive_home_after_chapter(p, 4)
    help_screen(p)
    # Character 4: a new fever enemy in her fever time opens its tutorial.
    battles = level_up(p, patient=True)
    check(any(4 in b["tutorials"] for b in battles) and p.store["SAVED_KEY_TUTORIAL4"] is True,
          f"no fever tutorial for character 4: {battles}")
    # Chapter 5 read, and the game killed during the four-second fade home.
    read_chapter(p, 5, expect_end="MainScene", settle=False)
    check(p.d["transition"], "no fade after the chapter")
    d = p.relaunch("during the fade home after chapter 5")
    check(d["scene"] == "MainScene" and d["player"]["storyId"] == 5, "the chapter's end is lost")
    check_line(p, 1)
    level_up(p)
    # Chapter 6: the level-up's banner, killed on a copy of the save before the banner ends.
    read_chapter(p, 6, expect_end="MainScene")
    arrive_home_after_chapter(p, 6)
    p.tap(ALPACA, then=2)
    check(p.d["urls"] == ["https://example.com/tapstory/recommend"], f"the alpaca opens {p.d['urls']}")
    level_up(p, until_banner=lambda: side_branch(p, "killed during the level-up banner", killed_in_banner))
    # Chapter 7; then the game killed during the fade from the battle into chapter 8.
    read_chapter(p, 7, expect_end="MainScene")
    arrive_home_after_chapter(p, 7)
    level_up(p, kill_in_fade=True)
    check(p.d["scene"] == "StoryScene" and p.player["storyId"] == 8, "the level-up is lost in the fade")
    read_chapter(p, 8, expect_end="MainScene")
    arrive_home_after_chapter(p, 8)
    level_up(p)
    for chapter in (9,):
        read_chapter(p, chapter, expect_end="MainScene")
        arrive_home_after_chapter(p, chapter)
        level_up(p)
    # Chapter 10 runs on into 11 on the same screen; 11 ends at home, in heaven.
    frame = p.d["frame"]
    read_chapter(p, 10)
    check(p.d["scene"] == "StoryScene" and p.screen["chapter"] == 11 and p.player["storyId"] == 11
          and p.player["charaId"] == 11 and p.store["SAVED_KEY_STORY_ID"] == 11
          and p.store["SAVED_KEY_CHARA_ID"] == 11, "chapter 10 does not run on into 11")
    read_chapter(p, 11, expect_end="MainScene")
    say(f"chapters 10 and 11 read on one screen in {p.d['frame'] - frame} frames")
    arrive_home_after_chapter(p, 11)
    check(p.screen["heaven"] and p.screen["visitor"] is not None, "no heaven mode at home")
    visitors = []
    for _ in range(60):  # about eight visits of 11.5 s
        if not visitors or visitors[-1] != p.screen["visitor"]:
            visitors.append(p.screen["visitor"])
        p.frames(100)
    check(len(set(visitors)) >= 2 and all(2 <= v <= 9 for v in visitors), f"heaven's visitors: {visitors}")
    say(f"heaven mode at home: visitors {visitors}")
    level_up(p)
    read_chapter(p, 12, expect_end="StoryScene")


def new_cycle(p, clears):
    """Chapter 12 has ended: the cycle starts again from chapter 0, whose end grants the clear
    bonus; home then greets the player as if from a battle."""
    check(p.d["scene"] == "StoryScene", "chapter 12 does not open the story again")
    p.settle()
    check(p.screen["chapter"] == 0, f"the new cycle opens chapter {p.screen['chapter']}")
    reset = {"SAVED_KEY_STORY_ID": 0, "SAVED_KEY_CHARA_ID": 0, "SAVED_KEY_NEED_EXP": 20, "SAVED_KEY_EXP": 0,
             "SAVED_KEY_GAME_CLEAR": True}
    reset["SAVED_KEY_CLEAR_BONUS_OWED"] = True
    wrong = {k: p.store.get(k) for k, v in reset.items() if p.store.get(k) != v}
    check(not wrong, f"the end of chapter 12 did not start a new cycle: {wrong}")
    born, clear_times = p.player["enemyBornMaxCount"], p.player["clearTimes"]
    asked, endings = read_chapter(p, 0, names=NAMES)
    check(len(endings) == 1, f"no clear bonus at the end of the new cycle's chapter 0: {endings}")
    bonus = endings[0]
    if clear_times == 1:
        check(bonus["title"] == "通关奖励！" and bonus["message"] ==
              "恭喜你通关了！\n\n☆道具最大出现数量+5♪\n☆每个道具的经验值提升♪", f"the clear bonus: {bonus}")
        born += 5
    else:
        check(bonus["title"] == "谢谢你一直以来游玩本游戏♪" and bonus["message"] ==
              f"恭喜你第{clear_times + 1}次通关！\n玩游戏不要太过头哦♪\n\n☆每个道具的经验值提升♪",
              f"the thank-you popup: {bonus}")
    p.settle()
    check(p.d["scene"] == "MainScene" and p.store["SAVED_KEY_AGO_SCENE"] == 5, "OK does not lead home")
    check(p.player["clearTimes"] == clear_times + 1 and p.store["SAVED_KEY_CLEAR_TIMES"] == clear_times + 1
          and p.store["SAVED_KEY_ENEMY_BORN_MAX"] == born and p.store["SAVED_KEY_CLEAR_BONUS_OWED"] is False,
          f"the bonus is not stored: {p.player}")
    check(p.player["gameClear"] and clears == p.player["clearTimes"], "the clears")
    say(f"new cycle {clears + 1}: names asked {asked}; bonus \"{bonus['title']}\"; clearTimes "
        f"{p.player['clearTimes']}, {born} enemies")
    d = p.relaunch("after the clear bonus")
    check(d["player"]["clearTimes"] == clear_times + 1 and d["player"]["enemyBornMaxCount"] == born,
          "the clear bonus granted twice or lost")


def side_branch(p, why, play):
    """Plays `play` on a copy of the save folder as it is now (the runner is idle between lines,
    every write flushed), while the main game waits."""
    p.dump()
    copy = tempfile.mkdtemp(prefix="tapstory-branch-")
    shutil.rmtree(copy)
    shutil.copytree(p.save, copy)
    q = Player(p.binary, copy)
    q.now = p.d["time"]
    try:
        q.launch()
        play(q, p.store)
        q.kill()
    finally:
        shutil.rmtree(copy, ignore_errors=True)
    say(f"side branch done: {why}")


def killed_in_chapter(q, chapter, changes):
    """Kills the game in the middle of `chapter`; the launch repairs the story state and opens the
    chapter still owed."""
    check(q.d["scene"] == "StoryScene" and q.screen["chapter"] == chapter, f"not in chapter {chapter}")
    for _ in range(20):
        q.tap(STORY_TAP, then=10)
    d = q.relaunch(f"in the middle of chapter {chapter}", changes=changes)
    check(d["scene"] == "StoryScene", f"the launch after chapter {chapter} opens {d['scene']}")
    return d


def launched_after_chapter_12(q, before):
    """A save killed in chapter 12 launches into the new cycle's opening chapter, which still owes
    the cycle's clear bonus."""
    repaired = {"SAVED_KEY_STORY_ID": 0, "SAVED_KEY_CHARA_ID": 0, "SAVED_KEY_NEED_EXP": 20, "SAVED_KEY_EXP": 0,
                "SAVED_KEY_BATTLE_LV": 1, "SAVED_KEY_GAME_CLEAR": True, "SAVED_KEY_CLEAR_BONUS_OWED": True}
    wrong = {k: (v, q.store.get(k)) for k, v in dict(before, **repaired).items()
             if k not in VOLATILE and not k.startswith("SAVED_KEY_COMMENTS") and q.store.get(k) != v}
    check(q.d["scene"] == "StoryScene" and not wrong, f"the launch after chapter 12: {q.d['scene']}, {wrong}")
    new_cycle(q, clears=q.player["clearTimes"] + 1)
    say("killed in chapter 12: the next launch opens the new cycle's opening chapter, and its clear bonus comes")


def cycle_two(p):
    """The second cycle: experience counts double; the story is cleared a second time."""
    clear = p.player["clearTimes"] + 1
    ensure_stamina(p)
    b = play_battle(p)
    check(b["result"] == "levelup", "the first battle of the new cycle")
    to_story_after_levelup(p, 0, 0)
    read_chapter(p, 1, expect_end="MainScene")
    arrive_home_after_chapter(p, 1)
    for chapter in range(2, 10):
        level_up(p, real=chapter == 2)
        if chapter == 2:
            check(p.store["SAVED_KEY_EXP"] == 0, "experience carried over the level-up")
        read_chapter(p, chapter, skip=True, expect_end="MainScene")
        arrive_home_after_chapter(p, chapter)
    level_up(p, real=False)
    # Killed in chapter 10: the launch moves the story on to 11, in heaven; the gallery then
    # replays chapter 10 on into 11.
    killed_in_chapter(p, 10, {"SAVED_KEY_STORY_ID": 11, "SAVED_KEY_CHARA_ID": 11, "SAVED_KEY_BATTLE_LV": 1,
                              "SAVED_KEY_NEED_EXP": 999, "SAVED_KEY_EXP": 0})
    read_chapter(p, 11, expect_end="MainScene")
    arrive_home_after_chapter(p, 11)
    check(p.screen["heaven"], "no heaven mode after the launch's repair")
    gallery_replay_10(p)
    level_up(p, real=False)
    # Killed in chapter 12 (on a copy of the save): the launch starts the new cycle at home.
    side_branch(p, "killed in chapter 12", launched_after_chapter_12)
    read_chapter(p, 12, expect_end="StoryScene")
    return clear


def gallery_replay_10(p):
    home_ready(p)
    p.tap(GALLERY_BUTTON, then=2)
    p.until("the gallery", lambda d: d["scene"] == "Gallery" and not d["transition"])
    check(p.screen["silhouettes"] == [] and p.player["gameClear"], "silhouettes after a clear")
    for _ in range(10):
        p.tap(GALLERY_NEXT, then=20)
    check(p.screen["page"] == 10 and not p.screen["nextVisible"], "page 10 hides the right arrow")
    story, chara = p.player["storyId"], p.player["charaId"]
    p.press("查看故事", then=2)
    p.until("the replay", lambda d: d["scene"] == "StoryScene" and not d["transition"])
    read_chapter(p, 10, replay=True)
    check(p.screen["chapter"] == 11 and p.player["selectedGalleryIds"] == 11, "the replay of 10 runs on into 11")
    check(p.player["storyId"] == story and p.player["charaId"] == chara, "a replay moved the story on")
    read_chapter(p, 11, replay=True, expect_end="Gallery")
    check(p.player["selectedGalleryIds"] == 0, "the gallery keeps the replay's chapter")
    say(f"gallery replay of chapters 10 and 11; the gallery opens on page {p.screen['page']}")
    p.tap((320, 173), then=2)
    p.until("home", lambda d: d["scene"] == "MainScene" and not d["transition"])


FIELD_KEYS = {
    "charaId": "SAVED_KEY_CHARA_ID", "storyId": "SAVED_KEY_STORY_ID", "selectedGalleryIds": "SAVED_KEY_SELECTED_GALLERY_IDs",
    "userName": "SAVED_KEY_USER_NAME", "charaAName": "SAVED_KEY_CHARA_A_NAME", "charaBName": "SAVED_KEY_CHARA_B_NAME",
    "gameClear": "SAVED_KEY_GAME_CLEAR", "power": "SAVED_KEY_POWER", "stamina": "SAVED_KEY_STAMINA",
    "staminaMax": "SAVED_KEY_STAMINA_MAX", "battleLv": "SAVED_KEY_BATTLE_LV", "battleLoseTimes": "SAVED_KEY_BATTLE_LOSE_TIMES",
    "evolveStep": "SAVED_KEY_EVOLVE_STEP", "toEvolve": "SAVED_KEY_TO_EVOLVE", "enemyCount": "SAVED_KEY_ENEMY_COUNT",
    "enemyBornMaxCount": "SAVED_KEY_ENEMY_BORN_MAX", "exp": "SAVED_KEY_EXP", "needExp": "SAVED_KEY_NEED_EXP",
    "trainingLvMax": "SAVED_KEY_TRAINING_LV_MAX", "expTraining": "SAVED_KEY_EXP_TRAINING",
    "needExpTraining": "SAVED_KEY_NEED_EXP_TRAINING", "soundBGM": "SAVED_KEY_SOUND_BGM", "soundSE": "SAVED_KEY_SOUND_SE",
    "clearTimes": "SAVED_KEY_CLEAR_TIMES", "lastItemBornTime": "SAVED_KEY_LAST_ITEM_BORN_TIME",
    "recoveryExpUpTime": "SAVED_KEY_RECOVERY_EXP_UP_TIME", "recoveryExpUpTimeTw": "SAVED_KEY_RECOVERY_EXP_UP_TIME_TW",
    "expUpTime": "SAVED_KEY_EXP_UP_TIME", "expUpTimeTw": "SAVED_KEY_EXP_UP_TIME_TW",
    "lastStaminaChangeTime": "SAVED_KEY_LAST_STAMINA_CHANGE_TIME",
}


def bonus_field(q, before):
    ensure_stamina(q)
    enter_battle(q)  # checks that the field holds enemyBornMaxCount enemies
    check(len(q.screen["enemies"]) == 35, f"{len(q.screen['enemies'])} enemies on the bonus field")


def final_checks(p):
    """The story cleared twice: every stored value as the game's rules leave it."""
    d = p.relaunch("at the end")
    home_ready(p)
    d = p.dump()
    store, player = d["store"], d["player"]
    expected = {
        "SAVED_KEY_USER_NAME": NAMES["userName"], "SAVED_KEY_CHARA_A_NAME": NAMES["charaAName"],
        "SAVED_KEY_CHARA_B_NAME": NAMES["charaBName"],
        "SAVED_KEY_STORY_ID": 0, "SAVED_KEY_CHARA_ID": 0, "SAVED_KEY_GAME_CLEAR": True, "SAVED_KEY_CLEAR_TIMES": 2,
        "SAVED_KEY_NEED_EXP": 20, "SAVED_KEY_EXP": 0, "SAVED_KEY_BATTLE_LV": 1, "SAVED_KEY_BATTLE_LOSE_TIMES": 0,
        # 20 at first, 10 for the review, 5 for the second clear's bonus
        "SAVED_KEY_ENEMY_BORN_MAX": 35, "SAVED_KEY_REVIEWD": True, "SAVED_KEY_CLEAR_BONUS_OWED": False,
        "SAVED_KEY_SOUND_BGM": 1, "SAVED_KEY_SOUND_SE": 1, "SAVED_KEY_STAMINA_MAX": 5, "SAVED_KEY_POWER": 5,
        "SAVED_KEY_TO_EVOLVE": -1, "SAVED_KEY_EVOLVE_STEP": 0, "SAVED_KEY_TRAINING_LV_MAX": 1,
        "SAVED_KEY_EXP_TRAINING": 0, "SAVED_KEY_NEED_EXP_TRAINING": 50, "SAVED_KEY_SELECTED_GALLERY_IDs": 0,
        "SAVED_KEY_INITIALIZED": True, "SAVED_KEY_ITEM_BORN_COUNT": 20, "SAVED_KEY_LOGIN_TIME": int(START_CLOCK),
        "SAVED_KEY_TRAINING_COUNT": 0, "SAVED_KEY_BATTLE_WIN": -1, "SAVED_KEY_NOW_SCENE": 2,
        "SAVED_KEY_EXP_UP_TIME": 0.0, "SAVED_KEY_EXP_UP_TIME_TW": 0.0,
        "SAVED_KEY_RECOVERY_EXP_UP_TIME": START_CLOCK, "SAVED_KEY_RECOVERY_EXP_UP_TIME_TW": START_CLOCK,
    }
    expected.update({f"SAVED_KEY_TUTORIAL{n}": True for n in range(1, 6)})
    wrong = {k: (v, store.get(k)) for k, v in expected.items() if store.get(k) != v}
    check(not wrong, f"stored values at the end (expected, stored): {wrong}")
    differ = {f: (v, store.get(FIELD_KEYS[f])) for f, v in player.items()
              if f in FIELD_KEYS and store.get(FIELD_KEYS[f]) != v}
    check(not differ, f"the player data and the store differ: {differ}")
    check(0 <= player["stamina"] <= 5, f"stamina {player['stamina']}")
    unknown = sorted(k for k in store if not k.startswith("SAVED_KEY_"))
    check(not unknown, f"keys outside the catalogue: {unknown}")
    seen = sum(1 for k in store if k.startswith("SAVED_KEY_COMMENTS"))
    # No reminders while the new cycle has not begun its story.
    calls = p.background_trip(60)
    check(len(calls) == 1, "reminders at story 0")
    say(f"the end: story cleared {store['SAVED_KEY_CLEAR_TIMES']} times, {len(store)} stored values as the rules "
        f"say ({seen} lines seen), {p.launches} launches, {p.reminder_trips} trips with reminders, "
        f"virtual time {(p.d['time'] - START_CLOCK) / 3600:.1f} h")


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    binary = sys.argv[1]
    save = sys.argv[2] if len(sys.argv) == 3 else tempfile.mkdtemp(prefix="tapstory-play-")
    shutil.rmtree(save, ignore_errors=True)
    os.makedirs(save)
    p = Player(binary, save)
    try:
        first_launch(p)
        cycle_one(p)
        new_cycle(p, clears=1)
        clears = cycle_two(p)
        new_cycle(p, clears=clears)
        final_checks(p)
        side_branch(p, "a battle on the field of the clear bonus", bonus_field)
        p.kill()
    except (Failure, GameError) as e:
        print(f"playthrough: {e}", file=sys.stderr)
        if p.d:
            print(f"last state: scene {p.d['scene']}, screen {json.dumps(p.d['screen'], ensure_ascii=False)[:1500]}"
                  f"\npopup {p.d['popup']}\nplayer {p.d['player']}", file=sys.stderr)
        return 1
    say("the playthrough passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
