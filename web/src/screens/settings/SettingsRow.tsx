import type { ReactNode } from 'react';

export interface SettingsRowProps {
  /** The heading's id, which names the section. */
  id: string;
  title: string;
  about: ReactNode;
  children: ReactNode;
}

/** One settings section: its name and purpose on the left, its controls on the right. */
export function SettingsRow({ id, title, about, children }: SettingsRowProps) {
  return (
    <section className="settings-row" aria-labelledby={id}>
      <div className="settings-label">
        <h2 id={id}>{title}</h2>
        <p className="muted">{about}</p>
      </div>
      <div className="settings-content">{children}</div>
    </section>
  );
}
