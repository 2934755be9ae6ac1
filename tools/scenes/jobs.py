"""The driving scene's job objects: the catalogue (content/jobs/catalogue.json) and the countdown."""


def play_one(objects):
    objects.append({"name": "Jobs", "components": [{
        "type": "MissionProgress", "_gmMissionsLevels": "jobs/catalogue",
        "_dropPoint": "/Markers/DeliveryZoneTemplate"},
        {"type": "MissionTimer", "timerText": "/Canvas/TimerPanel/Time"}]})
