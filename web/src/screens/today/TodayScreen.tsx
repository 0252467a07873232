import type { ReactNode } from 'react';
import type { TodayReply } from '../../api';
import { formatTime } from '../../shared/format';
import { outcomeLabel } from '../../shared/labels';
import { countOf } from '../../shared/plural';
import { PriorityBadge } from '../../shared/PriorityBadge';
import { AskBar } from './AskBar';
import { daySentence } from './daySentence';
import { DayStrip } from './DayStrip';
import { formatWaiting } from './formatWaiting';
import { TeamPanel } from './TeamPanel';
import './Today.css';

export interface TodayScreenProps {
  today: TodayReply;
  canOperate: boolean;
  busy: boolean;
  onNextStep: (target: string) => void;
  onOpenApproval: (approvalId: string) => void;
  onAsk: (question: string) => void;
  checklist: ReactNode;
}

const QUEUE_SHOWN = 4;

function windowDate(end: string): string {
  const date = new Date(end);
  return Number.isNaN(date.getTime())
    ? ''
    : date.toLocaleDateString('en-NZ', { weekday: 'long', day: 'numeric', month: 'long' });
}

function PipelineFlow({ pipeline }: { pipeline: TodayReply['pipeline'] }) {
  const largest = Math.max(1, ...pipeline.map((stage) => stage.count));
  return (
    <section className="panel flow" aria-labelledby="flow-title">
      <div className="panel-head">
        <h2 id="flow-title">From calls to follow-ups</h2>
      </div>
      <ol className="today-flow-cells">
        {pipeline.map((stage) => (
          <li key={stage.stage} className={stage.stage === 'waiting' && stage.count > 0 ? 'today-you' : undefined}>
            <span className="today-flow-label small">{stage.label}</span>
            <span className="today-flow-count num">{stage.count}</span>
            <span className="today-track" aria-hidden="true">
              <span style={{ width: `${(stage.count / largest) * 100}%` }} />
            </span>
          </li>
        ))}
      </ol>
    </section>
  );
}

function DayPanel({ today }: { today: TodayReply }) {
  const strip = today.strip ?? [];
  return (
    <section className="panel span-8 day-panel" aria-labelledby="day-title">
      <div className="panel-head">
        <h2 id="day-title">{today.window?.is_latest_day ? 'The latest day of calls' : 'The last 24 hours of calls'}</h2>
        <span className="meta">{`${countOf(strip.length, 'call')}, ${windowDate(today.window?.end)}`}</span>
      </div>
      {strip.length === 0 ? (
        <p className="empty">No calls yet today. Each one shows up here as your receptionist takes it.</p>
      ) : (
        <>
          <DayStrip strip={strip} window={today.window} />
          <ul className="today-legend small muted" aria-label="Legend">
            <li>
              <span className="today-swatch hot" aria-hidden="true" />
              Hot
            </li>
            <li>
              <span className="today-swatch today-warm" aria-hidden="true" />
              Warm
            </li>
            <li>
              <span className="today-swatch cold" aria-hidden="true" />
              Cold
            </li>
            <li>
              <span className="today-swatch today-none" aria-hidden="true" />
              No follow-up needed
            </li>
          </ul>
          <ul className="today-day-calls">
            {strip.map((call) => (
              <li key={call.id}>
                <span className="num faint">{formatTime(call.at)}</span>
                <span className="today-day-call-who">{call.contact || 'Unknown caller'}</span>
                <span className="muted">{outcomeLabel(call.outcome)}</span>
              </li>
            ))}
          </ul>
        </>
      )}
    </section>
  );
}

function WaitingPanel({ today, onOpenApproval }: Pick<TodayScreenProps, 'today' | 'onOpenApproval'>) {
  const queue = (today.queue ?? []).slice(0, QUEUE_SHOWN);
  const total = today.queue_total ?? 0;
  return (
    <section className="panel waiting-panel" aria-labelledby="waiting-title">
      <div className="panel-head">
        <h2 id="waiting-title">Follow-ups waiting for you</h2>
        <span className="meta num" aria-label={countOf(total, 'follow-up')}>
          {total}
        </span>
      </div>
      {queue.length === 0 ? (
        <p className="empty">Nothing waiting. Drafts appear here when your team has written them.</p>
      ) : (
        <ul className="today-queue">
          {queue.map((item) => {
            const reason = item.priority?.reasons?.[0];
            const waited = `waiting ${formatWaiting(item.waiting_hours)}`;
            return (
              <li key={item.approval_id}>
                <span className="today-queue-text">
                  <button type="button" className="link" onClick={() => onOpenApproval(item.approval_id)}>
                    {item.contact || 'Unknown caller'}
                  </button>
                  <span className="small muted">{reason ? `${reason}, ${waited}` : waited}</span>
                </span>
                <PriorityBadge priority={item.priority} />
              </li>
            );
          })}
        </ul>
      )}
      {total > 0 && (
        <div className="panel-foot today-queue-foot">
          <span>Hottest first</span>
          <a className="button-like" href="#review">
            Open the queue
          </a>
        </div>
      )}
    </section>
  );
}

/** The home page: how the day stands, the one next step and what waits for the user. */
export function TodayScreen({ today, canOperate, busy, onNextStep, onOpenApproval, onAsk, checklist }: TodayScreenProps) {
  const pipeline = today.pipeline ?? [];
  const attention = today.attention ?? [];
  const next = today.next_action;
  return (
    <div className="today stack">
      <div className="title-row hero today-hero">
        <div>
          <h1 className="today-eyebrow">Today</h1>
          <p className="hero-sentence">{daySentence(pipeline, today.waiting)}</p>
          {today.finding && <p className="subline">{today.finding}</p>}
        </div>
        {next && (
          <div className="title-actions">
            <button
              type="button"
              className="primary"
              disabled={busy || (!canOperate && next.target !== 'review' && next.target !== 'approve')}
              onClick={() => onNextStep(next.target)}
            >
              {next.label}
            </button>
          </div>
        )}
      </div>
      {checklist}
      <AskBar onAsk={onAsk} />
      {attention.length > 0 && (
        <section className="today-attention-bar" aria-labelledby="attention-title">
          <h2 id="attention-title">Needs attention</h2>
          <ul>
            {attention.map((item, i) => (
              <li key={`${item.kind}-${i}`}>
                <span className="today-attention-dot" aria-hidden="true" />
                {item.text}
              </li>
            ))}
          </ul>
        </section>
      )}
      {pipeline.some((stage) => stage.count > 0) && <PipelineFlow pipeline={pipeline} />}
      <div className="grid">
        <DayPanel today={today} />
        <div className="span-4 stack">
          <TeamPanel today={today} />
          <WaitingPanel today={today} onOpenApproval={onOpenApproval} />
        </div>
      </div>
    </div>
  );
}
