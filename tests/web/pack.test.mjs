// The data package's assets: every picture, written again for the package,
// shows the same pixels as the committed one (decoded by Chromium, not by the
// code that wrote it), the editor's files stay out, and an asset gone from
// the assets leaves the package.
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import test from "node:test";
import { packAssets, storedPng } from "../../web/pack_assets.mjs";
import { root, startBrowser } from "./browser.mjs";

// Where two PNGs' pixels first differ as Chromium decodes them (unpremultiplied,
// read back through WebGL, which keeps them exact), or null when they do not.
function firstDifference(page, a, b) {
  return page.evaluate(async (pictures) => {
    const decode = async (base64) => {
      const data = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([data], { type: "image/png" }),
                                             { premultiplyAlpha: "none", colorSpaceConversion: "none" });
      const gl = new OffscreenCanvas(bitmap.width, bitmap.height).getContext("webgl2");
      const texture = gl.createTexture();
      gl.bindTexture(gl.TEXTURE_2D, texture);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, bitmap);
      gl.bindFramebuffer(gl.FRAMEBUFFER, gl.createFramebuffer());
      gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, texture, 0);
      const pixels = new Uint8Array(bitmap.width * bitmap.height * 4);
      gl.readPixels(0, 0, bitmap.width, bitmap.height, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
      return { size: `${bitmap.width}x${bitmap.height}`, pixels };
    };
    const [one, two] = await Promise.all(pictures.map(decode));
    if (one.size !== two.size) return `sizes ${one.size} and ${two.size}`;
    const at = one.pixels.findIndex((v, i) => v !== two.pixels[i]);
    return at < 0 ? null : `byte ${at}: ${one.pixels[at]} and ${two.pixels[at]}`;
  }, [a.toString("base64"), b.toString("base64")]);
}

test("the packed assets show every picture's pixels and leave out the editor's files", async () => {
  const assets = path.join(root, "assets");
  const packed = fs.mkdtempSync(path.join(os.tmpdir(), "busline-pack-"));
  const session = await startBrowser();
  try {
    fs.mkdirSync(path.join(packed, "gone"));
    fs.writeFileSync(path.join(packed, "gone/old.png"), "a picture no longer in the assets");
    assert.equal(packAssets(assets, packed), true);
    assert.equal(fs.existsSync(path.join(packed, "gone/old.png")), false);
    assert.equal(fs.existsSync(path.join(packed, "maps/busline.tiled-project")), false);
    assert.equal(packAssets(assets, packed), false, "a second pack with nothing changed writes nothing");
    const page = await session.browser.newPage();
    const pictures = [];
    for (const dir of ["pictures", "maps"]) {
      for (const name of fs.readdirSync(path.join(assets, dir))) if (name.endsWith(".png")) pictures.push(`${dir}/${name}`);
    }
    assert.ok(pictures.length > 10);
    for (const name of pictures) {
      const before = fs.readFileSync(path.join(assets, name));
      const after = fs.readFileSync(path.join(packed, name));
      assert.notDeepEqual(after, before, name);
      assert.equal(await firstDifference(page, after, before), null, name);
    }
    for (const name of ["scenes/GameManager.json", "sounds/horn.wav", "fonts/DejaVuSans.ttf"])
      assert.deepEqual(fs.readFileSync(path.join(packed, name)), fs.readFileSync(path.join(assets, name)), name);
  } finally {
    await session.close();
    fs.rmSync(packed, { recursive: true, force: true });
  }
});

test("a damaged picture stops the packing with the file's name and what is wrong", () => {
  const good = fs.readFileSync(path.join(root, "assets/pictures/coin.png"));
  const cases = [
    { bytes: Buffer.from("GIF89a, not a PNG"), says: /no PNG signature/ },
    { bytes: good.subarray(0, good.length - 40), says: /cut short/ },
  ];
  for (const c of cases) assert.throws(() => storedPng(c.bytes, "pictures/broken.png"), (e) => {
    assert.match(e.message, /^pictures\/broken\.png: /);
    assert.match(e.message, c.says);
    return true;
  });
});
