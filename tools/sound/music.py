"""The four music pieces, written as chords and melodies and rendered as exact loops.

bgm_ms_01     home and gallery: gentle and warm (F major, 92 bpm, 16 bars)
bgm_yamitori  battle: lively (D major, 140 bpm, 24 bars)
bgm_bko       story: tender (G major, 72 bpm, 16 bars)
se_isogi      fever time: fast and urgent (A minor, 168 bpm, 24 bars)
"""
import re

import synth as S

NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def m(name):
    """MIDI number of a note name such as "C4", "F#5" or "Bb3"."""
    g = re.fullmatch(r"([A-G])([#b]?)(-?\d)", name)
    base = NOTE[g.group(1)] + {"#": 1, "b": -1, "": 0}[g.group(2)]
    return 12 * (int(g.group(3)) + 1) + base


def chord(names):
    return [m(n) for n in names.split()]


def melody(text):
    """Bars separated by "|"; in a bar, "note:beats" or "-:beats" for a rest."""
    bars = []
    for bar in text.split("|"):
        notes = []
        for item in bar.split():
            n, d = item.split(":")
            notes.append((None if n == "-" else m(n), float(d)))
        bars.append(notes)
    return bars


class Song:
    def __init__(self, bpm, bars, beats_per_bar=4):
        self.spb = 60.0 / bpm
        self.bars = bars
        self.bpb = beats_per_bar
        self.loop = S.Loop(bars * beats_per_bar * self.spb)

    def at(self, bar, beat=0.0):
        return (bar * self.bpb + beat) * self.spb

    def play_melody(self, bars, voice, position=0.0, gain=1.0, legato=1.0, tail=0.6):
        assert len(bars) == self.bars, "the melody has %d bars, the song %d" % (len(bars), self.bars)
        for b, notes in enumerate(bars):
            assert abs(sum(d for _, d in notes) - self.bpb) < 1e-9, "bar %d does not fill %d beats" % (b + 1, self.bpb)
            beat = 0.0
            for note, d in notes:
                if note is not None:
                    hold = d * self.spb * legato
                    self.loop.add(self.at(b, beat), voice(S.hz(note), hold + tail, hold=hold), position, gain)
                beat += d

    def finish(self, reverb_mix, reverb_seconds, rms_db):
        buf = S.reverb(self.loop.buf, reverb_mix, reverb_seconds, circular=True)
        return S.master(buf, rms_db)


def arpeggio(tones, pattern):
    ext = tones + [t + 12 for t in tones] + [t + 24 for t in tones]
    return [ext[i] for i in pattern]


# ------------------------------------------------------------------ home

def home():
    song = Song(92, 16)
    chords = ["F3 A3 C4 E4", "E3 G3 A3 C4", "F3 A3 Bb3 D4", "E3 G3 C4 D4", "F3 A3 C4 D4", "E3 G3 A3 C4",
              "F3 G3 Bb3 D4", "E3 G3 Bb3 C4", "F3 A3 C4 E4", "E3 G3 A3 C#4", "F3 A3 C4 D4", "Eb3 F3 A3 C4",
              "F3 A3 Bb3 D4", "E3 G3 A3 C4", "F3 G3 Bb3 D4", "E3 G3 Bb3 C4"]
    roots = ["F2", "A2", "Bb2", "C3", "D3", "A2", "G2", "C3", "F2", "A2", "D3", "F2", "Bb2", "A2", "G2", "C3"]
    tune = melody(
        "A5:1 C6:1 A5:0.5 G5:0.5 F5:1 | E5:1.5 G5:0.5 A5:1 C6:1 | D6:1.5 C6:0.5 Bb5:1 A5:1 | G5:3 -:1 |"
        "F5:1 A5:1 D6:1 C6:1 | C6:1.5 A5:0.5 G5:1 E5:1 | F5:1 G5:1 Bb5:1 A5:0.5 G5:0.5 | G5:2 E5:1 -:1 |"
        "A5:1 C6:1 F6:1.5 E6:0.5 | E6:1 C#6:1 A5:1 G5:1 | F5:1.5 A5:0.5 D6:2 | C6:1 A5:1 Eb6:1 C6:1 |"
        "D6:1.5 C6:0.5 Bb5:1 D6:1 | C6:1.5 A5:0.5 G5:1 A5:1 | Bb5:1 A5:1 G5:1 F5:0.5 G5:0.5 | G5:2 -:1 C5:0.5 E5:0.5")
    pattern = [0, 1, 2, 3, 4, 3, 2, 1]
    for b in range(16):
        tones = chord(chords[b])
        for i, note in enumerate(arpeggio(tones, pattern)):
            vel = 0.55 if i % 2 == 0 else 0.42
            song.loop.add(song.at(b, i * 0.5), S.e_piano(S.hz(note), 1.2, vel, hold=0.5 * song.spb * 1.6),
                          -0.25 + 0.5 * (i % 2), 0.5)
        r = m(roots[b])
        song.loop.add(song.at(b, 0), S.bass(S.hz(r), 2 * song.spb + 0.3, 0.9, hold=1.8 * song.spb), 0, 0.55)
        song.loop.add(song.at(b, 2), S.bass(S.hz(r + 7 if b % 2 else r), 1.5 * song.spb + 0.3, 0.8,
                                            hold=1.3 * song.spb), 0, 0.5)
        song.loop.add(song.at(b, 3.5), S.bass(S.hz(r + 12), 0.5 * song.spb + 0.2, 0.6, hold=0.4 * song.spb), 0, 0.35)
        for k in range(8):
            song.loop.add(song.at(b, k * 0.5), S.shaker(0.8 if k % 2 else 0.45, seed=100 + k), 0.35, 0.5)
        song.loop.add(song.at(b, 0), S.kick(0.5), 0, 0.45)
        song.loop.add(song.at(b, 2), S.kick(0.35), 0, 0.45)
    song.play_melody(tune, S.celesta, 0.1, 0.55, legato=0.95, tail=0.5)
    song.play_melody(tune, lambda f, d, hold: S.bell(f * 2, d, 0.25), 0.3, 0.18, legato=0.9, tail=0.6)
    return song.finish(0.28, 1.8, -20.0)


# ------------------------------------------------------------------ battle

def battle():
    song = Song(140, 24)
    names = ["D", "Bm", "G", "A", "D", "F#m", "G", "A", "Em", "A", "D", "Bm", "G", "A", "G", "A",
             "G", "A", "F#m", "Bm", "Em", "F#7", "G", "A"]
    voicing = {"D": "D4 F#4 A4", "Bm": "D4 F#4 B4", "G": "D4 G4 B4", "A": "C#4 E4 A4", "F#m": "C#4 F#4 A4",
               "Em": "E4 G4 B4", "F#7": "C#4 E4 A#4"}
    roots = {"D": "D2", "Bm": "B1", "G": "G2", "A": "A1", "F#m": "F#2", "Em": "E2", "F#7": "F#2"}
    tune = melody(
        "F#5:0.5 A5:0.5 B5:0.5 A5:0.5 F#5:1 D5:1 | E5:0.5 F#5:0.5 D5:0.5 B4:0.5 D5:2 |"
        "G5:0.5 F#5:0.5 G5:0.5 A5:0.5 B5:1 G5:1 | A5:1.5 G5:0.5 F#5:1 E5:1 |"
        "F#5:0.5 A5:0.5 D6:0.5 A5:0.5 B5:1 A5:1 | F#5:0.5 E5:0.5 C#5:0.5 E5:0.5 F#5:2 |"
        "G5:0.5 B5:0.5 D6:0.5 B5:0.5 A5:1 G5:1 | F#5:1 E5:1 A5:2 |"
        "G5:0.5 F#5:0.5 E5:0.5 G5:0.5 B5:1 E5:1 | C#6:0.5 B5:0.5 A5:0.5 G5:0.5 A5:2 |"
        "F#5:0.5 A5:0.5 D6:1 C#6:0.5 B5:0.5 A5:1 | B5:0.5 A5:0.5 F#5:0.5 D5:0.5 F#5:2 |"
        "G5:1 B5:0.5 D6:0.5 E6:1 D6:1 | C#6:1 A5:1 B5:1 C#6:1 | D6:1.5 B5:0.5 G5:1 B5:1 | A5:3 -:1 |"
        "B5:1 D6:1 G6:1 F#6:0.5 E6:0.5 | E6:1 C#6:1 A5:2 | C#6:1 A5:0.5 F#5:0.5 A5:1 C#6:1 |"
        "D6:1.5 C#6:0.5 B5:2 | B5:0.5 C#6:0.5 D6:0.5 E6:0.5 G6:1 E6:1 | F#6:1 E6:0.5 D6:0.5 C#6:1 A#5:1 |"
        "B5:1 D6:1 G6:1 B5:1 | E6:0.5 D6:0.5 C#6:0.5 B5:0.5 A5:1 -:1")
    bass_steps = [0, 0, 12, 0, 7, 0, 12, 7]
    for b in range(24):
        name = names[b]
        tones = chord(voicing[name])
        r = m(roots[name])
        for k, step in enumerate(bass_steps):
            song.loop.add(song.at(b, k * 0.5), S.bass(S.hz(r + step), 0.5 * song.spb + 0.1, 0.9,
                                                      hold=0.42 * song.spb), 0, 0.55)
        for k in range(4):
            for t in tones:
                song.loop.add(song.at(b, k + 0.5), S.pluck(S.hz(t), 0.4, 0.55, hold=0.2), -0.3 + 0.3 * (t % 3), 0.32)
        song.loop.add(song.at(b, 0), S.kick(1.0), 0, 0.8)
        song.loop.add(song.at(b, 1.5), S.kick(0.7), 0, 0.8)
        song.loop.add(song.at(b, 2), S.kick(0.9), 0, 0.8)
        song.loop.add(song.at(b, 1), S.snare(0.9, seed=20 + b), 0.05, 0.55)
        song.loop.add(song.at(b, 3), S.snare(0.9, seed=40 + b), 0.05, 0.55)
        for k in range(8):
            song.loop.add(song.at(b, k * 0.5), S.hat(0.8 if k % 2 else 0.5, open_=(k == 7), seed=60 + k), 0.3, 0.5)
        if b % 8 == 7:  # a small fill into the next phrase
            for k in range(4):
                song.loop.add(song.at(b, 3 + k * 0.25), S.snare(0.4 + 0.15 * k, seed=80 + k), -0.1, 0.45)
    song.play_melody(tune, S.lead_square, 0.0, 0.55, legato=0.85, tail=0.15)
    song.play_melody(tune, lambda f, d, hold: S.bell(f * 2, d, 0.2), 0.35, 0.14, legato=0.8, tail=0.3)
    return song.finish(0.12, 1.2, -18.0)


# ------------------------------------------------------------------ story

def story():
    song = Song(72, 16)
    chords = ["G2 D3 G3 B3", "F#2 D3 A3 D4", "E2 B2 E3 G3", "C3 G3 C4 E4", "G2 D3 G3 B3", "B2 F#3 B3 D4",
              "C3 G3 C4 E4", "D3 A3 D4 F#4", "E2 B2 E3 G3", "B2 F#3 B3 D4", "C3 G3 C4 E4", "B2 G3 B3 D4",
              "A2 E3 G3 C4", "D3 A3 D4 F#4", "G2 D3 G3 B3", "D3 A3 D4 G4"]
    tune = melody(
        "B5:1.5 A5:0.5 G5:1 D5:1 | A5:2 F#5:1 A5:1 | G5:1.5 F#5:0.5 E5:1 G5:1 | E5:3 -:1 |"
        "B5:1.5 C6:0.5 D6:1 B5:1 | F#5:2 B5:1 A5:1 | G5:1 E5:1 G5:1 C6:1 | A5:3 -:1 |"
        "G5:1 B5:1 E6:1.5 D6:0.5 | D6:1 B5:1 F#5:2 | E5:1 G5:1 C6:1.5 B5:0.5 | B5:2 G5:1 D5:1 |"
        "C6:1.5 B5:0.5 A5:1 G5:1 | F#5:1 A5:1 D6:2 | B5:1.5 A5:0.5 G5:2 | -:2 A5:1 F#5:0.5 A5:0.5")
    pattern = [0, 1, 2, 3, 5, 3, 2, 1]
    for b in range(16):
        tones = chord(chords[b])
        for i, note in enumerate(arpeggio(tones, pattern)):
            vel = 0.6 if i == 0 else 0.4
            song.loop.add(song.at(b, i * 0.5), S.piano(S.hz(note), 2.2, vel, hold=0.5 * song.spb * 2.5),
                          -0.2 + 0.05 * (i % 4), 0.55)
        for k, t in enumerate(tones[1:]):
            song.loop.add(song.at(b, 0), S.pad(S.hz(t + 12), 4 * song.spb + 0.6, 0.7, seed=b * 7 + k), 0, 0.45)
    song.play_melody(tune, S.piano, 0.15, 0.85, legato=1.0, tail=1.5)
    song.play_melody(tune, lambda f, d, hold: S.celesta(f, d, 0.3, hold=hold), 0.3, 0.25, legato=0.9, tail=0.8)
    return song.finish(0.32, 2.4, -21.0)


# ------------------------------------------------------------------ fever

def fever():
    song = Song(168, 24)
    names = ["Am", "F", "G", "E", "Am", "F", "Dm", "E"] * 2 + ["F", "G", "Em", "Am", "Dm", "E", "Am", "E"]
    voicing = {"Am": "A3 C4 E4", "F": "F3 A3 C4", "G": "G3 B3 D4", "E": "G#3 B3 E4", "Dm": "F3 A3 D4",
               "Em": "G3 B3 E4"}
    roots = {"Am": "A1", "F": "F1", "G": "G1", "E": "E2", "Dm": "D2", "Em": "E2"}
    riff = ("A5:0.5 C6:0.5 E6:0.5 C6:0.5 A5:0.5 C6:0.5 E6:1 | F5:0.5 A5:0.5 C6:0.5 A5:0.5 F5:0.5 A5:0.5 C6:1 |"
            "G5:0.5 B5:0.5 D6:0.5 B5:0.5 G5:0.5 B5:0.5 D6:1 | G#5:0.5 B5:0.5 E6:0.5 B5:0.5 G#5:1 E5:1 |"
            "A5:0.5 C6:0.5 E6:0.5 C6:0.5 A5:0.5 C6:0.5 E6:1 | F5:0.5 A5:0.5 C6:0.5 A5:0.5 F5:0.5 A5:0.5 C6:1 |"
            "D6:0.5 F6:0.5 A6:0.5 F6:0.5 D6:0.5 F6:0.5 A6:1 | B5:0.5 G#5:0.5 E5:0.5 G#5:0.5 B5:1 D6:1")
    long_ = ("A5:2 E6:2 | F6:2 E6:1 C6:1 | D6:2 B5:2 | G#5:2 B5:2 | A5:2 E6:2 | F6:2 A6:2 |"
             "F6:1 E6:1 D6:1 F6:1 | E6:4")
    bridge = ("A5:1 C6:1 F6:1 E6:1 | D6:1 B5:1 G5:1 B5:1 | E6:1 D6:1 B5:1 G5:1 | A5:1.5 B5:0.5 C6:1 E6:1 |"
              "F6:1 E6:1 D6:1 A5:1 | G#5:1 B5:1 E6:1 D6:1 | C6:1 B5:1 A5:1 E6:1 |"
              "E6:0.5 D6:0.5 C6:0.5 B5:0.5 G#5:1 E5:1")
    tune = melody(riff + "|" + long_ + "|" + bridge)
    arp = [0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 4, 3, 2, 1, 2, 3]
    for b in range(24):
        name = names[b]
        tones = chord(voicing[name])
        r = m(roots[name])
        for k in range(8):
            song.loop.add(song.at(b, k * 0.5), S.bass(S.hz(r + (12 if k % 2 else 0)), 0.5 * song.spb + 0.08, 0.9,
                                                      hold=0.4 * song.spb), 0, 0.55)
        for i, note in enumerate(arpeggio(tones, arp)):
            song.loop.add(song.at(b, i * 0.25), S.pluck(S.hz(note + 12), 0.25, 0.5 if i % 4 else 0.75, hold=0.1),
                          -0.45 if i % 2 else 0.45, 0.25)
        for k in range(4):
            song.loop.add(song.at(b, k), S.kick(1.0), 0, 0.8)
        song.loop.add(song.at(b, 1), S.snare(1.0, seed=200 + b), 0.05, 0.55)
        song.loop.add(song.at(b, 3), S.snare(1.0, seed=230 + b), 0.05, 0.55)
        for k in range(16):
            song.loop.add(song.at(b, k * 0.25), S.hat(0.9 if k % 2 else 0.45, open_=(k % 4 == 2), seed=260 + k),
                          0.3, 0.4)
        if b % 4 == 3:
            for k in range(4):
                song.loop.add(song.at(b, 3 + k * 0.25), S.snare(0.5 + 0.12 * k, seed=300 + k), -0.1, 0.4)
    song.play_melody(tune, S.lead_square, 0.0, 0.5, legato=0.8, tail=0.12)
    return song.finish(0.08, 0.9, -17.0)


PIECES = {
    "bgm_ms_01": home,
    "bgm_yamitori": battle,
    "bgm_bko": story,
    "se_isogi": fever,
}
