#!/usr/bin/env python3
"""Writes the page's home-screen icons (icon-192.png, icon-512.png) into OUTPUT_DIR.

Usage: make_icons.py OUTPUT_DIR

The game's own icon (assets/icons/tapstory-512.png) is used when there is one; otherwise a plain
mark is drawn: a pink heart on a dark rounded square.
"""
import os
import sys

from PIL import Image, ImageDraw

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CANDIDATES = ["assets/icons/tapstory-512.png"]


def drawn(size):
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([0, 0, size - 1, size - 1], radius=size // 5, fill=(40, 24, 48, 255))
    s = size / 512
    # A heart: two circles and a triangle.
    r = 92 * s
    pink = (255, 120, 170, 255)
    d.ellipse([256 * s - 2 * r + 8 * s, 170 * s, 256 * s + 8 * s, 170 * s + 2 * r], fill=pink)
    d.ellipse([256 * s - 8 * s, 170 * s, 256 * s + 2 * r - 8 * s, 170 * s + 2 * r], fill=pink)
    d.polygon([(256 * s - 2 * r + 14 * s, 170 * s + r + 30 * s), (256 * s + 2 * r - 14 * s, 170 * s + r + 30 * s),
               (256 * s, 420 * s)], fill=pink)
    return img


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    out = sys.argv[1]
    source = next((os.path.join(ROOT, c) for c in CANDIDATES if os.path.exists(os.path.join(ROOT, c))), None)
    for size in (192, 512):
        img = Image.open(source).convert("RGBA").resize((size, size), Image.LANCZOS) if source else drawn(size)
        img.save(os.path.join(out, f"icon-{size}.png"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
