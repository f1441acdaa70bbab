// Writes a gzip and a brotli copy beside each of the page's files in the
// browser build's folder (name.gz, name.br), for web/serve.mjs to send to
// browsers that take them: the download shrinks to about a third.
//
//   node web/compress.mjs build/web
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";

const pageFiles = ["index.html", "page.js", "busline.js", "busline.worker.js", "busline.wasm", "busline.data"];

const folder = process.argv[2];
if (!folder) {
  console.error("compress: give the folder of the browser build (build/web)");
  process.exit(2);
}
for (const name of pageFiles) {
  const file = path.join(folder, name);
  if (!fs.existsSync(file)) continue;
  const data = fs.readFileSync(file);
  const stamp = fs.statSync(file).mtimeMs;
  const write = (suffix, make) => {
    const copy = file + suffix;
    // Made again only when the file changed since.
    if (fs.existsSync(copy) && fs.statSync(copy).mtimeMs >= stamp) return;
    fs.writeFileSync(copy, make(data));
  };
  write(".gz", (d) => zlib.gzipSync(d, { level: 9 }));
  write(".br", (d) => zlib.brotliCompressSync(d, {
    params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 9, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: d.length },
  }));
}
