// The page's server: the precompressed copy a browser takes, never a stale
// one, a file the browser holds answered with a bodiless 304, and a file
// asked for under its content hash kept for a year.
import assert from "node:assert/strict";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import test from "node:test";
import zlib from "node:zlib";
import { compressFolder } from "../../web/compress.mjs";
import { serve } from "../../web/serve.mjs";

function get(url, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers }, (response) => {
      const chunks = [];
      response.on("data", (c) => chunks.push(c));
      response.on("end", () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    }).on("error", reject);
  });
}

test("serves the copy the browser takes, tagged by content, and 304 for one it holds", async () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "busline-serve-"));
  const game = Buffer.from("wasm ".repeat(5000));
  fs.writeFileSync(path.join(folder, "index.html"), "<!doctype html>");
  fs.writeFileSync(path.join(folder, "busline.wasm"), game);
  fs.writeFileSync(path.join(folder, "busline.wasm.br"), zlib.brotliCompressSync(game));
  fs.writeFileSync(path.join(folder, "busline.wasm.gz"), zlib.gzipSync(game));
  const { server, url } = await serve(folder);
  try {
    const cases = [
      { accept: "gzip, deflate, br", encoding: "br" },
      { accept: "gzip", encoding: "gzip" },
      { accept: "br;q=0, gzip;q=0.5", encoding: "gzip" },
      { accept: "", encoding: undefined },
    ];
    for (const c of cases) {
      const r = await get(url + "busline.wasm", { "Accept-Encoding": c.accept });
      assert.equal(r.status, 200, c.accept);
      assert.equal(r.headers["content-encoding"], c.encoding, c.accept);
      const body = c.encoding === "br" ? zlib.brotliDecompressSync(r.body)
                 : c.encoding === "gzip" ? zlib.gunzipSync(r.body) : r.body;
      assert.deepEqual(body, game, c.accept);
      assert.equal(r.headers.vary, "Accept-Encoding");
      const again = await get(url + "busline.wasm", { "Accept-Encoding": c.accept, "If-None-Match": r.headers.etag });
      assert.equal(again.status, 304, c.accept);
      assert.equal(again.body.length, 0, c.accept);
    }
    // The file changed after its copies were made: the copies are not sent, and its tag changes.
    const before = (await get(url + "busline.wasm")).headers.etag;
    const later = Buffer.from("newer ".repeat(100));
    fs.writeFileSync(path.join(folder, "busline.wasm"), later);
    const future = new Date(Date.now() + 5000);
    fs.utimesSync(path.join(folder, "busline.wasm"), future, future);
    const r = await get(url + "busline.wasm", { "Accept-Encoding": "br, gzip", "If-None-Match": before });
    assert.equal(r.status, 200);
    assert.equal(r.headers["content-encoding"], undefined);
    assert.deepEqual(r.body, later);
  } finally {
    server.close();
    fs.rmSync(folder, { recursive: true, force: true });
  }
});

test("the build's list of hashes names each file's content, which may then be kept a year", async () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "busline-serve-"));
  const data = Buffer.from("assets ".repeat(3000));
  fs.writeFileSync(path.join(folder, "index.html"), "<!doctype html>");
  fs.writeFileSync(path.join(folder, "busline.data"), data);
  await compressFolder(folder);
  const files = JSON.parse(fs.readFileSync(path.join(folder, "busline.files.json"), "utf8"));
  assert.deepEqual(Object.keys(files), ["busline.data"]);
  assert.equal(files["busline.data"].size, data.length);
  assert.equal(files["busline.data"].br, fs.statSync(path.join(folder, "busline.data.br")).size);
  assert.equal(files["busline.data"].gzip, fs.statSync(path.join(folder, "busline.data.gz")).size);
  const { server, url } = await serve(folder);
  try {
    const cases = [
      { query: `?v=${files["busline.data"].hash}`, cache: "public, max-age=31536000, immutable" },
      { query: "?v=an-older-build", cache: "no-cache" },
      { query: "", cache: "no-cache" },
    ];
    for (const c of cases) {
      const r = await get(url + "busline.data" + c.query, { "Accept-Encoding": "br" });
      assert.equal(r.status, 200, c.query);
      assert.equal(r.headers["cache-control"], c.cache, c.query);
      assert.equal(r.headers.etag, `"${files["busline.data"].hash}-br"`, c.query);
      assert.equal(r.body.length, files["busline.data"].br, c.query);
    }
    assert.equal((await get(url + "busline.files.json")).headers["cache-control"], "no-cache");
  } finally {
    server.close();
    fs.rmSync(folder, { recursive: true, force: true });
  }
});
