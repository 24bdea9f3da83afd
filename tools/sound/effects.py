"""The short sound effects. Each function returns a stereo buffer (before levelling); LEVELS
gives the peak level each one is brought to, so that frequent small sounds stay quieter than
the rare big ones."""
import numpy as np

import synth as S
from music import m


def btn_positive():
    """A bright rising two-note "pip-pop" for confirming buttons."""
    s = S.Shot()
    for i, (note, d) in enumerate([("E6", 0.07), ("B6", 0.16)]):
        f = S.hz(m(note))
        n = S.count(d)
        x = (0.7 * S.fm(f, d, ratio=2.0, index=0.9, index_decay=0.03) + 0.3 * np.sin(2 * np.pi * f * S.times(d)))
        s.add(0.065 * i, x * S.env_adr(n, 0.002, 0.06, 0.02), 0.0)
    return S.reverb(s.buf, 0.12, 0.4)


def btn_negative():
    """A soft falling two-note "pop-pip" for cancelling and closing."""
    s = S.Shot()
    for i, (note, d) in enumerate([("A5", 0.08), ("E5", 0.18)]):
        f = S.hz(m(note))
        n = S.count(d)
        x = np.sin(2 * np.pi * f * S.times(d)) + 0.15 * np.sin(4 * np.pi * f * S.times(d))
        s.add(0.075 * i, x * S.env_adr(n, 0.003, 0.07, 0.03), 0.0)
    return S.reverb(s.buf, 0.1, 0.4)


def talk_single():
    """The tiny blip of typed text: short enough to repeat ten times a second."""
    d = 0.045
    n = S.count(d)
    x = S.glide(1250.0, 1120.0, d, 0.02) + 0.25 * S.glide(2500.0, 2240.0, d, 0.02)
    return S.pan(x * S.env_adr(n, 0.0015, 0.012, 0.01), 0.0)


def change1():
    """The story's white flash: a rising airy sweep and a shower of sparkles."""
    s = S.Shot()
    d = 1.4
    n = S.count(d)
    t = S.times(d)
    rnd = np.random.default_rng(11)
    # sweep: noise through a band that climbs from 400 Hz to 9 kHz
    noise = rnd.standard_normal(n)
    frame = 2048
    out = np.zeros(n)
    for start in range(0, n, frame // 2):
        seg = noise[start:start + frame]
        if len(seg) < 16:
            break
        centre = 400 * (9000 / 400) ** (start / n)
        spec = np.fft.rfft(seg * np.hanning(len(seg)))
        f = np.fft.rfftfreq(len(seg), 1.0 / S.RATE)
        spec *= np.exp(-((np.log(np.maximum(f, 1) / centre)) ** 2) / 0.18)
        out[start:start + len(seg)] += np.fft.irfft(spec, len(seg))
    out /= np.max(np.abs(out)) + 1e-12
    s.add(0, np.stack([out, np.roll(out, 300)], axis=1) * (S.env_pad(n, 0.9, 0.5)[:, None]), gain=0.5)
    # sparkles: a pentatonic shower rising with the sweep
    scale = [m(x) for x in "C6 D6 E6 G6 A6 C7 D7 E7 G7 A7".split()]
    for k in range(26):
        at = 0.1 + 1.2 * k / 26 + rnd.uniform(-0.03, 0.03)
        note = scale[min(len(scale) - 1, int(k / 26 * len(scale)) + rnd.integers(0, 2))]
        s.add(at, S.bell(S.hz(note), 0.6, 0.5 + 0.5 * k / 26), rnd.uniform(-0.7, 0.7), 0.35)
    # a soft major chord that blooms under it
    for note in ("C5", "E5", "G5", "C6"):
        s.add(0.5, S.pad(S.hz(m(note)), 1.3, 0.8, seed=m(note)), 0, 0.8)
    return S.reverb(s.buf, 0.35, 1.8)


def atk5():
    """Touching the character: a round, cute "poku" bubble."""
    d = 0.16
    n = S.count(d)
    x = S.glide(760.0, 430.0, d, 0.03) * S.env_adr(n, 0.002, 0.05, 0.03)
    x += 0.3 * S.glide(1520.0, 860.0, d, 0.02) * S.env_adr(n, 0.001, 0.02, 0.02)
    return S.reverb(S.pan(x, 0.0), 0.08, 0.3)


def correct2():
    """The touch gauge is full: a happy rising chime."""
    s = S.Shot()
    for i, note in enumerate(["C6", "E6", "G6", "C7"]):
        s.add(0.07 * i, S.bell(S.hz(m(note)), 1.0, 0.8), -0.3 + 0.2 * i, 0.6)
        s.add(0.07 * i, S.celesta(S.hz(m(note)), 0.8, 0.5), 0.0, 0.4)
    return S.reverb(s.buf, 0.22, 1.2)


def button26():
    """A heart or an experience orb arrives: a light two-note twinkle."""
    s = S.Shot()
    s.add(0.0, S.bell(S.hz(m("G6")), 0.35, 0.7), -0.2, 0.6)
    s.add(0.05, S.bell(S.hz(m("D7")), 0.45, 0.8), 0.2, 0.6)
    return S.reverb(s.buf, 0.15, 0.7)


def puyon1():
    """An enemy is tapped: a springy, jelly "puyon"."""
    d = 0.3
    n = S.count(d)
    t = S.times(d)
    f = 230 * (1 + 0.9 * np.sin(np.pi * np.clip(t / 0.16, 0, 1)) * np.exp(-t / 0.25)) * (1 + 0.04 * np.sin(2 * np.pi * 22 * t))
    phase = 2 * np.pi * np.cumsum(f) / S.RATE
    x = np.sin(phase) + 0.35 * np.sin(2 * phase) + 0.12 * np.sin(3 * phase)
    return S.reverb(S.pan(x * S.env_adr(n, 0.003, 0.12, 0.05), 0.0), 0.08, 0.3)


def sun():
    """Fever time starts (or chains): a bright rising "shing" with a sparkling major chord."""
    s = S.Shot()
    notes = "C5 E5 G5 C6 E6 G6 C7 E7".split()
    for i, note in enumerate(notes):
        s.add(0.035 * i, S.bell(S.hz(m(note)), 0.9, 0.7), -0.6 + 1.2 * i / len(notes), 0.45)
    for note in ("C5", "G5", "E6"):
        s.add(0.25, S.pad(S.hz(m(note)), 0.9, 1.0, seed=m(note)), 0, 0.9)
    d = 0.5
    n = S.count(d)
    s.add(0.0, S.band_noise(n, 5000, 14000, 31) * S.env_pad(n, 0.3, 0.2), 0.0, 0.18)
    return S.reverb(s.buf, 0.25, 1.2)


def jingle_yuuga():
    """Fever time is over: a short, elegant closing phrase on bells, piano and strings."""
    s = S.Shot()
    spb = 60.0 / 120
    phrase = [("G5", 0, 0.5), ("C6", 0.5, 0.5), ("E6", 1.0, 0.5), ("G6", 1.5, 1.0), ("F6", 2.5, 0.5),
              ("D6", 3.0, 0.5), ("B5", 3.5, 0.5), ("C6", 4.0, 2.0)]
    for note, beat, dur in phrase:
        f = S.hz(m(note))
        s.add(beat * spb, S.bell(f, dur * spb + 0.8, 0.7), 0.2, 0.5)
        s.add(beat * spb, S.piano(f, dur * spb + 1.0, 0.8, hold=dur * spb), -0.1, 0.8)
    for beat, names in [(0, "C4 E4 G4"), (2.5, "D4 F4 B4"), (4, "C4 E4 G4 C5")]:
        length = (2.5 if beat == 0 else 1.5 if beat == 2.5 else 2.5) * spb + 0.6
        for note in names.split():
            s.add(beat * spb, S.pad(S.hz(m(note)), length, 0.8, seed=m(note) + int(beat)), 0, 0.7)
        s.add(beat * spb, S.bass(S.hz(m(names.split()[0]) - 12), length, 0.8), 0, 0.4)
    return S.reverb(s.buf, 0.3, 1.6)


def correct3():
    """Level up: a quick fanfare arpeggio and a bright sustained chord with sparkles."""
    s = S.Shot()
    for i, note in enumerate(["C5", "E5", "G5", "C6"]):
        s.add(0.08 * i, S.lead_square(S.hz(m(note)), 0.25, 0.9, hold=0.07), 0.0, 0.5)
        s.add(0.08 * i, S.bell(S.hz(m(note) + 12), 0.5, 0.5), 0.3, 0.3)
    for note in ("C5", "E5", "G5", "C6", "E6"):
        brass = S.additive(S.hz(m(note)), 1.2, S.saw_partials(10, 1.4))
        s.add(0.34, brass * S.env_adr(len(brass), 0.03, 0.9, 0.3, hold=0.8), -0.2 + 0.1 * (m(note) % 5), 0.22)
    rnd = np.random.default_rng(5)
    for k in range(8):
        s.add(0.36 + 0.08 * k, S.bell(S.hz(m("C7") + int(rnd.choice([0, 4, 7, 12]))), 0.5, 0.5),
              rnd.uniform(-0.6, 0.6), 0.3)
    s.add(0.34, S.kick(0.6), 0, 0.4)
    return S.reverb(s.buf, 0.2, 1.2)


EFFECTS = {
    "se_btn_positive": (btn_positive, -4.0),
    "se_btn_negative": (btn_negative, -5.0),
    "se_talk_single": (talk_single, -12.0),
    "se_change1": (change1, -2.0),
    "se_atk5": (atk5, -5.0),
    "se_correct2": (correct2, -2.0),
    "se_button26": (button26, -7.0),
    "se_puyon1": (puyon1, -5.0),
    "se_sun": (sun, -2.0),
    "se_jingle-yuuga": (jingle_yuuga, -2.0),
    "se_correct3": (correct3, -1.5),
}
