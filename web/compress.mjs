// Writes a gzip and a brotli copy beside each of the page's files in the
// browser build's folder (name.gz, name.br), for web/serve.mjs to send to
// browsers that take them: the download shrinks to about a third. It also
// writes busline.files.json, the game's files with their content hashes and
// sizes (as they are and in each copy): the page loads each file under its
// hash (name?v=HASH), which the server lets the browser keep for a year, and
// counts its loading bar in the bytes that come over the wire.
//
//   node web/compress.mjs build/web
import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import zlib from "node:zlib";

// The game's own files, which the page loads under their hashes.
export const gameFiles = ["busline.js", "busline.worker.js", "busline.wasm", "busline.data"];
export const manifestName = "busline.files.json";
const pageFiles = ["index.html", "page.js", ...gameFiles];

// The tag of a file's content: the same in the manifest, the ETag and ?v=.
export function contentHash(data) {
  return crypto.createHash("sha256").update(data).digest("base64url").slice(0, 22);
}

export function compressFolder(folder) {
  const manifest = {};
  for (const name of pageFiles) {
    const file = path.join(folder, name);
    if (!fs.existsSync(file)) continue;
    const data = fs.readFileSync(file);
    const stamp = fs.statSync(file).mtimeMs;
    const write = (suffix, make) => {
      const copy = file + suffix;
      // Made again only when the file changed since.
      if (!fs.existsSync(copy) || fs.statSync(copy).mtimeMs < stamp) fs.writeFileSync(copy, make(data));
      return fs.statSync(copy).size;
    };
    const gzip = write(".gz", (d) => zlib.gzipSync(d, { level: 9 }));
    // The wasm file at brotli's best (an eighth smaller, half a minute once a
    // build); the pictures in the data file gain little from it.
    const best = name.endsWith(".wasm");
    const br = write(".br", (d) => zlib.brotliCompressSync(d, {
      params: {
        [zlib.constants.BROTLI_PARAM_QUALITY]: best ? 11 : 9,
        [zlib.constants.BROTLI_PARAM_LGWIN]: best ? 24 : 22,
        [zlib.constants.BROTLI_PARAM_SIZE_HINT]: d.length,
      },
    }));
    if (gameFiles.includes(name)) manifest[name] = { hash: contentHash(data), size: data.length, gzip, br };
  }
  const text = JSON.stringify(manifest, null, 1) + "\n";
  const target = path.join(folder, manifestName);
  // Unchanged files keep the manifest's own ETag (and the browser's copy).
  if (!fs.existsSync(target) || fs.readFileSync(target, "utf8") !== text) fs.writeFileSync(target, text);
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const folder = process.argv[2];
  if (!folder || !fs.existsSync(folder)) {
    console.error("compress: give the folder of the browser build (build/web)");
    process.exit(2);
  }
  compressFolder(folder);
}
