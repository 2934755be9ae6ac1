"""The garage's city map and the driving scene's result page.

`city_map(card)` fills the garage's CityMapPanel card and returns the GameController fields it
adds; `result_page(objects, cv)` builds the result page card and its JobResultController.
"""
import gen_scenes as g

# Map order of the points: Vienna, Budapest, Frankfurt, Warsaw; where they lie in the world (x, z).
CITIES = [("维也纳", (-300, -1300)), ("布达佩斯", (1600, -900)), ("法兰克福", (-1500, 800)), ("华沙", (1300, 1400))]
ROADS = [(2, 0), (2, 3), (0, 1), (3, 1), (0, 3)]
MAP_CENTER, MAP_SIZE = (-170, -40), (1060, 640)
GRAY = "#2a3a58ff"


def _on_map(world):
    x, z = world
    return (-184 + x * 0.277, -54 + z * 0.189)


def city_map(city):
    """Land with dotted roads between the four cities, a pill per city, and the drive button."""
    g.Node("Land", city).add(g.rect((0.5, 0.5), MAP_CENTER, MAP_SIZE),
                                    g.image("hud/panel", "#1d4a3cff", sliced=40, raycast=False))
    for a, b in ROADS:
        (ax, ay), (bx, by) = _on_map(CITIES[a][1]), _on_map(CITIES[b][1])
        steps = int(((bx - ax) ** 2 + (by - ay) ** 2) ** 0.5 // 34)
        for s in range(1, steps):
            t = s / steps
            g.Node(f"Road{a}{b}_{s}", city).add(g.rect((0.5, 0.5), (ax + (bx - ax) * t, ay + (by - ay) * t), (12, 12)),
                                                g.image("ui/circle", "#e8eef5a0", raycast=False))
    points = []
    for i, (name, world) in enumerate(CITIES):
        x, y = _on_map(world)
        g.icon(city, "pin", 76, g.RED, f"Pin{i}", (x, y + 58))
        p = g.Node(f"Point{i}", city).add(g.rect((0.5, 0.5), (x, y), (250, 76)), g.image("hud/panel", GRAY, sliced=30),
                                          g.button(g.call("CityMapSelector.SelectPoint", i, target=city.path)))
        g.label(p, "Name", name, (0.5, 0.5), (0, 2), (240, 70), 40)
        points.append(p.path)
    side = g.card(city, "Side", (330, 640), pos=(555, -40), color=g.PANEL_SOFT)
    g.icon(side, "truck", 120, g.AMBER, "TruckIcon", (0, 190))
    g.label(side, "Hint", "选择出发城市\n在该城市的车站\n接取运输任务", (0.5, 0.5), (0, 10), (300, 200), 34, g.MUTED)
    g.pill_button(side, "Drive", (0.5, 0), (0, 100), (290, 130), "出发", [g.call("GameController.SceneThree")],
                  g.GREEN, "play", 48)
    g.label(city, "city_bus_text", "选 择 城 市", (0.5, 1), (0, -70), (900, 80), 56)
    city.add({"type": "CityMapSelector", "MapPoint": points, "showBG": "hud/panel", "grayBG": "hud/panel",
              "showTint": g.AMBER, "grayTint": GRAY, "showText": g.DARK, "grayText": g.WHITE})
    return {"city_bus_text": city.path + "/city_bus_text"}


# Row kind, caption, controller field, value colour (a palette name).
LINES = [("TimeBonus", "时间奖励", "_toytymBonus", "WHITE"), ("DistanceBonus", "距离奖励", "_dstb", "WHITE"),
         (None, "经验", "_experInts", "BLUE"), ("JobBonus", "任务报酬", "_jbInst", "WHITE"),
         ("GoodsDamage", "货物损坏", "_gdch", "RED"), ("TrafficFine", "交通违章", "_traffcVic", "RED"),
         ("Total", "总收入", "_totalrvnInst", "AMBER")]


def _tile(parent, name, sprite, caption, y):
    tile = g.Node(name, parent).add(g.rect((0.5, 0.5), (-520, y), (420, 110)),
                                    g.image("hud/panel", "#22324fff", sliced=30, raycast=False))
    g.icon(tile, sprite, 60, g.AMBER, "Icon", (-150, 0))
    for label in (g.label(tile, "Caption", caption, (0, 0.5), (120, 24), (280, 50), 28, g.MUTED, "MiddleLeft"),
                  g.label(tile, "Value", "", (0, 0.5), (120, -20), (280, 60), 42, g.WHITE, "MiddleLeft")):
        label.components[0]["pivot"] = [0, 0.5]


def result_page(objects, cv):
    page = g.card(cv, "CompletePanel", (1600, 960), active=False)
    g.icon(page, "trophy", 90, g.AMBER, "Trophy", (-170, 405))
    g.label(page, "Title", "任务完成", (0.5, 1), (40, -75), (600, 90), 60)
    g.label(page, "MissionRoadText", "", (0.5, 1), (0, -150), (900, 60), 42, g.AMBER)
    g.label(page, "TravelPassangerText", "", (0.5, 1), (0, -200), (900, 50), 32, g.MUTED)
    for name, sprite, caption, y in [("TimeTaken", "clock", "用时", 190), ("Distance", "pin", "距离", 60),
                                     ("Level", "trophy", "等级", -70), ("Experience", "info", "总经验", -200)]:
        _tile(page, name, sprite, caption, y)
    s = page.path
    fields = {"_timetakentextminutes": s + "/TimeTaken/Value", "_distancetakentext": s + "/Distance/Value",
              "_levelText": s + "/Level/Value", "_exPointsTextRty": s + "/Experience/Value", "lines": []}
    for i, (row, caption, field, color) in enumerate(LINES):
        total = row == "Total"
        y = 215 - 76 * i - (15 if total else 0)
        line = g.Node(f"Line{i}", page, active=False).add(
            g.rect((0.5, 0.5), (230, y), (860, 96 if total else 70)),
            g.image("hud/panel", "#3a2a10ff" if total else "#22324fff", sliced=30, raycast=False))
        g.label(line, "Caption", caption, (0, 0.5), (40, 0), (400, 70), 48 if total else 38,
                g.AMBER if total else g.MUTED, "MiddleLeft").components[0]["pivot"] = [0, 0.5]
        if total:
            g.icon(line, "coin", 64, g.AMBER, "Coin", (200, 0))
        value = g.label(line, "Value", "0", (1, 0.5), (-40, 0), (300, 70), 56 if total else 42, getattr(g, color),
                        "MiddleRight")
        value.components[0]["pivot"] = [1, 0.5]
        value.add({"type": "RewardCounterText", "row": row} if row else {"type": "LevelCounterText"})
        fields[field] = value.path
        fields["lines"].append(line.path)
    gold = g.card(page, "Gold", (420, 100), anchor=(0.5, 0), pos=(-520, 90), color=g.PANEL_SOFT)
    g.icon(gold, "coin", 60, g.AMBER, "Coin", (-150, 0))
    g.label(gold, "Caption", "金币", (0.5, 0.5), (-60, 0), (100, 60), 30, g.MUTED)
    g.label(gold, "GoldText", "", (0.5, 0.5), (80, 0), (220, 70), 46, g.AMBER)
    fields["_goldText"] = s + "/Gold/GoldText"
    g.pill_button(page, "Continue", (0.5, 0), (0, 90), (420, 130), "继续驾驶",
                  [g.call("GameController.MissionContinue")], g.GREEN, "play", 46)
    g.pill_button(page, "NextTruck", (0.5, 0), (470, 90), (420, 130), "更换卡车",
                  [g.call("GameController.MissionContinue_levelcomp")], g.BLUE, "truck", 46)
    objects.append({"name": "JobResult", "components": [dict({"type": "JobResultController"}, **fields)]})
    return {"MissionRoadText": s + "/MissionRoadText", "TravelPassangerText": s + "/TravelPassangerText"}
