"""Writes the lists the content writers pick from: story backgrounds, faces, the cast, the items."""
import os

import backgrounds
import characters
import enemies

HERE = os.path.dirname(os.path.abspath(__file__))


def write(name, text):
    with open(os.path.join(HERE, name), "w") as fh:
        fh.write(text)


def make():
    lines = ["# Story backgrounds", "",
             "Story table column 2 takes these numbers (\"Images/story/bg_%02d.jpg\"); -1 is narration on",
             "black and 0 no picture. All are 640 x 1136.", "", "| id | place |", "|---|---|"]
    lines += ["| %d | %s |" % (k, v) for k, v in sorted(backgrounds.STORY_PLACES.items())]
    write("story_backgrounds.md", "\n".join(lines) + "\n")

    lines = ["# Faces", "",
             "Face numbers for the comment table (column 5) and the story table (column 4). The face",
             "pictures show on characters 3 to 8 only; the others keep the face drawn on their body.",
             "0 fades the face out. Face 6 is the normal face (the gallery and the heaven visitors use it);",
             "face 1 shows at a heart burst.", "", "| face | name | looks |", "|---|---|---|"]
    lines += ["| %d | %s | %s |" % (k, v[0], v[1]) for k, v in sorted(characters.FACES.items())]
    write("faces.md", "\n".join(lines) + "\n")

    lines = ["# Cast", "",
             "The body pictures \"Images/chara/img_%02d_body.png\" (story column 3, home and gallery).", "",
             "| id | who |", "|---|---|"]
    lines += ["| %d | %s |" % (k, v["desc"]) for k, v in sorted(characters.CAST.items())]
    lines += ["", "# Items of the battles", "",
              "\"Images/img_enemy%d_%d.png\", one kind per character id (the stage names of the enemy",
              "table can name them).", "", "| id | kind |", "|---|---|"]
    lines += ["| %d | %s (%s) |" % (k, v[0], v[1]) for k, v in sorted(enemies.KINDS.items())]
    write("cast.md", "\n".join(lines) + "\n")
