#!/usr/bin/env python3
"""Draws the program's pictures in res/: the toolbar strip, the icon and the axes.

Run from anywhere: python3 tools/draw-resources.py
The output depends on nothing but this file, so a rerun rewrites the same bytes.
Standard library only, so the pictures can be redrawn on a bare machine.
"""

import struct
from pathlib import Path

RES = Path(__file__).resolve().parent.parent / "res"

# The 16-colour palette every picture uses, as (R, G, B), in its usual index order.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, DARK_GREY, LIGHT_GREY = 0, 8, 7
RED, GREEN, YELLOW, BLUE, MAGENTA = 9, 10, 11, 12, 13


# ---------------------------------------------------------------- canvas

def canvas(width, height, colour):
    return [[colour] * width for _ in range(height)]


def plot(img, x, y, colour):
    if 0 <= y < len(img) and 0 <= x < len(img[0]):
        img[y][x] = colour


def line(img, x0, y0, x1, y1, colour):
    """Bresenham, both ends included."""
    dx, dy = abs(x1 - x0), -abs(y1 - y0)
    sx, sy = (1 if x1 > x0 else -1), (1 if y1 > y0 else -1)
    err = dx + dy
    while True:
        plot(img, x0, y0, colour)
        if (x0, y0) == (x1, y1):
            return
        e2 = 2 * err
        if e2 >= dy:
            err += dy
            x0 += sx
        if e2 <= dx:
            err += dx
            y0 += sy


def stamp(img, x0, y0, rows, colours):
    """Copies a hand-made character grid; '.' leaves the pixel as it is."""
    for dy, row in enumerate(rows):
        for dx, ch in enumerate(row):
            if ch != ".":
                plot(img, x0 + dx, y0 + dy, colours[ch])


def paste(dst, x0, src):
    for y, row in enumerate(src):
        dst[y][x0:x0 + len(row)] = row


# ---------------------------------------------------------------- cube

def cube(img, x0, y0, size, depth, front, top, side, edge):
    """A cube in oblique view: front square with corners (x0, y0) and (x0+size, y0+size),
    back face shifted by (depth, -depth). The receding edges run at 45 degrees so
    they stay free of jaggies at icon sizes."""
    for k in range(1, depth):
        y = y0 - k
        for x in range(x0 + k + 1, x0 + size + k):
            plot(img, x, y, top)
        x = x0 + size + k
        for y in range(y0 - k + 1, y0 + size - k):
            plot(img, x, y, side)
    for y in range(y0 + 1, y0 + size):
        for x in range(x0 + 1, x0 + size):
            plot(img, x, y, front)
    x1, y1 = x0 + size, y0 + size
    d = depth
    for a, b in [((x0, y0), (x1, y0)), ((x1, y0), (x1, y1)), ((x1, y1), (x0, y1)),
                 ((x0, y1), (x0, y0)),
                 ((x0, y0), (x0 + d, y0 - d)), ((x1, y0), (x1 + d, y0 - d)),
                 ((x1, y1), (x1 + d, y1 - d)),
                 ((x0 + d, y0 - d), (x1 + d, y0 - d)), ((x1 + d, y0 - d), (x1 + d, y1 - d))]:
        line(img, *a, *b, edge)


# ---------------------------------------------------------------- toolbar strip

def toolbar_start():
    img = canvas(16, 15, LIGHT_GREY)
    # Play triangle, tip at (10, 7); the dark grey steps below its lower edge
    # read as a shadow once the greys become the button's shadow colour.
    for y in range(2, 13):
        for x in range(5, 5 + 6 - abs(y - 7)):
            plot(img, x, y, BLACK)
    for k in range(6):
        plot(img, 10 - k, 8 + k, DARK_GREY)
    return img


def toolbar_stop():
    img = canvas(16, 15, LIGHT_GREY)
    for y in range(3, 12):
        for x in (4, 5, 6, 9, 10, 11):
            plot(img, x, y, BLACK)
    return img


def toolbar_settings():
    img = canvas(16, 15, LIGHT_GREY)
    cube(img, 1, 4, 9, 3, front=GREEN, top=RED, side=MAGENTA, edge=BLUE)
    return img


def toolbar():
    strip = canvas(48, 15, LIGHT_GREY)
    for i, image in enumerate([toolbar_start(), toolbar_stop(), toolbar_settings()]):
        paste(strip, 16 * i, image)
    return strip


# ---------------------------------------------------------------- icon

TRANSPARENT = -1


def icon_image(size):
    img = canvas(size, size, TRANSPARENT)
    if size == 32:
        cube(img, 1, 7, 23, 6, front=GREEN, top=YELLOW, side=RED, edge=BLACK)
    else:
        cube(img, 1, 4, 10, 3, front=GREEN, top=YELLOW, side=RED, edge=BLACK)
    return img


# ---------------------------------------------------------------- axes

AXES_ORIGIN = (23, 52)

LETTERS = {
    "X": ["#.....#",
          "#.....#",
          ".#...#.",
          "..#.#..",
          "...#...",
          "..#.#..",
          ".#...#.",
          "#.....#",
          "#.....#"],
    "Y": ["#.....#",
          "#.....#",
          ".#...#.",
          "..#.#..",
          "...#...",
          "...#...",
          "...#...",
          "...#...",
          "...#..."],
    "Z": ["#######",
          "......#",
          ".....#.",
          "....#..",
          "...#...",
          "..#....",
          ".#.....",
          "#......",
          "#######"],
}


def arrowhead(img, tip, towards, colour):
    """Fills a small head on the tip pixel of a shaft that comes from `towards`."""
    tx, ty = tip
    bx = (towards[0] > tx) - (towards[0] < tx)
    by = (towards[1] > ty) - (towards[1] < ty)
    if bx == 0 or by == 0:
        # Along a row or column: widening by two pixels every other step
        # gives a sharp point that is still 7 pixels across at its base.
        px, py = by, bx
        for k in range(6):
            for m in range(-((k + 1) // 2), (k + 1) // 2 + 1):
                plot(img, tx + k * bx + m * px, ty + k * by + m * py, colour)
    else:
        # Slanted: the only head that closes to a point on the pixel grid has a
        # right angle at the tip, its barbs running along a row and a column.
        for i in range(6):
            for j in range(6 - i):
                plot(img, tx + i * bx, ty + j * by, colour)


def axes():
    img = canvas(85, 85, LIGHT_GREY)
    ox, oy = AXES_ORIGIN
    tips = {"Y": (ox, 6), "X": (77, oy), "Z": (5, 70)}
    for (tx, ty) in tips.values():
        line(img, ox, oy, tx, ty, GREEN)
        arrowhead(img, (tx, ty), (ox, oy), GREEN)
    stamp(img, 29, 4, LETTERS["Y"], {"#": BLUE})
    stamp(img, 70, 57, LETTERS["X"], {"#": BLUE})
    stamp(img, 11, 73, LETTERS["Z"], {"#": BLUE})
    return img


# ---------------------------------------------------------------- file formats

def palette_bytes():
    return b"".join(struct.pack("<4B", b, g, r, 0) for r, g, b in PALETTE)


def info_header(width, height, bpp, image_size):
    # biHeight is the caller's: icons store twice the height for the AND mask.
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bpp, 0, image_size, 0, 0, 16, 0)


def pack_rows(img, bpp, value):
    """Rows bottom-up, each padded to a 32-bit boundary."""
    width = len(img[0])
    stride = (width * bpp + 31) // 32 * 4
    per_byte = 8 // bpp
    out = bytearray()
    for row in reversed(img):
        packed = bytearray(stride)
        for x, pixel in enumerate(row):
            shift = 8 - bpp * (x % per_byte + 1)
            packed[x // per_byte] |= value(pixel) << shift
        out += packed
    return bytes(out)


def bmp(img):
    pixels = pack_rows(img, 4, lambda p: p)
    offset = 14 + 40 + 16 * 4
    return (struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
            + info_header(len(img[0]), len(img), 4, len(pixels))
            + palette_bytes() + pixels)


def ico(images):
    bodies = []
    for img in images:
        size = len(img)
        xor = pack_rows(img, 4, lambda p: 0 if p == TRANSPARENT else p)
        mask = pack_rows(img, 1, lambda p: 1 if p == TRANSPARENT else 0)
        bodies.append(info_header(size, 2 * size, 4, len(xor) + len(mask))
                      + palette_bytes() + xor + mask)
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for img, body in zip(images, bodies):
        out += struct.pack("<BBBBHHII", len(img), len(img), 16, 0, 1, 4, len(body), offset)
        offset += len(body)
    for body in bodies:
        out += body
    return bytes(out)


def main():
    RES.mkdir(exist_ok=True)
    (RES / "toolbar.bmp").write_bytes(bmp(toolbar()))
    (RES / "gyrolith.ico").write_bytes(ico([icon_image(32), icon_image(16)]))
    (RES / "axes.bmp").write_bytes(bmp(axes()))


if __name__ == "__main__":
    main()
