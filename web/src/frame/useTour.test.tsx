import { act, renderHook, waitFor } from '@testing-library/react';
import { beforeEach, describe, expect, test, vi } from 'vitest';
import { api } from '../api';
import { useTour } from './useTour';

vi.mock('../api', async (original) => ({
  ...(await original<typeof import('../api')>()),
  api: { tour: vi.fn(), tourDone: vi.fn() },
}));

const mocked = vi.mocked(api);
const ME = { user_id: 'u-aroha', organization_id: 'o-kowhai' };
const KEY = 'zavo.tour.u-aroha.o-kowhai';

function openWindow(me = ME) {
  const navigate = vi.fn();
  const view = renderHook(() => useTour(me, navigate));
  return { ...view, navigate, tour: () => view.result.current };
}

/** Lets the answer to the tour question arrive. */
async function settle() {
  await act(async () => {
    await Promise.resolve();
    await Promise.resolve();
  });
}

beforeEach(() => {
  localStorage.clear();
  sessionStorage.clear();
  mocked.tour.mockReset().mockResolvedValue({ done: false });
  mocked.tourDone.mockReset().mockResolvedValue({});
});

describe('the tour in the frame', () => {
  test.each([
    ['a new user starts at stop 0', null, { done: false }, 0],
    ['a stored stop is resumed', '3', { done: false }, 3],
    ['a stored stop past the last shows the last', '12', { done: false }, 6],
    ['a broken stored stop starts at 0', 'x', { done: false }, 0],
    ['a user who finished or skipped it sees nothing', '3', { done: true }, null],
  ])('%s', async (_name, stored, reply, expected) => {
    if (stored !== null) localStorage.setItem(KEY, stored);
    mocked.tour.mockResolvedValue(reply);
    const { tour } = openWindow();
    await waitFor(() => expect(mocked.tour).toHaveBeenCalledTimes(1));
    await settle();
    expect(tour().index).toBe(expected);
  });

  test.each([
    ['closed in this window', () => sessionStorage.setItem('zavo.tour.paused', '1')],
    ['hidden for good', () => localStorage.setItem('zavo.tour.hide', '1')],
  ])('%s: it does not start or even ask the server', async (_name, arrange) => {
    arrange();
    const { tour } = openWindow();
    await settle();
    expect(mocked.tour).not.toHaveBeenCalled();
    expect(tour().index).toBeNull();
  });

  test('a failing server leaves the console without the tour', async () => {
    mocked.tour.mockRejectedValue(new Error('down'));
    const { tour } = openWindow();
    await settle();
    expect(tour().index).toBeNull();
  });

  test('moving to a stop stores it for this user and business', async () => {
    const { tour } = openWindow();
    await waitFor(() => expect(tour().index).toBe(0));
    act(() => tour().show(4));
    expect(tour().index).toBe(4);
    expect(localStorage.getItem(KEY)).toBe('4');
  });

  test.each([
    ['finish', 'finished'],
    ['skip', 'skipped'],
  ] as const)('%s hides it, forgets the stop, tells the server "%s" and goes to Today', async (action, how) => {
    const { tour, navigate } = openWindow();
    await waitFor(() => expect(tour().index).toBe(0));
    act(() => tour().show(5));
    act(() => tour()[action]());
    expect(tour().index).toBeNull();
    expect(localStorage.getItem(KEY)).toBeNull();
    await waitFor(() => expect(mocked.tourDone).toHaveBeenCalledWith(how));
    expect(navigate).toHaveBeenCalledWith('today');
  });

  test('a failing "done" call is ignored', async () => {
    mocked.tourDone.mockRejectedValue(new Error('down'));
    const { tour, navigate } = openWindow();
    await waitFor(() => expect(tour().index).toBe(0));
    act(() => tour().skip());
    act(() => tour().replay());
    await settle();
    expect(navigate).toHaveBeenCalledWith('today');
    expect(tour().index).toBe(0);
  });

  test('closing and reloading does not restart it in this window; a new window resumes at the stored stop', async () => {
    const first = openWindow();
    await waitFor(() => expect(first.tour().index).toBe(0));
    act(() => first.tour().show(2));
    act(() => first.tour().close());
    expect(first.tour().index).toBeNull();
    expect(localStorage.getItem(KEY)).toBe('2');
    first.unmount();

    const reloaded = openWindow();
    await settle();
    expect(reloaded.tour().index).toBeNull();
    expect(mocked.tour).toHaveBeenCalledTimes(1);
    reloaded.unmount();

    // A new window starts with an empty session storage.
    sessionStorage.clear();
    const next = openWindow();
    await waitFor(() => expect(next.tour().index).toBe(2));
  });

  test('replaying tells the server, then shows stop 0 and stores it, even after closing', async () => {
    localStorage.setItem(KEY, '5');
    const { tour } = openWindow();
    await waitFor(() => expect(tour().index).toBe(5));
    act(() => tour().close());
    act(() => tour().replay());
    expect(mocked.tourDone).toHaveBeenCalledWith('replayed');
    expect(tour().index).toBe(0);
    expect(localStorage.getItem(KEY)).toBe('0');
  });

  test('the stop is kept apart for each business', async () => {
    localStorage.setItem(KEY, '5');
    const { tour } = openWindow({ ...ME, organization_id: 'o-other' });
    await waitFor(() => expect(tour().index).toBe(0));
  });
});
