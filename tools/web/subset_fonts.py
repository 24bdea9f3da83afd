#!/usr/bin/env python3
"""Cuts the game's fonts down for a page's first load.

Usage: subset_fonts.py [--texts-only] FONT_DIR OUT_DIR TEXT_SOURCE...
       subset_fonts.py --coverage-only FONT_DIR OUT_DIR

Each face in FONT_DIR (rounded-mplus-1c-medium.ttf and rounded-mplus-1c-heavy.ttf) is written to
OUT_DIR with only the characters that the game can show without the player's own input: every
character of the TEXT_SOURCE files and folders (the game's tables and sources), GB 2312 (its 6,763
hanzi and its symbols: what names are written in), ASCII, CJK punctuation and full-width forms.
A name that needs a character outside that set makes the page fetch the whole face
(web/page.js). With --texts-only, GB 2312 is left out: the faces of the first package, which
the page replaces by the fuller ones once the rest of the assets is in. Needs fontTools (Debian's
python3-fonttools).

Beside them it writes coverage.txt, the code points that the WHOLE faces have: the page asks it
whether a name can be drawn at all (engine/backends/sdl/glyph_list.h), since a name that needs a
letter outside the cut-down faces is drawn once the whole faces are fetched. --coverage-only
writes that list alone.
"""
import os
import sys

try:
    from fontTools import subset, ttLib
except ImportError:  # said by main
    subset = ttLib = None

FACES = ["rounded-mplus-1c-medium.ttf", "rounded-mplus-1c-heavy.ttf"]
# Font names the page links to one of FACES (the two bold names are one face).
ALIASES = {"rounded-mplus-1m-bold.ttf": "rounded-mplus-1c-heavy.ttf"}
COVERAGE = "coverage.txt"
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


def characters(sources, names=True):
    chars = set(map(chr, range(0x20, 0x7F)))            # ASCII
    chars |= set(map(chr, range(0x3000, 0x3040)))       # CJK symbols and punctuation
    chars |= set(map(chr, range(0xFF00, 0xFFF0)))       # full-width forms
    chars |= set("\u2014\u2026\u2018\u2019\u201c\u201d\u00b7\u2605\u2606\u221e")
    if names:
        chars |= gb2312()
    chars |= {c for c in text_of(sources) if ord(c) >= 0x20}
    return sorted(chars)


def ranges_text(codepoints):
    """"20-7e a0 a2-ff ...": the code points as hex ranges, in order."""
    out = []
    cps = sorted(codepoints)
    i = 0
    while i < len(cps):
        j = i
        while j + 1 < len(cps) and cps[j + 1] == cps[j] + 1:
            j += 1
        out.append(f"{cps[i]:x}" if i == j else f"{cps[i]:x}-{cps[j]:x}")
        i = j + 1
    return " ".join(out)


def write_coverage(font_dir, path):
    """Writes the code points of each whole face, one line per group of faces with one map."""
    groups = {}  # code points -> face names
    for face in FACES:
        font = ttLib.TTFont(os.path.join(font_dir, face), lazy=True)
        cmap = frozenset(font.getBestCmap())
        font.close()
        names = groups.setdefault(cmap, [])
        names.append(face)
        names.extend(alias for alias, real in ALIASES.items() if real == face)
    lines = ["# The code points each whole face has (the first load's faces are cut down).",
             "# Face names, a colon, then code points and ranges in hex."]
    lines += [" ".join(names) + ": " + ranges_text(cmap) for cmap, names in groups.items()]
    with open(path, "w", encoding="ascii") as f:
        f.write("\n".join(lines) + "\n")


def main():
    if ttLib is None:
        print("subset_fonts: fontTools is missing (Debian's python3-fonttools); nothing written", file=sys.stderr)
        return 0 if sys.argv[1:2] == ["--coverage-only"] else 1
    if len(sys.argv) == 4 and sys.argv[1] == "--coverage-only":
        os.makedirs(sys.argv[3], exist_ok=True)
        write_coverage(sys.argv[2], os.path.join(sys.argv[3], COVERAGE))
        return 0
    args = sys.argv[1:]
    texts_only = "--texts-only" in args
    args = [a for a in args if a != "--texts-only"]
    if len(args) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    font_dir, out_dir, sources = args[0], args[1], args[2:]
    os.makedirs(out_dir, exist_ok=True)
    chars = characters(sources, names=not texts_only)
    listing = os.path.join(out_dir, "characters.txt")
    outputs = [os.path.join(out_dir, f) for f in FACES + [COVERAGE]]
    newest_face = max(os.path.getmtime(os.path.join(font_dir, f)) for f in FACES)
    if os.path.exists(listing) and all(os.path.exists(o) and os.path.getmtime(o) >= newest_face for o in outputs):
        with open(listing, encoding="utf-8") as f:
            if f.read() == "".join(chars):
                return 0  # made before from the same faces and characters
    write_coverage(font_dir, os.path.join(out_dir, COVERAGE))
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
