import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, test, vi } from 'vitest';
import { workflow } from '../../frame/fixtures';
import { DraftRequests } from './DraftRequests';

const retryable = workflow({
  id: 'wf-r',
  state: 'retryable',
  step_counts: { done: 1, retryable: 1 },
  steps: [
    {
      id: 's1',
      state: 'retryable',
      call: { quen_call_id: '1001', contact_name: 'Mere Tane' },
      last_error: 'The office did not answer.',
      attempts: 2,
      max_attempts: 5,
      next_attempt_at: new Date(2026, 2, 5, 12, 30).toISOString(),
    },
    {
      id: 's2',
      state: 'failed',
      call: { quen_call_id: '1002', contact_name: '' },
      last_error: 'No phone number.',
      attempts: 5,
      max_attempts: 5,
      next_attempt_at: null,
    },
    { id: 's3', state: 'done', call: { quen_call_id: '1003', contact_name: 'Sam' }, last_error: null, attempts: 1, max_attempts: 5, next_attempt_at: null },
  ],
});

describe('DraftRequests', () => {
  test('shows at most three requests and never one that needed no draft', () => {
    const workflows = [
      workflow({ id: 'none', state: 'completed_no_candidates' }),
      ...['a', 'b', 'c', 'd', 'e'].map((id) => workflow({ id, state: 'awaiting_review', step_counts: { done: 1 } })),
    ];
    render(<DraftRequests workflows={workflows} canOperate busy={false} onResume={vi.fn()} />);
    expect(screen.getAllByRole('note', { name: 'Draft requests' })).toHaveLength(3);
    expect(screen.queryByText('Nothing needed a draft.')).not.toBeInTheDocument();
  });

  test('shows nothing without requests to show', () => {
    const { container } = render(
      <DraftRequests workflows={[workflow({ state: 'completed_no_candidates' })]} canOperate busy={false} onResume={vi.fn()} />,
    );
    expect(container).toBeEmptyDOMElement();
  });

  test('a retryable request lists its troubled steps and can be checked or retried', async () => {
    const onResume = vi.fn();
    render(<DraftRequests workflows={[retryable]} canOperate busy={false} onResume={onResume} />);
    const note = screen.getByRole('note');
    expect(within(note).getByText('Some requests for drafts failed and will be retried (1 ready, 1 to retry).')).toBeInTheDocument();
    const lines = within(note).getAllByRole('listitem').map((item) => item.textContent);
    expect(lines).toHaveLength(2);
    expect(lines[0]).toMatch(/^Call #1001 \(Mere Tane\): The office did not answer\. Attempt 2 of 5; next try after 5 Mar.+12:30.+\.$/);
    expect(lines[1]).toBe('Call #1002: No phone number.');
    await userEvent.click(within(note).getByRole('button', { name: 'Check again' }));
    expect(onResume).toHaveBeenLastCalledWith(retryable, false);
    await userEvent.click(within(note).getByRole('button', { name: 'Retry now' }));
    expect(onResume).toHaveBeenLastCalledWith(retryable, true);
  });

  test.each([
    ['waiting_for_tesh', true, false, ['Check again']],
    ['awaiting_review', true, false, []],
  ])('state %s offers %j', (state, canOperate, busy, names) => {
    render(<DraftRequests workflows={[workflow({ state })]} canOperate={canOperate} busy={busy} onResume={vi.fn()} />);
    expect(screen.queryAllByRole('button').map((button) => button.textContent)).toEqual(names);
  });

  test.each([
    [false, false],
    [true, true],
  ])('buttons are disabled without operating rights (%s) or while busy (%s)', (canOperate, busy) => {
    render(<DraftRequests workflows={[retryable]} canOperate={!canOperate ? false : true} busy={busy} onResume={vi.fn()} />);
    for (const button of screen.getAllByRole('button')) expect(button).toBeDisabled();
  });
});
