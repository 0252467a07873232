import { useEffect, type RefObject } from 'react';

/** Moves the focus to an element while a dialog is open and back to where it was when the dialog goes away. */
export function useReturnFocus(target: RefObject<HTMLElement | null>) {
  useEffect(() => {
    const before = document.activeElement;
    target.current?.focus();
    return () => {
      if (before instanceof HTMLElement) before.focus();
    };
  }, [target]);
}
