import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { beforeEach, describe, expect, test, vi } from 'vitest';
import { api, ApiError, type AuditReply } from '../../api';
import { AuditTimeline } from './AuditTimeline';
import { auditEvent } from './activityFixtures';

vi.mock('../../api', async (original) => ({
  ...(await original<typeof import('../../api')>()),
  api: { audit: vi.fn() },
}));

const audit = vi.mocked(api.audit);

const REQUEST = 'req-0123456789abcdef';

function reply(over: Partial<AuditReply> = {}): AuditReply {
  return {
    events: [
      auditEvent({ id: 'e1' }),
      auditEvent({
        id: 'e2',
        action: 'action.denied',
        sentence: 'A sales call to Sam Lee was refused.',
        metadata: { rule: 'quiet_hours', reason: 'No calls after 8pm.' },
        correlation_id: 'req-fedcba9876543210',
      }),
      auditEvent({ id: 'e3', action: 'office.draft.created', sentence: undefined, actor_name: undefined }),
    ],
    categories: ['approval', 'action', 'quen', 'billing'],
    ...over,
  };
}

const settle = () => act(async () => undefined);

async function openTimeline(refreshKey = 1) {
  const view = render(<AuditTimeline refreshKey={refreshKey} />);
  await settle();
  return view;
}

const feed = () => screen.getByRole('list');
const entries = () => within(feed()).getAllByRole('listitem');
const chips = () => within(screen.getByRole('group', { name: 'Filter the audit log' })).getAllByRole('button');

beforeEach(() => {
  audit.mockReset().mockResolvedValue(reply());
});

describe('the category chips', () => {
  test('offer everything and each category by its label, an unknown one by its code', async () => {
    await openTimeline();
    expect(chips().map((chip) => chip.textContent)).toEqual([
      'Everything',
      'Approvals',
      'Actions run or refused',
      'Phone',
      'billing',
    ]);
    expect(chips()[0]).toHaveAttribute('aria-pressed', 'true');
    expect(audit).toHaveBeenCalledExactlyOnceWith({});
  });

  test('choosing one loads that category and marks it chosen; Everything goes back', async () => {
    await openTimeline();
    fireEvent.click(screen.getByRole('button', { name: 'Phone' }));
    await settle();
    expect(audit).toHaveBeenLastCalledWith({ category: 'quen' });
    expect(screen.getByRole('button', { name: 'Phone' })).toHaveAttribute('aria-pressed', 'true');
    expect(screen.getByRole('button', { name: 'Everything' })).toHaveAttribute('aria-pressed', 'false');
    fireEvent.click(screen.getByRole('button', { name: 'Everything' }));
    await settle();
    expect(audit).toHaveBeenLastCalledWith({});
  });
});

describe('the feed', () => {
  test('keeps the server order and shows each time, sentence and request', async () => {
    await openTimeline();
    const [first, second, third] = entries();
    expect(entries()).toHaveLength(3);
    expect(first).toHaveTextContent(/^5 Mar(,)? (at )?9:07:03\s?am/i);
    expect(first).toHaveTextContent('Aroha approved the follow-up to Sam Lee.');
    expect(within(first).getByRole('button', { name: 'ref req-01234567' })).toHaveAttribute(
      'title',
      'Show everything from this request',
    );
    expect(second).toHaveTextContent('A sales call to Sam Lee was refused.');
    expect(within(third).getByText('office.draft.created').tagName).toBe('CODE');
    expect(third).toHaveTextContent('office.draft.created by System');
  });

  test.each([
    ['action.denied', 'stop'],
    ['quen.sync.failed', 'stop'],
    ['action.executed', 'ok'],
    ['approval.approved', 'ok'],
    ['approval.rejected', null],
  ])('the dot of %s is marked %s', async (action, tone) => {
    audit.mockResolvedValue(reply({ events: [auditEvent({ action })] }));
    const { container } = await openTimeline();
    const dot = container.querySelector('.activity-audit-dot');
    expect(dot).toBeInTheDocument();
    for (const mark of ['stop', 'ok']) expect(dot?.classList.contains(`activity-${mark}`)).toBe(mark === tone);
  });

  test.each([
    ['a named person', 'Aroha', 'approval.rejected by Aroha'],
    ['the system', undefined, 'approval.rejected by System'],
  ])('an event without a sentence names %s', async (_name, actor_name, text) => {
    audit.mockResolvedValue(reply({ events: [auditEvent({ action: 'approval.rejected', sentence: undefined, actor_name })] }));
    await openTimeline();
    expect(entries()[0]).toHaveTextContent(text);
  });

  test('a refusal explains itself under the sentence, but never twice', async () => {
    const refused = { action: 'action.denied', metadata: { rule: 'quiet_hours', reason: 'No calls after 8pm.' } };
    audit.mockResolvedValue(
      reply({
        events: [
          auditEvent({ id: 'e1', ...refused, sentence: 'A sales call was refused.' }),
          auditEvent({ id: 'e2', ...refused, sentence: 'Refused (quiet_hours): No calls after 8pm.' }),
          auditEvent({ id: 'e3', action: 'workflow.step.failed', metadata: { error: 'Too many drafts today.' } }),
        ],
      }),
    );
    await openTimeline();
    const [explained, alreadySaid, failed] = entries();
    expect(within(explained).getByText('Refused (quiet_hours): No calls after 8pm.')).toHaveClass('small', 'muted');
    expect(within(alreadySaid).getAllByText(/Refused \(quiet_hours\)/)).toHaveLength(1);
    expect(within(failed).getByText('Too many drafts today.')).toBeInTheDocument();
  });

  test('an empty log says so', async () => {
    audit.mockResolvedValue(reply({ events: [], categories: [] }));
    await openTimeline();
    expect(screen.getByText('Nothing recorded here yet.')).toBeInTheDocument();
    expect(screen.queryByRole('list')).not.toBeInTheDocument();
  });
});

describe('one request', () => {
  test('its ref shows only that request, within the chosen category, until Show all', async () => {
    await openTimeline();
    fireEvent.click(screen.getByRole('button', { name: 'Approvals' }));
    await settle();
    fireEvent.click(within(entries()[0]).getByRole('button', { name: 'ref req-01234567' }));
    await settle();
    expect(audit).toHaveBeenLastCalledWith({ category: 'approval', correlation_id: REQUEST });
    expect(screen.getByText(/^Showing one request/)).toHaveTextContent('Showing one request (ref req-01234567). Show all');
    fireEvent.click(screen.getByRole('button', { name: 'Show all' }));
    await settle();
    expect(audit).toHaveBeenLastCalledWith({ category: 'approval' });
    expect(screen.queryByText(/^Showing one request/)).not.toBeInTheDocument();
  });
});

describe('loading again', () => {
  test('a new refresh key reloads the log', async () => {
    const { rerender } = await openTimeline(1);
    audit.mockResolvedValue(reply({ events: [auditEvent({ id: 'e9', sentence: 'Mere signed in.' })] }));
    rerender(<AuditTimeline refreshKey={2} />);
    await settle();
    expect(audit).toHaveBeenCalledTimes(2);
    expect(entries()).toHaveLength(1);
    expect(feed()).toHaveTextContent('Mere signed in.');
  });

  test('a failure shows its text above the events it keeps, and the next success clears it', async () => {
    const { rerender } = await openTimeline(1);
    audit.mockRejectedValue(new ApiError(500, 'The audit log is not answering.'));
    rerender(<AuditTimeline refreshKey={2} />);
    await settle();
    const error = screen.getByRole('alert');
    expect(error).toHaveTextContent('The audit log is not answering.');
    expect(entries()).toHaveLength(3);
    expect(error.compareDocumentPosition(feed()) & Node.DOCUMENT_POSITION_FOLLOWING).toBeTruthy();
    audit.mockResolvedValue(reply());
    rerender(<AuditTimeline refreshKey={3} />);
    await settle();
    expect(screen.queryByRole('alert')).not.toBeInTheDocument();
  });

  test('a first load that fails claims no empty log', async () => {
    audit.mockRejectedValue(new ApiError(0, 'No connection.'));
    await openTimeline();
    expect(screen.getByRole('alert')).toHaveTextContent('No connection.');
    expect(screen.queryByText('Nothing recorded here yet.')).not.toBeInTheDocument();
  });

  test('a slower older reply does not replace a newer one', async () => {
    let answerOld: (value: AuditReply) => void = () => undefined;
    audit.mockReturnValueOnce(new Promise((resolve) => (answerOld = resolve)));
    const { rerender } = await openTimeline(1);
    audit.mockResolvedValue(reply({ events: [auditEvent({ id: 'new', sentence: 'The newer reply.' })] }));
    rerender(<AuditTimeline refreshKey={2} />);
    await settle();
    await act(async () => answerOld(reply({ events: [auditEvent({ id: 'old', sentence: 'The older reply.' })] })));
    expect(feed()).toHaveTextContent('The newer reply.');
    expect(feed()).not.toHaveTextContent('The older reply.');
  });
});
