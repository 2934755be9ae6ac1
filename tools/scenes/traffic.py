"""The driving scene's traffic: one spawner that fills every route of the map when the scene starts."""
import json
import os

MAP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "world", "map.json")


def spawner():
    with open(MAP, encoding="utf-8") as f:
        cities = json.load(f)["cities"]
    return {"name": "Traffic", "components": [{
        "type": "TrafficSpawner",
        "routes": "/World/Traffic/Routes",
        # Drawn uniformly from the list: mostly cars, about one vehicle in seven a truck.
        "vehicles": ["vehicles/car_hatch", "vehicles/car_sedan", "vehicles/car_van"] * 6
                    + [f"vehicles/traffic_truck{i}" for i in range(3)],
        "spacing": 220,
        "maxVehicles": 100,
        # The player starts at one of these: nothing may stand there.
        "keepClear": [f"/Markers/SpawnPoints/SpawnPoint{i}" for i in range(8)],
        "cityCenters": [[c["center"][0], 0, c["center"][1]] for c in cities],
        # A little beyond the built-up area, so that cars have slowed before the first houses.
        "cityRadius": max(c["radius"] for c in cities) + 40,
        "citySpeed": 50,
        "highwaySpeed": 85,
    }]}
