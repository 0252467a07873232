import type { DesignFormat } from '../api';

export interface DesignFormatEntry {
  key: DesignFormat;
  label: string;
  /** Page size in the design's own CSS pixels. */
  width: number;
  height: number;
  kind: 'social' | 'ad' | 'print' | 'slides';
  /** Factor applied when a page is rendered to a file: print sizes come out at 300 dots per inch. */
  scale: number;
}

const PRINT_SCALE = 300 / 96;

/** The design sizes, in the order they are offered. */
export const DESIGN_FORMATS: readonly DesignFormatEntry[] = [
  { key: 'post', label: 'Post, square', width: 1080, height: 1080, kind: 'social', scale: 1 },
  { key: 'portrait', label: 'Post, portrait 4:5', width: 1080, height: 1350, kind: 'social', scale: 1 },
  { key: 'story', label: 'Story', width: 1080, height: 1920, kind: 'social', scale: 1 },
  { key: 'landscape', label: 'Post or link image, landscape', width: 1200, height: 630, kind: 'social', scale: 1 },
  { key: 'banner', label: 'Website banner', width: 1920, height: 600, kind: 'ad', scale: 1 },
  { key: 'flyer', label: 'Flyer, A5', width: 559, height: 794, kind: 'print', scale: PRINT_SCALE },
  { key: 'a4', label: 'A4 page', width: 794, height: 1123, kind: 'print', scale: PRINT_SCALE },
  { key: 'slide', label: 'Slide 16:9', width: 1920, height: 1080, kind: 'slides', scale: 1 },
];

/** The size with that key; any other key counts as the square post. */
export function designFormat(key: string): DesignFormatEntry {
  return DESIGN_FORMATS.find((format) => format.key === key) ?? DESIGN_FORMATS[0]!;
}
