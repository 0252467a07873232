import { api } from '../../api';
import { pageHash } from '../../frame/routes';
import { isPageId } from '../../frame/pages';
import { useLoad } from '../../shared/useLoad';

function stepHref(screen: string): string {
  return isPageId(screen) ? pageHash(screen) : pageHash('today');
}

/** The set-up steps of a new business; hidden once every step is done or when they cannot be loaded. */
export function SetupChecklist() {
  // The checklist is a helper: when it cannot load, Today simply goes without it.
  const { data: onboarding } = useLoad(() => api.onboarding());

  if (!onboarding || onboarding.done === onboarding.total) return null;
  const { done, total, steps } = onboarding;
  const next = steps.find((step) => step.id === onboarding.next);
  const percent = total > 0 ? Math.round((done / total) * 100) : 0;
  return (
    <section className="panel today-setup" aria-labelledby="setup-title">
      <div className="panel-head">
        <h2 id="setup-title">Get set up</h2>
        <span className="meta num">{`${done} of ${total} done`}</span>
      </div>
      <div
        className="today-meter"
        role="progressbar"
        aria-label="Set-up progress"
        aria-valuemin={0}
        aria-valuemax={total}
        aria-valuenow={done}
      >
        <span style={{ width: `${percent}%` }} />
      </div>
      {next && (
        <div className="today-setup-next">
          <h3 className="today-eyebrow">Next</h3>
          <p className="today-setup-next-title">{next.title}</p>
          <p className="muted">{next.detail}</p>
          <a className="button-like primary" href={stepHref(next.screen)}>
            Start
          </a>
        </div>
      )}
      <ol className="today-setup-steps">
        {steps.map((step) => (
          <li key={step.id} className={step.id === onboarding.next ? 'next' : undefined}>
            <span className={step.done ? 'today-mark today-done' : 'today-mark'} aria-hidden="true">
              {step.done ? '✓' : ''}
            </span>
            {step.done ? (
              <span>
                <span className="sr-only">Done: </span>
                {step.title}
              </span>
            ) : step.id === onboarding.next ? (
              <a href={stepHref(step.screen)}>
                <strong>{step.title}</strong>
              </a>
            ) : (
              <a href={stepHref(step.screen)}>{step.title}</a>
            )}
          </li>
        ))}
      </ol>
      <p className="panel-foot">About ten minutes in all. Nothing is sent or charged while you set up.</p>
    </section>
  );
}
