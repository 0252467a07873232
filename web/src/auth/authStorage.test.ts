import { afterEach, describe, expect, test } from 'vitest';
import { authStorage } from './authStorage';

afterEach(() => {
  localStorage.clear();
  sessionStorage.clear();
});

describe('authStorage', () => {
  test.each([
    ['the PKCE verifier', 'sb-auth-auth-token-code-verifier', localStorage, sessionStorage],
    ['the session', 'sb-auth-auth-token', sessionStorage, localStorage],
    ['a key that only mentions the verifier', 'sb-code-verifier-backup', sessionStorage, localStorage],
  ])('keeps %s in the right store', (_what, key, home, other) => {
    authStorage.setItem(key, 'value');
    expect(home.getItem(key)).toBe('value');
    expect(other.getItem(key)).toBeNull();
    expect(authStorage.getItem(key)).toBe('value');
    authStorage.removeItem(key);
    expect(home.getItem(key)).toBeNull();
  });
});
