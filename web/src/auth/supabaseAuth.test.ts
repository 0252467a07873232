import { afterEach, beforeEach, describe, expect, test, vi, type Mock } from 'vitest';
import type { SupabaseAuth } from './authTypes';
import type { ShellInvoke } from './shell';
import { googleErrorFromUrl } from './googleErrorFromUrl';
import { LOOPBACK_PORT, shellInvoke } from './shell';
import { supabaseAuth } from './supabaseAuth';

/*
 * The wrapper runs over the real client library; only the network is faked,
 * by a small stand-in for the authentication service's HTTP API.
 */

interface Reply {
  status?: number;
  body?: unknown;
}
type Route = (request: { url: URL; body: Record<string, unknown>; headers: Headers }) => Reply;

let routes: Map<string, Route>;
/** The authenticator factors the service holds for the signed-in user. */
let factors: unknown[];
let seen: { method: string; url: URL; headers: Headers; body: Record<string, unknown> }[];
let serviceNumber = 0;
let serviceUrl: string;

function base64url(text: string): string {
  return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function token(aal: 'aal1' | 'aal2', sub = 'user-1'): string {
  return `${base64url('{"alg":"HS256"}')}.${base64url(JSON.stringify({ sub, aal, n: Math.random() }))}.sig`;
}

function session(aal: 'aal1' | 'aal2', factors: unknown[] = []) {
  return {
    access_token: token(aal),
    refresh_token: `refresh-${aal}`,
    expires_in: 3600,
    token_type: 'bearer',
    user: { id: 'user-1', email: 'ana@example.nz', factors },
  };
}

const VERIFIED = { id: 'factor-1', factor_type: 'totp', status: 'verified' };
const UNVERIFIED = { id: 'factor-old', factor_type: 'totp', status: 'unverified' };

function route(key: string, handler: Route | Reply) {
  routes.set(key, typeof handler === 'function' ? handler : () => handler);
}

function requests(key: string) {
  return seen.filter((request) => `${request.method} ${request.url.pathname}` === key);
}

async function fakeFetch(input: RequestInfo | URL, init?: RequestInit): Promise<Response> {
  const url = new URL(input instanceof Request ? input.url : String(input));
  const method = init?.method ?? 'GET';
  const headers = new Headers(init?.headers);
  const body = typeof init?.body === 'string' ? (JSON.parse(init.body) as Record<string, unknown>) : {};
  seen.push({ method, url, headers, body });
  const handler = routes.get(`${method} ${url.pathname}`);
  if (!handler) return Response.json({ code: 'not_found', msg: 'no route' }, { status: 404 });
  const reply = handler({ url, body, headers });
  return new Response(reply.body === undefined ? null : JSON.stringify(reply.body), {
    status: reply.status ?? 200,
    headers: { 'Content-Type': 'application/json', 'X-Supabase-Api-Version': '2024-01-01' },
  });
}

function failure(status: number, code?: string): Reply {
  return { status, body: { code, msg: 'service text' } };
}

function storageKey(): string {
  return `sb-${new URL(serviceUrl).hostname.split('.')[0]}-auth-token`;
}

/** Stores a session as the library does, as if an earlier step of this window had signed in. */
function storeSession(value: ReturnType<typeof session>) {
  sessionStorage.setItem(storageKey(), JSON.stringify({ ...value, expires_at: Math.round(Date.now() / 1000) + 3600 }));
}

let auth: SupabaseAuth;

beforeEach(() => {
  routes = new Map();
  factors = [];
  seen = [];
  // A host of its own per test keeps the library's per-key instance bookkeeping apart.
  serviceNumber += 1;
  serviceUrl = `http://auth${serviceNumber}.test`;
  vi.stubGlobal('fetch', vi.fn(fakeFetch));
  route('GET /auth/v1/user', ({ headers }) =>
    headers.get('Authorization')?.startsWith('Bearer ey') ? { body: { id: 'user-1', factors } } : failure(401),
  );
  auth = supabaseAuth(serviceUrl, 'publishable-key', { shellInvoke, loopbackPort: LOOPBACK_PORT, googleErrorFromUrl });
});

afterEach(() => {
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
  delete window.__DESKTOP_SHELL__;
  sessionStorage.clear();
  localStorage.clear();
});

function userFactors(list: unknown[]) {
  factors = list;
}

describe('client settings', () => {
  test('talks to auth/v1 under the service address with the publishable key and keeps the session in session storage', async () => {
    route('POST /auth/v1/token', { body: session('aal2') });
    await auth.signInWithPassword('ana@example.nz', 'kettle on the boil');
    const [request] = requests('POST /auth/v1/token');
    expect(request.url.href).toBe(`${serviceUrl}/auth/v1/token?grant_type=password`);
    expect(request.headers.get('apikey')).toBe('publishable-key');
    expect(request.headers.get('Authorization')).toBe('Bearer publishable-key');
    expect(request.body).toMatchObject({ email: 'ana@example.nz', password: 'kettle on the boil' });
    expect(storageKey()).toMatch(/^sb-auth\d+-auth-token$/);
    expect(sessionStorage.getItem(storageKey())).toContain('refresh-aal2');
    expect(localStorage.getItem(storageKey())).toBeNull();
  });

  test('the PKCE verifier of a Google sign-in goes to local storage', async () => {
    window.__DESKTOP_SHELL__ = { invoke: vi.fn(() => new Promise(() => undefined)) };
    void auth.signInWithGoogle();
    await vi.waitFor(() => expect(localStorage.getItem(`${storageKey()}-code-verifier`)).not.toBeNull());
    expect(sessionStorage.getItem(`${storageKey()}-code-verifier`)).toBeNull();
  });
});

describe('sign-in stage of a session', () => {
  test.each([
    ['an aal2 token is done', session('aal2'), [], 'done'],
    ['an aal1 token with a verified app asks for its code', session('aal1'), [VERIFIED], 'verify'],
    ['an aal1 token with only an unfinished app set-up enrols', session('aal1'), [UNVERIFIED], 'enroll'],
    ['an aal1 token without an app enrols', session('aal1'), [], 'enroll'],
  ])('%s', async (_case, reply, factors, stage) => {
    route('POST /auth/v1/token', { body: reply });
    userFactors(factors);
    const result = await auth.signInWithPassword('ana@example.nz', 'kettle on the boil');
    expect(result?.stage).toBe(stage);
    if (result?.stage === 'done') expect(result.token).toBe(reply.access_token);
    if (result?.stage === 'verify') expect(result.factorId).toBe('factor-1');
  });

  test('a failed look-up of the factors says so', async () => {
    route('POST /auth/v1/token', { body: session('aal1') });
    route('GET /auth/v1/user', failure(500));
    await expect(auth.signInWithPassword('ana@example.nz', 'kettle on the boil')).rejects.toThrow(
      'Could not check your 2-step sign-in. Try again.',
    );
  });

  test('current reads the stored session: none, then the half-finished one', async () => {
    await expect(auth.current()).resolves.toBeNull();
    storeSession(session('aal1'));
    userFactors([VERIFIED]);
    await expect(auth.current()).resolves.toEqual({ stage: 'verify', factorId: 'factor-1' });
  });
});

const TOO_MANY_MINUTES = 'Too many tries. Wait a few minutes, then try again.';
const TOO_MANY_MINUTE = 'Too many tries. Wait a minute, then try again.';

type Operation = (auth: SupabaseAuth) => Promise<unknown>;
const signIn: Operation = (a) => a.signInWithPassword('ana@example.nz', 'kettle on the boil');
const signUp: Operation = (a) => a.signUp('ana@example.nz', 'kettle on the boil');
const signUpCode: Operation = (a) => a.verifySignUpCode('ana@example.nz', '123456');
const sendCode: Operation = (a) => a.sendPasswordCode('ana@example.nz');
const recoveryCode: Operation = (a) => a.verifyPasswordCode('ana@example.nz', '123456');

describe('failure texts', () => {
  test.each<[string, string, Operation, Reply, string]>([
    ['password sign-in, 429', 'POST /auth/v1/token', signIn, failure(429, 'over_request_rate_limit'), TOO_MANY_MINUTES],
    [
      'password sign-in, unconfirmed address',
      'POST /auth/v1/token',
      signIn,
      failure(400, 'email_not_confirmed'),
      'Finish setting up first: choose “First time here, or forgot your password?”.',
    ],
    [
      'password sign-in, wrong password',
      'POST /auth/v1/token',
      signIn,
      failure(400, 'invalid_credentials'),
      "That email and password don't match. Check them and try again.",
    ],
    [
      'password sign-in, a reply without a session',
      'POST /auth/v1/token',
      signIn,
      { body: { user: { id: 'user-1' } } },
      "That email and password don't match. Check them and try again.",
    ],
    ['sign-up, 429', 'POST /auth/v1/signup', signUp, failure(429), TOO_MANY_MINUTES],
    [
      'sign-up, weak password (sent as 422)',
      'POST /auth/v1/signup',
      signUp,
      failure(422, 'weak_password'),
      'That password is too easy to guess. Choose a longer one.',
    ],
    [
      'sign-up, closed (sent as 422)',
      'POST /auth/v1/signup',
      signUp,
      failure(422, 'signup_disabled'),
      "Sign-up isn't open yet. Ask ZAVO for access.",
    ],
    ['sign-up, service fault', 'POST /auth/v1/signup', signUp, failure(500), 'Could not create the account. Try again.'],
    ['sign-up, refused as forbidden', 'POST /auth/v1/signup', signUp, failure(403), 'Could not create the account. Try again.'],
    ['sign-up code, 429', 'POST /auth/v1/verify', signUpCode, failure(429), TOO_MANY_MINUTE],
    [
      'sign-up code, wrong',
      'POST /auth/v1/verify',
      signUpCode,
      failure(403, 'otp_expired'),
      'That code did not work. It may have expired: sign up again for a new one.',
    ],
    [
      'sign-up code, accepted without a session',
      'POST /auth/v1/verify',
      signUpCode,
      { body: { id: 'user-1' } },
      'That code did not work. It may have expired: sign up again for a new one.',
    ],
    [
      'recovery e-mail, 429',
      'POST /auth/v1/recover',
      sendCode,
      failure(429),
      'A code was sent moments ago. Wait a minute, then try again.',
    ],
    ['recovery e-mail, service fault', 'POST /auth/v1/recover', sendCode, failure(503), 'Could not send the code. Try again.'],
    ['recovery code, 429', 'POST /auth/v1/verify', recoveryCode, failure(429), TOO_MANY_MINUTE],
    [
      'recovery code, wrong',
      'POST /auth/v1/verify',
      recoveryCode,
      failure(403, 'otp_expired'),
      'That code did not work. It may have expired: send a new one.',
    ],
  ])('%s', async (_case, key, operation, reply, text) => {
    route(key, reply);
    await expect(operation(auth)).rejects.toThrow(text);
  });

  test('a network failure gets the operation’s own text, not the library’s', async () => {
    // The library reports the failed fetch on the console as well.
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    vi.stubGlobal('fetch', vi.fn(async () => Promise.reject(new TypeError('Failed to fetch'))));
    await expect(signIn(auth)).rejects.toThrow("That email and password don't match. Check them and try again.");
  });

  test.each<[string, Operation, Reply]>([
    ['sign-up of a malformed address (400)', signUp, failure(400, 'validation_failed')],
    ['sign-up of a known address (422)', signUp, failure(422, 'user_already_exists')],
    ['recovery of an unknown address (400)', sendCode, failure(400)],
    ['recovery refused (422)', sendCode, failure(422, 'validation_failed')],
  ])('%s moves on as if it worked, so nobody learns who has an account', async (_case, operation, reply) => {
    route('POST /auth/v1/signup', reply);
    route('POST /auth/v1/recover', reply);
    await expect(operation(auth)).resolves.toBeUndefined();
  });

  test('the sign-up code is checked as type "signup", the recovery code as type "recovery"', async () => {
    route('POST /auth/v1/verify', { body: session('aal1') });
    await auth.verifySignUpCode('ana@example.nz', '111111');
    await auth.verifyPasswordCode('ana@example.nz', '222222');
    expect(requests('POST /auth/v1/verify').map((request) => request.body)).toMatchObject([
      { email: 'ana@example.nz', token: '111111', type: 'signup' },
      { email: 'ana@example.nz', token: '222222', type: 'recovery' },
    ]);
  });
});

describe('setPassword', () => {
  beforeEach(() => storeSession(session('aal1')));

  test.each([
    [failure(422, 'weak_password'), 'That password is too easy to guess. Choose a longer one.'],
    [failure(422, 'same_password'), "Choose a password you haven't used here before."],
    [failure(500), 'Could not save the password. Try again.'],
  ])('a refusal gives its own text', async (reply, text) => {
    route('PUT /auth/v1/user', reply);
    await expect(auth.setPassword('kettle on the boil')).rejects.toThrow(text);
  });

  test('a saved password goes on to two-step sign-in of the current session', async () => {
    route('PUT /auth/v1/user', { body: { id: 'user-1' } });
    userFactors([VERIFIED]);
    await expect(auth.setPassword('kettle on the boil')).resolves.toEqual({ stage: 'verify', factorId: 'factor-1' });
    expect(requests('PUT /auth/v1/user')[0].body).toMatchObject({ password: 'kettle on the boil' });
  });
});

describe('two-step sign-in', () => {
  beforeEach(() => storeSession(session('aal1')));

  test('enrolment removes unfinished app set-ups, then adds "Authenticator app"', async () => {
    userFactors([VERIFIED, UNVERIFIED, { id: 'phone-1', factor_type: 'phone', status: 'unverified' }]);
    route('DELETE /auth/v1/factors/factor-old', { body: { id: 'factor-old' } });
    route('POST /auth/v1/factors', { body: { id: 'factor-2', type: 'totp', totp: { qr_code: '<svg/>', secret: 'JBSWY3DP', uri: 'otpauth://' } } });
    await expect(auth.enrollTwoStep()).resolves.toEqual({
      factorId: 'factor-2',
      qr: 'data:image/svg+xml;utf-8,<svg/>',
      secret: 'JBSWY3DP',
    });
    expect(seen.filter((request) => request.method === 'DELETE').map((request) => request.url.pathname)).toEqual([
      '/auth/v1/factors/factor-old',
    ]);
    expect(requests('POST /auth/v1/factors')[0].body).toMatchObject({ factor_type: 'totp', friendly_name: 'Authenticator app' });
  });

  test('enrolment fails when the service refuses it', async () => {
    route('POST /auth/v1/factors', failure(422));
    await expect(auth.enrollTwoStep()).rejects.toThrow('Could not start the 2-step set-up. Try again.');
  });

  test('enrolment stops when an unfinished set-up cannot be removed', async () => {
    userFactors([UNVERIFIED]);
    route('DELETE /auth/v1/factors/factor-old', failure(500));
    await expect(auth.enrollTwoStep()).rejects.toThrow('Could not start the 2-step set-up. Try again.');
    expect(requests('POST /auth/v1/factors')).toHaveLength(0);
  });

  test('a right code gives the aal2 token of the new session', async () => {
    const upgraded = session('aal2');
    route('POST /auth/v1/factors/factor-1/challenge', { body: { id: 'challenge-1', type: 'totp', expires_at: 0 } });
    route('POST /auth/v1/factors/factor-1/verify', { body: upgraded });
    await expect(auth.verifyTwoStep('factor-1', '123456')).resolves.toBe(upgraded.access_token);
    expect(requests('POST /auth/v1/factors/factor-1/verify')[0].body).toMatchObject({ challenge_id: 'challenge-1', code: '123456' });
  });

  test.each([
    ['a wrong code', failure(422, 'mfa_verification_failed'), 'That code did not work. Use the newest code in your authenticator app.'],
    ['too many tries', failure(429), TOO_MANY_MINUTE],
    ['a session that is still aal1', { body: session('aal1') }, '2-step sign-in did not finish. Try again.'],
  ])('%s', async (_case, verifyReply, text) => {
    route('POST /auth/v1/factors/factor-1/challenge', { body: { id: 'challenge-1', type: 'totp', expires_at: 0 } });
    route('POST /auth/v1/factors/factor-1/verify', verifyReply);
    await expect(auth.verifyTwoStep('factor-1', '123456')).rejects.toThrow(text);
  });
});

describe('Google in the desktop shell', () => {
  let invoke: Mock<ShellInvoke>;

  beforeEach(() => {
    invoke = vi.fn<ShellInvoke>();
    window.__DESKTOP_SHELL__ = { invoke };
  });

  test('asks the shell to open the provider address that returns to the loopback port, then exchanges the code', async () => {
    invoke.mockResolvedValue('/?code=the-code&state=x');
    route('POST /auth/v1/token', { body: session('aal2') });
    const result = await auth.signInWithGoogle();
    expect(result?.stage).toBe('done');
    const [command, args] = invoke.mock.calls[0] as [string, { url: string }];
    expect(command).toBe('google_sign_in');
    const address = new URL(args.url);
    expect(`${address.origin}${address.pathname}`).toBe(`${serviceUrl}/auth/v1/authorize`);
    expect(Object.fromEntries(address.searchParams)).toMatchObject({
      provider: 'google',
      redirect_to: 'http://127.0.0.1:47801/',
      prompt: 'select_account',
      code_challenge_method: 's256',
    });
    const [exchange] = requests('POST /auth/v1/token');
    expect(exchange.url.search).toBe('?grant_type=pkce');
    expect(exchange.body).toMatchObject({ auth_code: 'the-code' });
    expect(exchange.body.code_verifier).toEqual(expect.any(String));
  });

  test.each([
    ['the shell’s own failure text', () => invoke.mockRejectedValue('Google sign-in took too long. Try again.'), 'Google sign-in took too long. Try again.'],
    ['a shell failure without text', () => invoke.mockRejectedValue(''), 'Google sign-in did not finish.'],
    ['a refusal at Google', () => invoke.mockResolvedValue('/?error=access_denied'), 'Google sign-in was cancelled.'],
    [
      'another error from Google',
      () => invoke.mockResolvedValue('/?error=server_error&error_description=x'),
      'Google sign-in did not work. Try again, or sign in with your email and password.',
    ],
    ['a visit without code or error', () => invoke.mockResolvedValue('/?state=x'), 'Google sign-in did not finish.'],
    [
      'a code the service will not exchange',
      () => {
        invoke.mockResolvedValue('/?code=stale');
        route('POST /auth/v1/token', failure(400, 'flow_state_not_found'));
      },
      'Google sign-in did not finish. Try again.',
    ],
  ])('%s', async (_case, arrange, text) => {
    arrange();
    await expect(auth.signInWithGoogle()).rejects.toThrow(text);
  });

  test('cancelling asks the shell to stop waiting and ignores its failure', async () => {
    invoke.mockRejectedValue('no such command');
    await expect(auth.cancelGoogle()).resolves.toBeUndefined();
    expect(invoke).toHaveBeenCalledWith('cancel_google_sign_in');
  });
});

describe('googleEnabled', () => {
  test.each([
    ['Google switched off', { body: { external: { google: false } } }, false],
    ['Google switched on', { body: { external: { google: true } } }, true],
    ['no external section', { body: {} }, true],
    ['a failed reply, even one saying off', { status: 500, body: { external: { google: false } } }, true],
  ])('%s → %s', async (_case, reply, enabled) => {
    route('GET /auth/v1/settings', reply);
    await expect(auth.googleEnabled()).resolves.toBe(enabled);
    expect(requests('GET /auth/v1/settings')[0].headers.get('apikey')).toBe('publishable-key');
  });

  test('an unreachable service counts as on', async () => {
    vi.stubGlobal('fetch', vi.fn(async () => Promise.reject(new TypeError('offline'))));
    await expect(auth.googleEnabled()).resolves.toBe(true);
  });
});

describe('onToken', () => {
  test('passes on aal2 tokens of this window’s session only', async () => {
    const tokens: (string | null)[] = [];
    const stop = auth.onToken((value) => tokens.push(value));
    route('POST /auth/v1/token', { body: session('aal1') });
    await auth.signInWithPassword('ana@example.nz', 'kettle on the boil');
    const upgraded = session('aal2');
    route('POST /auth/v1/factors/factor-1/challenge', { body: { id: 'challenge-1', type: 'totp', expires_at: 0 } });
    route('POST /auth/v1/factors/factor-1/verify', { body: upgraded });
    await auth.verifyTwoStep('factor-1', '123456');
    await vi.waitFor(() => expect(tokens).toEqual([upgraded.access_token]));

    // Another window of the console relays its own sign-in through the library's channel.
    const otherWindow = new BroadcastChannel(storageKey());
    otherWindow.postMessage({ event: 'SIGNED_IN', session: session('aal2') });
    otherWindow.postMessage({ event: 'SIGNED_OUT', session: null });
    await new Promise((wake) => setTimeout(wake, 50));
    otherWindow.close();
    expect(tokens).toEqual([upgraded.access_token]);

    route('POST /auth/v1/logout', { status: 204 });
    await auth.signOut();
    await vi.waitFor(() => expect(tokens).toEqual([upgraded.access_token, null]));
    stop();
  });
});

describe('signOut', () => {
  test('a session read or started while the service is still being told waits for the sign-out', async () => {
    storeSession(session('aal2'));
    let answerLogout: () => void = () => undefined;
    const logoutAnswered = new Promise<void>((resolve) => (answerLogout = resolve));
    const realFetch = fetch;
    vi.stubGlobal(
      'fetch',
      vi.fn(async (input: RequestInfo | URL, init?: RequestInit) => {
        if (String(input).includes('/logout')) await logoutAnswered;
        return realFetch(input, init);
      }),
    );
    route('POST /auth/v1/logout', { status: 204 });
    const fresh = session('aal2');
    route('POST /auth/v1/token', { body: fresh });
    const signedOut = auth.signOut();
    const reading = auth.current();
    const signingIn = auth.signInWithPassword('ana@example.nz', 'kettle on the boil');
    await new Promise((wake) => setTimeout(wake, 20));
    expect(requests('POST /auth/v1/token')).toHaveLength(0);
    answerLogout();
    await signedOut;
    await expect(reading).resolves.toBeNull();
    await expect(signingIn).resolves.toEqual({ stage: 'done', token: fresh.access_token });
    expect(sessionStorage.getItem(storageKey())).toContain(fresh.access_token);
  });

  test.each([
    ['the service confirms', { status: 204 }],
    ['the service fails', failure(500)],
  ])('ends the session in this window when %s', async (_case, reply) => {
    storeSession(session('aal2'));
    route('POST /auth/v1/logout', reply);
    await expect(auth.signOut()).resolves.toBeUndefined();
    expect(requests('POST /auth/v1/logout')).toHaveLength(1);
    expect(sessionStorage.getItem(storageKey())).toBeNull();
    await expect(auth.current()).resolves.toBeNull();
  });
});
