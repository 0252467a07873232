import { pageById, sectionOf, type PageId } from './pages';
import type { ResultLine as Result } from './useActionRunner';

export const OFFLINE_TEXT =
  "You're offline. What you see may be out of date, and nothing can be saved until you're back online.";

export function OfflineBar() {
  return (
    <p className="offline-bar" role="status">
      {OFFLINE_TEXT}
    </p>
  );
}

export function pageAnnouncement(page: PageId): string {
  const section = sectionOf(page);
  const current = pageById(page);
  return section && section.home !== page ? `${section.label}, ${current.tab}` : current.title;
}

/** Tells screen readers which page just opened. */
export function PageAnnouncer({ page }: { page: PageId }) {
  return (
    <p className="sr-only" aria-live="polite">
      {pageAnnouncement(page)}
    </p>
  );
}

export function ResultLine({ result }: { result: Result }) {
  return (
    <p className={result.failed ? 'toast bad result-line' : 'toast result-line'} role={result.failed ? 'alert' : 'status'}>
      {result.text}
    </p>
  );
}

/** The thin bar that stands in for a page while its code loads. */
export function OpeningBar() {
  return <div className="opening-bar" role="progressbar" aria-label="Opening" />;
}
