/** The API server's base address from the build, without its trailing slash. */
export const API_BASE_URL: string = __API_BASE_URL__.replace(/\/$/, '');

// The signed-in state lives only in memory: a reload starts without it and sign-in restores it.
let accessToken: string | null = null;
let organizationId: string | null = null;

export function setAccessToken(token: string | null): void {
  accessToken = token;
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
