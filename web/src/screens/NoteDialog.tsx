import { useEffect, useRef, type KeyboardEvent, type MouseEvent } from 'react';

/** A small modal with a heading, one line and a Close button that holds the focus; Escape or the backdrop closes it. */
export function NoteDialog({ title, text, onClose }: { title: string; text: string; onClose: () => void }) {
  const close = useRef<HTMLButtonElement>(null);
  useEffect(() => {
    const before = document.activeElement;
    close.current?.focus();
    return () => {
      if (before instanceof HTMLElement) before.focus();
    };
  }, []);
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
      <div className="command note-dialog" role="dialog" aria-modal="true" aria-labelledby="note-dialog-title" onKeyDown={onKeyDown}>
        <h2 id="note-dialog-title">{title}</h2>
        <p className="muted">{text}</p>
        <button ref={close} type="button" onClick={onClose}>
          Close
        </button>
      </div>
    </div>
  );
}
