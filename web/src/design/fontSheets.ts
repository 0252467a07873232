import { useEffect, useState } from 'react';

/** The web-font service's stylesheet address from the build, without its trailing slash. */
const FONT_STYLE_URL: string = __FONT_STYLE_URL__.replace(/\/$/, '');

// The weights each family the brand kit offers is published in. The service refuses a request naming
// a weight its family lacks, so only those are asked for; other families are asked as wanted.
const PUBLISHED_WEIGHTS: Record<string, readonly number[]> = {
  'Instrument Sans': [400, 500, 600, 700],
  'DM Serif Display': [400],
  'Cormorant Garamond': [300, 400, 500, 600, 700],
  Gelasio: [400, 500, 600, 700],
};

/** The service's stylesheet address for a family in the given weights. */
export function fontSheetUrl(family: string, weights: readonly number[]): string {
  const published = PUBLISHED_WEIGHTS[family];
  const asked = published ? weights.filter((weight) => published.includes(weight)) : weights;
  const name = encodeURIComponent(family).replace(/%20/g, '+');
  const axis = asked.length > 0 ? `:wght@${asked.join(';')}` : '';
  return `${FONT_STYLE_URL}/css2?family=${name}${axis}&display=swap`;
}

const requested = new Set<string>();

/** Adds the family's stylesheet to the document head, once per page lifetime. */
export function requestFontSheet(family: string, weights: readonly number[]): void {
  if (requested.has(family)) return;
  requested.add(family);
  const link = document.createElement('link');
  link.rel = 'stylesheet';
  link.href = fontSheetUrl(family, weights);
  document.head.append(link);
}

/**
 * A number that changes whenever the browser's font set finishes loading something, so that text
 * measured with a fallback font is measured again with the real one.
 */
export function useFontsLoaded(): number {
  const [round, setRound] = useState(0);
  useEffect(() => {
    const fonts = typeof document !== 'undefined' ? document.fonts : undefined;
    if (!fonts) return;
    let live = true;
    const redraw = () => live && setRound((value) => value + 1);
    void fonts.ready.then(redraw);
    fonts.addEventListener('loadingdone', redraw);
    return () => {
      live = false;
      fonts.removeEventListener('loadingdone', redraw);
    };
  }, []);
  return round;
}
