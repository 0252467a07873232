import { describe, expect, test } from 'vitest';
import { DESIGN_FORMATS, designFormat } from './formats';
import { fontSheetUrl, requestFontSheet } from './fontSheets';
import { inkFor, postCardInkFor } from './ink';

describe('inkFor', () => {
  test.each([
    ['pure yellow', '#FFFF00', '#111111'],
    ['near black', '#1A1A1A', '#FFFFFF'],
    ['a colour written as a name', 'red', '#FFFFFF'],
    ['a short hex form', '#fff', '#FFFFFF'],
    ['white', '#ffffff', '#111111'],
    ['the brand green', '#14532D', '#FFFFFF'],
    ['the brand lime', '#C6F24E', '#111111'],
    // The ratios cross at a luminance of 0.1791: #757575 lies just below it, #767676 just above.
    ['the grey just darker than the crossing', '#757575', '#FFFFFF'],
    ['the grey just lighter than the crossing', '#767676', '#111111'],
  ])('%s (%s) takes %s', (_name, background, ink) => {
    expect(inkFor(background)).toBe(ink);
  });

  test('post cards use pure black as the dark ink', () => {
    expect(postCardInkFor('#FFFF00')).toBe('#000000');
    expect(postCardInkFor('#1A1A1A')).toBe('#FFFFFF');
  });
});

describe('designFormat', () => {
  test.each([
    ['post', 1080, 1080, 1],
    ['story', 1080, 1920, 1],
    ['a4', 794, 1123, 3.125],
    ['flyer', 559, 794, 3.125],
    ['billboard', 1080, 1080, 1],
    ['', 1080, 1080, 1],
  ])('%s is %i × %i at scale %f', (key, width, height, scale) => {
    expect(designFormat(key)).toMatchObject({ width, height, scale });
  });

  test('lists the eight sizes in order', () => {
    expect(DESIGN_FORMATS.map((format) => format.key)).toEqual([
      'post',
      'portrait',
      'story',
      'landscape',
      'banner',
      'flyer',
      'a4',
      'slide',
    ]);
  });
});

describe('fontSheetUrl', () => {
  test.each([
    ['Fraunces', [400, 600, 700, 800], 'http://fonts.test/css2?family=Fraunces:wght@400;600;700;800&display=swap'],
    [
      'Playfair Display',
      [400, 600, 700],
      'http://fonts.test/css2?family=Playfair+Display:wght@400;600;700&display=swap',
    ],
    // The service refuses weights a family is not published in.
    ['DM Serif Display', [400, 600, 700, 800], 'http://fonts.test/css2?family=DM+Serif+Display:wght@400&display=swap'],
    [
      'Cormorant Garamond',
      [400, 600, 700, 800],
      'http://fonts.test/css2?family=Cormorant+Garamond:wght@400;600;700&display=swap',
    ],
    ['Some & Other', [400], 'http://fonts.test/css2?family=Some+%26+Other:wght@400&display=swap'],
  ])('%s', (family, weights, url) => {
    expect(fontSheetUrl(family, weights)).toBe(url);
  });
});

describe('requestFontSheet', () => {
  const sheets = () =>
    [...document.head.querySelectorAll<HTMLLinkElement>('link[rel="stylesheet"]')].map((link) =>
      decodeURIComponent(new URL(link.href).search),
    );

  test('asks once for each weight of a family, and later for the weights a design adds', () => {
    requestFontSheet('Fraunces', [400, 700]);
    requestFontSheet('Fraunces', [700, 400]);
    requestFontSheet('Fraunces', [400, 800]);
    requestFontSheet('DM Serif Display', [800]);
    requestFontSheet('DM Serif Display', [400, 800]);
    expect(sheets()).toEqual([
      '?family=Fraunces:wght@400;700&display=swap',
      '?family=Fraunces:wght@800&display=swap',
      '?family=DM+Serif+Display&display=swap',
    ]);
  });
});
