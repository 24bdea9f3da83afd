#!/usr/bin/env python3
"""Writes the game's three font files from the system's Noto Sans CJK collections.

The collections hold one face per region; the game's text is Simplified Chinese, so the face
whose family name is "Noto Sans CJK SC" is taken out of each collection (never the first face,
which draws Chinese characters with Japanese glyph shapes). Regular becomes the medium font,
Bold the heavy and the bold ones.

Usage: make_fonts.py OUTPUT_DIR

Without fontTools (Debian package python3-fonttools) it writes nothing and says so: the game
then opens the same face inside the collection.
"""
import os
import shutil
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
            shutil.copyfile(written[style], target)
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
        tmp = target + ".tmp"
        font.save(tmp)
        os.replace(tmp, target)
        written[style] = target
        print(f"make_fonts: {name} <- {FAMILY} {style} from {collection}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
