import type { ApprovalAction } from '../api';
import { scanCategoryLabel } from './labels';
import { countOf } from './plural';

/** One line of what a request asks for: a term and its answer, with an optional muted line under it. */
export interface RequestFact {
  term: string;
  text: string;
  detail?: string;
  /** The text stands in for something the request left unwritten. */
  missing?: boolean;
}

/** What the request is for and how much it asks, as every screen that shows a request words it. */
export function requestFacts(action: ApprovalAction): RequestFact[] {
  switch (action.kind) {
    case 'start_quen_campaign':
      return [
        action.goal
          ? { term: 'What it is for', text: action.goal }
          : { term: 'What it is for', text: 'No goal written.', missing: true },
        { term: 'How many calls', text: `Up to ${action.daily_limit} a day, from the campaign list` },
      ];
    case 'start_tesh_mission':
      return [
        action.objective
          ? { term: 'What it is for', text: action.objective }
          : { term: 'What it is for', text: 'No objective written.', missing: true },
        { term: 'How much work', text: `${countOf(action.task_count, 'task')}, each done by a member of your team` },
      ];
    case 'request_redteam_scan':
      return [
        {
          term: 'Which test',
          text: scanCategoryLabel(action.test_type),
          detail: action.active ? 'Active: it sends real traffic to the target.' : 'Passive: it only reads what is public.',
        },
      ];
  }
}

/** What running the request does once it is approved. */
export function requestOutcome(action: ApprovalAction): string {
  switch (action.kind) {
    case 'start_quen_campaign':
      return 'Your receptionist phones the people on the list.';
    case 'start_tesh_mission':
      return 'Your team starts working, which uses AI and may contact people through connected apps.';
    case 'request_redteam_scan':
      return 'Red Team tests the target, then shows findings with fixes.';
  }
}
