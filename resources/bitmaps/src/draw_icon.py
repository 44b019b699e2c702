#!/usr/bin/python3
"""Draws the application icon ICON_9.png (32 x 32): the interface box with a needle gauge
and a row of lamps. Drawn pixel by pixel without smoothing, so that it stays crisp at its
own size. Needs python3-pil. Run from any directory:
    /usr/bin/python3 resources/bitmaps/src/draw_icon.py
"""

import math
import os

from PIL import Image, ImageDraw

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "ICON_9.png")

CASE = (46, 62, 92, 255)       # the interface's housing, as in the banner picture
CASE_LIGHT = (98, 118, 160, 255)
CASE_EDGE = (16, 24, 40, 255)
PANEL = (244, 244, 232, 255)   # paper of the gauge
PANEL_EDGE = (120, 120, 112, 255)
SCALE = (40, 40, 40, 255)
NEEDLE = (220, 30, 24, 255)
RED_ON = (255, 60, 40, 255)
GREEN_ON = (60, 230, 70, 255)
LAMP_OFF = (24, 34, 54, 255)
SOCKET = (230, 190, 40, 255)


def main():
    img = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)

    # Housing with a light top-left edge and a dark outline.
    d.rectangle((1, 3, 30, 29), fill=CASE, outline=CASE_EDGE)
    d.line((2, 4, 29, 4), fill=CASE_LIGHT)
    d.line((2, 4, 2, 28), fill=CASE_LIGHT)

    # Gauge window: paper, a scale arc with ticks, the needle and its pivot.
    d.rectangle((4, 6, 27, 20), fill=PANEL, outline=PANEL_EDGE)
    cx, cy, r = 15.5, 19.0, 10.0
    for deg in range(200, 341):
        a = math.radians(deg)
        d.point((round(cx + r * math.cos(a)), round(cy + r * math.sin(a))), fill=SCALE)
    for deg in (205, 240, 270, 300, 335):
        a = math.radians(deg)
        d.line((round(cx + (r - 2) * math.cos(a)), round(cy + (r - 2) * math.sin(a)),
                round(cx + r * math.cos(a)), round(cy + r * math.sin(a))), fill=SCALE)
    a = math.radians(300)
    d.line((15, 19, round(cx + (r - 1) * math.cos(a)), round(cy + (r - 1) * math.sin(a))),
           fill=NEEDLE, width=1)
    d.line((16, 19, round(cx + 1 + (r - 1) * math.cos(a)), round(cy + (r - 1) * math.sin(a))),
           fill=NEEDLE, width=1)
    d.rectangle((14, 18, 17, 20), fill=SCALE)

    # Lamps of the digital outputs and two sockets of the analog inputs.
    for i, colour in enumerate((RED_ON, LAMP_OFF, GREEN_ON, LAMP_OFF, RED_ON)):
        x = 4 + i * 4
        d.rectangle((x, 23, x + 2, 25), fill=colour, outline=CASE_EDGE)
    for x in (24, 27):
        d.rectangle((x, 23, x + 1, 26), fill=SOCKET)

    img.save(OUT)


if __name__ == "__main__":
    main()
