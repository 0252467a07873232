import { api, type QuenTask } from '../../api';
import { formatDateTime } from '../../shared/format';
import { LoadNote } from '../../shared/LoadNote';
import { useLoad } from '../../shared/useLoad';
import { TaskDone, useTaskDone } from './QuenTaskList';

/** By due time as text; undated call backs last; equal dues keep the server's order. */
export function callBackOrder(tasks: QuenTask[]): QuenTask[] {
  return [...tasks].sort((a, b) => (a.due || '9999').localeCompare(b.due || '9999'));
}

export function QuenCallBacksTab({ business, canOperate }: { business: string; canOperate: boolean }) {
  const { data, error } = useLoad(() => api.quenLeads(business), `callbacks:${business}`);
  const { working, error: changeError, done, markDone } = useTaskDone(business);
  if (!data) return <LoadNote error={error} />;
  const tasks = callBackOrder(data.tasks);
  if (tasks.length === 0) return <p className="empty">No call backs waiting.</p>;
  return (
    <div className="quen-callbacks">
      {changeError && (
        <p className="error small" role="alert">
          {changeError}
        </p>
      )}
      <div className="receptionist-table-scroll">
        <table className="receptionist-calls" aria-label="Call backs">
          <thead>
            <tr>
              <th>Due</th>
              <th>Who</th>
              <th>What to do</th>
              <th>
                <span className="sr-only">Done</span>
              </th>
            </tr>
          </thead>
          <tbody>
            {tasks.map((task) => (
              <tr key={task.id}>
                <td className="receptionist-when">{task.due ? formatDateTime(task.due) : 'No date'}</td>
                <td>
                  <strong>{task.lead_name || 'No name given'}</strong>
                </td>
                <td>
                  {task.title}
                  {task.detail && <div className="receptionist-sub">{task.detail}</div>}
                </td>
                <td className="receptionist-nowrap">
                  <TaskDone
                    task={task}
                    canOperate={canOperate}
                    done={done.has(task.id)}
                    working={working}
                    onDone={() => void markDone(task)}
                  />
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      </div>
    </div>
  );
}
