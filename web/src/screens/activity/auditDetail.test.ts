import { describe, expect, test } from 'vitest';
import { auditDetail, auditTime, auditTone, categoryLabel, shownDetail } from './auditDetail';
import { auditEvent } from './activityFixtures';

describe('audit category labels', () => {
  test.each([
    ['auth', 'Sign-in'],
    ['quen', 'Phone'],
    ['workflow', 'Workflows'],
    ['tesh', 'Your team'],
    ['draft', 'Follow-ups'],
    ['approval', 'Approvals'],
    ['action', 'Actions run or refused'],
    ['connection', 'Connections'],
    ['admin', 'Admin and access'],
    ['core', 'Ask ZAVO'],
    ['product', 'Accounts'],
    ['office', 'Quotes and invoices'],
    ['booking', 'Bookings'],
    ['brand', 'Brand kit'],
    ['call_summaries', 'Call summaries'],
    ['phone', 'Phone line'],
    ['push', 'Notifications'],
    ['redteam', 'Security tests'],
    ['billing', 'billing'],
    ['toString', 'toString'],
  ])('%s is shown as "%s"', (code, label) => {
    expect(categoryLabel(code)).toBe(label);
  });
});

describe('the dot of an event', () => {
  test.each([
    ['action.denied', 'stop'],
    ['quen.sync.failed', 'stop'],
    ['workflow.step.failed', 'stop'],
    ['connection.test.failed', 'stop'],
    ['action.executed', 'ok'],
    ['approval.approved', 'ok'],
    ['approval.rejected', ''],
    ['auth.failed_attempt', ''],
    ['office.draft.created', ''],
  ])('%s is marked "%s"', (action, tone) => {
    expect(auditTone(action)).toBe(tone);
  });
});

describe('the detail text of an event', () => {
  test.each([
    ['action.denied', { rule: 'quiet_hours', reason: 'No calls after 8pm.' }, 'Refused (quiet_hours): No calls after 8pm.'],
    ['action.denied', {}, 'Refused (): '],
    ['quen.sync.failed', { error: 'The phone service did not answer.' }, 'The phone service did not answer.'],
    ['workflow.step.failed', { error: 'Too many drafts today.' }, 'Too many drafts today.'],
    ['workflow.step.failed', { error: { code: 429 } }, '{"code":429}'],
    ['workflow.step.failed', {}, ''],
    ['quen.sync.failed', { error: null }, ''],
    ['connection.test.failed', { error: 'Token expired.' }, ''],
    ['approval.approved', { error: 'Never shown.' }, ''],
  ])('%s with %o reads "%s"', (action, metadata, detail) => {
    expect(auditDetail({ action, metadata })).toBe(detail);
  });

  const denied = { action: 'action.denied', metadata: { rule: 'quiet_hours', reason: 'No calls after 8pm.' } };
  test.each([
    ['a refusal the sentence does not explain', auditEvent({ ...denied, sentence: 'A sales call was refused.' }), 'Refused (quiet_hours): No calls after 8pm.'],
    ['a refusal without a sentence', auditEvent({ ...denied, sentence: undefined }), 'Refused (quiet_hours): No calls after 8pm.'],
    [
      'a refusal the sentence already explains',
      auditEvent({ ...denied, sentence: 'A sales call was refused. Refused (quiet_hours): No calls after 8pm.' }),
      '',
    ],
    ['a failure without an error', auditEvent({ action: 'quen.sync.failed', sentence: 'The import failed.' }), ''],
    ['an approval', auditEvent({ metadata: { error: 'Never shown.' } }), ''],
  ])('the line under %s is "%s"', (_name, event, line) => {
    expect(shownDetail(event)).toBe(line);
  });
});

describe('the time of an event', () => {
  // Engines differ in the separators their date data uses, so only the parts are pinned.
  test.each([
    [new Date(2026, 2, 5, 9, 7, 3), /^5 Mar(,)? (at )?9:07:03\s?am$/i],
    [new Date(2026, 11, 24, 15, 30, 0), /^24 Dec(,)? (at )?3:30:00\s?pm$/i],
  ])('%s shows day, short month, hour, minute and second', (date, shown) => {
    expect(auditTime(date.toISOString())).toMatch(shown);
  });

  test('an unreadable time shows nothing', () => {
    expect(auditTime('not a time')).toBe('');
  });
});
