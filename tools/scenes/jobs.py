"""The driving scene's job objects: the catalogue (content/jobs/catalogue.json), the countdown and
the station zones, one at each city's station marker; city numbers follow the spawn points."""
import json
import os

CONTENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")
MARKERS = os.path.join(CONTENT, "prefabs", "world", "markers.prefab.json")
# The parked trailers wear the player trailer's own models, from the vehicles' generated prefab.
TRAILER_SOURCE = os.path.join(CONTENT, "prefabs", "vehicles", "truck0.prefab.json")
CITIES = ["Frankfurt", "Vienna", "Warsaw", "Budapest"]


def _spot(markers, city, name):
    cities = next(c for c in markers["children"] if c["name"] == "Cities")
    node = next(c for c in cities["children"] if c["name"] == city)
    return next(c for c in node["children"] if c["name"] == name)


def _station(markers, city):
    return _spot(markers, city, "Station")


def _child(node, name):
    return next(c for c in node["children"] if c["name"] == name)


def _parked_models():
    """The trailer's looks without its body, joint or wheel colliders: a parked trailer is scenery
    that stands where it is put, with a solid box so that it is not driven through."""
    trailer = _child(json.load(open(TRAILER_SOURCE, encoding="utf-8")), "Trailer")
    axles = [{"name": a, "children": [_child(_child(trailer, a), "Wheels")]} for a in ("Axles3", "Axles2")]
    return [_child(trailer, "Model"), _child(trailer, "Loaders"), _child(trailer, "Body")] + axles


def _pick_point(markers, city):
    """The city's pick-up point with its minimap marker; inside, the parked trailer (shown while a
    job of the city runs) and, inside that, the trigger that couples the trailer."""
    spot = _spot(markers, city, "PlayerTrailer")
    trigger = _child(spot, "PickUp")
    box = next(c for c in trigger["components"] if c["type"] == "BoxCollider")
    models = _parked_models()
    variants = [f"Loaders/{c['name']}" for c in models[1]["children"]]
    zone = {"name": "Marker", "position": [0, 0.05, 0], "scale": [box["size"][0], 0.02, box["size"][2]],
            "components": [{"type": "MeshFilter", "mesh": "cylinder"},
                           {"type": "MeshRenderer", "castShadows": False,
                            "materials": [{"name": "Pick-up Zone", "shader": "Transparent", "color": "#ffc83070",
                                           "smoothness": 0.1}]}]}
    parked = {"name": "PlayerTrailer", "active": False, "components": [
        {"type": "TrailerHitch", "PlayerLoader": variants, "wheelsActive1": ["Axles3"], "wheelsActive2": ["Axles2"]}],
        "children": models + [{"name": "PickUp", "layer": trigger.get("layer", "Trigger"),
                               "position": trigger["position"], "rotation": trigger.get("rotation", [0, 0, 0]),
                               "components": [dict(box), {"type": "BusStopSpawner"}], "children": [zone]}]}
    return {"name": city, "position": spot["position"], "rotation": spot.get("rotation", [0, 0, 0]),
            "components": [{"type": "MinimapMarker", "icon": "ui/circle", "color": "#ffc830ff"}],
            "children": [parked]}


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
        "children": [{"name": "Stations", "children": stations},
                     {"name": "PickPoints", "children": [_pick_point(markers, city) for city in CITIES]}]})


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
    return {"missionButArray": [f"{board}/Row{i}" for i in range(ROWS)], "CityNameText": board + "/CityNameText",
            "PickPoints": [f"/Jobs/PickPoints/{city}" for city in CITIES],
            "PlayerTrailer": [f"/Jobs/PickPoints/{city}/PlayerTrailer" for city in CITIES]}
