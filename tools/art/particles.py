"""Particle definitions (XML property lists) and their small white textures.

Textures are white so that each definition tints them with its own colours. Sizes are in
pixels before the emitter's own scale (the touch sparkle is shown at 0.3, the fever glow at 0.7).
"""
import math
import os

from artlib import Canvas, alpha, catmull, heart_pts, save_png, star_pts
import artlib

TEX = {
    "Particles/tex_spark.png": "spark",
    "Particles/tex_heart.png": "heart",
    "Particles/tex_glow.png": "glow",
    "Particles/tex_star.png": "star",
    "Particles/tex_confetti.png": "confetti",
}


def texture(kind):
    c = Canvas(64, 64)
    if kind == "spark":
        c.soft_circle(32, 32, 8, alpha("#ffffff", 160), 8)
        pts = []
        for i in range(8):
            r = 30 if i % 2 == 0 else 6
            t = math.radians(-90 + 45 * i)
            pts.append((32 + r * math.cos(t), 32 + r * math.sin(t)))
        c.poly(catmull(pts, True, 5), fill="#ffffff")
    elif kind == "heart":
        c.poly(heart_pts(32, 33, 27), fill="#ffffff")
        c.ellipse(20, 20, 6, 4, fill=alpha("#ffffff", 255))
    elif kind == "glow":
        c.soft_circle(32, 32, 14, alpha("#ffffff", 255), 9)
    elif kind == "star":
        c.poly(star_pts(32, 33, 29, 13, 5, -90, round_k=0.3), fill="#ffffff")
    elif kind == "confetti":
        c.rrect(14, 24, 50, 40, 4, fill="#ffffff")
    return c


def col(r, g, b, a=1.0):
    return (r / 255.0, g / 255.0, b / 255.0, a)


# Each definition: the keys of the game's particle files. Colours are (r, g, b, a) in 0..1.
DEFS = {
    # tap anywhere on the help and gallery screens (scale 0.3, rate set to 8 by the game)
    "p_touch": dict(texture="Particles/tex_spark.png", maxParticles=30, emissionRate=8, duration=0.35,
                    life=0.55, lifeVariance=0.15, speed=260, speedVariance=90, angle=90, angleVariance=180,
                    gravity=(0, -300), posVar=(10, 10), startSize=90, startSizeVariance=30, endSize=20,
                    endSizeVariance=10, startSpin=0, startSpinVariance=90, endSpin=180, endSpinVariance=90,
                    startColor=col(255, 250, 220, 1), startColorVariance=(0, 0.1, 0.2, 0), endColor=col(255, 150, 200, 0),
                    endColorVariance=(0, 0, 0, 0), blend="additive", followEmitter=False),
    # hearts popping from a tap on the character (rate set to 20)
    "p_touch_heart2": dict(texture="Particles/tex_heart.png", maxParticles=30, emissionRate=20, duration=0.3,
                           life=0.9, lifeVariance=0.2, speed=190, speedVariance=60, angle=90, angleVariance=45,
                           gravity=(0, -260), posVar=(8, 8), startSize=40, startSizeVariance=12, endSize=22,
                           endSizeVariance=6, startSpin=0, startSpinVariance=25, endSpin=0, endSpinVariance=25,
                           startColor=col(255, 110, 160, 1), startColorVariance=(0, 0.12, 0.12, 0),
                           endColor=col(255, 180, 210, 0), endColorVariance=(0, 0, 0, 0), blend="alpha",
                           followEmitter=False),
    # the heart flying to the status bar: a trail of hearts left behind (life 0.3, rate 50 set by the game)
    "p_move_heart": dict(texture="Particles/tex_heart.png", maxParticles=60, emissionRate=50, duration=-1,
                         life=0.3, lifeVariance=0.05, speed=30, speedVariance=20, angle=90, angleVariance=180,
                         gravity=(0, 0), posVar=(6, 6), startSize=56, startSizeVariance=10, endSize=14,
                         endSizeVariance=4, startSpin=0, startSpinVariance=0, endSpin=0, endSpinVariance=0,
                         startColor=col(255, 90, 150, 1), startColorVariance=(0, 0.1, 0.1, 0),
                         endColor=col(255, 200, 220, 0), endColorVariance=(0, 0, 0, 0), blend="alpha",
                         followEmitter=False),
    # experience orb flying to the status bar (life 0.5, rate 100 set by the game): a golden comet
    "p_exp": dict(texture="Particles/tex_glow.png", maxParticles=80, emissionRate=100, duration=-1,
                  life=0.5, lifeVariance=0.1, speed=40, speedVariance=25, angle=90, angleVariance=180,
                  gravity=(0, 0), posVar=(4, 4), startSize=44, startSizeVariance=8, endSize=8,
                  endSizeVariance=4, startSpin=0, startSpinVariance=0, endSpin=0, endSpinVariance=0,
                  startColor=col(255, 235, 120, 1), startColorVariance=(0, 0.05, 0.1, 0),
                  endColor=col(255, 120, 60, 0), endColorVariance=(0, 0, 0, 0), blend="additive",
                  followEmitter=False),
    # a tap hitting an item: a short star burst
    "p_touch_enemy": dict(texture="Particles/tex_star.png", maxParticles=16, emissionRate=160, duration=0.1,
                          life=0.45, lifeVariance=0.12, speed=280, speedVariance=90, angle=90, angleVariance=180,
                          gravity=(0, -200), posVar=(4, 4), startSize=38, startSizeVariance=10, endSize=6,
                          endSizeVariance=3, startSpin=0, startSpinVariance=180, endSpin=360, endSpinVariance=180,
                          startColor=col(255, 245, 170, 1), startColorVariance=(0, 0.1, 0.25, 0),
                          endColor=col(255, 140, 190, 0), endColorVariance=(0, 0, 0, 0), blend="additive",
                          followEmitter=False),
    # glow rising around a fever item, moving with it (scale 0.7, rate 10 set by the game)
    "p_light01": dict(texture="Particles/tex_glow.png", maxParticles=24, emissionRate=10, duration=-1,
                      life=1.3, lifeVariance=0.3, speed=40, speedVariance=15, angle=90, angleVariance=25,
                      gravity=(0, 0), posVar=(46, 10), startSize=80, startSizeVariance=20, endSize=24,
                      endSizeVariance=8, startSpin=0, startSpinVariance=0, endSpin=0, endSpinVariance=0,
                      startColor=col(255, 235, 110, 0.85), startColorVariance=(0, 0.1, 0.1, 0.1),
                      endColor=col(255, 190, 80, 0), endColorVariance=(0, 0, 0, 0), blend="additive",
                      followEmitter=True),
    # tapping a fever item: a big rainbow star burst
    "p_fever_enemy": dict(texture="Particles/tex_star.png", maxParticles=60, emissionRate=300, duration=0.2,
                          life=0.9, lifeVariance=0.3, speed=340, speedVariance=120, angle=90, angleVariance=180,
                          gravity=(0, -320), posVar=(10, 10), startSize=50, startSizeVariance=16, endSize=12,
                          endSizeVariance=6, startSpin=0, startSpinVariance=180, endSpin=540, endSpinVariance=180,
                          startColor=col(255, 220, 120, 1), startColorVariance=(0, 0.35, 0.5, 0),
                          endColor=col(255, 160, 220, 0), endColorVariance=(0, 0.2, 0.2, 0), blend="additive",
                          followEmitter=False),
    # fever background over the whole field (rate 50, life 10, endless set by the game)
    "p_fever": dict(texture="Particles/tex_heart.png", maxParticles=520, emissionRate=50, duration=-1,
                    life=10, lifeVariance=1, speed=70, speedVariance=30, angle=90, angleVariance=30,
                    gravity=(0, 0), posVar=(330, 580), startSize=34, startSizeVariance=16, endSize=26,
                    endSizeVariance=10, startSpin=0, startSpinVariance=30, endSpin=0, endSpinVariance=60,
                    startColor=col(255, 170, 210, 0.55), startColorVariance=(0, 0.25, 0.25, 0.15),
                    endColor=col(255, 230, 150, 0), endColorVariance=(0, 0.1, 0.2, 0), blend="additive",
                    followEmitter=False),
    # level-up celebration behind the banner (rate 500, life 1, endless set by the game): confetti fountain
    "p_youwin": dict(texture="Particles/tex_confetti.png", maxParticles=520, emissionRate=500, duration=-1,
                     life=1.0, lifeVariance=0.3, speed=520, speedVariance=180, angle=90, angleVariance=70,
                     gravity=(0, -700), posVar=(60, 20), startSize=22, startSizeVariance=8, endSize=16,
                     endSizeVariance=6, startSpin=0, startSpinVariance=180, endSpin=720, endSpinVariance=360,
                     startColor=col(255, 180, 200, 1), startColorVariance=(0, 0.45, 0.55, 0),
                     endColor=col(255, 220, 230, 0.2), endColorVariance=(0, 0.3, 0.3, 0), blend="alpha",
                     followEmitter=False),
    # the story's change flash: sparkles flying out from the centre (life 1.3, duration 1.3). They
    # start over a white layer, where white or additive sparks would not show: pink to coral and
    # lilac, fading to gold, drawn with plain alpha blending.
    "p_change7": dict(texture="Particles/tex_spark.png", maxParticles=200, emissionRate=120, duration=1.3,
                      life=1.3, lifeVariance=0.3, speed=420, speedVariance=200, angle=90, angleVariance=180,
                      gravity=(0, 0), posVar=(40, 40), startSize=90, startSizeVariance=30, endSize=0,
                      endSizeVariance=0, startSpin=0, startSpinVariance=180, endSpin=180, endSpinVariance=180,
                      startColor=col(255, 90, 160, 1), startColorVariance=(0, 0.2, 0.3, 0),
                      endColor=col(255, 190, 60, 0), endColorVariance=(0, 0.1, 0.1, 0), blend="alpha",
                      followEmitter=False),
}


USES = {
    "p_touch": "touch sparkle of the help and gallery screens (scale 0.3, short burst)",
    "p_touch_heart2": "hearts popping where the girl is tapped",
    "p_move_heart": "trail of the heart flying to the status bar",
    "p_exp": "golden trail of the experience orb flying to the status bar",
    "p_touch_enemy": "star burst of a tap on an item",
    "p_light01": "endless glow rising around a fever item, moving with it",
    "p_fever_enemy": "rainbow burst when a fever item is tapped",
    "p_fever": "hearts drifting up over the whole field during fever time",
    "p_youwin": "confetti fountain behind the level-up banner",
    "p_change7": "sparkles flying out of the story's white flash",
}


def fmt(v):
    s = ("%.4f" % v).rstrip("0").rstrip(".")
    return s if s not in ("", "-0") else "0"


def plist(d):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', '<plist version="1.0">', "<dict>"]

    def real(k, v):
        lines.append("    <key>%s</key><real>%s</real>" % (k, fmt(v)))

    lines.append("    <key>texture</key><string>%s</string>" % d["texture"])
    lines.append("    <key>maxParticles</key><integer>%d</integer>" % d["maxParticles"])
    for k in ("emissionRate", "duration", "life", "lifeVariance", "speed", "speedVariance", "angle", "angleVariance"):
        real(k, d[k])
    real("gravityX", d["gravity"][0])
    real("gravityY", d["gravity"][1])
    real("sourcePositionVarianceX", d["posVar"][0])
    real("sourcePositionVarianceY", d["posVar"][1])
    for k in ("startSize", "startSizeVariance", "endSize", "endSizeVariance", "startSpin", "startSpinVariance",
              "endSpin", "endSpinVariance"):
        real(k, d[k])
    for name in ("startColor", "startColorVariance", "endColor", "endColorVariance"):
        for ch, v in zip(("Red", "Green", "Blue", "Alpha"), d[name]):
            real(name + ch, v)
    lines.append("    <key>blend</key><string>%s</string>" % d["blend"])
    lines.append("    <key>followEmitter</key>%s" % ("<true/>" if d["followEmitter"] else "<false/>"))
    lines.append("</dict>")
    lines.append("</plist>")
    return "\n".join(lines) + "\n"


def make():
    for rel, kind in TEX.items():
        save_png(texture(kind), rel)
    for name, d in DEFS.items():
        path = os.path.join(artlib.OUT_ROOT, "Particles", name + ".plist")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as fh:
            fh.write(plist(d))
