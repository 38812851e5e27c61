"""Synthesises one short sound for each sound effect of the game, as 16-bit
mono WAV at 44.1 kHz. Every clip is built from decaying partials and filtered
noise with a fixed random seed, then normalised to the same loudness (RMS
over its loudest 50 ms), with its peak kept below full scale."""
import io
import math
import os
import struct
import wave

import numpy as np

RATE = 44100


def _t(seconds):
    return np.arange(int(RATE * seconds)) / RATE


def _env(t, attack, decay):
    a = np.clip(t / max(attack, 1e-6), 0, 1)
    return a * np.exp(-t / decay)


def _lowpass(x, cutoff):
    # one-pole low-pass, run twice for a gentler slope
    k = math.exp(-2 * math.pi * cutoff / RATE)
    for _ in range(2):
        y = np.empty_like(x)
        acc = 0.0
        for i, v in enumerate(x):
            acc = (1 - k) * v + k * acc
            y[i] = acc
        x = y
    return x


def _knock(freq, seconds=0.16, seed=1, bright=1.0):
    """A wooden knock: a few inharmonic partials of a struck block plus a
    short burst of filtered noise for the contact."""
    t = _t(seconds)
    out = np.zeros_like(t)
    for ratio, amp, dec in ((1.0, 1.0, 0.045), (2.32, 0.45, 0.025), (4.25, 0.22 * bright, 0.012), (6.1, 0.1 * bright, 0.007)):
        out += amp * np.sin(2 * math.pi * freq * ratio * t) * _env(t, 0.0008, dec)
    rng = np.random.RandomState(seed)
    noise = _lowpass(rng.randn(len(t)), 2500 * bright)
    out += 0.5 * noise * _env(t, 0.0003, 0.006)
    return out


def _tone(freq, seconds, decay=0.35, attack=0.01, partials=((1, 1.0), (2, 0.35), (3, 0.12)), vibrato=0.0):
    t = _t(seconds)
    out = np.zeros_like(t)
    phase_mod = vibrato * np.sin(2 * math.pi * 5.5 * t)
    for n, amp in partials:
        out += amp * np.sin(2 * math.pi * freq * n * t + phase_mod * n)
    return out * _env(t, attack, decay)


def _mix(parts, total):
    out = np.zeros(int(RATE * total))
    for start, clip in parts:
        i = int(RATE * start)
        n = min(len(clip), len(out) - i)
        out[i:i + n] += clip[:n]
    return out


def _fade_out(x, seconds=0.02):
    n = min(len(x), int(RATE * seconds))
    x[-n:] *= np.linspace(1, 0, n)
    return x


def _phrase(notes, step, length, decay=0.45):
    parts = [(i * step, _tone(f, length, decay=decay, partials=((1, 1.0), (2, 0.3), (3, 0.1), (4, 0.05))))
             for i, f in enumerate(notes)]
    return _mix(parts, step * (len(notes) - 1) + length)


def note(name):
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    base = names[name[0]]
    i = 1
    if name[1] in "#b":
        base += 1 if name[1] == "#" else -1
        i = 2
    octave = int(name[i:])
    return 440.0 * 2 ** ((base + 12 * (octave - 4)) / 12.0)


def build():
    s = {}
    s["Move"] = _knock(520, seed=1)
    s["MoveCapture"] = _mix([(0.0, _knock(600, seed=2, bright=1.4)), (0.075, _knock(470, seed=3, bright=1.6))], 0.26)
    s["MovePromote"] = _mix([(0.0, _knock(560, seed=4)),
                             (0.06, _phrase([note("E5"), note("G5"), note("C6")], 0.07, 0.3, decay=0.18) * 0.5)], 0.5)
    t = _t(0.22)
    buzz = (np.sign(np.sin(2 * math.pi * 196 * t)) * 0.3 + np.sin(2 * math.pi * 196 * t)) * _env(t, 0.01, 0.09)
    s["MoveError"] = _lowpass(buzz, 1200)
    undo = _knock(430, seed=5, seconds=0.14)
    sweep_t = _t(0.18)
    sweep = np.sin(2 * math.pi * (700 * sweep_t - 900 * sweep_t ** 2)) * _env(sweep_t, 0.005, 0.05) * 0.25
    s["Undo"] = _mix([(0.0, sweep), (0.05, undo)], 0.22)
    s["Check"] = _mix([(0.0, _tone(note("A5"), 0.25, decay=0.08)), (0.09, _tone(note("A5"), 0.3, decay=0.1))], 0.4)
    s["Win"] = _phrase([note("C5"), note("E5"), note("G5"), note("C6")], 0.12, 0.9, decay=0.5)
    s["Lose"] = _phrase([note("G4"), note("Eb4"), note("C4")], 0.22, 1.0, decay=0.5)
    chord = _mix([(0.0, _tone(note("F4"), 1.0, decay=0.4)), (0.0, _tone(note("A4"), 1.0, decay=0.4)),
                  (0.12, _tone(note("C5"), 0.9, decay=0.4))], 1.05)
    s["Draw"] = chord
    ticks = [(i * 0.14, _knock(1400 if i < 4 else 900, seconds=0.08, seed=10 + i, bright=1.8)) for i in range(5)]
    s["TimeOut"] = _mix(ticks + [(0.7, _tone(note("C4"), 0.7, decay=0.3, partials=((1, 1.0), (2, 0.5), (3, 0.3))))], 1.4)
    return {k: _fade_out(v.astype(np.float64)) for k, v in s.items()}


def normalise(x, target_rms=0.16, peak=0.89):
    win = int(RATE * 0.05)
    sq = np.convolve(x * x, np.ones(win) / win, mode="same")
    loud = math.sqrt(max(sq.max(), 1e-12))
    y = x * (target_rms / loud)
    p = np.abs(y).max()
    if p > peak:
        y *= peak / p
    return y


def wav_bytes(x):
    pcm = np.clip(np.rint(x * 32767.0), -32768, 32767).astype("<i2")
    buf = io.BytesIO()
    with wave.open(buf, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())
    return buf.getvalue()


def write_all(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    for name, x in build().items():
        with open(os.path.join(out_dir, name + ".wav"), "wb") as f:
            f.write(wav_bytes(normalise(x)))
