import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import type { TextLayer } from '../api';

// The measuring context is made once per module, so each case loads a fresh copy of the module.
async function freshText() {
  vi.resetModules();
  return import('./text');
}

function layer(changes: Partial<TextLayer> = {}): TextLayer {
  return { id: 't', kind: 'text', x: 0, y: 0, w: 400, h: 40, text: '', ...changes };
}

/** A canvas context whose letters are each exactly one size wide, so widths are easy to reason about. */
function monospacedCanvas() {
  const fonts: string[] = [];
  const context = {
    font: '',
    measureText(text: string) {
      fonts.push(this.font);
      const size = Number(/ (\d+(?:\.\d+)?)px /.exec(this.font)?.[1] ?? 0);
      return { width: Array.from(text).length * size * 0.5 };
    },
  };
  vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(context as unknown as CanvasRenderingContext2D);
  return fonts;
}

afterEach(() => {
  vi.restoreAllMocks();
});

describe('fontCss', () => {
  test.each<[string, Partial<TextLayer>, number | undefined, string]>([
    ['defaults', {}, undefined, '400 32px "Instrument Sans", sans-serif'],
    ['a serif family', { font: 'Playfair Display', weight: 700, size: 48 }, undefined, '700 48px "Playfair Display", serif'],
    ['every named serif', { font: 'Gelasio' }, undefined, '400 32px "Gelasio", serif'],
    ['a sans family', { font: 'Montserrat', weight: 800 }, undefined, '800 32px "Montserrat", sans-serif'],
    ['an unknown family', { font: 'Comic Neue' }, undefined, '400 32px "Comic Neue", sans-serif'],
    ['a size given', { size: 20 }, 64, '400 64px "Instrument Sans", sans-serif'],
  ])('%s', async (_name, changes, size, expected) => {
    const { fontCss } = await freshText();
    expect(fontCss(layer(changes), size)).toBe(expected);
  });
});

describe('textWidth without a canvas (estimate)', () => {
  beforeEach(() => {
    vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(null);
  });

  test.each<[string, Partial<TextLayer>, string, number]>([
    ['sans: 0.53 per character', { size: 10 }, 'abcd', 4 * 0.53 * 10],
    ['serif: 0.5', { font: 'Fraunces', size: 10 }, 'abcd', 4 * 0.5 * 10],
    ['wide sans: 0.58', { font: 'Poppins', size: 10 }, 'abcd', 4 * 0.58 * 10],
    ['bold adds to the factor', { size: 10, weight: 900 }, 'ab', 2 * (0.53 + 0.05) * 10],
    ['capitals are wider', { size: 10, upper: true }, 'ab', 2 * 0.53 * 1.14 * 10],
    ['letter spacing between characters', { size: 10, letter_spacing: 0.1 }, 'abc', 3 * 0.53 * 10 + 2 * 0.1 * 10],
    ['no spacing for one character', { size: 10, letter_spacing: 0.5 }, 'a', 0.53 * 10],
    ['a letter with a macron is one character', { size: 10 }, 'Māori', 5 * 0.53 * 10],
  ])('%s', async (_name, changes, text, expected) => {
    const { textWidth } = await freshText();
    expect(textWidth(layer(changes), text)).toBeCloseTo(expected, 6);
  });
});

describe('textWidth with a canvas', () => {
  test('measures in the layer font, in capitals when upper, plus letter spacing', async () => {
    const fonts = monospacedCanvas();
    const { textWidth } = await freshText();
    expect(textWidth(layer({ size: 20, font: 'Gelasio', upper: true, letter_spacing: 0.05 }), 'abc')).toBeCloseTo(
      3 * 10 + 2 * 0.05 * 20,
    );
    expect(fonts).toEqual(['400 20px "Gelasio", serif']);
  });

  test('makes one canvas context for every measurement', async () => {
    monospacedCanvas();
    const { textWidth } = await freshText();
    textWidth(layer(), 'one');
    textWidth(layer(), 'two');
    expect(HTMLCanvasElement.prototype.getContext).toHaveBeenCalledTimes(1);
  });
});

describe('wrapLines', () => {
  // With the monospaced canvas a 20 px font gives 10 px a character.
  test.each<[string, Partial<TextLayer>, string[]]>([
    ['words that fit share a line', { text: 'Hot water today', w: 150 }, ['Hot water today']],
    ['a word that would overflow starts the next line', { text: 'Hot water today', w: 100 }, ['Hot water', 'today']],
    ['exactly the width still fits', { text: 'abcd efgh', w: 90 }, ['abcd efgh']],
    ['a word longer than the box stays whole', { text: 'Plumbing-and-gasfitting now', w: 50 }, ['Plumbing-and-gasfitting', 'now']],
    [
      'two paragraphs and an empty line between them',
      { text: 'Call us\n\nAny time', w: 200 },
      ['Call us', '', 'Any time'],
    ],
    ['runs of spaces become one', { text: '  a   b  ', w: 200 }, ['a b']],
    ['no text is one empty line', { text: '', w: 200 }, ['']],
    ['Windows line breaks', { text: 'a\r\nb', w: 200 }, ['a', 'b']],
  ])('%s', async (_name, changes, expected) => {
    monospacedCanvas();
    const { wrapLines } = await freshText();
    expect(wrapLines(layer({ size: 20, ...changes }))).toEqual(expected);
  });

  test('the drawn height of two paragraphs with an empty line is three line heights', async () => {
    monospacedCanvas();
    const { wrapLines, textLineHeight } = await freshText();
    const text = layer({ text: 'Call us\n\nAny time', size: 20, line_height: 1.5 });
    expect(wrapLines(text).length * textLineHeight(text)).toBe(3 * 30);
  });

  test('textLineHeight defaults to 32 px × 1.2', async () => {
    const { textLineHeight } = await freshText();
    expect(textLineHeight(layer())).toBeCloseTo(38.4);
  });
});
