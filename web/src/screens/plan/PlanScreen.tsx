import { useEffect, useState } from 'react';
import { api, errorSentence, type PlanOption, type UrlReply } from '../../api';
import { billingReturn } from '../../frame/routes';
import { SUPPORT_EMAIL } from '../../shared/supportEmail';
import { useLoad } from '../../shared/useLoad';
import { openPaymentPage } from './openPaymentPage';
import { PlanCard } from './PlanCard';
import { PlanStanding } from './PlanStanding';
import { canChoose, footLine, PLAN_TEXT, returnNotice, showsOfflineNotice } from './planTexts';
import './plan.css';

export interface PlanScreenProps {
  isAdmin: boolean;
}

/** The business's plan and minutes; admins set up the receptionist, choose a plan or manage billing at Stripe. */
export function PlanScreen({ isAdmin }: PlanScreenProps) {
  // The page has one error line: the plan's load and every operation write it, and each new try clears it.
  const { data: reply, error, setError, reload } = useLoad(() => api.plan());
  // The key of the operation under way: "setup", "portal" or a plan id.
  const [busy, setBusy] = useState<string | null>(null);
  const [notice, setNotice] = useState(() => returnNotice(billingReturn(window.location.search)));

  useEffect(() => {
    // Back from Stripe: drop the query so that reloading or leaving the page no longer reads it.
    if (billingReturn(window.location.search)) {
      window.history.replaceState(window.history.state, '', `${window.location.pathname}#plan`);
    }
  }, []);

  const check = () => {
    setError('');
    return reload();
  };

  const run = async (key: string, work: () => Promise<void>) => {
    setBusy(key);
    setError('');
    try {
      await work();
    } catch (failure) {
      setError(errorSentence(failure));
    } finally {
      setBusy(null);
    }
  };

  const setUp = () =>
    void run('setup', async () => {
      await api.setUpProduct('quen');
      setNotice(PLAN_TEXT.setUpDone);
      await check();
    });

  const openPayment = (key: string, request: () => Promise<UrlReply>) =>
    void run(key, async () => {
      const { url } = await request();
      const stayed = await openPaymentPage(url);
      if (stayed) setNotice(PLAN_TEXT.stripeOpened);
    });

  const choose = (option: PlanOption) => openPayment(option.id, () => api.checkout(option.id));
  const foot = reply ? footLine(isAdmin, reply) : '';

  return (
    <div className="plan-page">
      <div className="title-row">
        <div>
          <h1>{PLAN_TEXT.title}</h1>
          <p className="subline">{PLAN_TEXT.subline}</p>
        </div>
        <div className="title-actions">
          <button type="button" onClick={() => void check()}>
            {PLAN_TEXT.check}
          </button>
          {isAdmin && reply?.manage && (
            <button type="button" disabled={busy !== null} onClick={() => openPayment('portal', api.billingPortal)}>
              {PLAN_TEXT.manage}
            </button>
          )}
        </div>
      </div>
      {notice && (
        <p className="notice good" role="status">
          {notice}
        </p>
      )}
      {error && (
        <p className="error" role="alert">
          {error}
        </p>
      )}
      {!reply && !error && <p className="muted">{PLAN_TEXT.loading}</p>}
      {reply && (
        <>
          <PlanStanding reply={reply} isAdmin={isAdmin} busy={busy} onSetUp={setUp} />
          {showsOfflineNotice(reply) && (
            <p className="notice">
              {PLAN_TEXT.offlineBefore}
              <a href={`mailto:${SUPPORT_EMAIL}`}>{SUPPORT_EMAIL}</a>
              {PLAN_TEXT.offlineAfter}
            </p>
          )}
          <div className="plans">
            {reply.plans.map((option) => (
              <PlanCard
                key={option.id}
                option={option}
                current={reply.active && option.id === reply.plan}
                canChoose={canChoose(isAdmin, reply, busy !== null)}
                opening={busy === option.id}
                onChoose={choose}
              />
            ))}
          </div>
          {foot && <p className="muted">{foot}</p>}
        </>
      )}
    </div>
  );
}
