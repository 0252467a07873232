import { useEffect, useRef } from 'react';

export interface TourProps {
  onClose: () => void;
}

export function Tour({ onClose }: TourProps) {
  const close = useRef<HTMLButtonElement>(null);
  useEffect(() => close.current?.focus(), []);
  return (
    <div className="overlay">
      <div
        className="command note-dialog"
        role="dialog"
        aria-modal="true"
        aria-label="Take the tour"
        onKeyDown={(event) => event.key === 'Escape' && onClose()}
      >
        <p className="muted">The tour is not available yet in this version of ZAVO ONE.</p>
        <button ref={close} type="button" onClick={onClose}>
          Close
        </button>
      </div>
    </div>
  );
}
