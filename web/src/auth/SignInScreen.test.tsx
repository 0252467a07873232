import { act, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, test, vi, type Mock } from 'vitest';
import * as apiModule from '../api';
import type { AuthConfig } from '../api';
import type { StageResult, SupabaseAuth } from './authTypes';
import { signOut } from './session';
import { SignInScreen } from './SignInScreen';

vi.mock('../api', async (importOriginal) => {
  const real = await importOriginal<typeof import('../api')>();
  return {
    ...real,
    setAccessToken: vi.fn(real.setAccessToken),
    keepAccessTokenForTab: vi.fn(real.keepAccessTokenForTab),
    setOrganization: vi.fn(real.setOrganization),
  };
});

const setAccessToken = apiModule.setAccessToken as Mock<typeof apiModule.setAccessToken>;
const setOrganization = apiModule.setOrganization as Mock<typeof apiModule.setOrganization>;

type FakeAuth = { [K in keyof SupabaseAuth]: Mock<SupabaseAuth[K]> };

function fakeAuth(overrides: Partial<FakeAuth> = {}): FakeAuth {
  return {
    signInWithPassword: vi.fn(async () => null),
    signInWithGoogle: vi.fn(async () => null),
    googleEnabled: vi.fn(async () => false),
    cancelGoogle: vi.fn(async () => undefined),
    signUp: vi.fn(async () => undefined),
    verifySignUpCode: vi.fn(async () => null),
    sendPasswordCode: vi.fn(async () => undefined),
    verifyPasswordCode: vi.fn(async () => undefined),
    setPassword: vi.fn(async () => null),
    enrollTwoStep: vi.fn(async () => ({ factorId: 'factor-new', qr: 'data:image/svg+xml;utf-8,<svg/>', secret: 'JBSWY3DPEHPK3PXP' })),
    verifyTwoStep: vi.fn(async () => 'aal2-token'),
    current: vi.fn(async () => null),
    onToken: vi.fn(() => () => undefined),
    signOut: vi.fn(async () => undefined),
    ...overrides,
  };
}

const CONFIG: AuthConfig = { self_signup: false, development_sign_in: false };
const SELF_SIGNUP: AuthConfig = { ...CONFIG, self_signup: true };
const DEV: AuthConfig = { ...CONFIG, development_sign_in: true };

interface SentRequest {
  key: string;
  headers: Headers;
  body: unknown;
}

/** Answers of the API server, by method and path. */
let apiReplies: Record<string, () => Response>;
let sent: SentRequest[];

function jsonReply(body: unknown, status = 200): Response {
  return Response.json(body, { status });
}

function apiRequests(key: string) {
  return sent.filter((request) => request.key === key);
}

beforeEach(() => {
  apiReplies = {};
  sent = [];
  vi.stubGlobal(
    'fetch',
    vi.fn(async (input: RequestInfo | URL, init: RequestInit = {}) => {
      const key = `${init.method ?? 'GET'} ${new URL(String(input)).pathname}`;
      sent.push({ key, headers: new Headers(init.headers), body: init.body ? JSON.parse(String(init.body)) : undefined });
      const reply = apiReplies[key];
      return reply ? reply() : jsonReply({ message: 'Not stubbed.' }, 404);
    }),
  );
});

afterEach(() => {
  vi.unstubAllGlobals();
  sessionStorage.clear();
  setAccessToken.mockClear();
  setOrganization.mockClear();
  window.history.replaceState(null, '', '/');
});

function organizations(...list: { id: string; name: string; role: string }[]) {
  apiReplies['GET /v1/me/organizations'] = () => jsonReply({ organizations: list });
}

const KOWHAI = { id: 'org-1', name: 'Kōwhai Physio', role: 'admin' };
const TUI = { id: 'org-2', name: 'Tūī Plumbing', role: 'operator' };

function renderCard(config: AuthConfig, auth: FakeAuth | null) {
  const onSignedIn = vi.fn();
  const view = render(<SignInScreen config={config} auth={auth} onSignedIn={onSignedIn} />);
  return { onSignedIn, user: userEvent.setup(), ...view };
}

async function signInWithPassword(user: ReturnType<typeof userEvent.setup>) {
  await user.type(screen.getByLabelText('Work email'), '  ana@kowhai.nz ');
  await user.type(screen.getByLabelText('Password'), 'kettle on the boil');
  await user.click(screen.getByRole('button', { name: 'Sign in' }));
}

const heading = () => screen.getByRole('heading', { level: 1 });

describe('what the card shows at start', () => {
  test.each([
    [SELF_SIGNUP, '#create', 'Create your account'],
    [CONFIG, '#create', 'Sign in'],
    [SELF_SIGNUP, '#plan', 'Sign in'],
  ])('self sign-up %o at %s opens on "%s"', (config, hash, title) => {
    window.history.replaceState(null, '', `/${hash}`);
    renderCard(config, fakeAuth());
    expect(heading()).toHaveTextContent(title);
  });

  test('a Google error in the address shows at once', () => {
    window.history.replaceState(null, '', '/?error=server_error&error_description=oops');
    renderCard(CONFIG, fakeAuth());
    expect(screen.getByRole('alert')).toHaveTextContent(
      'Google sign-in did not work. Try again, or sign in with your email and password.',
    );
  });

  test('without the authentication service or development sign-in there is no way in, and it says so', () => {
    renderCard(CONFIG, null);
    expect(screen.getByRole('alert')).toHaveTextContent('No sign-in method is set up on this server.');
    expect(screen.queryByRole('heading')).toBeNull();
    expect(screen.queryByLabelText('Work email')).toBeNull();
  });

  test('with development sign-in only, the demo panel is the way in', async () => {
    apiReplies['GET /v1/dev/accounts'] = () => jsonReply({ accounts: [] });
    renderCard(DEV, null);
    expect(screen.getByText('Development sign-in. Pick a demo account. Mock data only.')).toBeInTheDocument();
    expect(screen.queryByText('No sign-in method is set up on this server.')).toBeNull();
  });

  test.each([
    [CONFIG, true],
    [SELF_SIGNUP, false],
  ])('the note about access given by an admin (config %o) shows: %s', (config, shown) => {
    renderCard(config, fakeAuth());
    expect(screen.queryByText('Only people an admin has given access can sign in.') !== null).toBe(shown);
  });

  test('the Google button waits for the service to say Google is on', async () => {
    let answer: (enabled: boolean) => void = () => undefined;
    const auth = fakeAuth({ googleEnabled: vi.fn(() => new Promise<boolean>((resolve) => (answer = resolve))) });
    renderCard(CONFIG, auth);
    expect(screen.queryByRole('button', { name: 'Continue with Google' })).toBeNull();
    await act(async () => answer(true));
    expect(screen.getByRole('button', { name: 'Continue with Google' })).toBeInTheDocument();
  });

  test('a stored half-finished session comes back to "verify"', async () => {
    renderCard(CONFIG, fakeAuth({ current: vi.fn(async () => ({ stage: 'verify' as const, factorId: 'factor-1' })) }));
    await waitFor(() => expect(heading()).toHaveTextContent('2-step sign-in'));
    expect(screen.getByLabelText('Code from the app')).toHaveFocus();
  });

  test('a failed check of the stored session shows its text', async () => {
    renderCard(CONFIG, fakeAuth({ current: vi.fn(async () => Promise.reject(new Error('Could not check your 2-step sign-in. Try again.'))) }));
    expect(await screen.findByRole('alert')).toHaveTextContent('Could not check your 2-step sign-in. Try again.');
  });

  test('tokens from the authentication service reach the API client while the card is open, and not after', async () => {
    let deliver: (token: string | null) => void = () => undefined;
    const stop = vi.fn();
    const auth = fakeAuth({ onToken: vi.fn((callback) => ((deliver = callback), stop)) });
    const { unmount } = renderCard(CONFIG, auth);
    deliver('aal2-from-refresh');
    expect(setAccessToken).toHaveBeenLastCalledWith('aal2-from-refresh');
    unmount();
    expect(stop).toHaveBeenCalled();
  });

  test('a late answer about the stored session is dropped once the card has closed', async () => {
    let answer: (result: StageResult) => void = () => undefined;
    const auth = fakeAuth({ current: vi.fn(() => new Promise<StageResult>((resolve) => (answer = resolve))) });
    const { unmount } = renderCard(CONFIG, auth);
    unmount();
    await act(async () => answer({ stage: 'enroll' }));
    expect(auth.enrollTwoStep).not.toHaveBeenCalled();
  });
});

describe('password sign-in', () => {
  test('"Sign in" waits for an address with "@" and a password, and says "Signing in" while busy', async () => {
    let answer: (result: StageResult) => void = () => undefined;
    const auth = fakeAuth({ signInWithPassword: vi.fn(() => new Promise<StageResult>((resolve) => (answer = resolve))) });
    const { user } = renderCard(CONFIG, auth);
    const button = screen.getByRole('button', { name: 'Sign in' });
    await user.type(screen.getByLabelText('Work email'), 'ana');
    await user.type(screen.getByLabelText('Password'), 'x');
    expect(button).toBeDisabled();
    await user.type(screen.getByLabelText('Work email'), '@kowhai.nz');
    expect(button).toBeEnabled();
    await user.clear(screen.getByLabelText('Password'));
    expect(button).toBeDisabled();
    await user.type(screen.getByLabelText('Password'), 'x');
    await user.click(button);
    expect(screen.getByRole('button', { name: 'Signing in' })).toBeDisabled();
    expect(auth.signInWithPassword).toHaveBeenCalledWith('ana@kowhai.nz', 'x');
    await act(async () => answer(null));
    expect(screen.getByRole('button', { name: 'Sign in' })).toBeEnabled();
  });

  test('a refusal shows its text above the form and keeps what was typed', async () => {
    const auth = fakeAuth({
      signInWithPassword: vi.fn(async () => Promise.reject(new Error("That email and password don't match. Check them and try again."))),
    });
    const { user } = renderCard(CONFIG, auth);
    await signInWithPassword(user);
    expect(await screen.findByRole('alert')).toHaveTextContent("That email and password don't match.");
    expect(heading()).toHaveTextContent('Sign in');
    expect(screen.getByLabelText('Password')).toHaveValue('kettle on the boil');
  });

  test.each([
    ['one business opens it at once', CONFIG, () => organizations(KOWHAI), 'open', 'org-1'],
    ['several businesses ask which one', CONFIG, () => organizations(KOWHAI, TUI), 'Choose a business', null],
    ['no business, with self sign-up, names a new one', SELF_SIGNUP, () => organizations(), 'Name your business', null],
    ['no business, without self sign-up, has no access', CONFIG, () => organizations(), 'No access yet', null],
    [
      'a user the API does not know, with self sign-up, names a new business',
      SELF_SIGNUP,
      () => (apiReplies['GET /v1/me/organizations'] = () => jsonReply({}, 401)),
      'Name your business',
      null,
    ],
  ])('%s', async (_case, config, arrange, outcome, organization) => {
    arrange();
    const auth = fakeAuth({ signInWithPassword: vi.fn(async () => ({ stage: 'done' as const, token: 'aal2-token' })) });
    const { user, onSignedIn } = renderCard(config, auth);
    await signInWithPassword(user);
    expect(auth.signInWithPassword).toHaveBeenCalledWith('ana@kowhai.nz', 'kettle on the boil');
    if (outcome === 'open') await waitFor(() => expect(onSignedIn).toHaveBeenCalledOnce());
    else await waitFor(() => expect(heading()).toHaveTextContent(outcome));
    expect(apiRequests('GET /v1/me/organizations')[0].headers.get('Authorization')).toBe('Bearer aal2-token');
    if (organization) expect(setOrganization).toHaveBeenLastCalledWith(organization);
    if (outcome !== 'open') expect(onSignedIn).not.toHaveBeenCalled();
  });

  test('a user the API does not know, without self sign-up, has no access and the token is dropped', async () => {
    apiReplies['GET /v1/me/organizations'] = () => jsonReply({}, 401);
    const auth = fakeAuth({ signInWithPassword: vi.fn(async () => ({ stage: 'done' as const, token: 'aal2-token' })) });
    const { user } = renderCard(CONFIG, auth);
    await signInWithPassword(user);
    await waitFor(() => expect(heading()).toHaveTextContent('No access yet'));
    expect(screen.getByRole('alert')).toHaveTextContent('Your sign-in has ended. Sign in again to carry on.');
    expect(setAccessToken).toHaveBeenLastCalledWith(null);
    await user.click(screen.getByRole('button', { name: 'Sign out' }));
    expect(auth.signOut).toHaveBeenCalled();
    expect(heading()).toHaveTextContent('Sign in');
  });

  test('once the console is open, refreshed tokens still reach the API client', async () => {
    organizations(KOWHAI);
    const listeners: ((token: string | null) => void)[] = [];
    const auth = fakeAuth({
      current: vi.fn(async () => ({ stage: 'done' as const, token: 'aal2-token' })),
      onToken: vi.fn((callback) => {
        listeners.push(callback);
        return () => listeners.splice(listeners.indexOf(callback), 1);
      }),
    });
    const { onSignedIn, unmount } = renderCard(CONFIG, auth);
    await waitFor(() => expect(onSignedIn).toHaveBeenCalledOnce());
    unmount();
    expect(listeners).toHaveLength(1);
    listeners[0]('aal2-refreshed');
    expect(setAccessToken).toHaveBeenLastCalledWith('aal2-refreshed');
    await signOut(auth);
    expect(listeners).toHaveLength(0);
  });

  test('choosing a business sets it and opens the console', async () => {
    organizations(KOWHAI, TUI);
    const auth = fakeAuth({ signInWithPassword: vi.fn(async () => ({ stage: 'done' as const, token: 'aal2-token' })) });
    const { user, onSignedIn } = renderCard(CONFIG, auth);
    await signInWithPassword(user);
    const choice = await screen.findByRole('button', { name: 'Tūī Plumbing operator' });
    await user.click(choice);
    expect(setOrganization).toHaveBeenLastCalledWith('org-2');
    expect(onSignedIn).toHaveBeenCalledOnce();
  });
});

describe('two-step sign-in', () => {
  test('an account without an app enrols: QR code, typed key, and a 6-digit code that turns it on', async () => {
    organizations(KOWHAI);
    const auth = fakeAuth({ signInWithPassword: vi.fn(async () => ({ stage: 'enroll' as const })) });
    const { user, onSignedIn } = renderCard(CONFIG, auth);
    await signInWithPassword(user);
    await waitFor(() => expect(heading()).toHaveTextContent('Set up 2-step sign-in'));
    const qr = screen.getByAltText('QR code for your authenticator app');
    expect(qr).toHaveAttribute('src', 'data:image/svg+xml;utf-8,<svg/>');
    expect(qr).toHaveAttribute('width', '168');
    expect(screen.getByText("Can't scan? Type this key instead").closest('details')).not.toHaveAttribute('open');
    expect(screen.getByText('JBSWY3DPEHPK3PXP')).toBeInTheDocument();

    const field = screen.getByLabelText('Code from the app');
    expect(field).toHaveAttribute('autocomplete', 'one-time-code');
    expect(field).toHaveAttribute('inputmode', 'numeric');
    const button = screen.getByRole('button', { name: 'Turn on and sign in' });
    await user.type(field, '12 34-5');
    expect(field).toHaveValue('12345');
    expect(button).toBeDisabled();
    await user.type(field, '67');
    expect(field).toHaveValue('123456');
    await user.click(button);
    expect(auth.verifyTwoStep).toHaveBeenCalledWith('factor-new', '123456');
    await waitFor(() => expect(onSignedIn).toHaveBeenCalledOnce());
    expect(setAccessToken).toHaveBeenCalledWith('aal2-token');
  });

  test('a wrong code keeps the stage and shows the text', async () => {
    const auth = fakeAuth({
      current: vi.fn(async () => ({ stage: 'verify' as const, factorId: 'factor-1' })),
      verifyTwoStep: vi.fn(async () =>
        Promise.reject(new Error('That code did not work. Use the newest code in your authenticator app.')),
      ),
    });
    const { user } = renderCard(CONFIG, auth);
    await user.type(await screen.findByLabelText('Code from the app'), '000000');
    await user.click(screen.getByRole('button', { name: 'Sign in' }));
    expect(auth.verifyTwoStep).toHaveBeenCalledWith('factor-1', '000000');
    expect(await screen.findByRole('alert')).toHaveTextContent('That code did not work.');
    expect(heading()).toHaveTextContent('2-step sign-in');
  });

  test('a failed enrolment stays on the form with its text', async () => {
    const auth = fakeAuth({
      signInWithPassword: vi.fn(async () => ({ stage: 'enroll' as const })),
      enrollTwoStep: vi.fn(async () => Promise.reject(new Error('Could not start the 2-step set-up. Try again.'))),
    });
    const { user } = renderCard(CONFIG, auth);
    await signInWithPassword(user);
    expect(await screen.findByRole('alert')).toHaveTextContent('Could not start the 2-step set-up. Try again.');
    expect(heading()).toHaveTextContent('Sign in');
  });

  test('"Use a different account" signs out and goes back to the start', async () => {
    const auth = fakeAuth({ current: vi.fn(async () => ({ stage: 'verify' as const, factorId: 'factor-1' })) });
    const { user } = renderCard(CONFIG, auth);
    await user.click(await screen.findByRole('button', { name: 'Use a different account' }));
    expect(auth.signOut).toHaveBeenCalled();
    expect(setAccessToken).toHaveBeenLastCalledWith(null);
    expect(heading()).toHaveTextContent('Sign in');
  });
});

describe('creating an account', () => {
  test('the hint line, the disabled rule and the move to the e-mailed code', async () => {
    const auth = fakeAuth({ verifySignUpCode: vi.fn(async () => ({ stage: 'enroll' as const })) });
    const { user } = renderCard(SELF_SIGNUP, auth);
    await user.click(screen.getByRole('button', { name: 'Create an account' }));
    expect(heading()).toHaveTextContent('Create your account');
    const button = screen.getByRole('button', { name: 'Create account' });
    const hint = screen.getByText('At least 10 characters. A short sentence works well.');
    expect(screen.getByLabelText('Password')).toHaveAccessibleDescription(hint.textContent ?? '');

    await user.type(screen.getByLabelText('Work email'), 'mereana@kowhai.nz');
    await user.type(screen.getByLabelText('Password'), 'Mereana rocks');
    // Only the password holds text: still the advice, not yet an error.
    expect(hint).toHaveTextContent('At least 10 characters. A short sentence works well.');
    expect(hint).not.toHaveClass('error');
    await user.type(screen.getByLabelText('Type it again'), 'Mereana rocks');
    expect(hint).toHaveTextContent("Don't use your email name in your password.");
    expect(hint).toHaveClass('error');
    expect(button).toBeDisabled();

    await user.clear(screen.getByLabelText('Password'));
    await user.type(screen.getByLabelText('Password'), 'kettle on the boil');
    await user.clear(screen.getByLabelText('Type it again'));
    await user.type(screen.getByLabelText('Type it again'), 'kettle on the boil');
    expect(hint).toHaveTextContent('Good.');
    await user.click(button);
    expect(auth.signUp).toHaveBeenCalledWith('mereana@kowhai.nz', 'kettle on the boil');
    expect(heading()).toHaveTextContent('Confirm your email');
    expect(screen.getByRole('status')).toHaveTextContent(
      'We sent a 6-digit code to mereana@kowhai.nz. Enter it to confirm your email.',
    );

    const confirm = screen.getByRole('button', { name: 'Confirm email' });
    await user.type(screen.getByLabelText('Code from the email'), '12345');
    expect(confirm).toBeDisabled();
    await user.type(screen.getByLabelText('Code from the email'), '6789012345');
    expect(screen.getByLabelText('Code from the email')).toHaveValue('1234567890');
    await user.click(confirm);
    expect(auth.verifySignUpCode).toHaveBeenCalledWith('mereana@kowhai.nz', '1234567890');
    await waitFor(() => expect(heading()).toHaveTextContent('Set up 2-step sign-in'));
    expect(screen.queryByRole('status')).toBeNull();
  });

  test('"I already have an account" returns to the start and clears the error', async () => {
    const auth = fakeAuth({ signUp: vi.fn(async () => Promise.reject(new Error('Could not create the account. Try again.'))) });
    window.history.replaceState(null, '', '/#create');
    const { user } = renderCard(SELF_SIGNUP, auth);
    await user.type(screen.getByLabelText('Work email'), 'ana@kowhai.nz');
    await user.type(screen.getByLabelText('Password'), 'kettle on the boil');
    await user.type(screen.getByLabelText('Type it again'), 'kettle on the boil');
    await user.click(screen.getByRole('button', { name: 'Create account' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('Could not create the account. Try again.');
    await user.click(screen.getByRole('button', { name: 'I already have an account' }));
    expect(heading()).toHaveTextContent('Sign in');
    expect(screen.queryByRole('alert')).toBeNull();
  });
});

describe('naming a new business', () => {
  async function reachBusiness() {
    apiReplies['GET /v1/me/organizations'] = () => jsonReply({ organizations: [] });
    const auth = fakeAuth({ current: vi.fn(async () => ({ stage: 'done' as const, token: 'aal2-token' })) });
    const rendered = renderCard(SELF_SIGNUP, auth);
    await waitFor(() => expect(heading()).toHaveTextContent('Name your business'));
    return { ...rendered, auth };
  }

  test('a one-letter name keeps "Continue" off; the field takes at most 100 characters', async () => {
    const { user } = await reachBusiness();
    const field = screen.getByLabelText('Business name');
    expect(field).toHaveFocus();
    expect(field).toHaveAttribute('maxlength', '100');
    expect(screen.getByLabelText('Your name (optional)')).toHaveAttribute('maxlength', '80');
    await user.type(field, ' K ');
    expect(screen.getByRole('button', { name: 'Continue' })).toBeDisabled();
  });

  test('"Continue" creates the business, sets it, goes to the plan page and opens the console', async () => {
    apiReplies['POST /v1/signup'] = () => jsonReply({ organization: { id: 'org-new' } });
    const { user, onSignedIn } = await reachBusiness();
    await user.type(screen.getByLabelText('Business name'), '  Kōwhai Physio ');
    await user.click(screen.getByRole('button', { name: 'Continue' }));
    await waitFor(() => expect(onSignedIn).toHaveBeenCalledOnce());
    expect(apiRequests('POST /v1/signup')[0].body).toEqual({ business_name: 'Kōwhai Physio' });
    expect(setOrganization).toHaveBeenLastCalledWith('org-new');
    expect(window.location.hash).toBe('#plan');
  });

  test('a refusal of the API shows its message', async () => {
    apiReplies['POST /v1/signup'] = () => jsonReply({ message: 'That business name is taken.' }, 409);
    const { user, onSignedIn } = await reachBusiness();
    await user.type(screen.getByLabelText('Business name'), 'Kōwhai Physio');
    await user.type(screen.getByLabelText('Your name (optional)'), ' Ana ');
    await user.click(screen.getByRole('button', { name: 'Continue' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('That business name is taken.');
    expect(apiRequests('POST /v1/signup')[0].body).toEqual({
      business_name: 'Kōwhai Physio',
      your_name: 'Ana',
    });
    expect(onSignedIn).not.toHaveBeenCalled();
  });
});

describe('setting a password by e-mailed code', () => {
  test('from "First time here" to a new password and on to two-step sign-in', async () => {
    const auth = fakeAuth({ setPassword: vi.fn(async () => ({ stage: 'verify' as const, factorId: 'factor-1' })) });
    const { user } = renderCard(CONFIG, auth);
    await user.click(screen.getByRole('button', { name: 'First time here, or forgot your password?' }));
    expect(heading()).toHaveTextContent('Set your password');
    await user.type(screen.getByLabelText('Work email'), ' ana@kowhai.nz');
    await user.click(screen.getByRole('button', { name: 'Email me a code' }));
    expect(auth.sendPasswordCode).toHaveBeenCalledWith('ana@kowhai.nz');
    expect(screen.getByRole('status')).toHaveTextContent(
      'If ana@kowhai.nz has access to ZAVO ONE, a 6-digit code is on its way. It works for a short time.',
    );
    expect(heading()).toHaveTextContent('Check your email');
    await user.type(screen.getByLabelText('Code from the email'), '654321');
    await user.click(screen.getByRole('button', { name: 'Continue' }));
    expect(auth.verifyPasswordCode).toHaveBeenCalledWith('ana@kowhai.nz', '654321');
    expect(heading()).toHaveTextContent('Choose a password');

    // Here the rules show as an error from the first key.
    await user.type(screen.getByLabelText('New password'), 'k');
    expect(screen.getByText('At least 10 characters. A short sentence works well.')).toHaveClass('error');
    await user.type(screen.getByLabelText('New password'), 'ettle on the boil');
    expect(screen.getByRole('button', { name: 'Save password' })).toBeDisabled();
    await user.type(screen.getByLabelText('Type it again'), 'kettle on the boil');
    await user.click(screen.getByRole('button', { name: 'Save password' }));
    expect(auth.setPassword).toHaveBeenCalledWith('kettle on the boil');
    await waitFor(() => expect(heading()).toHaveTextContent('2-step sign-in'));
  });

  test('"Forgot your password?" is the wording with self sign-up', () => {
    renderCard(SELF_SIGNUP, fakeAuth());
    expect(screen.getByRole('button', { name: 'Forgot your password?' })).toBeInTheDocument();
  });
});

describe('Google', () => {
  test('waiting for the browser shows a status line with "Cancel", which stops it', async () => {
    const auth = fakeAuth({
      googleEnabled: vi.fn(async () => true),
      signInWithGoogle: vi.fn(() => new Promise<StageResult>(() => undefined)),
    });
    const { user } = renderCard(CONFIG, auth);
    await user.click(await screen.findByRole('button', { name: 'Continue with Google' }));
    expect(screen.getByRole('status')).toHaveTextContent('Finish signing in with Google in your browser.');
    expect(screen.queryByRole('button', { name: 'Continue with Google' })).toBeNull();
    await user.click(screen.getByRole('button', { name: 'Cancel' }));
    expect(auth.cancelGoogle).toHaveBeenCalled();
    expect(screen.getByRole('button', { name: 'Continue with Google' })).toBeInTheDocument();
  });

  test.each([
    ['Google sign-in was cancelled.', null],
    [
      'Google sign-in did not work. Try again, or sign in with your email and password.',
      'Google sign-in did not work. Try again, or sign in with your email and password.',
    ],
    ['Google sign-in took too long. Try again.', 'Google sign-in took too long. Try again.'],
  ])('a failure "%s" shows %s', async (text, shown) => {
    const auth = fakeAuth({
      googleEnabled: vi.fn(async () => true),
      signInWithGoogle: vi.fn(async () => Promise.reject(new Error(text))),
    });
    const { user } = renderCard(CONFIG, auth);
    await user.click(await screen.findByRole('button', { name: 'Continue with Google' }));
    await waitFor(() => expect(screen.getByRole('button', { name: 'Continue with Google' })).toBeInTheDocument());
    if (shown) expect(screen.getByRole('alert')).toHaveTextContent(shown);
    else expect(screen.queryByRole('alert')).toBeNull();
  });

  test('"Sign up with Google" leads the create stage and acts on its result', async () => {
    organizations(KOWHAI);
    const auth = fakeAuth({
      googleEnabled: vi.fn(async () => true),
      signInWithGoogle: vi.fn(async () => ({ stage: 'done' as const, token: 'aal2-google' })),
    });
    window.history.replaceState(null, '', '/#create');
    const { user, onSignedIn } = renderCard(SELF_SIGNUP, auth);
    await user.click(await screen.findByRole('button', { name: 'Sign up with Google' }));
    await waitFor(() => expect(onSignedIn).toHaveBeenCalledOnce());
    expect(setAccessToken).toHaveBeenCalledWith('aal2-google');
  });
});

describe('development sign-in', () => {
  beforeEach(() => {
    apiReplies['GET /v1/dev/accounts'] = () =>
      jsonReply({
        accounts: [{ user_id: 'u-ana', organization_id: 'org-1', display_name: 'Ana Ngata', organization_name: 'Kōwhai Physio', role: 'admin' }],
      });
  });

  test('a demo account signs in with its development token and no business header', async () => {
    apiReplies['POST /v1/dev/login'] = () => jsonReply({ access_token: 'dev-token' });
    const { user, onSignedIn } = renderCard(DEV, null);
    const account = await screen.findByRole('button', { name: 'Ana Ngata Kōwhai Physio, admin' });
    await user.click(account);
    await waitFor(() => expect(onSignedIn).toHaveBeenCalledOnce());
    expect(apiRequests('POST /v1/dev/login')[0].body).toEqual({ user_id: 'u-ana', organization_id: 'org-1' });
    expect(apiModule.keepAccessTokenForTab).toHaveBeenLastCalledWith('dev-token');
    expect(setOrganization).toHaveBeenLastCalledWith(null);
  });

  test.each<[string, AuthConfig, boolean]>([
    ['opens the console again with no click', DEV, true],
    ['is not used by a server without development sign-in', CONFIG, false],
  ])('a development sign-in kept for the tab %s', async (_name, config, opens) => {
    apiModule.keepAccessTokenForTab('dev-kept');
    const { onSignedIn } = renderCard(config, config.development_sign_in ? null : fakeAuth());
    await act(async () => undefined);
    expect(onSignedIn).toHaveBeenCalledTimes(opens ? 1 : 0);
    if (opens) expect(setOrganization).toHaveBeenLastCalledWith(null);
  });

  test('a new demo business needs two letters and is started under the name "Owner"', async () => {
    apiReplies['POST /v1/dev/signup'] = () => jsonReply({ access_token: 'dev-new' });
    const { user, onSignedIn } = renderCard(DEV, null);
    const field = screen.getByLabelText('Or try it as a brand new business');
    expect(field).toHaveAttribute('placeholder', 'Kōwhai Plumbing');
    await user.type(field, ' T ');
    expect(screen.getByRole('button', { name: 'Start as a new business' })).toBeDisabled();
    await user.type(field, 'ūī Café ');
    await user.click(screen.getByRole('button', { name: 'Start as a new business' }));
    await waitFor(() => expect(onSignedIn).toHaveBeenCalledOnce());
    expect(apiRequests('POST /v1/dev/signup')[0].body).toEqual({ business_name: 'T ūī Café', your_name: 'Owner' });
    expect(apiModule.keepAccessTokenForTab).toHaveBeenLastCalledWith('dev-new');
  });

  test.each([
    ['POST /v1/dev/signup', 'Demo businesses are full.'],
    ['POST /v1/dev/login', 'That demo account is gone.'],
  ])('a failed %s shows its message', async (key, message) => {
    apiReplies[key] = () => jsonReply({ message }, 400);
    const { user, onSignedIn } = renderCard(DEV, null);
    if (key.endsWith('login')) await user.click(await screen.findByRole('button', { name: /Ana Ngata/ }));
    else {
      await user.type(screen.getByLabelText('Or try it as a brand new business'), 'Tūī Café');
      await user.click(screen.getByRole('button', { name: 'Start as a new business' }));
    }
    expect(await screen.findByRole('alert')).toHaveTextContent(message);
    expect(onSignedIn).not.toHaveBeenCalled();
  });

  test('the panel shows only under the start stage', async () => {
    const { user } = renderCard({ ...DEV, self_signup: true }, fakeAuth());
    const panel = screen.getByRole('region', { name: 'Development sign-in' });
    expect(within(panel).getByText('Development sign-in. Pick a demo account. Mock data only.')).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Create an account' }));
    expect(screen.queryByRole('region', { name: 'Development sign-in' })).toBeNull();
  });
});
