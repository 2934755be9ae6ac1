#!/usr/bin/env python3
"""Writes the interface's icons and panel pictures into content/textures/hud/*.png, the
on-screen steering wheel into content/textures/game_wheel.png and the route band laid on the road
into content/textures/route_band.png.

Every picture is white on transparent, drawn from signed distance shapes, so the scenes tint it
with the palette; panels carry a soft shadow baked into a nine-slice picture.
Run: tools/gen_icons.py (writes the files; the game loads them by the name "hud/NAME").
"""
import math
import os
import struct
import sys
import zlib

from scenes import dashboard

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "textures", "hud")


def write_png(path, w, h, rgba):
    raw = b"".join(b"\x00" + bytes(rgba[y * w * 4:(y + 1) * w * 4]) for y in range(h))

    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


# ---- shapes: signed distance in pixels, negative inside; y grows downwards ----

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ring(cx, cy, r, half):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - half


def box(cx, cy, hx, hy, r=0.0):
    def f(x, y):
        qx, qy = abs(x - cx) - (hx - r), abs(y - cy) - (hy - r)
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return f


def seg(ax, ay, bx, by, half):
    def f(x, y):
        px, py, dx, dy = x - ax, y - ay, bx - ax, by - ay
        t = max(0.0, min(1.0, (px * dx + py * dy) / (dx * dx + dy * dy)))
        return math.hypot(px - dx * t, py - dy * t) - half
    return f


def poly(points):
    def f(x, y):
        d = float("inf")
        inside = False
        n = len(points)
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            dx, dy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
            d = min(d, math.hypot(x - ax - dx * t, y - ay - dy * t))
            if (ay > y) != (by > y) and x < ax + (y - ay) * dx / dy:
                inside = not inside
        return -d if inside else d
    return f


def arc(cx, cy, r, half, a0, a1):
    """A ring piece between angles a0 and a1 (degrees, 0 right, counter-clockwise on screen)."""
    def f(x, y):
        a = math.degrees(math.atan2(cy - y, x - cx)) % 360
        lo, hi = a0 % 360, a1 % 360
        on = lo <= a <= hi if lo <= hi else (a >= lo or a <= hi)
        if on:
            return abs(math.hypot(x - cx, y - cy) - r) - half
        ends = [(cx + r * math.cos(math.radians(b)), cy - r * math.sin(math.radians(b))) for b in (a0, a1)]
        return min(math.hypot(x - ex, y - ey) for ex, ey in ends) - half
    return f


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def cut(shape, *holes):
    return lambda x, y: max(shape(x, y), *(-h(x, y) for h in holes))


# ---- the icons, on a 128 × 128 grid ----

def arrow(direction):
    s = 1 if direction == "right" else -1
    c = 64
    return union(poly([(c + s * 44, 64), (c + s * 4, 24), (c + s * 4, 104)]), box(c - s * 14, 64, 22, 16, 4))


def horn():
    bell = poly([(30, 50), (30, 78), (84, 104), (84, 24)])
    return union(bell, box(24, 64, 10, 14, 3), arc(64, 64, 52, 5, -30, 30), arc(64, 64, 38, 5, -25, 25))


def headlight():
    lamp = cut(circle(46, 64, 36), box(84, 64, 20, 40))
    beams = [seg(80, 64 + dy, 118, 64 + dy * 1.2, 5) for dy in (-28, -10, 8, 26)]
    return union(cut(lamp, circle(46, 64, 26)), *beams, box(42, 64, 4, 26, 2))


def hazard():
    outer = poly([(64, 12), (120, 112), (8, 112)])
    inner = poly([(64, 40), (96, 98), (32, 98)])
    return cut(outer, inner)


def handbrake():
    return union(ring(64, 64, 48, 6), arc(64, 64, 60, 4, 120, 240), arc(64, 64, 60, 4, -60, 60),
                 box(54, 64, 6, 26), cut(ring(62, 54, 14, 6), box(46, 54, 16, 20)))


def handbrake_lever():
    # A lever pulled up out of its ratchet, the grip button at its tip.
    return union(seg(40, 100, 84, 34, 9), circle(88, 28, 14), arc(40, 100, 30, 5, -10, 80), box(40, 108, 26, 6, 3))


def power():
    return union(arc(64, 68, 40, 7, 120, 420), seg(64, 18, 64, 62, 7))


def pedal(kind):
    body = box(64, 64, 38 if kind == "gas" else 50, 54, 12)
    grooves = [box(64, 34 + 20 * i, 26 if kind == "gas" else 38, 4, 2) for i in range(4)]
    return cut(body, *grooves)


def pause():
    return union(box(46, 64, 11, 38, 4), box(82, 64, 11, 38, 4))


def settings():
    teeth = [box(64 + 44 * math.cos(math.radians(a)), 64 + 44 * math.sin(math.radians(a)), 11, 11, 3)
             for a in range(0, 360, 45)]
    return cut(union(circle(64, 64, 40), *teeth), circle(64, 64, 16))


def fuel():
    pump = cut(box(50, 68, 28, 44, 6), box(50, 48, 16, 12, 3))
    return union(pump, seg(78, 56, 100, 44, 5), seg(100, 44, 104, 96, 5), seg(104, 96, 92, 104, 5))


def cargo():
    return cut(box(64, 68, 48, 40, 6), box(64, 38, 48, 3), box(64, 68, 6, 40))


def coin():
    return cut(circle(64, 64, 56), ring(64, 64, 40, 4), poly([(64, 38), (72, 56), (90, 58), (76, 70), (80, 88),
                                                              (64, 78), (48, 88), (52, 70), (38, 58), (56, 56)]))


def person():
    return union(circle(64, 42, 22), cut(circle(64, 122, 46), box(64, 128, 60, 6)))


def play():
    return poly([(40, 20), (108, 64), (40, 108)])


def cart():
    return union(poly([(20, 30), (110, 30), (96, 80), (34, 80)]), seg(6, 18, 22, 30, 5), circle(44, 104, 10),
                 circle(90, 104, 10))


def info():
    return union(cut(circle(64, 64, 56), circle(64, 64, 46)), circle(64, 38, 8), box(64, 76, 7, 22, 3))


def pin():
    return cut(union(circle(64, 48, 34), poly([(36, 66), (92, 66), (64, 118)])), circle(64, 48, 13))


def back():
    return union(poly([(14, 64), (56, 24), (56, 104)]), box(80, 64, 34, 14, 4))


def close():
    return union(seg(30, 30, 98, 98, 10), seg(98, 30, 30, 98, 10))


def music():
    return union(circle(40, 96, 16), circle(92, 84, 16), box(54, 60, 4, 36), box(106, 48, 4, 36),
                 poly([(50, 20), (110, 8), (110, 28), (50, 40)]))


def speaker():
    return union(box(28, 64, 14, 18, 3), poly([(36, 46), (70, 18), (70, 110), (36, 82)]),
                 arc(70, 64, 24, 5, -45, 45), arc(70, 64, 42, 5, -45, 45))


def wheel():
    return union(ring(64, 64, 50, 9), circle(64, 64, 13), seg(64, 64, 18, 64, 8), seg(64, 64, 110, 64, 8),
                 seg(64, 64, 64, 110, 8))


def tilt():
    phone = cut(box(64, 64, 26, 48, 8), box(64, 60, 18, 36, 3))
    return union(phone, arc(64, 64, 58, 4, 120, 160), arc(64, 64, 58, 4, 20, 60))


def buttons():
    return union(poly([(8, 64), (40, 36), (40, 92)]), poly([(120, 64), (88, 36), (88, 92)]), box(64, 64, 16, 16, 4))


def clock():
    return union(ring(64, 68, 46, 7), seg(64, 68, 64, 40, 6), seg(64, 68, 84, 78, 6), box(64, 14, 12, 6, 2))


def home():
    return union(poly([(64, 14), (118, 62), (10, 62)]), cut(box(64, 88, 38, 30, 4), box(64, 100, 12, 20)))


def retry():
    return union(arc(64, 64, 40, 8, 60, 360), poly([(86, 10), (100, 44), (66, 46)]))


def camera():
    return union(cut(box(64, 72, 52, 36, 8), circle(64, 72, 22)), circle(64, 72, 12), box(64, 34, 18, 8, 3))


def minimap():
    return cut(poly([(10, 28), (46, 14), (82, 28), (118, 14), (118, 100), (82, 114), (46, 100), (10, 114)]),
               box(46, 64, 2, 36), box(82, 64, 2, 36))


def truck():
    return union(box(44, 60, 34, 28, 4), box(96, 68, 22, 20, 6), circle(30, 98, 12), circle(96, 98, 12))


def trophy():
    return union(cut(circle(64, 40, 34), box(64, 14, 40, 20)), box(64, 80, 8, 16), box(64, 104, 30, 8, 3))


ICONS = {
    "arrow_left": lambda: arrow("left"), "arrow_right": lambda: arrow("right"), "horn": horn,
    "headlight": headlight, "hazard": hazard, "handbrake": handbrake, "handbrake_lever": handbrake_lever, "engine": power,
    "gas": lambda: pedal("gas"), "brake": lambda: pedal("brake"), "pause": pause, "settings": settings,
    "fuel": fuel, "cargo": cargo, "coin": coin, "person": person, "play": play, "cart": cart, "info": info,
    "pin": pin, "back": back, "close": close, "music": music, "speaker": speaker, "wheel": wheel, "tilt": tilt,
    "buttons": buttons, "clock": clock, "home": home, "retry": retry, "camera": camera, "minimap": minimap,
    "truck": truck, "trophy": trophy,
}


def render(shape, size=128, scale=1.0, rgb=(255, 255, 255)):
    rgba = bytearray(size * size * 4)
    for y in range(size):
        for x in range(size):
            d = shape((x + 0.5) / scale, (y + 0.5) / scale) * scale
            a = max(0.0, min(1.0, 0.5 - d))
            i = (y * size + x) * 4
            rgba[i:i + 4] = bytes((*rgb, int(a * 255 + 0.5)))
    return rgba


def steering_wheel(size=256):
    """Dark rubber with a light rim line, see-through enough to show the road under it."""
    shape = wheel()
    rgba = bytearray(size * size * 4)
    for y in range(size):
        for x in range(size):
            d = shape((x + 0.5) / 2, (y + 0.5) / 2) * 2
            a = max(0.0, min(1.0, 0.5 - d))
            edge = max(0.0, min(1.0, 4.5 - abs(d + 4)))
            lum = int(40 + 190 * edge)
            i = (y * size + x) * 4
            rgba[i:i + 4] = bytes((lum, lum + 6, lum + 16, int(a * (200 + 55 * edge) + 0.5)))
    return rgba


def panel(size=96, radius=26, margin=14, blur=12.0):
    """A rounded box with its soft shadow below it, for nine-slice panels (border = 40)."""
    half = size / 2 - margin
    body = box(size / 2, size / 2 - 2, half, half, radius)
    shade = box(size / 2, size / 2 + 4, half, half, radius)
    rgba = bytearray(size * size * 4)
    for y in range(size):
        for x in range(size):
            d = body(x + 0.5, y + 0.5)
            a = max(0.0, min(1.0, 0.5 - d))
            s = shade(x + 0.5, y + 0.5)
            sa = 0.45 * math.exp(-max(s, 0.0) ** 2 / (2 * (blur / 2) ** 2)) if s > -radius else 0.45
            # white body over a black shadow: premultiply by hand into straight alpha
            out_a = a + sa * (1 - a)
            lum = 255 * a / out_a if out_a > 0 else 0
            i = (y * size + x) * 4
            rgba[i:i + 4] = bytes((int(lum), int(lum), int(lum), int(out_a * 255 + 0.5)))
    return size, rgba


def route_band(size=64):
    """One repeat of the route on the road: a see-through band with solid edges and a chevron
    pointing up the picture, the way the truck is to go."""
    chevron = cut(poly([(32, 6), (58, 32), (58, 46), (32, 20), (6, 46), (6, 32)]), box(32, 60, 40, 4))
    rgba = bytearray(size * size * 4)
    for y in range(size):
        for x in range(size):
            c = max(0.0, min(1.0, 0.5 - chevron(x + 0.5, y + 0.5)))
            edge = 1.0 if x < 5 or x >= size - 5 else 0.0
            a = max(0.2, c, edge)
            i = (y * size + x) * 4
            rgba[i:i + 4] = bytes((255, 255, 255, int(a * 255 + 0.5)))
    return size, rgba


def main():
    os.makedirs(OUT, exist_ok=True)
    names = sys.argv[1:] or list(ICONS)
    for name in names:
        write_png(os.path.join(OUT, name + ".png"), 128, 128, render(ICONS[name]()))
    # The on-screen steering wheel the vehicle draws itself, in its own colour.
    write_png(os.path.join(OUT, "..", "game_wheel.png"), 256, 256, steering_wheel())
    size, rgba = panel()
    write_png(os.path.join(OUT, "panel.png"), size, size, rgba)
    size, rgba = route_band()
    write_png(os.path.join(OUT, "..", "route_band.png"), size, size, rgba)
    extra = dashboard.draw_textures(sys.modules[__name__], OUT)
    print(f"wrote {len(names) + 2 + extra} pictures into {os.path.normpath(OUT)}")


if __name__ == "__main__":
    main()
