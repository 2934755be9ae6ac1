#!/usr/bin/env python3
"""Writes content/scenes/{garage,Home,PlayOne}.scene.json: the three scenes' worlds and panels.

The panels share one palette and one set of pieces (rounded panels with a soft shadow, round icon
buttons, bars), laid out on the 1920 x 1080 reference canvas. Buttons are at least 110 units
across so that a thumb hits them on a phone. Run tools/gen_scenes.py after changing it.
"""
import json
import os

from scenes import cameras, dashboard, drive_controls, jobs, menus, result, route, skidmarks, traffic

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "scenes")

# ---- palette ----
PANEL = "#17243cff"      # card body
PANEL_SOFT = "#101a2cc8"  # bars over the world
BUTTON = "#0f1a2ee0"     # round buttons over the world
RIM = "#ffffff30"
WHITE = "#ffffffff"
MUTED = "#aebbd0ff"
AMBER = "#ffb52eff"
GREEN = "#2fcf72ff"
BLUE = "#3b8cffff"
RED = "#ff5747ff"
DARK = "#0a1120ff"
SHADE = "#050a14d8"

GC = "/GameController"


def call(method, arg=None, target=GC):
    c = {"target": target, "call": method}
    if arg is not None:
        c["arg"] = arg
    return c


class Node:
    def __init__(self, name, parent=None, active=True):
        self.name, self.parent, self.active = name, parent, active
        self.components, self.children = [], []
        if parent:
            parent.children.append(self)

    @property
    def path(self):
        return (self.parent.path if self.parent else "") + "/" + self.name

    def add(self, *components):
        self.components.extend(components)
        return self

    def json(self):
        out = {"name": self.name}
        if not self.active:
            out["active"] = False
        if self.components:
            out["components"] = self.components
        if self.children:
            out["children"] = [c.json() for c in self.children]
        return out


def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None, anchor_max=None):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor),
            "pivot": list(pivot or (0.5, 0.5)), "anchoredPosition": list(pos), "size": list(size)}


def stretch(inset=0):
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [0, 0],
            "size": [-2 * inset, -2 * inset]}


def image(sprite, color=WHITE, sliced=None, raycast=True, aspect=False):
    c = {"type": "Image", "sprite": sprite, "color": color}
    if sliced:
        c.update({"imageType": "Sliced", "border": [sliced] * 4})
    if not raycast:
        c["raycastTarget"] = False
    if aspect:
        c["preserveAspect"] = True
    return c


def text(value, size=40, color=WHITE, align="MiddleCenter"):
    return {"type": "Text", "text": value, "fontSize": size, "color": color, "alignment": align,
            "horizontalOverflow": "Overflow"}


def button(*calls):
    return {"type": "Button", "onClick": list(calls)}


def label(parent, name, value, anchor, pos, size, font=40, color=WHITE, align="MiddleCenter", active=True):
    return Node(name, parent, active).add(rect(anchor, pos, size), text(value, font, color, align))


def icon(parent, sprite, size, color=WHITE, name="Icon", pos=(0, 0)):
    return Node(name, parent).add(rect((0.5, 0.5), pos, (size, size)), image("hud/" + sprite, color, raycast=False))


def round_button(parent, name, anchor, pos, sprite, calls, size=130, color=BUTTON, tint=WHITE, caption=None,
                 active=True):
    """A round icon button; `caption` writes a small label under it."""
    # Without calls it is a hold button: its input ramps while a finger is on it.
    press = button(*calls) if calls else {"type": "TouchPedalButton"}
    n = Node(name, parent, active).add(rect(anchor, pos, (size, size)), image("ui/circle", color), press)
    Node("Rim", n).add(stretch(), image("ui/ring", RIM, raycast=False))
    icon(n, sprite, int(size * 0.52), tint)
    if caption:
        label(n, "Caption", caption, (0.5, 0), (0, -26), (size + 80, 40), 28, MUTED)
    return n


def pill_button(parent, name, anchor, pos, size, caption, calls, color=BLUE, sprite=None, font=44, active=True):
    """A wide rounded button with an icon and a word, the menus' main kind."""
    n = Node(name, parent, active).add(rect(anchor, pos, size), image("hud/panel", color, sliced=40), button(*calls))
    if sprite:
        icon(n, sprite, int(size[1] * 0.46), WHITE, pos=(-size[0] / 2 + size[1] * 0.55, 2))
        label(n, "Label", caption, (0.5, 0.5), (size[1] * 0.28, 2), (size[0] - size[1], size[1]), font)
    else:
        label(n, "Label", caption, (0.5, 0.5), (0, 2), size, font)
    return n


def card(parent, name, size, title=None, pos=(0, 0), anchor=(0.5, 0.5), active=True, color=PANEL):
    n = Node(name, parent, active).add(rect(anchor, pos, size), image("hud/panel", color, sliced=40))
    if title:
        label(n, "Title", title, (0.5, 1), (0, -70), (size[0] - 120, 80), 56, WHITE)
    return n


def modal(parent, name, size, title, active=True):
    """A card over a darkened screen that takes every pointer, so nothing behind it is pressed."""
    n = Node(name, parent, active).add(stretch(), image("ui/white", SHADE))
    c = card(n, "Card", size, title)
    return n, c


def bar(parent, name, anchor, pos, size, back, fill, value, max_value=1.0, direction="LeftToRight"):
    n = Node(name, parent).add(rect(anchor, pos, size), image("ui/rounded", back, sliced=16, raycast=False))
    area = Node("Fill Area", n).add(stretch(4))
    Node("Fill", area).add(stretch(), image("ui/rounded", fill, sliced=16, raycast=False))
    n.add({"type": "Slider", "value": value, "maxValue": max_value, "direction": direction,
           "fillRect": area.path + "/Fill", "interactable": False})
    return n


def slider(parent, name, anchor, pos, size, value=1.0):
    n = Node(name, parent).add(rect(anchor, pos, size), image("ui/rounded", "#2b3a55ff", sliced=16))
    area = Node("Fill Area", n).add(stretch(6))
    Node("Fill", area).add(stretch(), image("ui/rounded", AMBER, sliced=16, raycast=False))
    handle_area = Node("Handle Area", n).add(stretch())
    Node("Handle", handle_area).add(rect((0, 0), (0, 0), (70, 14), pivot=(0.5, 0.5), anchor_max=(0, 1)),
                                    image("ui/circle", WHITE))
    n.add({"type": "Slider", "value": value, "fillRect": area.path + "/Fill",
           "handleRect": handle_area.path + "/Handle", "targetGraphic": handle_area.path + "/Handle"})
    return n


# ---- pieces every scene has ----

def loading_screen(canvas):
    n = Node("LoadingScreen", canvas, active=False).add(stretch(), image("ui/white", "#0b1322ff"))
    # The first three children are the animated pictures.
    for i in range(3):
        Node(f"Step{i + 1}", n).add(rect((0.5, 0.5), (-180 + 180 * i, -40), (140, 140)),
                                    image("hud/truck", [AMBER, GREEN, BLUE][i], raycast=False))
    label(n, "Title", "加载中...", (0.5, 0.5), (0, 120), (800, 100), 64)
    bar(n, "Road", (0.5, 0.5), (0, -160), (620, 14), "#24324cff", "#24324cff", 1.0)
    return n


def exit_panel(canvas):
    n, c = modal(canvas, "ExitPanel", (900, 520), "退出游戏?", active=False)
    label(c, "Question", "确定要退出游戏吗?", (0.5, 0.5), (0, 30), (800, 80), 44, MUTED)
    pill_button(c, "Quit", (0.5, 0), (-200, 110), (340, 130), "退出", [call("GameController.QuitGame")], RED)
    pill_button(c, "Stay", (0.5, 0), (200, 110), (340, 130), "继续", [call("GameController.ExitToGame")], GREEN)
    return n


def settings_panel(canvas, close_calls, pos=(0, 0)):
    n = card(canvas, "SettingPanel", (1000, 760), "设置", pos=pos, active=False)
    icon(n, "music", 80, AMBER, "MusicIcon", (-380, 190))
    label(n, "MusicLabel", "音乐", (0.5, 0.5), (-250, 190), (140, 80), 40)
    slider(n, "MusicSlider", (0.5, 0.5), (120, 190), (520, 56))
    icon(n, "speaker", 80, AMBER, "EffectIcon", (-380, 70))
    label(n, "EffectLabel", "音效", (0.5, 0.5), (-250, 70), (140, 80), 40)
    slider(n, "EffectSlider", (0.5, 0.5), (120, 70), (520, 56))
    label(n, "ControlsLabel", "操作方式", (0.5, 0.5), (0, -40), (600, 70), 40, MUTED)
    # The markers follow the control check's own pairing: TouchOn marks the wheel, SteerOn the buttons.
    for i, (name, sprite, layout, marker, caption) in enumerate(
            [("Wheel", "wheel", 13, "TouchOn", "方向盘"), ("Buttons", "buttons", 14, "SteerOn", "按键"),
             ("Tilt", "tilt", 15, "AccelerometerOn", "重力")]):
        b = round_button(n, name, (0.5, 0.5), (-260 + 260 * i, -170), sprite,
                         [call("GameController.PanelSettings", layout)], 150, "#24324cff", caption=caption)
        Node(marker, b, active=(marker == "SteerOn")).add(rect((1, 1), (-10, -10), (56, 56)),
                                                          image("ui/check", GREEN, raycast=False))
    round_button(n, "Close", (1, 1), (-30, -30), "close", close_calls, 120, RED)
    return n


def sound(objects):
    s = Node("Sound")
    Node("Horn", s).add({"type": "AudioSource", "clip": "horn", "spatialBlend": 0, "playOnAwake": False})
    Node("Music", s).add({"type": "AudioSource", "clip": "music", "spatialBlend": 0, "loop": True,
                          "playOnAwake": True})
    s.add({"type": "SoundController", "Horn": "/Sound/Horn", "BGMusic": "/Sound/Music"})
    objects.append(s.json())


def canvas():
    return Node("Canvas").add({"type": "Canvas", "referenceSize": [1920, 1080], "match": 0.5})


def showroom(objects, trucks, camera_pos, camera_rot):
    objects += [
        {"name": "Settings", "components": [{"type": "RenderSettings", "fog": True, "fogStartDistance": 60,
                                              "fogEndDistance": 160, "shadowDistance": 40}]},
        {"name": "Sun", "position": [0, 30, 0], "rotation": [45, 140, 0],
         "components": [{"type": "Light", "color": "#fff2dcff", "intensity": 1.1, "shadows": "Soft",
                         "shadowStrength": 0.8}]},
        {"name": "Floor", "position": [0, -0.5, 0], "scale": [12, 1, 12],
         "components": [{"type": "MeshFilter", "mesh": "plane"},
                        {"type": "MeshRenderer", "materials": [{"name": "Showroom", "shader": "Lit",
                                                                "color": "#5b6677ff", "smoothness": 0.35}],
                         "static": True},
                        {"type": "BoxCollider", "size": [10, 1, 10]}]},
        {"name": "Main Camera", "tag": "MainCamera", "position": camera_pos, "rotation": camera_rot,
         "components": [{"type": "Camera", "fieldOfView": 45, "nearClipPlane": 0.3, "farClipPlane": 400,
                         "clearFlags": "SolidColor", "backgroundColor": "#c9d6e6ff"},
                        {"type": "AudioListener"}]},
    ]
    for i in range(trucks):
        # On show only: no keys drive them here.
        objects.append({"name": f"Truck{i}", "prefab": f"vehicles/truck{i}", "tag": "Player", "active": i == 0,
                        "position": [0, 0.2, 0], "rotation": [0, 210, 0],
                        "components": [{"type": "VehicleController", "canControl": False}]})


def profile_top(cv, back_calls=None):
    top = Node("ProfileTopPanel", cv).add(rect((0, 1), (0, 0), (0, 150), pivot=(0.5, 1), anchor_max=(1, 1)))
    who = card(top, "Player", (560, 130), anchor=(0, 1), pos=(30 if not back_calls else 190, -10), color=PANEL_SOFT)
    who.components[0]["pivot"] = [0, 1]
    Node("Avatar", who).add(rect((0, 0.5), (70, 0), (100, 100), pivot=(0.5, 0.5)), image("ui/circle", BLUE, raycast=False))
    icon(who, "person", 64, WHITE, "AvatarIcon", (-210, 0))
    label(who, "PlayerNameText", "", (0, 0.5), (150, 0), (380, 80), 44, WHITE, "MiddleLeft").components[0]["pivot"] = [0, 0.5]
    gold = card(top, "Gold", (420, 130), anchor=(1, 1), pos=(-30, -10), color=PANEL_SOFT)
    gold.components[0]["pivot"] = [1, 1]
    icon(gold, "coin", 80, AMBER, "CoinIcon", (-140, 0))
    label(gold, "GoldText", "0", (0.5, 0.5), (50, 0), (280, 80), 52, AMBER)
    if back_calls:
        round_button(top, "Back", (0, 1), (95, -75), "back", back_calls, 130)
    return top


def finish(objects, cv, fields):
    """The pieces every scene ends with: exit dialog, loading screen, sound, and the hub first."""
    exit_panel(cv)
    loading_screen(cv)
    objects.append(cv.json())
    sound(objects)
    s = "/Canvas"
    fields = dict({"ExitPanel": s + "/ExitPanel", "LoadingScreen": s + "/LoadingScreen",
                   "playerTruck": [f"/Truck{i}" for i in range(5)], "CoachBusActive": False}, **fields)
    objects.insert(0, {"name": "GameController", "components": [dict({"type": "GameController"}, **fields)]})


# ---- garage ----

def garage():
    objects = []
    showroom(objects, 5, [0.9, 3.0, -10.0], [10, -5, 0])
    cv = canvas()
    Node("HomeGarage", cv).add(rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1)))
    top = profile_top(cv)
    round_button(top, "Info", (1, 1), (-540, -75), "info", [call("GameController.PanelSettings", 11)], 120)
    round_button(top, "Settings", (1, 1), (-690, -75), "settings", [call("GameController.PanelSettings", 5)], 120)
    middle = Node("GarageMiddlePanel", cv).add(rect((0.5, 0.5), (0, 0), (10, 10)))
    Node("Spot", middle).add(rect((0.5, 0.5), (0, -230), (900, 120)), image("ui/circle", "#ffffff40", raycast=False))
    bottom = Node("ProfileBottomPanel", cv).add(rect((0, 0), (0, 0), (0, 220), pivot=(0.5, 0), anchor_max=(1, 0)))
    pill_button(bottom, "PlayButton", (0.5, 0), (0, 110), (560, 160), "开始游戏", [call("GameController.SceneTwo")],
                GREEN, "play", 56)
    pill_button(bottom, "StoreButton", (0, 0), (260, 110), (380, 140), "商店", [call("GameController.PanelSettings", 10)],
                BLUE, "cart")
    pill_button(bottom, "MapButton", (1, 0), (-260, 110), (380, 140), "地图", [call("GameController.PanelSettings", 24)],
                BLUE, "pin")
    info = card(cv, "InfoPanel", (1000, 700), "操作说明", active=False)
    keys = ("W / S  油门 / 刹车\nA / D  转向\nI  启动引擎    L  车灯\nQ / E  转向灯    Z  双闪\n"
            "H  喇叭    空格  手刹    N  前进 / 倒车\nEsc  暂停")
    label(info, "Keys", keys, (0.5, 0.5), (0, 10), (860, 440), 40, MUTED)
    pill_button(info, "Reset", (0.5, 0), (0, 90), (420, 120), "重置存档",
                [call("GameController.ResetSaveData"), call("GameController.GetPlayerProfile")], RED, "retry", 40)
    store = card(cv, "StorePanel", (1500, 820), "商店", active=False)
    round_button(store, "Close", (1, 1), (-30, -30), "close", [call("GameController.PanelSettings", 0)], 120, RED)
    city = card(cv, "CityMapPanel", (1500, 820), active=False)
    city_fields = result.city_map(city)
    round_button(city, "Close", (1, 1), (-30, -30), "close", [call("GameController.PanelSettings", 0)], 120, RED)
    settings_panel(cv, [call("GameController.PanelSettings", 0)])
    s = "/Canvas"
    finish(objects, cv, menus.garage(objects, cv) | city_fields | {
        "HomeGarage": s + "/HomeGarage", "GarageMiddlePanel": s + "/GarageMiddlePanel",
        "ProfileTopPanel": s + "/ProfileTopPanel", "ProfileBottomPanel": s + "/ProfileBottomPanel",
        "InfoPanel": s + "/InfoPanel", "StorePanel": s + "/StorePanel", "CityMapPanel": s + "/CityMapPanel",
        "SettingPanel": s + "/SettingPanel", "playUIs": [s + "/ProfileBottomPanel"],
        "SteerOn": s + "/SettingPanel/Buttons/SteerOn", "TouchOn": s + "/SettingPanel/Wheel/TouchOn",
        "AccelerometerOn": s + "/SettingPanel/Tilt/AccelerometerOn",
        "EffectSlider": s + "/SettingPanel/EffectSlider", "MusicSlider": s + "/SettingPanel/MusicSlider",
        "PlayerNameText": s + "/ProfileTopPanel/Player/PlayerNameText", "GoldText": s + "/ProfileTopPanel/Gold/GoldText",
        "TruckPrice": [0, 5000, 12000, 25000, 40000],
    })
    return objects


# ---- Home: the truck panel ----

def home():
    objects = []
    showroom(objects, 5, [-9.4, 2.6, -3.4], [8, 70, 0])
    cv = canvas()
    profile_top(cv, [call("GameController.HomeCall")])
    panel = Node("TruckPanel", cv).add(rect((0, 0), (0, 0), (0, 260), pivot=(0.5, 0), anchor_max=(1, 0)))
    label(panel, "city_bus_text", "", (0.5, 1), (0, 40), (900, 80), 48, DARK)
    pill_button(panel, "DriveButton", (0.5, 0), (0, 110), (560, 160), "开始驾驶", [call("GameController.SceneThree")],
                GREEN, "truck", 56)
    s = "/Canvas"
    finish(objects, cv, menus.home(objects, cv) | {
        "ProfileTopPanel": s + "/ProfileTopPanel", "TruckPanel": s + "/TruckPanel", "playUIs": [s + "/TruckPanel"],
        "PlayerNameText": s + "/ProfileTopPanel/Player/PlayerNameText", "GoldText": s + "/ProfileTopPanel/Gold/GoldText",
        "city_bus_text": s + "/TruckPanel/city_bus_text",
        "TruckPrice": [0, 5000, 12000, 25000, 40000],
    })
    return objects


# ---- PlayOne: the driving screen ----

def play_one():
    objects = [
        {"name": "Settings", "components": [{"type": "RenderSettings", "fog": True, "fogStartDistance": 400,
                                              "fogEndDistance": 1500, "shadowDistance": 90}]},
        {"name": "Sun", "position": [0, 30, 0], "rotation": [40, 60, 0],
         "components": [{"type": "Light", "color": "#fff2dcff", "intensity": 1.05, "shadows": "Soft",
                         "shadowStrength": 0.85}]},
        {"name": "World", "components": [{"type": "MapBuilder", "map": "world/map"}]},
        {"name": "Markers", "prefab": "world/markers"},
        traffic.spawner(),
        route.guide(),
        skidmarks.manager(),
    ]
    jobs.play_one(objects)
    for i in range(5):
        # Driven by the on-screen controls, and by keys or a pad beside them.
        objects.append({"name": f"Truck{i}", "prefab": f"vehicles/truck{i}", "tag": "Player", "active": i == 0,
                        "position": [0, 0.2, 0],
                        "components": [{"type": "VehicleController", "mobileController": True,
                                        "steeringWheelGuiScale": 150, "dashBoard": True}]})
    objects.append({"name": "Main Camera", "tag": "MainCamera", "position": [0, 5, -10],
                    "components": [{"type": "Camera", "fieldOfView": 50, "nearClipPlane": 0.3, "farClipPlane": 1600,
                                    "depth": 0},
                                   # The chase camera hears the truck from about 23 m away.
                                   {"type": "AudioListener", "gain": 4},
                                   {"type": "FollowCamera", "playerCar": "/Truck0", "distance": 8, "height": 3.5}]})
    cv = canvas()
    s = "/Canvas"
    play = Node("PlayPanel", cv).add(stretch())
    p = s + "/PlayPanel"
    # Steering buttons bottom left, pedals bottom right, the brake pedal moves with the mode.
    round_button(play, "LeftButton", (0, 0), (150, 170), "arrow_left", [], 190)
    round_button(play, "RightButton", (0, 0), (380, 170), "arrow_right", [], 190)
    gas = Node("GasPedal", play).add(rect((1, 0), (-140, 190), (170, 280)), image("hud/panel", "#1f2c44e8", sliced=40),
                                     {"type": "TouchPedalButton"})
    icon(gas, "gas", 130, GREEN)
    brake = Node("BrakePedal", play).add(rect((0.5, 0), (400, 170), (230, 220)), image("hud/panel", "#1f2c44e8", sliced=40),
                                         {"type": "TouchPedalButton"})
    icon(brake, "brake", 130, RED)
    # Right column: handbrake and horn above the pedals.
    hb = round_button(play, "HandBrake", (1, 0), (-140, 440), "handbrake", [call("GameController.HandBreackButton")], 140)
    Node("On", hb, active=False).add(stretch(), image("ui/circle", "#ff574780", raycast=False))
    round_button(play, "Horn", (1, 0), (-320, 440), "horn", [call("GameController.HornPlay")], 140)
    # Left column: engine and lights.
    eng = round_button(play, "Engine", (0, 1), (110, -520), "engine", [call("GameController.EngineButton")], 140)
    Node("On", eng, active=False).add(stretch(), image("ui/ring", GREEN, raycast=False))
    lights = round_button(play, "Lights", (0, 1), (280, -520), "headlight", [call("GameController.HeadLightClickON")], 140)
    Node("On", lights, active=False).add(stretch(), image("ui/ring", AMBER, raycast=False))
    # Indicators and hazard at the top, with the blinking arrows.
    left = round_button(play, "TurnLeft", (0.5, 1), (-200, -90), "arrow_left", [call("GameController.TurnLeft")], 130,
                        tint=GREEN)
    Node("LeftIn", left, active=False).add(stretch(), image("ui/circle", "#2fcf72a0", raycast=False))
    haz = round_button(play, "Hazard", (0.5, 1), (0, -90), "hazard", [call("GameController.TurnBothOn")], 130, tint=RED)
    Node("On", haz, active=False).add(stretch(), image("ui/ring", RED, raycast=False))
    right = round_button(play, "TurnRight", (0.5, 1), (200, -90), "arrow_right", [call("GameController.TurnRight")], 130,
                         tint=GREEN)
    Node("RightIn", right, active=False).add(stretch(), image("ui/circle", "#2fcf72a0", raycast=False))
    round_button(play, "Pause", (1, 1), (-90, -90), "pause", [call("GameController.PanelSettings", 4)], 130)
    # The gauge: speed, distance, fuel, and the gear sign beside it.
    gauge = Node("Gauge", play).add(rect((0.5, 0), (-120, 140), (420, 200)),
                                    image("hud/panel", PANEL_SOFT, sliced=40))
    label(gauge, "SpeedText", "0 Km/h", (0.5, 1), (0, -62), (400, 90), 64, WHITE)
    label(gauge, "DistaceText", "", (0.5, 0), (0, 88), (400, 50), 34, MUTED)
    icon(gauge, "fuel", 44, AMBER, "FuelIcon", (-182, -47))
    # The tank drains from the right: the bar's value is fuel used, its fill the empty part.
    bar(gauge, "FuelSlider", (0.5, 0), (20, 40), (330, 26), GREEN, "#2a364dff", 0.0, 1.0, "RightToLeft")
    gear = Node("Gear", play).add(rect((0.5, 0), (170, 130), (130, 130)), image("ui/circle", BUTTON),
                                  button(call("GameController.GearChange")))
    label(gear, "GFI", "D", (0.5, 0.5), (0, 0), (120, 120), 72, GREEN)
    label(gear, "GBI", "R", (0.5, 0.5), (0, 0), (120, 120), 72, RED, active=False)
    label(gear, "Caption", "档位", (0.5, 0), (0, -26), (200, 40), 28, MUTED)

    timer = card(cv, "TimerPanel", (300, 100), anchor=(0.5, 1), pos=(0, -225), color=PANEL_SOFT)
    icon(timer, "clock", 56, AMBER, "ClockIcon", (-100, 0))
    label(timer, "Time", "--:--", (0.5, 0.5), (30, 0), (200, 80), 52)
    mini = Node("MiniMap", cv).add(rect((0, 1), (195, -195), (330, 330)), {"type": "Minimap", "target": "/Truck0",
                                                                           "height": 180})
    Node("Frame", mini).add(stretch(-8), image("ui/frame", "#e8eef5ff", sliced=20, raycast=False))
    mmo = Node("MinMapObj", cv).add(rect((0, 1), (195, -395), (330, 50)))
    label(mmo, "Title", "地图", (0.5, 0.5), (0, 0), (330, 50), 32, WHITE)
    Node("MiniButton", cv, active=False).add(rect((0, 1), (400, -60), (110, 110)), image("hud/minimap", WHITE),
                                             button(call("GameController.MiniMapCall")))
    quality = card(cv, "QualityPanel", (420, 90), anchor=(1, 1), pos=(-240, -220), color=PANEL_SOFT, active=False)
    icon(quality, "cargo", 54, AMBER, "CargoIcon", (-160, 0))
    bar(quality, "GoodsDamageSlider", (0.5, 0.5), (30, 0), (300, 28), "#2a364dff", AMBER, 100, 100)

    fine = card(cv, "FinePanel", (720, 200), anchor=(0.5, 1), pos=(0, -400), color="#b3261ef0", active=False)
    label(fine, "SpeedFineText", "现在没有活动任务", (0.5, 0.5), (0, 0), (660, 170), 40)
    info = card(cv, "GoodsInfoPanel", (720, 200), anchor=(0.5, 1), pos=(0, -400), active=False)
    label(info, "GoodsInfoText", "", (0.5, 0.5), (0, 0), (660, 170), 40)

    fuel, c = modal(cv, "FuelPanel", (1000, 560), "燃料耗尽", active=False)
    icon(c, "fuel", 120, AMBER, "FuelIcon", (0, 60))
    pill_button(c, "AddFuel", (0.5, 0), (-250, 110), (420, 140), "加油", [call("GameController.AddFuel")], GREEN, "fuel")
    pill_button(c, "Continue", (0.5, 0), (250, 110), (420, 140), "半箱油",
                [call("GameController.PanelSettings", 22)], BLUE, "play")
    goods, c = modal(cv, "GoodsPanel", (1000, 560), "货物已损坏", active=False)
    icon(c, "cargo", 120, RED, "CargoIcon", (0, 60))
    pill_button(c, "Retry", (0.5, 0), (-250, 110), (420, 140), "重试", [call("GameController.Retry")], BLUE, "retry")
    pill_button(c, "Home", (0.5, 0), (250, 110), (420, 140), "主页", [call("GameController.HomeCall")], RED, "home")
    timeout, c = modal(cv, "TimeOutPanel", (1000, 560), "时间到", active=False)
    icon(c, "clock", 120, AMBER, "ClockIcon", (0, 60))
    pill_button(c, "ExtraTime", (0.5, 0), (-310, 110), (290, 140), "加时",
                [call("GameController.PanelSettings", 23)], GREEN, "clock")
    pill_button(c, "Retry", (0.5, 0), (0, 110), (290, 140), "重试", [call("GameController.Retry")], BLUE, "retry")
    pill_button(c, "Home", (0.5, 0), (310, 110), (290, 140), "主页", [call("GameController.HomeCall")], RED, "home")
    jobs.job_board(cv)
    result_fields = result.result_page(objects, cv)

    pause = Node("PausePanel", cv, active=False).add(stretch(), image("ui/white", SHADE))
    pc = card(pause, "Card", (560, 760), "暂停", pos=(-560, 0))
    for i, (name, caption, sprite, color, calls) in enumerate([
            ("Continue", "继续", "play", GREEN, [call("GameController.GameContinue"), call("GameController.PanelSettings", 21)]),
            ("Restart", "重新开始", "retry", BLUE, [call("GameController.SceneThree")]),
            ("Home", "主页", "home", RED, [call("GameController.HomeCall")])]):
        pill_button(pc, name, (0.5, 0.5), (0, 120 - 170 * i), (440, 140), caption, calls, color, sprite)
    settings_panel(cv, [call("GameController.GameContinue"), call("GameController.PanelSettings", 21)], pos=(260, 0))
    tut = Node("TutorialPanel", cv).add(stretch())
    Node("StartTut", tut).add(rect((0, 1), (540, -520), (340, 90)), image("hud/panel", AMBER, sliced=40, raycast=False))
    label(tut.children[-1], "Hint", "点击启动引擎", (0.5, 0.5), (0, 0), (320, 80), 34, DARK)
    Node("AcceleratorTut", tut).add(rect((1, 0), (-440, 300), (300, 90)), image("hud/panel", AMBER, sliced=40, raycast=False))
    label(tut.children[-1], "Hint", "按住加速", (0.5, 0.5), (0, 0), (280, 80), 34, DARK)
    hold = drive_controls.add_hold_handbrake(play, round_button, p)
    dashboard.add(play, Node, rect, image, label, {"back": PANEL_SOFT, "face": WHITE, "needle": AMBER, "muted": MUTED,
                                                   "text": WHITE, "badge": BUTTON, "gear": GREEN})
    cv.add({"type": "MobileDriveButtons", "gasButton": p + "/GasPedal", "brakeButton": p + "/BrakePedal",
            "leftButton": p + "/LeftButton", "rightButton": p + "/RightButton", "handbrakeButton": hold})
    finish(objects, cv, jobs.hub_fields() | result_fields | menus.play_one(objects, cv) | cameras.play_one(objects, cv) | {
        "PlayPanel": p, "TimerPanel": s + "/TimerPanel", "MiniMap": s + "/MiniMap", "MinMapObj": s + "/MinMapObj",
        "MiniButton": s + "/MiniButton", "FinePanel": s + "/FinePanel", "GoodsInfoPanel": s + "/GoodsInfoPanel",
        "FuelPanel": s + "/FuelPanel", "QualityPanel": s + "/QualityPanel", "GoodsPanel": s + "/GoodsPanel",
        "TimeOutPanel": s + "/TimeOutPanel", "JobPanel": s + "/JobPanel", "CompletePanel": s + "/CompletePanel",
        "PausePanel": s + "/PausePanel", "SettingPanel": s + "/SettingPanel", "TutorialPanel": s + "/TutorialPanel",
        "StartTut": s + "/TutorialPanel/StartTut", "AcceleratorTut": s + "/TutorialPanel/AcceleratorTut",
        "playUIs": [p, s + "/TimerPanel", s + "/MiniMap", s + "/MinMapObj"],
        "SteerOn": s + "/SettingPanel/Buttons/SteerOn", "TouchOn": s + "/SettingPanel/Wheel/TouchOn",
        "AccelerometerOn": s + "/SettingPanel/Tilt/AccelerometerOn", "shache": p + "/BrakePedal",
        "EffectSlider": s + "/SettingPanel/EffectSlider", "MusicSlider": s + "/SettingPanel/MusicSlider",
        "SpawnPoints": [f"/Markers/SpawnPoints/SpawnPoint{i}" for i in range(8)],
        "InCityLimit": 100, "OutCityLimit": 110,
        "FuelSlider": p + "/Gauge/FuelSlider", "GoodsDamageSlider": s + "/QualityPanel/GoodsDamageSlider",
        "EngineStart_UI": p + "/Engine/On", "HeadLight_On_UI": p + "/Lights/On", "HandBrake_UI": p + "/HandBrake/On",
        "turnBothLightOn": p + "/Hazard/On", "LeftIn": p + "/TurnLeft/LeftIn", "RightIn": p + "/TurnRight/RightIn",
        "GFI": p + "/Gear/GFI", "GBI": p + "/Gear/GBI",
        "SpeedText": p + "/Gauge/SpeedText", "DistaceText": p + "/Gauge/DistaceText",
        "SpeedFineText": s + "/FinePanel/SpeedFineText", "GoodsInfoText": s + "/GoodsInfoPanel/GoodsInfoText",
        "MapMin": [0, 1], "MapMax": [0, 1],
    })
    return objects


def main():
    for name, build in [("garage", garage), ("Home", home), ("PlayOne", play_one)]:
        with open(os.path.join(ROOT, name + ".scene.json"), "w", encoding="utf-8") as f:
            json.dump({"objects": build()}, f, ensure_ascii=False, indent=1)
            f.write("\n")
    print("wrote garage, Home and PlayOne")


if __name__ == "__main__":
    main()
