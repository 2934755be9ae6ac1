"""The dashboard on the driving screen: a revolution counter and a speedometer with needles, the
engine speed, road speed and gear as numbers, and the pictures of their faces.

Needles point left at rest and turn clockwise by the vehicle's needle angle: 20..160 degrees for
revolutions (over the top), -25..155 for speed; the faces' arcs span the same sweeps."""
import math
import os

DIAL = 256


def _sweep(first, last):
    """Screen angles (0 right, counter-clockwise) a needle turned `first`..`last` clockwise from
    pointing left reaches."""
    return 180 - last, 180 - first


def _face(gen, first, last, red_from):
    c, r = DIAL / 2, DIAL / 2 - 14
    a0, a1 = _sweep(first, last)
    shapes = [gen.arc(c, c, r, 3.0, a0, a1)]
    ticks = 10
    for i in range(ticks + 1):
        a = math.radians(a1 - (a1 - a0) * i / ticks)
        inner = r - (22 if i % 2 == 0 else 12)
        shapes.append(gen.seg(c + math.cos(a) * inner, c - math.sin(a) * inner,
                              c + math.cos(a) * (r - 2), c - math.sin(a) * (r - 2), 3.5 if i % 2 == 0 else 2.2))
    face = gen.union(*shapes)
    rgba = bytearray(DIAL * DIAL * 4)
    red = None
    if red_from is not None:
        ra0, _ = _sweep(first + (last - first) * red_from, last)
        red = gen.arc(c, c, r - 8, 6.0, a0, ra0)
    for y in range(DIAL):
        for x in range(DIAL):
            px, py = x + 0.5, y + 0.5
            a = max(0.0, min(1.0, 0.5 - face(px, py)))
            rgb = (255, 255, 255)
            if red:
                ar = max(0.0, min(1.0, 0.5 - red(px, py)))
                if ar > a:
                    a, rgb = ar, (255, 87, 71)
            i = (y * DIAL + x) * 4
            rgba[i:i + 4] = bytes((*rgb, int(a * 255 + 0.5)))
    return rgba


def _needle(gen):
    c = DIAL / 2
    shape = gen.union(gen.poly([(c - 104, c), (c + 4, c - 7), (c + 22, c), (c + 4, c + 7)]), gen.circle(c, c, 13))
    return gen.render(shape, DIAL)


def draw_textures(gen, out):
    """Writes hud/dial_rpm, hud/dial_kmh and hud/needle with the icon tool's shapes `gen`."""
    gen.write_png(os.path.join(out, "dial_rpm.png"), DIAL, DIAL, _face(gen, 20, 160, 0.8))
    gen.write_png(os.path.join(out, "dial_kmh.png"), DIAL, DIAL, _face(gen, -25, 155, None))
    gen.write_png(os.path.join(out, "needle.png"), DIAL, DIAL, _needle(gen))
    return 3


def add(parent, Node, rect, image, label, palette):
    """The cluster under the pause button, clear of the pedals and the job's cargo bar. Returns
    the cluster's path, whose DashboardInputs the vehicles find."""
    size = 230
    dash = Node("Dashboard", parent).add(rect((1, 1), (-300, -420), (2 * size + 40, size + 20)))
    path = dash.path
    dials = {}
    for name, x, face, caption in (("Rpm", -size / 2 - 10, "dial_rpm", "rpm"),
                                   ("Kmh", size / 2 + 10, "dial_kmh", "km/h")):
        dial = Node(name + "Dial", dash).add(rect((0.5, 0.5), (x, 0), (size, size)),
                                             image("ui/circle", palette["back"], raycast=False))
        Node("Face", dial).add(rect((0.5, 0.5), (0, 0), (size, size)), image("hud/" + face, palette["face"], raycast=False))
        Node("Needle", dial).add(rect((0.5, 0.5), (0, 0), (size, size)), image("hud/needle", palette["needle"], raycast=False))
        label(dial, "Caption", caption, (0.5, 0), (0, 44), (size, 30), 24, palette["muted"])
        dials[name] = dial
    # The numbers: road speed big in its dial, engine speed in its own, the gear between them.
    label(dials["Kmh"], "Value", "0", (0.5, 0), (0, 88), (size, 60), 52, palette["text"])
    label(dials["Rpm"], "Value", "0", (0.5, 0), (0, 88), (size, 44), 34, palette["text"])
    gear = Node("GearBadge", dash).add(rect((0.5, 0.5), (0, -72), (64, 64)), image("ui/circle", palette["badge"], raycast=False))
    label(gear, "Value", "1", (0.5, 0.5), (0, 0), (64, 64), 40, palette["gear"])
    dash.add({"type": "DashboardInputs", "_UIType": "UI",
              "RPMNeedle": path + "/RpmDial/Needle", "KMHNeedle": path + "/KmhDial/Needle"},
             {"type": "DashboardDisplay", "RPMLabel": path + "/RpmDial/Value", "KMHLabel": path + "/KmhDial/Value",
              "GearLabel": path + "/GearBadge/Value"})
    return path
