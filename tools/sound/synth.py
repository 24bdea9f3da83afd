"""Small additive/FM synthesizer for the game's sounds: oscillators, envelopes, drums, reverb,
and a circular mixing buffer so that music renders as a seamless loop.

Every sound is a numpy float array (mono: shape (n,), stereo: shape (n, 2)) at RATE samples per
second. Randomness comes only from seeded generators, so the same sources give the same files.
"""
import numpy as np

RATE = 44100
A4 = 440.0


def hz(midi):
    return A4 * 2.0 ** ((midi - 69) / 12.0)


def count(seconds):
    return int(round(seconds * RATE))


def times(seconds):
    return np.arange(count(seconds)) / RATE


# ------------------------------------------------------------------ envelopes

def env_adr(n, attack=0.005, decay=1.0, release=0.05, hold=None):
    """Attack, exponential decay (time constant `decay`), release over the last `release` s.
    With `hold` (seconds) the note is released at `hold`; otherwise at its end."""
    t = np.arange(n) / RATE
    e = np.minimum(1.0, t / max(attack, 1e-4)) * np.exp(-np.maximum(t - attack, 0.0) / decay)
    end = n / RATE if hold is None else min(hold, n / RATE)
    r = np.clip((end - t) / max(release, 1e-4), 0.0, 1.0)
    r[t < end - release] = 1.0
    if hold is not None:
        r[t >= end] = 0.0
    return e * r


def env_pad(n, attack=0.3, release=0.5):
    t = np.arange(n) / RATE
    total = n / RATE
    a = np.clip(t / attack, 0.0, 1.0)
    r = np.clip((total - t) / release, 0.0, 1.0)
    return np.sin(0.5 * np.pi * a) * np.sin(0.5 * np.pi * r)


def fade_tail(x, seconds=0.02):
    n = min(len(x), count(seconds))
    if n > 0:
        ramp = np.cos(np.linspace(0.0, 0.5 * np.pi, n))
        x = x.copy()
        x[-n:] = (x[-n:].T * ramp).T
    return x


# ------------------------------------------------------------------ tones

def additive(freq, dur, partials, decays=None, phase_seed=None):
    """Sum of sine partials: `partials` is a list of (ratio, amplitude); `decays` an optional list
    of time constants per partial (seconds). Partials above 19 kHz are dropped."""
    t = times(dur)
    out = np.zeros_like(t)
    rnd = np.random.default_rng(phase_seed) if phase_seed is not None else None
    for i, (ratio, amp) in enumerate(partials):
        f = freq * ratio
        if f >= 19000:
            continue
        ph = rnd.uniform(0, 2 * np.pi) if rnd is not None else 0.0
        p = amp * np.sin(2 * np.pi * f * t + ph)
        if decays is not None:
            p *= np.exp(-t / decays[i])
        out += p
    return out


def saw_partials(count=24, rolloff=1.0):
    return [(k, 1.0 / k ** rolloff) for k in range(1, count + 1)]


def square_partials(count=12, rolloff=1.0):
    return [(k, 1.0 / k ** rolloff) for k in range(1, 2 * count, 2)]


def fm(freq, dur, ratio=1.0, index=2.0, index_decay=0.5, vibrato=0.0, vib_rate=5.0, vib_delay=0.15):
    """Two-operator FM: a sine modulator at freq*ratio whose index decays exponentially."""
    t = times(dur)
    f = freq * (1.0 + vibrato * np.clip((t - vib_delay) / 0.2, 0, 1) * np.sin(2 * np.pi * vib_rate * t))
    phase = 2 * np.pi * np.cumsum(f) / RATE
    idx = index * np.exp(-t / index_decay)
    return np.sin(phase + idx * np.sin(ratio * phase))


def glide(f0, f1, dur, curve=0.05):
    """A sine whose frequency moves exponentially from f0 to f1 (time constant `curve`)."""
    t = times(dur)
    f = f1 + (f0 - f1) * np.exp(-t / curve)
    return np.sin(2 * np.pi * np.cumsum(f) / RATE)


# ------------------------------------------------------------------ instruments (mono notes)

def e_piano(freq, dur, vel=1.0, hold=None):
    n = count(dur)
    body = fm(freq, dur, ratio=1.0, index=1.6 * vel, index_decay=0.35)
    tine = 0.18 * fm(freq, dur, ratio=14.0, index=0.8, index_decay=0.04)
    return (body + tine) * env_adr(n, 0.004, 1.4, 0.12, hold) * vel


def bell(freq, dur, vel=1.0):
    n = count(dur)
    x = additive(freq, dur, [(1, 1.0), (2.0, 0.35), (2.76, 0.45), (5.4, 0.2), (8.93, 0.08)],
                 decays=[1.2, 0.7, 0.5, 0.25, 0.12])
    return x * env_adr(n, 0.002, 10.0, 0.05) * vel


def celesta(freq, dur, vel=1.0, hold=None):
    n = count(dur)
    x = fm(freq, dur, ratio=3.5, index=1.2, index_decay=0.15) * 0.6 + 0.4 * np.sin(2 * np.pi * freq * times(dur))
    return x * env_adr(n, 0.003, 0.8, 0.1, hold) * vel


def piano(freq, dur, vel=1.0, hold=None):
    n = count(dur)
    parts = []
    decs = []
    for k in range(1, 13):
        ratio = k * np.sqrt(1 + 0.0004 * k * k)  # slight stiffness of the string
        parts.append((ratio, (1.0 / k ** 1.2) * (1.0 if k < 4 else 0.6)))
        decs.append(2.2 / (1 + 0.45 * (k - 1)))
    x = additive(freq, dur, parts, decs)
    return x * env_adr(n, 0.003, 3.0, 0.18, hold) * vel * 0.5


def pluck(freq, dur, vel=1.0, bright=0.12, hold=None):
    n = count(dur)
    harmonics = 16
    x = additive(freq, dur, saw_partials(harmonics, 1.1),
                 decays=[bright * 3 / (1 + 0.5 * k) + 0.02 for k in range(harmonics)])
    return x * env_adr(n, 0.002, 0.5, 0.04, hold) * vel * 0.6


def lead_square(freq, dur, vel=1.0, hold=None):
    n = count(dur)
    t = times(dur)
    vib = 1 + 0.006 * np.clip((t - 0.12) / 0.15, 0, 1) * np.sin(2 * np.pi * 5.5 * t)
    phase = 2 * np.pi * np.cumsum(freq * vib) / RATE
    x = np.zeros(n)
    for k in range(1, 14, 2):
        if freq * k > 16000:
            break
        x += np.sin(k * phase) / k ** 1.15
    return x * env_adr(n, 0.006, 0.9, 0.05, hold) * vel * 0.45


def pad(freq, dur, vel=1.0, detune=0.004, seed=0):
    n = count(dur)
    parts = saw_partials(14, 1.6)
    a = additive(freq * (1 - detune), dur, parts, phase_seed=seed)
    b = additive(freq * (1 + detune), dur, parts, phase_seed=seed + 1)
    env = env_pad(n, min(0.4, dur / 3), min(0.6, dur / 3))
    return np.stack([a * env, b * env], axis=1) * vel * 0.18


def bass(freq, dur, vel=1.0, hold=None):
    n = count(dur)
    x = additive(freq, dur, [(1, 1.0), (2, 0.35), (3, 0.12), (4, 0.05)], decays=[1.5, 0.4, 0.2, 0.1])
    return x * env_adr(n, 0.004, 0.8, 0.04, hold) * vel


# ------------------------------------------------------------------ noise and drums

def band_noise(n, lo, hi, seed):
    """White noise band-limited to [lo, hi] Hz through the FFT (soft edges)."""
    rnd = np.random.default_rng(seed)
    spec = np.fft.rfft(rnd.standard_normal(n))
    f = np.fft.rfftfreq(n, 1.0 / RATE)
    shape = 1.0 / (1 + (lo / np.maximum(f, 1.0)) ** 4) / (1 + (f / hi) ** 4)
    x = np.fft.irfft(spec * shape, n)
    return x / (np.max(np.abs(x)) + 1e-12)


def kick(vel=1.0):
    dur = 0.35
    n = count(dur)
    body = glide(160.0, 48.0, dur, 0.035) * env_adr(n, 0.001, 0.18, 0.05)
    click = band_noise(n, 1500, 6000, 1) * env_adr(n, 0.0005, 0.004, 0.002)
    return (body + 0.25 * click) * vel


def snare(vel=1.0, seed=2):
    dur = 0.25
    n = count(dur)
    tone = glide(240.0, 180.0, dur, 0.02) * env_adr(n, 0.001, 0.05, 0.02)
    noise = band_noise(n, 1200, 8000, seed) * env_adr(n, 0.001, 0.07, 0.03)
    return (0.5 * tone + 0.8 * noise) * vel


def hat(vel=1.0, open_=False, seed=3):
    dur = 0.3 if open_ else 0.08
    n = count(dur)
    x = band_noise(n, 7000, 16000, seed) * env_adr(n, 0.0005, 0.09 if open_ else 0.018, 0.02)
    return x * vel * 0.5


def shaker(vel=1.0, seed=4):
    dur = 0.12
    n = count(dur)
    x = band_noise(n, 4000, 11000, seed) * env_pad(n, 0.03, 0.08)
    return x * vel * 0.35


# ------------------------------------------------------------------ mixing

def pan(x, position):
    """Mono to stereo with an equal-power pan (-1 left … 1 right)."""
    if x.ndim == 2:
        return x
    a = (position + 1) * np.pi / 4
    return np.stack([x * np.cos(a), x * np.sin(a)], axis=1)


class Loop:
    """A stereo buffer of exactly `seconds`; what is added past its end wraps to its start, so the
    rendered piece loops without a seam (note tails and reverb continue into the next pass)."""

    def __init__(self, seconds):
        self.n = int(round(seconds * RATE))
        self.buf = np.zeros((self.n, 2))

    def add(self, at_seconds, sound, position=0.0, gain=1.0):
        s = pan(sound, position) * gain
        start = int(round(at_seconds * RATE)) % self.n
        done = 0
        while done < len(s):
            room = min(self.n - start, len(s) - done)
            self.buf[start:start + room] += s[done:done + room]
            done += room
            start = 0


class Shot:
    """A stereo buffer for an effect: grows as sounds are added."""

    def __init__(self):
        self.buf = np.zeros((0, 2))

    def add(self, at_seconds, sound, position=0.0, gain=1.0):
        s = pan(sound, position) * gain
        start = int(round(at_seconds * RATE))
        end = start + len(s)
        if end > len(self.buf):
            self.buf = np.vstack([self.buf, np.zeros((end - len(self.buf), 2))])
        self.buf[start:end] += s


def reverb_ir(seconds=1.6, seed=7, damping=6000.0):
    """A stereo impulse response: decaying noise, darker as it decays."""
    n = count(seconds)
    rnd = np.random.default_rng(seed)
    t = np.arange(n) / RATE
    out = []
    for ch in range(2):
        x = rnd.standard_normal(n) * np.exp(-t * 6.9 / seconds)
        spec = np.fft.rfft(x)
        f = np.fft.rfftfreq(n, 1.0 / RATE)
        spec /= (1 + (f / damping) ** 2)
        x = np.fft.irfft(spec, n)
        x[: int(0.012 * RATE)] *= np.linspace(0, 1, int(0.012 * RATE))  # a little pre-delay
        out.append(x / np.sqrt(np.sum(x * x)))
    return np.stack(out, axis=1)


def reverb(buf, mix=0.2, seconds=1.6, circular=False, seed=7):
    """Adds a reverb of the buffer. Circular: the tail wraps (for loops); otherwise the buffer
    grows by the tail."""
    ir = reverb_ir(seconds, seed)
    n = len(buf)
    if circular:
        wet = np.stack([np.fft.irfft(np.fft.rfft(buf[:, c]) * np.fft.rfft(_fold(ir[:, c], n)), n)
                        for c in range(2)], axis=1)
        return buf + mix * wet
    m = n + len(ir)
    size = 1 << (m - 1).bit_length()
    wet = np.stack([np.fft.irfft(np.fft.rfft(buf[:, c], size) * np.fft.rfft(ir[:, c], size), size)[:m]
                    for c in range(2)], axis=1)
    dry = np.vstack([buf, np.zeros((len(ir), 2))])
    return dry + mix * wet


def _fold(x, m):
    out = np.zeros(m)
    for i in range(0, len(x), m):
        part = x[i:i + m]
        out[:len(part)] += part
    return out


# ------------------------------------------------------------------ levels

def rms_db(x):
    return 20 * np.log10(np.sqrt(np.mean(x ** 2)) + 1e-12)


def master(buf, target_rms_db=-18.0, ceiling_db=-1.0):
    """Brings the RMS to the target, then keeps peaks under the ceiling with a soft knee."""
    x = buf * 10 ** ((target_rms_db - rms_db(buf)) / 20)
    ceiling = 10 ** (ceiling_db / 20)
    knee = 0.7 * ceiling
    mag = np.abs(x)
    over = mag > knee
    soft = knee + (ceiling - knee) * np.tanh((mag - knee) / (ceiling - knee))
    x[over] = np.sign(x[over]) * soft[over]
    return x


def normalize_peak(buf, peak_db=-1.0):
    return buf * (10 ** (peak_db / 20) / (np.max(np.abs(buf)) + 1e-12))


def trim_tail(buf, threshold_db=-60.0, fade=0.03):
    """Cuts the silent end of an effect and fades its last moment to zero."""
    level = np.max(np.abs(buf), axis=1) if buf.ndim == 2 else np.abs(buf)
    limit = 10 ** (threshold_db / 20) * np.max(level)
    last = np.nonzero(level > limit)[0]
    end = (last[-1] + 1) if len(last) else len(buf)
    return fade_tail(buf[:end], fade)
