#!/usr/bin/env python3
"""Writes the wave reader's seed files: formats the program reads but cannot
play, and the extensible header that most recorders write. Each file is
small and made here, from nothing but its header fields.
  make-wave-seeds.py <folder>      (the seeds live in corpus/uWave_fuzz)
"""
import math
import pathlib
import struct
import sys

# The tail of every sub-format identifier; its first two bytes are the tag.
SUBFORMAT_TAIL = bytes.fromhex("000000001000800000aa00389b71")


def chunk(name, body):
    return name + struct.pack("<I", len(body)) + body + (b"\0" if len(body) % 2 else b"")


def riff(*chunks):
    body = b"WAVE" + b"".join(chunks)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def fmt(tag, channels, rate, bits, extra=b""):
    align = channels * bits // 8
    body = struct.pack("<HHIIHH", tag, channels, rate, rate * align, align, bits)
    return chunk(b"fmt ", body + (struct.pack("<H", len(extra)) + extra if extra or tag != 1 else b""))


def extensible(subtag, channels, rate, bits):
    extra = struct.pack("<HI", bits, (1 << channels) - 1) + struct.pack("<H", subtag) + SUBFORMAT_TAIL
    return fmt(0xFFFE, channels, rate, bits, extra)


def tone16(frames, channels):
    return b"".join(struct.pack("<h", int(8000 * math.sin(i / 5))) * channels for i in range(frames))


def seeds():
    yield "extensible_pcm16.wav", riff(extensible(1, 2, 8000, 16), chunk(b"data", tone16(64, 2)))
    yield "extensible_float.wav", riff(extensible(3, 1, 8000, 32), chunk(b"fact", struct.pack("<I", 32)),
                                       chunk(b"data", b"".join(struct.pack("<f", i / 32) for i in range(32))))
    yield "float32.wav", riff(fmt(3, 1, 8000, 32), chunk(b"fact", struct.pack("<I", 16)),
                              chunk(b"data", struct.pack("<16f", *[i / 16 for i in range(16)])))
    # MPEG layer 3 in a wave: the fields an encoder writes, one silent frame's worth of bytes.
    mp3 = struct.pack("<HIHHH", 1, 2, 417, 1, 1393)
    yield "mp3.wav", riff(chunk(b"fmt ", struct.pack("<HHIIHHH", 85, 1, 44100, 16000, 1, 0, len(mp3)) + mp3),
                          chunk(b"fact", struct.pack("<I", 1152)), chunk(b"data", b"\xff\xfb\x90\x00" + bytes(413)))
    # IMA ADPCM whose fact count is beyond what its one block can hold.
    ima = struct.pack("<H", 505)
    yield "ima_adpcm_big_fact.wav", riff(chunk(b"fmt ", struct.pack("<HHIIHHH", 17, 1, 8000, 4055, 256, 4, 2) + ima),
                                         chunk(b"fact", struct.pack("<I", 0xFFFFFFF0)), chunk(b"data", bytes(256)))


def main():
    folder = pathlib.Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    for name, data in seeds():
        (folder / name).write_bytes(data)


if __name__ == "__main__":
    main()
