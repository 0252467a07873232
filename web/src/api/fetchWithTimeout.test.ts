import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { ApiError } from './errors';
import { fetchWithTimeout, REQUEST_TIMEOUT_MS } from './fetchWithTimeout';

const SLOW_READ = 'ZAVO ONE is taking too long to answer. Check your connection and try again.';
const SLOW_CHANGE =
  "ZAVO ONE didn't answer in time, so this may or may not have gone through. Refresh to check before trying again.";

/** A fetch that never answers but fails the way a browser does once its signal aborts. */
function hangingFetch() {
  const signals: AbortSignal[] = [];
  const fetchStub = vi.fn(
    (_url: string, init: RequestInit) =>
      new Promise<Response>((_resolve, reject) => {
        const signal = init.signal as AbortSignal;
        signals.push(signal);
        signal.addEventListener('abort', () => reject(new DOMException('The operation was aborted.', 'AbortError')));
      }),
  );
  vi.stubGlobal('fetch', fetchStub);
  return signals;
}

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe('fetchWithTimeout', () => {
  test.each<[string, string | undefined, string]>([
    ['a GET', 'GET', SLOW_READ],
    ['a request without a method', undefined, SLOW_READ],
    ['a POST', 'POST', SLOW_CHANGE],
    ['a PUT', 'PUT', SLOW_CHANGE],
    ['a DELETE', 'DELETE', SLOW_CHANGE],
  ])('%s without an answer in 30 s fails with 504', async (_name, method, text) => {
    hangingFetch();
    const outcome = fetchWithTimeout('http://api.test/v1/today', { method }).catch((error: unknown) => error);
    await vi.advanceTimersByTimeAsync(REQUEST_TIMEOUT_MS - 1);
    await vi.advanceTimersByTimeAsync(1);
    const error = await outcome;
    expect(error).toBeInstanceOf(ApiError);
    expect(error).toMatchObject({ status: 504, message: text });
  });

  test('a shorter time-out of the caller is honoured', async () => {
    hangingFetch();
    const outcome = fetchWithTimeout('http://api.test/v1/today', {}, 5_000).catch((error: unknown) => error);
    await vi.advanceTimersByTimeAsync(5_000);
    await expect(outcome).resolves.toMatchObject({ status: 504 });
  });

  test('the timer stops once the head has arrived, so a long body is never cut off', async () => {
    let sentSignal: AbortSignal | undefined;
    vi.stubGlobal(
      'fetch',
      vi.fn(async (_url: string, init: RequestInit) => {
        sentSignal = init.signal as AbortSignal;
        return new Response('{}');
      }),
    );
    await fetchWithTimeout('http://api.test/v1/office/drafts', { method: 'POST' });
    await vi.advanceTimersByTimeAsync(REQUEST_TIMEOUT_MS * 3);
    expect(sentSignal?.aborted).toBe(false);
  });

  test('a caller’s abort comes back as the browser’s own error, not as a server failure', async () => {
    hangingFetch();
    const caller = new AbortController();
    const outcome = fetchWithTimeout('http://api.test/v1/x', { method: 'POST', signal: caller.signal }).catch(
      (error: unknown) => error,
    );
    caller.abort();
    const error = await outcome;
    expect(error).not.toBeInstanceOf(ApiError);
    expect(error).toMatchObject({ name: 'AbortError' });
  });

  test('a network failure is status 0', async () => {
    vi.stubGlobal('fetch', vi.fn(async () => Promise.reject(new TypeError('Failed to fetch'))));
    await expect(fetchWithTimeout('http://api.test/v1/x')).rejects.toMatchObject({ status: 0 });
  });
});
