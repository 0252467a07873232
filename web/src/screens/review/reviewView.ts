import type { Approval } from '../../api';
import { filterKeeps, type ReviewFilterId } from './reviewFilters';

/** What the page itself holds: the chosen list and the focused approval, and how far it has followed the route. */
export interface ReviewView {
  filter: ReviewFilterId;
  focusedId: string | null;
  /** The route's approval id last taken over. */
  routeId: string | null;
  /** Whether that approval has been found in the list; until then the filter may still have to widen. */
  routeFound: boolean;
}

export const FIRST_VIEW: ReviewView = { filter: 'open', focusedId: null, routeId: null, routeFound: false };

/**
 * The view after the route's approval id: a new id becomes the focused one, and once that approval is in the
 * list the filter switches to "all" if it leaves it out. This happens once per id, so a later reload (after a
 * decision, say) never moves the user's filter. Returns the same view when nothing changes.
 */
export function followRoute(view: ReviewView, focusId: string | null, approvals: readonly Approval[]): ReviewView {
  let next = view;
  if (focusId !== next.routeId) {
    next = { ...next, routeId: focusId, routeFound: false, focusedId: focusId ?? next.focusedId };
  }
  if (next.routeId === null || next.routeFound) return next;
  const routed = approvals.find((approval) => approval.id === next.routeId);
  if (!routed) return next;
  return { ...next, routeFound: true, filter: filterKeeps(next.filter, routed) ? next.filter : 'all' };
}
