"""The driving scene's camera set: the view manager, orbit camera and vehicle selector on the main
camera, each city's preview points, the camera button, the preview's fade to dark, and the docks
the gauge moves between when the in-cab view needs the dashboard clear."""
from scenes.jobs import CITIES

MAIN = "/Main Camera"


def _find(node, name):
    return next(c for c in node.children if c.name == name)


def play_one(objects, cv):
    import gen_scenes as g
    camera = next(o for o in objects if o["name"] == "Main Camera")
    camera["components"] += [
        {"type": "CameraManager", "useOrbitCamera": True, "PreviewOn": True},
        {"type": "OrbitCamera", "xSpeed": 12, "ySpeed": 6},
        {"type": "VehicleSelector", "vehicles": [f"/Truck{i}" for i in range(5)]},
    ]
    play = _find(cv, "PlayPanel")
    p = play.path
    g.round_button(play, "Camera", (1, 1), (-250, -90), "camera", [g.call("CameraManager.ChangeCamera", target=MAIN)],
                   130)
    # In the cab the gauge leaves the dashboard for the right side, under the cargo bar.
    g.Node("TopDock", play).add(g.rect((1, 1), (-110, -420), (0, 0)))

    # The preview cuts between view points through this fade to dark and back.
    reverse = g.Node("FadePanelReverce", cv, active=False).add(g.stretch(), g.image("ui/white", g.DARK, raycast=False))
    reverse.add({"type": "TweenPiece", "kind": "Fade", "duration": 1.5, "ease": "InOutQuad", "autoPlay": False,
                 "fromAlpha": 0, "toAlpha": 1, "loops": 2, "loopType": "Yoyo"})
    menu = next(o for o in objects if o["name"] == "MenuController")
    menu["components"][0]["FadePanelReverce"] = reverse.path

    points = {f"T{i + 1}": [f"/Markers/Cities/{city}/Preview/P{k}" for k in range(3)] for i, city in enumerate(CITIES)}
    return dict(points, **{
        "Meter2": "/Canvas/MinMapObj", "Meter4": p + "/Gear/Caption",
        "bottomUI": p + "/Gauge", "bottomUI_bottomParent": p, "bottomUI_topParent": p + "/TopDock",
    })
