/**
 * Where the authentication library keeps its data. The PKCE verifier of a
 * Google sign-in must survive the trip to Google and back (the browser may
 * come back in a new window), so it lives in local storage; the session
 * itself ends with the window, so it lives in session storage.
 */
export const authStorage = {
  getItem(key: string): string | null {
    return storeFor(key).getItem(key);
  },
  setItem(key: string, value: string): void {
    storeFor(key).setItem(key, value);
  },
  removeItem(key: string): void {
    storeFor(key).removeItem(key);
  },
};

function storeFor(key: string): Storage {
  return key.endsWith('-code-verifier') ? window.localStorage : window.sessionStorage;
}
