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
import { promisify } from "node:util";
import zlib from "node:zlib";

// The game's own files, which the page loads under their hashes.
export const gameFiles = ["busline.js", "busline.worker.js", "busline.wasm", "busline.data"];
export const manifestName = "busline.files.json";
const pageFiles = ["index.html", "page.js", ...gameFiles];

// The tag of a file's content: the same in the manifest, the ETag and ?v=.
export function contentHash(data) {
  return crypto.createHash("sha256").update(data).digest("base64url").slice(0, 22);
}

const gzip = promisify(zlib.gzip);
const brotli = promisify(zlib.brotliCompress);

// Resolves once every copy is written. The copies are made at once on
// node's worker threads: the large ones take half a minute each at
// brotli's best.
export async function compressFolder(folder) {
  const manifest = {};
  const files = [];
  for (const name of pageFiles) {
    const file = path.join(folder, name);
    if (!fs.existsSync(file)) continue;
    const data = fs.readFileSync(file);
    const stamp = fs.statSync(file).mtimeMs;
    const write = async (suffix, make) => {
      const copy = file + suffix;
      // Made again only when the file changed since.
      if (!fs.existsSync(copy) || fs.statSync(copy).mtimeMs < stamp) fs.writeFileSync(copy, await make(data));
      return fs.statSync(copy).size;
    };
    files.push(Promise.all([
      write(".gz", (d) => gzip(d, { level: 9 })),
      // The game's large files at brotli's best (its largest window too): the
      // data package holds its pictures' plain rows (web/pack_assets.mjs),
      // which brotli's best makes a third smaller than its quality 9.
      write(".br", (d) => brotli(d, {
        params: {
          [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
          [zlib.constants.BROTLI_PARAM_LGWIN]: 24,
          [zlib.constants.BROTLI_PARAM_SIZE_HINT]: d.length,
        },
      })),
    ]).then(([gzip, br]) => {
      if (gameFiles.includes(name)) manifest[name] = { hash: contentHash(data), size: data.length, gzip, br };
    }));
  }
  await Promise.all(files);
  // In the page's order, whichever copy was done first.
  const ordered = Object.fromEntries(gameFiles.filter((name) => manifest[name]).map((name) => [name, manifest[name]]));
  const text = JSON.stringify(ordered, null, 1) + "\n";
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
  await compressFolder(folder);
}
