import { useId } from 'react';
import type { PlanReply } from '../../api';
import { meterPercent, PLAN_TEXT, standingOf } from './planTexts';

export interface PlanStandingProps {
  reply: PlanReply;
  isAdmin: boolean;
  busy: string | null;
  onSetUp: () => void;
}

/** The "Your plan now" panel: where the business stands, its minutes meter, or the way to set up first. */
export function PlanStanding({ reply, isAdmin, busy, onSetUp }: PlanStandingProps) {
  const titleId = useId();
  const lineId = useId();
  const standing = standingOf(reply);
  const percent = meterPercent(reply.used, reply.minutes);
  return (
    <section className="panel plan-standing" aria-labelledby={titleId}>
      <h2 id={titleId}>{PLAN_TEXT.standingTitle}</h2>
      <p id={lineId}>
        <strong>{standing.lead}</strong>
        {standing.rest}
      </p>
      {standing.kind === 'active' && (
        <div
          className="plan-meter"
          role="progressbar"
          aria-labelledby={lineId}
          aria-valuemin={0}
          aria-valuemax={100}
          aria-valuenow={Math.round(percent)}
        >
          <span style={{ width: `${percent}%` }} />
        </div>
      )}
      {standing.kind === 'set_up_needed' && isAdmin && (
        <button type="button" className="primary" disabled={busy !== null} onClick={onSetUp}>
          {busy === 'setup' ? PLAN_TEXT.settingUp : PLAN_TEXT.setUp}
        </button>
      )}
    </section>
  );
}
