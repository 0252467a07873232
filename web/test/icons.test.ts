// @vitest-environment node
import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { inflateSync } from 'node:zlib';
import { describe, expect, test } from 'vitest';
import { drawPixels, iconSvg, MARK, PNG_ICONS } from '../scripts/drawIcons.mjs';

const ICONS = resolve(import.meta.dirname, '..', 'public', 'icons');

interface Png {
  width: number;
  height: number;
  colourType: number;
  /** RGBA, whatever the file's own layout. */
  pixels: Buffer;
}

/** Reads the 8-bit, unfiltered RGB or RGBA PNGs the icon script writes. */
function readPng(bytes: Buffer): Png {
  expect(bytes.subarray(0, 8)).toEqual(Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]));
  let width = 0;
  let height = 0;
  let colourType = 0;
  const data: Buffer[] = [];
  for (let at = 8; at < bytes.length; ) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      colourType = body[9];
    }
    if (type === 'IDAT') data.push(body);
    at += 12 + length;
  }
  const channels = colourType === 6 ? 4 : 3;
  const rows = inflateSync(Buffer.concat(data));
  const pixels = Buffer.alloc(width * height * 4, 255);
  for (let y = 0; y < height; y += 1) {
    for (let x = 0; x < width; x += 1) {
      rows.copy(pixels, (y * width + x) * 4, y * (width * channels + 1) + 1 + x * channels, y * (width * channels + 1) + 1 + (x + 1) * channels);
    }
  }
  return { width, height, colourType, pixels };
}

function pixelAt(png: Png, x: number, y: number): number[] {
  const at = (Math.floor(y) * png.width + Math.floor(x)) * 4;
  return [...png.pixels.subarray(at, at + 4)];
}

const WHITE = [255, 255, 255, 255];
const BLACK = [0, 0, 0, 255];
const CLEAR_ALPHA = 0;

describe('the app icons', () => {
  test('the SVG draws the mark over a 22 by 22 view box in black and white', () => {
    const svg = readFileSync(join(ICONS, 'icon.svg'), 'utf8');
    expect(svg).toBe(iconSvg());
    expect(svg).toContain('viewBox="0 0 22 22"');
    expect(svg).toContain('<rect width="22" height="22" rx="6" fill="#000"/>');
    expect(svg).toContain('<circle cx="7" cy="14.5" r="2.6" fill="#fff"/>');
    expect(svg).toContain('<circle cx="15" cy="7.5" r="2.6" fill="#fff"/>');
    expect(svg).toContain('stroke-width="1.6" stroke-linecap="round"');
  });

  // The large icons take seconds to draw; the small ones show that the committed files are the script's output.
  test.each(PNG_ICONS.filter((icon) => icon.size < 512))('$name is the committed output of the icon script', ({ name, size, drawing, alpha }) => {
    const png = readPng(readFileSync(join(ICONS, name)));
    expect([png.width, png.height]).toEqual([size, size]);
    expect(png.colourType).toBe(alpha ? 6 : 2);
    const drawn = drawPixels(size, drawing);
    if (!alpha) for (let at = 3; at < drawn.length; at += 4) drawn[at] = 255;
    expect(png.pixels.equals(drawn)).toBe(true);
  }, 30_000);

  test.each([
    ['icon-192.png', 192],
    ['icon-512.png', 512],
  ])('%s is a black rounded square with a white mark on a clear ground', (name, size) => {
    const png = readPng(readFileSync(join(ICONS, name)));
    const scale = size / MARK.box;
    expect(pixelAt(png, 0, 0)[3]).toBe(CLEAR_ALPHA);
    expect(pixelAt(png, size - 1, size - 1)[3]).toBe(CLEAR_ALPHA);
    expect(pixelAt(png, size / 2, 2)).toEqual(BLACK);
    for (const dot of MARK.dots) expect(pixelAt(png, dot.x * scale, dot.y * scale)).toEqual(WHITE);
    expect(pixelAt(png, 11 * scale, 11 * scale)).toEqual(WHITE);
    expect(pixelAt(png, 5 * scale, 5 * scale)).toEqual(BLACK);
  });

  test('the maskable icon fills the square and keeps the mark inside the central safe circle', () => {
    const png = readPng(readFileSync(join(ICONS, 'maskable-512.png')));
    expect(pixelAt(png, 0, 0)).toEqual(BLACK);
    expect(pixelAt(png, 256, 256)).toEqual(WHITE);
    const safeRadius = 0.4 * 512;
    let lightOutside = 0;
    for (let y = 0; y < 512; y += 1) {
      for (let x = 0; x < 512; x += 1) {
        if (Math.hypot(x + 0.5 - 256, y + 0.5 - 256) > safeRadius && png.pixels[(y * 512 + x) * 4] !== 0) lightOutside += 1;
      }
    }
    expect(lightOutside).toBe(0);
  });

  test('the home-screen icon is opaque', () => {
    const png = readPng(readFileSync(join(ICONS, 'apple-touch-icon.png')));
    expect(png.colourType).toBe(2);
    expect(pixelAt(png, 0, 0)).toEqual(BLACK);
    expect(pixelAt(png, 7 * (180 / 22), 14.5 * (180 / 22))).toEqual(WHITE);
  });
});
