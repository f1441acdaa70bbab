#!/usr/bin/env python3
"""Writes the four front-end scenes from the tables below:
assets/scenes/UserProfile.json, MainMenu.json, Garage.json, LevelSelection.json.

    python3 scripts/make_frontend_scenes.py          # writes the scenes
    python3 scripts/make_frontend_scenes.py --check  # fails when a file is stale

Every screen is laid out for 1280x720 landscape (the engine scales it to the
window). Colours and the looks of buttons, panels and texts come from the
style sheet assets/scenes/styles.json: here a widget names its style. The
standard banners sit in the top corners (320x50) and the medium rectangle in
the bottom-left corner (300x250, on the exit panel), so no control is laid
out there. The garage shows the six buses of the gameplay scene with their own
shapes, colours and driving figures, taken from its generator's tables.
"""

import json
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import make_gameplay_scene as gameplay  # noqa: E402
from make_gameplay_scene import BUSES, Ref, bus_look, obj, resolve  # noqa: E402

ROOT = Path(__file__).resolve().parent.parent
SCENES = ROOT / "assets" / "scenes"

# ---------------------------------------------------------------------------
# Widgets. Sizes and offsets are reference pixels, y down.
# ---------------------------------------------------------------------------

BUTTON_H = 96  # large enough for a thumb at 720p


def widget(kind, style=None, anchor="centre", offset=(0, 0), size=(100, 40), **fields):
    w = {"type": kind, "anchor": anchor, "offset": list(offset), "size": list(size)}
    if style:
        w["style"] = style
    w.update(fields)
    return w


def label(text, style="body", **place):
    return widget("Label", style, text=text, **place)


def panel(style=None, **place):
    return widget("Panel", style, **place)


def fullscreen(style):
    return panel(style, anchor="centre", size=(0, 0), stretch=[1, 1])


def picture(image, style="icon", **place):
    return widget("Picture", style, image=image, **place)


def call(target, operation, arg=None, component=None):
    c = {"target": Ref(target), "operation": operation}
    if component:
        c["component"] = component
    if arg is not None:
        c["arg"] = arg
    return c


def button(name, text, on_click, style="primaryButton", icon=None, active=True, children=(), id=None, **place):
    """A button object. With an icon, the icon sits at its left end and the
    caption is a label centred in the rest of the face."""
    place.setdefault("size", (260, BUTTON_H))
    w, h = place["size"]
    kids = list(children)
    if icon:
        side = round(h * 0.55)
        font = place.pop("fontSize", 30)
        kids += [
            obj("Icon", comps=[picture(icon, anchor="left", offset=(16, 0), size=(side, side))]),
            obj("Caption", comps=[label(text, "buttonCaption", anchor="left", offset=(side + 24, 0),
                                        size=(w - side - 36, h), fontSize=font)]),
        ]
        text = ""
    comps = [widget("Button", style, text=text, onClick=on_click, **place)]
    return obj(name, id=id, active=active, comps=comps, children=kids)


def background():
    return obj("Background", comps=[widget("Picture", None, image="menu_background.png", size=(0, 0),
                                           stretch=[1, 1], color="#ffffff")])


def title(text):
    # Between the two top banners.
    return obj("Title", comps=[label(text, "screenTitle", anchor="top", offset=(0, 6), size=(600, 60))])


def coins_box(name, label_id, offset):
    return obj(name, comps=[panel("card", anchor="top", offset=offset, size=(280, 64))], children=[
        obj("Coin", comps=[widget("Picture", None, image="coin.png", anchor="left", offset=(14, 0), size=(44, 44),
                                  color="#ffffff")]),
        obj("Amount", id=label_id, comps=[label("0", "coins", anchor="left", offset=(70, 0), size=(196, 50))]),
    ])


def waiting_overlay(name, text, id, style="overlay", bar_seconds=1.2, loop=True, active=False):
    """A full-screen overlay with a bar that keeps moving (or fills once)."""
    return obj(name, id=id, active=active, comps=[fullscreen(style)], children=[
        obj("Text", comps=[label(text, "dialogTitle", offset=(0, -50), size=(900, 60))]),
        obj("Bar", comps=[widget("Slider", "bar", offset=(0, 30), size=(620, 28), fillSeconds=bar_seconds,
                                 loop=loop)]),
    ])


def ads_loading(id, active=False):
    return obj("AdsLoading", id=id, active=active, comps=[fullscreen("dimmer")], children=[
        obj("Box", comps=[panel("dialog", size=(520, 200))], children=[
            obj("Text", comps=[label("Loading ad...", "dialogTitle", offset=(0, -30), size=(480, 56))]),
            obj("Bar", comps=[widget("Slider", "bar", offset=(0, 40), size=(400, 22), fillSeconds=0.8, loop=True)]),
        ]),
    ])


def dialog(name, id, heading, text, buttons, size=(640, 320), active=False):
    return obj(name, id=id, active=active, comps=[fullscreen("dimmer")], children=[
        obj("Box", comps=[panel("dialog", size=size)], children=[
            obj("Heading", comps=[label(heading, "dialogTitle", anchor="top", offset=(0, 24), size=(size[0] - 40, 56))]),
            obj("Text", comps=[label(text, "body", anchor="top", offset=(0, 92), size=(size[0] - 60, 90))]),
            *buttons,
        ]),
    ])


# ---------------------------------------------------------------------------
# Profile: name, flag, avatar
# ---------------------------------------------------------------------------

NAME_LIMIT = 16  # characters
FLAGS = 8
AVATARS = 8
TILE_STEP = 146


def profile():
    def tile(kind, i, size, image_size, operation):
        return obj(f"{kind}{i}", id=f"{kind.lower()}{i}", comps=[
            widget("Button", "tileButton", anchor="topLeft", offset=(30 + i * TILE_STEP, 0), size=size, text="",
                   onClick=call("profile", operation, i))], children=[
            # The selection marker: a gold frame round the picture, first child.
            obj("Marker", active=False, comps=[panel("marker", size=(12, 12), stretch=[1, 1])]),
            obj("Picture", comps=[widget("Picture", None, image=f"{kind.lower()}{i}.png", size=image_size,
                                         color="#ffffff")]),
        ])

    card = obj("Card", comps=[panel("card", anchor="top", offset=(0, 72), size=(1220, 634))], children=[
        obj("NameHeading", comps=[label("Your name", "heading", anchor="topLeft", offset=(30, 16), size=(400, 40))]),
        obj("NameField", id="namefield", comps=[widget(
            "TextInput", "field", anchor="topLeft", offset=(30, 62), size=(440, BUTTON_H), maxLength=NAME_LIMIT,
            placeholder="Type your name", onEndEdit=call("profile", "saveName", Ref("namefield")))]),
        obj("NameLimit", comps=[label(f"Up to {NAME_LIMIT} characters", "hint", anchor="topLeft", offset=(30, 160),
                                      size=(440, 28))]),
        button("SaveName", "SAVE NAME", call("profile", "saveName", Ref("namefield")), anchor="topLeft",
               offset=(490, 62), size=(250, BUTTON_H), style="primaryButton"),
        button("SaveAvatar", "SAVE AVATAR", call("profile", "saveAvatar"), anchor="topRight", offset=(-180, 62),
               size=(260, BUTTON_H), style="secondaryButton"),
        obj("SavedAvatar", id="avatorimage", comps=[
            widget("Picture", None, image="avatar0.png", anchor="topRight", offset=(-30, 44), size=(130, 130),
                   color="#ffffff")]),
        obj("SavedAvatarText", comps=[label("Saved avatar", "hint", anchor="topRight", offset=(-22, 176),
                                            size=(150, 28), align="centre")]),
        obj("FlagHeading", comps=[label("Your flag", "heading", anchor="topLeft", offset=(30, 196), size=(400, 40))]),
        obj("Flags", comps=[panel(anchor="topLeft", offset=(0, 240), size=(1220, 92))],
            children=[tile("Flag", i, (132, 92), (120, 80), "selectFlag") for i in range(FLAGS)]),
        obj("AvatarHeading", comps=[label("Your avatar", "heading", anchor="topLeft", offset=(30, 338),
                                          size=(400, 40))]),
        obj("Avatars", comps=[panel(anchor="topLeft", offset=(0, 380), size=(1220, 120))],
            children=[tile("Avatar", i, (120, 120), (104, 104), "selectAvatar") for i in range(AVATARS)]),
        obj("Hint", comps=[label("Pick a flag and an avatar, save your name and avatar, then go on.", "hint",
                                 anchor="bottomLeft", offset=(30, -46), size=(800, 32))]),
        # Return in the name field saves the name; elsewhere it goes on.
        button("Next", "NEXT", call("profile", "Next"), icon="icon_play.png", anchor="bottomRight",
               offset=(-30, -24), size=(300, BUTTON_H), keys=["Return"]),
    ])
    component = {
        "type": "User_Profile",
        "flags": [Ref(f"flag{i}") for i in range(FLAGS)],
        "AvtarSelection": [Ref(f"avatar{i}") for i in range(AVATARS)],
        "avatarNum": 0,
        "loadingPanel": Ref("loadingpanel"),
        "adsloadingpanel": Ref("adsloadingpanel"),
        "avatorImage": Ref("avatorimage"),
        "avatorSprites": [f"avatar{i}.png" for i in range(AVATARS)],
    }
    scene = {"objects": [
        obj("Profile", id="profile", comps=[component]),
        obj("Canvas", comps=[fullscreen(None)], children=[
            background(),
            title("Driver profile"),
            card,
            waiting_overlay("LoadingPanel", "Getting your bus ready...", "loadingpanel"),
            ads_loading("adsloadingpanel"),
        ]),
    ]}
    return scene


# ---------------------------------------------------------------------------
# Main menu
# ---------------------------------------------------------------------------

# (object name, caption, operation, icon, style)
MENU_ROW = [
    ("More", "MORE GAMES", "more", "icon_more.png", "secondaryButton"),
    ("Privacy", "PRIVACY", "ppolicy", "icon_privacy.png", "secondaryButton"),
    ("Rate", "RATE US", "rateus", "icon_star.png", "secondaryButton"),
    ("Exit", "EXIT", "Yes", "icon_exit.png", "dangerButton", ["Escape"]),
]
ROW_W, ROW_STEP = 232, 248


def main_menu():
    def row_button(i, name, text, operation, icon, style, keys=None, **extra):
        if keys:
            extra["keys"] = keys
        x = (i - 2) * ROW_STEP
        return button(name, text, call("menu", operation), style=style, icon=icon, anchor="bottom",
                      offset=(x, -30), size=(ROW_W, BUTTON_H), **extra)

    sound = obj("Sound", comps=[{"type": "VolumeIndicator", "whenOn": Ref("mute"), "whenOff": Ref("unmute")}],
                children=[
                    row_button(0, "Mute", "MUTE", "musicon", "icon_sound_off.png", "secondaryButton", id="mute"),
                    row_button(0, "Unmute", "SOUND ON", "musicoff", "icon_sound_on.png", "secondaryButton",
                               id="unmute", active=False),
                ])
    main_panel = obj("MainPanel", id="mainpanel", comps=[fullscreen(None)], children=[
        button("Play", "PLAY", call("menu", "play1"), icon="icon_play.png", offset=(0, 10), size=(440, 130),
               style="primaryButton", keys=["Return"]),
        obj("PlayHint", comps=[label("Drive the city's bus lines, earn coins, buy new buses.", "body",
                                     offset=(0, 110), size=(900, 40))]),
        sound,
        *[row_button(i + 1, *entry) for i, entry in enumerate(MENU_ROW)],
    ])
    exit_panel = dialog("ExitPanel", "exitpanel", "Leave the game?", "Your coins, buses and levels are saved.", [
        # Staying comes first, so Return (the dialog's first button) stays.
        button("No", "NO, STAY", call("menu", "exitback"), style="primaryButton", anchor="bottom",
               offset=(150, -30), size=(260, BUTTON_H), fontSize=32, keys=["Escape"]),
        button("Yes", "YES, QUIT", call("menu", "exityes"), style="dangerButton", anchor="bottom",
               offset=(-150, -30), size=(260, BUTTON_H), fontSize=32),
    ])
    component = {
        "type": "MainMenu",
        "panel": [Ref("mainpanel"), Ref("exitpanel")],
        "cash": Ref("menucash"),
        "InetrnetText": Ref("internettext"),
        "Garageloading": Ref("garageloading"),
        "adsloading": Ref("menuadsloading"),
    }
    return {"objects": [
        obj("Menu", id="menu", comps=[component]),
        obj("Canvas", comps=[fullscreen(None)], children=[
            background(),
            obj("Title", comps=[label("BUS LINE", "screenTitle", anchor="top", offset=(0, 4), size=(600, 70),
                                      fontSize=60)]),
            coins_box("Coins", "menucash", (0, 96)),
            main_panel,
            obj("InternetText", id="internettext", active=False, comps=[
                label("No connection: ads may not show.", "hint", anchor="top", offset=(0, 170), size=(600, 30),
                      align="centre")]),
            exit_panel,
            waiting_overlay("GarageLoading", "Opening the garage...", "garageloading"),
            ads_loading("menuadsloading"),
        ]),
    ]}


# ---------------------------------------------------------------------------
# Garage
# ---------------------------------------------------------------------------

# Coins for each bus, in the order of the gameplay scene's buses. The ten
# levels pay 500 each, enough for the two cheapest after a first playthrough.
PRICES = [0, 1000, 1500, 2200, 3000, 4000]
SHOWROOM_ZOOM = 44.0  # reference pixels per metre: a 14 m bus is 616 px long
SHOWROOM_X = 450  # where the bus stands on screen, reference pixels from the left
ARROW_W = 80
FLOOR_W = 14.4  # metres: the longest bus and a margin
DISPLAY_NAMES = {"CityBus": "City Bus", "SchoolBus": "School Bus", "Coach": "Coach",
                 "DoubleDecker": "Double Decker", "ElectricBus": "Electric Bus", "ArticulatedBus": "Articulated Bus"}

# Handling rows: (caption, the value from the bus's handling, unit text, decimals).
HANDLING_ROWS = [
    ("Top speed", lambda b: b["top_speed"] * 3.6, "km/h", 0),
    ("Acceleration", lambda b: b["accel"], "m/s²", 1),
    ("Steering", lambda b: b["turn"], "°/s", 0),
    ("Brakes", lambda b: b["brakes"], "m/s²", 0),
]


def garage():
    # The world camera's centre is the screen's; the buses stand left of it.
    bus_x = (SHOWROOM_X - 640) / SHOWROOM_ZOOM
    n = len(BUSES)
    assert len(PRICES) == n

    def display(i, b):
        return obj(f"Bus{i}", id=f"display{i}", pos=(bus_x, 0.6), active=i == 0, children=[
            obj("Look", children=bus_look(b)),
            obj("Name", comps=[label(DISPLAY_NAMES[b["name"]], "screenTitle", anchor="top",
                                     offset=(SHOWROOM_X - 640, 150), size=(560, 56), fontSize=40)]),
        ])

    def handling_sheet(i, b):
        rows = []
        for r, (caption, value, unit, decimals) in enumerate(HANDLING_ROWS):
            best = max(value(x) for x in BUSES)
            y = 80 + r * 84
            rows += [
                obj(f"{caption.replace(' ', '')}Caption", comps=[
                    label(caption, "hint", anchor="topLeft", offset=(24, y), size=(200, 30))]),
                obj(f"{caption.replace(' ', '')}Value", comps=[
                    label(f"{value(b):.{decimals}f} {unit}", "figure", anchor="topRight", offset=(-24, y),
                          size=(180, 30))]),
                obj(f"{caption.replace(' ', '')}Bar", comps=[
                    widget("Slider", "bar", anchor="topLeft", offset=(24, y + 38), size=(352, 16),
                           value=round(value(b) / best, 3))]),
            ]
        return obj(f"Bus{i}", id=f"specs{i}", active=i == 0, comps=[panel(size=(0, 0), stretch=[1, 1])],
                   children=rows)

    showroom = obj("Showroom", children=[
        obj("Camera", comps=[{"type": "Camera", "depth": 0, "zoom": SHOWROOM_ZOOM, "background": "#1b2740"}]),
        obj("Floor", pos=(bus_x, 0.6), comps=[{"type": "Shape", "shape": "rectangle", "size": [FLOOR_W, 5.6],
                                               "color": "#2b3a57", "outline": "#ffb300", "outlineWidth": 3,
                                               "layer": 0}]),
        obj("Bay", pos=(bus_x, 0.6), comps=[{"type": "Shape", "shape": "rectangle", "size": [FLOOR_W - 0.6, 4.2],
                                             "color": "#00000000", "outline": "#f5f7fa", "outlineWidth": 2,
                                             "layer": 1}]),
        *[display(i, b) for i, b in enumerate(BUSES)],
    ])
    # The showroom's shadow and body layers come from the gameplay scene.
    assert gameplay.VEHICLE > 1

    specs = obj("Specs", id="specs", comps=[
        panel("card", anchor="right", offset=(-24, 20), size=(400, 420)),
        {"type": "VisibilityLink", "sources": [Ref(f"display{i}") for i in range(n)],
         "targets": [Ref(f"specs{i}") for i in range(n)]}], children=[
        obj("Heading", comps=[label("HANDLING", "heading", anchor="topLeft", offset=(24, 20), size=(352, 40))]),
        *[handling_sheet(i, b) for i, b in enumerate(BUSES)],
    ])
    bus_dx = SHOWROOM_X - 640
    hud = obj("Canvas", comps=[fullscreen(None)], children=[
        obj("Title", comps=[label("GARAGE", "screenTitle", anchor="top", offset=(0, 6), size=(600, 60))]),
        coins_box("Coins", "garagecoins", (0, 78)),
        button("BtnLeft", "◀", call("garage", "Left"), style="secondaryButton", id="btnleft", active=False,
               anchor="left", offset=(24, 0), size=(ARROW_W, 140), fontSize=48),
        # Between the showroom floor and the figures panel.
        button("BtnRight", "▶", call("garage", "Right"), style="secondaryButton", id="btnright",
               anchor="left", offset=(round(SHOWROOM_X + FLOOR_W * SHOWROOM_ZOOM / 2) + 4, 0), size=(ARROW_W, 140), fontSize=48),
        obj("Lock", id="lockimage", comps=[picture("icon_lock.png", anchor="bottomLeft", offset=(140, -150),
                                                   size=(56, 56), color="#ffd54f")]),
        obj("BuyBus", id="buybus", comps=[label("Locked: buy it with coins", "body", anchor="bottomLeft",
                                                offset=(208, -156), size=(420, 44), align="left")]),
        obj("PriceCaption", comps=[label("Price", "hint", anchor="bottomLeft", offset=(140, -48), size=(90, 40))]),
        obj("PriceCoin", comps=[widget("Picture", None, image="coin.png", anchor="bottomLeft", offset=(226, -50),
                                       size=(40, 40), color="#ffffff")]),
        obj("Price", id="price", comps=[label("0", "coins", anchor="bottomLeft", offset=(274, -46), size=(150, 44))]),
        # BUY and SELECT share a place and Return: one of them is shown.
        button("Buy", "BUY", call("garage", "Buy"), id="buybutton", icon="coin.png", anchor="bottomLeft",
               offset=(450, -24), size=(260, BUTTON_H), keys=["Return"]),
        button("Select", "SELECT", call("garage", "SelectVehicle"), id="selectbutton", icon="icon_play.png",
               anchor="bottomLeft", offset=(450, -24), size=(260, BUTTON_H), keys=["Return"]),
        button("Back", "BACK", call("garage", "Back"), style="secondaryButton", icon="icon_back.png",
               anchor="bottomRight", offset=(-24, -24), size=(220, BUTTON_H), keys=["Escape"]),
        specs,
        dialog("NotEnoughCoins", "lowpanal", "Not enough coins",
               "Complete levels to earn 500 coins each, then come back for this bus.", [
                   button("Ok", "OK", call("garage", "Ok"), anchor="bottom", offset=(0, -28),
                          size=(220, BUTTON_H))]),
        dialog("PurchaseDone", "buypanl", "Bus bought!", "It is yours. Press SELECT to drive it.", [
            button("Ok", "OK", call("garage", "Ok"), anchor="bottom", offset=(0, -28), size=(220, BUTTON_H))]),
        dialog("PurchaseNotSaved", "notsavedpanel", "Could not save",
               "The disk is full or cannot be written, so the purchase did not go through. Your coins are as they were.", [
                   button("Ok", "OK", call("garage", "Ok"), anchor="bottom", offset=(0, -28),
                          size=(220, BUTTON_H))]),
        ads_loading("garageadsloading"),
    ])
    component = {
        "type": "Garage",
        # Panel[0] is the not-enough-coins panel that Ok closes as lowpanal,
        # Panel[1] the purchase-done panel it closes as buypanl.
        "Panel": [Ref("lowpanal"), Ref("buypanl")],
        "Vehicle": [Ref(f"display{i}") for i in range(n)],
        "VehiclePrice": PRICES,
        "buyButton": Ref("buybutton"),
        "selectButton": Ref("selectbutton"),
        "BtnLeft": Ref("btnleft"),
        "BtnRight": Ref("btnright"),
        "buypanl": Ref("buypanl"),
        "lowpanal": Ref("lowpanal"),
        "lockimage": Ref("lockimage"),
        "buybus": Ref("buybus"),
        "totalCoins": Ref("garagecoins"),
        "price": Ref("price"),
        "adsloading": Ref("garageadsloading"),
        "specs": Ref("specs"),
        "notSavedPanel": Ref("notsavedpanel"),
    }
    return {"objects": [obj("Garage", id="garage", comps=[component]), showroom, hud]}


# ---------------------------------------------------------------------------
# Level selection
# ---------------------------------------------------------------------------

LEVELS = 10
GRID_COLUMNS = 5
LEVEL_W, LEVEL_H, LEVEL_STEP_X, LEVEL_STEP_Y = 180, 120, 204, 150


def level_selection():
    def level_button(level, listed):
        col, row = level % GRID_COLUMNS, level // GRID_COLUMNS
        x = (col - (GRID_COLUMNS - 1) / 2) * LEVEL_STEP_X
        y = -70 + row * LEVEL_STEP_Y
        # Listed buttons start locked; the first level's is open from the start.
        b = widget("Button", "tileButton", offset=(x, y), size=(LEVEL_W, LEVEL_H), text=str(level + 1),
                   group="levels", interactable=not listed, onClick=call("levels", "Selectlevel", level))
        kids = []
        if listed:
            kids.append(obj("Lock", comps=[picture("icon_lock.png", anchor="topRight", offset=(-8, 8),
                                                   size=(40, 40), color="#ffd54f")]))
        kids.append(obj("Caption", comps=[label("LEVEL", "hint", anchor="bottom", offset=(0, -6), size=(160, 26),
                                                align="centre")]))
        return obj(f"Level{level + 1}", id=f"level{level}", comps=[b], children=kids)

    grid = obj("Levels", comps=[fullscreen(None)], children=[level_button(i, i > 0) for i in range(LEVELS)])
    component = {
        "type": "LevelSelection",
        # Position n opens when the level with index n is completed and
        # starts the level after it.
        "levelbutton": [Ref(f"level{i}") for i in range(1, LEVELS)],
        "Next": Ref("play"),
        "loading": Ref("loading"),
        "adsloading": Ref("levelsadsloading"),
    }
    return {"objects": [
        obj("LevelSelection", id="levels", comps=[component]),
        obj("Canvas", comps=[fullscreen(None)], children=[
            background(),
            title("Choose a level"),
            obj("Hint", comps=[label("Complete a level to open the next one.", "body", anchor="top",
                                     offset=(0, 84), size=(800, 40))]),
            grid,
            button("Back", "BACK", call("levels", "Back"), style="secondaryButton", icon="icon_back.png",
                   anchor="bottomLeft", offset=(24, -24), size=(220, BUTTON_H), keys=["Escape"]),
            # Unusable until a level is chosen: a plain caption dims with it.
            obj("Play", id="play", comps=[widget("Button", "primaryButton", anchor="bottomRight", offset=(-24, -24),
                                                 size=(300, BUTTON_H), text="PLAY  ▶", interactable=False,
                                                 onClick=call("levels", "Game"), keys=["Return"])]),
            ads_loading("levelsadsloading"),
            waiting_overlay("Loading", "Loading the level...", "loading", style="overlay", bar_seconds=3.0,
                            loop=False),
        ]),
    ]}


SCREENS = {
    "UserProfile": profile,
    "MainMenu": main_menu,
    "Garage": garage,
    "LevelSelection": level_selection,
}


def main():
    stale = []
    for name, make in SCREENS.items():
        text = json.dumps(resolve(make()), indent=1, ensure_ascii=False) + "\n"
        out = SCENES / f"{name}.json"
        if "--check" in sys.argv[1:]:
            if not out.exists() or out.read_text(encoding="utf-8") != text:
                stale.append(out)
            continue
        out.write_text(text, encoding="utf-8")
        print(f"wrote {out.relative_to(ROOT)}")
    for out in stale:
        print(f"{out} is stale: run python3 scripts/make_frontend_scenes.py", file=sys.stderr)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
