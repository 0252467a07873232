/** The parts of the shared data the frame loads, each reloadable on its own. */
export type SharedPart =
  | 'today'
  | 'calls'
  | 'approvals'
  | 'connections'
  | 'policy'
  | 'workflows'
  | 'adminStatus'
  | 'officeDrafts';

export type ListPart = Exclude<SharedPart, 'officeDrafts'>;

export const LIST_PARTS: readonly ListPart[] = [
  'today',
  'calls',
  'approvals',
  'connections',
  'policy',
  'workflows',
  'adminStatus',
];

export const ALL_PARTS: readonly SharedPart[] = [...LIST_PARTS, 'officeDrafts'];

/**
 * What each kind of change can alter on the server, so only those parts load again. Today counts
 * calls, approvals and drafts and lists what needs attention, so nearly every change touches it;
 * the admin status holds today's import and drafting usage.
 */
export const TOUCHES = {
  importCalls: ['calls', 'today', 'connections', 'adminStatus'],
  draftFollowUps: ['workflows', 'approvals', 'calls', 'today', 'adminStatus'],
  decideApproval: ['approvals', 'today', 'workflows'],
  decideStack: ['approvals', 'officeDrafts', 'today', 'workflows'],
  runApproval: ['approvals', 'today', 'workflows', 'connections'],
  pauseOrResume: ['adminStatus', 'policy', 'today'],
  connection: ['connections', 'policy', 'today'],
  resumeWorkflow: ['workflows', 'approvals', 'today'],
  requestStart: ['approvals', 'today', 'workflows'],
  officeDraft: ['officeDrafts', 'approvals', 'today'],
  everything: ALL_PARTS,
} as const satisfies Record<string, readonly SharedPart[]>;

export function isListPart(part: SharedPart): part is ListPart {
  return part !== 'officeDrafts';
}
