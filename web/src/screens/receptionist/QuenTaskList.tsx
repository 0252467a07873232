import { useState } from 'react';
import { api, type QuenTask } from '../../api';
import { formatDateTime } from '../../shared/format';
import { useChange } from '../../shared/useChange';

export interface TaskDoneProps {
  task: QuenTask;
  canOperate: boolean;
  done: boolean;
  working: boolean;
  onDone: () => void;
}

/** "Done" once marked; else a button for operators; else `fallback`. */
export function TaskDone({ task, canOperate, done, working, onDone, fallback }: TaskDoneProps & { fallback?: string }) {
  if (done) return <span>Done</span>;
  if (!canOperate) return fallback ? <span className="muted small">{fallback}</span> : null;
  return (
    <button type="button" aria-label={`Mark done: ${task.title}`} disabled={working} onClick={onDone}>
      Done
    </button>
  );
}

/** Marking tasks done, remembered only while the list is shown. */
export function useTaskDone(business: string) {
  const { working, error, change } = useChange();
  const [done, setDone] = useState<ReadonlySet<string>>(new Set());
  const markDone = (task: QuenTask) =>
    change(async () => {
      await api.quenTask(business, task.id, 'done');
      setDone((marked) => new Set(marked).add(task.id));
    });
  return { working, error, done, markDone };
}

/** When a task is due, for those who can't mark it done; nothing for a missing or unreadable time. */
function dueText(due: string | null | undefined): string {
  const when = formatDateTime(due);
  return when ? `Due ${when}` : '';
}

export function QuenTaskList({ business, tasks, canOperate }: { business: string; tasks: QuenTask[]; canOperate: boolean }) {
  const { working, error, done, markDone } = useTaskDone(business);
  return (
    <>
      {error && (
        <p className="error small" role="alert">
          {error}
        </p>
      )}
      <ul className="short-list">
        {tasks.map((task) => (
          <li key={task.id}>
            <span>
              {task.title}
              {task.lead_name && <span className="muted">{` for ${task.lead_name}`}</span>}
            </span>
            <TaskDone
              task={task}
              canOperate={canOperate}
              done={done.has(task.id)}
              working={working}
              onDone={() => void markDone(task)}
              fallback={dueText(task.due)}
            />
          </li>
        ))}
      </ul>
    </>
  );
}
