"""The driving screen's hold controls beyond the pedals and arrows."""


def add_hold_handbrake(play, round_button, path):
    """The handbrake held under the thumb, beside the gas pedal (the round "P" button is the
    parking brake). Returns its path for MobileDriveButtons."""
    round_button(play, "HandBrakeHold", (1, 0), (-330, 170), "handbrake_lever", [], 150, caption="手刹")
    return path + "/HandBrakeHold"
