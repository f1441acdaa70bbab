#!/usr/bin/env python3
"""Writes assets/scenes/GameManager.json, the gameplay scene, from the tables below.

    python3 scripts/make_gameplay_scene.py          # writes the scene
    python3 scripts/make_gameplay_scene.py --check  # fails when the file is stale

The town is one map shared by every level: roads, kerbs, buildings, trees, the
river with its two bridges (the drawbridge on Avenue A, a fixed bridge on
Avenue C), the cargo ship, the fuel station, two toll gates and a level
crossing. Each of the ten levels is a root object under "Levels" that the level
flow controller switches on: its start marker, route volumes and the arrows
they reveal, its stops and figures, hazards tagged "health", its cameras, its
goal line on the screen and the goals its guidance leads to.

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


def animator(clip=None, flags=None, enabled=True):
    """clip: the clip enabling plays; flags: {flag name: clip} played when the flag is set."""
    a = {"type": "Animator"}
    if not enabled:
        a["enabled"] = False
    clips = {}
    if clip is not None:
        clips["play"] = clip
        a["clip"] = "play"
    for flag, c in (flags or {}).items():
        clips[flag] = c
    if clips:
        a["clips"] = clips
    if flags:
        a["flags"] = {flag: flag for flag in flags}
    return a


def clip(length, loop=False, position=None, rotation=None, scale=None, zoom=None):
    """Keyframes as (time, value) pairs; positions are local to the parent;
    zoom is a factor on the camera's own zoom."""
    c = {"loop": loop, "length": length}
    if position:
        c["position"] = [[t, round(x, 3), round(y, 3)] for t, (x, y) in position]
    if rotation:
        c["rotation"] = [[t, v] for t, v in rotation]
    if scale:
        c["scale"] = [[t, x, y] for t, (x, y) in scale]
    if zoom:
        c["zoom"] = [[t, v] for t, v in zoom]
    return c


def path_follower(waypoints, loop=False):
    return {"type": "PathFollower", "speed": 0, "waypoints": [[round(x, 3), round(y, 3)] for x, y in waypoints],
            "loop": loop}


def static_box(w, h, trigger=False):
    b = {"type": "BoxCollider", "size": [w, h]}
    if trigger:
        b["trigger"] = True
    return b


def static_circle(r):
    return {"type": "CircleCollider", "radius": r}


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

GRASS = "#6fa35a"
WATER_BLUE = "#3f7fbf"
ROAD_GREY = "#4a4d52"
PAVEMENT_GREY = "#b9b4aa"
LINE_YELLOW = "#f5c542"
ARROW_YELLOW = "#ffd21f"
GLOW = "#fff27a88"

# ---------------------------------------------------------------------------
# The town map
# ---------------------------------------------------------------------------

ROAD_W = 16.0
KERB = 3.0  # pavement width

# Horizontal roads: (name, y, x from, x to); vertical roads: (name, x, y from, y to).
AVENUES = [
    ("AvenueB", 200, -300, 600),
    ("AvenueA", 0, -300, 680),
    ("AvenueAEast", 0, 760, 1000),
    ("AvenueC", -200, -300, 680),
    ("AvenueCEast", -200, 760, 1000),
]
STREETS = [
    ("Street1", -300, -200, 200),
    ("Street2", 0, -200, 200),
    ("Street3", 300, -200, 200),
    ("Street4", 600, -200, 200),
    ("HarbourRoad", 900, -200, 200),
]
RIVER_X = (680, 760)

# Buildings: (name, centre, size, wall colour, roof colour).
BUILDINGS = [
    ("BusStation", (-120, -30), (80, 28), "#8d6e63", "#a1887f"),
    ("TicketHall", (-175, -40), (18, 40), "#795548", "#8d6e63"),
    ("CentralDepot", (500, -34), (110, 36), "#455a64", "#607d8b"),
    ("MarketHall", (150, -36), (90, 40), "#c0a060", "#d8bb72"),
    ("CityHospital", (215, -236), (90, 40), "#eceff1", "#cfd8dc"),
    ("Stadium", (110, -110), (140, 100), "#5d6d7e", "#85929e"),
    ("School", (250, -100), (60, 70), "#b5651d", "#d2884a"),
    ("Park", (100, -232), (70, 30), "#4caf50", "#66bb6a"),
    ("Harbour", (960, 120), (70, 90), "#546e7a", "#78909c"),
    ("Warehouse", (960, -100), (70, 100), "#6d4c41", "#8d6e63"),
    ("Offices1", (-150, 100), (100, 110), "#90a4ae", "#b0bec5"),
    ("Offices2", (150, 130), (110, 70), "#9fa8da", "#c5cae9"),
    ("Flats1", (450, 150), (100, 60), "#e57373", "#ef9a9a"),
    ("Flats2", (450, 50), (100, 50), "#ffb74d", "#ffcc80"),
    ("Shops1", (-150, -110), (110, 60), "#a1887f", "#bcaaa4"),
    ("Shops2", (450, -110), (110, 60), "#7986cb", "#9fa8da"),
    ("Homes1", (-240, 236), (80, 30), "#ce93d8", "#e1bee7"),
    ("Homes2", (150, 236), (100, 30), "#80cbc4", "#b2dfdb"),
    ("Homes3", (450, 236), (100, 30), "#fff176", "#fff59d"),
    ("Homes4", (-150, -236), (100, 30), "#bcaaa4", "#d7ccc8"),
    ("Homes5", (450, -236), (100, 30), "#ffab91", "#ffccbc"),
    ("Homes6", (-336, 100), (30, 150), "#b39ddb", "#d1c4e9"),
    ("Homes7", (-336, -100), (30, 150), "#a5d6a7", "#c8e6c9"),
]

# Trees: rows of (start, end, count).
TREE_ROWS = [
    ((-280, 176), (-20, 176), 9), ((20, 176), (280, 176), 9), ((320, 176), (580, 176), 6),
    ((-280, 24), (-20, 24), 5), ((320, 24), (580, 24), 8), ((-280, -176), (-20, -176), 5),
    ((320, -176), (580, -176), 6), ((625, -180), (625, -30), 4), ((625, 30), (625, 80), 2), ((625, 130), (625, 180), 2), ((780, -180), (880, -180), 4),
    ((780, 180), (880, 180), 4), ((30, -60), (30, -180), 5), ((190, -20), (290, -20), 4),
    ((60, -215), (140, -215), 5),
]


# Long surfaces are laid in tiles of at most this many metres, so a close-up
# camera never has to draw one shape tens of thousands of pixels across.
TILE = 100.0


def tiled(name, centre, size, color, layer, pos=None):
    """A w x h rectangle centred on `centre` (local to the parent), in tiles."""
    w, h = size
    nx, ny = max(1, math.ceil(w / TILE)), max(1, math.ceil(h / TILE))
    tw, th = w / nx, h / ny
    tiles = [obj(f"Tile{i}_{j}", (centre[0] - w / 2 + tw * (i + 0.5), centre[1] - h / 2 + th * (j + 0.5)),
                 comps=[rect(tw + 0.02, th + 0.02, color, layer)]) for i in range(nx) for j in range(ny)]
    if len(tiles) == 1:
        tiles[0]["name"] = name
        return tiles[0]
    return obj(name, pos, children=tiles)


def road_objects():
    """Pavements, roads, centre lines and junction squares."""
    roads = []
    for name, y, x0, x1 in AVENUES:
        length = x1 - x0
        cx = (x0 + x1) / 2
        roads.append(obj(name, (cx, y), children=[
            tiled("Pavement", (0, 0), (length + 2 * KERB, ROAD_W + 2 * KERB), PAVEMENT_GREY, PAVEMENT),
            tiled("Road", (0, 0), (length, ROAD_W), ROAD_GREY, ROAD),
            tiled("CentreLine", (0, 0), (length, 0.3), LINE_YELLOW, MARKING),
        ]))
    for name, x, y0, y1 in STREETS:
        length = y1 - y0
        cy = (y0 + y1) / 2
        roads.append(obj(name, (x, cy), children=[
            tiled("Pavement", (0, 0), (ROAD_W + 2 * KERB, length + 2 * KERB), PAVEMENT_GREY, PAVEMENT),
            tiled("Road", (0, 0), (ROAD_W, length), ROAD_GREY, ROAD),
            tiled("CentreLine", (0, 0), (0.3, length - ROAD_W), LINE_YELLOW, MARKING),
        ]))
    junctions = []
    for _, y, x0, x1 in AVENUES:
        for _, x, y0, y1 in STREETS:
            if x0 <= x <= x1 and y0 <= y <= y1:
                junctions.append(obj(f"Junction{len(junctions)}", (x, y),
                                     comps=[rect(ROAD_W, ROAD_W, ROAD_GREY, MARKING)]))
    return roads + junctions


def building(name, centre, size, wall, roof):
    w, h = size
    return obj(name, centre, comps=[static_box(w, h)], children=[
        obj("Walls", comps=[rect(w, h, wall, BUILDING, outline="#00000055")]),
        obj("Roof", comps=[rect(w - 4, h - 4, roof, BUILDING)]),
    ])


def trees():
    out = []
    for (x0, y0), (x1, y1), n in TREE_ROWS:
        for i in range(n):
            t = i / (n - 1) if n > 1 else 0.5
            x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            r = 3.0 + ((i * 7 + int(x)) % 3) * 0.6
            out.append(obj(f"Tree{len(out)}", (x, y), comps=[static_circle(0.6)], children=[
                obj("Crown", comps=[circle(r, "#2e7d32", TREE, outline="#1b5e20")]),
                obj("Light", pos=(-r * 0.3, r * 0.3), comps=[circle(r * 0.45, "#43a047", TREE)]),
            ]))
    return out


def river():
    x0, x1 = RIVER_X
    banks = []
    # Bank walls keep the buses out of the water except on the bridges.
    for side, x in (("West", x0 - 0.5), ("East", x1 + 0.5)):
        for part, (y0, y1) in (("North", (8, 420)), ("Middle", (-192, -8)), ("South", (-420, -208))):
            banks.append(obj(f"Bank{side}{part}", ((x, (y0 + y1) / 2)), comps=[static_box(1, y1 - y0)]))
    return obj("River", children=[
        tiled("Water", ((x0 + x1) / 2, 0), (x1 - x0, 840), WATER_BLUE, WATER),
        obj("Ripples", ((x0 + x1) / 2, 0), children=[
            obj(f"Ripple{i}", (((i * 17) % 50) - 25, -380 + i * 40), comps=[rect(10, 0.5, "#6fa8dc", WATER)])
            for i in range(20)]),
        obj("FixedBridge", ((x0 + x1) / 2, -200), children=[
            obj("Deck", comps=[rect(x1 - x0 + 8, ROAD_W + 4, "#8d8d8d", BRIDGE)]),
            obj("Road", comps=[rect(x1 - x0 + 8, ROAD_W, ROAD_GREY, BRIDGE)]),
            obj("RailNorth", (0, ROAD_W / 2 + 1.5), comps=[rect(x1 - x0 + 8, 1, "#5d4037", BRIDGE),
                                                           static_box(x1 - x0 + 8, 1)]),
            obj("RailSouth", (0, -ROAD_W / 2 - 1.5), comps=[rect(x1 - x0 + 8, 1, "#5d4037", BRIDGE),
                                                            static_box(x1 - x0 + 8, 1)]),
        ]),
        *banks,
    ])


def drawbridge():
    """The swing bridge on Avenue A. `bridges1` is the bridge open for ships:
    its span turned along the river on the middle pier, and a barrier at each
    road end; the span's animation (`bridges`) swings it shut once the cargo
    ship has passed. `bridges2` is the bridge shut and open to the buses. The
    ship waits downstream until its animation sails it through."""
    x0, x1 = RIVER_X
    mid = (x0 + x1) / 2
    span = x1 - x0 + 4
    swing = clip(10.0, rotation=[(0, 90), (7.5, 90), (10.0, 0)])
    bridges1 = obj("BridgeOpen", (mid, 0), id="bridges1", children=[
        obj("Span", rot=90, id="bridges", comps=[animator(clip=swing, enabled=False)], children=[
            obj("Deck", comps=[sprite("bridge_deck", (span, ROAD_W + 4), BRIDGE)]),
        ]),
        *[obj(f"Barrier{side}", (x, 0), comps=[static_box(1.2, ROAD_W)], children=[
            obj("Arm", rot=90, comps=[sprite("barrier_arm", (ROAD_W, 1.0), EFFECT)])])
          for side, x in (("West", -span / 2 - 3), ("East", span / 2 + 3))],
    ])
    bridges2 = obj("BridgeShut", (mid, 0), id="bridges2", active=False, children=[
        obj("Deck", comps=[sprite("bridge_deck", (span, ROAD_W + 4), BRIDGE)]),
        # The railings the deck's picture shows along its edges.
        obj("RailNorth", (0, ROAD_W / 2 + 1.5), comps=[static_box(span, 1)]),
        obj("RailSouth", (0, -ROAD_W / 2 - 1.5), comps=[static_box(span, 1)]),
    ])
    pier = obj("Pier", (mid, 0), comps=[circle(7, "#757575", WATER)])
    channel = mid + 25
    sail = clip(7.5, position=[(0, (channel, -95)), (7.5, (channel, 170))])
    ship = obj("CargoShip", (channel, -95), rot=90, id="cargoship", comps=[animator(clip=sail, enabled=False)],
               children=[obj("Hull", (1, 0), comps=[sprite("cargo_ship", (62, 16), SHIP)])])
    return obj("Drawbridge", children=[pier, bridges1, bridges2, ship])


def toll_gate(name, centre, heading, arm_id):
    """A booth on the centre line and an arm across the lane it serves."""
    dx, dy = math.cos(math.radians(heading)), math.sin(math.radians(heading))
    rx, ry = dy, -dx  # right of the heading
    arm_root = (centre[0] + rx * 0.5, centre[1] + ry * 0.5)
    lift = clip(1.0, rotation=[(0, heading - 90), (1.0, heading - 10)])
    return obj(name, centre, children=[
        obj("Canopy", rot=0 if heading % 180 == 0 else 90, comps=[sprite("toll_canopy", (12, ROAD_W + 6), EFFECT)]),
        obj("Booth", comps=[sprite("toll_booth", (3, 3), BUILDING), static_box(3, 3)]),
        obj("Arm", (arm_root[0] - centre[0], arm_root[1] - centre[1]), rot=heading - 90, id=arm_id,
            comps=[animator(clip=lift, enabled=False)], children=[
                obj("Pole", (3.8, 0), comps=[sprite("barrier_arm", (7.5, 0.5), EFFECT)]),
            ]),
    ])


def level_crossing():
    """The railway crossing on Street 4; both arms lift at a "Barrier" volume."""
    x, y = 600, 100

    def arm(name, oy, side, arm_id):
        down = 0 if side > 0 else 180
        lift = clip(1.2, rotation=[(0, down), (1.2, down + 80 * side)])
        return obj(name, (-ROAD_W / 2 if side > 0 else ROAD_W / 2, oy), rot=0 if side > 0 else 180, id=arm_id,
                   comps=[animator(clip=lift, enabled=False)], children=[
                       obj("Pole", (ROAD_W / 2, 0), comps=[sprite("barrier_arm", (ROAD_W, 0.5), EFFECT)]),
                   ])

    sleepers = [obj(f"Sleeper{i}", (-140 + i * 4, 0), comps=[rect(1, 5, "#6d4c41", MARKING)]) for i in range(55)]
    return obj("LevelCrossing", (x, y), children=[
        obj("Rails", children=sleepers + [
            tiled("RailNorth", (-30, 1.5), (230, 0.4), "#9e9e9e", MARKING),
            tiled("RailSouth", (-30, -1.5), (230, 0.4), "#9e9e9e", MARKING),
        ]),
        arm("ArmNorth", 6, 1, "Barriers"),
        arm("ArmSouth", -6, -1, "baril6"),
    ])


def fuel_station():
    """On the north side of Avenue B; the pumps face the westbound lane."""
    x, y = -150, 200
    return obj("FuelStation", (x, y), children=[
        obj("Forecourt", (0, 24), comps=[rect(70, 30, "#9e9e9e", PAVEMENT)]),
        obj("Shop", (0, 44), comps=[rect(40, 12, "#c62828", BUILDING), static_box(40, 12)]),
        # Over the bus as it drives under it between the pumps.
        obj("Canopy", (0, 22), comps=[sprite("fuel_canopy", (46, 16), EFFECT)]),
        *[obj(f"Pump{i}", (-15 + 10 * i, 17), comps=[sprite("fuel_pump", (2, 3), BUILDING), static_box(2, 3)])
          for i in range(4)],
        obj("Sign", (30, 14), comps=[rect(4, 4, "#c62828", BUILDING)]),
    ])


def depot_marker():
    """The Central Depot's sign at its gate on Avenue A: the `destination`
    marker. The bay to stop in is the goal box the guidance draws."""
    return obj("DestinationMarker", (500, -14), id="destination", active=False, children=[
        obj("Post", comps=[rect(0.6, 3, "#eeeeee", EFFECT)]),
        obj("Sign", (0, 1.5), comps=[rect(4, 2, "#00c853", EFFECT, outline="#ffffff")]),
    ])


def road_map():
    """The roads' centre lines for finding the way; the drawbridge is open to
    the buses only while it is swung shut (`bridges2` shown)."""
    roads = [[x0, y, x1, y] for _, y, x0, x1 in AVENUES] + [[x, y0, x, y1] for _, x, y0, y1 in STREETS]
    x0, x1 = RIVER_X
    roads.append([x0, -200, x1, -200])  # the fixed bridge on Avenue C
    return {"type": "RoadMap", "roads": roads, "gatedRoads": [[x0, 0, x1, 0]], "gates": [Ref("bridges2")]}


def town():
    return obj("Town", id="town", comps=[
        road_map(),
        {"type": "WheelDust", "vehicles": [Ref(f"bus{i}") for i in range(len(BUSES))], "dust": Ref("dust"),
         "minSpeed": 1.5},
        {"type": "Verges", "vehicles": [Ref(f"bus{i}") for i in range(len(BUSES))], "halfWidth": ROAD_W / 2}],
        children=[
        tiled("Ground", (350, 0), (1500, 700), GRASS, GROUND),
        obj("Roads", children=road_objects()),
        river(),
        drawbridge(),
        obj("Buildings", id="buildings", children=[building(*b) for b in BUILDINGS]),
        obj("Trees", children=trees()),
        fuel_station(),
        toll_gate("TollGateA", (-150, -200), 0, "baril5"),
        toll_gate("TollGateB", (820, -200), 180, "tool"),
        level_crossing(),
        depot_marker(),
        obj("StationDoor", (-120, -15.5), id="WADoor",
            comps=[animator(clip=clip(1.5, position=[(0, (-120, -15.5)), (1.5, (-112, -15.5))]), enabled=False)],
            children=[obj("Panel", comps=[rect(8, 1, "#90caf9", BUILDING)])]),
    ])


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
    parts = [obj("Shadow", (-0.35, -0.35), comps=[sprite("bus_shadow", (L / 0.75, W / 0.5), DECAL)])]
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
                      comps=[sprite(frame, (0.75, 0.75), VEHICLE, animations)]) for i, at in enumerate(points)]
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


def screen_box(viewport):
    """A viewport as the reference layout's [x, y, w, h] pixels."""
    x, y, w, h = viewport
    return [x * 1280, y * 720, w * 1280, h * 720]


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


# ---------------------------------------------------------------------------
# Routes: the lane a level drives, as corner points. Volumes, arrows, stops
# and hazards are placed by distance along it ("s", metres from the start)
# and by offset to its left (+) or right (-).
# ---------------------------------------------------------------------------


def route_length(route):
    return sum(math.dist(a, b) for a, b in zip(route, route[1:]))


def along(route, s, offset=0.0):
    """Point and heading (degrees) at distance s along the route."""
    for a, b in zip(route, route[1:]):
        seg = math.dist(a, b)
        if s <= seg or b == route[-1]:
            t = min(max(s / seg, 0.0), 1.0)
            hx, hy = (b[0] - a[0]) / seg, (b[1] - a[1]) / seg
            x, y = a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t
            return (x - hy * offset, y + hx * offset), math.degrees(math.atan2(hy, hx))
        s -= seg
    raise ValueError("empty route")


def heading_ahead(route, s, ahead=20.0):
    return along(route, min(s + ahead, route_length(route)))[1]


ARROW_SHAPE = [(-4, -1.2), (1, -1.2), (1, -3), (5, 0), (1, 3), (1, 1.2), (-4, 1.2)]


def arrow(index, route, s):
    pos, _ = along(route, s)
    return obj(f"Arrow{index}", pos, rot=heading_ahead(route, s), id=f"arrow{index}", active=False,
               comps=[polygon(ARROW_SHAPE, ARROW_YELLOW, DECAL)])


VOLUME_LENGTH = 4.0


def volume(tag, route, s, n, length=VOLUME_LENGTH, id=None):
    pos, heading = along(route, s)
    return obj(f"{n:02d}_{tag}", pos, rot=heading, tag=tag, id=id, comps=[static_box(length, ROAD_W, trigger=True)])


# The volumes that are a level's goals, which guidance leads to in order: its
# stop, its payment point and its destination. Route volumes only show arrows.
GOAL_TAGS = {"Pick", "toll", "toll1", "bridge", "com", "com2", "com3", "com4"}


def guidance(n, layout):
    goals = [(i, tag) for i, (tag, _) in enumerate(layout["volumes"]) if tag in GOAL_TAGS]
    names = layout["goal_names"]
    assert len(names) == len(goals), (n, "one name per goal", goals)
    buses = [Ref(f"bus{i}") for i in range(len(BUSES))]
    return {"type": "Guidance", "roads": Ref("town"), "vehicles": buses,
            "goals": [Ref(f"vol{n}_{i}") for i, _ in goals], "names": names, "view": Ref("rccam"),
            "controls": Ref("UI"), "panel": Ref("nextgoal"), "arrow": Ref("guidearrow"), "distance": Ref("guidetext"),
            "routeLine": Ref("maproute"), "goalMark": Ref("mapgoal"), "goalBox": Ref("goalbox")}


def knockable(mass, collider):
    """A hazard the bus knocks aside: a light body that slides to a stop."""
    return [{"type": "RigidBody", "drag": 2.5, "angularDrag": 4.0, "mass": mass}, collider,
            {"type": "KnockedHazard"}]


HAZARDS = {
    "cone": lambda: knockable(6, static_circle(0.45)), "barrel": lambda: knockable(25, static_circle(0.6)),
    "roadworks": lambda: knockable(40, static_box(3.0, 1.2)), "car": lambda: knockable(1100, static_box(4.4, 1.9)),
}


def hazard(kind, route, s, offset, n):
    pos, heading = along(route, s, offset)
    looks = {
        "cone": [obj("Cone", comps=[sprite("cone", (1.2, 1.2), FIGURE)])],
        "barrel": [obj("Barrel", comps=[sprite("barrel", (1.35, 1.35), FIGURE)])],
        "roadworks": [obj("Barrier", comps=[sprite("roadworks", (3.0, 1.2), FIGURE)])],
        "car": [obj("Car", comps=[sprite(f"car{n % 4}", (4.4, 1.9), FIGURE)])],
    }[kind]
    return obj(f"Hazard{n:02d}_{kind}", pos, rot=heading, tag="health", comps=HAZARDS[kind](), children=looks)


KERB_SIDE = -4.3  # right-hand kerb, seen from the lane
OPPOSITE_LANE = 8.0
OPPOSITE_KERB = 10.8


# --- Figures ---------------------------------------------------------------

LOOKS = 8  # people drawn in art/world: person<n>_idle, person<n>_walk0..3; their faces in art/pictures
WALK = ["walk0", "walk1", "walk2", "walk3"]


def person_sprite(n):
    look = f"person{n % LOOKS}"
    return sprite(f"{look}_idle", (2.0, 2.0), FIGURE, animations={
        "idle": {"frames": [f"{look}_idle"]}, "walk": {"frames": [f"{look}_{w}" for w in WALK], "fps": 7}})


def figure_look(n):
    return [obj("Body", id=f"man{n}body", comps=[person_sprite(n)])]


def figure(n, pos, active=True):
    """A person who stands where the scene puts them."""
    return obj(f"Man{n}", pos, id=f"man{n}", active=active, comps=[{"type": "WalkCycle", "sprite": Ref(f"man{n}body")}],
               children=figure_look(n))


def walker(n, path, flag, active=True):
    """A person who walks their path once the mission script sets the flag and a speed."""
    stride = clip(0.5, loop=True, scale=[(0, (1, 1)), (0.25, (1.06, 0.95)), (0.5, (1, 1))])
    return obj(f"Man{n}", path[0], id=f"man{n}", active=active,
               comps=[path_follower(path), animator(flags={flag: stride}),
                      {"type": "WalkCycle", "sprite": Ref(f"man{n}body")}], children=figure_look(n))


def line_path(end, direction_deg, length, bend=None):
    """A path of the given length that ends at `end`, arriving along direction_deg."""
    dx, dy = math.cos(math.radians(direction_deg)), math.sin(math.radians(direction_deg))
    if bend is None:
        return [(end[0] - dx * length, end[1] - dy * length), end]
    first, bend_deg = bend
    bx, by = math.cos(math.radians(bend_deg)), math.sin(math.radians(bend_deg))
    corner = (end[0] - dx * (length - first), end[1] - dy * (length - first))
    return [(corner[0] - bx * first, corner[1] - by * first), corner, end]


def stop_glow(name, level, tag, id):
    """A stop's glow, lying over the level's volume of that tag, its size."""
    layout = LEVELS[level]
    pos, heading = along(layout["route"], next(s for t, s in layout["volumes"] if t == tag))
    return obj(name, pos, rot=heading, id=id, comps=[rect(VOLUME_LENGTH, ROAD_W, GLOW, DECAL, outline="#fff176")])


def kerb_distance(pos, rot):
    """How far the road's edge is from a shelter, towards its front (+y: north
    unturned, west turned by 90 degrees)."""
    x, y = pos
    if rot % 180 == 0:
        ys = [ry for _, ry, x0, x1 in AVENUES if x0 <= x <= x1]
        return min(abs(ry - y) for ry in ys) - ROAD_W / 2
    xs = [rx for _, rx, y0, y1 in STREETS if y0 <= y <= y1]
    return min(abs(rx - x) for rx in xs) - ROAD_W / 2


def stop_shelter(pos, rot, name="Shelter"):
    """The shelter on the pavement, its sign, and the bay painted on the road at the kerb."""
    bay = kerb_distance(pos, rot) + 1.0
    return obj(name, pos, rot=rot, children=[
        obj("Bay", (0, bay), comps=[sprite("stop_marking", (14, 2), MARKING)]),
        obj("Roof", comps=[sprite("stop_shelter", (6, 2), EFFECT)]),
        obj("Sign", (3.7, 0.6), comps=[sprite("stop_sign", (1.25, 1.25), EFFECT)]),
    ])


# ---------------------------------------------------------------------------
# The ten levels. Routes are lane corner points; "volumes" are (tag, s),
# "arrows" (arrow index, s) and "hazards" (kind, s, offset). The tags' rows
# switch on fixed sets of arrows for every level at once; each level root
# holds only its own arrows, so a level shows only what belongs to it.
# ---------------------------------------------------------------------------

LEVELS = [
    dict(  # Level 1: the opening at the bus station, the "Pick" stop, then the depot.
        title="Level 1 - First passengers",
        goal_names=["Oak Street stop", "Central Depot"],
        goal="Pick up the passengers at the Oak Street stop, then drive to the Central Depot.",
        route=[(-120, -4), (4, -4), (4, 196), (296, 196), (296, -4), (500, -4)],
        volumes=[("left", 30), ("right", 170), ("pick1", 380), ("Pick", 440), ("right1", 480), ("left1", 650),
                 ("destination1", 860), ("com", 1014)],
        arrows=[(0, 110), (1, 310), (18, 425), (2, 602), (3, 802), (19, 990)],
        hazards=[("cone", 70, KERB_SIDE), ("cone", 250, KERB_SIDE), ("roadworks", 200, OPPOSITE_LANE),
                 ("cone", 520, KERB_SIDE), ("roadworks", 560, OPPOSITE_LANE), ("cone", 720, KERB_SIDE),
                 ("car", 900, OPPOSITE_KERB), ("cone", 930, KERB_SIDE)],
    ),
    dict(  # Level 2: boarding on Street 1 under the opening camera, then Market Square.
        title="Level 2 - Market day",
        goal_names=["Market Square"],
        goal="Take the shoppers up Street 1 and across town to Market Square.",
        route=[(-296, -120), (-296, 196), (-4, 196), (-4, -4), (150, -4)],
        volumes=[("l2lf", 15), ("left", 150), ("right", 340), ("right1", 640), ("left1", 840), ("com", 956)],
        arrows=[(8, 40), (4, 302), (5, 594), (6, 794), (7, 930)],
        hazards=[("cone", 100, KERB_SIDE), ("cone", 250, KERB_SIDE), ("cone", 450, KERB_SIDE),
                 ("roadworks", 520, OPPOSITE_LANE), ("cone", 700, KERB_SIDE), ("car", 880, OPPOSITE_KERB)],
    ),
    dict(  # Level 3: the fuel station.
        title="Level 3 - Running on empty",
        goal_names=["Fuel station"],
        goal="The tank is nearly empty: drive to the fuel station on Avenue B and refuel.",
        route=[(304, -150), (304, 204), (-150, 204)],
        volumes=[("left", 40), ("right", 380), ("right1", 700), ("com2", 802)],
        arrows=[(9, 340), (11, 600), (12, 790)],
        hazards=[("cone", 120, KERB_SIDE), ("cone", 300, KERB_SIDE), ("roadworks", 450, OPPOSITE_LANE),
                 ("cone", 500, KERB_SIDE), ("cone", 650, KERB_SIDE)],
    ),
    dict(  # Level 4: passengers walk off at the hospital under `caml4`.
        title="Level 4 - Hospital visit",
        goal_names=["City Hospital"],
        goal="Bring the visitors to the City Hospital stop on Avenue C.",
        route=[(150, 4), (-4, 4), (-4, -204), (200, -204)],
        volumes=[("left", 30), ("left1", 200), ("com3", 560)],
        arrows=[(13, 140), (14, 348)],
        hazards=[("cone", 80, KERB_SIDE), ("cone", 250, KERB_SIDE), ("car", 300, OPPOSITE_KERB),
                 ("cone", 450, KERB_SIDE)],
    ),
    dict(  # Level 5: toll gate A (panel 1), then the stadium under `caml5`.
        title="Level 5 - Match day",
        goal_names=["Toll gate", "Stadium"],
        goal="Pay the toll on Avenue C and drive the fans to the Stadium.",
        route=[(-304, 150), (-304, -204), (4, -204), (4, -100)],
        volumes=[("left", 40), ("left1", 380), ("toll", 486), ("Barrier", 497), ("l2lf", 540), ("com4", 760)],
        arrows=[(15, 340), (16, 470), (17, 648)],
        hazards=[("cone", 100, KERB_SIDE), ("roadworks", 200, OPPOSITE_LANE), ("cone", 250, KERB_SIDE),
                 ("cone", 420, KERB_SIDE), ("cone", 600, KERB_SIDE)],
    ),
    dict(  # Level 6: over the level crossing to the school.
        title="Level 6 - School run",
        goal_names=["School"],
        goal="Cross the railway on Street 4 and stop at the School.",
        route=[(450, 196), (596, 196), (596, 4), (296, 4), (296, -100)],
        volumes=[("right", 15), ("l2lf", 170), ("Barrier", 210), ("right1", 260), ("left", 360), ("left1", 660),
                 ("com", 736)],
        arrows=[(21, 132), (24, 205), (22, 324), (20, 624), (23, 720)],
        hazards=[("cone", 60, KERB_SIDE), ("cone", 290, KERB_SIDE), ("car", 400, OPPOSITE_KERB),
                 ("cone", 450, KERB_SIDE), ("cone", 550, KERB_SIDE)],
    ),
    dict(  # Level 7: back to the depot.
        title="Level 7 - Back to base",
        goal_names=["Central Depot"],
        goal="Two more passengers, then return the bus to the Central Depot.",
        route=[(150, -204), (304, -204), (304, -4), (500, -4)],
        volumes=[("left", 20), ("destination1", 380), ("com", 544)],
        arrows=[(25, 140), (26, 530)],
        hazards=[("cone", 80, KERB_SIDE), ("cone", 250, KERB_SIDE), ("roadworks", 300, OPPOSITE_LANE),
                 ("cone", 450, KERB_SIDE)],
    ),
    dict(  # Level 8: the drawbridge (panel 2) and the cargo ship, then the harbour.
        title="Level 8 - Harbour shuttle",
        goal_names=["Drawbridge", "Harbour"],
        goal="Pay at the drawbridge, wait for the cargo ship, then drive on to the Harbour.",
        route=[(450, -4), (904, -4), (904, 120)],
        volumes=[("right", 30), ("bridge", 200), ("left", 340), ("right1", 480), ("com", 572)],
        arrows=[(28, 180), (27, 440), (29, 560)],
        hazards=[("cone", 100, KERB_SIDE), ("car", 150, OPPOSITE_KERB), ("cone", 380, KERB_SIDE),
                 ("cone", 520, KERB_SIDE)],
    ),
    dict(  # Level 9: a long way round to the park.
        title="Level 9 - A day in the park",
        goal_names=["Park"],
        goal="Take the passengers the long way round to the Park on Avenue C.",
        route=[(-100, 204), (-304, 204), (-304, -4), (-4, -4), (-4, -204), (120, -204)],
        volumes=[("left", 20), ("l2lf", 230), ("right1", 450), ("left1", 740), ("com", 1030)],
        arrows=[(30, 190), (33, 398), (31, 698), (32, 898)],
        hazards=[("cone", 100, KERB_SIDE), ("cone", 300, KERB_SIDE), ("cone", 560, KERB_SIDE),
                 ("roadworks", 600, OPPOSITE_LANE), ("cone", 800, KERB_SIDE), ("cone", 980, KERB_SIDE)],
    ),
    dict(  # Level 10: toll gate B (panel 3) by the fixed bridge, then the depot under `caml10`.
        title="Level 10 - Grand finale",
        goal_names=["East toll", "Central Depot"],
        goal="Pay the east toll, cross the river and finish at the Central Depot.",
        route=[(896, 100), (896, -196), (604, -196), (604, 4), (500, 4)],
        volumes=[("left", 20), ("toll1", 350), ("destination1", 600), ("com4", 886)],
        arrows=[(10, 282), (34, 775)],
        hazards=[("cone", 150, KERB_SIDE), ("cone", 450, KERB_SIDE), ("roadworks", 500, OPPOSITE_LANE),
                 ("cone", 700, KERB_SIDE)],
    ),
]



def opening_camera(name, id, pos, zoom, active, anim=None):
    return obj(name, pos, id=id, active=active, comps=[camera(10, zoom), anim])


def level1_content():
    door = (-116, -7)
    walkers = [
        walker(0, line_path(door, 90, 25, bend=(22, 180)), "Walk"),
        walker(1, line_path(door, 90, 41, bend=(38, 180)), "Walk"),
        walker(2, line_path(door, 90, 63, bend=(60, 0)), "Walk"),
        walker(3, line_path(door, 90, 52, bend=(49, 0)), "Walk"),
        walker(4, line_path(door, 90, 36, bend=(33, 0)), "Walk"),
    ]
    move = clip(5.0, position=[(0, (-128, -14)), (5.0, (-118, -8))], zoom=[(0, 1.0), (5.0, 1.6)])
    closer = clip(2.5, zoom=[(0, 1.0), (2.5, 1.45)])
    opening = obj("Opening", id="animations", children=[
        opening_camera("StationCamera", "CAM", (-128, -14), 12, True, animator(flags={"move": move})),
        opening_camera("DoorCamera", "cubecam", (-116, -6), 26, False, animator(clip=closer, enabled=False)),
        opening_camera("WideCamera", "zoomoutcam", (-70, -4), 9, False),
        *walkers,
        figure(5, (-175, -17)),
        obj("QueueRail", (-125, -12.5), id="cana", children=[
            obj("Rail", comps=[rect(30, 0.3, "#b0bec5", DECAL)]),
            *[obj(f"Post{i}", (-15 + 7.5 * i, 0), comps=[circle(0.3, "#78909c", DECAL)]) for i in range(5)],
        ]),
    ])
    tickets = [
        obj("TicketOpen", (-175, -19.6), id="ticket0", comps=[rect(3, 0.8, "#00e676", EFFECT)]),
        obj("TicketSold", (-175, -19.6), id="ticket1", active=False, comps=[rect(3, 0.8, "#ff1744", EFFECT)]),
    ]
    stop = (120, 196)
    pick_door = (117, 190.5)
    pick = obj("OakStreetStop", children=[
        stop_glow("Glow", 0, "Pick", "glow0"),
        stop_shelter((120, 187), 0),
        walker(7, line_path(pick_door, 90, 28, bend=(20, 0)), "Walk"),
        walker(8, line_path(pick_door, 90, 28, bend=(22, 180)), "Walk"),
        walker(9, line_path((pick_door[0] + 1, pick_door[1]), 90, 28, bend=(18, 0)), "Walk"),
        walker(10, line_path((pick_door[0] + 1, pick_door[1]), 90, 28, bend=(20, 180)), "Walk"),
    ])
    # The stop's bell lights up and rings in when the bus nears the stop.
    ring = clip(0.8, loop=True, scale=[(0, (1, 1)), (0.4, (1.35, 1.35)), (0.8, (1, 1))])
    sound = obj("StopBell", (126, 187), id="picksound", active=False, comps=[animator(clip=ring)], children=[
        obj("Glow", comps=[circle(2.2, "#ffeb3b99", EFFECT, outline="#ff9800")]),
        obj("Bell", comps=[circle(0.9, "#ff9800", EFFECT)]),
    ])
    return [opening, *tickets, pick, sound]


def level2_content():
    door_end = (-292.8, -116.5)
    group = obj("Opening", id="animation1", children=[
        opening_camera("StopCamera", "Camlevel2", (-290, -116), 28, False, animator(flags={
            "view": clip(6.0, position=[(0, (-290, -116)), (6.0, (-296, -60))], zoom=[(0, 1.0), (6.0, 0.4)])})),
        stop_shelter((-289.5, -119), 90),
        walker(16, line_path(door_end, 180, 10), "walak"),
        walker(17, line_path(door_end, 160, 5), "walak"),
        walker(18, line_path(door_end, 200, 7.5), "walak"),
        walker(19, line_path(door_end, 220, 5), "walak"),
        obj("FrontDoor", (-294.6, -116.5), id="busfdoor", comps=[rect(0.35, 1.6, "#263238", EFFECT)]),
    ])
    return [group]


def level3_content():
    return [obj("Opening", id="animation2", children=[
        stop_shelter((309.5, -140), 90),
        figure(24, (309.5, -145)),
        figure(25, (310.6, -147.5)),
        figure(26, (309.8, -150)),
    ])]


def level4_content():
    return [
        stop_shelter((190, -214), 0),
        walker(31, [(188, -212.5), (200, -214), (215, -215)], "walka"),
        walker(32, [(190.5, -212.8), (203, -214.5), (216, -215)], "walka"),
        walker(33, [(193, -212.3), (205, -213.5), (214, -215)], "walka"),
        obj("HospitalCamera", (200, -212), id="caml4", active=False, comps=[camera(20, 20)]),
    ]


def level5_content():
    crowd = [figure(n, (15 + (i % 4) * 3.5, -92 - (i // 4) * 6 - (i % 2)), active=False)
             for i, n in enumerate(range(34, 41))]
    return [
        stop_glow("StadiumStop", 4, "com4", "glowl5"),
        stop_shelter((12.5, -104), 90),
        *crowd,
        obj("StadiumCamera", (15, -100), id="caml5", active=False, comps=[camera(20, 16)]),
    ]


def level6_content():
    return [stop_shelter((291, -104), 90)]


def level7_content():
    return [figure(41, (154, -212.6)), figure(42, (151.5, -212.2)), stop_shelter((148, -214), 0)]


def level8_content():
    return [
        figure(45, (454, -12.6)), figure(46, (451.5, -12.3)), figure(47, (449, -12.7)),
        stop_shelter((456, -14), 0),
        stop_shelter((909.5, 116), 90, "HarbourShelter"),
        obj("BridgeCamera", (720, 0), id="caml8", active=False, comps=[camera(20, 3.6)]),
    ]


def level9_content():
    return [figure(51, (-104, 212.6)), figure(52, (-101.5, 212.3)), stop_shelter((-98, 214), 180)]


def level10_content():
    crowd = [figure(n, (488 + i * 4.5, 12.6 + (i % 2) * 1.4), active=False) for i, n in enumerate(range(55, 61))]
    return [*crowd, obj("DepotCamera", (500, 4), id="caml10", active=False, comps=[camera(20, 16)])]


LEVEL_CONTENT = [level1_content, level2_content, level3_content, level4_content, level5_content, level6_content,
                 level7_content, level8_content, level9_content, level10_content]


# The banners the menus leave up (top right) and the pause panel brings (top
# left) are 320x50 at the top corners: the corners' HUD starts below them.
HUD_TOP = 60
GOAL_WIDTH = 470


def goal_box(layout):
    """The level's title and goal under the level number, clear of the
    passengers strip; the text box is as tall as its wrapped lines."""
    tall = text_lines(layout["goal"], 17, GOAL_WIDTH - 24) * 22
    return obj("Goal", comps=[panel("topLeft", (16, HUD_TOP + 80), (GOAL_WIDTH, 40 + tall), "#00000088")], children=[
        obj("Title", comps=[label(layout["title"], "topLeft", (12, 4), (GOAL_WIDTH - 24, 28), 22, "#ffd21f", "left")]),
        obj("Text", comps=[label(layout["goal"], "topLeft", (12, 34), (GOAL_WIDTH - 24, tall), 17, "#ffffff",
                                 "left")]),
    ])


def level_root(n, layout):
    route = layout["route"]
    length = route_length(route)
    for tag, s in layout["volumes"]:
        assert 0 <= s <= length, (n, tag, s, length)
    start_pos, start_heading = along(route, 0)
    root = obj(f"Level{n + 1}", id=f"level{n}", active=False, comps=[guidance(n, layout)], children=[
        obj("Start", start_pos, rot=start_heading, id=f"start{n}"),
        goal_box(layout),
        obj("Volumes", children=[volume(tag, route, s, i, id=f"vol{n}_{i}")
                                 for i, (tag, s) in enumerate(layout["volumes"])]),
        obj("Arrows", children=[arrow(i, route, s) for i, s in layout["arrows"]]),
        obj("Hazards", children=[hazard(k, route, s, off, i) for i, (k, s, off) in enumerate(layout["hazards"])]),
        *LEVEL_CONTENT[n](),
    ])
    return root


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
            "shakeSeconds": 0.25, "shakeMetres": 0.5}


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
        obj("Settings", comps=[button("SET", gm("setting1"), "topRight", (-88, HUD_TOP), (64, 56), GREY, font=20)]),
        obj("Pause", comps=[button("II", gm("pausee"), "topRight", (-16, HUD_TOP), (64, 56), GREY, font=26)]),
        passengers_strip(),
    ])


def frame(viewport, colour="#fca311"):
    """An outline round a camera's inset, drawn over it."""
    x, y, w, h = screen_box(viewport)
    return panel("topLeft", (x - 3, y - 3), (w + 6, h + 6), "#00000000", colour)


def driving_controls():
    """The steering wheel (steering-wheel mode) or the left and right buttons
    (touch mode), and the two pedals of both modes."""
    def pic(type, anchor, offset, size, color, **extra):
        return {"type": type, "anchor": anchor, "offset": list(offset), "size": list(size), "color": color, **extra}
    return obj("DrivingControls", id="UI", active=False, comps=[
        {"type": "ControlModeView", "steeringWheelControls": [Ref("wheel")], "touchControls": [Ref("left"), Ref("right")]}],
        children=[
            # The pause panel hides these: its rectangle ad goes where they are.
            obj("Steering", id="steering", children=[
                obj("Wheel", id="wheel", comps=[pic("SteeringWheel", "bottomLeft", (40, -30), (210, 210), "#eceff1ee",
                                                     image="steering_wheel.png", maxAngle=270, returnSpeed=360)]),
                obj("Left", id="left", comps=[pic("SteerButton", "bottomLeft", (40, -40), (130, 130), "#37474fdd")],
                    children=[obj("Sign", comps=[label("<", size=(120, 120), font=72)])]),
                obj("Right", id="right", comps=[pic("SteerButton", "bottomLeft", (200, -40), (130, 130), "#37474fdd")],
                    children=[obj("Sign", comps=[label(">", size=(120, 120), font=72)])]),
            ]),
            obj("Brake", id="brake", comps=[pic("Pedal", "bottomRight", (-170, -30), (110, 130), "#b71c1cdd")],
                children=[obj("Sign", comps=[label("BRAKE", size=(100, 40), font=20)])]),
            obj("Gas", id="gas", comps=[pic("Pedal", "bottomRight", (-30, -30), (110, 180), "#1b5e20dd")],
                children=[obj("Sign", comps=[label("GAS", size=(100, 40), font=24)])]),
            obj("MapFrame", comps=[frame(MAP_VIEWPORT)]),
            obj("NextGoal", id="nextgoal", active=False, comps=[panel("topRight", (-16, 350), (240, 86), "#000000aa")],
                children=[
                    obj("Arrow", id="guidearrow", comps=[
                        {"type": "Picture", "image": "guide_arrow.png", "anchor": "left", "offset": [8, 0],
                         "size": [54, 54], "color": ARROW_YELLOW}]),
                    obj("Distance", id="guidetext", comps=[label("", "left", (70, 0), (166, 80), 17, align="left")]),
                ]),
            obj("Speedometer", comps=[panel("bottomRight", (-290, -112), (90, 64), "#000000aa")], children=[
                obj("Speed", comps=[label("0", "top", (0, 2), (86, 36), 30), {
                    "type": "Speedometer", "vehicles": [Ref(f"bus{i}") for i in range(len(BUSES))]}]),
                obj("Unit", comps=[label("km/h", "bottom", (0, -4), (86, 20), 14, "#ffd21f")]),
            ]),
            obj("Horn", comps=[button("HORN", {"target": Ref("bushorn"), "component": "Relay", "operation": "Call",
                                              "arg": "Horn"}, "bottomRight", (-290, -30), (90, 70), "#6d4c41dd",
                                      font=20)]),
            obj("Hint", comps=[label(DRIVE_HINT, "bottom", (0, -8), (600, 26), 17, "#ffffffcc")]),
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
        # A hit: a shower of hot sparks, quick and bright.
        obj("Sparks", id="sparks", comps=[emitter(["#fff59d", "#ffca28", "#ff7043", "#ffffff"], (0.3, 0.7),
                                                  (9, 22), (1.3, 0.2), 7, count=26, drag=3.5, layer=EFFECT,
                                                  max=104)]),
        # Grass under moving wheels: soft brown puffs that hang and fade.
        obj("Dust", id="dust", comps=[emitter(["#a1887f99", "#8d6e6388", "#bcaaa477"], (0.6, 1.2), (1.5, 4),
                                              (1.2, 3.2), 5, rate=40, spread=70, drag=2.0, layer=EFFECT, max=80)]),
        # Money moving: coins flying between the bus and the HUD's counter.
        obj("Coins", id="coins", comps=[emitter(["#ffffff"], (0.9, 1.2), (140, 320), (30, 22), 9, count=10,
                                                spread=360, drag=2.5, screen=True, picture="coin.png", max=40)]),
    ])


def fireworks():
    """A completion's fireworks: each a screen emitter the mission script
    switches on, bursting at once and again at its spots while it shows."""
    out = []
    # Spots round the screen's centre, clear of the outcome panel below it.
    spots = [(-420, -180), (400, -200), (-250, -90), (0, -150), (-500, 20), (500, 60), (250, -100), (-120, -240),
             (120, -240), (0, -250)]
    colours = ["#ff1744", "#ffea00", "#00e5ff", "#76ff03", "#d500f9", "#ff9100"]
    for i, (x, y) in enumerate(spots):
        out.append(obj(f"Firework{i}", (640 + x, 360 + y), id=f"fw{i}", active=False, comps=[
            emitter([colours[i % 6], colours[(i + 2) % 6], "#ffffff"], (0.8, 1.4), (90, 240), (10, 3), 20 + i,
                    count=36, drag=1.6, gravity=[0, 110], screen=True, burstOnEnable=True,
                    burstEvery=1.0 + (i % 3) * 0.15, spots=[[0, 0], [70, -40], [-60, 30]], max=120)]))
    return obj("Fireworks", children=out)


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
        town(),
        obj("Levels", children=[level_root(n, layout) for n, layout in enumerate(LEVELS)]),
        obj("Buses", children=[bus(i, b, fields) for i, b in enumerate(BUSES)]),
        obj("DrivingCamera", id="rccam", active=False, comps=[
            {"type": "Tracker", "targets": [Ref(f"bus{i}") for i in range(len(BUSES))]}, camera(1, DRIVING_ZOOM),
            {"type": "DrivingCamera", "vehicles": [Ref(f"bus{i}") for i in range(len(BUSES))], "lead": 1.2,
             "maxLead": 13, "maxRise": 4, "chaseLead": 11, "ease": 2.5}]),
        obj("MapCamera", id="mapcam", comps=[
            {"type": "Tracker", "targets": [Ref(f"bus{i}") for i in range(len(BUSES))]},
            {"type": "Camera", "depth": 60, "zoom": 720 / MAP_REACH, "viewport": MAP_VIEWPORT, "background": "#2f4f2f",
             "layers": [WATER, MAP_BLOCK, MAP_ROAD, MAP_ROUTE, MAP_GOAL, MAP_BUS]}]),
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


def resolve(scene_json):
    paths = {}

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


def main():
    text = json.dumps(resolve(scene()), indent=1) + "\n"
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
