import { useId, type FormEvent } from 'react';
import type { DevAccount } from '../api';

interface DevelopmentPanelProps {
  accounts: DevAccount[];
  businessName: string;
  onBusinessName: (value: string) => void;
  busy: boolean;
  onPick: (account: DevAccount) => void;
  onStart: () => void;
}

/** Demo accounts of a server that runs on mock data, and a way to start a demo business of one's own. */
export function DevelopmentPanel({ accounts, businessName, onBusinessName, busy, onPick, onStart }: DevelopmentPanelProps) {
  const fieldId = useId();
  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (businessName.trim().length >= 2) onStart();
  };
  return (
    <section className="dev-panel" aria-label="Development sign-in">
      <p className="notice">Development sign-in. Pick a demo account. Mock data only.</p>
      <ul className="dev-accounts">
        {accounts.map((account) => (
          <li key={`${account.user_id} ${account.organization_id}`}>
            <button type="button" disabled={busy} onClick={() => onPick(account)}>
              <span>{account.display_name}</span>{' '}
              <span className="small muted">
                {account.organization_name}, {account.role}
              </span>
            </button>
          </li>
        ))}
      </ul>
      <form className="dev-new-business" onSubmit={submit}>
        <label htmlFor={fieldId}>Or try it as a brand new business</label>
        <input
          id={fieldId}
          name="demo-business"
          autoComplete="organization"
          placeholder="Kōwhai Plumbing"
          maxLength={100}
          value={businessName}
          onChange={(event) => onBusinessName(event.target.value)}
        />
        <button type="submit" disabled={busy || businessName.trim().length < 2}>
          Start as a new business
        </button>
      </form>
    </section>
  );
}
