import { ApiError, SLOW_CHANGE_TEXT, SLOW_READ_TEXT, statusMessage } from './errors';

export const REQUEST_TIMEOUT_MS = 30_000;

function isRead(method: string | undefined): boolean {
  return method === undefined || method.toUpperCase() === 'GET';
}

/**
 * Sends one request and waits at most `timeoutMs` for the response head; the body is never timed,
 * so long streams keep flowing. A caller's own abort is passed on unchanged.
 */
export async function fetchWithTimeout(
  url: string,
  init: RequestInit = {},
  timeoutMs: number = REQUEST_TIMEOUT_MS,
): Promise<Response> {
  const timer = new AbortController();
  const handle = setTimeout(() => timer.abort(), timeoutMs);
  const callerSignal = init.signal ?? undefined;
  const signal =
    callerSignal && typeof AbortSignal.any === 'function' ? AbortSignal.any([callerSignal, timer.signal]) : timer.signal;
  try {
    return await fetch(url, { ...init, signal });
  } catch (error) {
    if (callerSignal?.aborted) throw error;
    if (timer.signal.aborted) throw new ApiError(504, isRead(init.method) ? SLOW_READ_TEXT : SLOW_CHANGE_TEXT);
    throw new ApiError(0, statusMessage(0));
  } finally {
    clearTimeout(handle);
  }
}
