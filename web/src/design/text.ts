import type { TextLayer } from '../api';

export const DEFAULT_FONT = 'Instrument Sans';
const DEFAULT_SIZE = 32;
const DEFAULT_WEIGHT = 400;
const DEFAULT_LINE_HEIGHT = 1.2;

const SERIF_FAMILIES = new Set(['Fraunces', 'Playfair Display', 'DM Serif Display', 'Cormorant Garamond', 'Gelasio']);
const WIDE_FAMILIES = new Set(['Montserrat', 'Poppins']);

/** What measuring and drawing a text layer reads. */
export type TextStyle = Pick<TextLayer, 'font' | 'size' | 'weight' | 'upper' | 'letter_spacing' | 'line_height'>;

/** The CSS font shorthand of a text layer, at its own size or the one given. */
export function fontCss(layer: TextStyle, size?: number): string {
  const family = layer.font || DEFAULT_FONT;
  const generic = SERIF_FAMILIES.has(family) ? 'serif' : 'sans-serif';
  return `${layer.weight ?? DEFAULT_WEIGHT} ${size ?? layer.size ?? DEFAULT_SIZE}px "${family}", ${generic}`;
}

// One context for every measurement; null once it turned out no canvas can be had.
let measuring: CanvasRenderingContext2D | null | undefined;

function measuringContext(): CanvasRenderingContext2D | null {
  if (measuring === undefined) {
    try {
      measuring = document.createElement('canvas').getContext('2d');
    } catch {
      measuring = null;
    }
  }
  return measuring;
}

function estimatedWidth(layer: TextStyle, characters: number): number {
  const family = layer.font || DEFAULT_FONT;
  const weight = layer.weight ?? DEFAULT_WEIGHT;
  let factor = SERIF_FAMILIES.has(family) ? 0.5 : WIDE_FAMILIES.has(family) ? 0.58 : 0.53;
  if (weight > 400) factor += (0.05 * (weight - 400)) / 500;
  if (layer.upper) factor *= 1.14;
  return characters * factor * (layer.size ?? DEFAULT_SIZE);
}

/** The width in pixels of `text` set in the layer's font, with its letter spacing. */
export function textWidth(layer: TextStyle, text: string): number {
  const shown = layer.upper ? text.toUpperCase() : text;
  const characters = Array.from(shown).length;
  const spacing = Math.max(0, characters - 1) * (layer.letter_spacing ?? 0) * (layer.size ?? DEFAULT_SIZE);
  const context = measuringContext();
  if (!context) return estimatedWidth(layer, characters) + spacing;
  context.font = fontCss(layer);
  return context.measureText(shown).width + spacing;
}

/** The height of one drawn line of a text layer. */
export function textLineHeight(layer: TextStyle): number {
  return (layer.size ?? DEFAULT_SIZE) * (layer.line_height ?? DEFAULT_LINE_HEIGHT);
}

/**
 * The layer's text as the lines it is drawn in: every paragraph starts a line, words are added while
 * the line stays within the layer's width, and a word wider than the box keeps a line of its own.
 */
export function wrapLines(layer: TextStyle & Pick<TextLayer, 'text' | 'w'>): string[] {
  const lines: string[] = [];
  for (const paragraph of (layer.text ?? '').split(/\r?\n/)) {
    let line = '';
    for (const word of paragraph.match(/\S+/g) ?? []) {
      const longer = line === '' ? word : `${line} ${word}`;
      if (line !== '' && textWidth(layer, longer) > layer.w) {
        lines.push(line);
        line = word;
      } else {
        line = longer;
      }
    }
    lines.push(line);
  }
  return lines;
}
