import { useEffect, useRef } from 'react';
import { isTextField, readKey } from './keyboard';
import { pageHash } from './routes';

export interface ShortcutHandlers {
  /** Off while the tour is showing. */
  enabled: boolean;
  /** The command box or the shortcuts dialog is open. */
  overlayOpen: boolean;
  onToggleCommandBox: () => void;
  onShortcuts: () => void;
}

function anyDialogOpen(): boolean {
  return document.querySelector('[aria-modal="true"]') !== null;
}

/** The frame's keys: Ctrl/Cmd+K, "?" and "g" followed by a section key. */
export function useShortcuts(handlers: ShortcutHandlers) {
  const latest = useRef(handlers);
  latest.current = handlers;

  useEffect(() => {
    let gAt: number | null = null;
    const onKeyDown = (event: KeyboardEvent) => {
      const current = latest.current;
      if (!current.enabled) return;
      const outcome = readKey(event, {
        inTextField: isTextField(event.target),
        overlayOpen: current.overlayOpen || anyDialogOpen(),
        now: Date.now(),
        gAt,
      });
      gAt = outcome.gAt;
      if (outcome.preventDefault) event.preventDefault();
      const action = outcome.action;
      if (action.kind === 'toggle-command-box') current.onToggleCommandBox();
      else if (action.kind === 'shortcuts') current.onShortcuts();
      else if (action.kind === 'go') window.location.hash = pageHash(action.page);
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, []);
}
