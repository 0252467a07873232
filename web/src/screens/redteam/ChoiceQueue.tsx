import type { KeyboardEvent, ReactNode } from 'react';

export interface ChoiceQueueProps<T> {
  label: string;
  items: readonly T[];
  selectedId: string;
  idOf: (item: T) => string;
  onChoose: (id: string) => void;
  children: (item: T) => ReactNode;
}

/**
 * A list box of items beside their detail: click or Enter/Space chooses; the arrow keys, Home and End
 * move the choice and the focus with it, so the detail follows the keyboard.
 */
export function ChoiceQueue<T>({ label, items, selectedId, idOf, onChoose, children }: ChoiceQueueProps<T>) {
  const onKeyDown = (event: KeyboardEvent<HTMLLIElement>, at: number) => {
    const target = nextIndex(event.key, at, items.length);
    if (target === null) return;
    event.preventDefault();
    onChoose(idOf(items[target]));
    if (target === at) return;
    const option = event.currentTarget.parentElement?.children[target];
    if (option instanceof HTMLElement) option.focus();
  };

  return (
    <ul className="pick-queue" role="listbox" aria-label={label}>
      {items.map((item, at) => {
        const id = idOf(item);
        const selected = id === selectedId;
        return (
          <li
            key={id}
            className="pick-item"
            role="option"
            aria-selected={selected}
            tabIndex={selected ? 0 : -1}
            onClick={() => onChoose(id)}
            onKeyDown={(event) => onKeyDown(event, at)}
          >
            {children(item)}
          </li>
        );
      })}
    </ul>
  );
}

function nextIndex(key: string, at: number, count: number): number | null {
  switch (key) {
    case 'Enter':
    case ' ':
      return at;
    case 'ArrowDown':
      return Math.min(at + 1, count - 1);
    case 'ArrowUp':
      return Math.max(at - 1, 0);
    case 'Home':
      return 0;
    case 'End':
      return count - 1;
    default:
      return null;
  }
}
