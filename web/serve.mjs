// Serves the browser build from one folder on 127.0.0.1, with the
// cross-origin isolation headers that let the page use shared memory. Only
// the page's own files are served: the build folder also holds the build's
// cache, compile commands and libraries, which are nobody's business.
// A file with a precompressed copy beside it (name.br, name.gz, written by
// web/compress.mjs) is sent as that copy to a browser that takes it. Every
// answer has an ETag made from the file's content. Asked for under its
// content hash (busline.wasm?v=HASH, as the page does), a file may be kept a
// year without asking again; otherwise the browser asks each visit
// ("no-cache") and a file it already holds comes back as a bodiless 304. So
// a second visit downloads almost nothing.
//
//   node web/serve.mjs build/web [PORT]      (PORT 0 or none: any free port)
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { contentHash, manifestName } from "./compress.mjs";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".json": "application/json",
  ".png": "image/png",
};

// The files the page loads, by the address's path.
export const pageFiles = new Set([
  "/index.html",
  "/page.js",
  "/busline.js",
  "/busline.wasm",
  "/busline.data",
  "/busline.worker.js",
  "/" + manifestName,
]);

// The encodings a request's Accept-Encoding takes ("br;q=0" refuses one).
function accepted(request) {
  const taken = new Set();
  for (const part of String(request.headers["accept-encoding"] || "").split(",")) {
    const [token, ...params] = part.trim().toLowerCase().split(";");
    const q = params.map((p) => p.trim()).find((p) => p.startsWith("q="));
    if (token && !(q && Number(q.slice(2)) === 0)) taken.add(token);
  }
  return taken;
}

// The copy of file to send: the precompressed one the browser takes (and
// that is not older than the file), else the file itself.
function chooseCopy(file, stats, request) {
  const taken = accepted(request);
  for (const [encoding, suffix] of [["br", ".br"], ["gzip", ".gz"]]) {
    if (!taken.has(encoding)) continue;
    try {
      const copy = fs.statSync(file + suffix);
      if (copy.isFile() && copy.mtimeMs >= stats.mtimeMs) return { path: file + suffix, size: copy.size, encoding };
    } catch {
      // no such copy
    }
  }
  return { path: file, size: stats.size, encoding: null };
}

// A file's content hash, worked out once for each version of it.
const hashes = new Map();
function contentTag(file, stats) {
  const known = hashes.get(file);
  if (known && known.mtimeMs === stats.mtimeMs && known.size === stats.size) return known.tag;
  const tag = contentHash(fs.readFileSync(file));
  hashes.set(file, { mtimeMs: stats.mtimeMs, size: stats.size, tag });
  return tag;
}

// Resolves to {server, url} once listening. `isolated: false` leaves the
// isolation headers out, as a misconfigured web server would.
export function serve(folder, port = 0, { isolated = true } = {}) {
  const root = path.resolve(folder);
  const server = http.createServer((request, response) => {
    const headers = { "Cache-Control": "no-cache", Vary: "Accept-Encoding" };
    if (isolated) {
      headers["Cross-Origin-Opener-Policy"] = "same-origin";
      headers["Cross-Origin-Embedder-Policy"] = "require-corp";
      headers["Cross-Origin-Resource-Policy"] = "same-origin";
    }
    let relative;
    let version;
    try {
      const address = new URL(request.url, "http://localhost");
      relative = decodeURIComponent(address.pathname);
      version = address.searchParams.get("v");
    } catch {
      response.writeHead(400, headers).end("bad address\n");
      return;
    }
    if (relative === "/") relative = "/index.html";
    if (!pageFiles.has(relative)) {
      response.writeHead(404, headers).end("not found\n");
      return;
    }
    const file = path.join(root, relative);
    fs.stat(file, (error, stats) => {
      if (error || !stats.isFile()) {
        response.writeHead(404, headers).end("not found\n");
        return;
      }
      headers["Content-Type"] = types[path.extname(file)] || "application/octet-stream";
      const copy = chooseCopy(file, stats, request);
      const tag = contentTag(file, stats);
      // The address names this very content: it never changes under it.
      if (version === tag) headers["Cache-Control"] = "public, max-age=31536000, immutable";
      headers.ETag = `"${tag}${copy.encoding ? "-" + copy.encoding : ""}"`;
      if (copy.encoding) headers["Content-Encoding"] = copy.encoding;
      const known = String(request.headers["if-none-match"] || "").split(",").map((t) => t.trim().replace(/^W\//, ""));
      if (known.includes(headers.ETag) || known.includes("*")) {
        response.writeHead(304, headers).end();
        return;
      }
      headers["Content-Length"] = copy.size;
      response.writeHead(200, headers);
      if (request.method === "HEAD") response.end();
      else fs.createReadStream(copy.path).pipe(response);
    });
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => {
      resolve({ server, url: `http://127.0.0.1:${server.address().port}/` });
    });
  });
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [folder, port] = process.argv.slice(2);
  if (!folder || !fs.existsSync(path.join(folder, "index.html"))) {
    console.error("serve: give the folder of the browser build (build/web, after cmake --build --preset web)");
    process.exit(2);
  }
  const { url } = await serve(folder, Number(port || 0));
  console.log(`The game is at ${url} (Ctrl-C stops the server)`);
}
