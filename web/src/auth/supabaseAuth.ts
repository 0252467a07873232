import { createClient, type Session } from '@supabase/supabase-js';
import { authStorage } from './authStorage';
import type { Enrolment, StageResult, SupabaseAuth } from './authTypes';
import type { ReturnAddress } from './googleErrorFromUrl';
import type { ShellInvoke } from './shell';
import { tokenAssuranceLevel } from './tokenAssuranceLevel';

const TEXT = {
  tooManyMinutes: 'Too many tries. Wait a few minutes, then try again.',
  tooManyMinute: 'Too many tries. Wait a minute, then try again.',
  notConfirmed: 'Finish setting up first: choose “First time here, or forgot your password?”.',
  mismatch: "That email and password don't match. Check them and try again.",
  googleUnavailable: 'Google sign-in is not available right now. Use your email and password.',
  googleUnfinished: 'Google sign-in did not finish.',
  googleExchange: 'Google sign-in did not finish. Try again.',
  weakPassword: 'That password is too easy to guess. Choose a longer one.',
  signUpClosed: "Sign-up isn't open yet. Ask ZAVO for access.",
  signUpFailed: 'Could not create the account. Try again.',
  signUpCode: 'That code did not work. It may have expired: sign up again for a new one.',
  codeSentRecently: 'A code was sent moments ago. Wait a minute, then try again.',
  sendCodeFailed: 'Could not send the code. Try again.',
  recoveryCode: 'That code did not work. It may have expired: send a new one.',
  samePassword: "Choose a password you haven't used here before.",
  savePasswordFailed: 'Could not save the password. Try again.',
  enrolFailed: 'Could not start the 2-step set-up. Try again.',
  twoStepCode: 'That code did not work. Use the newest code in your authenticator app.',
  twoStepUnfinished: '2-step sign-in did not finish. Try again.',
  factorsFailed: 'Could not check your 2-step sign-in. Try again.',
} as const;

/** What the wrapper reads of a failure of the library: its HTTP status and error code. */
interface Failure {
  status?: number;
  code?: string;
}

interface Failed {
  data: null;
  error: Failure;
}

/** Runs one library call; a thrown error counts as a failure without status, like a returned one. */
async function attempt<R extends { error: Failure | null }>(call: () => Promise<R>): Promise<R | Failed> {
  try {
    return await call();
  } catch {
    return { data: null, error: {} };
  }
}

/** Statuses the service uses for a malformed or unknown address: saying so would tell who has an account. */
function isQuietRefusal(error: Failure): boolean {
  return error.status === 400 || error.status === 422;
}

/** The text a rejected shell command carries: the shell rejects with a plain string. */
function shellFailureText(reason: unknown): string {
  if (typeof reason === 'string') return reason;
  if (reason instanceof Error) return reason.message;
  return '';
}

/**
 * What the wrapper takes from the main bundle. Handed over rather than
 * imported: a static import would pull these shared modules into this lazily
 * loaded chunk, and the main bundle would then load the whole chunk at start.
 */
export interface SignInPlatform {
  shellInvoke: () => ShellInvoke | null;
  loopbackPort: number;
  googleErrorFromUrl: (where: ReturnAddress) => string;
}

/** The key the library keeps the session under: "sb-" + the first label of the service's host name. */
function sessionStorageKey(serviceUrl: string): string {
  return `sb-${new URL(serviceUrl).hostname.split('.')[0]}-auth-token`;
}

/** The authentication service, reached through its client library, with the console's own failure texts. */
export function supabaseAuth(url: string, publishableKey: string, platform: SignInPlatform): SupabaseAuth {
  const serviceUrl = url.endsWith('/') ? url : `${url}/`;
  const storageKey = sessionStorageKey(serviceUrl);
  const client = createClient(serviceUrl, publishableKey, {
    auth: {
      storage: authStorage,
      storageKey,
      flowType: 'pkce',
      detectSessionInUrl: true,
      persistSession: true,
      autoRefreshToken: true,
    },
  });
  const auth = client.auth;
  // Sign-out tells the service before it forgets the session here; until it has, reading or
  // starting a session would bring back the old one, or lose the new one when the old is removed.
  let signingOut: Promise<void> = Promise.resolve();

  function fail(text: string): never {
    throw new Error(text);
  }

  async function signInStage(session: Session | null): Promise<StageResult> {
    if (!session) return null;
    if (tokenAssuranceLevel(session.access_token) === 'aal2') return { stage: 'done', token: session.access_token };
    const factors = await attempt(() => auth.mfa.listFactors());
    if (!factors.data) fail(TEXT.factorsFailed);
    const verified = factors.data.totp.find((factor) => factor.status === 'verified');
    return verified ? { stage: 'verify', factorId: verified.id } : { stage: 'enroll' };
  }

  async function storedSession(): Promise<Session | null> {
    await signingOut;
    const { data } = await attempt(() => auth.getSession());
    return data?.session ?? null;
  }

  /** The access token this window's own session holds: the library also relays other windows' events. */
  function windowAccessToken(): string | null {
    try {
      const stored: unknown = JSON.parse(authStorage.getItem(storageKey) ?? 'null');
      if (typeof stored === 'object' && stored !== null && 'access_token' in stored) {
        return typeof stored.access_token === 'string' ? stored.access_token : null;
      }
    } catch {
      // A damaged entry is no session.
    }
    return null;
  }

  async function googleInBrowser(): Promise<StageResult> {
    const started = await attempt(() =>
      auth.signInWithOAuth({
        provider: 'google',
        options: { redirectTo: window.location.origin, queryParams: { prompt: 'select_account' } },
      }),
    );
    if (started.error) fail(TEXT.googleUnavailable);
    return null;
  }

  async function googleInShell(invoke: ShellInvoke): Promise<StageResult> {
    const started = await attempt(() =>
      auth.signInWithOAuth({
        provider: 'google',
        options: {
          redirectTo: `http://127.0.0.1:${platform.loopbackPort}/`,
          skipBrowserRedirect: true,
          queryParams: { prompt: 'select_account' },
        },
      }),
    );
    const providerUrl = started.data?.url;
    if (!providerUrl) fail(TEXT.googleUnavailable);
    let target: unknown;
    try {
      target = await invoke('google_sign_in', { url: providerUrl });
    } catch (reason) {
      fail(shellFailureText(reason) || TEXT.googleUnfinished);
    }
    const visit = String(target);
    const query = visit.slice(visit.indexOf('?') + 1);
    const code = new URLSearchParams(query).get('code');
    if (!code) fail(platform.googleErrorFromUrl({ search: query, hash: '' }) || TEXT.googleUnfinished);
    const exchanged = await attempt(() => auth.exchangeCodeForSession(code));
    if (!exchanged.data?.session) fail(TEXT.googleExchange);
    return signInStage(exchanged.data.session);
  }

  return {
    async signInWithPassword(email, password) {
      await signingOut;
      const { data, error } = await attempt(() => auth.signInWithPassword({ email, password }));
      if (error?.status === 429) fail(TEXT.tooManyMinutes);
      if (error?.code === 'email_not_confirmed') fail(TEXT.notConfirmed);
      if (!data?.session) fail(TEXT.mismatch);
      return signInStage(data.session);
    },

    async signInWithGoogle() {
      await signingOut;
      const invoke = platform.shellInvoke();
      return invoke ? googleInShell(invoke) : googleInBrowser();
    },

    async googleEnabled() {
      try {
        const reply = await fetch(`${serviceUrl}auth/v1/settings`, { headers: { apikey: publishableKey } });
        if (!reply.ok) return true;
        const settings: unknown = await reply.json();
        const external = typeof settings === 'object' && settings !== null && 'external' in settings ? settings.external : null;
        const google = typeof external === 'object' && external !== null && 'google' in external ? external.google : null;
        return google !== false;
      } catch {
        // The service decides again when the button is pressed.
        return true;
      }
    },

    async cancelGoogle() {
      try {
        await platform.shellInvoke()?.('cancel_google_sign_in');
      } catch {
        // The waiting sign-in ends with the shell's own text either way.
      }
    },

    async signUp(email, password) {
      await signingOut;
      const { error } = await attempt(() => auth.signUp({ email, password }));
      if (!error) return;
      if (error.status === 429) fail(TEXT.tooManyMinutes);
      if (error.code === 'weak_password') fail(TEXT.weakPassword);
      if (error.code === 'signup_disabled') fail(TEXT.signUpClosed);
      if (!isQuietRefusal(error)) fail(TEXT.signUpFailed);
    },

    async verifySignUpCode(email, code) {
      await signingOut;
      const { data, error } = await attempt(() => auth.verifyOtp({ email, token: code, type: 'signup' }));
      if (error?.status === 429) fail(TEXT.tooManyMinute);
      if (!data?.session) fail(TEXT.signUpCode);
      return signInStage(data.session);
    },

    async sendPasswordCode(email) {
      await signingOut;
      const { error } = await attempt(() => auth.resetPasswordForEmail(email));
      if (!error) return;
      if (error.status === 429) fail(TEXT.codeSentRecently);
      if (!isQuietRefusal(error)) fail(TEXT.sendCodeFailed);
    },

    async verifyPasswordCode(email, code) {
      await signingOut;
      const { data, error } = await attempt(() => auth.verifyOtp({ email, token: code, type: 'recovery' }));
      if (error?.status === 429) fail(TEXT.tooManyMinute);
      if (!data?.session) fail(TEXT.recoveryCode);
    },

    async setPassword(password) {
      const { error } = await attempt(() => auth.updateUser({ password }));
      if (error?.code === 'weak_password') fail(TEXT.weakPassword);
      if (error?.code === 'same_password') fail(TEXT.samePassword);
      if (error) fail(TEXT.savePasswordFailed);
      return signInStage(await storedSession());
    },

    async enrollTwoStep(): Promise<Enrolment> {
      const factors = await attempt(() => auth.mfa.listFactors());
      if (!factors.data) fail(TEXT.enrolFailed);
      // A set-up that was never finished would block a new one of the same name.
      for (const factor of factors.data.all) {
        if (factor.factor_type !== 'totp' || factor.status !== 'unverified') continue;
        const removed = await attempt(() => auth.mfa.unenroll({ factorId: factor.id }));
        if (removed.error) fail(TEXT.enrolFailed);
      }
      const enrolled = await attempt(() => auth.mfa.enroll({ factorType: 'totp', friendlyName: 'Authenticator app' }));
      if (!enrolled.data) fail(TEXT.enrolFailed);
      return { factorId: enrolled.data.id, qr: enrolled.data.totp.qr_code, secret: enrolled.data.totp.secret };
    },

    async verifyTwoStep(factorId, code) {
      const { error } = await attempt(() => auth.mfa.challengeAndVerify({ factorId, code }));
      if (error?.status === 429) fail(TEXT.tooManyMinute);
      if (error) fail(TEXT.twoStepCode);
      const session = await storedSession();
      if (!session || tokenAssuranceLevel(session.access_token) !== 'aal2') fail(TEXT.twoStepUnfinished);
      return session.access_token;
    },

    async current() {
      return signInStage(await storedSession());
    },

    onToken(callback) {
      const { data } = auth.onAuthStateChange((event, session) => {
        const own = windowAccessToken();
        if (session && session.access_token === own && tokenAssuranceLevel(own) === 'aal2') callback(own);
        else if (event === 'SIGNED_OUT' && own === null) callback(null);
      });
      return () => data.subscription.unsubscribe();
    },

    signOut() {
      signingOut = signingOut.then(async () => {
        const { error } = await attempt(async () => auth.signOut());
        if (!error) return;
        // The service could not be told (offline, say): the session must still end in this window.
        authStorage.removeItem(storageKey);
        authStorage.removeItem(`${storageKey}-code-verifier`);
      });
      return signingOut;
    },
  };
}
