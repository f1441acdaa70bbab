// The page's server: the precompressed copy a browser takes, never a stale
// one, and a file the browser holds answered with a bodiless 304.
import assert from "node:assert/strict";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import test from "node:test";
import zlib from "node:zlib";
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
  fs.writeFileSync(path.join(folder, "game.wasm"), game);
  fs.writeFileSync(path.join(folder, "game.wasm.br"), zlib.brotliCompressSync(game));
  fs.writeFileSync(path.join(folder, "game.wasm.gz"), zlib.gzipSync(game));
  const { server, url } = await serve(folder);
  try {
    const cases = [
      { accept: "gzip, deflate, br", encoding: "br" },
      { accept: "gzip", encoding: "gzip" },
      { accept: "br;q=0, gzip;q=0.5", encoding: "gzip" },
      { accept: "", encoding: undefined },
    ];
    for (const c of cases) {
      const r = await get(url + "game.wasm", { "Accept-Encoding": c.accept });
      assert.equal(r.status, 200, c.accept);
      assert.equal(r.headers["content-encoding"], c.encoding, c.accept);
      const body = c.encoding === "br" ? zlib.brotliDecompressSync(r.body)
                 : c.encoding === "gzip" ? zlib.gunzipSync(r.body) : r.body;
      assert.deepEqual(body, game, c.accept);
      assert.equal(r.headers.vary, "Accept-Encoding");
      const again = await get(url + "game.wasm", { "Accept-Encoding": c.accept, "If-None-Match": r.headers.etag });
      assert.equal(again.status, 304, c.accept);
      assert.equal(again.body.length, 0, c.accept);
    }
    // The file changed after its copies were made: the copies are not sent, and its tag changes.
    const before = (await get(url + "game.wasm")).headers.etag;
    const later = Buffer.from("newer ".repeat(100));
    fs.writeFileSync(path.join(folder, "game.wasm"), later);
    const future = new Date(Date.now() + 5000);
    fs.utimesSync(path.join(folder, "game.wasm"), future, future);
    const r = await get(url + "game.wasm", { "Accept-Encoding": "br, gzip", "If-None-Match": before });
    assert.equal(r.status, 200);
    assert.equal(r.headers["content-encoding"], undefined);
    assert.deepEqual(r.body, later);
  } finally {
    server.close();
    fs.rmSync(folder, { recursive: true, force: true });
  }
});
