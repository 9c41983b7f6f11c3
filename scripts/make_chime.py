#!/usr/bin/env python3
"""Writes data/Ding Dong.wav: a soft two-tone chime (ding, then dong).

Each tone is a sine with two quieter overtones and an exponential decay,
16-bit mono at 22050 Hz, about 1.8 seconds in all.
"""
import math
import struct
import sys
import wave
from pathlib import Path

RATE = 22050


def tone(frequency, start, length, total):
    samples = [0.0] * total
    first = int(start * RATE)
    for n in range(int(length * RATE)):
        t = n / RATE
        envelope = math.exp(-3.2 * t) * min(1.0, t / 0.005)
        value = (math.sin(2 * math.pi * frequency * t)
                 + 0.35 * math.sin(2 * math.pi * 2 * frequency * t)
                 + 0.12 * math.sin(2 * math.pi * 3 * frequency * t))
        if first + n < total:
            samples[first + n] = envelope * value
    return samples


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "data" / "Ding Dong.wav"
    total = int(1.8 * RATE)
    ding = tone(659.25, 0.0, 1.0, total)   # E5
    dong = tone(523.25, 0.45, 1.35, total)  # C5
    mixed = [a + b for a, b in zip(ding, dong)]
    peak = max(abs(s) for s in mixed)
    frames = b"".join(struct.pack("<h", int(0.8 * 32767 * s / peak)) for s in mixed)
    with wave.open(str(out), "wb") as wav:
        wav.setnchannels(1)
        wav.setsampwidth(2)
        wav.setframerate(RATE)
        wav.writeframes(frames)
    print(f"{out}: {total / RATE:.1f} s")


if __name__ == "__main__":
    main()
