import type { Policy } from '../../api';

const DEFAULT_APPROVAL_HOURS = 24;

/** The rules ZAVO ONE always keeps, with this server's own figures. */
export function RulesList({ policy }: { policy: Policy | null }) {
  const outbox = policy?.execution_mode === 'test_outbox' ? ' (on for this server)' : ' (off on this server)';
  const hours = policy?.approval_ttl_hours ?? DEFAULT_APPROVAL_HOURS;
  return (
    <ol className="settings-rules">
      <li>Nothing is sent to anyone. Approved follow-ups stay inside ZAVO ONE{outbox}.</li>
      <li>Every follow-up needs a person with the approver or admin role. Operators can prepare, not approve.</li>
      <li>An approval is tied to the exact text, expires after {hours} hours, and runs once.</li>
      <li>Before anything runs, ZAVO ONE checks again that the contact still agrees to be contacted.</li>
      <li>Phone numbers and email addresses are never copied from the phone service into ZAVO ONE.</li>
      <li>Every action, and every refusal, is recorded in Activity and cannot be edited.</li>
    </ol>
  );
}
