import { useEffect } from 'react';
import { useScrollHint } from '../shared/useScrollHint';
import { sectionOf, sectionPages, type PageId } from './pages';
import { pageHash } from './routes';

/** The pages of the current section, when it shows this user more than one. */
export function SubNav({ page, isAdmin, waiting }: { page: PageId; isAdmin: boolean; waiting: number }) {
  const row = useScrollHint<HTMLElement>();
  // The current page's link is in view even when the row scrolls (a phone's width).
  useEffect(() => {
    // jsdom has no scrollIntoView; browsers all do.
    row.current?.querySelector('[aria-current="page"]')?.scrollIntoView?.({ block: 'nearest', inline: 'nearest' });
  }, [page, row]);
  const section = sectionOf(page);
  if (!section) return null;
  const pages = sectionPages(section.id, isAdmin);
  if (pages.length < 2) return null;
  return (
    <nav ref={row} className="tabs subnav" aria-label={`${section.label} pages`}>
      {pages.map((entry) => (
        <a key={entry.id} href={pageHash(entry.id)} aria-current={entry.id === page ? 'page' : undefined}>
          {entry.tab}
          {entry.id === 'approve' && waiting > 0 && <span className="n">{waiting}</span>}
        </a>
      ))}
    </nav>
  );
}
