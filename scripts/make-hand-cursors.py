#!/usr/bin/env python3
"""Writes the program's hand cursors, res/HandPoint.cur (open hand) and
res/HandPointDown.cur (closed hand): 32 x 32 monochrome cursors, a white hand
with a black outline, hot spot in the palm."""
import os
import struct

SIZE = 32
HOTSPOT = (14, 15)


def hand(finger_tops, thumb):
    fill = set()
    # Four fingers, two pixels wide, one outline column between them.
    for i, top in enumerate(finger_tops):
        x0 = 9 + 3 * i
        for y in range(top, 17):
            fill.update({(x0, y), (x0 + 1, y)})
    # The palm narrows towards the wrist.
    for y in range(14, 25):
        inset = max(0, y - 21)
        for x in range(8 + inset, 21 - inset):
            fill.add((x, y))
    for x, y in thumb:
        fill.update({(x, y), (x + 1, y), (x, y + 1), (x + 1, y + 1)})
    outline = set()
    for x, y in fill:
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                p = (x + dx, y + dy)
                if p not in fill:
                    outline.add(p)
    return fill, outline


def cursor(fill, outline):
    # Rows bottom-up; AND 1 + XOR 0 is transparent, AND 0 + XOR 0 black,
    # AND 0 + XOR 1 white.
    xor_rows, and_rows = [], []
    for y in reversed(range(SIZE)):
        xor_bits = and_bits = 0
        for x in range(SIZE):
            bit = 1 << (31 - x)
            if (x, y) in fill:
                xor_bits |= bit
            elif (x, y) not in outline:
                and_bits |= bit
        xor_rows.append(struct.pack(">I", xor_bits))
        and_rows.append(struct.pack(">I", and_bits))
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 1, 0, 0, 0, 0, 2, 0)
    palette = struct.pack("<II", 0x000000, 0xFFFFFF)
    image = header + palette + b"".join(xor_rows) + b"".join(and_rows)
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, HOTSPOT[0], HOTSPOT[1], len(image), 6 + 16)
    return directory + entry + image


def main():
    res = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res")
    open_hand = hand([5, 3, 4, 6], [(6, 15), (5, 14), (4, 13), (3, 12)])
    closed_hand = hand([11, 10, 10, 11], [(7, 16), (6, 15)])
    for name, shape in (("HandPoint.cur", open_hand), ("HandPointDown.cur", closed_hand)):
        with open(os.path.join(res, name), "wb") as f:
            f.write(cursor(*shape))


if __name__ == "__main__":
    main()
