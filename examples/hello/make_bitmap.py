#!/usr/bin/env python3
"""Writes hello.bmp, the frame picture of the Hello Example setup.

An uncompressed 8-bit BMP of 120 x 240 pixels with a full 256-entry colour
table, written by hand (no imaging library). Palette entries 0-9 and
246-255 hold the standard system colours and the picture itself uses only
entries 10-245, so it looks the same on a 256-colour display, where the
setup program swaps those twenty entries for the system's own.

Run from anywhere: python3 make_bitmap.py [output path]. The output is the
same byte for byte on every run.
"""

import math
import os
import struct
import sys

WIDTH, HEIGHT = 120, 240

# The twenty static colours of the system palette (entries 0-9, 246-255).
STATIC_LOW = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128),
              (128, 0, 128), (0, 128, 128), (192, 192, 192), (192, 220, 192),
              (166, 202, 240)]
STATIC_HIGH = [(255, 251, 240), (160, 160, 164), (128, 128, 128), (255, 0, 0),
               (0, 255, 0), (255, 255, 0), (0, 0, 255), (255, 0, 255),
               (0, 255, 255), (255, 255, 255)]

# Ranges of the picture's own entries.
SKY_FIRST, SKY_COUNT = 10, 100      # dark blue at the top to light blue
SUN_FIRST, SUN_COUNT = 110, 40      # yellow centre to orange rim
HILL_FIRST, HILL_COUNT = 150, 40    # light green to dark green
WHITE, SHADOW = 200, 201

# 5 x 7 glyphs, one string per row, '#' = ink.
GLYPHS = {
    'H': ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    'E': ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    'L': ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    'O': [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    '1': ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    '0': [".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."],
    '.': [".....", ".....", ".....", ".....", ".....", ".##..", ".##.."],
}


def mix(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def build_palette():
    palette = [(0, 0, 0)] * 256
    palette[0:10] = STATIC_LOW
    palette[246:256] = STATIC_HIGH
    for i in range(SKY_COUNT):
        palette[SKY_FIRST + i] = mix((14, 30, 96), (96, 170, 226), i / (SKY_COUNT - 1))
    for i in range(SUN_COUNT):
        palette[SUN_FIRST + i] = mix((255, 236, 120), (236, 132, 32), i / (SUN_COUNT - 1))
    for i in range(HILL_COUNT):
        palette[HILL_FIRST + i] = mix((96, 184, 80), (20, 84, 40), i / (HILL_COUNT - 1))
    palette[WHITE] = (250, 250, 250)
    palette[SHADOW] = (8, 16, 56)
    return palette


def draw_text(pixels, text, left, top, scale, ink):
    x = left
    for ch in text:
        glyph = GLYPHS[ch]
        for row, line in enumerate(glyph):
            for col, mark in enumerate(line):
                if mark != '#':
                    continue
                for dy in range(scale):
                    for dx in range(scale):
                        px, py = x + col * scale + dx, top + row * scale + dy
                        if 0 <= px < WIDTH and 0 <= py < HEIGHT:
                            pixels[py][px] = ink
        x += 6 * scale


def text_width(text, scale):
    return (6 * len(text) - 1) * scale


def build_pixels():
    # pixels[y][x], y = 0 at the top.
    pixels = [[0] * WIDTH for _ in range(HEIGHT)]
    for y in range(HEIGHT):
        shade = SKY_FIRST + (y * (SKY_COUNT - 1)) // (HEIGHT - 1)
        for x in range(WIDTH):
            pixels[y][x] = shade

    # The sun: shaded from its upper-left towards its rim.
    cx, cy, radius = 60, 70, 32
    for y in range(cy - radius, cy + radius + 1):
        for x in range(cx - radius, cx + radius + 1):
            d = math.hypot(x - cx, y - cy)
            if d > radius:
                continue
            light = math.hypot(x - (cx - 10), y - (cy - 10)) / (radius + 14)
            pixels[y][x] = SUN_FIRST + min(SUN_COUNT - 1, int(light * SUN_COUNT))

    # Two rolling hills along the bottom.
    for x in range(WIDTH):
        back = 198 + 8 * math.sin(x / 17.0)
        front = 214 + 6 * math.sin(x / 11.0 + 2.0)
        for y in range(HEIGHT):
            if y >= front:
                t = (y - front) / max(1.0, HEIGHT - front)
                pixels[y][x] = HILL_FIRST + 12 + min(HILL_COUNT - 13, int(t * (HILL_COUNT - 12)))
            elif y >= back:
                t = (y - back) / max(1.0, front - back)
                pixels[y][x] = HILL_FIRST + min(11, int(t * 12))

    for text, top, scale in (("HELLO", 126, 3), ("1.0", 158, 2)):
        left = (WIDTH - text_width(text, scale)) // 2
        draw_text(pixels, text, left + 1, top + 1, scale, SHADOW)
        draw_text(pixels, text, left, top, scale, WHITE)
    return pixels


def write_bmp(path):
    palette = build_palette()
    pixels = build_pixels()
    row_size = (WIDTH + 3) & ~3
    image_size = row_size * HEIGHT
    offset = 14 + 40 + 4 * 256
    out = bytearray()
    out += struct.pack('<2sIHHI', b'BM', offset + image_size, 0, 0, offset)
    out += struct.pack('<IiiHHIIiiII', 40, WIDTH, HEIGHT, 1, 8, 0, image_size,
                       2835, 2835, 256, 0)
    for r, g, b in palette:
        out += bytes((b, g, r, 0))
    for y in range(HEIGHT - 1, -1, -1):  # bottom row first
        row = bytes(pixels[y])
        out += row + bytes(row_size - WIDTH)
    with open(path, 'wb') as f:
        f.write(out)


if __name__ == '__main__':
    here = os.path.dirname(os.path.abspath(__file__))
    write_bmp(sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, 'hello.bmp'))
