#!/usr/bin/env python3
"""Plays the whole game in one headless session, as a player would, and writes what it did as a
runner script: every command but the dumps it read to decide. The runner is deterministic (the
same seed, the same virtual clock), so the script replayed on a fresh save folder plays the same
session, with no program reading the game in between: the benchmarks of a playthrough (frames per
second headless, the window game's memory) replay it.

The session: the opening chapter with the three names, then each character's battles up to her
level-up (fever time, tutorials, the review bonus, stamina won back in the background) and her
chapter, heart bursts at home, the gallery and the help screen on the way; after the last chapter
the next cycle, until the session has run at least FRAMES frames. The moves are those of the
end-to-end playthrough (tests/e2e/playthrough.py), which checks them; here they run without the
game ever being killed.

Usage: record_playthrough.py TAPSTORY SCRIPT_OUT [FRAMES]   (FRAMES: 110000)
"""

import os
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))
import playthrough as pt  # noqa: E402
import tapdriver  # noqa: E402


class RecordingGame(tapdriver.Game):
    """The runner, with every command that changes the game written down."""
    lines = []

    def send(self, line):
        if line not in ("dump", "quit"):
            RecordingGame.lines.append(line)
        super().send(line)


def burst(p):
    """Fills the touch gauge with taps on the character until it bursts, and lets the heart fly."""
    pt.home_ready(p)
    for _ in range(60):
        p.tap(pt.CHARACTER, then=1)
        if p.screen["tutorial"]:
            p.close_tutorial()
        if not p.screen["isTouchEnabled"]:
            break
    p.frames(130)


def visit_help(p):
    """The help screen: a topic's tutorial, then back home."""
    pt.home_ready(p)
    p.tap(pt.HELP_BUTTON, then=2)
    p.until("the help screen", lambda d: d["scene"] == "Help" and not d["transition"])
    p.press("游戏的进行方式", then=5)
    p.close_tutorial()
    p.tap(pt.HELP_CLOSE, then=2)
    p.until("home", lambda d: d["scene"] == "MainScene" and not d["transition"])


def chapter_and_home(p, chapter):
    pt.read_chapter(p, chapter, expect_end="MainScene")
    pt.arrive_home_after_chapter(p, chapter)


def cycle(p, first):
    """One cycle of the story from its first battle to the opening chapter of the next."""
    for chapter in range(1, 10):
        pt.level_up(p)
        chapter_and_home(p, chapter)
        if chapter >= 3 and p.player["stamina"] < 5:
            burst(p)
        if first and chapter == 3:
            pt.gallery(p)
        if first and chapter == 4:
            visit_help(p)
    pt.level_up(p)
    pt.read_chapter(p, 10)            # runs on into chapter 11
    chapter_and_home(p, 11)
    pt.level_up(p)
    pt.read_chapter(p, 12, expect_end="StoryScene")
    p.settle()
    pt.read_chapter(p, 0, names=pt.NAMES)  # the new cycle's opening chapter and its bonus
    p.settle()


def main():
    if len(sys.argv) not in (3, 4):
        print(__doc__, file=sys.stderr)
        return 2
    binary, out = sys.argv[1], sys.argv[2]
    target = int(sys.argv[3]) if len(sys.argv) == 4 else 110000
    save = tempfile.mkdtemp(prefix="tapstory-record-")
    pt.Game = RecordingGame
    # The replays play on the built game's own assets and settings (no web pages filled in, so no
    # review offer): so must the recording, or the replay meets popups that are not there.
    pt.assets_with_pages = lambda binary, save: None
    p = pt.Player(binary, save)
    try:
        p.launch(after=0)
        pt.read_chapter(p, 0, names=pt.NAMES, expect_end="MainScene")
        first = True
        while p.d["frame"] < target:
            cycle(p, first)
            first = False
        frames = p.dump()["frame"]
        p.kill()
    except (pt.Failure, tapdriver.GameError) as e:
        print(f"record_playthrough: {e}", file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(save, ignore_errors=True)
    with open(out, "w", encoding="utf-8") as f:
        f.write(f"# A recorded playthrough of {frames} frames (tools/perf/record_playthrough.py); replay it\n"
                "# on a fresh save folder with the runner's default seed and clock.\n")
        f.write("\n".join(RecordingGame.lines) + "\n")
    pt.say(f"{frames} frames in {len(RecordingGame.lines)} commands written to {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
