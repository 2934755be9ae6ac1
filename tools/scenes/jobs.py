"""The driving scene's job objects: the catalogue (content/jobs/catalogue.json), the countdown and
the station zones, one at each city's station marker; city numbers follow the spawn points."""
import json
import os

MARKERS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "prefabs", "world",
                       "markers.prefab.json")
CITIES = ["Frankfurt", "Vienna", "Warsaw", "Budapest"]


def _station(markers, city):
    cities = next(c for c in markers["children"] if c["name"] == "Cities")
    node = next(c for c in cities["children"] if c["name"] == city)
    return next(c for c in node["children"] if c["name"] == "Station")


def play_one(objects):
    markers = json.load(open(MARKERS, encoding="utf-8"))
    stations = []
    for number, city in enumerate(CITIES):
        marker = _station(markers, city)
        box = next(c for c in marker["components"] if c["type"] == "BoxCollider")
        stations.append({"name": city, "layer": marker.get("layer", "Trigger"), "position": marker["position"],
                         "rotation": marker.get("rotation", [0, 0, 0]),
                         "components": [dict(box), {"type": "CityBusStopZone", "_currentCityIndex": number}]})
    objects.append({"name": "Jobs", "components": [
        {"type": "MissionProgress", "_gmMissionsLevels": "jobs/catalogue",
         "_dropPoint": "/Markers/DeliveryZoneTemplate"},
        {"type": "MissionTimer", "timerText": "/Canvas/TimerPanel/Time"}],
        # Armed once the city-route drives tolerate the board that a stop at a station opens.
        "children": [{"name": "Stations", "active": False, "children": stations}]})


ROWS = 6


def job_board(cv):
    """The job board: the city line, one row per job with its accept button, and decline."""
    import gen_scenes as g
    board = g.card(cv, "JobPanel", (1500, 900), "任务", active=False)
    g.label(board, "CityNameText", "", (0.5, 1), (0, -140), (1200, 60), 40, g.AMBER)
    for i in range(ROWS):
        row = g.Node(f"Row{i}", board).add(g.rect((0.5, 1), (0, -230 - 100 * i), (1380, 88)),
                                          g.image("hud/panel", "#22324fff", sliced=30, raycast=False))
        g.label(row, "Title", "", (0, 0.5), (180, 0), (300, 80), 38, g.WHITE, "MiddleLeft")
        g.label(row, "Route", "", (0, 0.5), (495, 0), (310, 80), 32, g.MUTED, "MiddleLeft")
        g.label(row, "Goods", "", (0, 0.5), (745, 0), (170, 80), 32, g.MUTED, "MiddleLeft")
        g.label(row, "DistanceTime", "", (0, 0.5), (945, 0), (210, 80), 28, g.MUTED, "MiddleLeft")
        g.icon(row, "coin", 40, g.AMBER, "Coin", (382, 0))
        g.label(row, "Pay", "", (1, 0.5), (-265, 0), (110, 80), 36, g.AMBER, "MiddleRight")
        g.pill_button(row, "Accept", (1, 0.5), (-110, 0), (190, 72), "接受",
                      [g.call("MissionButton.AcceptClickButton", target=row.path)], g.GREEN, font=36)
        lock = g.Node("Lock", row).add(g.stretch(), g.image("hud/panel", "#0a1120d0", sliced=30))
        g.label(lock, "Text", "未解锁", (1, 0.5), (-110, 0), (200, 80), 36, g.MUTED)
        p = row.path
        row.add({"type": "MissionButton", "_missionIndex": i, "_shipmentTitles": p + "/Title", "_costs": p + "/Pay",
                 "route": p + "/Route", "goods": p + "/Goods", "distanceAndTime": p + "/DistanceTime",
                 "lockOverlay": p + "/Lock", "_thisbutton": p + "/Accept"})
    g.pill_button(board, "Decline", (0.5, 0), (0, 70), (360, 100), "拒绝", [g.call("GameController.DeclineMission")],
                  g.RED, "close", 40)
    return board


def hub_fields():
    board = "/Canvas/JobPanel"
    return {"missionButArray": [f"{board}/Row{i}" for i in range(ROWS)], "CityNameText": board + "/CityNameText"}
