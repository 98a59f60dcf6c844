#!/usr/bin/env python3
"""Writes the small fixture atlas the render tests load: atlas.png (32 x 16) and atlas.plist.

Frames (texels from the top-left corner):
  red.png      plain 8 x 8 red square at (0, 0)
  arrow.png    an 8 x 4 picture (left half blue, right half green, top row white) stored turned
               90 degrees clockwise at (8, 0), so it takes 4 x 8 texels there
  trimmed.png  a 4 x 4 yellow square trimmed out of a 10 x 10 picture, offset (2, -1)
  walk1.png .. walk3.png  4 x 4 squares for an animation (cyan, magenta, orange) at y = 8
Everything else is transparent. Run it from anywhere; it writes next to itself.
"""
import os
import struct
import zlib

WIDTH, HEIGHT = 32, 16
TRANSPARENT = (0, 0, 0, 0)
RED = (255, 0, 0, 255)
BLUE = (0, 0, 255, 255)
GREEN = (0, 255, 0, 255)
WHITE = (255, 255, 255, 255)
YELLOW = (255, 255, 0, 255)
WALK = [(0, 255, 255, 255), (255, 0, 255, 255), (255, 128, 0, 255)]

pixels = [[TRANSPARENT] * WIDTH for _ in range(HEIGHT)]


def fill(x0, y0, w, h, colour):
    for y in range(y0, y0 + h):
        for x in range(x0, x0 + w):
            pixels[y][x] = colour


fill(0, 0, 8, 8, RED)

# The arrow as drawn, 8 wide and 4 high, then stored turned clockwise: the picture's pixel
# (ox, oy) lands at (8 + (4 - 1 - oy), ox).
ARROW_W, ARROW_H = 8, 4
for oy in range(ARROW_H):
    for ox in range(ARROW_W):
        colour = BLUE if ox < ARROW_W // 2 else GREEN
        if oy == 0:
            colour = WHITE
        pixels[ox][8 + (ARROW_H - 1 - oy)] = colour

fill(16, 0, 4, 4, YELLOW)
for i, colour in enumerate(WALK):
    fill(4 * i, 8, 4, 4, colour)


def png(width, height, rows):
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def frame(rect, offset, rotated, source):
    return (
        "\t\t\t<dict>\n"
        f"\t\t\t\t<key>frame</key>\n\t\t\t\t<string>{rect}</string>\n"
        f"\t\t\t\t<key>offset</key>\n\t\t\t\t<string>{offset}</string>\n"
        f"\t\t\t\t<key>rotated</key>\n\t\t\t\t<{'true' if rotated else 'false'}/>\n"
        f"\t\t\t\t<key>sourceSize</key>\n\t\t\t\t<string>{source}</string>\n"
        "\t\t\t</dict>\n"
    )


FRAMES = [
    ("arrow.png", "{{8,0},{8,4}}", "{0,0}", True, "{8,4}"),
    ("red.png", "{{0,0},{8,8}}", "{0,0}", False, "{8,8}"),
    ("trimmed.png", "{{16,0},{4,4}}", "{2,-1}", False, "{10,10}"),
] + [(f"walk{i + 1}.png", f"{{{{{4 * i},8}},{{4,4}}}}", "{0,0}", False, "{4,4}") for i in range(3)]

plist = (
    '<?xml version="1.0" encoding="UTF-8"?>\n'
    '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
    '<plist version="1.0">\n<dict>\n\t<key>frames</key>\n\t<dict>\n'
    + "".join(f"\t\t<key>{name}</key>\n" + frame(*rest) for name, *rest in FRAMES)
    + "\t</dict>\n\t<key>metadata</key>\n\t<dict>\n"
    "\t\t<key>format</key>\n\t\t<integer>2</integer>\n"
    "\t\t<key>textureFileName</key>\n\t\t<string>atlas.png</string>\n"
    f"\t\t<key>size</key>\n\t\t<string>{{{WIDTH},{HEIGHT}}}</string>\n"
    "\t</dict>\n</dict>\n</plist>\n"
)

here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "atlas.png"), "wb") as out:
    out.write(png(WIDTH, HEIGHT, pixels))
with open(os.path.join(here, "atlas.plist"), "w", encoding="utf-8") as out:
    out.write(plist)
