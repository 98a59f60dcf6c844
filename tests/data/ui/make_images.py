#!/usr/bin/env python3
"""Writes the plain-colour PNGs the widget and layout tests load (sizes in pixels):

  button_normal.png    40 x 20 red        button_pressed.png  40 x 20 green
  button_disabled.png  40 x 20 grey       bar.png             100 x 10 blue
  progress.png         100 x 10 yellow    thumb.png           10 x 10 white
  cat.png              16 x 16 magenta

Run it from anywhere; it writes next to itself.
"""
import os
import struct
import zlib

IMAGES = {
    "button_normal.png": (40, 20, (255, 0, 0, 255)),
    "button_pressed.png": (40, 20, (0, 255, 0, 255)),
    "button_disabled.png": (40, 20, (128, 128, 128, 255)),
    "bar.png": (100, 10, (0, 0, 255, 255)),
    "progress.png": (100, 10, (255, 255, 0, 255)),
    "thumb.png": (10, 10, (255, 255, 255, 255)),
    "cat.png": (16, 16, (255, 0, 255, 255)),
}


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(width, height, colour):
    row = b"\x00" + bytes(colour) * width
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(row * height))
            + chunk(b"IEND", b""))


here = os.path.dirname(os.path.abspath(__file__))
for name, (w, h, colour) in IMAGES.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(png(w, h, colour))
