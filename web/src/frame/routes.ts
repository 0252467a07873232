import { isPageId, type PageId } from './pages';

export interface Route {
  page: PageId;
  arg: string | null;
}

function decodeArgument(text: string): string {
  try {
    return decodeURIComponent(text);
  } catch {
    // A hand-typed fragment with a stray "%" must not stop the console from opening.
    return text;
  }
}

/** Reads a URL fragment ("#review/abc", "#/calls", "") as a route; anything unknown opens Today. */
export function parseHash(hash: string): Route {
  let rest = hash.startsWith('#') ? hash.slice(1) : hash;
  if (rest.startsWith('/')) rest = rest.slice(1);
  const [first, ...more] = rest.split('/');
  if (!isPageId(first)) return { page: 'today', arg: null };
  return { page: first, arg: more.length > 0 ? decodeArgument(more.join('/')) : null };
}

export function pageHash(page: PageId, arg?: string | null): string {
  return arg === undefined || arg === null ? `#${page}` : `#${page}/${encodeURIComponent(arg)}`;
}

export type BillingReturn = 'done' | 'cancelled';

/** How the payment pages sent the browser back, read from the address's query; null when they did not. */
export function billingReturn(search: string): BillingReturn | null {
  const billing = new URLSearchParams(search).get('billing');
  return billing === 'done' || billing === 'cancelled' ? billing : null;
}

/**
 * The route the console opens with: a return from the payment pages opens the plan page whatever the
 * fragment says. Only the first route reads the query; later fragment changes follow `parseHash`.
 */
export function routeFromLocation(location: { search: string; hash: string }): Route {
  if (billingReturn(location.search)) return { page: 'plan', arg: null };
  return parseHash(location.hash);
}
