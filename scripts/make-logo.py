#!/usr/bin/env python3
"""Writes the program's logo, dist/Graphics/Logo.png: a 400 x 300 picture of a
definitions page with a check mark and a file-type tag on a clear background,
which the About window turns and fades and the splash window shows.
    scripts/make-logo.py [output file]
Shapes are sampled 3 x 3 per pixel; pixels less than half covered stay clear.
"""
import math
import os
import sys

from pngfile import png

W, H, SS = 400, 300, 3


def rgb(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def polygon(points):
    """Even-odd inside test of a polygon in logo pixels."""
    def inside(x, y):
        result = False
        for (x1, y1), (x2, y2) in zip(points, points[1:] + points[:1]):
            if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                result = not result
        return result
    return inside


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def thick_line(points, width):
    """A polyline of the given width with round joints."""
    def inside(x, y):
        for (x1, y1), (x2, y2) in zip(points, points[1:]):
            dx, dy = x2 - x1, y2 - y1
            t = max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy)))
            if (x - x1 - t * dx) ** 2 + (y - y1 - t * dy) ** 2 <= width * width / 4:
                return True
        return False
    return inside


def shrink(inside, d):
    """The shape less a rim of d pixels (tested on 8 neighbours)."""
    offsets = [(d * math.cos(a * math.pi / 4), d * math.sin(a * math.pi / 4)) for a in range(8)]
    return lambda x, y: inside(x, y) and all(inside(x + ox, y + oy) for ox, oy in offsets)


def rotated(points, cx, cy, degrees):
    a = math.radians(degrees)
    c, s = math.cos(a), math.sin(a)
    return [(cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c) for x, y in points]


class Picture:
    def __init__(self):
        self.px = [[None] * (W * SS) for _ in range(H * SS)]

    def fill(self, inside, colour, box=(0, 0, W, H)):
        x0, y0, x1, y1 = (max(0, int(v)) for v in box)
        for sy in range(y0 * SS, min(H, y1 + 1) * SS):
            y = (sy + 0.5) / SS
            row = self.px[sy]
            for sx in range(x0 * SS, min(W, x1 + 1) * SS):
                if inside((sx + 0.5) / SS, y):
                    row[sx] = colour

    def shape(self, inside, fill, edge, rim, box):
        self.fill(inside, edge, box)
        self.fill(shrink(inside, rim), fill, box)

    def rows(self):
        for y in range(H):
            row = []
            for x in range(W):
                samples = [self.px[y * SS + j][x * SS + i] for j in range(SS) for i in range(SS)]
                solid = [s for s in samples if s]
                if 2 * len(solid) < len(samples):
                    row += (0, 0, 0, 0)
                else:
                    row += tuple(sum(s[k] for s in solid) // len(solid) for k in range(3)) + (255,)
            yield row


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "dist", "Graphics",
                                                            "Logo.png")
    p = Picture()
    # The page with its folded corner.
    page = [(70, 24), (218, 24), (258, 64), (258, 276), (70, 276)]
    p.shape(polygon(page), rgb("#F6F8FC"), rgb("#24467A"), 5, (60, 16, 268, 284))
    p.shape(polygon([(218, 24), (258, 64), (218, 64)]), rgb("#C9D6EA"), rgb("#24467A"), 4, (210, 16, 266, 72))
    # Lines of definitions, each with a small coloured cell in front.
    colours = ["#3C8D40", "#E0892C", "#3A6FB8", "#B8463A", "#7A55A8"]
    for i, colour in enumerate(colours):
        y = 96 + 34 * i
        p.fill(polygon([(92, y), (112, y), (112, y + 14), (92, y + 14)]), rgb(colour), (90, y - 2, 114, y + 16))
        length = 200 if i % 2 == 0 else 170
        p.fill(polygon([(122, y + 3), (length + 32, y + 3), (length + 32, y + 11), (122, y + 11)]), rgb("#9FB0C8"),
               (120, y, length + 34, y + 14))
    # The tag: a label with a pointed end and a ring, turned a little.
    tag = rotated([(196, 176), (236, 146), (372, 146), (372, 236), (236, 236)], 284, 191, -18)
    p.shape(polygon(tag), rgb("#F0972F"), rgb("#7B3A08"), 6, (180, 100, 392, 290))
    cx, cy = rotated([(234, 191)], 284, 191, -18)[0]
    p.fill(circle(cx, cy, 13), rgb("#7B3A08"), (cx - 14, cy - 14, cx + 14, cy + 14))
    p.fill(lambda x, y: not circle(cx, cy, 8)(x, y) and circle(cx, cy, 13)(x, y), rgb("#7B3A08"),
           (cx - 14, cy - 14, cx + 14, cy + 14))
    p.fill(circle(cx, cy, 8), None, (cx - 9, cy - 9, cx + 9, cy + 9))
    # Three stripes on the tag, as its text.
    for k, length in enumerate((90, 70, 80)):
        a = [(262, 170 + 18 * k), (262 + length, 170 + 18 * k)]
        p.fill(thick_line(rotated(a, 284, 191, -18), 8), rgb("#FFF3DE"), (240, 120, 392, 280))
    # The check mark: registered.
    check = [(40, 150), (78, 190), (150, 92)]
    p.fill(thick_line(check, 30), rgb("#1E5B22"), (16, 70, 172, 214))
    p.fill(thick_line(check, 19), rgb("#49B04F"), (16, 70, 172, 214))
    with open(out, "wb") as f:
        f.write(png(W, H, p.rows()))


if __name__ == "__main__":
    main()
