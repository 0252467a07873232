import { describe, expect, test } from 'vitest';
import { workflowNeedsAttention, workflowSummary } from './workflowSummary';

describe('workflowSummary', () => {
  test.each([
    [
      { state: 'retryable', step_counts: { done: 1, pending: 2, retryable: 1 } },
      'Some requests for drafts failed and will be retried (1 ready, 2 being written, 1 to retry).',
    ],
    [{ state: 'awaiting_review', step_counts: { done: 3, submitted: 0, pending: 0 } }, 'Drafts ready for review (3 ready).'],
    [{ state: 'waiting_for_tesh', step_counts: { submitted: 2 } }, 'Your team is writing drafts (2 being written).'],
    [{ state: 'completed_with_failures', step_counts: { done: 2, failed: 1 } }, 'Done, but some drafts could not be written (2 ready, 1 failed).'],
    [{ state: 'completed_no_candidates', step_counts: {} }, 'Nothing needed a draft.'],
    [{ state: 'running' }, 'Starting.'],
    [{ state: 'paused_by_admin', step_counts: null }, 'paused_by_admin.'],
  ])('%j reads %j', (workflow, text) => {
    expect(workflowSummary(workflow)).toBe(text);
  });
});

test.each([
  ['waiting_for_tesh', true],
  ['retryable', true],
  ['completed_with_failures', true],
  ['failed', true],
  ['awaiting_review', false],
  ['completed_no_candidates', false],
  ['running', false],
])('a workflow in %s needs attention: %s', (state, expected) => {
  expect(workflowNeedsAttention({ state })).toBe(expected);
});
