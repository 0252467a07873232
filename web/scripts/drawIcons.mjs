// Draws the console's app icons from the brand mark's geometry and writes them to public/icons.
// Run with `node scripts/drawIcons.mjs` after changing the mark; the output is committed.
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { deflateSync } from 'node:zlib';

/** The brand mark over a 22 by 22 view box: a rounded square with two dots joined by a line. */
export const MARK = {
  box: 22,
  cornerRadius: 6,
  dots: [
    { x: 7, y: 14.5 },
    { x: 15, y: 7.5 },
  ],
  dotRadius: 2.6,
  line: { from: { x: 8.9, y: 12.8 }, to: { x: 13.1, y: 9.2 }, width: 1.6 },
};

export function iconSvg() {
  const { box, cornerRadius, dots, dotRadius, line } = MARK;
  return [
    `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 ${box} ${box}" width="${box}" height="${box}">`,
    `<rect width="${box}" height="${box}" rx="${cornerRadius}" fill="#000"/>`,
    ...dots.map((dot) => `<circle cx="${dot.x}" cy="${dot.y}" r="${dotRadius}" fill="#fff"/>`),
    `<path d="M${line.from.x} ${line.from.y}L${line.to.x} ${line.to.y}" stroke="#fff" stroke-width="${line.width}" stroke-linecap="round"/>`,
    '</svg>',
    '',
  ].join('\n');
}

function insideRoundedSquare(x, y) {
  const half = MARK.box / 2;
  const inner = half - MARK.cornerRadius;
  const qx = Math.abs(x - half) - inner;
  const qy = Math.abs(y - half) - inner;
  const outside = Math.hypot(Math.max(qx, 0), Math.max(qy, 0));
  return outside + Math.min(Math.max(qx, qy), 0) <= MARK.cornerRadius;
}

function insideMark(x, y) {
  if (MARK.dots.some((dot) => Math.hypot(x - dot.x, y - dot.y) <= MARK.dotRadius)) return true;
  const { from, to, width } = MARK.line;
  const dx = to.x - from.x;
  const dy = to.y - from.y;
  const t = Math.min(1, Math.max(0, ((x - from.x) * dx + (y - from.y) * dy) / (dx * dx + dy * dy)));
  return Math.hypot(x - (from.x + t * dx), y - (from.y + t * dy)) <= width / 2;
}

const SAMPLES = 8;

/**
 * Rasterises the mark into RGBA pixels with 8 by 8 samples per pixel.
 * `markScale` is the share of the picture the 22-unit box fills (centred); `square` draws the
 * rounded square behind the mark, `fill` paints the whole picture black first.
 */
export function drawPixels(size, { markScale = 1, square = true, fill = false } = {}) {
  const pixels = Buffer.alloc(size * size * 4);
  const unitsPerPixel = MARK.box / (size * markScale);
  const offset = (size * (1 - markScale)) / 2;
  for (let row = 0; row < size; row += 1) {
    for (let column = 0; column < size; column += 1) {
      let covered = 0;
      let white = 0;
      for (let sy = 0; sy < SAMPLES; sy += 1) {
        for (let sx = 0; sx < SAMPLES; sx += 1) {
          const x = (column + (sx + 0.5) / SAMPLES - offset) * unitsPerPixel;
          const y = (row + (sy + 0.5) / SAMPLES - offset) * unitsPerPixel;
          const mark = insideMark(x, y);
          if (fill || mark || (square && insideRoundedSquare(x, y))) covered += 1;
          if (mark) white += 1;
        }
      }
      const at = (row * size + column) * 4;
      const grey = covered === 0 ? 0 : Math.round((255 * white) / covered);
      pixels[at] = grey;
      pixels[at + 1] = grey;
      pixels[at + 2] = grey;
      pixels[at + 3] = Math.round((255 * covered) / (SAMPLES * SAMPLES));
    }
  }
  return pixels;
}

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k += 1) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) c = CRC_TABLE[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'latin1');
  const sum = Buffer.alloc(4);
  sum.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, sum]);
}

/** Encodes RGBA pixels as a PNG; `alpha` false writes an opaque RGB image. */
export function encodePng(size, pixels, { alpha = true } = {}) {
  const channels = alpha ? 4 : 3;
  const rows = Buffer.alloc(size * (size * channels + 1));
  for (let row = 0; row < size; row += 1) {
    const start = row * (size * channels + 1);
    rows[start] = 0;
    for (let column = 0; column < size; column += 1) {
      const from = (row * size + column) * 4;
      const to = start + 1 + column * channels;
      pixels.copy(rows, to, from, from + channels);
    }
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8;
  header[9] = alpha ? 6 : 2;
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(rows, { level: 9 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

// Maskable icons may be cropped to a circle of 80 % of their width, so the mark stays inside it.
const MASKABLE_SAFE_ZONE = 0.8;

/** The four pictures: size, how the mark is drawn, and whether the file keeps transparency. */
export const PNG_ICONS = [
  { name: 'icon-192.png', size: 192, drawing: {}, alpha: true },
  { name: 'icon-512.png', size: 512, drawing: {}, alpha: true },
  { name: 'maskable-512.png', size: 512, drawing: { markScale: MASKABLE_SAFE_ZONE, fill: true }, alpha: false },
  { name: 'apple-touch-icon.png', size: 180, drawing: { fill: true }, alpha: false },
];

/** Every icon file by name. */
export function drawIcons() {
  const files = { 'icon.svg': Buffer.from(iconSvg()) };
  for (const icon of PNG_ICONS) {
    files[icon.name] = encodePng(icon.size, drawPixels(icon.size, icon.drawing), { alpha: icon.alpha });
  }
  return files;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const folder = join(fileURLToPath(new URL('.', import.meta.url)), '..', 'public', 'icons');
  for (const [name, bytes] of Object.entries(drawIcons())) {
    writeFileSync(join(folder, name), bytes);
    console.log(`wrote public/icons/${name} (${bytes.length} bytes)`);
  }
}
