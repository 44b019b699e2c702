#!/usr/bin/python3
"""Draws 1901.png, the picture of the save-changes prompt: a white question mark on a blue
disc with a dark rim, on the dialog grey (64 x 64; the picture control scales it down).

Needs only the standard library: the shapes are computed per pixel at four times the size
and averaged down, which smooths their edges. Run from any directory:
    /usr/bin/python3 resources/bitmaps/draw_question.py
"""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SIZE = 64
S = 4  # supersampling factor

GREY = (192, 192, 192)
RIM = (16, 32, 96)
DISC = (40, 80, 200)
MARK = (255, 255, 255)


def colour_at(x, y):
    """Colour of the point (x, y) in picture coordinates 0..SIZE."""
    cx = cy = SIZE / 2
    r = math.hypot(x - cx, y - cy)
    if r > 30:
        return GREY
    if r > 27:
        return RIM
    # The hook: a ring around (32, 23) from the left round over the top to below right.
    hr = math.hypot(x - 32, y - 23)
    angle = math.degrees(math.atan2(y - 23, x - 32))  # 0 right, 90 down
    if 6 <= hr <= 12 and not (90 < angle < 180):
        return MARK
    # The stem from the hook's lower end down.
    if 29 <= x <= 35 and 29 <= y <= 40:
        return MARK
    # The dot.
    if math.hypot(x - 32, y - 47) <= 4:
        return MARK
    return DISC


def main():
    rows = []
    for py in range(SIZE):
        row = bytearray([0])  # filter type 0
        for px in range(SIZE):
            acc = [0, 0, 0]
            for sy in range(S):
                for sx in range(S):
                    c = colour_at(px + (sx + 0.5) / S, py + (sy + 0.5) / S)
                    for i in range(3):
                        acc[i] += c[i]
            row += bytes(round(v / (S * S)) for v in acc)
        rows.append(bytes(row))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9))
    png += chunk(b"IEND", b"")
    with open(os.path.join(HERE, "1901.png"), "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
