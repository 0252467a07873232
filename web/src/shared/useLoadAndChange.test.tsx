import { act, renderHook, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, test, vi } from 'vitest';
import { ApiError } from '../api';
import { useChange } from './useChange';
import { useLoad } from './useLoad';

afterEach(() => vi.restoreAllMocks());

/** A promise the test settles by hand, to order answers as a slow network would. */
function later<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((ok, fail) => {
    resolve = ok;
    reject = fail;
  });
  return { promise, resolve, reject };
}

describe('useLoad', () => {
  test('a late answer for the previous key is dropped', async () => {
    const first = later<string>();
    const second = later<string>();
    const answers = { a: first.promise, b: second.promise };
    const { result, rerender } = renderHook(({ key }: { key: 'a' | 'b' }) => useLoad(() => answers[key], key), {
      initialProps: { key: 'a' as 'a' | 'b' },
    });
    rerender({ key: 'b' });
    await act(async () => second.resolve('for b'));
    await act(async () => first.resolve('for a'));
    expect(result.current.data).toBe('for b');
  });

  test('a new key clears the data and the error before loading again', async () => {
    const load = vi.fn<(key: string) => Promise<string>>().mockRejectedValueOnce(new ApiError(500, 'That failed.'));
    const { result, rerender } = renderHook(({ key }) => useLoad(() => load(key), key), { initialProps: { key: 'x' } });
    await waitFor(() => expect(result.current.error).toBe('That failed.'));
    const pending = later<string>();
    load.mockReturnValueOnce(pending.promise);
    rerender({ key: 'y' });
    expect(result.current).toMatchObject({ data: null, error: '' });
    await act(async () => pending.resolve('fresh'));
    expect(result.current.data).toBe('fresh');
  });

  test('only the key starts a load, not a new load function', () => {
    const load = vi.fn(() => new Promise<string>(() => undefined));
    const { rerender } = renderHook(({ n }) => useLoad(() => load(), `same:${n > 9 ? n : 0}`), { initialProps: { n: 1 } });
    rerender({ n: 2 });
    rerender({ n: 3 });
    expect(load).toHaveBeenCalledTimes(1);
  });

  test('an answer after unmounting is dropped without an update', async () => {
    const pending = later<string>();
    const errors = vi.spyOn(console, 'error');
    const { unmount } = renderHook(() => useLoad(() => pending.promise, 'k'));
    unmount();
    await act(async () => pending.resolve('late'));
    expect(errors).not.toHaveBeenCalled();
  });
});

/** Answers handed out in the order asked for, each settled by the test. */
function answers<T>() {
  const asked: ReturnType<typeof later<T>>[] = [];
  const load = vi.fn(() => {
    const answer = later<T>();
    asked.push(answer);
    return answer.promise;
  });
  return { asked, load };
}

describe('useLoad: loading again', () => {
  test('reload keeps what is shown until its answer, and settles once the answer is in', async () => {
    const { asked, load } = answers<string>();
    const { result } = renderHook(() => useLoad(load, 'k'));
    await act(async () => asked[0].resolve('first'));
    let reloaded = false;
    act(() => void result.current.reload().then(() => (reloaded = true)));
    expect(result.current.data).toBe('first');
    await act(async () => asked[1].resolve('second'));
    expect(result.current.data).toBe('second');
    expect(reloaded).toBe(true);
  });

  test.each([
    ['the first load, once a reload was asked for', 1, 0],
    ['an earlier reload, once a later one was asked for', 2, 1],
  ])('an answer is dropped for %s', async (_case, reloads, late) => {
    const { asked, load } = answers<string>();
    const { result } = renderHook(() => useLoad(load, 'k'));
    act(() => {
      for (let n = 0; n < reloads; n += 1) void result.current.reload();
    });
    await act(async () => asked[reloads].resolve('newest'));
    await act(async () => asked[late].resolve('older'));
    expect(result.current.data).toBe('newest');
  });

  test('a reload still on its way when the key changes is dropped', async () => {
    const { asked, load } = answers<string>();
    const { result, rerender } = renderHook(({ key }) => useLoad(load, key), { initialProps: { key: 'a' } });
    await act(async () => asked[0].resolve('for a'));
    act(() => void result.current.reload());
    rerender({ key: 'b' });
    await act(async () => asked[2].resolve('for b'));
    await act(async () => asked[1].resolve('for a, again'));
    expect(result.current.data).toBe('for b');
  });

  test('a reload uses the newest load function, not the one of the first render', async () => {
    const { result, rerender } = renderHook(({ word }) => useLoad(async () => word, 'k'), {
      initialProps: { word: 'old' },
    });
    rerender({ word: 'new' });
    await act(() => result.current.reload());
    expect(result.current.data).toBe('new');
  });

  test.each([
    ['a refusal says what the server said', new ApiError(409, 'Changed elsewhere.'), 'Changed elsewhere.'],
    ['a failure without words gets the general sentence', new Error(''), 'Something unexpected went wrong.'],
  ])('a failed reload keeps the data and shows a sentence: %s', async (_case, failure, sentence) => {
    const load = vi.fn<() => Promise<string>>().mockResolvedValueOnce('kept');
    const { result } = renderHook(() => useLoad(load, 'k'));
    await waitFor(() => expect(result.current.data).toBe('kept'));
    load.mockRejectedValueOnce(failure);
    await act(() => result.current.reload());
    expect(result.current).toMatchObject({ data: 'kept', error: sentence });
    load.mockResolvedValueOnce('fresh');
    await act(() => result.current.reload());
    expect(result.current).toMatchObject({ data: 'fresh', error: '' });
  });

  test('with keep, a new key leaves the data and the error shown until its own answer', async () => {
    const { asked, load } = answers<string>();
    const { result, rerender } = renderHook(({ key }) => useLoad(load, key, { keep: true }), {
      initialProps: { key: 'a' },
    });
    await act(async () => asked[0].resolve('for a'));
    rerender({ key: 'b' });
    await act(async () => asked[1].reject(new ApiError(500, 'Not now.')));
    rerender({ key: 'c' });
    expect(result.current).toMatchObject({ data: 'for a', error: 'Not now.' });
    await act(async () => asked[2].resolve('for c'));
    expect(result.current).toMatchObject({ data: 'for c', error: '' });
  });
});

describe('useLoad: repeats', () => {
  const EVERY = 1000;
  afterEach(() => vi.useRealTimers());

  /** A poller whose every read counts one up; it repeats while the count is below `until`. */
  async function poller(until = Infinity) {
    vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval'] });
    let reads = 0;
    const load = vi.fn(async () => ++reads);
    const view = renderHook(({ key }) => useLoad(load, key, { every: EVERY, repeatWhile: (count) => count < until }), {
      initialProps: { key: 'a' },
    });
    // The repeats start from what the first load brought.
    await act(async () => undefined);
    return { load, ...view };
  }
  /** Each interval in its own act, so that what a repeat brought is rendered before the next. */
  async function tick(times = 1) {
    for (let n = 0; n < times; n += 1) await act(() => vi.advanceTimersByTimeAsync(EVERY));
  }

  test('loads again on every interval while the page is visible, and skips while it is hidden', async () => {
    const { load, result } = await poller();
    await tick(2);
    expect(load).toHaveBeenCalledTimes(3);
    expect(result.current.data).toBe(3);
    const hidden = vi.spyOn(document, 'visibilityState', 'get').mockReturnValue('hidden');
    await tick(3);
    expect(load).toHaveBeenCalledTimes(3);
    hidden.mockRestore();
    await tick();
    expect(load).toHaveBeenCalledTimes(4);
  });

  test('stops once repeatWhile no longer holds for what was loaded', async () => {
    const { load, result } = await poller(2);
    await tick(5);
    expect(load).toHaveBeenCalledTimes(2);
    expect(result.current.data).toBe(2);
  });

  test('stops when the component goes away', async () => {
    const { load, unmount } = await poller();
    await tick();
    unmount();
    await tick(3);
    expect(load).toHaveBeenCalledTimes(2);
  });

  test('a new key keeps its own answer and repeats on an interval of its own', async () => {
    const { load, result, rerender } = await poller();
    await act(() => vi.advanceTimersByTimeAsync(EVERY / 2));
    rerender({ key: 'b' });
    await act(async () => undefined);
    expect(result.current.data).toBe(2);
    // Where the first key's interval would have fired.
    await act(() => vi.advanceTimersByTimeAsync(EVERY / 2));
    expect(load).toHaveBeenCalledTimes(2);
    await act(() => vi.advanceTimersByTimeAsync(EVERY / 2));
    expect(load).toHaveBeenCalledTimes(3);
  });

  test('a repeat on its way when a change stops the repeats is dropped', async () => {
    vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval'] });
    const { asked, load } = answers<{ running: boolean }>();
    const { result } = renderHook(() => useLoad(load, 'k', { every: EVERY, repeatWhile: (reply) => reply.running }));
    await act(async () => asked[0].resolve({ running: true }));
    await tick();
    act(() => result.current.setData({ running: false }));
    await act(async () => asked[1].resolve({ running: true }));
    await tick(3);
    expect(result.current.data).toEqual({ running: false });
    expect(load).toHaveBeenCalledTimes(2);
  });
});

describe('useChange', () => {
  test('working while running; the error message on failure; working cleared either way', async () => {
    const { result } = renderHook(() => useChange());
    const step = later<void>();
    let running!: Promise<void>;
    act(() => {
      running = result.current.change(() => step.promise);
    });
    expect(result.current.working).toBe(true);
    await act(async () => {
      step.reject(new ApiError(403, 'Only an admin can do that.'));
      await running;
    });
    expect(result.current).toMatchObject({ working: false, error: 'Only an admin can do that.' });
    await act(() => result.current.change(async () => undefined));
    expect(result.current).toMatchObject({ working: false, error: '' });
  });
});
