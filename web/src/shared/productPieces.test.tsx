import { act, render, renderHook, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, test, vi } from 'vitest';
import { api, ApiError, type Connection, type ProductAccount } from '../api';
import { ConnectionBadge } from './ConnectionBadge';
import { ProductAccountPanel } from './ProductAccountPanel';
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

describe('ConnectionBadge', () => {
  const base: Connection = { id: 'c', provider: 'quen', status: 'active', built_in: false, mode: 'mock' };
  test.each<[string, Partial<Connection>, string, boolean]>([
    ['active demo', {}, 'Phone connected, demo data', true],
    ['active live', { mode: 'live' }, 'Phone connected, live', true],
    ['revoked', { status: 'revoked' }, 'Phone revoked, demo data', false],
    ['failed import', { last_sync_status: 'failed', last_sync_error: 'The phone system did not answer.' }, 'Phone connected, demo data', false],
  ])('%s', (_, over, text, ink) => {
    render(<ConnectionBadge connection={{ ...base, ...over }} name="Phone" />);
    const badge = screen.getByText(text);
    expect(badge.classList.contains('ink')).toBe(ink);
    if (over.last_sync_error) expect(badge).toHaveAttribute('title', over.last_sync_error);
  });

  test('nothing without a connection', () => {
    const { container } = render(<ConnectionBadge connection={undefined} name="Phone" />);
    expect(container).toBeEmptyDOMElement();
  });
});

describe('ProductAccountPanel', () => {
  const account = (over: Partial<ProductAccount>): ProductAccount => ({
    linked: false,
    mode: '',
    name: '',
    businesses: [],
    can_link: true,
    reason: '',
    can_set_up: false,
    ...over,
  });

  test.each<[string, Partial<ProductAccount>, string[], string[]]>([
    [
      'linked and run by ZAVO ONE',
      { linked: true, mode: 'direct', businesses: [{ id: 'b', name: 'Harbourside Plumbing', role: 'owner' }] },
      ['Set up and run by ZAVO ONE.', 'Harbourside Plumbing'],
      ['Unlink'],
    ],
    [
      'linked as an existing account',
      { linked: true, mode: 'linked', name: 'Mere', businesses: [{ id: 'b', name: 'Harbourside', role: 'admin' }] },
      ['Harbourside (admin)'],
      [],
    ],
    [
      'cannot link, with a reason above the set-up buttons',
      { can_link: false, reason: 'Security tests need a website of your own.', can_set_up: true },
      ['Security tests need a website of your own.', 'ZAVO ONE sets up receptionist for this business and runs it for you. There is nothing else to sign in to.'],
      ['Link receptionist'],
    ],
    [
      'can only link',
      {},
      ['Link once and ZAVO ONE opens receptionist as you, with your own access. Your receptionist password never reaches ZAVO ONE.'],
      ['Set up receptionist'],
    ],
  ])('%s', async (_, over, shown, hidden) => {
    vi.spyOn(api, 'productAccount').mockResolvedValue(account(over));
    render(<ProductAccountPanel product="quen" name="receptionist" />);
    for (const text of shown) expect(await screen.findByText(text)).toBeInTheDocument();
    for (const text of hidden) expect(screen.queryByRole('button', { name: text })).toBeNull();
  });

  test('linking shows the link step; "I have linked it" reloads and reports the change', async () => {
    const reads = vi
      .spyOn(api, 'productAccount')
      .mockResolvedValueOnce(account({ can_set_up: true }))
      .mockResolvedValueOnce(account({ linked: true, mode: 'linked', name: 'Mere' }));
    vi.spyOn(api, 'linkProduct').mockResolvedValue({ linked: false, url: 'http://127.0.0.1:8000/link/quen?code=ab' });
    const changed = vi.fn();
    render(<ProductAccountPanel product="quen" name="receptionist" onChanged={changed} />);
    await userEvent.click(await screen.findByRole('button', { name: 'Link my existing receptionist account' }));
    const link = await screen.findByRole('link', { name: 'http://127.0.0.1:8000/link/quen?code=ab' });
    expect(link).toHaveAttribute('rel', 'noopener noreferrer');
    expect(screen.queryByRole('button', { name: 'Set up receptionist' })).toBeNull();
    await userEvent.click(screen.getByRole('button', { name: 'I have linked it' }));
    expect(await screen.findByText('Mere')).toBeInTheDocument();
    expect(reads).toHaveBeenCalledTimes(2);
    expect(changed).toHaveBeenCalledTimes(1);
    expect(screen.queryByText(/It works for 10 minutes/)).toBeNull();
  });

  test('a link that finishes at once reloads and never shows the link step', async () => {
    const reads = vi
      .spyOn(api, 'productAccount')
      .mockResolvedValueOnce(account({}))
      .mockResolvedValueOnce(account({ linked: true, mode: 'linked', name: 'Mere' }));
    vi.spyOn(api, 'linkProduct').mockResolvedValue({ linked: true });
    render(<ProductAccountPanel product="tesh" name="team" />);
    await userEvent.click(await screen.findByRole('button', { name: 'Link team' }));
    expect(await screen.findByText('Mere')).toBeInTheDocument();
    expect(reads).toHaveBeenCalledTimes(2);
    expect(screen.queryByText(/It works for 10 minutes/)).toBeNull();
  });

  test('a failed action shows its sentence and the buttons come back', async () => {
    vi.spyOn(api, 'productAccount').mockResolvedValue(account({ can_set_up: true }));
    vi.spyOn(api, 'setUpProduct').mockRejectedValue(new ApiError(403, 'Only an admin can set this up.'));
    render(<ProductAccountPanel product="quen" name="receptionist" />);
    await userEvent.click(await screen.findByRole('button', { name: 'Set up receptionist' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('Only an admin can set this up.');
    expect(screen.getByRole('button', { name: 'Set up receptionist' })).toBeEnabled();
  });
});
