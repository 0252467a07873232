import { useId } from 'react';

interface CodeFieldProps {
  label: 'Code from the email' | 'Code from the app';
  value: string;
  onChange: (digits: string) => void;
  /** Authenticator apps show 6 digits; e-mailed codes may be longer. */
  maxDigits: 6 | 10;
  autoFocus?: boolean;
}

/** A field for a one-time code that keeps digits only, so a pasted "123 456" still works. */
export function CodeField({ label, value, onChange, maxDigits, autoFocus = false }: CodeFieldProps) {
  const id = useId();
  return (
    <div className="signin-field">
      <label htmlFor={id}>{label}</label>
      <input
        id={id}
        name="code"
        inputMode="numeric"
        autoComplete="one-time-code"
        placeholder="123456"
        required
        autoFocus={autoFocus}
        value={value}
        onChange={(event) => onChange(event.target.value.replace(/\D/g, '').slice(0, maxDigits))}
      />
    </div>
  );
}
