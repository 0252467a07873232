import type { Profile } from '../api';
import { BrandMark } from '../shared/BrandMark';
import { Icon } from '../shared/Icon';
import { initialsOf, roleLine, safetyNote } from './identity';
import { SECTIONS, type SectionId } from './pages';
import { pageHash } from './routes';
import { WaitingBadge } from './WaitingBadge';

export interface SidebarProps {
  me: Profile;
  mac: boolean;
  currentSection: SectionId | null;
  waiting: number;
  liveActions: readonly string[] | undefined;
  onSearch: () => void;
  onShortcuts: () => void;
  onTour: () => void;
  onSignOut: () => void;
}

export function Sidebar({ me, mac, currentSection, waiting, liveActions, onSearch, onShortcuts, onTour, onSignOut }: SidebarProps) {
  return (
    <nav className="sidebar" aria-label="Navigation">
      <p className="brand-line">
        <BrandMark /> ZAVO ONE
      </p>
      <div className="who">
        <p className="org-name" title={me.organization_name}>
          {me.organization_name}
        </p>
        <p className="small faint">{roleLine(me)}</p>
      </div>
      <button
        type="button"
        className="search-button"
        data-tour="search"
        title="Go to any page, start a job, or ask ZAVO"
        onClick={onSearch}
      >
        <Icon name="search" />
        <span>Search</span>
        <span className="key">{mac ? '⌘K' : 'Ctrl K'}</span>
      </button>
      <ul className="nav-links">
        {SECTIONS.map((section) => (
          <li key={section.id}>
            <a
              href={pageHash(section.home)}
              data-tour={section.id}
              aria-current={section.id === currentSection ? 'page' : undefined}
            >
              <Icon name={section.icon} />
              <span className="nav-label">{section.label}</span>
              {section.id === 'approvals' && <WaitingBadge count={waiting} />}
            </a>
          </li>
        ))}
      </ul>
      <div className="nav-foot">
        <a href={pageHash('core')}>
          <Icon name="core" />
          Ask ZAVO
        </a>
        <button type="button" className="ghost" onClick={onShortcuts}>
          <Icon name="keyboard" />
          Keyboard shortcuts
        </button>
        <button type="button" className="ghost" onClick={onTour}>
          <Icon name="tour" />
          Take the tour
        </button>
      </div>
      <p className="safety-note small faint">{safetyNote(liveActions)}</p>
      <div className="user-row">
        <span className="avatar" aria-hidden="true">
          {initialsOf(me.display_name)}
        </span>
        <span className="user-name">{me.display_name}</span>
        <button type="button" className="link" onClick={onSignOut}>
          Sign out
        </button>
      </div>
    </nav>
  );
}
