import { describe, expect, test } from 'vitest';
import { placeTourCard, type Box } from './placeTourCard';

const CARD = { width: 340, height: 200 };
const WIDE = { width: 1280, height: 800 };
const PHONE = { width: 390, height: 844 };
const box = (left: number, top: number, width: number, height: number): Box => ({ left, top, width, height });

describe('placeTourCard', () => {
  test.each([
    // No ring: centred.
    ['no ring, wide window', null, CARD, WIDE, { left: 470, top: 300 }],
    ['no ring, phone', null, CARD, PHONE, { left: 25, top: 322 }],
    // A sidebar link: to its right, 12 px above its top.
    ['sidebar link', box(10, 100, 200, 40), CARD, WIDE, { left: 230, top: 88 }],
    ['sidebar link at the very top: the top is clamped', box(10, 4, 200, 40), CARD, WIDE, { left: 230, top: 16 }],
    ['sidebar link near the bottom: the top is clamped', box(10, 760, 200, 40), CARD, WIDE, { left: 230, top: 584 }],
    // Would fit only without the 16 px to spare: falls back to above or below.
    ['right side one pixel short', box(10, 100, 200, 40), CARD, { width: 585, height: 800 }, { left: 16, top: 160 }],
    ['right side exactly fits', box(10, 100, 200, 40), CARD, { width: 586, height: 800 }, { left: 230, top: 88 }],
    // Too wide for the right side: below it in the upper half, centred.
    ['wide ring in the upper half', box(10, 100, 700, 40), CARD, WIDE, { left: 190, top: 160 }],
    // Starting outside the left third: below, centred.
    ['ring in the middle, upper half', box(600, 50, 100, 40), CARD, WIDE, { left: 480, top: 110 }],
    // In the lower half: above, centred.
    ['tab bar link on a phone', box(80, 790, 70, 52), CARD, PHONE, { left: 16, top: 570 }],
    ['ring in the middle, lower half', box(600, 500, 100, 40), CARD, WIDE, { left: 480, top: 280 }],
    ['ring top exactly at the middle counts as lower', box(600, 400, 100, 40), CARD, WIDE, { left: 480, top: 180 }],
    // Centring near the right edge is clamped.
    ['ring at the right edge', box(1240, 10, 34, 34), CARD, WIDE, { left: 924, top: 64 }],
    // A card larger than the window keeps the top-left margins.
    ['card larger than the window', box(600, 100, 50, 40), { width: 500, height: 900 }, { width: 400, height: 600 }, { left: 16, top: 16 }],
  ])('%s', (_name, ring, card, view, expected) => {
    expect(placeTourCard(ring, card, view)).toEqual(expected);
  });
});
