#!/usr/bin/env python3
"""Writes the pictures of the program's menu items, dist/Graphics/Images/<name>.png:
16 x 16 flat icons with a transparent background and a dark edge, few colours
each, so that the menu drawing shades them. A file is named after the menu
item without its trailing digits (Register1 -> Register.png); items without a
picture of their own fall back to the name cut at its last capital
(RegisterAll1 -> Register.png).
    scripts/make-menu-images.py [output folder]
"""
import math
import os
import sys

import pngfile

SIZE = 16


def png(pixels):
    """pixels: rows of (r, g, b, a) -> PNG bytes, 8-bit RGBA."""
    return pngfile.png(SIZE, SIZE, ([channel for p in row for channel in p] for row in pixels))


def hexrgb(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


class Icon:
    """Layers of flat shapes; each shape gets a dark edge of its own."""

    def __init__(self):
        self.pixels = [[None] * SIZE for _ in range(SIZE)]

    def shape(self, inside, fill, edge=None):
        cells = {(x, y) for y in range(SIZE) for x in range(SIZE) if inside(x, y)}
        for x, y in cells:
            border = any((x + dx, y + dy) not in cells for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
            self.pixels[y][x] = hexrgb(edge if border and edge else fill)
        return self

    def clear(self, inside):
        for y in range(SIZE):
            for x in range(SIZE):
                if inside(x, y):
                    self.pixels[y][x] = None
        return self

    def rows(self):
        return [[(*p, 255) if p else (0, 0, 0, 0) for p in row] for row in self.pixels]


def rect(x1, y1, x2, y2):
    return lambda x, y: x1 <= x <= x2 and y1 <= y <= y2


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def stroke(points, width):
    """A polyline of the given width (distance from its segments)."""
    def near(x, y):
        for (ax, ay), (bx, by) in zip(points, points[1:]):
            dx, dy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / float(dx * dx + dy * dy)))
            if math.hypot(x - ax - t * dx, y - ay - t * dy) <= width / 2.0:
                return True
        return False
    return near


def folder():
    i = Icon()
    i.shape(lambda x, y: (1 <= x <= 6 and 2 <= y <= 4) or rect(1, 3, 14, 13)(x, y), "#E8B030", "#8A6410")
    # The open front flap, a shade lighter.
    i.shape(lambda x, y: 6 <= y <= 13 and 1 + (13 - y) // 3 <= x <= 14 - (13 - y) // 4, "#FAD470", "#8A6410")
    return i


def gear():
    i = Icon()
    cx = cy = 7.5

    def body(x, y):
        d = math.hypot(x - cx, y - cy)
        a = math.atan2(y - cy, x - cx)
        tooth = math.cos(8 * a) > 0.2
        return d <= 5.2 or (d <= 7.4 and tooth)

    i.shape(body, "#9AA4B0", "#444C58")
    i.shape(disc(cx, cy, 2.9), "#444C58")
    i.clear(disc(cx, cy, 1.8))
    return i


def page(i):
    """A sheet with a folded top right corner."""
    i.shape(lambda x, y: 2 <= x <= 13 and 1 <= y <= 14 and not (x - 9 > y - 1 + 0), "#FFFFFF", "#5A6070")
    i.shape(lambda x, y: 9 <= x <= 13 and 1 <= y <= 5 and x - 9 <= y - 1, "#C8CCD4", "#5A6070")
    return i


def table():
    i = page(Icon())
    for y, colour in ((7, "#3070D0"), (9, "#30A050"), (11, "#D06030")):
        i.shape(rect(4, y, 5, y), colour)
        i.shape(rect(7, y, 11, y), "#8890A0")
    return i


def edit():
    i = page(Icon())
    for y in (5, 7, 9):
        i.shape(rect(4, y, 8 if y == 5 else 10, y), "#8890A0")
    # A pencil across the sheet, point down to the left.
    i.shape(stroke([(14.5, 6.5), (7.5, 13.5)], 3.2), "#F0B020", "#70500A")
    i.shape(stroke([(14.5, 6.5), (13.2, 7.8)], 3.2), "#E07070", "#70500A")
    i.shape(lambda x, y: (x, y) in {(5, 14), (6, 14), (5, 13)}, "#303030")
    return i


def question():
    i = Icon()
    i.shape(disc(7.5, 7.5, 7.4), "#2F6FD0", "#123C80")
    mark = {(6, 4), (7, 3), (8, 3), (9, 4), (10, 5), (9, 6), (8, 7), (7, 8), (7, 9), (7, 11), (7, 12),
            (6, 3), (9, 3), (10, 4), (8, 8), (8, 9), (8, 11), (8, 12), (5, 4), (5, 5), (6, 5), (9, 5), (9, 7), (8, 6)}
    i.shape(lambda x, y: (x, y) in mark, "#FFFFFF")
    return i


def check():
    i = Icon()
    i.shape(stroke([(2.5, 8.5), (6, 12), (13.5, 3.5)], 3.6), "#34B04A", "#145A20")
    return i


def cross():
    i = Icon()
    i.shape(lambda x, y: stroke([(3, 3), (12, 12)], 3.4)(x, y) or stroke([(12, 3), (3, 12)], 3.4)(x, y),
            "#E04030", "#801810")
    return i


# The item names of the program's menus (main window and file-extension window).
IMAGES = {
    "File": folder,
    "Typekeeper": table,
    "Options": gear,
    "EditExtensions": edit,
    "Help": question,
    "Register": check,
    "Unregister": cross,
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "dist", "Graphics", "Images")
    os.makedirs(out, exist_ok=True)
    for name, make in sorted(IMAGES.items()):
        with open(os.path.join(out, name + ".png"), "wb") as f:
            f.write(png(make().rows()))


if __name__ == "__main__":
    main()
