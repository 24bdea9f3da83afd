#!/usr/bin/env python3
"""Checks the lines of the game's tables: that they fit the boxes that show them, and the house
rules of tools/writing/notes.md (pauses, dashes, one word for each of our terms).

Usage: tools/writing/check_text.py [assets dir]   (default: the assets folder of this checkout)

Widths are counted in full-width characters: CJK characters and full-width punctuation count 1,
ASCII counts 1/2, and each name placeholder (__ME__, __A__, __B__) counts 4, a typical name.
The words drawn into pictures (the string literals of tools/art/*.py) are held to the term
rules too. Prints one line per finding as file:line: message and exits 1 when there is any.
"""
import glob
import os
import re
import sys

PLACEHOLDERS = ("__ME__", "__A__", "__B__")
NAME_WIDTH = 4

# Boxes: (characters a line, lines)
STORY_BOX = (14, 4)        # story line: size 34 in 500 units, line height 50
NARRATION_BOX = (11, 4)    # narration on black: size 50 across 640 units, no wrapping
BALLOON_BOX = (14, 3)      # home speech balloon: size 32 in 480 units
NOTIFICATION_WIDTH = 20    # reminder notification: one line, no breaks
STAGE_NAME_WIDTH = 6       # stage panel title: size 80 inside the 560-unit panel

REMINDER_SITUATIONS = {3, 4, 5}

PAUSE = "……"
# At most this share of one speaker's lines may open with a pause: more, and it is a tic.
PAUSE_SHARE = 1 / 3
# Body 11 is the faded girl: her broken speech is pauses throughout.
BROKEN_SPEECH_BODY = 11
STORY_SPEAKERS = {1: "the hero", 2: "__B__", 3: "__A__"}

# Our words for things the game names, one each: (pattern, why).
TERMS = [
    (re.compile(r"距离命运之日[^$]*\$?[^$]*天"), "the countdown counts 日, as the home screen's title does"),
    (re.compile(r"小家伙"), "the battle's creatures are 道具, as the game's popups call them"),
    (re.compile(r"[Ｆ][Ｅ][Ｖ][Ｅ][Ｒ]"), "write FEVER in half-width letters, as the battle's banners do"),
]
ELLIPSIS_RUN = re.compile(r"…+")
DASH_RUN = re.compile(r"[—―]+")


def width(text):
    w = 0.0
    i = 0
    while i < len(text):
        for p in PLACEHOLDERS:
            if text.startswith(p, i):
                w += NAME_WIDTH
                i += len(p)
                break
        else:
            w += 0.5 if ord(text[i]) < 0x80 else 1.0
            i += 1
    return w


def check_box(text, box, where, findings):
    per_line, lines = box
    parts = text.split("$")
    if len(parts) > lines:
        findings.append(f"{where}: {len(parts)} lines, the box holds {lines}")
    for part in parts:
        if width(part) > per_line:
            findings.append(f"{where}: line '{part}' is {width(part):g} wide, the box holds {per_line}")


def check_marks(text, where, findings):
    """Pauses are "……" (a silence "…………", alone on its line); dashes "——"; our terms."""
    for part in text.split("$"):
        for run in ELLIPSIS_RUN.findall(part):
            if len(run) == 2 or (len(run) == 4 and part.strip("。！？”“") == run):
                continue
            findings.append(f"{where}: '{run}': a pause is '……' (a silence '…………' stands alone)")
        for run in DASH_RUN.findall(part):
            if run != "——":
                findings.append(f"{where}: '{run}': a dash is '——'")
    if "--" in text or "－－" in text:
        findings.append(f"{where}: a dash is '——'")
    for pattern, why in TERMS:
        if pattern.search(text):
            findings.append(f"{where}: {why}")


def opens_with_pause(text):
    """Whether the words open with "……", inside a quoted line `名字：“……` too."""
    if "：“" in text:
        text = text.split("：“", 1)[1]
    return text.startswith(PAUSE)


def story_speaker(speaker, text):
    if speaker in STORY_SPEAKERS:
        return STORY_SPEAKERS[speaker]
    if "：“" in text:
        return text.split("：“", 1)[0]
    return "the narration"


def check_pauses(said, where_file, findings):
    """said: per speaker, a list of (line, opens with a pause, part of broken speech, chapter)."""
    for who, lines in said.items():
        plain = [l for l in lines if not l[2]]
        opening = [l for l in plain if l[1]]
        if len(plain) >= 6 and len(opening) > PAUSE_SHARE * len(plain):
            findings.append(f"{where_file}: {who}: {len(opening)} of {len(plain)} lines open with '……', "
                            f"keep it for real pauses (at most a third)")
        for before, after in zip(plain, plain[1:]):
            if before[1] and after[1] and before[3] == after[3] and after[0] - before[0] <= 2:
                findings.append(f"{where_file}:{after[0]}: {who} opens two lines running with '……'")


# The mock-ups draw the game's own screens, with the labels the game writes as they are.
ART_WITH_GAME_LABELS = {"mockups.py"}


def check_art_words(art_dir, findings):
    for path in sorted(glob.glob(os.path.join(art_dir, "*.py"))):
        if os.path.basename(path) in ART_WITH_GAME_LABELS:
            continue
        with open(path, encoding="utf-8") as f:
            for number, line in enumerate(f, start=1):
                code = line.split("#", 1)[0]
                for literal in re.findall(r'"([^"]*)"', code):
                    for pattern, why in TERMS:
                        if pattern.search(literal):
                            findings.append(f"{path}:{number}: '{literal}': {why}")


def rows(path):
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f.read().split("\n"), start=1):
            if number == 1:
                continue
            cells = line.split(",")
            if cells[0].strip():
                yield number, cells


def check(assets):
    findings = []
    csv = os.path.join(assets, "Csv")

    path = os.path.join(csv, "comments.csv")
    home_said = {}
    for number, cells in rows(path):
        where = f"{path}:{number}"
        if len(cells) < 6:
            findings.append(f"{where}: {len(cells)} cells, 6 expected")
            continue
        text, situation = cells[4], int(cells[2] or 0)
        check_marks(text, where, findings)
        if situation not in REMINDER_SITUATIONS and int(cells[1] or 0) != BROKEN_SPEECH_BODY:
            home_said.setdefault(f"character {cells[1]}", []).append((number, opens_with_pause(text), False, 0))
        if situation in REMINDER_SITUATIONS:
            if "$" in text:
                findings.append(f"{where}: a reminder cannot break lines")
            if width(text) > NOTIFICATION_WIDTH:
                findings.append(f"{where}: reminder is {width(text):g} wide, keep it within {NOTIFICATION_WIDTH}")
        else:
            check_box(text, BALLOON_BOX, where, findings)
        if any(p in text for p in PLACEHOLDERS):
            findings.append(f"{where}: home lines do not replace name placeholders")
    check_pauses(home_said, path, findings)

    path = os.path.join(csv, "story.csv")
    story_said = {}
    for number, cells in rows(path):
        where = f"{path}:{number}"
        if len(cells) < 7:
            findings.append(f"{where}: {len(cells)} cells, 7 expected")
            continue
        bg, speaker, text = int(cells[2] or 0), int(cells[5] or 0), cells[6]
        if speaker == -1 or text == "__CHANGE__":
            continue
        check_box(text, NARRATION_BOX if bg == -1 else STORY_BOX, where, findings)
        check_marks(text, where, findings)
        broken = int(cells[3] or 0) == BROKEN_SPEECH_BODY and speaker == 2
        story_said.setdefault(story_speaker(speaker, text), []).append(
            (number, opens_with_pause(text), broken, int(cells[0] or 0)))
    check_pauses(story_said, path, findings)

    path = os.path.join(csv, "enemy.csv")
    for number, cells in rows(path):
        if len(cells) > 1 and width(cells[1]) > STAGE_NAME_WIDTH:
            findings.append(f"{path}:{number}: stage name '{cells[1]}' is wider than {STAGE_NAME_WIDTH}")
    return findings


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    assets = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "assets")
    findings = check(os.path.normpath(assets))
    check_art_words(os.path.normpath(os.path.join(here, "..", "art")), findings)
    for f in findings:
        print(f)
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
