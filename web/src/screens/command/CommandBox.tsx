import { useEffect, useId, useMemo, useRef, useState, type KeyboardEvent, type MouseEvent } from 'react';
import { Icon } from '../../shared/Icon';
import type { Command } from './commandMatches';
import { commandResults } from './commandResults';
import { useReturnFocus } from './useReturnFocus';
import './Command.css';

export interface CommandBoxProps {
  commands: readonly Command[];
  /** Given the question; the frame opens Ask ZAVO with it. */
  onAsk: (question: string) => void;
  onClose: () => void;
  /** What else a query finds, such as callers and drafts by name. */
  find?: (query: string) => Command[];
}

const FIELD_NAME = 'Go to, start a job, or ask ZAVO';

/** Consecutive items of one group, shown under one heading. */
function groupRuns(items: readonly Command[]): { group: string; items: { command: Command; index: number }[] }[] {
  const runs: { group: string; items: { command: Command; index: number }[] }[] = [];
  items.forEach((command, index) => {
    const last = runs.at(-1);
    if (last && last.group === command.group) last.items.push({ command, index });
    else runs.push({ group: command.group, items: [{ command, index }] });
  });
  return runs;
}

/** The command box: a field, and the pages, jobs and help that match what is typed in it. */
export function CommandBox({ commands, onAsk, onClose, find }: CommandBoxProps) {
  const [query, setQuery] = useState('');
  const [selected, setSelected] = useState(0);
  const field = useRef<HTMLInputElement>(null);
  const baseId = useId();
  const items = useMemo(() => commandResults(commands, query, onAsk, find), [commands, query, onAsk, find]);
  const current = items.length === 0 ? -1 : Math.min(selected, items.length - 1);
  const optionId = (index: number) => `${baseId}-option-${index}`;

  useReturnFocus(field);

  useEffect(() => {
    if (current < 0) return;
    // jsdom has no scrollIntoView, so it is called only where it exists.
    document.getElementById(`${baseId}-option-${current}`)?.scrollIntoView?.({ block: 'nearest' });
  }, [baseId, current]);

  const run = (command: Command) => {
    onClose();
    command.run();
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    const count = items.length;
    const moveTo = (index: number) => {
      event.preventDefault();
      if (count > 0) setSelected(index);
    };
    if (event.key === 'ArrowDown') moveTo((current + 1) % count);
    else if (event.key === 'ArrowUp') moveTo((current - 1 + count) % count);
    else if (event.key === 'Home') moveTo(0);
    else if (event.key === 'End') moveTo(count - 1);
    else if (event.key === 'Tab') event.preventDefault();
    else if (event.key === 'Escape') {
      event.preventDefault();
      onClose();
    } else if (event.key === 'Enter') {
      event.preventDefault();
      if (current >= 0) run(items[current]);
    }
  };

  const onBackdrop = (event: MouseEvent) => {
    if (event.target === event.currentTarget) onClose();
  };

  return (
    <div className="overlay" onMouseDown={onBackdrop}>
      <div className="command command-box" role="dialog" aria-modal="true" aria-label="Search">
        <div className="command-field">
          <Icon name="search" />
          <input
            ref={field}
            type="text"
            role="combobox"
            aria-label={FIELD_NAME}
            aria-expanded={items.length > 0}
            aria-controls={`${baseId}-results`}
            aria-autocomplete="list"
            aria-activedescendant={current >= 0 ? optionId(current) : undefined}
            placeholder={FIELD_NAME}
            maxLength={300}
            autoComplete="off"
            spellCheck={false}
            value={query}
            onChange={(event) => {
              setQuery(event.target.value);
              setSelected(0);
            }}
            onKeyDown={onKeyDown}
          />
          <kbd>Esc</kbd>
        </div>
        <div id={`${baseId}-results`} className="command-results" role="listbox" aria-label="Results">
          {items.length === 0 && <p className="command-empty muted">Type a page, a job or a question.</p>}
          {groupRuns(items).map((section) => (
            <div key={section.items[0].index} role="group" aria-labelledby={`${baseId}-group-${section.items[0].index}`}>
              <div id={`${baseId}-group-${section.items[0].index}`} className="command-group" role="presentation">
                {section.group}
              </div>
              {section.items.map(({ command, index }) => (
                <div
                  key={command.id}
                  id={optionId(index)}
                  className="command-item"
                  role="option"
                  aria-selected={index === current}
                  onMouseMove={() => index !== current && setSelected(index)}
                  onClick={() => run(command)}
                >
                  <Icon name={command.icon ?? 'send'} />
                  <span className="command-label">{command.label}</span>
                  {command.hint && <span className="command-hint key">{command.hint}</span>}
                </div>
              ))}
            </div>
          ))}
        </div>
        <div className="command-foot">
          <span>
            <kbd>↑</kbd> <kbd>↓</kbd> to move
          </span>
          <span>
            <kbd>Enter</kbd> to open
          </span>
          <span>
            <kbd>?</kbd> for every shortcut
          </span>
        </div>
      </div>
    </div>
  );
}
