"""The menu screens' tween pieces, the MenuController of each scene, and the garage's truck panel.

Called by gen_scenes.py on each scene's canvas before it is written; it adds components and nodes
to the panels gen_scenes.py built and returns the GameController fields it adds.
"""
import gen_scenes as g

MC = "/MenuController"


def find(node, path):
    """The node at `path` below `node` ("StorePanel/Close")."""
    for name in path.split("/"):
        node = next(c for c in node.children if c.name == name)
    return node


def rewire(node, *calls):
    for c in node.components:
        if c["type"] == "Button":
            c["onClick"] = list(calls)


def piece(kind, duration, ease="OutQuad", auto=False, **values):
    c = {"type": "TweenPiece", "kind": kind, "duration": duration, "ease": ease, "autoPlay": auto}
    c.update(values)
    return c


def slide(node, frm, to=(0, 0), duration=0.45, ease="OutBack", auto=False):
    node.add(piece("AnchorPosition", duration, ease, auto, **{"from": [frm[0], frm[1], 0], "to": [to[0], to[1], 0]}))
    return node.path


def pop(node, duration=0.35, ease="OutBack", auto=False):
    node.add(piece("Scale", duration, ease, auto, **{"from": [0.3, 0.3, 1], "to": [1, 1, 1]}))
    return node.path


def fade_in(node, duration=0.35):
    """Fades a panel in where it stands, so its buttons take presses from the first frame."""
    node.add({"type": "CanvasGroup"}, piece("Fade", duration, "OutQuad", True, fromAlpha=0, toAlpha=1))
    return node.path


def fades(cv, backdrop_before=None, backdrop=True):
    """The full-screen fade that uncovers a cut, and the dim backdrop behind a card; returns paths."""
    fade = g.Node("FadePanel", cv, active=False).add(g.stretch(), g.image("ui/white", g.DARK, raycast=False))
    fade.add(piece("Fade", 0.4, "InQuad", fromAlpha=1, toAlpha=0))
    if not backdrop:
        return fade.path, None
    shade = g.Node("FadeSettingPanel", None, active=False).add(g.stretch(), g.image("ui/white", g.SHADE))
    shade.parent = cv
    # Faded out, it goes, or its dark would still take every press.
    shade.add(piece("Fade", 0.3, "OutQuad", fromAlpha=0, toAlpha=0.85,
                    onRewind=[g.call("MenuController.OnStoreToGarage", target=MC)]))
    at = next(i for i, c in enumerate(cv.children) if c.name == backdrop_before) if backdrop_before else len(cv.children)
    cv.children.insert(at, shade)
    return fade.path, shade.path


def controller(objects, fields, exit_pop=True):
    """The scene's MenuController; its child pops the exit dialog's card, which the scene adds last."""
    mc = {"name": "MenuController", "components": [dict({"type": "MenuController"}, **fields)]}
    if exit_pop:
        mc["children"] = [{"name": "ExitPop", "components": [piece("Scale", 0.35, "OutBack", target="/Canvas/ExitPanel/Card",
                                                                    **{"from": [0.3, 0.3, 1], "to": [1, 1, 1]})]}]
        mc["components"][0]["ExitMenu"] = [MC + "/ExitPop"]
    objects.append(mc)


# ---- garage: home page, store, city map ----

def garage(objects, cv):
    fade, shade = fades(cv, "InfoPanel")
    store, city = find(cv, "StorePanel"), find(cv, "CityMapPanel")
    rewire(find(cv, "ProfileBottomPanel/StoreButton"), g.call("MenuController.GarageToStore", target=MC))
    rewire(find(cv, "ProfileBottomPanel/MapButton"), g.call("MenuController.GarageToCityMap", target=MC))
    rewire(find(store, "Close"), g.call("MenuController.StoreToGarage", target=MC))
    rewire(find(city, "Close"), g.call("MenuController.CityMapToGarage", target=MC))
    home = [fade_in(find(cv, "ProfileBottomPanel")), fade_in(find(cv, "ProfileTopPanel"))]
    controller(objects, {"FadePanel": fade, "FadeSettingPanel": shade, "HomePage": home,
                         "Store": [slide(store, (0, -1150))], "CityMap": [pop(city, 0.45)]})
    return {}


# ---- Home: the showcase and the truck panel ----

STATS = [("speed_img", "速度"), ("pickup_img", "拉力"), ("handle_img", "操控")]


def showcase(objects):
    """A lit turntable under the trucks; the shown truck turns on it with its trailer behind."""
    objects += [
        {"name": "Platform", "position": [0, -0.42, 0], "scale": [17, 0.16, 17],
         "components": [{"type": "MeshFilter", "mesh": "cylinder"},
                        {"type": "MeshRenderer", "materials": [{"name": "Turntable", "shader": "Lit",
                                                                "color": "#2b3446ff", "smoothness": 0.6}]}]},
        {"name": "PlatformRim", "position": [0, -0.47, 0], "scale": [17.6, 0.1, 17.6],
         "components": [{"type": "MeshFilter", "mesh": "cylinder"},
                        {"type": "MeshRenderer", "materials": [{"name": "Rim", "shader": "Lit", "color": "#b07a22ff",
                                                                "smoothness": 0.5}]}]},
        {"name": "ShowLight", "position": [-8, 14, -8], "rotation": [55, 40, 0],
         "components": [{"type": "Light", "lightType": "Spot", "color": "#fff6e8ff", "intensity": 2.2, "range": 45,
                         "spotAngle": 60}]},
    ]
    for o in objects:
        if o.get("name") == "Main Camera":
            # Far enough back that the whole rig stays in view as it turns.
            o["position"], o["rotation"] = [-22.5, 6.5, -8.2], [13, 70, 0]
        if o.get("name", "").startswith("Truck"):
            # On show: held still by nothing but the turntable's turn.
            o["components"] += [{"type": "Rigidbody", "isKinematic": True}, {"type": "Spin", "degreesPerSecond": [0, 18, 0]}]


def truck_panel(cv, panel):
    s = panel.path
    # Browse arrows at the screen's sides, over the showcase.
    g.round_button(cv, "TruckPrev", (0, 0.5), (110, 60), "arrow_left", [g.call("GameController.TruckPrev")], 150)
    g.round_button(cv, "TruckNext", (1, 0.5), (-110, 60), "arrow_right", [g.call("GameController.TruckNext")], 150)
    info = g.card(panel, "Info", (520, 230), anchor=(0, 0), pos=(330, 400), color=g.PANEL_SOFT)
    g.label(info, "NameText", "", (0.5, 1), (0, -45), (480, 70), 48, g.WHITE)
    for i, (field, caption) in enumerate(STATS):
        y = -100 - 42 * i
        g.label(info, caption, caption, (0, 1), (70, y), (110, 40), 30, g.MUTED)
        g.Node(field + "_back", info).add(g.rect((0, 1), (300, y), (300, 22)),
                                          g.image("ui/rounded", "#2a364dff", sliced=10, raycast=False))
        bar = g.Node(field, info).add(g.rect((0, 1), (300, y), (300, 22)),
                                      g.image("ui/rounded", [g.GREEN, g.AMBER, g.BLUE][i], raycast=False))
        bar.components[-1].update({"imageType": "Filled", "fillAmount": 0.5})
    price = g.card(panel, "PriceTextButton", (300, 110), anchor=(0.5, 0), pos=(-470, 110), color=g.PANEL_SOFT)
    g.icon(price, "coin", 64, g.AMBER, "CoinIcon", (-95, 0))
    g.label(price, "PriceText", "0", (0.5, 0.5), (30, 0), (200, 80), 48, g.AMBER)
    g.pill_button(panel, "BuyInGarage", (0.5, 0), (470, 110), (340, 150), "购买", [g.call("GameController.BuyTruck")],
                  g.AMBER, "cart", 52)
    trailer = g.card(panel, "Trailer", (380, 110), anchor=(1, 0), pos=(-240, 330), color=g.PANEL_SOFT)
    g.round_button(trailer, "TrailerPre", (0, 0.5), (55, 0), "arrow_left", [g.call("GameController.TrailerPre")], 96)
    g.label(trailer, "Caption", "挂车", (0.5, 0.5), (0, 0), (160, 70), 40)
    g.round_button(trailer, "TrailerNext", (1, 0.5), (-55, 0), "arrow_right", [g.call("GameController.TrailerNext")], 96)
    tips = g.card(cv, "tips", (640, 150), anchor=(0.5, 0.5), pos=(0, 120), color="#b3261ef0", active=False)
    g.icon(tips, "coin", 72, g.AMBER, "CoinIcon", (-230, 0))
    g.label(tips, "Hint", "金币不足!", (0.5, 0.5), (40, 0), (460, 100), 52)
    tips.add(piece("Scale", 0.3, "OutBack", **{"from": [0.4, 0.4, 1], "to": [1, 1, 1]}))
    cv.add({"type": "TruckStatsPanel", **{f: f"{s}/Info/{f}" for f, _ in STATS}})
    return {"NameText": s + "/Info/NameText", "PriceText": s + "/PriceTextButton/PriceText",
            "BuyInGarage": s + "/BuyInGarage", "PriceTextButton": s + "/PriceTextButton",
            "DriveButton": s + "/DriveButton", "tips": cv.path + "/tips",
            "TruckName": ["城市短途", "区域干线", "重载牵引", "长途旗舰", "越野王者"]}


def home(objects, cv):
    showcase(objects)
    # Under every panel: drags on the showcase turn the truck, long swipes browse.
    drag = g.Node("ShowcaseDrag").add(g.stretch(), g.image("ui/white", "#00000000"),
                                      {"type": "GarageDragRotator", "speed": 0.6})
    drag.parent = cv
    cv.children.insert(0, drag)
    fields = truck_panel(cv, find(cv, "TruckPanel"))
    fade, shade = fades(cv)
    controller(objects, {"FadePanel": fade, "FadeSettingPanel": shade,
                         "HomePage": [fade_in(find(cv, "TruckPanel"))]})
    return fields


# ---- PlayOne: settings, job board and result ----

def play_one(objects, cv):
    fade, _ = fades(cv, backdrop=False)
    # The drive's back key pauses; the exit dialog is reached from the pause card.
    controller(objects, exit_pop=False, fields={"FadePanel": fade, "SettingsPage": [slide(find(cv, "SettingPanel"), (1500, 0))],
                         "JobPage": [pop(find(cv, "JobPanel"), 0.4)],
                         "JobCompletePage": [slide(find(cv, "CompletePanel"), (0, 1150))]})
    return {}
