#!/usr/bin/env python3
"""Writes the game's three font files from the system's Noto Sans CJK collections.

The collections hold one face per region; the game's text is Simplified Chinese, so the face
whose family name is "Noto Sans CJK SC" is taken out of each collection (never the first face,
which draws Chinese characters with Japanese glyph shapes). Regular becomes the medium font,
Bold the heavy one; the bold one is a link to the heavy one, so that each face is made once.

The dash of Chinese text, "——", is two U+2014 that a Chinese text shaper turns into one line
(the face's Simplified Chinese form of U+2014 and its two-dash ligature). The game draws text
letter by letter without shaping, where the face's plain U+2014 is a short Latin dash on the
baseline, and two of them show as two dashes. So the fonts draw U+2014 and U+2015 with the face's
full-width rule (U+2500): a line at the middle of the letter from edge to edge, which meets the
next one. Only the character map changes; no outline is redrawn.

Usage: make_fonts.py OUTPUT_DIR

Without fontTools (Debian package python3-fonttools) it writes nothing and says so: the game
then opens the same face inside the collection.
"""
import os
import subprocess
import sys

FAMILY = "Noto Sans CJK SC"
# output file name -> style of the face
FONTS = {
    "rounded-mplus-1c-medium.ttf": "Regular",
    "rounded-mplus-1c-heavy.ttf": "Bold",
    "rounded-mplus-1m-bold.ttf": "Bold",
}
KNOWN_COLLECTIONS = {
    "Regular": "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "Bold": "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
}


def find_collection(style):
    """Path of the collection holding FAMILY in `style`, asked of fontconfig first."""
    try:
        out = subprocess.run(["fc-match", "-f", "%{file}", f"{FAMILY}:style={style}"],
                             capture_output=True, text=True, check=True).stdout.strip()
        if out and os.path.exists(out):
            return out
    except (OSError, subprocess.CalledProcessError):
        pass
    path = KNOWN_COLLECTIONS[style]
    return path if os.path.exists(path) else None


def family_of(font):
    names = font["name"]
    # The typographic family (16) when present, else the legacy family (1).
    return names.getDebugName(16) or names.getDebugName(1)


def extract(collection_path, style, ttlib):
    collection = ttlib.TTCollection(collection_path, lazy=True)
    for font in collection.fonts:
        subfamily = font["name"].getDebugName(17) or font["name"].getDebugName(2)
        if family_of(font) == FAMILY and subfamily == style:
            return font
    return None


# Characters drawn with the glyph of another one, see the top.
JOINED_DASHES = (0x2014, 0x2015)
FULL_WIDTH_RULE = 0x2500


def join_dashes(font):
    rule = font.getBestCmap().get(FULL_WIDTH_RULE)
    if rule is None:
        return False
    for table in font["cmap"].tables:
        if table.isUnicode():
            for cp in JOINED_DASHES:
                if cp in table.cmap:
                    table.cmap[cp] = rule
    # Reading the glyph names loaded the outlines; unloaded, they are saved as they came, instead
    # of being compiled again (over a minute a face). The glyph order stays known for the map.
    font.getGlyphOrder()
    for tag in ("CFF ", "CFF2", "glyf"):
        if tag in font.tables and font.reader is not None and tag in font.reader:
            del font.tables[tag]
    return True


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    out_dir = sys.argv[1]
    try:
        from fontTools import ttLib
    except ImportError:
        print("make_fonts: fontTools is not installed (python3-fonttools); "
              "the game will open Noto Sans CJK SC inside the system collection", file=sys.stderr)
        return 0
    os.makedirs(out_dir, exist_ok=True)
    written = {}
    for name, style in FONTS.items():
        target = os.path.join(out_dir, name)
        if style in written:
            # The same face under a second name: a link beside it, not a second copy.
            tmp = target + ".tmp"
            if os.path.lexists(tmp):
                os.remove(tmp)
            os.symlink(os.path.basename(written[style]), tmp)
            os.replace(tmp, target)
            print(f"make_fonts: {name} -> {os.path.basename(written[style])}")
            continue
        collection = find_collection(style)
        if collection is None:
            print(f"make_fonts: no Noto Sans CJK collection for {style} (package fonts-noto-cjk)",
                  file=sys.stderr)
            return 1
        font = extract(collection, style, ttLib)
        if font is None:
            print(f"make_fonts: {collection} has no face '{FAMILY} {style}'", file=sys.stderr)
            return 1
        if not join_dashes(font):
            print(f"make_fonts: {FAMILY} {style} has no U+{FULL_WIDTH_RULE:04X}; dashes stay apart",
                  file=sys.stderr)
        tmp = target + ".tmp"
        font.save(tmp)
        os.replace(tmp, target)
        written[style] = target
        print(f"make_fonts: {name} <- {FAMILY} {style} from {collection}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
