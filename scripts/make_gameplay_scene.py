#!/usr/bin/env python3
"""Writes assets/scenes/GameManager.json, the gameplay scene, from the tables below.

    python3 scripts/make_gameplay_scene.py          # writes the scene
    python3 scripts/make_gameplay_scene.py --check  # fails when the file is stale

The town and the ten levels are Tiled maps under assets/maps (town.tmj,
level_01.tmj to level_10.tmj) that the engine reads where this scene names
them: "Town", and each level root under "Levels" that the level flow
controller switches on. This script writes the rest: the buses, the cameras
that follow them, the minimap's marks, the HUD, the driving controls and the
panels.

World units are metres, y points north, rotations are degrees counter-clockwise
with 0 facing east. Roads are 16 m wide with one 8 m lane each way; traffic
keeps to the right.
"""

import json
import math
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
OUT = ROOT / "assets" / "scenes" / "GameManager.json"

# ---------------------------------------------------------------------------
# Scene building blocks. Every engine component's field names live here, so a
# renamed field is one edit.
# ---------------------------------------------------------------------------


class Ref(str):
    """A reference to another object by its id; becomes its path."""


def obj(name, pos=None, rot=None, comps=(), children=(), tag=None, active=True, scale=None, id=None):
    o = {"name": name}
    if tag is not None:
        o["tag"] = tag
    if not active:
        o["active"] = False
    if pos is not None:
        o["position"] = [round(pos[0], 3), round(pos[1], 3)]
    if rot:
        o["rotation"] = round(rot, 3)
    if scale is not None:
        o["scale"] = list(scale)
    comps = [c for c in comps if c]
    if comps:
        o["components"] = comps
    children = [c for c in children if c]
    if children:
        o["children"] = children
    o["_id"] = id
    return o


# World drawing layers, back to front.
GROUND, WATER, PAVEMENT, ROAD, MARKING, DECAL, FIGURE, VEHICLE, SHIP, BRIDGE, BUILDING, TREE, EFFECT = range(13)
# Marks only the minimap's camera draws (the engine keeps layers from 100 for
# cameras that list them): the buildings' blocks, the roads, the route to the
# next goal, the goal, the buses.
MAP_BLOCK, MAP_ROAD, MAP_ROUTE, MAP_GOAL, MAP_BUS = 100, 101, 102, 103, 104
# The river's outline for the minimap, under the ground's tiles for every other camera.
MAP_WATER = -1


def _shape(kind, color, layer, outline, **fields):
    s = {"type": "Shape", "shape": kind, **fields, "color": color, "layer": layer}
    if outline:
        s["outline"] = outline
        s["outlineWidth"] = 1.5
    return s


def rect(w, h, color, layer, outline=None):
    return _shape("rectangle", color, layer, outline, size=[w, h])


def circle(r, color, layer, outline=None):
    return _shape("circle", color, layer, outline, radius=r)


def polygon(points, color, layer):
    return _shape("polygon", color, layer, None, points=[list(p) for p in points])


# Camera zoom is reference pixels per metre; the screen is 720 reference
# pixels high, so the driving view (14) shows about 51 m of road top to bottom.
DRIVING_ZOOM = 14.0


def camera(depth, zoom, follow=None):
    c = {"type": "Camera", "depth": depth, "zoom": zoom}
    if follow is not None:
        c["follow"] = follow
    return c


# --- Screen widgets (1280x720 reference layout) ----------------------------


def panel(anchor="centre", offset=(0, 0), size=(100, 40), color="#00000000", outline=None, blocks=False,
          stretch=None):
    p = {"type": "Panel", "anchor": anchor, "offset": list(offset), "size": list(size), "color": color}
    if outline:
        p["outline"] = outline
    if blocks:
        p["blocksPresses"] = True
    if stretch:
        p["stretch"] = list(stretch)
    return p


def picture(anchor="centre", offset=(0, 0), size=(40, 40), color="#ffffff", image=None):
    p = {"type": "Picture", "anchor": anchor, "offset": list(offset), "size": list(size), "color": color}
    if image:
        p["image"] = image
    return p


def label(text, anchor="centre", offset=(0, 0), size=(400, 40), font=28, color="#ffffff", align="centre"):
    return {"type": "Label", "anchor": anchor, "offset": list(offset), "size": list(size), "text": text,
            "fontSize": font, "color": color, "align": align}


CLICK = "click.wav"  # every button clicks

# Keys that press the button bound to an operation whenever it is in reach
# (a dialog's first button takes Return by itself): Escape goes back or
# pauses, P pauses and resumes, Return starts the drive.
SHORTCUTS = {"pausee": ["Escape", "P"], "resumee": ["Escape", "P"], "settingback": ["Escape"], "Home": ["Escape"],
             "startb": ["Return"], "skips": ["Return"]}


def reached(on_click):
    """The operation a binding reaches through a bus Relay."""
    if on_click is None:
        return None
    return on_click.get("arg") if on_click.get("operation") == "Call" else on_click.get("operation")


def button(text, on_click, anchor="centre", offset=(0, 0), size=(220, 64), color="#2e7d32", font=28, reach=None):
    b = {"type": "Button", "anchor": anchor, "offset": list(offset), "size": list(size), "color": color,
         "text": text, "fontSize": font, "onClick": on_click, "clickSound": CLICK}
    keys = SHORTCUTS.get(reach or reached(on_click))
    if keys:
        b["keys"] = keys
    return b


def control(name, text, on_click, anchor="centre", offset=(0, 0), size=(220, 64), color="#2e7d32", font=28,
            hides=(), shows=(), id=None, active=True):
    """A button object. With `hides` or `shows` it presses a Switcher of its
    own, which switches those objects and then calls on_click."""
    if not hides and not shows:
        return obj(name, id=id, active=active, comps=[button(text, on_click, anchor, offset, size, color, font)])
    sid = id or f"switch_{name}_{len(_SWITCHES)}"
    _SWITCHES.append(sid)
    switcher = {"type": "Switcher", "hide": [Ref(h) for h in hides], "show": [Ref(x) for x in shows]}
    if on_click is not None:
        switcher["then"] = on_click
    press = {"target": Ref(sid), "component": "Switcher", "operation": "Apply"}
    return obj(name, id=sid, active=active,
               comps=[button(text, press, anchor, offset, size, color, font, reach=reached(on_click)), switcher])


_SWITCHES = []


def call(target, component, operation):
    return {"target": Ref(target), "component": component, "operation": operation}


def gm(operation):
    return call("gamemanager", "GameManager", operation)


def camera_choice(operation):
    return call("gamemanager", "CameraChoice", operation)


def bus_script(operation):
    # Every bus carries its own mission script and only the bus being driven
    # is active: the controls reach its script through the Relay.
    return {"target": Ref("buscontrols"), "component": "Relay", "operation": "Call", "arg": operation}


# ---------------------------------------------------------------------------
# Colours
# ---------------------------------------------------------------------------

ARROW_YELLOW = "#ffd21f"

# The width of the maps' roads: the goal box's size until guidance places it.
ROAD_W = 16.0


# ---------------------------------------------------------------------------
# The six buses: looks and handling. Each carries its physics body, the
# vehicle controller, its own mission script (all six with the same scene
# content) and a rear-view mirror camera.
# ---------------------------------------------------------------------------

# The bus's own frame: +x is forward.
BUSES = [
    # name, picture (a frame of the world atlas), passenger doors (metres ahead
    # of the middle, on the right), length, width (metres), handling
    # top speed and reverse (m/s), acceleration and brakes (m/s^2), turn rate
    # at full lock (degrees/s), the speed from which it applies, and grip
    # (the sideways slide the tyres cancel, m/s^2).
    dict(name="CityBus", picture="bus_city", doors=[3.2, -1.2],
         length=11.0, width=3.0,
         mass=9000, top_speed=15, reverse=4, accel=4.0, brakes=10, turn=62, full_turn=5, grip=25),
    dict(name="SchoolBus", picture="bus_school", doors=[3.0],
         length=10.0, width=2.8,
         mass=8000, top_speed=13, reverse=4, accel=4.5, brakes=11, turn=70, full_turn=4, grip=28),
    dict(name="Coach", picture="bus_coach", doors=[4.4],
         length=12.5, width=3.0,
         mass=12000, top_speed=20, reverse=3.5, accel=3.5, brakes=9, turn=52, full_turn=6, grip=22),
    dict(name="DoubleDecker", picture="bus_double", doors=[3.2, -0.8],
         length=11.0, width=3.0,
         mass=11000, top_speed=12, reverse=3, accel=3.2, brakes=9, turn=58, full_turn=5, grip=24),
    dict(name="ElectricBus", picture="bus_electric", doors=[3.0, -1.0],
         length=10.5, width=2.9,
         mass=9500, top_speed=17, reverse=5, accel=5.5, brakes=12, turn=64, full_turn=5, grip=26),
    dict(name="ArticulatedBus", picture="bus_articulated", doors=[4.6, 0.9, -3.6],
         length=14.0, width=3.0,
         mass=14000, top_speed=14, reverse=3, accel=3.0, brakes=9, turn=48, full_turn=6, grip=20),
]


def vehicle_controller(b):
    return {"type": "VehicleController", "topSpeed": b["top_speed"], "reverseSpeed": b["reverse"],
            "acceleration": b["accel"], "brakeDeceleration": b["brakes"], "turnRate": b["turn"],
            "fullTurnSpeed": b["full_turn"], "grip": b["grip"],
            "controls": Ref("UI"), "steeringWheel": Ref("wheel"), "gasPedal": Ref("gas"), "brakePedal": Ref("brake"),
            "leftButton": Ref("left"), "rightButton": Ref("right")}


# Pictures of the world: frames of the atlas scripts/make_art packs from art/world.
ATLAS = "world.atlas.json"


def sprite(frame, size, layer, animations=None, color=None):
    s = {"type": "Sprite", "atlas": ATLAS, "frame": frame, "size": [round(v, 3) for v in size], "layer": layer}
    if animations:
        s["animations"] = animations
    if color:
        s["color"] = color
    return s


BLINK = {"blink": {"frames": ["bus_indicator_on", "bus_indicator_off"], "fps": 3}}


def bus_parts(b):
    """Where a bus's wheels, doors and lamps sit, in its own frame (+x forward, +y left)."""
    L, W = b["length"], b["width"]
    edge = W / 2 - 0.16  # the body's side, inside the mirrors
    front, rear = L / 2 - 2.1, -L / 2 + 2.6
    axles = [("Front", front), ("Rear", rear)] + ([("Middle", -0.6)] if b["name"] == "ArticulatedBus" else [])
    wheels = [(f"Wheel{name}{side}", (x, y), name == "Front")
              for name, x in axles for side, y in (("Left", W / 2 - 0.2), ("Right", -W / 2 + 0.2))]
    doors = [(f"Door{i}", (x, -edge), 0) for i, x in enumerate(b["doors"])]
    lamps = {"brake": [(-L / 2 + 0.25, W / 2 - 0.55), (-L / 2 + 0.25, -W / 2 + 0.55)],
             "left": [(L / 2 - 0.3, W / 2 - 0.3), (-L / 2 + 0.3, W / 2 - 0.25)],
             "right": [(L / 2 - 0.3, -W / 2 + 0.3), (-L / 2 + 0.3, -W / 2 + 0.25)]}
    return wheels, doors, lamps


def bus_look(b, prefix=None):
    """The bus drawn from its pictures: a soft shadow, the wheels, the body and
    roof, then the doors and lamps its BusLooks works (ids under prefix)."""
    L, W = b["length"], b["width"]
    wheels, doors, lamps = bus_parts(b)
    pid = (lambda name: f"{prefix}{name}") if prefix else (lambda name: None)
    # The shadow's drawing is the bus's outline blurred, 168 x 72 of its 192 x 96 pixels.
    parts = [obj("Shadow", (-0.35, -0.35), comps=[sprite("bus_shadow", (L * 192 / 168, W * 96 / 72), DECAL)])]
    parts += [obj(name, at, id=pid(name) if front else None, comps=[sprite("bus_wheel", (1.1, 0.42), VEHICLE)])
              for name, at, front in wheels]
    parts.append(obj("Body", comps=[sprite(b["picture"], (L, W), VEHICLE)]))
    parts += [obj(name, at, rot=rot, id=pid(name), comps=[sprite("bus_door_shut", (1.25, 0.62), VEHICLE)])
              for name, at, rot in doors]
    parts.append(obj("DriverDoor", (L / 2 - 1.7, W / 2 - 0.16), rot=180,
                     comps=[sprite("bus_door_shut", (0.9, 0.5), VEHICLE)]))
    for kind, points in lamps.items():
        frame, animations = ("bus_brake_off", None) if kind == "brake" else ("bus_indicator_off", BLINK)
        parts += [obj(f"{kind.title()}Lamp{i}", at, id=pid(f"{kind}{i}"),
                      comps=[sprite(frame, (1.25, 1.25), VEHICLE, animations)]) for i, at in enumerate(points)]
    return parts


def bus_looks(b, prefix, vehicle):
    wheels, doors, lamps = bus_parts(b)
    return {"type": "BusLooks", "vehicle": Ref(vehicle), "doorSign": Ref("doorsign"),
            "frontWheels": [Ref(f"{prefix}{name}") for name, _, front in wheels if front],
            "brakeLights": [Ref(f"{prefix}brake{i}") for i in range(len(lamps["brake"]))],
            "leftIndicators": [Ref(f"{prefix}left{i}") for i in range(len(lamps["left"]))],
            "rightIndicators": [Ref(f"{prefix}right{i}") for i in range(len(lamps["right"]))],
            "doors": [Ref(f"{prefix}{name}") for name, _, _ in doors]}


# The mirror: a framed inset at the top centre, below the passengers strip,
# showing this many metres of road behind the bus.
MIRROR_VIEWPORT = [0.4, 0.158, 0.2, 0.15]
MIRROR_REACH = 30.0
MIRROR_ZOOM = 720 / MIRROR_REACH  # a camera's zoom counts the screen's height, whatever its viewport
# The minimap: the town north-up round the bus, at the top right.
MAP_VIEWPORT = [0.8, 0.175, 0.1875, 0.295]
MAP_REACH = 420.0  # metres top to bottom (the inset is wider still)


def bus(index, b, player_fields):
    # The mirror looks back along the road from the bus's tail: turned so that
    # behind the bus is up in the inset, mirrored left to right as a mirror
    # is, its tail at the inset's bottom edge.
    mirror = obj("Mirror", (-b["length"] / 2 - MIRROR_REACH / 2 + 1, 0), rot=90, active=False, id=f"mirror{index}",
                 comps=[{"type": "Camera", "depth": 50, "zoom": MIRROR_ZOOM, "viewport": MIRROR_VIEWPORT,
                         "mirrored": True, "background": "#3a5f3a"}])
    map_mark = obj("MapMark", comps=[dict(polygon([(22, 0), (-14, 14), (-6, 0), (-14, -14)], "#ffffff", MAP_BUS),
                                          outline="#d84315", outlineWidth=2)])
    return obj(b["name"], id=f"bus{index}", active=False, comps=[
        {"type": "RigidBody", "drag": 0.01, "angularDrag": 3.0, "mass": b["mass"]},
        {"type": "BoxCollider", "size": [b["length"], b["width"]]},
        vehicle_controller(b),
        dict({"type": "Player"}, **player_fields),
        hit_hearts(),
        hit_signal(),
        {"type": "EnteredVolumes"},
        {"type": "HitSparks", "sparks": Ref("sparks")},
        {"type": "LoopingSound", "clip": "engine.wav", "volume": 0},
        {"type": "VehicleSound", "engineSound": Ref(f"bus{index}"), "horn": "horn.wav", "idlePitch": 0.7,
         "topPitch": 1.9, "idleVolume": 0.2, "topVolume": 0.55},
    ], children=[obj("Look", comps=[bus_looks(b, f"bus{index}_", f"bus{index}")], children=bus_look(b, f"bus{index}_")),
                 mirror, map_mark])


# --- Figures ---------------------------------------------------------------

LOOKS = 8  # people drawn in art/world: person<n>_idle, person<n>_walk0..3; their faces in art/pictures


def kerb_distance(pos, rot):
    """How far the road's edge is from a shelter, towards its front (+y: north
    unturned, west turned by 90 degrees)."""
    x, y = pos
    if rot % 180 == 0:
        ys = [ry for _, ry, x0, x1 in AVENUES if x0 <= x <= x1]
        return min(abs(ry - y) for ry in ys) - ROAD_W / 2
    xs = [rx for _, rx, y0, y1 in STREETS if y0 <= y <= y1]
    return min(abs(rx - x) for rx in xs) - ROAD_W / 2


# ---------------------------------------------------------------------------
# The ten levels. Routes are lane corner points; "volumes" are (tag, s),
# "arrows" (arrow index, s) and "hazards" (kind, s, offset). The tags' rows
# switch on fixed sets of arrows for every level at once; each level root
# holds only its own arrows, so a level shows only what belongs to it.
# ---------------------------------------------------------------------------


# The banners the menus leave up (top right) and the pause panel brings (top
# left) are 320x50 at the top corners: the corners' HUD starts below them.
HUD_TOP = 60


# ---------------------------------------------------------------------------
# The screen: HUD, driving controls, instruction, payment and outcome panels,
# settings, the ad-loading overlay and the fireworks.
# ---------------------------------------------------------------------------

DIALOG = "#14213d"
DIALOG_EDGE = "#fca311"
GREEN, BLUE, GREY, RED = "#2e7d32", "#1565c0", "#546e7a", "#c62828"


# Dialogs sit at the bottom of the screen between the pedals and the wheel,
# below the bus: the driving camera keeps a stopped bus at the centre, and
# every panel shows with the bus stopped or stopping.
DIALOG_SIZE = (680, 290)
DIALOG_LINE_FONT = 20
# DejaVu Sans is about this wide per character, as a share of its size; the
# line boxes are sized from it so wrapped lines never run into the next.
CHAR_WIDTH = 0.56


def text_lines(text, font, width):
    return max(1, math.ceil(len(text) * font * CHAR_WIDTH / width))


def dialog(name, id, title, lines, buttons, active=False, extra_lines=(), offset=(0, 0), extra=()):
    """extra_lines: (object name, components) lines after the text lines, such
    as a live balance; buttons: (text, binding, colour, hides[, shows[, name,
    id, active]]); offset: from the dialog's place at the bottom; extra: more
    components on the dialog itself."""
    w, h = DIALOG_SIZE
    kids = [obj("Title", comps=[label(title, "top", (0, 12), (w - 40, 40), 30, "#fca311")])]
    y = 58
    for i, line in enumerate(lines):
        tall = text_lines(line, DIALOG_LINE_FONT, w - 40) * round(DIALOG_LINE_FONT * 1.25)
        kids.append(obj(f"Line{i + 1}", comps=[label(line, "top", (0, y), (w - 40, tall), DIALOG_LINE_FONT)]))
        y += tall + 4
    for extra_name, extra_comps in extra_lines:
        kids.append(obj(extra_name, comps=[label("", "top", (0, y), (w - 40, 26), DIALOG_LINE_FONT, "#ffd21f"),
                                           *extra_comps]))
        y += 30
    assert y <= h - 84, (name, "text runs into the buttons", y)
    span = 226
    first = -(len(buttons) - 1) * span / 2
    for i, (text, on_click, color, hides, *more) in enumerate(buttons):
        shows = more[0] if more else ()
        child = more[1] if len(more) > 1 else text.title().replace(" ", "")
        cid = more[2] if len(more) > 2 else None
        shown = more[3] if len(more) > 3 else True
        kids.append(control(child, text, on_click, "bottom", (first + i * span, -20), (210, 60), color,
                            hides=hides or (), shows=shows or (), id=cid, active=shown))
    return obj(name, id=id, active=active,
               comps=[panel("bottom", (offset[0], offset[1] - 16), DIALOG_SIZE, DIALOG, DIALOG_EDGE, blocks=True),
                      *extra], children=kids)


DRIVE_HINT = "Drive with the arrow keys, or the on-screen controls."

INSTRUCTIONS = [
    ("Welcome, driver!", ["Passengers are boarding at the Bus Station.",
                          "Press OK to open the doors and watch them get on,",
                          "then press START and follow the yellow arrows."], "OK", "INS1OK"),
    ("All aboard!", ["The Oak Street passengers are on the bus.",
                     "Follow the arrows to the Central Depot.",
                     "Cones, roadworks and parked cars hurt: three hits and the level fails."], "OK", None),
    ("Market day", ["The shoppers are aboard.",
                    "Follow the arrows up Street 1 and across town to Market Square.",
                    "Press OK, then START when you are ready."], "OK", None),
    ("Hospital visit", ["Bring the visitors to the City Hospital stop.",
                        "Follow the arrows: west on Avenue A, then south to Avenue C.",
                        "Press OK, then START when you are ready."], "OK", None),
    ("Back to base", ["Two more passengers are aboard.",
                      "Drive them to the Central Depot: follow the arrows.",
                      "Press OK, then START when you are ready."], "OK", None),
    ("Harbour shuttle", ["The drawbridge on Avenue A is open for ships.",
                         "Pay the keeper 200 coins, or drive on without paying,",
                         "and wait until the cargo ship has passed."], "DRIVE", "startb"),
    ("A day in the park", ["Take the passengers the long way round to the Park.",
                           "Follow the arrows and mind the roadworks.",
                           DRIVE_HINT], "DRIVE", "startb"),
    ("Grand finale", ["Cross the river at the east toll: the toll is 200 coins.",
                      "Then bring everyone to the Central Depot.",
                      DRIVE_HINT], "DRIVE", "startb"),
]


def instruction_panels():
    out = []
    for i, (title, lines, ok, operation) in enumerate(INSTRUCTIONS):
        on_click = bus_script(operation) if operation else None
        # INS1OK hides its panel itself; the others close as they are pressed.
        hides = [] if operation == "INS1OK" else [f"ins{i}"]
        out.append(dialog(f"Instruction{i}", f"ins{i}", title, lines, [(ok, on_click, GREEN, hides)]))
    return out


# Paying is the only way on while the balance holds 200 coins; passing
# without paying is offered only on the short-of-coins panel. Each PAY button
# first puts away its panel (so a refusal never stacks the two panels) and
# picks the pass of its own kind on the short-of-coins panel: the fuel point
# passes with Continuel3, the tolls and the bridge with Continue.
PAYMENTS = [
    ("FuelPanel", "Fuel station", ["The tank is nearly empty.", "A full tank costs 200 coins."],
     "paymoney", "shortfuel"),
    ("TollPanel", "Toll gate", ["The toll on Avenue C is 200 coins."], "coml5", "shortpass"),
    ("BridgePanel", "Drawbridge", ["The bridge keeper asks 200 coins.",
                                   "The bridge shuts once the cargo ship has passed."], "coml8", "shortpass"),
    ("EastTollPanel", "East toll", ["The toll at the river is 200 coins."], "coml10", "shortpass"),
]
SHORT_PASSES = [("DriveOn", "shortpass", "Continue", True), ("DriveOnUnfuelled", "shortfuel", "Continuel3", False)]


def payment_panels():
    out = []
    for i, (name, title, lines, pay, pass_id) in enumerate(PAYMENTS):
        other = [p_id for _, p_id, _, _ in SHORT_PASSES if p_id != pass_id]
        out.append(dialog(name, f"pay{i}", title, lines, [
            ("PAY 200", bus_script(pay), GREEN, [f"pay{i}", *other], [pass_id])]))
    out.append(dialog("ShortOfCoins", "short", "Not enough coins",
                      ["You need 200 coins: every finished level pays 500.",
                       "Drive on without paying this time."],
                      [("DRIVE ON", bus_script(op), BLUE, ["short"], (), child, pid, shown)
                       for child, pid, op, shown in SHORT_PASSES]))
    return out


def outcome_panels():
    return [
        # While paused the banner host puts up the top-left banner and the
        # medium rectangle bottom-left: the panel sits right of the rectangle.
        dialog("PausePanel", "pausepanel", "Paused", ["The bus waits for you."], [
            ("RESUME", gm("resumee"), GREEN, None), ("RESTART", gm("restart"), BLUE, None),
            ("HOME", gm("Home"), GREY, None)], offset=(70, 0),
               extra=[{"type": "adscontroller"}, {"type": "HidesWhileShown", "targets": [Ref("steering")]}]),
        dialog("FailedPanel", "failedpanel", "Level failed", ["The bus took three hits.", "Try again?"], [
            ("RESTART", gm("restart"), GREEN, None), ("HOME", gm("Home"), GREY, None)]),
        dialog("CompletePanel", "completepanel", "Level complete!", ["Well driven: +500 coins.",
                                                                      "The next level is unlocked."],
               # The fireworks (screen particles, drawn over the UI) go while it is up: they hid its text.
               extra=[{"type": "HidesWhileShown", "targets": [Ref("fireworks")]}],
               extra_lines=[("Balance", [{"type": "CoinBalance", "format": "Your balance: {} coins"}])], buttons=[
            ("NEXT", gm("Next"), GREEN, None), ("RESTART", gm("restart"), BLUE, None),
            ("HOME", gm("Home"), GREY, None)]),
    ]


def settings_panel():
    rows = [("Controls", [("STEERING WHEEL", "Steering"), ("TOUCH BUTTONS", "Touch")]),
            ("Sound", [("ON", "musicoff"), ("OFF", "musicon")]),
            ("Mirror", [("ON", "mroron"), ("OFF", "mroroff")]),
            ("Camera", [("TOP DOWN", "TopDown"), ("CHASE", "Chase")])]
    kids = [obj("Title", comps=[label("Settings", "top", (0, 18), (600, 44), 34, "#fca311")])]
    for r, (name, choices) in enumerate(rows):
        y = 80 + r * 76
        kids.append(obj(f"{name}Label", comps=[label(name, "topLeft", (40, y + 10), (180, 40), 26, align="left")]))
        for c, (text, op) in enumerate(choices):
            # Each row is a group: its choice in force wears the group's mark.
            kids.append(obj(f"{name}{c}", id=f"setting_{name}{c}", comps=[
                dict(button(text, camera_choice(op) if name == "Camera" else gm(op), "topLeft", (230 + c * 240, y),
                            (220, 60), BLUE, font=22),
                     group=f"settings{name}")]))
    kids.append(obj("Close", comps=[button("CLOSE", gm("settingback"), "bottom", (0, -24), (220, 60), GREEN)]))
    marks = {"type": "SettingsMarks", "game": Ref("gamemanager")}
    for field, (row, c) in {"steering": ("Controls", 0), "touch": ("Controls", 1), "soundOn": ("Sound", 0),
                            "soundOff": ("Sound", 1), "mirrorOn": ("Mirror", 0), "mirrorOff": ("Mirror", 1),
                            "cameraTop": ("Camera", 0), "cameraChase": ("Camera", 1)}.items():
        marks[field] = Ref(f"setting_{row}{c}")
    return obj("SettingsPanel", id="setting", active=False,
               comps=[panel("centre", (50, 0), (760, 470), DIALOG, DIALOG_EDGE, blocks=True), marks], children=kids)


HEART_RED, HEART_GREY = "#e53935", "#5f5f5f"


def hearts():
    """Three hearts that each bus's HitHearts tints red or grey (the picture
    is drawn pale for the tint), greying them one by one. The three
    health bars the mission script switches are markers with nothing drawn."""
    return obj("Hearts", comps=[panel("top", (0, 12), (156, 48), "#00000066")], children=[
        obj(f"Heart{i}", id=f"heart{i}", comps=[picture("left", (10 + i * 48, 0), (40, 36), HEART_RED, "heart.png")])
        for i in range(3)])


def hit_hearts():
    return {"type": "HitHearts", "hearts": refs("heart", range(3)), "full": HEART_RED, "empty": HEART_GREY}


def hit_signal():
    """What a hit shows and sounds at once: the sound, the lost heart
    flashing, a jolt of the driving view."""
    return {"type": "HitSignal", "sound": "hit.wav", "view": Ref("rccam"), "flash": "#ffffff", "flashSeconds": 0.6,
            "shakeSeconds": 0.25, "shakeMetres": 0.9}


# Seats in the passengers strip: one slot per figure; figures of different
# levels share slots, as no level shows both.
SEATS = {11: 0, 12: 1, 13: 2, 14: 3, 20: 4, 21: 5, 22: 6, 23: 7, 27: 8, 28: 9, 29: 10,
         6: 4, 15: 5, 30: 6, 43: 0, 44: 1, 48: 2, 49: 3, 50: 4, 53: 5, 54: 6}


def passengers_strip():
    seats = [obj(f"Man{n}", id=f"man{n}", active=False, comps=[
        dict(picture("left", (100 + slot * 24, 0), (18, 26)), image=f"face{n % LOOKS}.png")])
        for n, slot in sorted(SEATS.items())]
    return obj("Passengers", comps=[panel("top", (0, 66), (560, 40), "#00000066")], children=[
        obj("Caption", comps=[label("ABOARD", "left", (8, 0), (100, 30), 18, "#ffd21f", "left")]),
        obj("Door", id="doorsign", comps=[panel("right", (-6, 0), (118, 28), "#1b5e20"), {
            "type": "DoorSign", "closedMarker": Ref("busdoor"), "frontDoor": Ref("busfdoor"), "openWhile": [Ref("cubecam")],
            "text": Ref("doortext"), "openColor": "#5d4037", "closedColor": "#1b5e20"}], children=[
            obj("Text", id="doortext", comps=[label("DOOR CLOSED", size=(110, 24), font=14, color="#ffffff")])]),
        *seats,
    ])


def hud():
    return obj("HUD", children=[
        obj("LevelCaption", comps=[label("LEVEL", "topLeft", (16, HUD_TOP), (120, 24), 18, "#ffd21f", "left")]),
        obj("LevelNumber", id="levelno", comps=[label("1", "topLeft", (16, HUD_TOP + 20), (120, 52), 44, align="left")]),
        hearts(),
        obj("Health3", id="healthbar1"),
        obj("Health2", id="healthbar2", active=False),
        obj("Health1", id="healthbar3", active=False),
        obj("Coins", comps=[panel("topRight", (-164, HUD_TOP), (170, 56), "#00000066")], children=[
            obj("Coin", id="hudcoin", comps=[picture("left", (8, 0), (40, 40), image="coin.png")]),
            # The stored balance at every frame, besides the level flow's own refreshes.
            obj("Cash", id="cash", comps=[label("0", "left", (52, 0), (110, 40), 30, align="left"),
                                          {"type": "CoinBalance"}]),
        ]),
        # The settings and pause buttons show drawn icons, not words.
        obj("Settings", comps=[button("", gm("setting1"), "topRight", (-88, HUD_TOP), (64, 56), GREY, font=20)],
            children=[obj("Icon", comps=[picture(size=(36, 36), image="icon_gear.png")])]),
        obj("Pause", comps=[button("", gm("pausee"), "topRight", (-16, HUD_TOP), (64, 56), GREY, font=26)],
            children=[obj("Icon", comps=[picture(size=(36, 36), image="icon_pause.png")])]),
        passengers_strip(),
    ])


def frame(viewport, colour="#fca311", border=3):
    """An outline round a camera's inset, drawn over it. The inset is a share
    of the window whatever its shape, so the outline stretches by the same
    share; its anchor a and offset put its top-left corner at x of the window
    less the border: a(1 - w) = x, offset = 2 border a - border."""
    x, y, w, h = viewport
    anchor = [x / (1 - w), y / (1 - h)]
    offset = [2 * border * a - border for a in anchor]
    return panel(anchor, offset, (2 * border, 2 * border), "#00000000", colour, stretch=(w, h))


def driving_controls():
    """The steering wheel (steering-wheel mode) or the left and right buttons
    (touch mode), and the two pedals of both modes."""
    def pic(type, anchor, offset, size, color, **extra):
        return {"type": type, "anchor": anchor, "offset": list(offset), "size": list(size), "color": color, **extra}

    def drawn(type, anchor, offset, size, name):
        # Opaque pictures drawn untinted, a picture of their own while held:
        # plain copies, with no blend and no colour modulation.
        return pic(type, anchor, offset, size, "#ffffff", image=f"{name}.png", pressedImage=f"{name}_pressed.png")
    return obj("DrivingControls", id="UI", active=False, comps=[
        {"type": "ControlModeView", "steeringWheelControls": [Ref("wheel")], "touchControls": [Ref("left"), Ref("right")]}],
        children=[
            # The pause panel hides these: its rectangle ad goes where they are.
            obj("Steering", id="steering", children=[
                obj("Wheel", id="wheel", comps=[pic("SteeringWheel", "bottomLeft", (40, -30), (210, 210), "#eceff1ee",
                                                     image="steering_wheel.png", maxAngle=270, returnSpeed=360)]),
                obj("Left", id="left", comps=[drawn("SteerButton", "bottomLeft", (40, -40), (130, 130), "steer_left")]),
                obj("Right", id="right", comps=[drawn("SteerButton", "bottomLeft", (200, -40), (130, 130), "steer_right")]),
            ]),
            # As in a bus: the brake wide, the gas tall and narrow.
            obj("Brake", id="brake", comps=[drawn("Pedal", "bottomRight", (-170, -30), (110, 130), "pedal_brake")]),
            obj("Gas", id="gas", comps=[drawn("Pedal", "bottomRight", (-30, -30), (110, 180), "pedal_gas")]),
            obj("MapFrame", comps=[frame(MAP_VIEWPORT)]),
            obj("NextGoal", id="nextgoal", active=False, comps=[panel("topRight", (-16, 350), (240, 86), "#000000aa")],
                children=[
                    obj("Arrow", id="guidearrow", comps=[
                        {"type": "Picture", "image": "guide_arrow.png", "anchor": "left", "offset": [8, 0],
                         "size": [54, 54], "color": ARROW_YELLOW}]),
                    obj("Distance", id="guidetext", comps=[label("", "left", (70, 0), (166, 80), 17, align="left")]),
                ]),
            # The speed dial: its needle turned from a standstill to the bus's top
            # speed, the speed in figures in its window, the unit below.
            obj("Speedometer", comps=[picture("bottomRight", (-283, -112), (104, 104), image="speed_dial.png")],
                children=[
                    obj("Needle", id="speedneedle", comps=[
                        {**picture(offset=(0, -19), size=(12, 48), image="speed_needle.png"),
                         "pivot": [0.5, 41 / 48], "rotation": -110}]),
                    obj("Speed", comps=[label("0", offset=(0, 19), size=(48, 22), font=20), {
                        "type": "Speedometer", "vehicles": [Ref(f"bus{i}") for i in range(len(BUSES))],
                        "needle": Ref("speedneedle"), "minAngle": -110, "maxAngle": 110}]),
                    obj("Unit", comps=[label("km/h", offset=(0, 38), size=(60, 15), font=14, color="#ffd21f")]),
                ]),
            # A drawn horn on the HUD buttons' face, as the settings button's gear.
            obj("Horn", comps=[button("", {"target": Ref("bushorn"), "component": "Relay", "operation": "Call",
                                          "arg": "Horn"}, "bottomRight", (-290, -30), (90, 70), GREY)],
                children=[obj("Icon", comps=[picture(size=(60, 46), image="icon_horn.png")])]),
            # A dark strip behind the hint: the ground under it may be pavement as light as the text.
            obj("Hint", comps=[panel("bottom", (0, -8), (470, 26), "#00000088")],
                children=[obj("Text", comps=[label(DRIVE_HINT, size=(470, 26), font=17, color="#ffffffcc")])]),
        ])


# ---------------------------------------------------------------------------
# Effects: the particle emitters the game bursts or streams. World emitters
# are in metres and drawn over the town; screen emitters are in reference
# pixels, y down, and drawn over the HUD.
# ---------------------------------------------------------------------------


def emitter(colors, life, speed, size, seed, **fields):
    return {"type": "ParticleEmitter", "colors": colors, "life": list(life), "speed": list(speed),
            "size": list(size), "seed": seed, **fields}


def effects():
    return obj("Effects", children=[
        # A hit: a shower of hot sparks, quick and bright, thrown out to the side
        # of the bus that hit (white-hot to red: pale yellow ones were lost on a
        # yellow bus), streaks wide enough to show at phone size.
        obj("Sparks", id="sparks", comps=[emitter(["#ffffff", "#ffee58", "#ff9100", "#ff3d00"], (0.35, 0.8),
                                                  (12, 28), (0.55, 0.15), 7, count=34, spread=120, drag=3.5,
                                                  layer=EFFECT, max=120, stretch=0.07)]),
        # Grass under moving wheels: soft puffs of dry earth that hang, grow and
        # fade (plain squares read as pink blocks).
        obj("Dust", id="dust", comps=[emitter(["#d7c49ecc", "#bfa77abb", "#e6dcc0aa"], (0.6, 1.2), (1.5, 4),
                                              (1.2, 3.2), 5, rate=40, spread=70, drag=2.0, layer=EFFECT, max=80,
                                              picture="dust_puff.png")]),
        # Money moving: coins flying between the bus and the HUD's counter.
        # Unfaded, so they are still gold when they land (faded, they reached
        # the bus or the counter at a fifth of their colour).
        obj("Coins", id="coins", comps=[emitter(["#ffffff"], (0.9, 1.2), (140, 320), (30, 22), 9, count=10,
                                                spread=360, drag=2.5, screen=True, picture="coin.png", max=40,
                                                fade=False)]),
    ])


def fireworks():
    """A completion's fireworks: each a screen emitter the mission script
    switches on, bursting at once and again at its spots while it shows."""
    out = []
    # Spots round the bus at the screen's centre, where the sparks (about 130 px
    # out, then falling) stay clear of the level's goal text at the top left,
    # the minimap at the top right and the outcome panel that follows.
    spots = [(-20, -70), (210, -60), (-170, 60), (100, -10), (-280, 70), (260, 60), (140, 80), (-40, 40),
             (40, 90), (-220, 100)]
    colours = ["#ff1744", "#ffea00", "#00e5ff", "#76ff03", "#d500f9", "#ff9100"]
    # Sparks 10 px at birth: at 7 a burst's end was a few faint dots at phone size.
    for i, (x, y) in enumerate(spots):
        out.append(obj(f"Firework{i}", (640 + x, 360 + y), id=f"fw{i}", active=False, comps=[
            emitter([colours[i % 6], colours[(i + 2) % 6], "#ffffff"], (0.8, 1.4), (90, 240), (10, 4), 20 + i,
                    count=36, drag=1.6, gravity=[0, 110], screen=True, burstOnEnable=True,
                    burstEvery=1.0 + (i % 3) * 0.15, spots=[[0, 0], [70, -40], [-60, 30]], max=120,
                    stretch=0.04)]))
    return obj("Fireworks", id="fireworks", children=out)


def canvas():
    return obj("Canvas", children=[
        hud(),
        driving_controls(),
        obj("Skip", id="skip", active=False,
            comps=[button("SKIP >>", bus_script("skips"), "topRight", (-16, 350), (140, 48), GREY, font=20)]),
        control("StartButton", "START", bus_script("startb"), "bottom", (0, -90), (260, 80), GREEN, font=36,
                hides=["startbutton"], id="startbutton", active=False),
        obj("Star", id="star", active=False, comps=[panel("top", (0, 116), (200, 96), "#ffd21fdd", "#ff6f00")],
            children=[obj("Go", comps=[label("GO!", size=(190, 90), font=60, color="#bf360c")])]),
        obj("Refuelling", id="feul", active=False, comps=[panel("top", (0, 214), (540, 56), "#c62828dd")], children=[
            obj("Text", comps=[label("Refuelling... the tank is filling up", size=(520, 50), font=24)])]),
        obj("MirrorFrames", comps=[{"type": "VisibilityLink", "sources": refs("mirror", range(len(BUSES))),
                                    "targets": refs("mirrorframe", range(len(BUSES)))}], children=[
            obj(f"Frame{i}", id=f"mirrorframe{i}", active=False, comps=[frame(MIRROR_VIEWPORT, "#eceff1")])
            for i in range(len(BUSES))]),
        *instruction_panels(),
        *payment_panels(),
        fireworks(),
        *outcome_panels(),
        settings_panel(),
        obj("AdsLoading", id="adsloading", active=False,
            comps=[panel("topLeft", (0, 0), (0, 0), "#000000cc", stretch=(1, 1), blocks=True)], children=[
                obj("Text", comps=[label("Loading...", size=(600, 60), font=40)])]),
    ])


# ---------------------------------------------------------------------------
# The level flow controller, the mission scripts, and the whole scene.
# ---------------------------------------------------------------------------


def refs(prefix, indexes):
    return [Ref(f"{prefix}{i}") for i in indexes]


def player_fields():
    f = {
        "Man": refs("man", range(61)),
        "INS": refs("ins", range(8)),
        "glow": [Ref("glow0")],
        "arrow": refs("arrow", range(35)),
        "ticket": [Ref("ticket0"), Ref("ticket1")],
        "Panel": [Ref("pay0"), Ref("pay1"), Ref("pay2"), Ref("pay3"), Ref("short")],
    }
    for name in ["CAM", "cubecam", "zoomoutcam", "rccam", "busdoor", "picksound", "destination", "Camlevel2",
                 "feul", "UI", "skip", "animations", "animation1", "animation2", "cana", "startbutton", "star",
                 "busfdoor", "caml4", "glowl5", "caml5", "caml8", "bridges1", "bridges2", "caml10"]:
        f[name] = Ref(name)
    # Animation controllers, by the object that carries them.
    for name in ["cubecamera", "Barriers", "baril5", "baril6", "WADoor", "bridges", "cargoship", "tool"]:
        f[name] = Ref("cubecam" if name == "cubecamera" else name)
    f["game"] = Ref("gamemanager")
    return f


def game_manager():
    return obj("GameManager", id="gamemanager", comps=[
        {"type": "AutoPause", "game": Ref("gamemanager"), "controls": Ref("UI")},
        {"type": "CameraChoice"},
        {"type": "CoinChime", "sound": "coin.wav"},
        {"type": "CoinFlight", "coins": Ref("coins"), "counter": Ref("hudcoin"),
         "vehicles": [Ref(f"bus{i}") for i in range(len(BUSES))]},
        {"type": "DriveLog", "game": Ref("gamemanager")},
        {"type": "OutcomeJingle", "game": Ref("gamemanager"), "complete": "complete.wav", "fail": "fail.wav"}, {
        "type": "GameManager",
        "Panel": [Ref("pausepanel"), Ref("failedpanel"), Ref("completepanel")],
        "Levels": refs("level", range(10)),
        "Firework": refs("fw", range(10)),
        "Startpos": refs("start", range(10)),
        "Player": refs("bus", range(6)),
        "mirror": refs("mirror", range(6)),
        "Levelno": Ref("levelno"),
        "healthbar1": Ref("healthbar1"),
        "healthbar2": Ref("healthbar2"),
        "healthbar3": Ref("healthbar3"),
        "setting": Ref("setting"),
        "adsloading": Ref("adsloading"),
        "cash": Ref("cash"),
        "bus": Ref("bus0"),
    }])


def scene():
    fields = player_fields()
    # The mission script's door-closed marker: the door sign reads it.
    door = obj("DoorClosed", id="busdoor")
    roots = [
        {"name": "Town", "map": "town"},
        obj("Levels", children=[{"name": f"Level{n + 1}", "map": level_map(n)} for n in range(LEVEL_COUNT)]),
        obj("Buses", children=[bus(i, b, fields) for i, b in enumerate(BUSES)]),
        obj("DrivingCamera", id="rccam", active=False, comps=[
            {"type": "Tracker", "targets": [Ref(f"bus{i}") for i in range(len(BUSES))]}, camera(1, DRIVING_ZOOM),
            {"type": "DrivingCamera", "vehicles": [Ref(f"bus{i}") for i in range(len(BUSES))], "lead": 1.2,
             "maxLead": 13, "maxRise": 4, "chaseLead": 11, "ease": 2.5}]),
        obj("MapCamera", id="mapcam", comps=[
            {"type": "Tracker", "targets": [Ref(f"bus{i}") for i in range(len(BUSES))]},
            {"type": "Camera", "depth": 60, "zoom": 720 / MAP_REACH, "viewport": MAP_VIEWPORT, "background": "#2f4f2f",
             "layers": [MAP_WATER, WATER, MAP_BLOCK, MAP_ROAD, MAP_ROUTE, MAP_GOAL, MAP_BUS]}]),
        # The next goal's volume as the road shows it: the guidance sizes and
        # places it over the volume.
        obj("GoalBox", id="goalbox", active=False, comps=[rect(4, ROAD_W, "#00e67640", DECAL, outline="#00e676")]),
        obj("MapMarks", comps=[
            {"type": "Minimap", "roads": Ref("town"), "roadWidth": ROAD_W, "roadColor": "#b0bec5", "layer": MAP_BLOCK,
             "blocks": Ref("buildings"), "blockColor": "#7d8b96", "camera": Ref("mapcam"), "view": Ref("rccam")}], children=[
            obj("Route", id="maproute", comps=[{"type": "Shape", "shape": "line", "points": [], "width": 12,
                                                 "color": "#ffd21f", "layer": MAP_ROUTE}]),
            obj("Goal", id="mapgoal", active=False, comps=[circle(18, "#00e676", MAP_GOAL, outline="#ffffff")]),
        ]),
        obj("BusControls", id="buscontrols", comps=[
            {"type": "Relay", "targets": [Ref(f"bus{i}") for i in range(len(BUSES))], "component": "Player"}]),
        obj("BusHorn", id="bushorn", comps=[
            {"type": "Relay", "targets": [Ref(f"bus{i}") for i in range(len(BUSES))], "component": "VehicleSound"}]),
        effects(),
        game_manager(),
        canvas(),
    ]
    # The door marker sits in the passengers strip, beside the door sign.
    strip = roots[-1]["children"][0]["children"][-1]
    strip["children"].insert(2, door)
    return {"objects": roots}


def resolve(scene_json, known=None):
    paths = dict(known or {})

    def walk(o, prefix):
        p = f"{prefix}/{o['name']}" if prefix else o["name"]
        if o.get("_id"):
            if o["_id"] in paths:
                raise SystemExit(f"make_gameplay_scene: id '{o['_id']}' is used twice")
            paths[o["_id"]] = p
        names = [c["name"] for c in o.get("children", [])]
        dup = {n for n in names if names.count(n) > 1}
        if dup:
            raise SystemExit(f"make_gameplay_scene: '{p}' has two children named {sorted(dup)}")
        for c in o.get("children", []):
            walk(c, p)

    for root in scene_json["objects"]:
        walk(root, "")

    def fix(v):
        if isinstance(v, Ref):
            if v not in paths:
                raise SystemExit(f"make_gameplay_scene: nothing has the id '{v}'")
            return paths[v]
        if isinstance(v, list):
            return [fix(x) for x in v]
        if isinstance(v, dict):
            return {k: fix(x) for k, x in v.items() if k != "_id"}
        return v

    return fix(scene_json)


# ---------------------------------------------------------------------------
# The town and the levels: Tiled maps under assets/maps, read by the engine
# (see the README's "Maps"). What this scene's own parts address inside them
# is found by name.
# ---------------------------------------------------------------------------

MAPS = ROOT / "assets" / "maps"
LEVEL_COUNT = 10


def level_map(n):
    return f"level_{n + 1:02d}"


# Objects of the maps the mission script and the level flow address, by the
# id this generator gives them; figures ("ManN") and route arrows ("ArrowN")
# are found by their names wherever a map puts them.
MAP_OBJECTS = {
    "Barriers": "Town/LevelCrossing/ArmNorth",
    "CAM": "Levels/Level1/Opening/StationCamera",
    "Camlevel2": "Levels/Level2/Opening/StopCamera",
    "WADoor": "Town/StationDoor",
    "animation1": "Levels/Level2/Opening",
    "animation2": "Levels/Level3/Opening",
    "animations": "Levels/Level1/Opening",
    "baril5": "Town/TollGateA/Arm",
    "baril6": "Town/LevelCrossing/ArmSouth",
    "bridges": "Town/Drawbridge/BridgeOpen/Span",
    "bridges1": "Town/Drawbridge/BridgeOpen",
    "bridges2": "Town/Drawbridge/BridgeShut",
    "buildings": "Town/Buildings",
    "busfdoor": "Levels/Level2/Opening/FrontDoor",
    "caml10": "Levels/Level10/DepotCamera",
    "caml4": "Levels/Level4/HospitalCamera",
    "caml5": "Levels/Level5/StadiumCamera",
    "caml8": "Levels/Level8/BridgeCamera",
    "cana": "Levels/Level1/Opening/QueueRail",
    "cargoship": "Town/Drawbridge/CargoShip",
    "cubecam": "Levels/Level1/Opening/DoorCamera",
    "destination": "Town/DestinationMarker",
    "glow0": "Levels/Level1/OakStreetStop/Glow",
    "glowl5": "Levels/Level5/StadiumStop",
    "picksound": "Levels/Level1/StopBell",
    "ticket0": "Levels/Level1/TicketOpen",
    "ticket1": "Levels/Level1/TicketSold",
    "tool": "Town/TollGateB/Arm",
    "town": "Town",
    "zoomoutcam": "Levels/Level1/Opening/WideCamera",
}


def map_paths():
    """Every object path the maps hold, as the engine builds them."""
    paths = []

    def layer(lay, prefix):
        if lay["type"] == "tilelayer":
            return
        p = f"{prefix}/{lay['name']}"
        paths.append(p)
        for child in lay.get("layers", []):
            layer(child, p)
        for o in lay.get("objects", []):
            paths.append(f"{p}/{o['name']}")

    roots = [("Town", "town")] + [(f"Levels/Level{n + 1}", level_map(n)) for n in range(LEVEL_COUNT)]
    for root, name in roots:
        paths.append(root)
        for lay in json.loads((MAPS / f"{name}.tmj").read_text())["layers"]:
            layer(lay, root)
    return paths


def map_ids():
    paths = map_paths()
    known = set(paths)
    ids = {}
    for key, p in MAP_OBJECTS.items():
        if p not in known:
            raise SystemExit(f"make_gameplay_scene: the maps have no object '{p}' (id '{key}'); "
                             "keep its name and place in the map, or change MAP_OBJECTS")
        ids[key] = p
    for p in paths:
        name = p.rsplit("/", 1)[-1]
        for prefix, id_prefix in (("Man", "man"), ("Arrow", "arrow")):
            if name.startswith(prefix) and name[len(prefix):].isdigit() and p.startswith("Levels/"):
                ids[id_prefix + name[len(prefix):]] = p
    for n in range(LEVEL_COUNT):
        ids[f"level{n}"] = f"Levels/Level{n + 1}"
        ids[f"start{n}"] = f"Levels/Level{n + 1}/Start"
    return ids


def main():
    text = json.dumps(resolve(scene(), map_ids()), indent=1) + "\n"
    if "--check" in sys.argv[1:]:
        if not OUT.exists() or OUT.read_text() != text:
            print(f"{OUT} is stale: run python3 scripts/make_gameplay_scene.py", file=sys.stderr)
            return 1
        return 0
    OUT.write_text(text)
    print(f"wrote {OUT.relative_to(ROOT)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
