#!/usr/bin/env python3
"""Writes the buttons' click sounds, BDown.wav and BUp.wav, into a folder.

Each is a short damped sine with a little shaped noise at its start, 16-bit
mono PCM at 22 050 Hz in a plain RIFF file. The build runs this for the
distribution's Sounds folder:  make-click-sounds.py <folder>
"""
import math
import pathlib
import random
import struct
import sys

RATE = 22050


def click(frequency, milliseconds, decay, seed):
    noise = random.Random(seed)
    count = RATE * milliseconds // 1000
    samples = []
    for i in range(count):
        t = i / RATE
        envelope = math.exp(-t * decay)
        attack = min(1.0, i / 22)  # no crack at the very start
        tone = math.sin(2 * math.pi * frequency * t)
        hiss = noise.uniform(-1, 1) * math.exp(-t * decay * 4)
        samples.append(int(12000 * attack * envelope * (0.8 * tone + 0.2 * hiss)))
    return samples


def wave_bytes(samples):
    data = struct.pack("<%dh" % len(samples), *samples)
    fmt = struct.pack("<HHIIHH", 1, 1, RATE, RATE * 2, 2, 16)
    return (b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE" + b"fmt " + struct.pack("<I", 16) + fmt +
            b"data" + struct.pack("<I", len(data)) + data)


def main():
    folder = pathlib.Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "BDown.wav").write_bytes(wave_bytes(click(1800, 18, 260, 1)))
    (folder / "BUp.wav").write_bytes(wave_bytes(click(1200, 24, 200, 2)))


if __name__ == "__main__":
    main()
