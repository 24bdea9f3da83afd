#!/usr/bin/python3
"""Recreates every sound of the game as assets/Sounds/<name>.mp3.

Usage: tools/sound/make_sounds.py [--only NAME ...] [--preview DIR] [--check]

  --only NAME   make only these sounds
  --preview DIR also write each sound as WAV and a spectrogram PNG into DIR (needs sox)
  --check       decode every MP3 again and report its length, its peak and, for the music, how
                smoothly the end joins the start

Music renders as an exact loop (note tails and reverb wrap around to the start) and is encoded
with LAME's gapless header, so a decoder that honours it (libmpg123, used by SDL_mixer) plays
exactly the loop. The same sources always give the same files.
"""
import argparse
import os
import subprocess
import sys
import tempfile
import wave

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import effects  # noqa: E402
import music  # noqa: E402
import synth as S  # noqa: E402

OUT = os.path.normpath(os.path.join(HERE, "..", "..", "assets", "Sounds"))
MUSIC_KBPS = 112
EFFECT_KBPS = 96


def write_wav(path, buf):
    data = np.clip(np.round(buf * 32767), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(1 if buf.ndim == 1 else buf.shape[1])
        w.setsampwidth(2)
        w.setframerate(S.RATE)
        w.writeframes(data.tobytes())


def read_wav(path):
    with wave.open(path, "rb") as w:
        ch = w.getnchannels()
        x = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(float) / 32768
    return x.reshape(-1, ch) if ch > 1 else x


def encode(wav, mp3, kbps, mono):
    subprocess.run(["lame", "--quiet", "--noreplaygain", "-b", str(kbps), "-m", "m" if mono else "j", wav, mp3],
                   check=True)


def render(name):
    if name in music.PIECES:
        return music.PIECES[name](), False
    make, peak = effects.EFFECTS[name]
    buf = S.trim_tail(make())
    mono = buf.mean(axis=1)
    return S.normalize_peak(mono, peak), True


def seam(x):
    """How big the jump from the last sample to the first is, against the typical step."""
    if x.ndim == 2:
        x = x.mean(axis=1)
    steps = np.abs(np.diff(x))
    return abs(x[0] - x[-1]) / (np.percentile(steps, 99) + 1e-12)


def check(names, tmp):
    ok = True
    for name in names:
        mp3 = os.path.join(OUT, name + ".mp3")
        wav = os.path.join(tmp, name + ".decoded.wav")
        subprocess.run(["lame", "--quiet", "--decode", mp3, wav], check=True)
        x = read_wav(wav)
        line = "%-16s %6.2f s  peak %5.1f dB  %4d KB" % (name, len(x) / S.RATE, 20 * np.log10(np.max(np.abs(x)) + 1e-12),
                                                        os.path.getsize(mp3) // 1024)
        if name in music.PIECES:
            expected = len(music_cache[name]) if name in music_cache else None
            joint = seam(x)
            line += "  loop seam %.2f" % joint
            if expected is not None and expected != len(x):
                line += "  LENGTH %d, expected %d" % (len(x), expected)
                ok = False
            if joint > 1.0:
                ok = False
        print(line)
    return ok


music_cache = {}


def main(argv):
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--only", nargs="+", default=None)
    p.add_argument("--preview", default=None)
    p.add_argument("--check", action="store_true")
    a = p.parse_args(argv[1:])
    names = a.only or list(music.PIECES) + list(effects.EFFECTS)
    for n in names:
        if n not in music.PIECES and n not in effects.EFFECTS:
            sys.exit("unknown sound %r" % n)
    os.makedirs(OUT, exist_ok=True)
    if a.preview:
        os.makedirs(a.preview, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        for name in names:
            buf, is_effect = render(name)
            if not is_effect:
                music_cache[name] = buf
            wav = os.path.join(tmp, name + ".wav")
            write_wav(wav, buf)
            encode(wav, os.path.join(OUT, name + ".mp3"), EFFECT_KBPS if is_effect else MUSIC_KBPS, is_effect)
            if a.preview:
                keep = os.path.join(a.preview, name + ".wav")
                write_wav(keep, buf)
                subprocess.run(["sox", keep, "-n", "remix", "-", "spectrogram", "-x", "1200", "-y", "400",
                                "-t", name, "-o", os.path.join(a.preview, name + ".png")], check=True)
            print("made", name)
        if a.check and not check(names, tmp):
            sys.exit(1)


if __name__ == "__main__":
    main(sys.argv)
