#!/usr/bin/env python3
"""Writes content/prefabs/vehicles/*.prefab.json: the five tractor units with their trailer, the
city bus and three traffic cars, as BodyModel parts and engine components."""
import json, math, os, sys

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "prefabs", "vehicles")

def hexc(c):
    return c if len(c) == 9 else c + "ff"

def P(shape, pos, size, color, rot=None, **kw):
    d = {"shape": shape, "position": [round(v, 4) for v in pos], "size": [round(v, 4) for v in size],
         "color": hexc(color)}
    if rot and any(rot): d["rotation"] = [round(v, 3) for v in rot]
    d.update(kw)
    return d

def box(pos, size, color, rot=None, glass=False, cell=0):
    kw = {"material": 1} if glass else {}
    if cell: kw["cell"] = cell
    return P("Box", pos, size, color, rot, **kw)

def boxmm(lo, hi, color, glass=False, cell=0):
    """A box from its min and max corners; `cell` > 0 makes its faces grids that can dent."""
    c = [(a + b) / 2 for a, b in zip(lo, hi)]
    s = [abs(b - a) for a, b in zip(lo, hi)]
    return box(c, s, color, glass=glass, cell=cell)

# Grid size of the panels that dent: fine enough for a crease, coarse enough that a crash stays cheap.
DENT_CELL = 0.3

def wedge(pos, size, color, front=1.0, back=0.0, rot=None, glass=False):
    d = P("Wedge", pos, size, color, rot, frontSlope=front, backSlope=back)
    if glass: d["material"] = 1
    return d

def cyl(pos, diameter, length, color, rot=None, seg=12):
    return P("Cylinder", pos, [diameter, length, diameter], color, rot, segments=seg)

def sphere(pos, diameter, color, seg=10):
    return P("Sphere", pos, [diameter, diameter, diameter], color, segments=seg)

GLASS = "#7fa6c0" + "50"      # see-through blue-grey
GLASS_DARK = "#30404c" + "b0"
TYRE = "#1e1e20"
RIM = "#b9bcc0"
DARK = "#2a2b2e"
CHROME = "#d8dadd"
BLACK = "#151517"

def obj(name, pos=None, rot=None, comps=None, children=None, **kw):
    o = {"name": name}
    if pos is not None: o["position"] = [round(v, 4) for v in pos]
    if rot is not None and any(rot): o["rotation"] = [round(v, 3) for v in rot]
    o.update(kw)
    if comps: o["components"] = comps
    if children: o["children"] = children
    return o

def model(parts, shadows=True):
    c = {"type": "BodyModel", "parts": parts}
    if not shadows: c["castShadows"] = False
    return c

def dent_model(parts):
    """A body model whose mesh filter is in the data, so that the controller can name it among
    the meshes that dent."""
    return [{"type": "MeshFilter"}, {"type": "MeshRenderer"}, model(parts)]

def lamp(name, pos, size, color, active=True, spot=False, brake=False):
    comps = [{"type": "MeshFilter", "mesh": "cube"},
             {"type": "MeshRenderer", "castShadows": False,
              "materials": [{"name": "Lamp", "shader": "Unlit", "color": hexc(color)}]}]
    o = obj(name, pos, comps=comps, scale=list(size))
    children = []
    if brake:
        # A dim tail lamp that lights up with a larger bright rim while the brake is on.
        comps.append({"type": "BrakeLamp", "glow": "Glow"})
        o["children"] = [obj("Glow", [0, 0, -0.6], active=False, scale=[1.5, 1.7, 0.4], comps=[
            {"type": "MeshFilter", "mesh": "cube"},
            {"type": "MeshRenderer", "castShadows": False,
             "materials": [{"name": "Brake Glow", "shader": "Unlit", "color": "#ff2a14ff"}]}])]
    if spot:
        # The lamp object is scaled; the light is a child facing forward and down a little.
        children.append(obj("Beam", [0, 0, 0.6], [6, 0, 0], comps=[
            {"type": "Light", "lightType": "Spot", "color": "#fff4dcff", "intensity": 2.0, "range": 40,
             "spotAngle": 55, "shadows": "None"}]))
        o["children"] = children
    if not active: o["active"] = False
    return o

def wheel_model(name, pos, radius, width, twin=False, side=1):
    parts = []
    w = width * (2.0 if twin else 1.0)
    parts.append(cyl([0, 0, 0], radius * 2, w, TYRE, [0, 0, 90], 16))
    parts.append(cyl([side * (w / 2 + 0.005), 0, 0], radius * 1.2, 0.02, RIM, [0, 0, 90], 12))
    parts.append(cyl([side * (w / 2 + 0.02), 0, 0], radius * 0.35, 0.04, DARK, [0, 0, 90], 8))
    if twin:
        parts.append(cyl([0, 0, 0], radius * 2.02, 0.04, BLACK, [0, 0, 90], 16))
    return obj(name, pos, comps=[model(parts)])

def wheel_collider(name, pos, radius, spring, damper, mass=180, travel=0.25):
    return obj(name, pos, tag="WheelObj", layer="Wheel", comps=[
        {"type": "WheelCollider", "mass": mass, "radius": radius, "suspensionDistance": travel,
         "forceAppPointDistance": 0.3 if radius > 0.4 else 0.1,
         "suspensionSpring": {"spring": spring, "damper": damper, "targetPosition": 0.5}}])

def steering_wheel(pos, tilt, diameter=0.46, color=BLACK):
    """A ring of short boxes with three spokes and a column, in a child that leans back."""
    parts = []
    r = diameter / 2
    n = 14
    for i in range(n):
        a = 2 * math.pi * i / n
        seg = 2 * math.pi * r / n * 1.15
        parts.append(box([math.cos(a) * r, math.sin(a) * r, 0], [seg, 0.035, 0.035], color, [0, 0, math.degrees(a) + 90]))
    for a in (90, 210, 330):
        ar = math.radians(a)
        parts.append(box([math.cos(ar) * r / 2, math.sin(ar) * r / 2, 0.01], [r, 0.04, 0.02], DARK, [0, 0, a]))
    parts.append(cyl([0, 0, 0.02], 0.1, 0.05, DARK, [90, 0, 0], 10))
    parts.append(cyl([0, 0, 0.25], 0.06, 0.45, DARK, [90, 0, 0], 8))
    return obj("SteeringWheel", pos, [tilt, 0, 0], comps=[model(parts, False)])

def driver(pos, shirt="#3a6ea5", seated=True):
    x, y, z = pos  # the seat cushion's top centre
    parts = [
        boxmm([-0.2, 0.0, -0.15], [0.2, 0.6, 0.1], shirt),                 # torso
        sphere([0, 0.76, -0.02], 0.22, "#e0b89a", 10),                     # head
        boxmm([-0.12, 0.84, -0.12], [0.12, 0.9, 0.1], "#3b2a20"),          # hair
        boxmm([-0.19, -0.05, 0.0], [0.19, 0.12, 0.45], "#2b3442"),         # thighs
        boxmm([-0.19, -0.55, 0.38], [-0.03, 0.0, 0.5], "#2b3442"),         # shins
        boxmm([0.03, -0.55, 0.38], [0.19, 0.0, 0.5], "#2b3442"),
        box([-0.25, 0.35, 0.12], [0.09, 0.09, 0.45], shirt, [-25, 8, 0]),  # arms towards the wheel
        box([0.25, 0.35, 0.12], [0.09, 0.09, 0.45], shirt, [-25, -8, 0]),
    ]
    return obj("Driver", [x, y, z], comps=[model(parts)])

def seat(x, y, z, color="#2c2f36", w=0.5):
    return [boxmm([x - w / 2, y, z - 0.25], [x + w / 2, y + 0.12, z + 0.25], color),
            box([x, y + 0.42, z - 0.27], [w, 0.7, 0.1], color, [-10, 0, 0])]

def marker(name, pos, rot, comp):
    return obj(name, pos, rot, comps=[{"type": comp}])

# ---------------------------------------------------------------------------------------------
# Crash and smoke effects: templates the controllers pool at start (content/prefabs/effects).
# ---------------------------------------------------------------------------------------------

def particles(**kw):
    d = {"type": "ParticleSystem"}
    d.update(kw)
    return d

def exhaust_smoke():
    return particles(loop=True, playOnAwake=True, emissionEnabled=False, emissionRate=4, startLifetime=1.6,
                     startSpeed=1.6, startSize=0.22, endSizeFactor=4.5, startColor="#5a5a5a70", endColor="#8a8a8a00",
                     gravityModifier=-0.03, drag=0.6, coneAngle=12, shapeRadius=0.04, maxParticles=60)

def effect_prefabs():
    # Sprayed upwards and round about from the contact, falling back under gravity.
    sparks = obj("ContactSparkle", children=[obj("Sparks", rot=[-90, 0, 0], comps=[particles(
        loop=False, duration=0.3, playOnAwake=False, emissionEnabled=False, emissionRate=400, startLifetime=0.7,
        startSpeed=9, startSize=0.26, endSizeFactor=0.35, startColor="#ffd060ff", endColor="#ff5a0800",
        gravityModifier=1.3, drag=0.6, coneAngle=80, shapeRadius=0.2, maxParticles=150)])])
    def tyre(name, start, end):
        # Smoke from the contact patch, rising behind the wheel.
        return obj(name, children=[obj("Smoke", [0, -0.4, 0], [-55, 180, 0], comps=[particles(
            loop=True, playOnAwake=True, emissionEnabled=False, emissionRate=28, startLifetime=1.8, startSpeed=1.4,
            startSize=0.55, endSizeFactor=4.0, startColor=start, endColor=end, gravityModifier=-0.04, drag=0.9,
            coneAngle=35, shapeRadius=0.25, maxParticles=90)])])
    return {"contact_sparkle": sparks,
            "wheel_slip_asphalt": tyre("WheelSlipAsphalt", "#e4e4e48c", "#f0f0f000"),
            "wheel_slip_sand": tyre("WheelSlipSand", "#c8a8789c", "#d8c09000")}

def effects(dents, exhausts=(), radius=0.9, depth=1.5):
    """The controller's damage and smoke fields: the meshes that dent (a crash at 50 pushes them in
    by up to half a metre within `radius` of each contact), the pooled templates, the pipes."""
    d = {"deformableMeshFilters": dents, "damageRadius": radius, "damageMultiplier": depth,
         "contactSparkle": "effects/contact_sparkle",
         "wheelSlipAsphalt": "effects/wheel_slip_asphalt", "wheelSlipSand": "effects/wheel_slip_sand"}
    if exhausts: d["exhaustGas"] = list(exhausts)
    return d

# ---------------------------------------------------------------------------------------------
# Tractor units. Origin on the road under the middle of the tractor; it spans z -3 .. +3.
# ---------------------------------------------------------------------------------------------

AX_F, AX_R1, AX_R2 = 1.75, -1.2, -2.5   # axles
KINGPIN_Z = -1.85                       # fifth wheel, between the rear axles
FIFTH_Y = 1.1
R = 0.52
WY = R + 0.25 * 0.5                     # wheel collider centre height (rests at mid travel)

TRUCKS = [
    # Cabs grow with the price: a short day cab, a sleeper with a roof deflector, a long-nose, a
    # high sleeper and the flagship's extra-high sleeper.
    #   zb cab back, zw windscreen (cab front), zf front of the bonnet or cab, roof height, top of
    #   the roof deflector (None: no deflector), sleeper bunk, extras
    dict(color="#c8322a", accent="#8c1f1a", stripe="#f0f0f0", zb=1.35, zw=2.86, zf=2.86, roof=2.95, top=None,
         sleeper=False, visor=False, lightbar=False, chrome=False, skirts=False),
    dict(color="#2a5fb0", accent="#1b3f7a", stripe="#f2c230", zb=0.9, zw=2.86, zf=2.86, roof=3.0, top=3.65,
         sleeper=True, visor=True, lightbar=False, chrome=False, skirts=False),
    dict(color="#e08a1e", accent="#a5600e", stripe="#2a2b2e", zb=0.3, zw=1.6, zf=3.25, roof=3.05, top=3.6,
         sleeper=False, visor=True, lightbar=False, chrome=True, skirts=False),
    dict(color="#2f8a4a", accent="#1e5e31", stripe="#e8e8e8", zb=0.75, zw=2.9, zf=2.9, roof=3.6, top=None,
         sleeper=True, visor=True, lightbar=True, chrome=True, skirts=False),
    dict(color="#4a5563", accent="#2c333d", stripe="#c9a227", zb=0.6, zw=2.95, zf=2.95, roof=3.8, top=None,
         sleeper=True, visor=True, lightbar=True, chrome=True, skirts=True),
]

def cab_seat_z(t):
    return t["zw"] - 1.0

def stacks(t):
    """The exhaust stacks behind the cab: (x, top) of each."""
    top = min(t["roof"] + 0.35, 3.95)
    return [(s * 1.05, top) for s in ((-1, 1) if t["chrome"] else (1,))]

def truck_body(t):
    """The tractor's look as two part lists: the outer cab panels that dent (grids), and the
    rest (chassis, trim, interior)."""
    c, acc = t["color"], t["accent"]
    roof, zb, zw, zf = t["roof"], t["zb"], t["zw"], t["zf"]
    nose = zf - zw > 0.01
    xo = 1.25                     # half width
    floor = 1.1
    sill = 2.0                    # bottom of the windows
    head = min(roof - 0.15, sill + 1.0)   # top of the windscreen; a high roof has a tall header
    C = DENT_CELL
    sh, p = [], []
    # chassis: rails, fuel tank, battery box, fenders, fifth wheel
    p.append(boxmm([-0.5, 0.62, -3.0], [0.5, 1.0, 2.9], DARK))
    p.append(cyl([-1.0, 0.75, -0.1], 0.62, 1.2, "#c4c7cc", [90, 0, 0], 12))        # fuel tank
    p.append(boxmm([0.7, 0.5, -0.5], [1.2, 1.0, 0.4], DARK))                          # battery box
    for s in (-1, 1):
        lo, hi = (-1.3, -0.7) if s < 0 else (0.7, 1.3)
        p.append(boxmm([lo, 1.22, -3.0], [hi, 1.28, -0.65], DARK))                     # rear mudguards
    p.append(cyl([0, FIFTH_Y - 0.05, KINGPIN_Z], 1.3, 0.1, "#3c3d40", None, 14))      # fifth wheel plate
    p.append(boxmm([-1.25, 0.45, -3.0], [1.25, 0.6, -2.85], DARK))                    # rear bar
    # cab: thin panels so that the inside is a room
    p.append(boxmm([-xo, floor - 0.12, zb], [xo, floor, zw], DARK))                   # floor
    if nose:
        # long bonnet over the engine, wings over the front wheels, the grille at its front
        hood = 2.05
        sh.append(boxmm([-0.82, 0.95, zw], [0.82, hood, zf], c, cell=C))
        p.append(wedge([0, hood + 0.05, (zw + zf) / 2], [1.64, 0.1, zf - zw], c, front=0.15, back=0.0))
        for s in (-1, 1):
            lo, hi = (-xo, -0.82) if s < 0 else (0.82, xo)
            sh.append(boxmm([lo, 1.08, AX_F - 0.7], [hi, 1.45, zf - 0.05], c, cell=C))  # wings
        sh.append(boxmm([-0.8, 1.0, zf], [0.8, 1.95, zf + 0.05], CHROME, cell=C))       # grille surround
        for i in range(6):
            y = 1.08 + i * 0.14
            sh.append(boxmm([-0.72, y, zf + 0.05], [0.72, y + 0.06, zf + 0.07], DARK))
        sh.append(boxmm([-xo, 1.0, zw - 0.1], [xo, sill, zw], c, cell=C))             # cab front below glass
    else:
        sh.append(boxmm([-xo, 0.55, zf - 0.1], [xo, sill, zf], c, cell=C))             # front below the glass
        sh.append(boxmm([-0.95, 1.25, zf], [0.95, 1.9, zf + 0.04], acc, cell=C))       # grille
        for i in range(4):
            y = 1.33 + i * 0.15
            sh.append(boxmm([-0.9, y, zf + 0.04], [0.9, y + 0.05, zf + 0.06], DARK))
    sh.append(boxmm([-xo - 0.02, 0.45, zf - 0.1], [xo + 0.02, 0.85, zf + 0.14], DARK, cell=C))  # bumper
    sh.append(boxmm([-xo, sill, zw - 0.1], [-xo + 0.14, head, zw], c, cell=C))        # A pillars
    sh.append(boxmm([xo - 0.14, sill, zw - 0.1], [xo, head, zw], c, cell=C))
    sh.append(boxmm([-xo, head, zw - 0.1], [xo, roof, zw], c, cell=C))                # header
    sh.append(boxmm([-xo + 0.14, sill, zw - 0.06], [xo - 0.14, head, zw - 0.04], GLASS, glass=True, cell=C))
    sh.append(boxmm([-xo, 0.55 if not nose else 1.0, zb], [xo, roof, zb + 0.1], c, cell=C))  # back wall
    sh.append(boxmm([-xo - 0.01, roof - 0.02, zb], [xo + 0.01, roof + 0.06, zw + 0.02], c, cell=C))  # roof
    for s in (-1, 1):
        xa, xb = (-xo, -xo + 0.08) if s < 0 else (xo - 0.08, xo)
        bottom = 0.55 if not nose else 1.0
        sh.append(boxmm([xa, bottom, zb], [xb, sill, zw - 0.1], c, cell=C))           # door below the window
        sh.append(boxmm([xa, sill, zb], [xb, roof, zb + 0.45], c, cell=C))            # B pillar
        sh.append(boxmm([xa, head + 0.05, zb + 0.45], [xb, roof, zw - 0.1], c, cell=C))  # above the window
        sh.append(boxmm([xa + 0.02, sill, zb + 0.45], [xb - 0.02, head + 0.05, zw - 0.1], GLASS, glass=True, cell=C))
        sh.append(boxmm([xa - 0.005 * s, 1.3, zb + 0.05], [xb + 0.005 * s, 1.42, zw - 0.12], t["stripe"], cell=C))  # stripe
        # steps under the door
        p.append(boxmm([s * 1.0 - 0.22, 0.42, zw - 2.16], [s * 1.0 + 0.22, 0.48, zw - 1.36], DARK))
        # mirror arm and housing
        p.append(boxmm([s * xo if s > 0 else -xo - 0.3, 2.35, zw - 0.2], [xo + 0.3 if s > 0 else -xo, 2.4, zw - 0.15], DARK))
        p.append(boxmm([s * (xo + 0.25) - 0.06, 1.95, zw - 0.26], [s * (xo + 0.25) + 0.06, 2.6, zw - 0.14], DARK))
        if t["skirts"]:   # side skirts between the axles
            p.append(boxmm([s * xo - 0.03, 0.45, AX_R1 + 0.6], [s * xo + 0.03, 1.0, AX_F - 0.65], acc))
    # headlamp and indicator lenses (the glow objects sit over them); trim on the panels that dent
    # goes with them
    ly = 1.035 if not nose else 1.12
    for s in (-1, 1):
        sh.append(boxmm([s * 0.95 - 0.22, ly - 0.085, zf + 0.04], [s * 0.95 + 0.22, ly + 0.085, zf + 0.09], "#d8dde0"))
        sh.append(boxmm([s * 1.18 - 0.06, ly - 0.085, zf + 0.04], [s * 1.18 + 0.06, ly + 0.085, zf + 0.09], "#c88a30"))
    if t["top"]:   # wind deflector on the roof, rising towards the back
        p.append(wedge([0, (roof + t["top"]) / 2 + 0.03, (zb + zw) / 2 - 0.05], [2.3, t["top"] - roof, zw - zb - 0.1], c,
                       front=0.75, back=0.0))
    if t["visor"]:
        p.append(boxmm([-xo, head - 0.05 if roof - head > 0.4 else roof, zw - 0.05],
                       [xo, (head - 0.05 if roof - head > 0.4 else roof) + 0.07, zw + 0.25], acc))   # sun visor
    if t["lightbar"]:
        for i in range(5):
            x = -0.8 + i * 0.4
            p.append(box([x, roof + 0.14, zw + 0.05], [0.22, 0.12, 0.08], "#f0c040"))
    if roof - head > 0.4:   # a high roof carries the maker's band across its front
        p.append(boxmm([-1.0, head + 0.2, zw], [1.0, head + 0.34, zw + 0.02], t["stripe"]))
    for x, top in stacks(t):   # exhaust stacks behind the cab
        p.append(cyl([x, (1.0 + top) / 2, zb - 0.15], 0.14, top - 1.0, CHROME if t["chrome"] else DARK, None, 10))
    if t["chrome"]:
        sh.append(boxmm([-xo - 0.02, 0.78, zf + 0.14], [xo + 0.02, 0.83, zf + 0.16], CHROME))
    # interior: dashboard, instruments, seats, bunk
    sz = cab_seat_z(t)
    p.append(boxmm([-xo + 0.1, 1.6, zw - 0.55], [xo - 0.1, 1.95, zw - 0.1], "#34363b"))   # dash
    p.append(wedge([-0.55, 2.0, zw - 0.3], [0.7, 0.12, 0.3], "#23252a", front=0.0, back=0.6))  # instrument hood
    p.append(boxmm([-xo + 0.1, 1.93, zw - 0.55], [xo - 0.1, 1.96, zw - 0.1], "#4a4d55"))   # dash top
    for gx in (-0.7, -0.4):                                                                # gauges
        p.append(cyl([gx, 1.99, zw - 0.44], 0.13, 0.02, "#e8eef2", [-70, 0, 0], 12))
        p.append(box([gx, 1.99, zw - 0.45], [0.01, 0.055, 0.01], "#e03020", [-70, 0, 30]))
    p.append(boxmm([0.0, 1.95, zw - 0.45], [0.3, 2.0, zw - 0.2], "#202124"))               # centre console
    p += seat(-0.55, floor + 0.35, sz, "#30343c")
    p += seat(0.55, floor + 0.35, sz, "#30343c")
    if t["sleeper"]:
        p.append(boxmm([-xo + 0.1, floor + 0.35, zb + 0.1], [xo - 0.1, floor + 0.75, zb + 0.7], "#5a4a3a"))  # bunk
        p.append(boxmm([-xo + 0.1, floor, zb + 0.1], [xo - 0.1, floor + 0.35, zb + 0.75], "#3a3c42"))
    return sh, p

def trailer_base():
    """Deck, chassis and lights common to every variant; local origin under the kingpin."""
    p = []
    zf, zr = 1.5, -12.1
    p.append(boxmm([-1.275, 1.15, zr], [1.275, 1.45, zf], "#3a3c40"))            # deck
    p.append(boxmm([-0.5, 0.95, zr + 0.2], [0.5, 1.15, zf - 0.2], DARK))          # rails
    p.append(cyl([0, 1.0, 0], 0.12, 0.3, "#888b90"))                              # kingpin
    for s in (-1, 1):
        p.append(boxmm([s * 0.9 - 0.06, 0.3, -2.4], [s * 0.9 + 0.06, 1.0, -2.28], DARK))   # landing legs
        p.append(boxmm([s * 0.9 - 0.12, 0.25, -2.46], [s * 0.9 + 0.12, 0.3, -2.22], DARK))
        p.append(boxmm([s * 1.1 - 0.16, 1.0, zr + 0.02], [s * 1.1 + 0.16, 1.14, zr + 0.08], "#6a1010"))  # tail lenses
        p.append(boxmm([s * 1.27 - 0.01, 0.6, -7.5], [s * 1.27 + 0.01, 1.1, -3.0], "#8a8d92"))  # side guard
        p.append(boxmm([s * 1.25 - 0.04, 0.6, -12.0], [s * 1.25 + 0.04, 1.35, -8.0], DARK))      # mudguards
    p.append(boxmm([-1.1, 0.5, zr + 0.05], [1.1, 0.65, zr + 0.2], DARK))           # under-run bar
    return p

LOADERS = ["Box", "Tanker", "Containers", "Logs", "Cars"]
# The trailer's mass with each cargo, kg, as real loads weigh: an empty box, full tanker,
# two containers, a stack of logs, six cars.
LOADER_MASS = {"Box": 7000, "Tanker": 18000, "Containers": 17000, "Logs": 16000, "Cars": 15000}

def shade(color, f):
    """The colour darker (f < 1) or lighter (f > 1)."""
    rgb = [int(color[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{max(0, min(255, round(v * f))):02x}" for v in rgb)

def container_ends(z_rear, z_front, col):
    """A container's two ends: a frame of corner posts and rails, a corrugated front wall, and at
    the rear two doors with their ribs, four locking bars with handles, hinges and the maker's
    plate."""
    p = []
    frame, rib = shade(col, 0.62), shade(col, 0.85)
    y0, y1, x = 1.45, 4.0, 1.22
    for z, outward in ((z_rear, -1), (z_front, 1)):
        zo = z + outward * 0.02
        for sx in (-1, 1):   # corner posts
            p.append(boxmm([sx * x - 0.1 if sx > 0 else -x, y0, min(z, zo) - 0.01], [x if sx > 0 else -x + 0.1, y1, max(z, zo) + 0.01], frame))
        p.append(boxmm([-x, y0, min(z, zo) - 0.01], [x, y0 + 0.12, max(z, zo) + 0.01], frame))   # sill
        p.append(boxmm([-x, y1 - 0.12, min(z, zo) - 0.01], [x, y1, max(z, zo) + 0.01], frame))   # header
    # front wall: horizontal corrugation
    for k in range(8):
        y = 1.7 + k * 0.28
        p.append(boxmm([-1.1, y - 0.06, z_front], [1.1, y + 0.06, z_front + 0.03], rib))
    # rear doors
    zd = z_rear - 0.015
    p.append(boxmm([-1.12, y0 + 0.12, zd], [1.12, y1 - 0.12, z_rear], col))
    p.append(boxmm([-0.012, y0 + 0.12, zd - 0.01], [0.012, y1 - 0.12, zd], frame))   # the seam between the doors
    for sx in (-1, 1):
        for k in range(4):   # door ribs
            xr = sx * (0.16 + k * 0.26)
            p.append(boxmm([xr - 0.05, y0 + 0.2, zd - 0.025], [xr + 0.05, y1 - 0.2, zd], rib))
        for xb in (sx * 0.3, sx * 0.85):   # locking bars with their handles and cams
            p.append(cyl([xb, (y0 + y1) / 2, zd - 0.05], 0.05, y1 - y0 - 0.3, "#9a9da2", None, 8))
            p.append(boxmm([xb - 0.02, 2.05, zd - 0.12], [xb + 0.02, 2.5, zd - 0.08], "#9a9da2"))
            for yc in (y0 + 0.17, y1 - 0.17):
                p.append(boxmm([xb - 0.06, yc - 0.04, zd - 0.09], [xb + 0.06, yc + 0.04, zd - 0.02], DARK))
        for yh in (1.8, 2.7, 3.6):   # hinges on the outer edges
            p.append(boxmm([sx * 1.12 - 0.06, yh - 0.06, zd - 0.05], [sx * 1.12 + 0.06, yh + 0.06, zd], DARK))
    p.append(boxmm([0.35, 3.35, zd - 0.03], [0.75, 3.6, zd - 0.02], "#e8e8e8"))   # plate
    return p

def loader_parts(kind, accent):
    p = []
    if kind == "Box":
        p.append(boxmm([-1.275, 1.45, -12.1], [1.275, 4.0, 1.5], "#eeeeea"))
        p.append(boxmm([-1.29, 1.55, -11.9], [-1.275, 1.75, 1.3], accent))
        p.append(boxmm([1.275, 1.55, -11.9], [1.29, 1.75, 1.3], accent))
        p.append(boxmm([-1.29, 3.75, -12.11], [1.29, 4.0, 1.51], "#c8c8c4"))        # roof rail
        for s in (-1, 1):
            p.append(boxmm([s * 0.02 - 0.02, 1.5, -12.12], [s * 0.02 + 0.02, 3.9, -12.1], DARK))  # rear door seam
        p.append(boxmm([-1.2, 1.45, 1.46], [1.2, 3.9, 1.5], "#dcdcd8"))
    elif kind == "Tanker":
        p.append(cyl([0, 2.75, -5.3], 2.4, 12.4, "#d7dade", [90, 0, 0], 18))
        for z in (-11.5, 0.9):
            p.append(cyl([0, 2.75, z], 2.2, 0.2, "#c3c6ca", [90, 0, 0], 18))
        for z in (-9.0, -5.3, -1.6):
            p.append(cyl([0, 2.75, z], 2.44, 0.12, accent, [90, 0, 0], 18))
            p.append(cyl([0, 3.98, z], 0.5, 0.15, "#a8abb0", None, 10))                # manholes
        p.append(boxmm([-0.35, 3.95, -11.0], [0.35, 4.0, 0.4], "#9a9da2"))              # walkway
        p.append(boxmm([-0.95, 1.45, -11.8], [-0.85, 3.9, -11.7], DARK))                # ladder
        for s in (-1, 1):
            p.append(boxmm([s * 0.9 - 0.05, 1.45, -11.2], [s * 0.9 + 0.05, 1.9, 0.6], DARK))  # saddles
    elif kind == "Containers":
        for i, (zc, col) in enumerate([(-2.0, "#b23a2e"), (-8.6, "#2d6aa3")]):
            lo, hi = [-1.22, 1.45, zc - 3.03], [1.22, 4.0, zc + 3.03]
            p.append(boxmm(lo, hi, col))
            for k in range(9):  # corrugation
                z = zc - 2.7 + k * 0.675
                p.append(boxmm([-1.24, 1.55, z - 0.08], [1.24, 3.9, z + 0.08], col))
            p += container_ends(zc - 3.03, zc + 3.03, col)
    elif kind == "Logs":
        for zc in (-0.6, -5.3, -10.0):
            for k, (x, y) in enumerate([(-0.8, 1.8), (0.0, 1.8), (0.8, 1.8), (-0.4, 2.45), (0.4, 2.45), (0.0, 3.1),
                                        (-0.8, 2.45 + 0.0), (0.8, 2.45)]):
                if k >= 6 and zc != -5.3: continue
                d = 0.62 + 0.06 * ((k * 7 + int(-zc)) % 3)
                p.append(cyl([x, y, zc], d, 4.2, "#8a5a33" if k % 2 else "#7a4b2a", [90, 0, 0], 9))
                p.append(cyl([x, y, zc + 2.11], d * 0.85, 0.02, "#d9b27a", [90, 0, 0], 9))
                p.append(cyl([x, y, zc - 2.11], d * 0.85, 0.02, "#d9b27a", [90, 0, 0], 9))
        for z in (1.4, -2.9, -3.1, -7.5, -7.7, -12.0):
            for s in (-1, 1):
                p.append(boxmm([s * 1.2 - 0.06, 1.45, z - 0.06], [s * 1.2 + 0.06, 3.4, z + 0.06], DARK))   # stakes
        p.append(boxmm([-1.275, 1.45, 1.4], [1.275, 3.6, 1.5], DARK))                   # headboard
    elif kind == "Cars":
        # two decks on a frame, three cars on each
        for s in (-1, 1):
            for z in (1.3, -3.0, -7.5, -11.9):
                p.append(boxmm([s * 1.2 - 0.06, 1.45, z - 0.06], [s * 1.2 + 0.06, 3.95, z + 0.06], "#707378"))
            p.append(boxmm([s * 1.2 - 0.06, 2.6, -11.9], [s * 1.2 + 0.06, 2.7, 1.3], "#707378"))
            p.append(boxmm([s * 1.2 - 0.06, 3.9, -11.9], [s * 1.2 + 0.06, 3.98, 1.3], "#707378"))
        p.append(boxmm([-1.1, 2.6, -11.9], [1.1, 2.66, 1.3], "#5a5d62"))              # upper deck
        colors = ["#d8d8d8", "#b02a2a", "#2a4aa0", "#e0c030", "#222222", "#3a8a5a"]
        for deck, y0 in enumerate((1.45, 2.66)):
            for i, zc in enumerate((-0.8, -5.2, -9.6)):
                col = colors[deck * 3 + i]
                p.append(boxmm([-0.85, y0 + 0.18, zc - 2.0], [0.85, y0 + 0.62, zc + 2.0], col))
                p.append(wedge([0, y0 + 0.85, zc - 0.2], [1.5, 0.45, 2.2], col, front=0.3, back=0.25))
                p.append(wedge([0, y0 + 0.85, zc - 0.2], [1.52, 0.33, 1.9], "#2a3540", front=0.3, back=0.25))
                for wz in (zc - 1.3, zc + 1.3):
                    for ws in (-1, 1):
                        p.append(cyl([ws * 0.75, y0 + 0.2, wz], 0.4, 0.2, TYRE, [0, 0, 90], 8))
    return p

TRAILER_AX3 = [-8.6, -9.9, -11.2]
TRAILER_AX2 = [-9.25, -10.55]

def trailer(truck_path, accent):
    base = trailer_base()
    children = [obj("Model", comps=[model(base)])]
    loaders = [obj(k, comps=[model(loader_parts(k, accent))], active=(i == 0)) for i, k in enumerate(LOADERS)]
    children.append(obj("Loaders", children=loaders))
    wheel_t, wheel_c = [], []
    sets = []
    for set_name, axles in (("Axles3", TRAILER_AX3), ("Axles2", TRAILER_AX2)):
        cols, mods = [], []
        for i, z in enumerate(axles):
            for s, side in ((-1, "L"), (1, "R")):
                n = f"{side}{i}"
                cols.append(wheel_collider(n, [s * 1.0, WY, z], R, 70000, 12000))
                mods.append(wheel_model(n, [s * 1.0, R, z], R, 0.3, twin=True, side=s))
                wheel_c.append(f"{set_name}/Wheel Colliders/{n}")
                wheel_t.append(f"{set_name}/Wheels/{n}")
        sets.append(obj(set_name, children=[obj("Wheel Colliders", children=cols), obj("Wheels", children=mods)]))
    children += sets
    children.append(obj("Com1", [0, 1.7, -6.0]))
    children.append(obj("Com2", [0, 1.9, -6.3]))
    children.append(obj("Lights", children=[
        lamp("BrakeLeft", [-1.08, 1.07, -12.16], [0.36, 0.16, 0.04], "#ff2418", brake=True),
        lamp("BrakeRight", [1.08, 1.07, -12.16], [0.36, 0.16, 0.04], "#ff2418", brake=True),
        lamp("Reverse", [0.0, 1.07, -12.16], [0.3, 0.12, 0.04], "#f4f4ff", active=False),
        lamp("IndicatorLeft", [-0.8, 1.07, -12.16], [0.16, 0.12, 0.04], "#ffa21a", active=False),
        lamp("IndicatorRight", [0.8, 1.07, -12.16], [0.16, 0.12, 0.04], "#ffa21a", active=False)]))
    # one collider for the cargo space, one for the deck
    children.append(obj("Body", layer="Vehicle", comps=[
        {"type": "BoxCollider", "size": [2.55, 2.85, 13.6], "center": [0, 2.575, -5.3]}]))
    comps = [
        {"type": "Rigidbody", "mass": LOADER_MASS[LOADERS[0]], "centerOfMass": [0, 1.7, -6.0], "automaticCenterOfMass": False,
         "interpolation": "Interpolate", "angularDrag": 0.05},
        {"type": "TrailerController", "wheelTransforms": wheel_t, "wheelColliders": wheel_c, "COM": "Com1",
         "mass": LOADER_MASS[LOADERS[0]]},
        {"type": "ConfigurableJoint", "connectedBody": truck_path, "anchor": [0, FIFTH_Y, 0],
         "axis": [0, 0, 1], "secondaryAxis": [1, 0, 0],
         "xMotion": "Locked", "yMotion": "Locked", "zMotion": "Locked",
         "angularXMotion": "Limited", "lowAngularXLimit": -5, "highAngularXLimit": 5,
         "angularYMotion": "Limited", "angularYLimit": 8,
         "angularZMotion": "Limited", "angularZLimit": 80,
         "enableCollision": False},
    ]
    return obj("Trailer", [0, 0, KINGPIN_Z], layer="Vehicle", active=False, comps=comps, children=children)

def truck(i, t):
    name = f"Truck{i}"
    root_path = "/" + name
    c = t["color"]
    cols = [
        wheel_collider("FrontLeft", [-1.0, WY, AX_F], R, 132000, 29000),
        wheel_collider("FrontRight", [1.0, WY, AX_F], R, 132000, 29000),
        wheel_collider("RearLeft", [-1.0, WY, AX_R1], R, 105000, 23000),
        wheel_collider("RearRight", [1.0, WY, AX_R1], R, 105000, 23000),
        wheel_collider("RearLeft2", [-1.0, WY, AX_R2], R, 96000, 21000),
        wheel_collider("RearRight2", [1.0, WY, AX_R2], R, 96000, 21000),
    ]
    wheels = [
        wheel_model("FrontLeft", [-1.0, R, AX_F], R, 0.32, side=-1),
        wheel_model("FrontRight", [1.0, R, AX_F], R, 0.32, side=1),
        wheel_model("RearLeft", [-1.0, R, AX_R1], R, 0.3, twin=True, side=-1),
        wheel_model("RearRight", [1.0, R, AX_R1], R, 0.3, twin=True, side=1),
        wheel_model("RearLeft2", [-1.0, R, AX_R2], R, 0.3, twin=True, side=-1),
        wheel_model("RearRight2", [1.0, R, AX_R2], R, 0.3, twin=True, side=1),
    ]
    zf, zw = t["zf"], t["zw"]
    ly = 1.035 if zf - zw < 0.01 else 1.12
    lights = [
        lamp("HeadLeft", [-0.95, ly, zf + 0.1], [0.42, 0.15, 0.03], "#fffbe8", active=False, spot=True),
        lamp("HeadRight", [0.95, ly, zf + 0.1], [0.42, 0.15, 0.03], "#fffbe8", active=False, spot=True),
        lamp("BrakeLeft", [-1.05, 0.55, -3.03], [0.3, 0.14, 0.04], "#ff2418", brake=True),
        lamp("BrakeRight", [1.05, 0.55, -3.03], [0.3, 0.14, 0.04], "#ff2418", brake=True),
        lamp("Reverse", [0.0, 0.55, -3.03], [0.25, 0.12, 0.04], "#f4f4ff", active=False),
        lamp("IndicatorFrontLeft", [-1.18, ly, zf + 0.1], [0.11, 0.15, 0.03], "#ffa21a", active=False),
        lamp("IndicatorFrontRight", [1.18, ly, zf + 0.1], [0.11, 0.15, 0.03], "#ffa21a", active=False),
        lamp("IndicatorRearLeft", [-0.7, 0.55, -3.03], [0.14, 0.14, 0.04], "#ffa21a", active=False),
        lamp("IndicatorRearRight", [0.7, 0.55, -3.03], [0.14, 0.14, 0.04], "#ffa21a", active=False),
        lamp("SideLeft", [-1.27, 1.5, t["zb"] + 0.05], [0.03, 0.08, 0.16], "#ffa21a", active=False),
        lamp("SideRight", [1.27, 1.5, t["zb"] + 0.05], [0.03, 0.08, 0.16], "#ffa21a", active=False),
    ]
    mirrors = obj("Mirrors", active=False, comps=[model([
        boxmm([-1.56, 2.0, zw - 0.245], [-1.44, 2.55, zw - 0.235], "#b8c8d4"),
        boxmm([1.44, 2.0, zw - 0.245], [1.56, 2.55, zw - 0.235], "#b8c8d4")], False)])
    sz = cab_seat_z(t)
    # The wheel leans 20 degrees back from upright, the pose the controller turns it in.
    cab = obj("Cab", children=[
        steering_wheel([-0.55, 2.0, zw - 0.62], 20),
        driver([-0.55, 1.57, sz - 0.05]),
    ])
    shell, body = truck_body(t)
    exhausts = [obj(f"Exhaust{k}", [x, top + 0.02, t["zb"] - 0.15], [-90, 0, 0], comps=[exhaust_smoke()])
                for k, (x, top) in enumerate(stacks(t))]
    trailer_obj = trailer(root_path, t["accent"])
    children = [
        # The body leans (the controller's chassis) with the cab inside it and the mirrors; the
        # colliders do not. The cab's collider is what stations and pick-up points recognise
        # ("mainTruck"); it sits two levels down, so its grandparent is the vehicle.
        obj("Body", layer="Vehicle", comps=[model(body)], children=[obj("Shell", comps=dent_model(shell)), cab, mirrors]),
        obj("Chassis", layer="Vehicle", comps=[
            {"type": "BoxCollider", "size": [1.6, 0.45, 6.0], "center": [0, 0.8, 0.0]}], children=[
            obj("Hull", tag="mainTruck", layer="Vehicle", comps=[
                {"type": "BoxCollider", "size": [2.5, 2.05, 2.1], "center": [0, 2.05, 1.95]}])]),
        obj("COM", [0, 1.1, 0.3]),
        obj("Lights", children=lights),
        obj("Wheel Colliders", children=cols),
        obj("Wheels", children=wheels),
        obj("InView", [-0.55, 2.47, sz - 0.05], [8, 0, 0]),       # just over the driver's head
        marker("CockpitCamera", [0.55, 2.55, sz - 0.6], [12, -12, 0], "CockpitCameraPoint"),
        obj("Exhausts", children=exhausts),
        marker("WheelCamera", [-1.65, 0.9, -0.3], [4, 8, 0], "WheelCameraPoint"),
        trailer_obj,
    ]
    # Cab children hold the driver; the BusBody wants it by name.
    comps = [
        {"type": "Rigidbody", "mass": 9000, "centerOfMass": [0, 1.1, 0.3], "automaticCenterOfMass": False,
         "interpolation": "Interpolate"},
        {"type": "TrailerHitch", "Trailer": "Trailer",
         "PlayerLoader": [f"Trailer/Loaders/{k}" for k in LOADERS],
         "wheelsActive1": ["Trailer/Axles3"], "wheelsActive2": ["Trailer/Axles2"],
         "Com1": "Trailer/Com1", "Com2": "Trailer/Com2", "CurrentTrailer": 0,
         "loaderMasses": [LOADER_MASS[k] for k in LOADERS]},
        {"type": "VehicleController", "parameters": f"truck{i}",
         "FrontLeftWheelCollider": "Wheel Colliders/FrontLeft",
         "FrontRightWheelCollider": "Wheel Colliders/FrontRight",
         "RearLeftWheelCollider": "Wheel Colliders/RearLeft",
         "RearRightWheelCollider": "Wheel Colliders/RearRight",
         "ExtraRearWheelsCollider": ["Wheel Colliders/RearLeft2", "Wheel Colliders/RearRight2"],
         "FrontLeftWheelTransform": "Wheels/FrontLeft", "FrontRightWheelTransform": "Wheels/FrontRight",
         "RearLeftWheelTransform": "Wheels/RearLeft", "RearRightWheelTransform": "Wheels/RearRight",
         "RearLeftWheelTransform_1": "Wheels/RearLeft2", "RearRightWheelTransform_1": "Wheels/RearRight2",
         "ExtraRearWheelsTransform": ["Wheels/RearLeft2", "Wheels/RearRight2"],
         "SteeringWheel": "Body/Cab/SteeringWheel", "COM": "COM", "chassis": "Body",
         **effects(["Body/Shell"], [f"Exhausts/Exhaust{k}" for k in range(len(exhausts))]),
         "headLights": ["Lights/HeadLeft", "Lights/HeadRight"],
         "brakeLights": ["Lights/BrakeLeft", "Lights/BrakeRight", "Trailer/Lights/BrakeLeft", "Trailer/Lights/BrakeRight"],
         "reverseLights": ["Lights/Reverse", "Trailer/Lights/Reverse"]},
        {"type": "BusBody", "InView": "InView", "MirrorObject": "Body/Mirrors", "Driver": "Body/Cab/Driver",
         "PassangerView": "InView"},
        {"type": "IndicatorLamps",
         "LightLeft": ["Lights/IndicatorFrontLeft", "Lights/IndicatorRearLeft", "Lights/SideLeft", "Trailer/Lights/IndicatorLeft"],
         "LightRight": ["Lights/IndicatorFrontRight", "Lights/IndicatorRearRight", "Lights/SideRight", "Trailer/Lights/IndicatorRight"]},
        # Solo the camera looks over the cab's roof at the road ahead; with the trailer it rises
        # over the trailer's roof, the horizon in the upper third.
        {"type": "VehicleCameraDistance", "distance": 6, "height": 6, "heightOffset": 3.0,
         "trailerDistance": 22, "trailerHeight": 8, "trailerHeightOffset": 2.6},
    ]
    return obj(name, layer="Vehicle", comps=comps, children=children)

# ---------------------------------------------------------------------------------------------
# City bus: 12 m, origin on the road under its middle, doors on the right.
# ---------------------------------------------------------------------------------------------

BUS_AX_F, BUS_AX_R = 3.35, -2.65
BUS_R = 0.5
BUS_WY = BUS_R + 0.25 * 0.5

def bus():
    c, acc = "#f2c230", "#2d6aa3"
    zf, zr, xo = 6.0, -6.0, 1.275
    floor, sill, top, roof = 0.55, 1.15, 2.55, 3.0
    p = []
    p.append(boxmm([-xo, 0.35, zr], [xo, floor, zf], DARK))                        # floor / underbody
    # sides: panel below the windows, pillars between window panes, band above
    door_z = (4.6, 5.8)
    for s in (-1, 1):
        xa, xb = (-xo, -xo + 0.06) if s < 0 else (xo - 0.06, xo)
        for (za, zb) in ([(zr, zf)] if s < 0 else [(zr, door_z[0]), (door_z[1], zf)]):
            p.append(boxmm([xa, floor, za], [xb, sill, zb], c, cell=DENT_CELL))
            p.append(boxmm([xa, top, za], [xb, roof, zb], c, cell=DENT_CELL))
        # window panes with pillars
        z = zr + 0.2
        while z < zf - 0.6:
            z2 = min(z + 1.3, zf - 0.4)
            if s > 0 and z2 > door_z[0] - 0.05 and z < door_z[1] + 0.05:
                z = door_z[1] + 0.1
                continue
            p.append(boxmm([xa + 0.01, sill, z], [xb - 0.01, top, z2], GLASS_DARK, glass=True))
            p.append(boxmm([xa, sill, z2], [xb, top, z2 + 0.1], c))
            z = z2 + 0.1
        p.append(boxmm([xa, sill, zr], [xb, top, zr + 0.2], c))
        p.append(boxmm([xa, sill, zf - 0.4], [xb, top, zf], c))
        p.append(boxmm([xa - 0.005 * s, 0.7, zr + 0.05], [xb + 0.005 * s, 0.85, zf - 0.05], acc))  # stripe
    p.append(boxmm([xo - 0.06, sill, door_z[0] - 0.1], [xo, top, door_z[0]], c))   # door frame
    p.append(boxmm([xo - 0.06, top, door_z[0]], [xo, roof, door_z[1]], c))
    p.append(boxmm([-xo, roof - 0.05, zr], [xo, roof, zf], "#e8e8e4"))              # roof
    p.append(boxmm([-0.8, roof, -4.5], [0.8, roof + 0.25, -1.5], "#d0d0cc"))        # roof unit
    # front: panel, windscreen, destination board
    p.append(boxmm([-xo, floor, zf - 0.08], [xo, 1.0, zf], c, cell=DENT_CELL))
    p.append(boxmm([-xo + 0.08, 1.0, zf - 0.05], [xo - 0.08, 2.55, zf - 0.03], GLASS, glass=True, cell=DENT_CELL))
    p.append(boxmm([-xo, 2.55, zf - 0.08], [xo, roof, zf], DARK, cell=DENT_CELL))
    p.append(boxmm([-0.9, 2.65, zf], [0.9, 2.9, zf + 0.01], "#ffb020"))             # destination sign
    p.append(boxmm([-xo - 0.02, 0.35, zf - 0.05], [xo + 0.02, 0.6, zf + 0.08], DARK, cell=DENT_CELL))  # bumper
    for s in (-1, 1):
        p.append(boxmm([s * 0.95 - 0.2, 0.7, zf], [s * 0.95 + 0.2, 0.85, zf + 0.03], "#d8dde0"))
        p.append(boxmm([s * 1.3 - 0.05, 2.0, zf - 0.3], [s * 1.3 + 0.05, 2.5, zf - 0.2], DARK))  # mirror heads
        p.append(boxmm([s * 1.25 - 0.03, 2.45, zf - 0.3], [s * 1.25 + 0.03, 2.5, zf], DARK))
    # rear wall with window
    p.append(boxmm([-xo, floor, zr], [xo, 1.6, zr + 0.08], c))
    p.append(boxmm([-xo + 0.1, 1.6, zr + 0.02], [xo - 0.1, 2.5, zr + 0.06], GLASS_DARK, glass=True))
    p.append(boxmm([-xo, 2.5, zr], [xo, roof, zr + 0.08], c))
    p.append(boxmm([-xo, 0.35, zr - 0.05], [xo, 0.55, zr + 0.05], DARK))
    for s in (-1, 1):
        p.append(boxmm([s * 1.0 - 0.16, 0.9, zr - 0.02], [s * 1.0 + 0.16, 1.05, zr], "#6a1010"))
    # wheel arches, outside and inside the cabin
    for z in (BUS_AX_F, BUS_AX_R):
        for s in (-1, 1):
            lo, hi = (-xo + 0.06, -0.55) if s < 0 else (0.55, xo - 0.06)
            p.append(boxmm([lo, floor, z - 0.62], [hi, 1.1, z + 0.62], "#3a3c42"))
            p.append(boxmm([s * xo - 0.03, 1.0, z - 0.6], [s * xo + 0.03, 1.1, z + 0.6], DARK))
    # interior: driver's cab, dash, seats in rows
    p.append(boxmm([-xo + 0.08, 1.0, zf - 0.7], [xo - 0.08, 1.25, zf - 0.1], "#34363b"))
    p.append(wedge([-0.75, 1.3, zf - 0.45], [0.6, 0.1, 0.3], "#23252a", front=0.0, back=0.6))
    p += seat(-0.75, floor + 0.4, zf - 1.35, "#30343c", 0.55)
    p.append(boxmm([-0.2, floor, zf - 1.9], [-0.15, 1.35, zf - 1.0], "#a8abb0"))    # driver's cab partition
    for row in range(7):
        z = 3.2 - row * 1.2
        for x in (-0.95, -0.45, 0.45, 0.95):
            if z > 3.0 and x > 0: continue
            p += seat(x, floor + 0.35, z, acc, 0.44)
    for z in (3.6, 1.0, -2.0):  # poles
        p.append(cyl([0.25, 1.8, z], 0.05, 2.5, "#d0d0d0", None, 8))
    return p

def bus_prefab():
    cols = [
        wheel_collider("FrontLeft", [-1.05, BUS_WY, BUS_AX_F], BUS_R, 120000, 25000),
        wheel_collider("FrontRight", [1.05, BUS_WY, BUS_AX_F], BUS_R, 120000, 25000),
        wheel_collider("RearLeft", [-1.0, BUS_WY, BUS_AX_R], BUS_R, 170000, 33000),
        wheel_collider("RearRight", [1.0, BUS_WY, BUS_AX_R], BUS_R, 170000, 33000),
    ]
    wheels = [
        wheel_model("FrontLeft", [-1.05, BUS_R, BUS_AX_F], BUS_R, 0.3, side=-1),
        wheel_model("FrontRight", [1.05, BUS_R, BUS_AX_F], BUS_R, 0.3, side=1),
        wheel_model("RearLeft", [-1.0, BUS_R, BUS_AX_R], BUS_R, 0.28, twin=True, side=-1),
        wheel_model("RearRight", [1.0, BUS_R, BUS_AX_R], BUS_R, 0.28, twin=True, side=1),
    ]
    zf, zr = 6.0, -6.0
    lights = [
        lamp("HeadLeft", [-0.95, 0.775, zf + 0.04], [0.4, 0.15, 0.03], "#fffbe8", active=False, spot=True),
        lamp("HeadRight", [0.95, 0.775, zf + 0.04], [0.4, 0.15, 0.03], "#fffbe8", active=False, spot=True),
        lamp("BrakeLeft", [-1.0, 0.975, zr - 0.04], [0.32, 0.15, 0.04], "#ff2418", brake=True),
        lamp("BrakeRight", [1.0, 0.975, zr - 0.04], [0.32, 0.15, 0.04], "#ff2418", brake=True),
        lamp("Reverse", [0.0, 0.975, zr - 0.04], [0.3, 0.12, 0.04], "#f4f4ff", active=False),
        lamp("IndicatorFrontLeft", [-1.2, 0.775, zf + 0.04], [0.1, 0.15, 0.03], "#ffa21a", active=False),
        lamp("IndicatorFrontRight", [1.2, 0.775, zf + 0.04], [0.1, 0.15, 0.03], "#ffa21a", active=False),
        lamp("IndicatorRearLeft", [-0.6, 0.975, zr - 0.04], [0.14, 0.15, 0.04], "#ffa21a", active=False),
        lamp("IndicatorRearRight", [0.6, 0.975, zr - 0.04], [0.14, 0.15, 0.04], "#ffa21a", active=False),
    ]
    door_closed = [1.245, 0.0, 5.2]
    door_open = [1.40, 0.0, 3.95]
    door = obj("Door", door_closed, comps=[model([
        boxmm([-0.03, 0.55, -0.6], [0.03, 2.55, 0.6], "#e0b020"),
        boxmm([-0.035, 0.75, -0.52], [0.035, 2.45, -0.04], GLASS_DARK, glass=True),
        boxmm([-0.035, 0.75, 0.04], [0.035, 2.45, 0.52], GLASS_DARK, glass=True)])])
    seats = []
    k = 0
    for row in range(7):
        z = 3.2 - row * 1.2
        for x in (-0.95, -0.45, 0.45, 0.95):
            if z > 3.0 and x > 0: continue
            seats.append(obj(f"Seat{k}", [x, 0.9, z]))
            k += 1
    mirrors = obj("Mirrors", active=False, comps=[model([
        boxmm([-1.36, 2.02, zf - 0.36], [-1.24, 2.48, zf - 0.355], "#b8c8d4"),
        boxmm([1.24, 2.02, zf - 0.36], [1.36, 2.48, zf - 0.355], "#b8c8d4")], False)])
    children = [
        # The body leans with the driver's cab and the mirrors; the hull collider stays put.
        obj("Body", layer="Vehicle", comps=dent_model(bus()), children=[
            obj("Cab", children=[steering_wheel([-0.75, 1.65, zf - 0.85], 20, 0.5), driver([-0.75, 1.07, zf - 1.35], "#2d6aa3")]),
            mirrors]),
        obj("Frame", layer="Vehicle", children=[
            obj("Hull", tag="mainTruck", layer="Vehicle", comps=[
                {"type": "BoxCollider", "size": [2.55, 2.55, 12.0], "center": [0, 1.725, 0]}])]),
        obj("COM", [0, 1.1, -0.2]),
        obj("Lights", children=lights),
        obj("Wheel Colliders", children=cols),
        obj("Wheels", children=wheels),
        obj("InView", [-0.75, 2.15, zf - 1.37], [10, 0, 0]),  # over the driver's head
        door,
        obj("DoorOpen", door_open),
        obj("DoorClose", door_closed),
        obj("Follow", [0.7, floor_y(), 5.2]),
        obj("FollowDrop", [0.7, floor_y(), 4.6]),
        obj("FollowDrop1", [2.3, 0.0, 5.0]),
        obj("Seats", children=seats),
        obj("PassangerView", [-1.0, 2.55, 5.5], [22, 150, 0]),
        marker("CockpitCamera", [0.4, 2.3, 4.6], [10, -15, 0], "CockpitCameraPoint"),
        marker("WheelCamera", [-1.6, 0.9, 1.0], [4, 8, 0], "WheelCameraPoint"),
    ]
    comps = [
        {"type": "Rigidbody", "mass": 11000, "centerOfMass": [0, 1.1, -0.2], "automaticCenterOfMass": False,
         "interpolation": "Interpolate"},
        {"type": "VehicleController", "parameters": "bus",
         "FrontLeftWheelCollider": "Wheel Colliders/FrontLeft",
         "FrontRightWheelCollider": "Wheel Colliders/FrontRight",
         "RearLeftWheelCollider": "Wheel Colliders/RearLeft",
         "RearRightWheelCollider": "Wheel Colliders/RearRight",
         "FrontLeftWheelTransform": "Wheels/FrontLeft", "FrontRightWheelTransform": "Wheels/FrontRight",
         "RearLeftWheelTransform": "Wheels/RearLeft", "RearRightWheelTransform": "Wheels/RearRight",
         "SteeringWheel": "Body/Cab/SteeringWheel", "COM": "COM", "chassis": "Body",
         **effects(["Body"]),
         "headLights": ["Lights/HeadLeft", "Lights/HeadRight"],
         "brakeLights": ["Lights/BrakeLeft", "Lights/BrakeRight"],
         "reverseLights": ["Lights/Reverse"]},
        {"type": "BusBody", "InView": "InView", "MirrorObject": "Body/Mirrors", "Driver": "Body/Cab/Driver",
         "PassangerView": "PassangerView", "Follow": "Follow", "FollowDrop": "FollowDrop",
         "FollowDrop1": "FollowDrop1", "Door": "Door", "DoorOpen": "DoorOpen", "DoorClose": "DoorClose",
         "DoorSpeed": 1.0, "AutoDoor": True},
        {"type": "IndicatorLamps",
         "LightLeft": ["Lights/IndicatorFrontLeft", "Lights/IndicatorRearLeft"],
         "LightRight": ["Lights/IndicatorFrontRight", "Lights/IndicatorRearRight"]},
        {"type": "VehicleCameraDistance", "distance": 12, "height": 4.5},
    ]
    return obj("Bus", layer="Vehicle", comps=comps, children=children)

def floor_y():
    return 0.55

# ---------------------------------------------------------------------------------------------
# Traffic cars: about 4.5 × 1.8 × 1.5, origin on the road under the middle.
# ---------------------------------------------------------------------------------------------

CAR_R = 0.32
CAR_WY = CAR_R + 0.2 * 0.5

CARS = {
    "car_sedan": dict(color="#9a2830", length=4.6, width=1.8, height=1.45, ax=(1.4, -1.35),
                      cabin=(-0.35, 2.5, 0.3, 0.3), waist=0.9),
    "car_hatch": dict(color="#2f6fb0", length=4.0, width=1.75, height=1.5, ax=(1.25, -1.25),
                      cabin=(-0.55, 2.6, 0.3, 0.12), waist=0.92),
    "car_van": dict(color="#e6e6e2", length=4.9, width=1.9, height=1.95, ax=(1.55, -1.5),
                    cabin=(-0.5, 3.6, 0.22, 0.02), waist=1.0),
}

def car_body(k, c):
    L, W, H = c["length"], c["width"], c["height"]
    hz, hx = L / 2, W / 2
    col = c["color"]
    p = []
    base = 0.4
    waist = c["waist"]
    p.append(boxmm([-hx, base, -hz], [hx, waist, hz], col, cell=DENT_CELL))        # lower body
    p.append(boxmm([-hx - 0.01, base - 0.02, hz - 0.15], [hx + 0.01, base + 0.2, hz + 0.03], DARK, cell=DENT_CELL))   # bumpers
    p.append(boxmm([-hx - 0.01, base - 0.02, -hz - 0.03], [hx + 0.01, base + 0.2, -hz + 0.15], DARK, cell=DENT_CELL))
    p.append(wedge([0, waist + 0.02, hz - 0.45], [W - 0.1, 0.06, 0.9], col, front=0.6, back=0.0))  # bonnet slope
    cz, clen, fs, bs = c["cabin"]
    ch = H - waist
    p.append(wedge([0, waist + ch / 2, cz], [W - 0.12, ch, clen], col, front=fs, back=bs))
    p.append(wedge([0, waist + ch / 2 - 0.02, cz], [W - 0.1, ch - 0.12, clen - 0.12], GLASS_DARK, front=fs, back=bs, glass=True))
    for s in (-1, 1):
        p.append(boxmm([s * hx - 0.01, waist - 0.12, -hz + 0.3], [s * hx + 0.01, waist - 0.06, hz - 0.3], DARK))  # rubbing strip
        p.append(boxmm([s * 0.6 - 0.2, waist - 0.2, hz], [s * 0.6 + 0.2, waist - 0.08, hz + 0.02], "#e8e8e0"))   # head lens
        p.append(boxmm([s * 0.65 - 0.18, waist - 0.16, -hz - 0.02], [s * 0.65 + 0.18, waist - 0.04, -hz], "#7a1010"))
        p.append(boxmm([s * (hx + 0.08) - 0.05, waist + 0.05, cz + clen / 2 - 0.4], [s * (hx + 0.08) + 0.05, waist + 0.18, cz + clen / 2 - 0.25], col))  # mirror
    p.append(boxmm([-0.45, base + 0.08, hz], [0.45, waist - 0.24, hz + 0.02], DARK))  # grille
    return p

def car(key):
    c = CARS[key]
    L = c["length"]
    hz = L / 2
    axf, axr = c["ax"]
    hx = c["width"] / 2 - 0.11
    cols = [
        wheel_collider("FrontLeft", [-hx, CAR_WY, axf], CAR_R, 35000, 3500, mass=20, travel=0.2),
        wheel_collider("FrontRight", [hx, CAR_WY, axf], CAR_R, 35000, 3500, mass=20, travel=0.2),
        wheel_collider("RearLeft", [-hx, CAR_WY, axr], CAR_R, 30000, 3200, mass=20, travel=0.2),
        wheel_collider("RearRight", [hx, CAR_WY, axr], CAR_R, 30000, 3200, mass=20, travel=0.2),
    ]
    wheels = [
        wheel_model("FrontLeft", [-hx, CAR_R, axf], CAR_R, 0.2, side=-1),
        wheel_model("FrontRight", [hx, CAR_R, axf], CAR_R, 0.2, side=1),
        wheel_model("RearLeft", [-hx, CAR_R, axr], CAR_R, 0.2, side=-1),
        wheel_model("RearRight", [hx, CAR_R, axr], CAR_R, 0.2, side=1),
    ]
    w = c["waist"]
    lights = [
        lamp("HeadLeft", [-0.6, w - 0.14, hz + 0.03], [0.38, 0.1, 0.02], "#fffbe8", active=False),
        lamp("HeadRight", [0.6, w - 0.14, hz + 0.03], [0.38, 0.1, 0.02], "#fffbe8", active=False),
        lamp("BrakeLeft", [-0.65, w - 0.1, -hz - 0.03], [0.34, 0.1, 0.02], "#ff2418", brake=True),
        lamp("BrakeRight", [0.65, w - 0.1, -hz - 0.03], [0.34, 0.1, 0.02], "#ff2418", brake=True),
        lamp("Reverse", [0.0, w - 0.1, -hz - 0.03], [0.2, 0.08, 0.02], "#f4f4ff", active=False),
    ]
    name = "".join(part.capitalize() for part in key.split("_"))
    mass = 1900 if key == "car_van" else 1300
    comps = [
        {"type": "Rigidbody", "mass": mass, "centerOfMass": [0, 0.55, 0.1], "automaticCenterOfMass": False,
         "interpolation": "Interpolate"},
        {"type": "VehicleController", "parameters": "car" if key != "car_van" else {"base": "car", "engineTorque": 700, "maxspeed": 140},
         "canControl": False,
         "FrontLeftWheelCollider": "Wheel Colliders/FrontLeft",
         "FrontRightWheelCollider": "Wheel Colliders/FrontRight",
         "RearLeftWheelCollider": "Wheel Colliders/RearLeft",
         "RearRightWheelCollider": "Wheel Colliders/RearRight",
         "FrontLeftWheelTransform": "Wheels/FrontLeft", "FrontRightWheelTransform": "Wheels/FrontRight",
         "RearLeftWheelTransform": "Wheels/RearLeft", "RearRightWheelTransform": "Wheels/RearRight",
         "COM": "COM", "chassis": "Body", **effects(["Body"], radius=0.6, depth=1.2),
         "headLights": ["Lights/HeadLeft", "Lights/HeadRight"],
         "brakeLights": ["Lights/BrakeLeft", "Lights/BrakeRight"],
         "reverseLights": ["Lights/Reverse"]},
    ]
    children = [
        # The body leans; its collider does not.
        obj("Body", layer="Traffic", comps=dent_model(car_body(key, c))),
        obj("Frame", layer="Traffic", comps=[
            {"type": "BoxCollider", "size": [c["width"], c["height"] - 0.35, L], "center": [0, 0.3 + (c["height"] - 0.3) / 2, 0]}]),
        obj("COM", [0, 0.55, 0.1]),
        obj("Lights", children=lights),
        obj("Wheel Colliders", children=cols),
        obj("Wheels", children=wheels),
    ]
    return obj(name, layer="Traffic", comps=comps, children=children)

# Underrun guards: low bars at the rear and sides of the tractor and the trailer, so that a car
# (whose obstacle rays and bumpers sit lower than the chassis) sees and strikes the rig instead of
# passing under it. Thin, off the "Wheel" layer and clear of the wheels and the kingpin, so they
# barely touch the inertia and never the driving.
GUARD_LO, GUARD_HI, GUARD_T = 0.35, 0.9, 0.05

def guard(name, x0, x1, z0, z1):
    size = [round(x1 - x0, 4), GUARD_HI - GUARD_LO, round(z1 - z0, 4)]
    centre = [round((x0 + x1) / 2, 4), (GUARD_LO + GUARD_HI) / 2, round((z0 + z1) / 2, 4)]
    return obj(name, layer="Vehicle", comps=[{"type": "BoxCollider", "size": size, "center": centre}])

def with_underrun_guards(truck_doc):
    w = 1.2  # tractor: just outside the tyres' outer faces (1.16)
    front_gap = AX_F - R - 0.1           # behind the front tyres, steered too
    rear_gap = AX_R1 + R + 0.1           # ahead of the first rear tyres
    rear_end = AX_R2 - R - 0.05          # behind the last tyres
    tractor = obj("Guards", children=[
        guard("Rear", -1.15, 1.15, rear_end - GUARD_T, rear_end),
        guard("Left", -w - GUARD_T, -w, rear_gap, front_gap),
        guard("Right", w, w + GUARD_T, rear_gap, front_gap)])
    tw = 1.25  # trailer: inside its 2.55 m body
    first_axle = max(TRAILER_AX3[0], TRAILER_AX2[0]) + R + 0.1
    last_axle = min(TRAILER_AX3 + TRAILER_AX2) - R - 0.3
    trailer_guards = obj("Guards", children=[
        guard("Rear", -1.2, 1.2, last_axle - GUARD_T, last_axle),
        # from behind the tractor's rear tyres at full lock to ahead of the first trailer axle
        guard("Left", -tw - GUARD_T, -tw, first_axle, -3.0),
        guard("Right", tw, tw + GUARD_T, first_axle, -3.0)])
    truck_doc["children"].append(tractor)
    trailer_doc = next(c for c in truck_doc["children"] if c["name"] == "Trailer")
    trailer_doc["children"].append(trailer_guards)
    return truck_doc

# ---------------------------------------------------------------------------------------------
# The crash yard (content/scenes/crash_yard.scene.json): a paved yard where the vehicles' crash
# and smoke effects are tried: a wall with a long run-up, a truck parked on its side, the five
# trucks in a row, a container rig, and camera points for looking at each.
# ---------------------------------------------------------------------------------------------

def yard_scene():
    def unlit_box(name, pos, size, color, collider=True):
        comps = [{"type": "BoxCollider", "size": size}] if collider else []
        return obj(name, pos, comps=comps, children=[obj("Look", scale=size, comps=[
            {"type": "MeshFilter", "mesh": "cube"},
            {"type": "MeshRenderer", "materials": [{"name": name, "shader": "Lit", "color": color, "smoothness": 0.1}]}])])
    def view(name, pos, rot=None):
        return obj(name, pos, rot)
    def truck_at(name, i, pos, rot=None, driver=False, **fields):
        vc = {"type": "VehicleController"}
        if not driver: vc["mobileController"] = True   # its pedals are the scenario's to set
        vc.update(fields)
        o = {"name": name, "prefab": f"vehicles/truck{i}", "position": pos, "components": [vc]}
        if rot: o["rotation"] = rot
        if driver: o["tag"] = "Player"
        return o
    world = obj("World", children=[
        obj("Settings", comps=[{"type": "RenderSettings", "fog": True, "fogStartDistance": 400, "fogEndDistance": 1500,
                                "shadowDistance": 90}]),
        obj("Sun", [0, 30, 0], [40, 60, 0], comps=[{"type": "Light", "color": "#fff2dcff", "intensity": 1.05,
                                                   "shadows": "Soft", "shadowStrength": 0.85}]),
        obj("Main Camera", [10, 4, 40], [10, -150, 0], tag="MainCamera", comps=[
            {"type": "Camera", "fieldOfView": 55, "nearClipPlane": 0.2, "farClipPlane": 1600}, {"type": "AudioListener"}]),
        obj("Ground", layer="Road", comps=[
            {"type": "MeshCollider", "vertices": [[-400, 0, -400], [-400, 0, 400], [400, 0, 400], [400, 0, -400]],
             "triangles": [0, 1, 2, 0, 2, 3]}], children=[obj("Look", scale=[80, 1, 80], comps=[
                 {"type": "MeshFilter", "mesh": "plane"},
                 {"type": "MeshRenderer", "castShadows": False,
                  "materials": [{"name": "Yard", "shader": "Lit", "color": "#7d8084ff", "smoothness": 0.05}]}])]),
        unlit_box("Wall", [0, 2, 60.5], [8, 4, 1], "#6f7378ff"),
    ])
    views = obj("Views", children=[
        view("Dent", [-3.5, 2.4, 56], [6, 142, 0]),           # the crashed truck, backed off, beside an undamaged one
        view("Sparks", [-5.5, 1.6, 54.5], [2, 50, 0]),         # the wall's corner at the moment of the crash
        view("Row", [38, 5.0, 19], [9, 131, 0]),              # the five trucks side by side
        view("Doors", [-37.5, 2.6, -25], [4, 12, 0]),          # behind the container rig
        view("Side", [-20, 0, -40]),                          # where the overturned truck ends up
    ])
    # Only the crash truck, the one on its side and the braking one answer the pedals.
    row = [truck_at(f"Row{i}", i, [44 + 8 * i, 0, 0], canControl=False) for i in range(5)]
    objects = [world, views,
               truck_at("CrashTruck", 1, [0, 0, -140], driver=True, mobileController=True),
               truck_at("Parked", 1, [5.5, 0, 47.5], canControl=False),
               truck_at("SideTruck", 0, [-20, 1.3, -40], [0, 0, 90]),
               {"name": "ContainerRig", "prefab": "vehicles/truck3", "position": [-40, 0, 0],
                "components": [{"type": "VehicleController", "mobileController": True, "canControl": False},
                               {"type": "TrailerHitch", "CurrentTrailer": 2}]},
               dict(truck_at("BrakeTruck", 4, [-70, 0, -150]),   # driven hard and braked: tyre smoke
                    children=[obj("SmokeView", [4.5, 2.4, -9.5], [10, -22, 0])])] + row
    return {"objects": objects}

def write(name, doc, folder=OUT):
    path = os.path.join(folder, name + ".prefab.json")
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")

os.makedirs(OUT, exist_ok=True)
for i, t in enumerate(TRUCKS):
    write(f"truck{i}", with_underrun_guards(truck(i, t)))
write("bus", bus_prefab())
for k in CARS:
    write(k, car(k))
EFFECTS = os.path.join(OUT, "..", "effects")
os.makedirs(EFFECTS, exist_ok=True)
for k, doc in effect_prefabs().items():
    write(k, doc, EFFECTS)
with open(os.path.join(OUT, "..", "..", "scenes", "crash_yard.scene.json"), "w") as f:
    json.dump(yard_scene(), f, indent=1)
    f.write("\n")

# ---------------------------------------------------------------------------------------------
# Traffic trucks: tractors in colours the player's trucks never wear, without the player's
# parts (trailer, hitch, cab view, camera points, indicators, the tag stations know the player
# by), on the traffic layer as the cars are. They keep the tractor's underrun guards, so that
# the cars behind see them.
# ---------------------------------------------------------------------------------------------

# The player's first three cab shapes in the traffic's own colours.
TRAFFIC_TRUCKS = [
    dict(TRUCKS[1], color="#e6e6e1", accent="#9aa3ad", stripe="#2a5fb0"),
    dict(TRUCKS[0], color="#e0b11c", accent="#9c7a0e", stripe="#2a2b2e", lightbar=True),
    dict(TRUCKS[2], color="#6a3f8e", accent="#46295f", stripe="#e8e8e8"),
]
PLAYER_ONLY_CHILDREN = {"Trailer", "InView", "CockpitCamera", "WheelCamera", "Mirrors"}
PLAYER_ONLY_COMPONENTS = {"TrailerHitch", "BusBody", "IndicatorLamps", "VehicleCameraDistance"}

def traffic_truck(i, t):
    doc = with_underrun_guards(truck(0, t))
    doc["name"] = f"TrafficTruck{i}"
    def strip(o):
        if o.get("layer") == "Vehicle":
            o["layer"] = "Traffic"
        if o.get("tag") == "mainTruck":
            del o["tag"]
        o["children"] = [strip(c) for c in o.get("children", []) if c["name"] not in PLAYER_ONLY_CHILDREN]
        if not o["children"]:
            del o["children"]
        return o
    strip(doc)
    doc["components"] = [c for c in doc["components"] if c["type"] not in PLAYER_ONLY_COMPONENTS]
    controller = next(c for c in doc["components"] if c["type"] == "VehicleController")
    controller["canControl"] = False
    for key in ("brakeLights", "reverseLights"):
        controller[key] = [l for l in controller[key] if not l.startswith("Trailer/")]
    return doc

for i, t in enumerate(TRAFFIC_TRUCKS):
    write(f"traffic_truck{i}", traffic_truck(i, t))
print("written to", OUT)
