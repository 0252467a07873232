import { Icon } from '../shared/Icon';
import { SECTIONS, type SectionId } from './pages';
import { pageHash } from './routes';
import { WaitingBadge } from './WaitingBadge';

/** The phone layout's bottom bar with the five sections. */
export function TabBar({ currentSection, waiting }: { currentSection: SectionId | null; waiting: number }) {
  return (
    <nav className="tabbar" aria-label="Main places">
      {SECTIONS.map((section) => (
        <a
          key={section.id}
          href={pageHash(section.home)}
          data-tour={section.id}
          aria-current={section.id === currentSection ? 'page' : undefined}
        >
          <span className="tab-icon">
            <Icon name={section.icon} size={20} />
            {section.id === 'approvals' && <WaitingBadge count={waiting} />}
          </span>
          {section.id === 'team' ? 'Team' : section.label}
        </a>
      ))}
    </nav>
  );
}
