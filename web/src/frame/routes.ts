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

/** The route of a page address: a return from the payment pages opens the plan page whatever the fragment says. */
export function routeFromLocation(location: { search: string; hash: string }): Route {
  const billing = new URLSearchParams(location.search).get('billing');
  if (billing === 'done' || billing === 'cancelled') return { page: 'plan', arg: null };
  return parseHash(location.hash);
}
