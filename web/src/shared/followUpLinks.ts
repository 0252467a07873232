import type { ApprovalDraft } from '../api';

/** An approved follow-up as the owner sends it from their own app. */
export type FollowUpMessage = Pick<
  ApprovalDraft,
  'subject' | 'contact_name' | 'content' | 'channel' | 'contact_email' | 'contact_phone'
>;

export interface OwnAppLink {
  href: string;
  /** The button's words, naming the app it opens. */
  text: string;
}

/** Mail clients expect CRLF line breaks inside a mailto body. */
const crlf = (text: string) => text.replace(/\r?\n/g, '\r\n');

function mailtoLink(address: string, subject: string, body: string): string {
  // The @ stays readable; everything else that could end the address or start a header is encoded.
  const to = encodeURIComponent(address).replace(/%40/g, '@');
  return `mailto:${to}?subject=${encodeURIComponent(subject)}&body=${encodeURIComponent(crlf(body))}`;
}

/** The digits of a number with its leading +, or empty when there are no digits to dial. */
function dialable(number: string): string {
  const digits = number.replace(/\D/g, '');
  if (!digits) return '';
  return number.trim().startsWith('+') ? `+${digits}` : digits;
}

/**
 * The link that opens the approved words in the person's own e-mail or messages app, or null when the
 * call left no address or number for its channel. Text messages open only where a messages app can take
 * them: the desktop shell hands on web and mail links alone.
 */
export function ownAppLink(message: FollowUpMessage, canOpenTexts: boolean): OwnAppLink | null {
  if (message.channel === 'sms') {
    const number = dialable(message.contact_phone ?? '');
    if (!number || !canOpenTexts) return null;
    return { href: `sms:${number}?body=${encodeURIComponent(message.content)}`, text: 'Open in your messages app' };
  }
  const address = message.contact_email?.trim() ?? '';
  if (!address.includes('@')) return null;
  return { href: mailtoLink(address, message.subject, message.content), text: 'Open in your e-mail app' };
}
