/** Where a Google sign-in came back to: a page location, or the parts of a loopback visit. */
export interface ReturnAddress {
  search: string;
  hash: string;
}

export const GOOGLE_CANCELLED = 'Google sign-in was cancelled.';
const GOOGLE_FAILED = 'Google sign-in did not work. Try again, or sign in with your email and password.';

/**
 * The sentence for an error that Google sign-in came back with, or the empty
 * text when it came back without one. The PKCE road puts the error in the
 * query; older roads put it in the fragment.
 */
export function googleErrorFromUrl(where: ReturnAddress): string {
  const query = where.search.replace(/^\?/, '');
  const params = new URLSearchParams(query !== '' ? query : where.hash.replace(/^#/, ''));
  if (!params.has('error') && !params.has('error_code')) return '';
  return params.get('error') === 'access_denied' ? GOOGLE_CANCELLED : GOOGLE_FAILED;
}
