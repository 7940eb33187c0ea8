#!/usr/bin/env python3
"""Draws the background pictures offered in Language/ZelkorSystem/WallList/.

Each picture is a seamless tile (every pattern repeats a whole number of times across the tile), because the
trees and editors tile their background. Run it from anywhere; it writes the PNG files beside the data they
belong to. Only the standard library is needed.
"""
import functools
import math
import os
import random
import struct
import zlib

SIZE = 256
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "data", "Language", "ZelkorSystem", "WallList")


def write_png(path, pixels):
    rows = b"".join(b"\x00" + bytes(row) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9))
                  + chunk(b"IEND", b""))


@functools.lru_cache(maxsize=None)
def periodic_noise(seed, cells):
    """Smooth value noise that wraps around the tile, `cells` lattice cells per side."""
    rng = random.Random(seed)
    lattice = [[rng.random() for _ in range(cells)] for _ in range(cells)]

    def value(x, y):
        fx, fy = x * cells / SIZE, y * cells / SIZE
        x0, y0 = int(fx) % cells, int(fy) % cells
        x1, y1 = (x0 + 1) % cells, (y0 + 1) % cells
        tx, ty = fx - int(fx), fy - int(fy)
        sx, sy = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
        top = lattice[y0][x0] * (1 - sx) + lattice[y0][x1] * sx
        bottom = lattice[y1][x0] * (1 - sx) + lattice[y1][x1] * sx
        return top * (1 - sy) + bottom * sy

    return value


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def draw(name, colour_at):
    pixels = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            row.extend(max(0, min(255, c)) for c in colour_at(x, y))
        pixels.append(row)
    write_png(os.path.join(OUT, name), pixels)


def frost(x, y):
    n = periodic_noise(1, 8)(x, y) * 0.6 + periodic_noise(2, 32)(x, y) * 0.4
    streak = 0.5 + 0.5 * math.sin(2 * math.pi * (x + y) * 3 / SIZE)
    return mix((236, 244, 252), (214, 230, 246), n * 0.7 + streak * 0.15)


def burl(x, y):
    warp = periodic_noise(3, 4)(x, y) * 2.5 + periodic_noise(4, 16)(x, y) * 0.6
    grain = 0.5 + 0.5 * math.sin(2 * math.pi * (y * 6 / SIZE + warp))
    fine = periodic_noise(5, 64)(x, y)
    return mix((246, 233, 210), (222, 196, 158), grain * 0.75 + fine * 0.25)


def night(x, y):
    n = periodic_noise(6, 8)(x, y)
    base = mix((30, 35, 41), (40, 47, 55), n)
    gx, gy = x % 32, y % 32
    if gx in (15, 16) and gy in (15, 16):
        return mix(base, (63, 182, 168), 0.45)
    return base


def ruled(x, y):
    n = periodic_noise(7, 32)(x, y)
    paper = mix((252, 250, 243), (244, 240, 228), n)
    if y % 32 == 31:
        return mix(paper, (170, 200, 225), 0.55)
    if x == 40:
        return mix(paper, (230, 150, 150), 0.45)
    return paper


def bamboo(x, y):
    n = periodic_noise(8, 8)(x, y) * 0.7 + periodic_noise(9, 32)(x, y) * 0.3
    stem = 0.5 + 0.5 * math.cos(2 * math.pi * x * 4 / SIZE + periodic_noise(10, 4)(x, y))
    return mix((241, 247, 236), (212, 230, 202), n * 0.6 + stem ** 6 * 0.4)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for file_name, painter in (("Frost.png", frost), ("Burl.png", burl), ("Night.png", night),
                               ("Ruled.png", ruled), ("Bamboo.png", bamboo)):
        draw(file_name, painter)
