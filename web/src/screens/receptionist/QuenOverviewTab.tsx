import { api, type QuenOverview } from '../../api';
import { formatDateTime } from '../../shared/format';
import { outcomeLabel } from '../../shared/labels';
import { LoadNote } from '../../shared/LoadNote';
import { StatTile } from './StatTile';
import { useLoad } from '../../shared/useLoad';
import { Bars } from './Bars';
import { callerName, stageLabel } from './quenLabels';
import { QuenTaskList } from './QuenTaskList';

export function isEmptyOverview(overview: QuenOverview): boolean {
  return (
    !overview.calls &&
    !overview.tasks?.open &&
    Object.values(overview.pipeline ?? {}).every((count) => !count)
  );
}

export function QuenOverviewTab({ business, canOperate }: { business: string; canOperate: boolean }) {
  const { data, error } = useLoad(() => api.quenOverview(business), `ov:${business}`);
  const { data: features } = useLoad(() => api.officeFeatures());
  const onboarding = Boolean(features?.onboarding);

  if (!data) return <LoadNote error={error} />;
  const empty = isEmptyOverview(data);
  const tasks = data.tasks ?? { open: 0, overdue: 0, due_today: 0, next: [] };
  return (
    <div className="quen-overview">
      {empty ? (
        <p className="muted">Leads, tasks and how calls went show here after the first calls.</p>
      ) : (
        <div className="receptionist-stats receptionist-four">
          <StatTile label={`Calls, last ${data.days} days`} value={data.calls} note={`${data.minutes} min on the phone`} />
          <StatTile label="Reached someone" value={data.connected} />
          <StatTile
            label="Went well"
            value={data.won}
            note={data.win_rate === null || data.win_rate === undefined ? undefined : `${Math.round(data.win_rate * 100)}% of those reached`}
          />
          <StatTile
            label="Open tasks"
            value={tasks.open}
            note={tasks.overdue ? `${tasks.overdue} overdue` : `${tasks.due_today} due today`}
          />
        </div>
      )}
      <div className="grid receptionist-overview-grid">
        <div className="span-6 stack">
          {!empty && (
            <div>
              <h3 className="sub-heading">Leads by stage</h3>
              <Bars rows={Object.entries(data.pipeline ?? {}).map(([stage, count]) => [stageLabel(stage), count])} />
            </div>
          )}
          <div>
            <h3 className="sub-heading">Next tasks</h3>
            {tasks.next.length === 0 ? (
              <p className="muted">No open tasks.</p>
            ) : (
              <QuenTaskList business={business} tasks={tasks.next} canOperate={canOperate} />
            )}
          </div>
        </div>
        <div className="span-6 stack">
          <div>
            <h3 className="sub-heading">Calls that went well</h3>
            {data.wins.length === 0 ? (
              <p className="muted">{`None in the last ${data.days} days.`}</p>
            ) : (
              <ul className="short-list wins">
                {data.wins.map((call) => (
                  <li key={call.id}>
                    <span>
                      <strong>{callerName(call)}</strong> <span className="muted">{outcomeLabel(call.outcome ?? '')}</span>
                    </span>
                    <span className="muted small num">{formatDateTime(call.started)}</span>
                    <span className="receptionist-win-summary">{call.summary}</span>
                  </li>
                ))}
              </ul>
            )}
          </div>
          {onboarding ? (
            <p>
              Your set-up steps are on <a href="#today">Today</a>.
            </p>
          ) : (
            <div>
              <h3 className="sub-heading">{`Setup: ${data.setup.done} of ${data.setup.total} done`}</h3>
              <ul className="receptionist-attention">
                {data.setup.steps.map((step) => (
                  <li key={step.title}>
                    <span className={step.done ? 'badge ink' : 'badge outline'}>{step.done ? 'Done' : 'To do'}</span> {step.title}
                  </li>
                ))}
              </ul>
            </div>
          )}
        </div>
      </div>
    </div>
  );
}
