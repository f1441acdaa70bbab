// Frames a second of the gameplay scene in headless Chromium (the browser
// build, SDL's software renderer on the page's canvas) against the native
// build in a window under Xvfb (bench/window_fps.sh), in the same run: the
// autopilot drives level 1, counted between screenshots at 30 s and 50 s (after START).
// Usage: node bench/web_fps.mjs [--no-vsync]   (after scripts/test-web)
import { execFileSync } from "node:child_process";
import { openGame, root, startBrowser } from "../tests/web/browser.mjs";

const noVsync = process.argv.includes("--no-vsync");
const session = await startBrowser();
try {
  const game = await openGame(session, "level=0&autopilot&run-for=51&screenshot-at=30:/tmp/a.png" +
                                       "&screenshot-at=50:/tmp/b.png" + (noVsync ? "&no-vsync" : ""));
  const shots = () => game.events.filter((e) => e.type === "screenshot");
  await game.waitFor("the second screenshot", () => shots().length >= 2, 90);
  const [a, b] = shots();
  const web = (b.frame - a.frame) / (b.t - a.t);
  console.log(`browser (headless Chromium): ${web.toFixed(1)} frames a second`);
  const native = execFileSync("bash", ["bench/window_fps.sh", ...(noVsync ? ["--no-vsync"] : []), "build/release"],
                              { cwd: root, encoding: "utf8" });
  process.stdout.write(native);
  const nativeFps = Number(/([\d.]+) frames a second/.exec(native)[1]);
  console.log(`browser against native: ${(web / nativeFps).toFixed(2)}`);
} finally {
  await session.close();
}
