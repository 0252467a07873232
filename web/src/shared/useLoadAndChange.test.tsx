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
