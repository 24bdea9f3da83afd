#!/usr/bin/python3
"""Recreates every picture and particle definition of the game under assets/.

Usage: tools/art/make_all.py [part ...]   (parts: ui backgrounds characters enemies tutorials particles icon docs;
                                           default: all of them)
The drawing is deterministic: the same sources give the same files.
"""
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import artlib  # noqa: E402

artlib.OUT_ROOT = os.path.normpath(os.path.join(HERE, "..", "..", "assets"))

PARTS = ["ui", "backgrounds", "characters", "enemies", "tutorials", "particles", "icon", "docs"]


def main(argv):
    parts = argv[1:] or PARTS
    for p in parts:
        if p not in PARTS:
            sys.exit("unknown part %r (known: %s)" % (p, " ".join(PARTS)))
    for p in parts:
        t = time.time()
        __import__(p).make()
        print("%-12s %5.1f s" % (p, time.time() - t))


if __name__ == "__main__":
    main(sys.argv)
