#!/usr/bin/python3
"""Draws the program's pictures: the banner picture 1600.png (430 x 114), the
not-connected notice 1599.png (288 x 216, the 192 x 144 dialog units of the notice at the
dialog font's base units 6 x 12; the picture control shows a larger picture scaled down),
and the faces of the picture buttons, 63 x 39 each in three states (normal id + 1000,
pressed id + 3000, focused id + 5000): the instruments' and the editor's close button 514,
a red door with the word "Ende", and the editor's run button 516, a checkered flag with
the word "Start".

Each picture is drawn at four times its size and scaled down, which smooths its edges.
Needs python3-pil and the DejaVu fonts. Run from any directory:
    /usr/bin/python3 resources/bitmaps/draw_pictures.py
"""

import math
import os

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
FONT_DIR = "/usr/share/fonts/truetype/dejavu"
S = 4  # supersampling factor

GREY = (192, 192, 192)
LIGHT = (255, 255, 255)
SHADOW = (128, 128, 128)
DARK = (64, 64, 64)
BLACK = (0, 0, 0)
CASE = (46, 62, 92)        # the interface's housing
CASE_EDGE = (24, 34, 54)
PANEL = (236, 236, 228)    # paper of the gauge and the chart
RED_ON = (232, 36, 28)
RED_OFF = (110, 40, 36)
GREEN_ON = (40, 210, 60)
GREEN_OFF = (36, 90, 44)
CABLE = (30, 30, 30)
TRACE_A = (200, 20, 20)
TRACE_B = (20, 60, 200)


def font(name, size):
    return ImageFont.truetype(os.path.join(FONT_DIR, name), size * S)


def sc(*v):
    """Scales coordinates to the supersampled canvas."""
    return [round(x * S) for x in v]


def chisel(d, x0, y0, x1, y1, raised=True, width=1):
    """A grey chiselled frame in the style of the dialogs: light top left, dark bottom right."""
    hi, lo = (LIGHT, SHADOW) if raised else (SHADOW, LIGHT)
    for i in range(width):
        d.line(sc(x0 + i, y1 - i, x0 + i, y0 + i, x1 - i, y0 + i), fill=hi, width=S)
        d.line(sc(x0 + i, y1 - i, x1 - i, y1 - i, x1 - i, y0 + i), fill=lo, width=S)


def led(d, x, y, r, on, colour_on, colour_off):
    c = colour_on if on else colour_off
    d.ellipse(sc(x - r, y - r, x + r, y + r), fill=c, outline=BLACK, width=S // 2)
    if on:  # a small highlight makes a lit LED look round
        d.ellipse(sc(x - r * 0.5, y - r * 0.6, x - r * 0.05, y - r * 0.15), fill=(255, 230, 220))


def socket(d, x, y, r, colour):
    d.ellipse(sc(x - r, y - r, x + r, y + r), fill=colour, outline=BLACK, width=S // 2)
    d.ellipse(sc(x - r * 0.4, y - r * 0.4, x + r * 0.4, y + r * 0.4), fill=BLACK)


def cable(d, pts, width=3):
    d.line(sc(*[c for p in pts for c in p]), fill=CABLE, width=width * S, joint="curve")


def bezier(p0, p1, p2, p3, n=40):
    out = []
    for i in range(n + 1):
        t = i / n
        u = 1 - t
        out.append((u ** 3 * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t ** 3 * p3[0],
                    u ** 3 * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t ** 3 * p3[1]))
    return out


def interface_box(d, x0, y0, x1, y1, lit, title_size=13):
    """The QUIB interface seen from the front: housing, name, two LED rows, analog sockets."""
    d.rounded_rectangle(sc(x0 + 2, y0 + 3, x1 + 2, y1 + 3), radius=5 * S, fill=SHADOW)
    d.rounded_rectangle(sc(x0, y0, x1, y1), radius=5 * S, fill=CASE, outline=CASE_EDGE, width=S)
    d.line(sc(x0 + 4, y0 + 2, x1 - 4, y0 + 2), fill=(96, 114, 150), width=S)
    f = font("DejaVuSans-Bold.ttf", title_size)
    d.text(sc(x0 + 8, y0 + 4), "QUIB", font=f, fill=(240, 240, 240))
    small = font("DejaVuSans.ttf", 6)
    w = x1 - x0
    step = (w - 24) / 7
    for row, (label, on_c, off_c, bits) in enumerate(
            (("EIN", GREEN_ON, GREEN_OFF, lit[0]), ("AUS", RED_ON, RED_OFF, lit[1]))):
        y = y0 + title_size + 14 + row * 14
        d.text(sc(x0 + 6, y - 4), label, font=small, fill=(210, 210, 210))
        for i in range(8):
            x = x0 + 20 + (7 - i) * step * 0.92 + 4
            led(d, x, y, 3.2, bits >> i & 1, on_c, off_c)
    return f


def banner_picture():
    W, H = 430, 114
    img = Image.new("RGB", (W * S, H * S), GREY)
    d = ImageDraw.Draw(img)
    label = font("DejaVuSans.ttf", 8)
    label_b = font("DejaVuSans-Bold.ttf", 8)

    # Left: a needle gauge showing an analog input.
    gx0, gy0, gx1, gy1 = 8, 10, 128, 104
    chisel(d, gx0, gy0, gx1, gy1, raised=True, width=2)
    d.rectangle(sc(gx0 + 3, gy0 + 3, gx1 - 3, gy1 - 3), fill=PANEL)
    cx, cy, R = (gx0 + gx1) / 2, gy1 - 16, 64
    for j in range(11):
        phi = (j - 5) * (math.pi / 2) / 10
        r_in, r_out = R * 0.86, R * (1.0 if j % 2 == 0 else 0.94)
        d.line(sc(cx + r_in * math.sin(phi), cy - r_in * math.cos(phi),
                  cx + r_out * math.sin(phi), cy - r_out * math.cos(phi)), fill=BLACK, width=S)
        if j % 2 == 0:
            t = str(j // 2)
            tw = d.textlength(t, font=label) / S
            d.text(sc(cx + (R + 7) * math.sin(phi) - tw / 2, cy - (R + 7) * math.cos(phi) - 6),
                   t, font=label, fill=BLACK)
    d.arc(sc(cx - R * 0.86, cy - R * 0.86, cx + R * 0.86, cy + R * 0.86), 225, 315, fill=BLACK, width=S)
    phi = math.radians(17)
    d.line(sc(cx, cy, cx + (R - 2) * math.sin(phi), cy - (R - 2) * math.cos(phi)), fill=(170, 0, 0),
           width=2 * S)
    d.rectangle(sc(gx0 + 3, cy - 2, gx1 - 3, gy1 - 3), fill=GREY)
    d.line(sc(gx0 + 3, cy - 2, gx1 - 3, cy - 2), fill=DARK, width=S)
    d.ellipse(sc(cx - 4, cy - 6, cx + 4, cy + 2), fill=DARK)
    d.text(sc(gx0 + 9, cy - 17), "A-Eingang", font=label_b, fill=BLACK)
    d.rectangle(sc(cx - 18, cy + 3, cx + 18, cy + 13), fill=LIGHT, outline=DARK, width=S // 2)
    tw = d.textlength("3.54", font=label) / S
    d.text(sc(cx - tw / 2, cy + 3), "3.54", font=label, fill=BLACK)

    # Middle: the interface with its LEDs, joined to both instruments by cables.
    bx0, by0, bx1, by1 = 160, 18, 268, 92
    cable(d, bezier((gx1 - 2, 62), (gx1 + 14, 62), (bx0 - 20, 74), (bx0 + 2, 74)))
    cable(d, bezier((bx1 - 2, 74), (bx1 + 20, 74), (302 - 16, 58), (302 + 2, 58)))
    interface_box(d, bx0, by0, bx1, by1, (0b10110010, 0b01001101))
    for i, (x, c) in enumerate(((bx0 + 20, (200, 40, 40)), (bx0 + 38, (40, 40, 40)),
                                (bx1 - 38, (200, 40, 40)), (bx1 - 20, (40, 40, 40)))):
        socket(d, x, by1 - 12, 4.5, c)
    small = font("DejaVuSans.ttf", 6)
    d.text(sc(bx0 + 17, by1 - 7.5), "A", font=small, fill=(210, 210, 210))
    d.text(sc(bx1 - 41, by1 - 7.5), "B", font=small, fill=(210, 210, 210))

    # Right: a recorder chart with two traces over time.
    px0, py0, px1, py1 = 302, 10, 422, 104
    chisel(d, px0, py0, px1, py1, raised=True, width=2)
    d.rectangle(sc(px0 + 3, py0 + 3, px1 - 3, py1 - 3), fill=PANEL)
    ax0, ay0, ax1, ay1 = px0 + 16, py0 + 8, px1 - 8, py1 - 14
    for i in range(6):
        x = ax0 + (ax1 - ax0) * i / 5
        d.line(sc(x, ay0, x, ay1), fill=(190, 200, 190), width=S // 2)
    for i in range(5):
        y = ay0 + (ay1 - ay0) * i / 4
        d.line(sc(ax0, y, ax1, y), fill=(190, 200, 190), width=S // 2)
    d.line(sc(ax0, ay0, ax0, ay1, ax1, ay1), fill=BLACK, width=S)
    for trace, colour, phase in ((0, TRACE_A, 0.0), (1, TRACE_B, math.pi / 2)):
        pts = []
        for i in range(101):
            t = i / 100
            v = 0.5 + 0.38 * math.sin(2 * math.pi * 1.5 * t + phase) * (1 - 0.35 * t)
            pts.append((ax0 + (ax1 - ax0) * t, ay1 - (ay1 - ay0) * v))
        d.line(sc(*[c for p in pts for c in p]), fill=colour, width=2 * S, joint="curve")
    d.text(sc(px0 + 6, ay0 - 5), "U", font=label, fill=BLACK)
    d.text(sc(ax1 - 5, ay1 + 1), "t", font=label, fill=BLACK)

    return img.resize((W, H), Image.LANCZOS)


def notice_picture():
    W, H = 288, 216
    img = Image.new("RGB", (W * S, H * S), GREY)
    d = ImageDraw.Draw(img)
    title = font("DejaVuSans-Bold.ttf", 11)
    text = font("DejaVuSans.ttf", 9)

    # A desk edge for the objects to stand on.
    d.rectangle(sc(0, 142, W, H), fill=(176, 176, 176))
    d.line(sc(0, 142, W, 142), fill=SHADOW, width=S)

    # The interface, dark: no LED is lit.
    bx0, by0, bx1, by1 = 18, 62, 134, 138
    interface_box(d, bx0, by0, bx1, by1, (0, 0))
    # Its cable leaves to the right and ends in a plug lying loose on the desk.
    cable(d, bezier((bx1 - 2, 124), (bx1 + 18, 124), (152, 132), (170, 132)), width=4)
    plug_x, plug_y = 170, 132
    d.rounded_rectangle(sc(plug_x, plug_y - 8, plug_x + 26, plug_y + 8), radius=2 * S, fill=(70, 70, 70),
                        outline=BLACK, width=S // 2)
    d.polygon(sc(plug_x + 26, plug_y - 6, plug_x + 34, plug_y - 4, plug_x + 34, plug_y + 4,
                 plug_x + 26, plug_y + 6), fill=(150, 150, 160), outline=BLACK)
    for k in range(3):
        d.ellipse(sc(plug_x + 28, plug_y - 3 + k * 2.6, plug_x + 30, plug_y - 1.4 + k * 2.6), fill=BLACK)

    # The computer's socket on the wall at the right, empty.
    sx0, sy0, sx1, sy1 = 226, 88, 270, 126
    chisel(d, sx0, sy0, sx1, sy1, raised=True, width=2)
    d.polygon(sc(sx0 + 8, sy0 + 12, sx1 - 8, sy0 + 12, sx1 - 12, sy1 - 12, sx0 + 12, sy1 - 12),
              fill=(40, 40, 40), outline=BLACK)
    for k in range(5):
        d.ellipse(sc(sx0 + 13 + k * 4.2, sy0 + 16, sx0 + 15 + k * 4.2, sy0 + 18), fill=(200, 200, 200))
    for k in range(4):
        d.ellipse(sc(sx0 + 15 + k * 4.2, sy0 + 21, sx0 + 17 + k * 4.2, sy0 + 23), fill=(200, 200, 200))
    d.text(sc(sx0 + 2, sy1 + 2), "COM", font=text, fill=BLACK)

    # The gap between plug and socket, marked by a dashed arrow and a red cross.
    for x in range(208, 222, 4):
        d.line(sc(x, 120, x + 2, 114), fill=(170, 0, 0), width=S)
    cxm, cym = 214, 78
    d.ellipse(sc(cxm - 14, cym - 14, cxm + 14, cym + 14), fill=LIGHT, outline=(170, 0, 0), width=3 * S)
    d.line(sc(cxm - 7, cym - 7, cxm + 7, cym + 7), fill=(200, 0, 0), width=3 * S)
    d.line(sc(cxm - 7, cym + 7, cxm + 7, cym - 7), fill=(200, 0, 0), width=3 * S)

    # Heading, and a line that asks to check the cable and the power.
    d.text(sc(18, 12), "Keine Verbindung", font=title, fill=BLACK)
    d.text(sc(18, 29), "Kabel und Stromversorgung", font=text, fill=DARK)
    d.text(sc(18, 41), "des Interfaces prüfen.", font=text, fill=DARK)

    # Lower band: stays plain, the dialog's "Schalter" button sits on it.
    # The button stands at 118..168 x 178..209 of the picture.
    chisel(d, 110, 172, 177, 214, raised=False, width=2)
    d.rectangle(sc(112, 174, 175, 212), fill=(168, 168, 168))

    return img.resize((W, H), Image.LANCZOS)


def door_face(state):
    """The close button's face: a chiselled grey button with a red door standing ajar and
    the word "Ende". state is "normal", "pressed" or "focused"."""
    W, H = 63, 39
    img = Image.new("RGB", (W * S, H * S), GREY)
    d = ImageDraw.Draw(img)
    pressed = state == "pressed"
    # Outer black ring, then the raised (or, pressed, sunken) edges.
    d.rectangle(sc(0, 0, W - 1, H - 1), outline=BLACK, width=S)
    if pressed:
        d.line(sc(1, H - 2, 1, 1, W - 2, 1), fill=SHADOW, width=S)
    else:
        chisel(d, 1, 1, W - 2, H - 2, raised=True, width=2)
    o = 1 if pressed else 0  # the face moves down and right while pressed

    # The door frame, the dark doorway and the red door swung open towards the viewer.
    fx0, fy0, fx1, fy1 = 8 + o, 6 + o, 24 + o, 32 + o
    d.rectangle(sc(fx0 - 1, fy0 - 1, fx1 + 1, fy1), fill=DARK)
    d.rectangle(sc(fx0, fy0, fx1, fy1), fill=(24, 24, 24))
    door_red = (200, 28, 24)
    d.polygon(sc(fx0, fy0, fx0 + 10, fy0 + 3, fx0 + 10, fy1 + 2, fx0, fy1), fill=door_red, outline=(90, 10, 8))
    d.line(sc(fx0 + 2, fy0 + 3, fx0 + 2, fy1 - 2), fill=(236, 90, 80), width=S // 2)
    d.ellipse(sc(fx0 + 7, fy0 + 14, fx0 + 9, fy0 + 16), fill=(240, 210, 80))
    d.line(sc(fx0 - 2, fy1 + 1, fx1 + 2, fy1 + 1), fill=DARK, width=S)

    f = font("DejaVuSans-Bold.ttf", 9)
    tw = d.textlength("Ende", font=f) / S
    tx, ty = 28 + (29 - tw) / 2 + o, 12 + o
    d.text(sc(tx, ty), "Ende", font=f, fill=BLACK)
    if state == "focused":
        # A dotted frame around the word, as a focused button shows it.
        x0, y0, x1, y1 = round(tx) - 2, ty - 1, round(tx + tw) + 2, ty + 14
        for x in range(int(x0), int(x1), 2):
            d.point([(x * S + k, y0 * S + j) for k in range(S) for j in range(S)], fill=BLACK)
            d.point([(x * S + k, y1 * S + j) for k in range(S) for j in range(S)], fill=BLACK)
        for y in range(int(y0), int(y1), 2):
            d.point([(x0 * S + k, y * S + j) for k in range(S) for j in range(S)], fill=BLACK)
            d.point([(x1 * S + k, y * S + j) for k in range(S) for j in range(S)], fill=BLACK)
    return img.resize((W, H), Image.LANCZOS)


def flag_symbol(d, x, y):
    """A checkered flag on a pole, its top left corner at x, y (18 x 22)."""
    d.line(sc(x + 1, y, x + 1, y + 22), fill=DARK, width=2 * S)
    for row in range(4):
        for col in range(5):
            colour = BLACK if (row + col) % 2 == 0 else LIGHT
            x0, y0 = x + 2 + col * 3.2, y + 1 + row * 3.2 + math.sin(col * 0.9) * 0.8
            d.rectangle(sc(x0, y0, x0 + 3.2, y0 + 3.2), fill=colour)
    d.rectangle(sc(x + 2, y + 1, x + 18, y + 13.8), outline=DARK, width=S // 2)


def button_face(symbol, caption, state):
    """A picture button face with its own edges: "normal", "pressed" or "focused"."""
    W, H = 63, 39
    img = Image.new("RGB", (W * S, H * S), GREY)
    d = ImageDraw.Draw(img)
    d.rectangle(sc(0, 0, W - 1, H - 1), outline=BLACK, width=S)
    shift = 1 if state == "pressed" else 0
    if state == "pressed":
        d.line(sc(1, H - 2, 1, 1, W - 2, 1), fill=SHADOW, width=S)
    else:
        chisel(d, 1, 1, W - 2, H - 2, raised=True, width=2)
    symbol(d, 6 + shift, 8 + shift)
    label = font("DejaVuSans-Bold.ttf", 9)
    tw = d.textlength(caption, font=label) / S
    d.text(sc(41 - tw / 2 + shift, 13 + shift), caption, font=label, fill=BLACK)
    if state == "focused":
        for x in range(5, W - 5, 2):
            d.rectangle(sc(x, 5, x + 0.5, 5.5), fill=BLACK)
            d.rectangle(sc(x, H - 6, x + 0.5, H - 5.5), fill=BLACK)
        for y in range(5, H - 5, 2):
            d.rectangle(sc(5, y, 5.5, y + 0.5), fill=BLACK)
            d.rectangle(sc(W - 6, y, W - 5.5, y + 0.5), fill=BLACK)
    return img.resize((W, H), Image.LANCZOS)


def save_button(button_id, symbol, caption):
    for offset, state in ((1000, "normal"), (3000, "pressed"), (5000, "focused")):
        button_face(symbol, caption, state).save(os.path.join(HERE, f"{button_id + offset}.png"), optimize=True)


if __name__ == "__main__":
    save_button(516, flag_symbol, "Start")
    banner_picture().save(os.path.join(HERE, "1600.png"), optimize=True)
    notice_picture().save(os.path.join(HERE, "1599.png"), optimize=True)
    for name, state in (("1514", "normal"), ("3514", "pressed"), ("5514", "focused")):
        door_face(state).save(os.path.join(HERE, name + ".png"), optimize=True)
