#!/usr/bin/env python3
"""Writes content/jobs/catalogue.json: four cities with six jobs each, from the markers prefab.

City numbers follow the spawn points (0 Frankfurt, 1 Vienna, 2 Warsaw, 3 Budapest). Job j of city
c goes to a drop point of another city; its time is what a good driver needs, from the accept at
the station to the stop in the delivery zone, plus a quarter and half a minute. What a good driver
needs was measured: the virtual driver's run of each job (bench/jobs_<city>.scn, at 40 in town to
the pick-up and 60 on to the drop), in DRIVEN; the road length shown is estimated as 1.3 times the
straight line.
It also writes bench/jobs_<city>.scn, the virtual driver's run of every job of a city within its
time (too long for the test suite; tools/bench runs them).
Run tools/gen_jobs.py after changing it or the markers.
"""
import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
MARKERS = os.path.join(HERE, "..", "content", "prefabs", "world", "markers.prefab.json")
OUT = os.path.join(HERE, "..", "content", "jobs", "catalogue.json")
SWEEP = os.path.join(HERE, "..", "bench", "jobs_{}.scn")

CITIES = ["Frankfurt", "Vienna", "Warsaw", "Budapest"]
SHOWN = {"Budapest": "布达佩斯", "Frankfurt": "法兰克福", "Warsaw": "华沙", "Vienna": "维也纳"}
GOODS = [("建材", "建筑材料"), ("食品", "冷冻食品"), ("木材", "原木"), ("燃油", "燃油"), ("机械", "工程机械"),
         ("电器", "家用电器")]
ROAD_FACTOR = 1.3
UNITS_PER_KM = 250.0
# Seconds the virtual driver took from the accept to the delivery, by origin, destination and drop.
DRIVEN = {
    ("Frankfurt", "Vienna", 0): 209, ("Frankfurt", "Warsaw", 1): 274, ("Frankfurt", "Budapest", 2): 342,
    ("Vienna", "Warsaw", 0): 362, ("Vienna", "Budapest", 1): 228, ("Vienna", "Frankfurt", 2): 214,
    ("Warsaw", "Budapest", 0): 194, ("Warsaw", "Frankfurt", 1): 238, ("Warsaw", "Vienna", 2): 336,
    ("Budapest", "Frankfurt", 0): 346, ("Budapest", "Vienna", 1): 193, ("Budapest", "Warsaw", 2): 212,
}


def entry(node, path):
    for name in path.split("/"):
        node = next(c for c in node["children"] if c["name"] == name)
    return node


def pos(node):
    return node.get("position", [0, 0, 0])


def world_pos(node, path):
    """Position of the entry at `path` under `node`, through its parents' yaws (the markers turn
    only about the vertical)."""
    at = [0.0, 0.0, 0.0]
    yaw = 0.0
    for name in path.split("/"):
        node = next(c for c in node["children"] if c["name"] == name)
        x, y, z = pos(node)
        c, s = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
        at = [at[0] + c * x + s * z, at[1] + y, at[2] - s * x + c * z]
        yaw += node.get("rotation", [0, 0, 0])[1]
    return at


def main():
    markers = json.load(open(MARKERS, encoding="utf-8"))
    cities = entry(markers, "Cities")
    out = []
    for c, city in enumerate(CITIES):
        station = pos(entry(cities, city + "/Station"))
        pick = world_pos(cities, city + "/PlayerTrailer/PickUp")
        missions = []
        for j in range(6):
            dest = CITIES[(c + 1 + j % 3) % 4]
            drop_path = f"/Markers/Cities/{dest}/DropPoints/Drop{j % 3}"
            drop = pos(entry(cities, f"{dest}/DropPoints/Drop{j % 3}"))
            road = ROAD_FACTOR * (math.dist(station, pick) + math.dist(pick, drop))
            seconds = int(math.ceil((DRIVEN[(city, dest, j % 3)] * 1.25 + 30) / 10.0)) * 10
            km = road / UNITS_PER_KM
            short, goods = GOODS[(j + c) % len(GOODS)]
            minutes = seconds // 60
            missions.append({
                "_dropPoint": drop_path,
                "_timers": seconds,
                "_trailerIndex": j % 4,
                "_keyIndex": 10 * (c + 1) + (j + 1),
                "_expPoints": 100 + 60 * j,
                "_cashPoints": 800 + 400 * j,
                "_cityNo": c,
                "_shipMentTitle": f"{short}运输 {j + 1}",
                "_destination": "目的地: " + SHOWN[dest],
                "_product": "货物: " + goods,
                "_time": f"时间: {minutes} 分钟",
                "_distance": f"距离: {km:.0f} km",
                "CouriorCompany": "货运公司",
                "CityName": city,
                "CouriorType": goods,
                "CouriorCity": dest,
                "ShowDistance": f"{km:.0f} km",
                "ShowTime": f"{minutes} 分钟",
            })
        out.append({"_cityNo": c, "_missions": missions})
    for c, city in enumerate(CITIES):
        write_sweep(c, city, out[c]["_missions"])
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "w", encoding="utf-8") as f:
        json.dump(out, f, ensure_ascii=False, indent=1)
        f.write("\n")
    print("wrote", os.path.relpath(OUT))


def job_run(c, city, j, job):
    """One job as a player drives it: stop at the station, accept row j, couple at the pick-up,
    deliver before the countdown ends, never off the lane or tipping, the trailer behind."""
    dest, drop = job["_dropPoint"].split("/")[3], job["_dropPoint"].split("/")[-1]
    return f"""
# {city} job {j}: to {dest} {drop}, trailer {job["_trailerIndex"]}, {job["_timers"]} s.
prefs clear
pref-set SpawnPoint int {c}
pref-set {job["_keyIndex"]} int 1
scene PlayOne
set /Traffic TrafficSpawner.traffic false
wait 2
drive /World/JobRoutes/{city}-Station 40
until field @Player VirtualDriver.arrived == true timeout 120
expect active /Canvas/JobPanel == true
wait 1
click /Canvas/JobPanel/Row{j}/Accept
wait 0.5
expect field /GameController GameController.MissionActive == true
drive /World/JobRoutes/{city}-PickUp 40
until active @Player/Trailer == true timeout 120
until field @Player VirtualDriver.arrived == true timeout 60
expect field @Player VirtualDriver.maxOffRoute < 2
drive /World/JobRoutes/{city}-PickUp-{dest}{drop} 60
until field /GameController GameController.MissionActive == false timeout {job["_timers"]}
expect active /Canvas/TimeOutPanel == false
expect count BusStopZone == 0
expect field @Player VirtualDriver.maxOffRoute < 2
expect field @Player VirtualDriver.minUpright > 0.9
expect active @Player/Trailer == true
expect field @Player TrailerHitch.CurrentTrailer == {job["_trailerIndex"]}
"""


def write_sweep(c, city, missions):
    with open(SWEEP.format(city.lower()), "w", encoding="utf-8") as f:
        f.write(f"# Written by tools/gen_jobs.py: every job of {city} driven by the virtual driver.\nfps 30\n")
        for j, job in enumerate(missions):
            f.write(job_run(c, city, j, job))


if __name__ == "__main__":
    main()
