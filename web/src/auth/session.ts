import { setAccessToken, setOrganization } from '../api';
import type { SupabaseAuth } from './authTypes';

let stopHandOff: (() => void) | null = null;

/**
 * Keeps the API client on the newest token of the signed-in session: the
 * library refreshes the session about hourly, and the token the console
 * opened with would otherwise expire in the middle of a working day.
 */
export function keepTokenFresh(auth: SupabaseAuth): void {
  stopHandOff?.();
  stopHandOff = auth.onToken((token) => {
    if (token !== null) setAccessToken(token);
  });
}

/** Ends the session: the API client forgets it first, then the authentication service is told. */
export async function signOut(auth: SupabaseAuth | null): Promise<void> {
  stopHandOff?.();
  stopHandOff = null;
  setAccessToken(null);
  setOrganization(null);
  await auth?.signOut();
}
