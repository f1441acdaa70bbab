// Copies the game's assets into the browser build's folder for its data
// package, in the form that comes smallest over the wire: the package is
// sent brotli-compressed as a whole, and brotli finds far more in a picture's
// plain rows than in the deflate stream of a PNG. So each PNG is written again
// with its rows unfiltered and stored without deflate: the same PNG to any
// reader, pixel for pixel, a third or so smaller once the package is
// compressed. Files the game never reads (the Tiled project) stay out.
// Only files that changed are written; files gone from the assets are removed.
// STAMP, if given, is touched when anything changed (the build links the
// package again then).
//
//   node web/pack_assets.mjs ASSETS_DIR OUT_DIR [STAMP]
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import zlib from "node:zlib";

// For the editor only (Tiled's project with the component classes).
export const leftOut = new Set(["maps/busline.tiled-project"]);

const signature = Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]);
const channels = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 };

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, "latin1");
  const tail = Buffer.alloc(4);
  tail.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, tail]);
}

// The PNG `bytes` (named `name` in errors) with the same pixels and chunks,
// its rows unfiltered (filter 0) and its image data stored in deflate's
// uncompressed blocks. An interlaced picture is kept as it is.
export function storedPng(bytes, name) {
  if (bytes.length < 8 || !bytes.subarray(0, 8).equals(signature))
    throw new Error(`${name}: not a PNG (no PNG signature); fix or redraw the picture`);
  const chunks = [];
  const image = [];
  let header = null;
  for (let at = 8; at < bytes.length;) {
    if (at + 12 > bytes.length) throw new Error(`${name}: a chunk is cut short at byte ${at}; redraw the picture`);
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString("latin1", at + 4, at + 8);
    const data = bytes.subarray(at + 8, at + 8 + length);
    if (data.length !== length) throw new Error(`${name}: the ${type} chunk is cut short; redraw the picture`);
    if (type === "IHDR") header = data;
    if (type === "IDAT") image.push(data);
    chunks.push({ type, data });
    at += 12 + length;
  }
  if (!header || header.length < 13 || image.length === 0)
    throw new Error(`${name}: no IHDR or IDAT chunk; redraw the picture`);
  const width = header.readUInt32BE(0);
  const height = header.readUInt32BE(4);
  const depth = header[8];
  const colour = header[9];
  if (header[12] !== 0) return bytes;
  if (!(colour in channels)) throw new Error(`${name}: unknown colour type ${colour}; redraw the picture`);
  const bitsPerPixel = channels[colour] * depth;
  const stride = Math.ceil((width * bitsPerPixel) / 8);
  const step = Math.max(1, bitsPerPixel / 8);  // the filters' byte distance to the pixel on the left
  let filtered;
  try {
    filtered = zlib.inflateSync(Buffer.concat(image));
  } catch (error) {
    throw new Error(`${name}: its image data does not inflate (${error.message}); redraw the picture`);
  }
  if (filtered.length < (stride + 1) * height)
    throw new Error(`${name}: its image data holds fewer rows than its height ${height}; redraw the picture`);
  const rows = Buffer.alloc((stride + 1) * height);  // each row: filter 0, then the plain bytes
  for (let y = 0; y < height; y++) {
    const from = y * (stride + 1);
    const to = from + 1;
    const above = to - (stride + 1);
    const filter = filtered[from];
    for (let x = 0; x < stride; x++) {
      const a = x >= step ? rows[to + x - step] : 0;
      const b = y > 0 ? rows[above + x] : 0;
      const c = x >= step && y > 0 ? rows[above + x - step] : 0;
      let predicted;
      switch (filter) {
        case 0: predicted = 0; break;
        case 1: predicted = a; break;
        case 2: predicted = b; break;
        case 3: predicted = (a + b) >> 1; break;
        case 4: {
          const p = a + b - c;
          const pa = Math.abs(p - a);
          const pb = Math.abs(p - b);
          const pc = Math.abs(p - c);
          predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
        default: throw new Error(`${name}: row ${y} has an unknown filter ${filter}; redraw the picture`);
      }
      rows[to + x] = (filtered[from + 1 + x] + predicted) & 0xff;
    }
  }
  const stored = zlib.deflateSync(rows, { level: 0 });
  const out = [signature];
  let written = false;
  for (const { type, data } of chunks) {
    if (type !== "IDAT") out.push(chunk(type, data));
    else if (!written) {
      out.push(chunk("IDAT", stored));
      written = true;
    }
  }
  return Buffer.concat(out);
}

const scriptTime = fs.statSync(fileURLToPath(import.meta.url)).mtimeMs;

function listFiles(dir, under = "") {
  const files = [];
  for (const entry of fs.readdirSync(path.join(dir, under), { withFileTypes: true })) {
    const name = under ? `${under}/${entry.name}` : entry.name;
    if (entry.isDirectory()) files.push(...listFiles(dir, name));
    else files.push(name);
  }
  return files.sort();
}

// Returns whether any file in `to` was written or removed.
export function packAssets(from, to) {
  const kept = new Set();
  let changed = false;
  for (const name of listFiles(from)) {
    if (leftOut.has(name)) continue;
    kept.add(name);
    const source = path.join(from, name);
    const target = path.join(to, name);
    // A copy newer than its file and than this script is up to date.
    if (fs.existsSync(target) && fs.statSync(target).mtimeMs >= Math.max(fs.statSync(source).mtimeMs, scriptTime))
      continue;
    const bytes = fs.readFileSync(source);
    fs.mkdirSync(path.dirname(target), { recursive: true });
    fs.writeFileSync(target, name.endsWith(".png") ? storedPng(bytes, source) : bytes);
    changed = true;
  }
  for (const name of listFiles(to)) {
    if (kept.has(name)) continue;
    fs.rmSync(path.join(to, name));
    changed = true;
  }
  return changed;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [from, to, stamp] = process.argv.slice(2);
  if (!from || !to || !fs.existsSync(from)) {
    console.error("pack_assets: give the assets folder and the folder to pack them into");
    process.exit(2);
  }
  try {
    fs.mkdirSync(to, { recursive: true });
    const changed = packAssets(from, to);
    if (stamp && (changed || !fs.existsSync(stamp))) fs.writeFileSync(stamp, "");
  } catch (error) {
    console.error(`pack_assets: ${error.message}`);
    process.exit(1);
  }
}
