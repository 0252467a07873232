import { api, ApiError, errorSentence, setAccessToken, setOrganization, type Organization } from '../api';

export type SignInFinish =
  | { next: 'open' }
  | { next: 'choose'; organizations: Organization[] }
  | { next: 'business' }
  | { next: 'no-access'; error: string };

/** Hands a finished sign-in's token to the API client and works out which business it opens. */
export async function finishSignIn(token: string, selfSignup: boolean): Promise<SignInFinish> {
  setAccessToken(token);
  let organizations: Organization[];
  try {
    ({ organizations } = await api.myOrganizations());
  } catch (failure) {
    // Known to the authentication service but not yet to the API: a new owner names a business.
    if (selfSignup && failure instanceof ApiError && failure.status === 401) return { next: 'business' };
    setAccessToken(null);
    return { next: 'no-access', error: errorSentence(failure) };
  }
  if (organizations.length === 1) {
    setOrganization(organizations[0].id);
    return { next: 'open' };
  }
  if (organizations.length > 1) return { next: 'choose', organizations };
  return selfSignup ? { next: 'business' } : { next: 'no-access', error: '' };
}
