#!/usr/bin/python3
"""Contact sheets of the generated pictures, for looking at them: preview.py OUT.png [glob ...]."""
import glob
import os
import sys

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.normpath(os.path.join(HERE, "..", "..", "assets"))


def sheet(paths, out, cell=200, cols=6, bg=(120, 110, 130)):
    rows = (len(paths) + cols - 1) // cols
    im = Image.new("RGB", (cols * cell, rows * (cell + 16)), bg)
    d = ImageDraw.Draw(im)
    for i, p in enumerate(paths):
        x, y = (i % cols) * cell, (i // cols) * (cell + 16)
        # checker behind transparent pictures
        for cy in range(0, cell, 16):
            for cx in range(0, cell, 16):
                if (cx // 16 + cy // 16) % 2:
                    d.rectangle((x + cx, y + cy, x + cx + 15, y + cy + 15), fill=(135, 125, 145))
        pic = Image.open(p).convert("RGBA")
        pic.thumbnail((cell - 4, cell - 4), Image.LANCZOS)
        im.paste(pic, (x + (cell - pic.width) // 2, y + (cell - pic.height) // 2), pic)
        d.text((x + 3, y + cell + 2), os.path.basename(p)[:30], fill=(255, 255, 255))
    im.save(out)


if __name__ == "__main__":
    out = sys.argv[1]
    pats = sys.argv[2:] or ["Images/*.png"]
    paths = []
    for pat in pats:
        paths += sorted(glob.glob(os.path.join(ASSETS, pat)))
    sheet(paths, out)
