// Where a browser frame's time goes: the page's main thread sampled by
// Chromium's profiler for a few seconds of level 1's autopilot drive (after
// START), its self time summed by function, at one device pixel ratio.
// Usage: node bench/web_profile.mjs [DPR] [BUILD_DIR] [gpu]
import path from "node:path";
import { openGame, root, startBrowser } from "../tests/web/browser.mjs";

const dpr = Number(process.argv[2] ?? 3);
const build = path.resolve(root, process.argv[3] ?? "build/web");
const gpu = process.argv.includes("gpu");
const session = await startBrowser(build);
try {
  const game = await openGame(session, "level=0&autopilot&run-for=45&screenshot-at=30:/tmp/a.png" + (gpu ? "&gpu" : ""),
                              { dpr });
  await game.waitFor("the screenshot", (e) => e.type === "screenshot", 400);
  const client = await game.page.createCDPSession();
  await client.send("Profiler.enable");
  await client.send("Profiler.setSamplingInterval", { interval: 250 });
  await client.send("Profiler.start");
  const from = game.events.at(-1);
  await new Promise((resolve) => setTimeout(resolve, 6000));
  const { profile } = await client.send("Profiler.stop");
  const last = game.events.filter((e) => e.frame !== undefined).at(-1);
  const self = new Map();
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const counts = new Map();
  for (const id of profile.samples) counts.set(id, (counts.get(id) ?? 0) + 1);
  let total = 0;
  for (const [id, n] of counts) {
    const f = byId.get(id).callFrame;
    const name = `${f.functionName || "(anonymous)"} ${f.url ? path.basename(f.url) : ""}`;
    self.set(name, (self.get(name) ?? 0) + n);
    total += n;
  }
  const ms = (profile.endTime - profile.startTime) / 1000;
  const frames = last && from ? last.frame - from.frame : NaN;
  console.log(`devicePixelRatio ${dpr}${gpu ? " gpu" : ""}: ${ms.toFixed(0)} ms profiled, ${frames} frames ` +
              `(${((frames * 1000) / ms).toFixed(1)} a second)`);
  for (const [name, n] of [...self].sort((a, b) => b[1] - a[1]).slice(0, 40))
    console.log(`${((100 * n) / total).toFixed(1).padStart(5)} %  ${((ms * n) / total / frames).toFixed(2).padStart(7)} ms/frame  ${name}`);
} finally {
  await session.close();
}
