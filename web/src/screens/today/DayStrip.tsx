import { useEffect, useRef, useState } from 'react';
import type { TodayReply } from '../../api';
import { formatTime } from '../../shared/format';
import { outcomeLabel } from '../../shared/labels';
import { countOf } from '../../shared/plural';
import { AXIS_Y, dayStripLayout, MIN_STRIP_WIDTH, STRIP_HEIGHT, UNMEASURED_STRIP_WIDTH } from './dayStripLayout';

type StripCall = TodayReply['strip'][number];

const LEVEL_COLOURS: Record<string, string> = { hot: 'var(--hot)', warm: 'var(--text)', cold: 'var(--cold)' };

/** Follows the width of its container, never narrower than the strip's minimum. */
function useContainerWidth() {
  const holder = useRef<HTMLDivElement>(null);
  const [width, setWidth] = useState(UNMEASURED_STRIP_WIDTH);
  useEffect(() => {
    const element = holder.current;
    if (!element) return;
    const measure = () => setWidth(Math.max(MIN_STRIP_WIDTH, Math.floor(element.getBoundingClientRect().width)));
    measure();
    if (typeof ResizeObserver !== 'function') return;
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    return () => observer.disconnect();
  }, []);
  return { holder, width };
}

/** What the strip shows, for screen readers: a window that starts and ends in the same minute is one moment. */
function stripLabel(calls: number, span: TodayReply['window']): string {
  const start = formatTime(span.start);
  const end = formatTime(span.end);
  return start === end ? `${countOf(calls, 'call')} at ${start}` : `${countOf(calls, 'call')} between ${start} and ${end}`;
}

/** The day's calls on a time line: taller stems for calls with a follow-up level, the hottest with the biggest dot. */
export function DayStrip({ strip, window: span }: { strip: StripCall[]; window: TodayReply['window'] }) {
  const { holder, width } = useContainerWidth();
  const layout = dayStripLayout(
    strip.map((call) => new Date(call.at).getTime()),
    width,
  );
  const label = stripLabel(strip.length, span);
  return (
    <div className="today-day-strip" ref={holder}>
      {layout && (
        <svg width={width} height={STRIP_HEIGHT} viewBox={`0 0 ${width} ${STRIP_HEIGHT}`} role="img" aria-label={label}>
          <line x1={0} x2={width} y1={AXIS_Y} y2={AXIS_Y} stroke="var(--axis)" strokeWidth={1.5} />
          {layout.labels.map((tick, i) => (
            <text key={i} x={tick.x} y={114} fontSize={12} fill="var(--faint)" textAnchor={tick.anchor}>
              {tick.text}
            </text>
          ))}
          {strip.map((call, i) => {
            const x = layout.positions[i];
            const top = AXIS_Y - (call.level ? 62 : 26);
            const colour = (call.level && LEVEL_COLOURS[call.level]) || 'var(--no-follow-up)';
            return (
              <g key={call.id}>
                <title>{`${formatTime(call.at)} ${call.contact || 'Unknown caller'}: ${outcomeLabel(call.outcome)}`}</title>
                <line x1={x} x2={x} y1={AXIS_Y} y2={top} stroke={colour} strokeWidth={2} />
                <circle cx={x} cy={top} r={call.level === 'hot' ? 6 : 4.5} fill={colour} />
              </g>
            );
          })}
        </svg>
      )}
    </div>
  );
}
