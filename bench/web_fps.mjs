// Frames a second and the page's main-thread time a frame of the gameplay
// scene in headless Chromium (the browser build, SDL's software renderer and
// its WebGL renderer on the page's canvas) at device pixel ratios 1, 2 and 3
// (headless Chromium's WebGL is SwiftShader, on the processor), and on a
// phone's screen (844x390 CSS pixels, landscape, touch) at 3, against the
// native build in a window under Xvfb (bench/window_fps.sh), in the same run:
// the autopilot drives level 1, counted between screenshots at 30 s and 50 s
// (after START). With the software renderer the frames the page put up (its
// workers copy them out beside the game) are counted too. Then the bytes over
// the wire of a first visit and of a reload (the page's files as the server
// sends them: compressed, or a 304).
// Usage: node bench/web_fps.mjs [--no-vsync] [--build DIR] [--download] [--software]
// (after scripts/test-web; DIR: another browser build, build/web by default;
// --download: the bytes over the wire only; --software: no WebGL rows;
// --cases 2,3,phone: those device pixel ratios at 1280x720 and the phone only)
import { execFileSync } from "node:child_process";
import path from "node:path";
import { openGame, root, startBrowser } from "../tests/web/browser.mjs";

const noVsync = process.argv.includes("--no-vsync");
const build = process.argv.indexOf("--build");
const downloadOnly = process.argv.includes("--download");
const renderers = process.argv.includes("--software") ? [false] : [false, true];
const session = await startBrowser(build > 0 ? path.resolve(process.argv[build + 1]) : undefined);
try {
  let web1 = 0;
  const phone = { width: 844, height: 390, isMobile: true, hasTouch: true, isLandscape: true };
  const picked = process.argv.includes("--cases") ? process.argv[process.argv.indexOf("--cases") + 1].split(",") : null;
  const cases = [1, 2, 3].map((dpr) => ({ dpr, screen: "1280x720", name: String(dpr) }))
    .concat([{ dpr: 3, screen: "phone 844x390", viewport: phone, name: "phone" }])
    .filter((c) => !picked || picked.includes(c.name));
  for (const { dpr, screen, viewport } of downloadOnly ? [] : cases) {
    // SDL's software renderer on the page's canvas, and its WebGL renderer (--gpu).
    for (const gpu of renderers) {
      const game = await openGame(session, "level=0&autopilot&run-for=51&screenshot-at=30:/tmp/a.png" +
                                           "&screenshot-at=50:/tmp/b.png" + (noVsync ? "&no-vsync" : "") +
                                           (gpu ? "&gpu" : ""), { dpr, viewport });
      const busy = async () => (await game.page.metrics()).TaskDuration;
      const shown = () => game.page.evaluate(() => [Module.frameStats?.() ?? { shown: NaN, workerMs: NaN }, performance.now()]);
      const shots = () => game.events.filter((e) => e.type === "screenshot");
      await game.waitFor("the first screenshot", () => shots().length >= 1, 400);
      const start = await busy();
      const shownStart = await shown();
      await game.waitFor("the second screenshot", () => shots().length >= 2, 400);
      const end = await busy();
      const shownEnd = await shown();
      const [a, b] = shots();
      const fps = (b.frame - a.frame) / (b.t - a.t);
      const put = (1000 * (shownEnd[0].shown - shownStart[0].shown)) / (shownEnd[1] - shownStart[1]);
      const workers = (shownEnd[0].workerMs - shownStart[0].workerMs) / (b.frame - a.frame);
      const size = await game.page.$eval("#canvas", (c) => `${c.width}x${c.height}`);
      console.log(`browser (headless Chromium), ${screen} CSS, devicePixelRatio ${dpr}, canvas ${size}, ` +
                  `${gpu ? "WebGL renderer" : "software renderer"}: ${fps.toFixed(1)} frames a second` +
                  `${gpu ? "" : ` (${put.toFixed(1)} put up)`}, ` +
                  `${((1000 * (end - start)) / (b.frame - a.frame)).toFixed(2)} ms of the page's main thread a frame` +
                  `${gpu ? "" : ` + ${workers.toFixed(2)} ms of its frame workers`}`);
      if (dpr === 1 && !gpu) web1 = fps;
      await game.page.close();
    }
  }

  // The wire: a first visit on an empty cache, then a reload.
  const game = await openGame(session, "run-for=4");
  const client = await game.page.createCDPSession();
  await client.send("Network.enable");
  let bytes = 0;
  client.on("Network.loadingFinished", (e) => { bytes += e.encodedDataLength; });
  await client.send("Network.clearBrowserCache");
  bytes = 0;
  await game.load("run-for=4");
  await game.scene("Splash", 60);
  const first = bytes;
  bytes = 0;
  await game.reload();
  await game.scene("Splash", 60);
  console.log(`download: first visit ${(first / 1e6).toFixed(2)} MB (${first} bytes) over the wire, ` +
              `a reload ${(bytes / 1e3).toFixed(1)} KB (${bytes} bytes)`);

  if (!downloadOnly) {
    const native = execFileSync("bash", ["bench/window_fps.sh", ...(noVsync ? ["--no-vsync"] : []), "build/release"],
                                { cwd: root, encoding: "utf8" });
    process.stdout.write(native);
    const nativeFps = Number(/([\d.]+) frames a second/.exec(native)[1]);
    console.log(`browser (devicePixelRatio 1) against native: ${(web1 / nativeFps).toFixed(2)}`);
  }
} finally {
  await session.close();
}
