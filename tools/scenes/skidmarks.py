"""The driving scene's skid-mark ring: one object whose one mesh holds every trail."""


def manager():
    return {"name": "KDRSkidmarksManager", "components": [
        {"type": "MeshFilter"},
        # Decals draw after the road and the terrain, blended by the marks' vertex alpha.
        {"type": "MeshRenderer", "materials": ["skidmarks"], "castShadows": False},
        {"type": "Skidmarks", "maxMarks": 1024, "markWidth": 0.34},
    ]}
