import { useCallback, useEffect, useRef, useState } from 'react';
import type { PageId } from './pages';
import { pageHash, parseHash, routeFromLocation, type Route } from './routes';

/**
 * The route follows the address's fragment, so the browser's back and forward move between pages.
 * `onFragmentChange` runs on every change of the fragment (the frame closes the command box and clears the result line).
 */
export function useRoute(onFragmentChange: () => void) {
  const [route, setRoute] = useState<Route>(() => routeFromLocation(window.location));
  const changed = useRef(onFragmentChange);
  changed.current = onFragmentChange;

  useEffect(() => {
    const follow = () => {
      // The query stays in the address after a return from the payment pages; only the first route reads it.
      setRoute(parseHash(window.location.hash));
      changed.current();
    };
    window.addEventListener('hashchange', follow);
    return () => window.removeEventListener('hashchange', follow);
  }, []);

  const navigate = useCallback((page: PageId, arg: string | null = null) => {
    const hash = pageHash(page, arg);
    if (hash !== window.location.hash) window.location.hash = hash;
    setRoute({ page, arg });
  }, []);

  /** Points the current history entry at another fragment without going anywhere. */
  const replaceFragment = useCallback((page: PageId, arg: string | null) => {
    window.history.replaceState(window.history.state, '', pageHash(page, arg));
  }, []);

  const firstPage = useRef(true);
  useEffect(() => {
    if (firstPage.current) {
      firstPage.current = false;
      return;
    }
    window.scrollTo(0, 0);
  }, [route.page]);

  return { route, navigate, replaceFragment };
}
