"""The driving scene's satnav: a band of arrows laid on the road from the truck to its current
target, drawn by a NavPathArrow from one hidden template strip."""


def guide():
    strip = {"name": "Strip", "active": False, "scale": [2.6, 0.22, 1], "components": [
        {"type": "MeshFilter", "mesh": "quad"},
        # See-through and lit so the road shows under it; the glow keeps it readable in shade.
        {"type": "MeshRenderer", "castShadows": False, "receiveShadows": False,
         "materials": [{"name": "RouteBand", "shader": "Transparent", "color": "#45b4ffff",
                        "emission": "#0e3a66ff", "texture": "route_band", "renderQueue": 3000}]},
    ]}
    return {"name": "Route", "components": [
        {"type": "NavPathArrow", "meshRenderer": "/Route/Strip"},
        {"type": "RouteGuide", "path": "/Route", "rerouteDistance": 60},
    ], "children": [strip]}
