#!/usr/bin/env python3
"""Cuts the game's fonts down for a page's first load.

Usage: subset_fonts.py FONT_DIR OUT_DIR TEXT_SOURCE...

Each face in FONT_DIR (rounded-mplus-1c-medium.ttf and rounded-mplus-1c-heavy.ttf) is written to
OUT_DIR with only the characters that the game can show without the player's own input: every
character of the TEXT_SOURCE files and folders (the game's tables and sources), GB 2312 (its 6,763
hanzi and its symbols: what names are written in), ASCII, CJK punctuation and full-width forms.
A name that needs a character outside that set makes the page fetch the whole face
(web/page.js). Needs fontTools (Debian's python3-fonttools).
"""
import os
import sys

from fontTools import subset

FACES = ["rounded-mplus-1c-medium.ttf", "rounded-mplus-1c-heavy.ttf"]
TEXT_EXTENSIONS = {".csv", ".txt", ".ini", ".xml", ".plist", ".json", ".cpp", ".h", ".js", ".html"}


def gb2312():
    """Every character of GB 2312: rows 0xA1-0xF7, cells 0xA1-0xFE, those that decode."""
    out = set()
    for row in range(0xA1, 0xF8):
        for cell in range(0xA1, 0xFF):
            try:
                out.add(bytes([row, cell]).decode("gb2312"))
            except UnicodeDecodeError:
                pass
    return out


def text_of(paths):
    out = set()
    for root in paths:
        files = [root] if os.path.isfile(root) else [
            os.path.join(d, f) for d, _, names in os.walk(root) for f in names]
        for f in files:
            if os.path.splitext(f)[1].lower() not in TEXT_EXTENSIONS:
                continue
            with open(f, encoding="utf-8", errors="ignore") as text:
                out.update(text.read())
    return out


def characters(sources):
    chars = set(map(chr, range(0x20, 0x7F)))            # ASCII
    chars |= set(map(chr, range(0x3000, 0x3040)))       # CJK symbols and punctuation
    chars |= set(map(chr, range(0xFF00, 0xFFF0)))       # full-width forms
    chars |= set("\u2014\u2026\u2018\u2019\u201c\u201d\u00b7\u2605\u2606\u221e")
    chars |= gb2312()
    chars |= {c for c in text_of(sources) if ord(c) >= 0x20}
    return sorted(chars)


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    font_dir, out_dir, sources = sys.argv[1], sys.argv[2], sys.argv[3:]
    os.makedirs(out_dir, exist_ok=True)
    chars = characters(sources)
    listing = os.path.join(out_dir, "characters.txt")
    outputs = [os.path.join(out_dir, f) for f in FACES]
    newest_face = max(os.path.getmtime(os.path.join(font_dir, f)) for f in FACES)
    if os.path.exists(listing) and all(os.path.exists(o) and os.path.getmtime(o) >= newest_face for o in outputs):
        with open(listing, encoding="utf-8") as f:
            if f.read() == "".join(chars):
                return 0  # made before from the same faces and characters
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.hinting = False
    for face in FACES:
        font = subset.load_font(os.path.join(font_dir, face), options)
        sub = subset.Subsetter(options)
        sub.populate(text="".join(chars))
        sub.subset(font)
        subset.save_font(font, os.path.join(out_dir, face), options)
    with open(listing, "w", encoding="utf-8") as f:
        f.write("".join(chars))
    print(f"subset_fonts: {len(chars)} characters in each of {len(FACES)} faces")
    return 0


if __name__ == "__main__":
    sys.exit(main())
