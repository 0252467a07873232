/** The API server's base address from the build, without its trailing slash. */
export const API_BASE_URL: string = __API_BASE_URL__.replace(/\/$/, '');

/**
 * Where a token handed in with `keepAccessTokenForTab` waits out a reload: in session storage, as
 * the authentication library keeps its session, under a key named after the API server's host as
 * the library names its own after the service's.
 */
export const TAB_TOKEN_KEY = `zavo.api-${new URL(API_BASE_URL).hostname.split('.')[0]}-auth-token`;

// Other tokens live only in memory: their own library brings them back after a reload.
let accessToken: string | null = null;
let organizationId: string | null = null;

/** The token every request carries from now on; a token kept for the tab is forgotten. */
export function setAccessToken(token: string | null): void {
  accessToken = token;
  forgetTabToken();
}

/** The token every request carries, kept for this tab so that a reload or a trip to checkout keeps it. */
export function keepAccessTokenForTab(token: string): void {
  accessToken = token;
  try {
    window.sessionStorage.setItem(TAB_TOKEN_KEY, token);
  } catch {
    // Storage that is full or switched off keeps the token for this page only.
  }
}

/** Carries the token kept for this tab again, if there is one; says whether there was. */
export function restoreTabAccessToken(): boolean {
  const kept = readTabToken();
  if (kept !== null) accessToken = kept;
  return kept !== null;
}

/** A 401 to a request that carried the token kept for this tab: the server no longer takes it. */
export function forgetRefusedToken(status: number, sent: Record<string, string>): void {
  const kept = readTabToken();
  if (status === 401 && kept !== null && sent.Authorization === `Bearer ${kept}`) forgetTabToken();
}

function readTabToken(): string | null {
  try {
    const kept = window.sessionStorage.getItem(TAB_TOKEN_KEY);
    return kept === null || kept === '' ? null : kept;
  } catch {
    return null;
  }
}

function forgetTabToken(): void {
  try {
    window.sessionStorage.removeItem(TAB_TOKEN_KEY);
  } catch {
    // Storage that cannot be reached holds nothing to forget.
  }
}

export function setOrganization(id: string | null): void {
  organizationId = id;
}

/** The two headers every request carries once their values are set. */
export function signInHeaders(): Record<string, string> {
  const headers: Record<string, string> = {};
  if (accessToken !== null) headers.Authorization = `Bearer ${accessToken}`;
  if (organizationId !== null) headers['X-Darnu-Organization'] = organizationId;
  return headers;
}
