import { afterEach, describe, expect, test, vi, type Mock } from 'vitest';
import * as apiModule from '../api';
import type { SupabaseAuth } from './authTypes';
import { keepTokenFresh, signOut } from './session';

vi.mock('../api', async (importOriginal) => {
  const real = await importOriginal<typeof import('../api')>();
  return { ...real, setAccessToken: vi.fn(), setOrganization: vi.fn() };
});

const setAccessToken = apiModule.setAccessToken as Mock<typeof apiModule.setAccessToken>;
const setOrganization = apiModule.setOrganization as Mock<typeof apiModule.setOrganization>;

/** An authentication service whose token deliveries the test makes by hand. */
function tokenSource() {
  const listeners = new Set<(token: string | null) => void>();
  const auth = {
    onToken: vi.fn((callback: (token: string | null) => void) => {
      listeners.add(callback);
      return () => listeners.delete(callback);
    }),
    signOut: vi.fn(async () => undefined),
  };
  const deliver = (token: string | null) => listeners.forEach((listener) => listener(token));
  return { auth: auth as unknown as SupabaseAuth & typeof auth, deliver, listening: () => listeners.size };
}

afterEach(() => {
  setAccessToken.mockClear();
  setOrganization.mockClear();
});

describe('the token hand-off after sign-in', () => {
  test('refreshed tokens reach the API client; the end of the session does not blank it', async () => {
    const { auth, deliver } = tokenSource();
    keepTokenFresh(auth);
    deliver('aal2-refreshed');
    expect(setAccessToken).toHaveBeenLastCalledWith('aal2-refreshed');
    deliver(null);
    expect(setAccessToken).toHaveBeenCalledTimes(1);
    await signOut(auth);
  });

  test('a second sign-in replaces the first hand-off instead of adding one', async () => {
    const { auth, listening } = tokenSource();
    keepTokenFresh(auth);
    keepTokenFresh(auth);
    expect(listening()).toBe(1);
    await signOut(auth);
  });

  test('sign-out stops the hand-off, clears both values and tells the service', async () => {
    const { auth, deliver, listening } = tokenSource();
    keepTokenFresh(auth);
    await signOut(auth);
    expect(listening()).toBe(0);
    expect(setAccessToken).toHaveBeenLastCalledWith(null);
    expect(setOrganization).toHaveBeenLastCalledWith(null);
    expect(auth.signOut).toHaveBeenCalledOnce();
    deliver('aal2-late');
    expect(setAccessToken).toHaveBeenLastCalledWith(null);
  });

  test('sign-out without the authentication service (development sign-in) clears both values', async () => {
    await signOut(null);
    expect(setAccessToken).toHaveBeenLastCalledWith(null);
    expect(setOrganization).toHaveBeenLastCalledWith(null);
  });
});
