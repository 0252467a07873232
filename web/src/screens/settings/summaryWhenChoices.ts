import type { SummaryWhen } from '../../api';

/** The choices of when call summaries go out, in the order the form lists them. */
export const SUMMARY_WHEN_CHOICES: readonly { when: SummaryWhen; label: string }[] = [
  { when: 'every_call', label: 'After every call' },
  { when: 'follow_up_only', label: 'Only when a call needs a follow-up' },
  { when: 'off', label: "Don't send summaries" },
];
