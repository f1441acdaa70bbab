// Serves the browser build from one folder on 127.0.0.1, with the
// cross-origin isolation headers that let the page use shared memory. Only
// the page's own files are served: the build folder also holds the build's
// cache, compile commands and libraries, which are nobody's business.
//
//   node web/serve.mjs build/web [PORT]      (PORT 0 or none: any free port)
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import { fileURLToPath } from "node:url";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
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
]);

// Resolves to {server, url} once listening. `isolated: false` leaves the
// isolation headers out, as a misconfigured web server would.
export function serve(folder, port = 0, { isolated = true } = {}) {
  const root = path.resolve(folder);
  const server = http.createServer((request, response) => {
    const headers = { "Cache-Control": "no-store" };
    if (isolated) {
      headers["Cross-Origin-Opener-Policy"] = "same-origin";
      headers["Cross-Origin-Embedder-Policy"] = "require-corp";
      headers["Cross-Origin-Resource-Policy"] = "same-origin";
    }
    let relative;
    try {
      relative = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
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
      headers["Content-Length"] = stats.size;
      response.writeHead(200, headers);
      if (request.method === "HEAD") response.end();
      else fs.createReadStream(file).pipe(response);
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
