import { useEffect, useId, useLayoutEffect, useRef, useState } from 'react';
import type { PageId } from '../../frame/pages';
import { placeTourCard, type Box, type Corner } from './placeTourCard';
import { tourRing } from './tourTarget';
import { LAST_TOUR_STOP, TOUR_STEPS } from './tourSteps';
import './Tour.css';

export interface TourProps {
  mac: boolean;
  designs: boolean;
  /** The set-up checklist is on. */
  checklist: boolean;
  /** The current stop; anything past the last shows the last. */
  index: number;
  onIndex: (index: number) => void;
  /** Given a page id; the frame navigates. */
  onGo: (page: PageId) => void;
  onFinish: () => void;
  onSkip: () => void;
  /** Closes the tour for now. */
  onClose: () => void;
}

interface Layout {
  stop: number;
  ring: Box | null;
  corner: Corner;
}

// The card's size before it is first measured.
const CARD_GUESS = { width: 340, height: 200 };
// The page a stop opens may still be drawing, so the layout is worked out again a little later.
const SETTLE_DELAYS_MS = [80, 300, 800];

function sameLayout(a: Layout | null, b: Layout): boolean {
  return (
    a !== null &&
    a.stop === b.stop &&
    a.corner.top === b.corner.top &&
    a.corner.left === b.corner.left &&
    JSON.stringify(a.ring) === JSON.stringify(b.ring)
  );
}

/** The tour: a card that walks through the stops, with a ring around the piece of the frame each one is about. */
export function Tour({ mac, designs, checklist, index, onIndex, onGo, onFinish, onSkip, onClose }: TourProps) {
  const current = Math.max(0, Math.min(index, LAST_TOUR_STOP));
  const step = TOUR_STEPS[current];
  const last = current === LAST_TOUR_STOP;
  const card = useRef<HTMLDivElement>(null);
  const title = useRef<HTMLHeadingElement>(null);
  const focusedStop = useRef<number | null>(null);
  const [layout, setLayout] = useState<Layout | null>(null);
  const ids = useId();

  const next = () => (last ? onFinish() : onIndex(current + 1));
  const back = () => current > 0 && onIndex(current - 1);
  const latest = useRef({ next, back, onClose, onGo });
  latest.current = { next, back, onClose, onGo };

  useEffect(() => {
    const before = document.activeElement;
    return () => {
      if (before instanceof HTMLElement) before.focus();
    };
  }, []);

  useEffect(() => {
    if (step.page) latest.current.onGo(step.page);
  }, [step]);

  useLayoutEffect(() => {
    const measure = () => {
      const element = card.current;
      const size = element && element.offsetWidth > 0 ? { width: element.offsetWidth, height: element.offsetHeight } : CARD_GUESS;
      const ring = tourRing(step.target);
      const corner = placeTourCard(ring, size, { width: window.innerWidth, height: window.innerHeight });
      const found: Layout = { stop: current, ring, corner };
      setLayout((previous) => (sameLayout(previous, found) ? previous : found));
    };
    measure();
    const timers = SETTLE_DELAYS_MS.map((delay) => window.setTimeout(measure, delay));
    window.addEventListener('resize', measure);
    // Capturing catches the scrolling of any element, not only the window's.
    window.addEventListener('scroll', measure, true);
    return () => {
      timers.forEach((timer) => window.clearTimeout(timer));
      window.removeEventListener('resize', measure);
      window.removeEventListener('scroll', measure, true);
    };
  }, [current, step]);

  useEffect(() => {
    if (layout?.stop !== current || focusedStop.current === current) return;
    focusedStop.current = current;
    title.current?.focus({ preventScroll: true });
  }, [layout, current]);

  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      const onButton = document.activeElement instanceof HTMLButtonElement;
      if (event.key === 'Escape') {
        event.preventDefault();
        latest.current.onClose();
      } else if (event.key === 'Tab') {
        event.preventDefault();
        const buttons = [...(card.current?.querySelectorAll('button') ?? [])];
        if (buttons.length === 0) return;
        const at = buttons.findIndex((button) => button === document.activeElement);
        const direction = event.shiftKey ? -1 : 1;
        const target = at < 0 ? (event.shiftKey ? buttons.length - 1 : 0) : (at + direction + buttons.length) % buttons.length;
        buttons[target].focus();
      } else if (event.key === 'ArrowRight' && !onButton) {
        event.preventDefault();
        latest.current.next();
      } else if (event.key === 'ArrowLeft' && !onButton) {
        event.preventDefault();
        latest.current.back();
      }
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, []);

  const ring = layout?.ring ?? null;
  return (
    <div className="tour">
      {ring ? (
        <div className="tour-ring" style={{ top: ring.top, left: ring.left, width: ring.width, height: ring.height }} />
      ) : (
        <div className="tour-shade" />
      )}
      <div
        ref={card}
        className="tour-card"
        role="dialog"
        aria-modal="true"
        aria-labelledby={`${ids}-title`}
        aria-describedby={`${ids}-text`}
        style={layout ? { top: layout.corner.top, left: layout.corner.left } : { visibility: 'hidden' }}
      >
        <div className="tour-head">
          <p className="tour-count small faint" aria-live="polite">{`Step ${current + 1} of ${TOUR_STEPS.length}`}</p>
          <button
            type="button"
            className="ghost tour-close"
            aria-label="Close the tour for now"
            title="Close the tour for now"
            onClick={onClose}
          >
            Close
          </button>
        </div>
        <h2 ref={title} id={`${ids}-title`} tabIndex={-1}>
          {step.title}
        </h2>
        <p id={`${ids}-text`} className="tour-text muted">
          {step.text({ mac, designs, checklist })}
        </p>
        <ol className="tour-dots" aria-hidden="true">
          {TOUR_STEPS.map((stop, at) => (
            <li key={stop.id} className={at === current ? 'tour-current' : at < current ? 'tour-done' : undefined} />
          ))}
        </ol>
        <div className="tour-actions">
          {!last && (
            <button type="button" className="ghost tour-skip" onClick={onSkip}>
              Skip the tour
            </button>
          )}
          {current > 0 && (
            <button type="button" onClick={back}>
              Back
            </button>
          )}
          <button type="button" className="primary" onClick={next}>
            {current === 0 ? 'Show me' : last ? 'Done' : 'Next'}
          </button>
        </div>
      </div>
    </div>
  );
}
