import { useId } from 'react';

export function EmailField({ value, onChange }: { value: string; onChange: (value: string) => void }) {
  const id = useId();
  return (
    <div className="signin-field">
      <label htmlFor={id}>Work email</label>
      <input
        id={id}
        name="email"
        type="email"
        autoComplete="username"
        placeholder="you@yourbusiness.co.nz"
        required
        value={value}
        onChange={(event) => onChange(event.target.value)}
      />
    </div>
  );
}
