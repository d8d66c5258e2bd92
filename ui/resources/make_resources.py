#!/usr/bin/env python3
"""Draws the button pictures and the program icon and synthesises the two
sounds that ship with Listowiec (icons/listowiec.svg is the same icon drawn
by hand as a scalable picture). Only the standard library is used, so the
files can be remade on any machine:

    python3 ui/resources/make_resources.py

The outputs are committed; the build does not run this script.
"""

import math
import os
import struct
import wave
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ICONS = os.path.join(HERE, "icons")
SOUNDS = os.path.join(HERE, "sounds")
SUPERSAMPLE = 4


# --- a tiny anti-aliased rasteriser ---------------------------------------

class Canvas:
    def __init__(self, size):
        self.size = size
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(size * size)]

    def paint(self, coverage, rgba):
        """coverage(x, y) -> bool in a 0..1 unit square; rgba 0..255."""
        n = self.size
        s = SUPERSAMPLE
        r, g, b, a = rgba
        a = a / 255.0
        for py in range(n):
            for px in range(n):
                hits = 0
                for sy in range(s):
                    for sx in range(s):
                        x = (px + (sx + 0.5) / s) / n
                        y = (py + (sy + 0.5) / s) / n
                        if coverage(x, y):
                            hits += 1
                if not hits:
                    continue
                alpha = a * hits / (s * s)
                d = self.px[py * n + px]
                # "over" compositing in premultiplied form
                d[0] = r * alpha + d[0] * (1 - alpha)
                d[1] = g * alpha + d[1] * (1 - alpha)
                d[2] = b * alpha + d[2] * (1 - alpha)
                d[3] = alpha + d[3] * (1 - alpha)

    def png(self):
        n = self.size
        raw = bytearray()
        for y in range(n):
            raw.append(0)
            for x in range(n):
                r, g, b, a = self.px[y * n + x]
                if a > 0:
                    r, g, b = r / a, g / a, b / a
                raw += bytes(max(0, min(255, int(round(v)))) for v in (r, g, b, a * 255))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        return (b"\x89PNG\r\n\x1a\n"
                + chunk(b"IHDR", struct.pack(">IIBBBBB", n, n, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
                + chunk(b"IEND", b""))


def polygon(points):
    def inside(x, y):
        c = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                c = not c
            j = i
        return c
    return inside


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r1, r2):
    return lambda x, y: r1 * r1 <= (x - cx) ** 2 + (y - cy) ** 2 <= r2 * r2


def rect(x0, y0, x1, y1, radius=0.0):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + radius), x1 - radius)
        cy = min(max(y, y0 + radius), y1 - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius + 1e-12
    return inside


def _segment_distance(x, y, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    length = dx * dx + dy * dy
    t = 0.0 if length == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length))
    return math.hypot(x - (ax + t * dx), y - (ay + t * dy))


def stroke(points, width, closed=False):
    segs = list(zip(points, points[1:]))
    if closed:
        segs.append((points[-1], points[0]))
    half = width / 2

    def inside(x, y):
        return any(_segment_distance(x, y, a, b) <= half for a, b in segs)
    return inside


def arc(cx, cy, r, start_deg, end_deg, steps=24):
    return [(cx + r * math.cos(math.radians(start_deg + (end_deg - start_deg) * i / steps)),
             cy + r * math.sin(math.radians(start_deg + (end_deg - start_deg) * i / steps)))
            for i in range(steps + 1)]


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


# --- the pictures (drawn in a unit square) --------------------------------

RED, DARK_RED = (214, 48, 39, 255), (140, 20, 16, 255)
BLUE, DARK_BLUE = (45, 108, 205, 255), (22, 56, 120, 255)
GREEN, DARK_GREEN = (58, 160, 60, 255), (26, 96, 30, 255)
PAPER, INK = (250, 246, 228, 255), (90, 84, 70, 255)
STEEL, DARK_STEEL = (150, 158, 170, 255), (70, 76, 88, 255)
FOLDER, DARK_FOLDER = (240, 196, 72, 255), (160, 112, 20, 255)
WHITE = (255, 255, 255, 255)


def arrow(c, up, fill, edge):
    if up:
        pts = [(0.5, 0.06), (0.92, 0.52), (0.66, 0.52), (0.66, 0.94), (0.34, 0.94), (0.34, 0.52), (0.08, 0.52)]
    else:
        pts = [(x, 1 - y) for x, y in
               [(0.5, 0.06), (0.92, 0.52), (0.66, 0.52), (0.66, 0.94), (0.34, 0.94), (0.34, 0.52), (0.08, 0.52)]]
    c.paint(polygon(pts), fill)
    c.paint(stroke(pts, 0.07, closed=True), edge)


def envelope(c, x0, y0, x1, y1, edge_width=0.06):
    c.paint(rect(x0, y0, x1, y1, 0.03), PAPER)
    c.paint(stroke([(x0, y0), ((x0 + x1) / 2, (y0 + y1) / 2 + 0.04), (x1, y0)], edge_width * 0.9), INK)
    c.paint(stroke([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], edge_width, closed=True), INK)


def draw_wysoki(c):
    arrow(c, True, RED, DARK_RED)


def draw_niski(c):
    arrow(c, False, BLUE, DARK_BLUE)


def draw_zalacznik(c):
    # a paper clip: two nested loops joined into one wire
    pts = ([(0.62, 0.30)] + arc(0.50, 0.30, 0.12, 0, -180)[::1]
           + [(0.38, 0.72)] + arc(0.54, 0.72, 0.16, 180, 0) + [(0.70, 0.24)]
           + arc(0.50, 0.24, 0.20, 0, -180) + [(0.30, 0.78)])
    c.paint(stroke(pts, 0.11), DARK_STEEL)
    c.paint(stroke(pts, 0.05), STEEL)


def draw_wyslij(c):
    envelope(c, 0.06, 0.22, 0.80, 0.78)
    pts = [(0.50, 0.56), (0.76, 0.56), (0.76, 0.44), (0.97, 0.66), (0.76, 0.88), (0.76, 0.76), (0.50, 0.76)]
    c.paint(polygon(pts), GREEN)
    c.paint(stroke(pts, 0.05, closed=True), DARK_GREEN)


def gear_shape(cx, cy, r_out, r_in, teeth):
    pts = []
    for i in range(teeth * 4):
        ang = 2 * math.pi * i / (teeth * 4)
        r = r_out if (i % 4) in (0, 1) else r_in
        pts.append((cx + r * math.cos(ang), cy + r * math.sin(ang)))
    return pts


def draw_konfiguracja(c):
    pts = gear_shape(0.5, 0.5, 0.46, 0.34, 8)
    c.paint(minus(polygon(pts), circle(0.5, 0.5, 0.14)), STEEL)
    c.paint(stroke(pts, 0.06, closed=True), DARK_STEEL)
    c.paint(ring(0.5, 0.5, 0.12, 0.17), DARK_STEEL)


def draw_informacje(c):
    c.paint(circle(0.5, 0.5, 0.46), DARK_BLUE)
    c.paint(circle(0.5, 0.5, 0.40), BLUE)
    c.paint(circle(0.5, 0.27, 0.075), WHITE)
    c.paint(rect(0.43, 0.40, 0.57, 0.80, 0.03), WHITE)


def draw_pomoc(c):
    c.paint(circle(0.5, 0.5, 0.46), DARK_BLUE)
    c.paint(circle(0.5, 0.5, 0.40), BLUE)
    hook = arc(0.5, 0.38, 0.14, 180, 400) + [(0.5, 0.62)]
    c.paint(stroke(hook, 0.12), WHITE)
    c.paint(circle(0.5, 0.78, 0.07), WHITE)


def draw_wyjscie(c):
    c.paint(rect(0.10, 0.06, 0.58, 0.94, 0.02), (150, 96, 52, 255))
    c.paint(stroke([(0.10, 0.06), (0.58, 0.06), (0.58, 0.94), (0.10, 0.94)], 0.06, closed=True), (84, 50, 22, 255))
    c.paint(circle(0.48, 0.52, 0.04), FOLDER)
    pts = [(0.46, 0.42), (0.72, 0.42), (0.72, 0.28), (0.96, 0.50), (0.72, 0.72), (0.72, 0.58), (0.46, 0.58)]
    c.paint(polygon(pts), RED)
    c.paint(stroke(pts, 0.05, closed=True), DARK_RED)


def draw_przegladaj(c):
    back = [(0.06, 0.18), (0.38, 0.18), (0.46, 0.28), (0.94, 0.28), (0.94, 0.86), (0.06, 0.86)]
    c.paint(polygon(back), DARK_FOLDER)
    front = [(0.06, 0.86), (0.18, 0.42), (0.98, 0.42), (0.86, 0.86)]
    c.paint(polygon(front), FOLDER)
    c.paint(stroke(front, 0.05, closed=True), DARK_FOLDER)


def draw_ok(c):
    pts = [(0.12, 0.52), (0.40, 0.80), (0.90, 0.22)]
    c.paint(stroke(pts, 0.22), DARK_GREEN)
    c.paint(stroke(pts, 0.13), GREEN)


def draw_anuluj(c):
    a = [(0.18, 0.18), (0.82, 0.82)]
    b = [(0.82, 0.18), (0.18, 0.82)]
    c.paint(union(stroke(a, 0.24), stroke(b, 0.24)), DARK_RED)
    c.paint(union(stroke(a, 0.15), stroke(b, 0.15)), RED)


def draw_program(c):
    # three letters fanned out: one message, many recipients
    envelope(c, 0.22, 0.08, 0.94, 0.52, 0.035)
    envelope(c, 0.14, 0.26, 0.86, 0.70, 0.035)
    envelope(c, 0.06, 0.44, 0.78, 0.90, 0.04)
    c.paint(circle(0.78, 0.80, 0.14), RED)
    c.paint(ring(0.78, 0.80, 0.12, 0.15), DARK_RED)


BUTTONS = {
    "wysoki": draw_wysoki,
    "niski": draw_niski,
    "zalacznik": draw_zalacznik,
    "wyslij": draw_wyslij,
    "konfiguracja": draw_konfiguracja,
    "informacje": draw_informacje,
    "pomoc": draw_pomoc,
    "wyjscie": draw_wyjscie,
    "przegladaj": draw_przegladaj,
    "ok": draw_ok,
    "anuluj": draw_anuluj,
}


def write_png(path, size, draw):
    c = Canvas(size)
    draw(c)
    with open(path, "wb") as f:
        f.write(c.png())


# --- the sounds -------------------------------------------------------------

def bell(t, freq, start, length):
    """A struck tone: quick attack, exponential decay, a soft overtone."""
    u = t - start
    if u < 0 or u > length:
        return 0.0
    attack = min(1.0, u / 0.008)
    release = min(1.0, (length - u) / 0.03)
    decay = math.exp(-u * 4.5)
    return attack * release * decay * (math.sin(2 * math.pi * freq * u)
                                       + 0.25 * math.sin(2 * math.pi * 2 * freq * u))


def write_wav(path, rate, bits, seconds, voice):
    frames = bytearray()
    count = int(rate * seconds)
    for i in range(count):
        v = max(-1.0, min(1.0, voice(i / rate)))
        if bits == 8:
            frames.append(int(round(128 + 100 * v)))      # 8-bit PCM is unsigned
        else:
            frames += struct.pack("<h", int(round(26000 * v)))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(bits // 8)
        w.setframerate(rate)
        w.writeframes(bytes(frames))


def beep(t):
    # two tones a major third apart, like a door chime: E6 then C6
    return 0.7 * (bell(t, 1318.5, 0.0, 0.6) + bell(t, 1046.5, 0.55, 0.65))


def koniec(t):
    # a rising C major arpeggio that ends on the octave: "done"
    notes = [(523.25, 0.00), (659.25, 0.14), (783.99, 0.28), (1046.5, 0.42)]
    return 0.45 * sum(bell(t, f, s, 1.3 - s) for f, s in notes)


def main():
    os.makedirs(ICONS, exist_ok=True)
    os.makedirs(SOUNDS, exist_ok=True)
    for name, draw in BUTTONS.items():
        write_png(os.path.join(ICONS, name + ".png"), 16, draw)
        write_png(os.path.join(ICONS, name + "@2x.png"), 32, draw)
    for size in (16, 32, 48, 64, 128, 256):
        write_png(os.path.join(ICONS, "listowiec-%d.png" % size), size, draw_program)
    write_wav(os.path.join(SOUNDS, "beep.wav"), 22000, 8, 1.2, beep)
    write_wav(os.path.join(SOUNDS, "Koniec.wav"), 22050, 16, 1.3, koniec)


if __name__ == "__main__":
    main()
