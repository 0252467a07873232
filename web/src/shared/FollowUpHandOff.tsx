import { useId, useState } from 'react';
import { isDesktopShell } from '../auth/shell';
import { ownAppLink, type FollowUpMessage } from './followUpLinks';
import './FollowUpHandOff.css';

export const COPIED = 'Copied. Paste it into your e-mail or messages app and send it from there.';
export const COPY_FAILED = 'Copying did not work here. Select the message above and copy it yourself.';

async function copyText(text: string): Promise<boolean> {
  try {
    if (!navigator.clipboard) return false;
    await navigator.clipboard.writeText(text);
    return true;
  } catch {
    return false;
  }
}

export interface FollowUpHandOffProps {
  message: FollowUpMessage;
  /** The heading's level, one below the heading it sits under. */
  level: 2 | 3;
  /** On its own it shows its state and the words; inside a detail that shows both, it leaves them out. */
  standalone: boolean;
  onClose?: () => void;
}

/**
 * An approved follow-up, ready for the owner to send: ZAVO ONE sends nothing itself, so the words are
 * copied or opened in the person's own app. A link the user clicks leaves the desktop shell through its
 * navigation rules, the same way as every other outside address.
 */
export function FollowUpHandOff({ message, level, standalone, onClose }: FollowUpHandOffProps) {
  const titleId = useId();
  const Heading = level === 2 ? 'h2' : 'h3';
  const [note, setNote] = useState('');
  const link = ownAppLink(message, !isDesktopShell());
  const who = message.contact_name || 'the caller';
  const copy = async () => setNote((await copyText(message.content)) ? COPIED : COPY_FAILED);

  return (
    <section className="handoff" aria-labelledby={titleId}>
      {standalone && (
        <div className="handoff-head">
          <span className="badge ink">Approved</span>
          <span className="badge">Not sent</span>
        </div>
      )}
      <Heading id={titleId} className="handoff-title">{`Send the follow-up to ${who} yourself`}</Heading>
      <p className="muted">
        {link
          ? 'ZAVO ONE does not send it: copy the message, or open it in your own app, and send it from there.'
          : 'ZAVO ONE does not send it: copy the message and send it from your own e-mail or phone.'}
      </p>
      {standalone && (
        <div className="handoff-message" tabIndex={0} role="region" aria-label="The approved message">
          {message.content}
        </div>
      )}
      <div className="handoff-actions">
        <button type="button" className="primary" onClick={() => void copy()}>
          Copy the message
        </button>
        {link && (
          <a className="button-like" href={link.href}>
            {link.text}
          </a>
        )}
        {onClose && (
          <button type="button" onClick={onClose}>
            Close
          </button>
        )}
      </div>
      <p className="small handoff-note" role="status">
        {note}
      </p>
    </section>
  );
}
