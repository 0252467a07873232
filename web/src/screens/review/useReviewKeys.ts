import { useEffect, useRef } from 'react';
import { isTextField, readKey } from '../../frame/keyboard';
import { reviewKeyCommand, type ReviewKeyCommand } from './reviewKeys';

export interface ReviewKeyHandlers {
  decidable: boolean;
  onCommand: (command: ReviewKeyCommand) => void;
}

function anyDialogOpen(): boolean {
  return document.querySelector('[aria-modal="true"]') !== null;
}

/** The page's keys, listened for on the window while the page is shown. */
export function useReviewKeys(handlers: ReviewKeyHandlers) {
  const latest = useRef(handlers);
  latest.current = handlers;

  useEffect(() => {
    // The frame's "g" then "a" goes to Approvals; reading keys the frame's way keeps that "a" from also approving.
    let gAt: number | null = null;
    const onKeyDown = (event: KeyboardEvent) => {
      const typing = isTextField(event.target);
      const dialogOpen = anyDialogOpen();
      const frame = readKey(event, { inTextField: typing, overlayOpen: dialogOpen, now: Date.now(), gAt });
      gAt = frame.gAt;
      const command = reviewKeyCommand(event, {
        typing,
        dialogOpen,
        frameNavigates: frame.action.kind === 'go',
        decidable: latest.current.decidable,
      });
      if (command === null) return;
      event.preventDefault();
      latest.current.onCommand(command);
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, []);
}
