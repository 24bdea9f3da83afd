#!/usr/bin/env python3
"""Checks that the lines of the game's tables fit the boxes that show them.

Usage: tools/writing/check_text.py [assets dir]   (default: the assets folder of this checkout)

Widths are counted in full-width characters: CJK characters and full-width punctuation count 1,
ASCII counts 1/2, and each name placeholder (__ME__, __A__, __B__) counts 4, a typical name.
Prints one line per finding as file:line: message and exits 1 when there is any.
"""
import os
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
    for number, cells in rows(path):
        where = f"{path}:{number}"
        if len(cells) < 6:
            findings.append(f"{where}: {len(cells)} cells, 6 expected")
            continue
        text, situation = cells[4], int(cells[2] or 0)
        if situation in REMINDER_SITUATIONS:
            if "$" in text:
                findings.append(f"{where}: a reminder cannot break lines")
            if width(text) > NOTIFICATION_WIDTH:
                findings.append(f"{where}: reminder is {width(text):g} wide, keep it within {NOTIFICATION_WIDTH}")
        else:
            check_box(text, BALLOON_BOX, where, findings)
        if any(p in text for p in PLACEHOLDERS):
            findings.append(f"{where}: home lines do not replace name placeholders")

    path = os.path.join(csv, "story.csv")
    for number, cells in rows(path):
        where = f"{path}:{number}"
        if len(cells) < 7:
            findings.append(f"{where}: {len(cells)} cells, 7 expected")
            continue
        bg, speaker, text = int(cells[2] or 0), int(cells[5] or 0), cells[6]
        if speaker == -1 or text == "__CHANGE__":
            continue
        check_box(text, NARRATION_BOX if bg == -1 else STORY_BOX, where, findings)

    path = os.path.join(csv, "enemy.csv")
    for number, cells in rows(path):
        if len(cells) > 1 and width(cells[1]) > STAGE_NAME_WIDTH:
            findings.append(f"{path}:{number}: stage name '{cells[1]}' is wider than {STAGE_NAME_WIDTH}")
    return findings


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    assets = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "assets")
    findings = check(os.path.normpath(assets))
    for f in findings:
        print(f)
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
