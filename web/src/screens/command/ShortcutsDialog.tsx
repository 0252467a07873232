import { Fragment, useRef, type KeyboardEvent, type MouseEvent } from 'react';
import { useReturnFocus } from './useReturnFocus';
import './Command.css';

export interface ShortcutsDialogProps {
  /** True on a Mac, where "Ctrl" reads "Cmd". */
  mac: boolean;
  onClose: () => void;
}

/** The console's keyboard shortcuts; the last two belong to the review screen. */
export const SHORTCUTS: readonly { keys: string; meaning: string }[] = [
  { keys: 'Ctrl K', meaning: 'Go to, start a job, or ask ZAVO (Cmd K on a Mac)' },
  { keys: 'G then T', meaning: 'Today' },
  { keys: 'G then A', meaning: 'Approvals' },
  { keys: 'G then C', meaning: 'Calls' },
  { keys: 'G then Y', meaning: 'Your team' },
  { keys: 'G then S', meaning: 'Settings' },
  { keys: '?', meaning: 'This list' },
  { keys: 'J / K', meaning: 'Next or previous draft, in Follow-ups and requests' },
  { keys: 'A / R', meaning: 'Approve or reject the open draft, in Follow-ups and requests' },
];

const PLAIN_WORDS = new Set(['then', '/']);

function Keys({ keys, mac }: { keys: string; mac: boolean }) {
  return keys.split(' ').map((word, index) => (
    <Fragment key={index}>
      {index > 0 && ' '}
      {PLAIN_WORDS.has(word) ? word : <kbd>{mac && word === 'Ctrl' ? 'Cmd' : word}</kbd>}
    </Fragment>
  ));
}

export function ShortcutsDialog({ mac, onClose }: ShortcutsDialogProps) {
  const close = useRef<HTMLButtonElement>(null);
  useReturnFocus(close);

  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === 'Escape') {
      event.preventDefault();
      onClose();
    } else if (event.key === 'Tab') {
      event.preventDefault();
    }
  };
  const onBackdrop = (event: MouseEvent) => {
    if (event.target === event.currentTarget) onClose();
  };

  return (
    <div className="overlay" onMouseDown={onBackdrop}>
      <div
        className="command command-shortcuts-dialog"
        role="dialog"
        aria-modal="true"
        aria-labelledby="shortcuts-title"
        onKeyDown={onKeyDown}
      >
        <div className="command-shortcuts-head">
          <h2 id="shortcuts-title">Keyboard shortcuts</h2>
          <button ref={close} type="button" onClick={onClose}>
            Close
          </button>
        </div>
        <table className="command-shortcuts-table">
          <tbody>
            {SHORTCUTS.map((shortcut) => (
              <tr key={shortcut.keys}>
                <td className="command-shortcuts-keys">
                  <Keys keys={shortcut.keys} mac={mac} />
                </td>
                <td>{shortcut.meaning}</td>
              </tr>
            ))}
          </tbody>
        </table>
      </div>
    </div>
  );
}
