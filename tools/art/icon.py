#!/usr/bin/python3
"""The game's icon: a tapped heart on a rounded plum tile, with a fingertip's ripple and a sparkle.

Writes assets/icons/tapstory-N.png for every size a desktop asks for (the freedesktop hicolor
sizes; 512 also serves the web manifest). Each size is drawn on its own, so the small ones keep
their outline and shapes rather than being shrunk from the big one.

Usage: tools/art/icon.py [out-root]   (default: the assets folder; the files go to its icons/)
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import artlib  # noqa: E402
from artlib import Canvas, alpha, vgrad  # noqa: E402
from style import INK, LEMON, PINK, WHITE, heart, sparkle  # noqa: E402

SIZES = [16, 24, 32, 48, 64, 128, 256, 512]


def draw(size):
    """The icon at `size` pixels; shapes are laid out on a 100-unit square."""
    u = size / 100.0
    c = Canvas(size, size)
    edge = 6 * u if size >= 32 else 3 * u
    c.rrect(edge, edge, size - edge, size - edge, 22 * u,
            fill=vgrad(edge, size - edge, "#b25aa0", "#7a3a7e", "#4e2654"),
            outline=alpha(INK, 255), width=max(1.0, 2.2 * u))
    if size >= 32:
        # the ripple of a tap behind the heart
        c.circle(50 * u, 54 * u, 34 * u, outline=alpha(WHITE, 90), width=2.5 * u)
        c.circle(50 * u, 54 * u, 26 * u, outline=alpha(WHITE, 60), width=2.0 * u)
    # small icons are mostly heart, so that it still reads at 16 pixels
    heart(c, 50 * u, 52 * u, (24 if size >= 32 else 31) * u, fill=PINK, outline=INK, width=max(1.0, 2.6 * u), gloss=size >= 24)
    if size >= 24:
        sparkle(c, 77 * u, 23 * u, 9 * u, colour=LEMON)
    return c


def make():
    """Writes every size under the output root's icons/ (make_all sets the root to assets/)."""
    for size in SIZES:
        print(artlib.save_png(draw(size), "icons/tapstory-%d.png" % size))


def main(argv):
    artlib.OUT_ROOT = argv[1] if len(argv) > 1 else os.path.normpath(os.path.join(HERE, "..", "..", "assets"))
    make()


if __name__ == "__main__":
    main(sys.argv)
