import { useId } from 'react';
import { passwordHint } from './passwordHint';

interface NewPasswordFieldsProps {
  label: 'Password' | 'New password';
  password: string;
  confirmation: string;
  email: string;
  onPassword: (value: string) => void;
  onConfirmation: (value: string) => void;
  /**
   * When the hint turns into an error: once both fields hold text (a new
   * account), or as soon as the password does (a reset, where the old one
   * is being replaced and the rules matter from the first key).
   */
  errorOnce: 'both-filled' | 'password-filled';
}

export function NewPasswordFields(props: NewPasswordFieldsProps) {
  const { label, password, confirmation, email, onPassword, onConfirmation, errorOnce } = props;
  const passwordId = useId();
  const confirmationId = useId();
  const hintId = useId();
  const hint = passwordHint(password, confirmation, email);
  const filled = errorOnce === 'both-filled' ? password !== '' && confirmation !== '' : password !== '';
  const isError = filled && hint.problem !== '';
  return (
    <>
      <div className="signin-field">
        <label htmlFor={passwordId}>{label}</label>
        <input
          id={passwordId}
          name="new-password"
          type="password"
          autoComplete="new-password"
          required
          aria-describedby={hintId}
          aria-invalid={isError || undefined}
          value={password}
          onChange={(event) => onPassword(event.target.value)}
        />
      </div>
      <div className="signin-field">
        <label htmlFor={confirmationId}>Type it again</label>
        <input
          id={confirmationId}
          name="confirm-password"
          type="password"
          autoComplete="new-password"
          required
          value={confirmation}
          onChange={(event) => onConfirmation(event.target.value)}
        />
      </div>
      <p id={hintId} className={isError ? 'signin-hint error' : 'signin-hint muted'} aria-live="polite">
        {hint.text}
      </p>
    </>
  );
}
