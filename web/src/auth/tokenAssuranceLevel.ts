/**
 * The assurance level ("aal1", "aal2") claimed by an access token, or the
 * empty text when the token cannot be read or makes no such claim.
 * The token is only read here, never trusted: the API checks its signature.
 */
export function tokenAssuranceLevel(token: string): string {
  try {
    const payload = token.split('.')[1];
    if (payload === undefined) return '';
    const base64 = payload.replace(/-/g, '+').replace(/_/g, '/');
    const padded = base64 + '='.repeat((4 - (base64.length % 4)) % 4);
    const bytes = Uint8Array.from(atob(padded), (char) => char.charCodeAt(0));
    const claims: unknown = JSON.parse(new TextDecoder().decode(bytes));
    if (typeof claims !== 'object' || claims === null || !('aal' in claims)) return '';
    const { aal } = claims;
    return aal === null || aal === undefined ? '' : String(aal);
  } catch {
    return '';
  }
}
