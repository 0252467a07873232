import { describe, expect, test } from 'vitest';
import { googleErrorFromUrl } from './googleErrorFromUrl';

const CANCELLED = 'Google sign-in was cancelled.';
const FAILED = 'Google sign-in did not work. Try again, or sign in with your email and password.';

describe('googleErrorFromUrl', () => {
  test.each([
    ['nothing came back', '', '', ''],
    ['a code came back', '?code=abc', '', ''],
    ['the user refused', '?error=access_denied&error_description=denied', '', CANCELLED],
    ['another error', '?error=server_error', '', FAILED],
    ['only an error code', '?error_code=bad_oauth_state', '', FAILED],
    ['an error in the fragment', '', '#error=access_denied', CANCELLED],
    ['another error in the fragment', '', '#error=invalid_request', FAILED],
    ['a query without "?" (loopback parameters)', 'error=access_denied', '', CANCELLED],
    // The fragment is read only when the query part is empty.
    ['a query without an error hides a fragment error', '?tab=1', '#error=access_denied', ''],
    ['an empty error value still counts', '?error=', '', FAILED],
    ['a bare "?" counts as an empty query', '?', '#error=server_error', FAILED],
  ])('%s', (_case, search, hash, text) => {
    expect(googleErrorFromUrl({ search, hash })).toBe(text);
  });
});
