#!/usr/bin/env python3
"""Draws the program's pictures in res/: the toolbar strip at 1x and 2x, the
icon (pixel art at 16 and 32, a vector drawing for the SVG and for the 48 to
256 pixel images), the symbolic icon and the axes.

Run from anywhere: python3 tools/draw-resources.py
The output depends on nothing but this file, so a rerun rewrites the same bytes.
Standard library only, so the pictures can be redrawn on a bare machine.
"""

import math
import struct
import zlib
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

# Each image is drawn for a scale of 1 (16 by 15 pixels) or 2 (32 by 30) on
# its own grid, so edges and shadows at 2x are one device pixel wide, not a
# doubled 1x pixel.

def toolbar_start(scale):
    img = canvas(16 * scale, 15 * scale, LIGHT_GREY)
    # Play triangle, its left edge at x = 5, its tip at the middle row: a
    # pixel is filled where its centre lies inside, so the slanted edges run
    # at 45 degrees. The dark grey steps below its lower edge read as a
    # shadow once the greys become the button's shadow colour.
    left, middle, reach = 5 * scale, 7.5 * scale, 5.5 * scale
    inside = {(x, y) for y in range(15 * scale) for x in range(16 * scale)
              if left <= x + 0.5 <= left + reach - abs(y + 0.5 - middle)}
    for x, y in inside:
        plot(img, x, y, BLACK)
    for x, y in inside:
        if (x, y + 1) not in inside:
            plot(img, x, y + 1, DARK_GREY)
    return img


def toolbar_stop(scale):
    img = canvas(16 * scale, 15 * scale, LIGHT_GREY)
    for y in range(3 * scale, 12 * scale):
        for x in list(range(4 * scale, 7 * scale)) + list(range(9 * scale, 12 * scale)):
            plot(img, x, y, BLACK)
    return img


# The cube's corner, edge length and depth at each scale: one pixel edges.
SETTINGS_CUBE = {1: (1, 4, 9, 3), 2: (2, 8, 19, 6)}


def toolbar_settings(scale):
    img = canvas(16 * scale, 15 * scale, LIGHT_GREY)
    cube(img, *SETTINGS_CUBE[scale], front=GREEN, top=RED, side=MAGENTA, edge=BLUE)
    return img


def toolbar(scale):
    width, height = 16 * scale, 15 * scale
    images = [toolbar_start(scale), toolbar_stop(scale), toolbar_settings(scale)]
    out = canvas(width * len(images), height, LIGHT_GREY)
    for i, image in enumerate(images):
        paste(out, width * i, image)
    return out


# ---------------------------------------------------------------- icon

TRANSPARENT = -1


def icon_image(size):
    img = canvas(size, size, TRANSPARENT)
    if size == 32:
        cube(img, 1, 7, 23, 6, front=GREEN, top=YELLOW, side=RED, edge=BLACK)
    else:
        cube(img, 1, 4, 10, 3, front=GREEN, top=YELLOW, side=RED, edge=BLACK)
    return img


# The icon as a drawing, on the 32-pixel icon's grid: its cube with each
# corner at the centre of the corner pixel there, and edges one unit wide with
# round ends. The SVG is this drawing; the larger images are it rasterised.
ICON_GRID = 32
_F = [(1.5, 7.5), (24.5, 7.5), (24.5, 30.5), (1.5, 30.5)]  # front, clockwise from top left
_B = [(x + 6, y - 6) for (x, y) in _F]                      # the same square, 6 back
ICON_FACES = [
    (GREEN, _F),
    (YELLOW, [_F[0], _B[0], _B[1], _F[1]]),
    (RED, [_F[1], _B[1], _B[2], _F[2]]),
]
ICON_EDGES = [(_F[0], _F[1]), (_F[1], _F[2]), (_F[2], _F[3]), (_F[3], _F[0]),
              (_F[0], _B[0]), (_F[1], _B[1]), (_F[2], _B[2]),
              (_B[0], _B[1]), (_B[1], _B[2])]
ICON_EDGE_WIDTH = 1.0
ICON_LARGE_SIZES = (48, 64, 128, 256)


def icon_svg():
    def colour(index):
        return "#%02x%02x%02x" % PALETTE[index]

    def number(v):
        return f"{v:g}"

    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             f'<svg xmlns="http://www.w3.org/2000/svg" width="{ICON_GRID}" height="{ICON_GRID}" '
             f'viewBox="0 0 {ICON_GRID} {ICON_GRID}">']
    for fill, points in ICON_FACES:
        coords = " ".join(f"{number(x)},{number(y)}" for x, y in points)
        lines.append(f'  <polygon points="{coords}" fill="{colour(fill)}"/>')
    path = "".join(f"M{number(a[0])} {number(a[1])}L{number(b[0])} {number(b[1])}" for a, b in ICON_EDGES)
    lines.append(f'  <path d="{path}" fill="none" stroke="{colour(BLACK)}" '
                 f'stroke-width="{number(ICON_EDGE_WIDTH)}" stroke-linecap="round" stroke-linejoin="round"/>')
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


# The symbolic icon, which a desktop shows in its own foreground colour where
# it wants no colour (GNOME's overview and notifications): the same cube on
# a 16-pixel grid in one colour, the one symbolic icons are drawn in, with no
# stroke (said outright: ImageMagick's renderer draws one otherwise). The
# front face is a frame one pixel wide on whole pixels; the top and the side
# are solid, apart by a gap one pixel across along the edge between them.
# One path, its hole by the even-odd rule.
SYMBOLIC_GRID = 16
SYMBOLIC_COLOUR = "#2e3436"
SYMBOLIC_DEPTH = 4
_SF = (1, 5, 11, 15)  # front face: left, top, right, bottom
_SG = math.sqrt(2)    # the gap's height, for a width of one across a 45-degree edge


def symbolic_svg():
    left, top, right, bottom = _SF
    d = SYMBOLIC_DEPTH

    def pt(x, y):
        return f"{x:g} {round(y, 3):g}"

    shapes = [
        # the front face's frame, then its hole
        f"M{pt(left, top)}H{right}V{bottom}H{left}Z",
        f"M{pt(left + 1, top + 1)}V{bottom - 1}H{right - 1}V{top + 1}Z",
        # the top, seen from above
        f"M{pt(left, top)}L{pt(left + d, top - d)}H{right + d}L{pt(right, top)}Z",
        # the side, below the gap
        f"M{pt(right, top + _SG)}L{pt(right + d, top - d + _SG)}V{bottom - d}L{pt(right, bottom)}Z",
    ]
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            f'<svg xmlns="http://www.w3.org/2000/svg" width="{SYMBOLIC_GRID}" height="{SYMBOLIC_GRID}" '
            f'viewBox="0 0 {SYMBOLIC_GRID} {SYMBOLIC_GRID}">\n'
            f'  <path d="{"".join(shapes)}" fill="{SYMBOLIC_COLOUR}" fill-rule="evenodd" stroke="none"/>\n'
            "</svg>\n")


SUBSAMPLES = 8  # per pixel side, where a shape's edge crosses the pixel


def coverage(size, inside, certain):
    """Each pixel's covered fraction as a row-major list. certain(cx, cy)
    says 1 or 0 for a pixel wholly in or out, None when its edge may cross it;
    then inside(x, y) decides each of SUBSAMPLES squared points."""
    scale = size / ICON_GRID
    out = []
    step = 1 / SUBSAMPLES
    for py in range(size):
        for px in range(size):
            cx, cy = (px + 0.5) / scale, (py + 0.5) / scale
            known = certain(cx, cy, 0.7072 / scale)
            if known is not None:
                out.append(known)
                continue
            hits = 0
            for sy in range(SUBSAMPLES):
                for sx in range(SUBSAMPLES):
                    hits += inside((px + (sx + 0.5) * step) / scale, (py + (sy + 0.5) * step) / scale)
            out.append(hits / (SUBSAMPLES * SUBSAMPLES))
    return out


def polygon_coverage(size, points):
    """A convex polygon, its points in clockwise order on screen."""
    edges = [(a, b) for a, b in zip(points, points[1:] + points[:1])]

    def side(x, y, a, b):  # > 0 inside, as distance from the edge's line
        ex, ey = b[0] - a[0], b[1] - a[1]
        return (ex * (y - a[1]) - ey * (x - a[0])) / math.hypot(ex, ey)

    def inside(x, y):
        return all(side(x, y, a, b) >= 0 for a, b in edges)

    def certain(x, y, reach):
        distances = [side(x, y, a, b) for a, b in edges]
        if min(distances) >= reach:
            return 1
        if min(distances) <= -reach:
            return 0
        return None

    return coverage(size, inside, certain)


def stroke_coverage(size, segments, width):
    """Segments stroked with round ends and joins: within width/2 of any."""
    radius = width / 2

    def distance(x, y):
        best = math.inf
        for (ax, ay), (bx, by) in segments:
            ex, ey = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey)))
            best = min(best, math.hypot(x - ax - t * ex, y - ay - t * ey))
        return best

    def inside(x, y):
        return distance(x, y) <= radius

    def certain(x, y, reach):
        d = distance(x, y)
        if d <= radius - reach:
            return 1
        if d >= radius + reach:
            return 0
        return None

    return coverage(size, inside, certain)


def icon_rgba(size):
    """The drawing at size by size pixels: rows of (R, G, B, A) bytes,
    each layer laid over those before it."""
    layers = [(PALETTE[fill], polygon_coverage(size, points)) for fill, points in ICON_FACES]
    layers.append((PALETTE[BLACK], stroke_coverage(size, ICON_EDGES, ICON_EDGE_WIDTH)))
    pixels = []
    for i in range(size * size):
        r = g = b = a = 0.0  # premultiplied
        for (cr, cg, cb), covered in layers:
            cover = covered[i]
            if cover:
                r, g, b = cr * cover + r * (1 - cover), cg * cover + g * (1 - cover), cb * cover + b * (1 - cover)
                a = cover + a * (1 - cover)
        if a:
            pixels.append((round(r / a), round(g / a), round(b / a), round(a * 255)))
        else:
            pixels.append((0, 0, 0, 0))
    return [pixels[y * size:(y + 1) * size] for y in range(size)]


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


def png(rgba):
    """An RGBA PNG: no time, no text, the same bytes for the same pixels."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    height, width = len(rgba), len(rgba[0])
    raw = b"".join(b"\0" + bytes(c for pixel in row for c in pixel) for row in rgba)
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def ico_palette_image(img):
    """A 4-bpp image with its AND mask: the 16 and 32 pixel art."""
    size = len(img)
    xor = pack_rows(img, 4, lambda p: 0 if p == TRANSPARENT else p)
    mask = pack_rows(img, 1, lambda p: 1 if p == TRANSPARENT else 0)
    return (size, 16, 4, info_header(size, 2 * size, 4, len(xor) + len(mask)) + palette_bytes() + xor + mask)


def ico_rgba_image(rgba):
    """A large image with alpha, kept as a PNG inside the icon file."""
    return (len(rgba), 0, 32, png(rgba))


def ico(images):
    """images: (size, colour count, bits per pixel, body) each."""
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for size, colours, bpp, body in images:
        side = size if size < 256 else 0  # 0 stands for 256
        out += struct.pack("<BBBBHHII", side, side, colours, 0, 1, bpp, len(body), offset)
        offset += len(body)
    for *_, body in images:
        out += body
    return bytes(out)


def main():
    RES.mkdir(exist_ok=True)
    (RES / "toolbar.bmp").write_bytes(bmp(toolbar(1)))
    (RES / "toolbar@2x.bmp").write_bytes(bmp(toolbar(2)))
    # The pixel art first, in the order it always had; then the drawing.
    (RES / "gyrolith.ico").write_bytes(ico(
        [ico_palette_image(icon_image(32)), ico_palette_image(icon_image(16))]
        + [ico_rgba_image(icon_rgba(size)) for size in ICON_LARGE_SIZES]))
    (RES / "gyrolith.svg").write_text(icon_svg())
    (RES / "gyrolith-symbolic.svg").write_text(symbolic_svg())
    (RES / "axes.bmp").write_bytes(bmp(axes()))


if __name__ == "__main__":
    main()
