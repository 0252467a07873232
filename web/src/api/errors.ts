/** The one error type the client raises: a status and a sentence the screens show unchanged. */
export class ApiError extends Error {
  readonly status: number;

  constructor(status: number, message: string) {
    super(message);
    this.name = 'ApiError';
    this.status = status;
  }
}

export const SLOW_READ_TEXT = 'ZAVO ONE is taking too long to answer. Check your connection and try again.';
export const SLOW_CHANGE_TEXT =
  "ZAVO ONE didn't answer in time, so this may or may not have gone through. Refresh to check before trying again.";
export const DROPPED_DRAFT_TEXT =
  'The connection dropped while your team was working. The work carries on: it will be in the list in a moment.';

const STATUS_TEXTS: Record<number, string> = {
  0: "ZAVO ONE can't be reached right now. Check your internet connection, then try again.",
  401: 'Your sign-in has ended. Sign in again to carry on.',
  403: "You don't have access to that. Ask your business's admin if you need it.",
  404: "That couldn't be found. It may have been removed: refresh the page and try again.",
  409: 'That changed while you were looking at it. Refresh the page and try again.',
  429: "That's a lot of requests at once. Wait a minute, then try again.",
};
const SERVER_FAULT_TEXT = "Something went wrong on ZAVO ONE's side. Try again in a minute; if it keeps happening, contact ZAVO.";
const OTHER_FAILURE_TEXT = "That didn't work. Check what you entered and try again.";

/** The fixed sentence for a status, used when a reply brings no message of its own. */
export function statusMessage(status: number): string {
  if (status >= 500) return SERVER_FAULT_TEXT;
  return STATUS_TEXTS[status] ?? OTHER_FAILURE_TEXT;
}

/** The server's own non-empty `message` wins over the fixed text. */
export function errorFromReply(status: number, reply: Record<string, unknown>): ApiError {
  const message = reply.message;
  return new ApiError(status, typeof message === 'string' && message.trim() !== '' ? message : statusMessage(status));
}

const UNEXPECTED_FAILURE_TEXT = 'Something unexpected went wrong.';

/**
 * The sentence a failure shows: the client's own message, or the text a bridge such as the desktop
 * shell rejects with, or a plain fallback for anything unexpected.
 */
export function errorSentence(failure: unknown): string {
  const text = failure instanceof Error ? failure.message : typeof failure === 'string' ? failure : '';
  return text.trim() !== '' ? text : UNEXPECTED_FAILURE_TEXT;
}
