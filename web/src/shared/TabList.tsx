import { useRef, type KeyboardEvent, type ReactNode } from 'react';
import { useScrollHint } from './useScrollHint';

export interface TabListTab<Id extends string> {
  id: Id;
  label: ReactNode;
}

export interface TabListProps<Id extends string> {
  /** The accessible name of the whole list. */
  label: string;
  /** Each tab's element id is `${idPrefix}-${tab.id}`, for the panel's aria-labelledby. */
  idPrefix: string;
  /** The id of the panel every tab shows. */
  panelId: string;
  tabs: readonly TabListTab<Id>[];
  selected: Id;
  onChoose: (id: Id) => void;
}

/** Where a key moves from the tab at `index` of `count`, or null when the key is not a tab key. */
function targetIndex(key: string, index: number, count: number): number | null {
  switch (key) {
    case 'ArrowRight':
      return (index + 1) % count;
    case 'ArrowLeft':
      return (index - 1 + count) % count;
    case 'Home':
      return 0;
    case 'End':
      return count - 1;
    default:
      return null;
  }
}

/** A row of tabs with one tab stop: the arrows, Home and End choose a tab and take the focus with them. */
export function TabList<Id extends string>({ label, idPrefix, panelId, tabs, selected, onChoose }: TabListProps<Id>) {
  const buttons = useRef<(HTMLButtonElement | null)[]>([]);
  const row = useScrollHint<HTMLDivElement>();

  const moveWithKeys = (event: KeyboardEvent<HTMLButtonElement>, index: number) => {
    const next = targetIndex(event.key, index, tabs.length);
    if (next === null) return;
    event.preventDefault();
    onChoose(tabs[next].id);
    buttons.current[next]?.focus();
  };

  return (
    <div ref={row} className="tabs" role="tablist" aria-label={label}>
      {tabs.map((tab, index) => (
        <button
          key={tab.id}
          ref={(element) => {
            buttons.current[index] = element;
          }}
          type="button"
          role="tab"
          id={`${idPrefix}-${tab.id}`}
          aria-selected={selected === tab.id}
          aria-controls={panelId}
          tabIndex={selected === tab.id ? 0 : -1}
          onClick={() => onChoose(tab.id)}
          onKeyDown={(event) => moveWithKeys(event, index)}
        >
          {tab.label}
        </button>
      ))}
    </div>
  );
}
