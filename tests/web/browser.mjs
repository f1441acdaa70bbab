// Test support for the browser build: the page served from build/web,
// Debian's Chromium driven by puppeteer-core, the game's event log read from
// the page's console, files read out of the game's file system, and frames
// compared with the native build's.
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";
import { serve } from "../../web/serve.mjs";

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const nativeGame = path.join(root, "build/release/busline");

// Users' browsers may live elsewhere: CHROMIUM names one, else the one on PATH.
function chromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || "").split(path.delimiter)) {
    const candidate = path.join(dir, "chromium");
    if (fs.existsSync(candidate)) return candidate;
  }
  throw new Error("no chromium on PATH: run scripts/setup-web, or set CHROMIUM to a Chromium executable");
}

// One browser with its own empty profile, and the page's server for the
// browser build in `build` (and one that serves it without the cross-origin
// isolation headers).
export async function startBrowser(build = path.join(root, "build/web")) {
  const { server, url } = await serve(build);
  const plain = await serve(build, 0, { isolated: false });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "busline-chromium-"));
  const args = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync"];
  // Chromium refuses to start as root inside its sandbox.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: chromium(), headless: true, args, userDataDir: profile });
  return {
    browser,
    url,
    unisolatedUrl: plain.url,
    async close() {
      await browser.close();
      server.close();
      plain.server.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// A tab on the game, 1280x720 CSS pixels like the game's layout (or
// `viewport`, a puppeteer viewport: a phone's), at a device pixel ratio of
// `dpr`; `events` fills with the event log's lines as the game writes them.
export async function openGame(session, options, { dpr = 1, viewport = { width: 1280, height: 720 } } = {}) {
  const page = await session.browser.newPage();
  await page.setViewport({ hasTouch: true, ...viewport, deviceScaleFactor: dpr });
  const game = { page, events: [], errors: [], loadedAt: 0 };
  const waiting = new Set();
  page.on("console", (message) => {
    const text = message.text();
    if (text.startsWith("{")) {
      const event = JSON.parse(text);
      event.receivedAt = Date.now();
      game.events.push(event);
      for (const waiter of waiting) waiter();
    } else if (message.type() === "error" && !text.startsWith("Failed to load resource")) {
      game.errors.push(text);
    }
  });
  page.on("pageerror", (error) => game.errors.push(error.message));
  game.waitFor = (what, test, seconds = 20) =>
    new Promise((resolve, reject) => {
      const check = () => {
        const found = game.events.find(test);
        if (!found) return false;
        waiting.delete(check);
        clearTimeout(timer);
        resolve(found);
        return true;
      };
      const timer = setTimeout(() => {
        waiting.delete(check);
        const scenes = game.events.filter((e) => e.type === "scene").map((e) => `${e.name} at ${e.t} s`);
        reject(new Error(`no ${what} within ${seconds} s; scenes: ${scenes.join(", ") || "none"}; ` +
                         `the game's errors: ${game.errors.join(" | ") || "none"}`));
      }, seconds * 1000);
      if (!check()) waiting.add(check);
    });
  game.scene = (name, seconds) => game.waitFor(`scene "${name}"`, (e) => e.type === "scene" && e.name === name, seconds);
  game.load = async (query) => {
    game.events.length = 0;
    game.loadedAt = Date.now();
    await page.goto(session.url + "?events=-" + (query ? "&" + query : ""));
  };
  game.reload = async () => {
    game.events.length = 0;
    game.loadedAt = Date.now();
    await page.reload();
  };
  // A press at a point of the 1280x720 layout, wherever the canvas is.
  game.press = async (x, y) => {
    const box = await page.$eval("#canvas", (canvas) => canvas.getBoundingClientRect().toJSON());
    await page.mouse.click(box.x + (x / 1280) * box.width, box.y + (y / 720) * box.height);
  };
  game.tap = async (x, y) => {
    const box = await page.$eval("#canvas", (canvas) => canvas.getBoundingClientRect().toJSON());
    await page.touchscreen.tap(box.x + (x / 1280) * box.width, box.y + (y / 720) * box.height);
  };
  game.readFile = async (file) => Buffer.from(await page.evaluate((f) => Array.from(FS.readFile(f)), file));
  await game.load(options);
  return game;
}

// The settings store as the page has it now: the SQLite file and its journal
// copied out of the browser, read by Python's sqlite3.
export async function readSettings(game, folder) {
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), "busline-settings-"));
  for (const suffix of ["", "-wal"]) {
    const file = `${folder}/settings.db${suffix}`;
    const exists = await game.page.evaluate((f) => FS.analyzePath(f).exists, file);
    if (exists) fs.writeFileSync(path.join(copy, `settings.db${suffix}`), await game.readFile(file));
  }
  const read = spawnSync("python3", ["-c", `
import json, sqlite3, sys
rows = sqlite3.connect(sys.argv[1]).execute("SELECT key, value FROM settings")
print(json.dumps({key: value.decode() if isinstance(value, bytes) else value for key, value in rows}))`,
                                         path.join(copy, "settings.db")], { encoding: "utf8" });
  fs.rmSync(copy, { recursive: true, force: true });
  if (read.status !== 0) throw new Error(`cannot read the settings copied out of the browser: ${read.stderr}`);
  return JSON.parse(read.stdout);
}

// The native build's picture of a frame: headless, on a fresh data folder.
export function nativeFrame(seconds, args = []) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "busline-native-"));
  const file = path.join(folder, "frame.png");
  const run = spawnSync(nativeGame, ["--headless", "--data-dir", path.join(folder, "data"), "--run-for",
                                     String(seconds + 0.1), "--screenshot-at", `${seconds}:${file}`, ...args],
                        { encoding: "utf8" });
  if (run.status !== 0) throw new Error(`${nativeGame} failed (${run.status}): ${run.stderr}`);
  const png = fs.readFileSync(file);
  fs.rmSync(folder, { recursive: true, force: true });
  return png;
}

// How two PNGs of the same size differ: the largest difference of a colour
// channel, and how many pixels differ by more than `tolerance`. Chromium
// decodes them.
export async function comparePictures(page, a, b, tolerance) {
  return page.evaluate(
    async (a, b, tolerance) => {
      async function pixels(base64) {
        const blob = await (await fetch("data:image/png;base64," + base64)).blob();
        const bitmap = await createImageBitmap(blob);
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const context = canvas.getContext("2d");
        context.drawImage(bitmap, 0, 0);
        return context.getImageData(0, 0, bitmap.width, bitmap.height);
      }
      const [x, y] = [await pixels(a), await pixels(b)];
      if (x.width !== y.width || x.height !== y.height)
        return { sizes: `${x.width}x${x.height} against ${y.width}x${y.height}` };
      let largest = 0;
      let beyond = 0;
      for (let i = 0; i < x.data.length; i += 4) {
        let d = 0;
        for (let c = 0; c < 3; c++) d = Math.max(d, Math.abs(x.data[i + c] - y.data[i + c]));
        largest = Math.max(largest, d);
        if (d > tolerance) beyond++;
      }
      return { largest, beyond, pixels: x.width * x.height };
    },
    a.toString("base64"), b.toString("base64"), tolerance);
}
