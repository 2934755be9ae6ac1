"""The driving scene's job objects: the catalogue holder, read from content/jobs/catalogue.json."""


def play_one(objects):
    objects.append({"name": "Jobs", "components": [{
        "type": "MissionProgress", "_gmMissionsLevels": "jobs/catalogue",
        "_dropPoint": "/Markers/DeliveryZoneTemplate"}]})
