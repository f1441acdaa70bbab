// The browser build in headless Chromium: the first start from the splash,
// a reload that keeps what was saved, and frames that match the native
// build's. The game's logic is tested natively; these check the page, the
// browser's input, storage and drawing.
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import { comparePictures, nativeFrame, openGame, readSettings, root, startBrowser } from "./browser.mjs";

// Frames may differ by rounding in blending; anything a player would see
// (a missing shape, a wrong colour, a shifted text) is far beyond this.
const tolerance = 8;
const savesFolder = "/saves/busline";
// Places in the 1280x720 layout: the consent form's "Consent" button, the
// profile's name field and its NEXT button, a full-screen ad's close control.
const consentButton = [800, 472];
const nameField = [280, 182];
const profileNext = [1070, 634];
const adClose = [1185, 44];

let session;
let game;
let earned;
before(async () => {
  session = await startBrowser();
});
after(async () => {
  await session?.close();
});

function assertSamePicture(result, what) {
  assert.equal(result.sizes, undefined, `${what}: ${result.sizes}`);
  assert.equal(result.beyond, 0, `${what}: ${result.beyond} of ${result.pixels} pixels differ by more than ` +
                                 `${tolerance} (at most ${result.largest})`);
}

test("the splash appears and matches the native build's frame", async () => {
  game = await openGame(session, "screenshot-at=1:/tmp/splash.png");
  const splash = await game.scene("Splash");
  console.log(`figure: page load to splash ${((splash.receivedAt - game.loadedAt) / 1000).toFixed(2)} s`);
  // The loading bar counted the game's files as sent (brotli here), not as they are.
  const files = JSON.parse(fs.readFileSync(path.join(root, "build/web/busline.files.json"), "utf8"));
  const sent = ["busline.js", "busline.wasm", "busline.data"].reduce((sum, name) => sum + files[name].br, 0);
  assert.deepEqual(await game.page.$eval("#progress", (bar) => [bar.value, bar.max]), [sent, sent]);
  await game.waitFor("the splash's screenshot", (e) => e.type === "screenshot");
  const frame = await game.readFile("/tmp/splash.png");
  assertSamePicture(await comparePictures(game.page, frame, nativeFrame(1)), "splash at 1 s");
});

test("the consent form is answered by a click", async () => {
  await game.press(...consentButton);
  await game.waitFor("the ad network's start after consent", (e) => e.type === "ad" && e.what === "initialize", 5);
  const state = JSON.parse((await game.readFile(`${savesFolder}/consent.json`)).toString());
  assert.equal(state.consent, true);
  // Browsers start sound only after the player's first touch or click.
  assert.equal(await game.page.evaluate(() => Module.SDL2?.audioContext?.state), "running");
});

test("the profile takes a name typed on a phone's own keyboard, and touches", async () => {
  await game.scene("UserProfile", 15);
  await game.tap(...nameField);
  // The tap puts a real text input over the field: the element a phone's
  // keyboard opens for and types into.
  await game.page.waitForFunction(() => document.activeElement?.id === "entry", { timeout: 5000 });
  const [entry, canvas] = await game.page.evaluate(() =>
    ["entry", "canvas"].map((id) => document.getElementById(id).getBoundingClientRect().toJSON()));
  const scale = canvas.width / 1280;
  assert.ok(Math.abs(entry.width - 440 * scale) < 2 && Math.abs(entry.height - 96 * scale) < 2,
            `the input is ${entry.width}x${entry.height}`);
  assert.ok(entry.left <= canvas.x + nameField[0] * scale && entry.right >= canvas.x + nameField[0] * scale &&
            entry.top <= canvas.y + nameField[1] * scale && entry.bottom >= canvas.y + nameField[1] * scale,
            "the input lies over the field");
  await game.page.keyboard.type("Ada Vale");
  await game.page.keyboard.press("Enter");
  const saved = await game.waitFor("the name saved", (e) => e.type === "setting" && e.key === "playername", 5);
  assert.equal(saved.value, "Ada Vale");
  const active = () => game.page.evaluate(() => document.activeElement?.id);
  assert.equal(await active(), "canvas", "the canvas has the keys again");
  // Tab reaches the field too, with the name in it, and moves on from it.
  for (let tries = 0; tries < 30 && (await active()) !== "entry"; tries++) {
    await game.page.keyboard.press("Tab");
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  assert.equal(await active(), "entry", "Tab reached the name field");
  assert.equal(await game.page.$eval("#entry", (element) => element.value), "Ada Vale");
  await game.page.keyboard.press("Tab");
  await game.page.waitForFunction(() => document.activeElement?.id === "canvas", { timeout: 5000 });
  await game.tap(...profileNext);
  // NEXT shows a full-screen ad first; its close control works after a countdown.
  await game.waitFor("the full-screen ad", (e) => e.type === "ad" && e.what === "show", 15);
  assert.equal(game.events.filter((e) => e.type === "click" && e.operation === "Next").length, 1,
               "one tap, one press");
  const closed = () => game.events.some((e) => e.type === "ad" && e.what === "close");
  for (let tries = 0; tries < 20 && !closed(); tries++) {
    await new Promise((resolve) => setTimeout(resolve, 500));
    await game.press(...adClose);
  }
  await game.scene("MainMenu", 15);
});

test("the whole road's autopilot plays on from the main menu", async () => {
  // The second start: the splash goes straight to the main menu.
  await game.load("autopilot&autopilot-levels=1");
  await game.scene("MainMenu", 15);
  for (const name of ["Garage", "LevelSelection", "GameManager"]) await game.scene(name, 30);
  const coins = await game.waitFor("coins for the first level", (e) => e.type === "setting" && e.key === "TotalCash",
                                   300);
  earned = coins.value;
  assert.ok(earned >= 500, `the first level paid ${earned}`);
  assert.ok(!game.events.some((e) => e.type === "scene" && e.name === "UserProfile"), "the profile came again");
});

test("a reload keeps the name and the coins", async () => {
  await game.load("");
  await game.scene("MainMenu", 15);
  const settings = await readSettings(game, savesFolder);
  assert.equal(settings.playername, "Ada Vale");
  assert.equal(settings.TotalCash, earned);
  // No click: the answer given on the first start is kept.
  assert.ok(game.events.some((e) => e.type === "ad" && e.what === "initialize"), "the ad network did not start");
});

test("at a device pixel ratio of 2 the page shows the game's frame at every pixel of the canvas", async () => {
  const viewport = game.page.viewport();
  await game.page.setViewport({ ...viewport, deviceScaleFactor: 2 });
  try {
    // The main menu, where nothing moves.
    await game.load("screenshot-at=9:/tmp/dense.png");
    await game.waitFor("the main menu's screenshot", (e) => e.type === "screenshot", 30);
    const frame = await game.readFile("/tmp/dense.png");
    const box = await game.page.$eval("#canvas", (canvas) => canvas.getBoundingClientRect().toJSON());
    // The page puts frames up beside the game: a moment after the game's own picture.
    let result;
    for (let tries = 0; tries < 10 && result?.beyond !== 0; tries++) {
      await new Promise((resolve) => setTimeout(resolve, 500));
      result = await comparePictures(game.page, await game.page.screenshot({ clip: box }), frame, tolerance);
    }
    assert.equal(result.pixels, 2560 * 1440);
    assertSamePicture(result, "the page's picture of the main menu");
  } finally {
    await game.page.setViewport(viewport);
  }
});

// A lost 2D context comes back blank (as Chromium does it: the canvas reset);
// on a still screen the game presents nothing new, so the page must.
test("a frame's canvas that lost its context shows the game's frame again once it is back", async () => {
  await game.load("screenshot-at=9:/tmp/still.png");
  await game.waitFor("the main menu's screenshot", (e) => e.type === "screenshot", 30);
  const frame = await game.readFile("/tmp/still.png");
  const box = await game.page.$eval("#canvas", (canvas) => canvas.getBoundingClientRect().toJSON());
  const shown = async (same) => {
    let result;
    for (let tries = 0; tries < 10 && (tries === 0 || (result.beyond === 0) !== same); tries++) {
      await new Promise((resolve) => setTimeout(resolve, 300));
      // Within the viewport: a screenshot beyond it resizes the page (and the game draws afresh).
      const picture = await game.page.screenshot({ clip: box, captureBeyondViewport: false });
      result = await comparePictures(game.page, picture, frame, tolerance);
    }
    return result;
  };
  assertSamePicture(await shown(true), "the main menu before the loss");
  const frames = () => game.page.evaluate(() => Module.frameStats().shown);
  const still = await frames();
  await new Promise((resolve) => setTimeout(resolve, 1000));
  assert.equal(await frames(), still, "the main menu presents no new frame while nothing moves");
  const inBands = async (action) => {
    let bands = 0;
    for (const worker of game.page.workers()) bands += await worker.evaluate(action);
    return bands;
  };
  const lost = await inBands(() => {
    if (!self.band) return 0;
    self.band.dispatchEvent(new Event("contextlost"));
    self.band.width = self.band.width;
    return 1;
  });
  assert.ok(lost >= 1, "the page puts its frames up in workers");
  assert.ok((await shown(false)).beyond > 0, "the lost canvas shows nothing");
  assert.equal(await inBands(() => (self.band ? (self.band.dispatchEvent(new Event("contextrestored")), 1) : 0)), lost);
  assertSamePicture(await shown(true), "the main menu after the canvas came back");
});

// Finger 1 on GAS, finger 2 dragging the wheel's rim half a turn clockwise
// (the wheel's centre at 145, 585), as CDP touches: either finger first.
test("two fingers, one on the gas and one on the wheel, turn the bus", async () => {
  const gas = [1195, 600];
  const rim = (degrees) => [145 + 95 * Math.cos((degrees * Math.PI) / 180), 585 + 95 * Math.sin((degrees * Math.PI) / 180)];
  for (const gasFirst of [true, false]) {
    await game.load("level=4");
    const before = await game.waitFor("a bus line", (e) => e.type === "bus" && e.t >= 2, 30);
    const cdp = await game.page.target().createCDPSession();
    const box = await game.page.$eval("#canvas", (canvas) => canvas.getBoundingClientRect().toJSON());
    const point = ([x, y], id) => ({ x: box.x + (x / 1280) * box.width, y: box.y + (y / 720) * box.height, id });
    const touches = new Map();
    const send = (type) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: [...touches.values()] });
    const pause = () => new Promise((resolve) => setTimeout(resolve, 50));
    const pressGas = async () => {
      touches.set(1, point(gas, 1));
      await send("touchStart");
    };
    const dragWheel = async () => {
      touches.set(2, point(rim(-90), 2));
      await send("touchStart");
      for (let degrees = -60; degrees <= 90; degrees += 30) {
        await pause();
        touches.set(2, point(rim(degrees), 2));
        await send("touchMove");
      }
    };
    if (gasFirst) {
      await pressGas();
      await dragWheel();
    } else {
      await dragWheel();
      await pressGas();
    }
    const after = await game.waitFor("a bus line 3 s on", (e) => e.type === "bus" && e.t >= before.t + 3, 30);
    touches.clear();
    await send("touchEnd");
    await cdp.detach();
    const turned = Math.abs(((after.heading - before.heading + 540) % 360) - 180);
    console.log(`figure: ${gasFirst ? "gas first" : "wheel first"}: heading ${before.heading} -> ${after.heading} ` +
                `(${turned.toFixed(1)} degrees in 3 s)`);
    assert.ok(turned >= 30, `the bus turned ${turned} degrees`);
  }
});

test("a gameplay frame matches the native build's", async () => {
  const consented = path.join(fs.mkdtempSync(path.join(os.tmpdir(), "busline-ads-")), "ads.json");
  fs.writeFileSync(consented, JSON.stringify({ consent: { form: "not_required" } }));
  await game.load("level=0&screenshot-at=8:/tmp/level.png");
  await game.waitFor("the gameplay screenshot", (e) => e.type === "screenshot", 30);
  const frame = await game.readFile("/tmp/level.png");
  assertSamePicture(await comparePictures(game.page, frame, nativeFrame(8, ["--level", "0", "--ads-config", consented])),
                    "level 1 at 8 s");
  fs.rmSync(path.dirname(consented), { recursive: true, force: true });
});

test("the page keeps the game's shape and says what a browser lacks", async () => {
  const page = await session.browser.newPage();
  await page.setViewport({ width: 1000, height: 1000 });
  await page.goto(session.url + "?run-for=1");
  const box = await page.$eval("#canvas", (canvas) => canvas.getBoundingClientRect().toJSON());
  assert.deepEqual([box.width, box.height], [1000, 562.5]);
  // Served without cross-origin isolation the browser gives no shared memory.
  await page.goto(session.unisolatedUrl);
  const message = await page.$eval("#message", (element) => element.textContent);
  assert.match(message, /cannot run the game: it lacks shared memory/);
  await page.close();
});

test("the server answers only for the page's own files", async () => {
  for (const file of ["CMakeCache.txt", "compile_commands.json", "libbusline_engine.a", "build.ninja", "../README.md"])
    assert.equal((await fetch(session.url + file)).status, 404, file);
  for (const file of ["", "index.html", "page.js", "busline.js", "busline.wasm", "busline.data"])
    assert.equal((await fetch(session.url + file, { method: "HEAD" })).status, 200, file);
});

test("a second tab waits for the first and takes over when it closes", async () => {
  await game.page.close();
  const first = await openGame(session, "");
  await first.scene("Splash", 30);
  const second = await openGame(session, "");
  await second.page.waitForFunction(
    () => document.getElementById("message").textContent === "The game is open in another tab", { timeout: 10000 });
  assert.equal(await second.page.evaluate(() => [...document.scripts].some((s) => s.src.endsWith("busline.js"))),
               false, "the second tab loaded the game");
  await first.page.close();
  await second.scene("Splash", 30);
  await second.page.close();
});

// The file refused, or never answered (with the stall shortened to 2 s).
test("a download that fails or stalls names its file and offers a reload", async () => {
  for (const [file, how] of [["busline.data", "fails"], ["busline.wasm", "fails"], ["busline.data", "stalls"]]) {
    const page = await session.browser.newPage();
    await page.setRequestInterception(true);
    page.on("request", (request) => {
      if (!new URL(request.url()).pathname.endsWith("/" + file)) request.continue();
      else if (how === "fails") request.abort();
    });
    if (how === "stalls") await page.evaluateOnNewDocument(() => (self.buslineStallSeconds = 2));
    await page.goto(session.url);
    await page.waitForSelector("#reload", { visible: true, timeout: 20000 });
    const message = await page.$eval("#message", (element) => element.textContent);
    assert.ok(message.includes(file), `${file} ${how}: the page says "${message}"`);
    await Promise.all([page.waitForNavigation(), page.click("#reload")]);
    await page.close();
  }
});
