import { formatDateTime } from '../shared/format';
import { Icon } from '../shared/Icon';
import { pageById, sectionOf, type PageId } from './pages';
import { pageHash } from './routes';

export interface TopBarProps {
  page: PageId;
  demo: boolean;
  lastReloadAt: number | null;
  busy: boolean;
  onSearch: () => void;
  onRefresh: () => void;
}

function Breadcrumb({ page }: { page: PageId }) {
  const section = sectionOf(page);
  const current = pageById(page);
  return (
    <nav className="breadcrumb" aria-label="You are here">
      {section && section.home !== page ? (
        <>
          <a href={pageHash(section.home)}>{section.label}</a>
          <span aria-hidden="true">/</span>
          <span aria-current="page">{current.tab}</span>
        </>
      ) : (
        <span aria-current="page">{section ? section.label : current.title}</span>
      )}
    </nav>
  );
}

export function TopBar({ page, demo, lastReloadAt, busy, onSearch, onRefresh }: TopBarProps) {
  return (
    <header className="topbar">
      <Breadcrumb page={page} />
      <div className="topbar-end">
        {demo && <span className="demo-pill small">Demo data</span>}
        {lastReloadAt !== null && <span className="updated small faint">{`Updated ${formatDateTime(lastReloadAt)}`}</span>}
        <button type="button" className="icon-only phone-only" data-tour="search" aria-label="Search" onClick={onSearch}>
          <Icon name="search" />
        </button>
        <a className="button-like icon-only phone-only" href={pageHash('core')} aria-label="Ask ZAVO">
          <Icon name="core" />
        </a>
        <button type="button" className="icon-only" aria-label="Refresh" title="Refresh" disabled={busy} onClick={onRefresh}>
          <Icon name="refresh" />
        </button>
      </div>
    </header>
  );
}
