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

/** The weights of a family worth asking for: those it is published in, or all for other families. */
function askable(family: string, weights: readonly number[]): number[] {
  const published = PUBLISHED_WEIGHTS[family];
  return published ? weights.filter((weight) => published.includes(weight)) : [...weights];
}

/** The service's stylesheet address for a family in the given weights. */
export function fontSheetUrl(family: string, weights: readonly number[]): string {
  const asked = askable(family, weights);
  const name = encodeURIComponent(family).replace(/%20/g, '+');
  const axis = asked.length > 0 ? `:wght@${asked.join(';')}` : '';
  return `${FONT_STYLE_URL}/css2?family=${name}${axis}&display=swap`;
}

/** The weights already asked for, by family. */
const requested = new Map<string, Set<number>>();

/**
 * Adds a stylesheet for the family's weights not yet asked for to the document head, so each
 * weight is fetched once per page lifetime and a later design still gets a weight an earlier one
 * didn't use.
 */
export function requestFontSheet(family: string, weights: readonly number[]): void {
  const asked = requested.get(family) ?? new Set<number>();
  const first = !requested.has(family);
  const missing = askable(family, weights).filter((weight) => !asked.has(weight));
  if (missing.length === 0 && !first) return;
  // A family lacking every wanted weight is still asked for once, in the service's default, 400.
  for (const weight of missing.length > 0 ? missing : [400]) asked.add(weight);
  requested.set(family, asked);
  const link = document.createElement('link');
  link.rel = 'stylesheet';
  link.href = fontSheetUrl(family, missing);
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
