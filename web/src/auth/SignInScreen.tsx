import { useEffect, useId, useRef, useState, type FormEvent, type ReactNode } from 'react';
import {
  api,
  errorSentence,
  keepAccessTokenForTab,
  restoreTabAccessToken,
  setAccessToken,
  setOrganization,
  type AuthConfig,
  type DevAccount,
  type Organization,
} from '../api';
import { BrandMark } from '../shared/BrandMark';
import { useLoad } from '../shared/useLoad';
import type { Enrolment, StageResult, SupabaseAuth } from './authTypes';
import { CodeField } from './CodeField';
import { DevelopmentPanel } from './DevelopmentPanel';
import { EmailField } from './EmailField';
import { finishSignIn } from './finishSignIn';
import { GOOGLE_CANCELLED, googleErrorFromUrl } from './googleErrorFromUrl';
import { GoogleButton } from './GoogleButton';
import { NewPasswordFields } from './NewPasswordFields';
import { passwordProblem } from './passwordProblem';
import { keepTokenFresh, signOut } from './session';
import './SignInScreen.css';

export type Stage =
  | 'start'
  | 'create'
  | 'create-code'
  | 'business'
  | 'reset-email'
  | 'reset-code'
  | 'new-password'
  | 'enroll'
  | 'verify'
  | 'choose'
  | 'no-access';

const HEADINGS: Record<Stage, string> = {
  start: 'Sign in',
  create: 'Create your account',
  'create-code': 'Confirm your email',
  business: 'Name your business',
  'reset-email': 'Set your password',
  'reset-code': 'Check your email',
  'new-password': 'Choose a password',
  enroll: 'Set up 2-step sign-in',
  verify: '2-step sign-in',
  choose: 'Choose a business',
  'no-access': 'No access yet',
};

export interface SignInScreenProps {
  /** The server's sign-in configuration. */
  config: AuthConfig;
  /** The authentication service, or null while it is loading or when the server names none. */
  auth: SupabaseAuth | null;
  /** Called once the token, and where needed the business, are set on the API client. */
  onSignedIn: () => void;
}

/** The sign-in card: every way into the console, from the first sign-in to choosing a business. */
export function SignInScreen({ config, auth, onSignedIn }: SignInScreenProps) {
  const [stage, setStage] = useState<Stage>(() =>
    config.self_signup && window.location.hash === '#create' ? 'create' : 'start',
  );
  const [email, setEmail] = useState('');
  const [password, setPassword] = useState('');
  const [confirmation, setConfirmation] = useState('');
  const [code, setCode] = useState('');
  const [enrolment, setEnrolment] = useState<Enrolment | null>(null);
  const [factorId, setFactorId] = useState('');
  const [organizations, setOrganizations] = useState<Organization[]>([]);
  // Demo accounts exist only on a server that offers development sign-in; without them the panel lists none.
  const { data: demoAccounts } = useLoad(
    () => (config.development_sign_in ? api.devAccounts().then((reply) => reply.accounts) : Promise.resolve([])),
    String(config.development_sign_in),
  );
  const accounts: DevAccount[] = demoAccounts ?? [];
  // A browser that came back from Google with an error shows it straight away.
  const [error, setError] = useState(() => googleErrorFromUrl(window.location));
  const [info, setInfo] = useState('');
  const [businessName, setBusinessName] = useState('');
  const [yourName, setYourName] = useState('');
  const [demoName, setDemoName] = useState('');
  const [busy, setBusy] = useState(false);
  const [googleOffered, setGoogleOffered] = useState(false);
  const [googleWaiting, setGoogleWaiting] = useState(false);
  const busyNow = useRef(false);
  const businessNameId = useId();
  const yourNameId = useId();
  const passwordId = useId();
  const trimmedEmail = email.trim();
  const emailLooksRight = email.includes('@');

  const enter = () => {
    if (auth) keepTokenFresh(auth);
    onSignedIn();
  };

  const finish = async (token: string) => {
    const outcome = await finishSignIn(token, config.self_signup);
    if (outcome.next === 'open') return enter();
    if (outcome.next === 'choose') {
      setOrganizations(outcome.organizations);
      setStage('choose');
    } else if (outcome.next === 'business') {
      setStage('business');
    } else {
      setError(outcome.error);
      setStage('no-access');
    }
  };

  const act = async (result: StageResult) => {
    setCode('');
    if (!result || !auth) return;
    if (result.stage === 'done') return finish(result.token);
    if (result.stage === 'verify') {
      setFactorId(result.factorId);
      setStage('verify');
      return;
    }
    setEnrolment(await auth.enrollTwoStep());
    setStage('enroll');
  };

  useEffect(() => {
    if (!auth) return;
    let open = true;
    auth
      .current()
      .then((result) => (open ? act(result) : undefined))
      .catch((failure: unknown) => {
        if (open) setError(errorSentence(failure));
      });
    const stopTokens = auth.onToken((token) => setAccessToken(token));
    void auth.googleEnabled().then((enabled) => {
      if (open) setGoogleOffered(enabled);
    });
    return () => {
      open = false;
      stopTokens();
    };
    // Only a new authentication service starts the card's checks again.
  }, [auth]);

  useEffect(() => {
    // A development sign-in outlives a reload of its tab, as the authentication library's session does.
    if (config.development_sign_in && restoreTabAccessToken()) {
      setOrganization(null);
      onSignedIn();
    }
    // Only when the card opens: a sign-in of this card's own is not restored again.
  }, []);

  /** Runs one step with the busy flag held; its failure becomes the card's error. */
  const runStep = async (step: () => Promise<void>) => {
    if (busyNow.current) return;
    busyNow.current = true;
    setBusy(true);
    setError('');
    try {
      await step();
    } catch (failure) {
      setError(errorSentence(failure));
    } finally {
      busyNow.current = false;
      setBusy(false);
    }
  };

  const submit = (step: (auth: SupabaseAuth) => Promise<void>) => (event: FormEvent) => {
    event.preventDefault();
    if (auth) void runStep(() => step(auth));
  };

  const backToStart = () => {
    setStage('start');
    setCode('');
    setError('');
    setInfo('');
  };

  const signOutToStart = async () => {
    await signOut(auth);
    setStage('start');
  };

  const startGoogle = async () => {
    if (!auth) return;
    setError('');
    setGoogleWaiting(true);
    try {
      await act(await auth.signInWithGoogle());
    } catch (failure) {
      const message = errorSentence(failure);
      // The user stopped it themselves: saying so again would only be noise.
      if (message !== GOOGLE_CANCELLED) setError(message);
    } finally {
      setGoogleWaiting(false);
    }
  };

  const cancelGoogle = () => {
    void auth?.cancelGoogle();
    setGoogleWaiting(false);
  };

  const signInWithDevToken = (token: string) => {
    keepAccessTokenForTab(token);
    // A development token carries its business.
    setOrganization(null);
    onSignedIn();
  };

  const google = (label: 'Continue with Google' | 'Sign up with Google') =>
    googleOffered ? (
      <GoogleButton
        label={label}
        waiting={googleWaiting}
        disabled={busy}
        onPress={() => void startGoogle()}
        onCancel={cancelGoogle}
      />
    ) : null;

  const link = (label: string, onClick: () => void) => (
    <button type="button" className="link" onClick={onClick}>
      {label}
    </button>
  );

  const problem = passwordProblem(password, confirmation, email);

  const content: Record<Stage, () => ReactNode> = {
    start: () => (
      <>
        {google('Continue with Google')}
        <form
          className="signin-form"
          onSubmit={submit(async (auth) => act(await auth.signInWithPassword(trimmedEmail, password)))}
        >
          <EmailField value={email} onChange={setEmail} />
          <div className="signin-field">
            <label htmlFor={passwordId}>Password</label>
            <input
              id={passwordId}
              name="password"
              type="password"
              autoComplete="current-password"
              required
              value={password}
              onChange={(event) => setPassword(event.target.value)}
            />
          </div>
          <button type="submit" className="primary" disabled={busy || !emailLooksRight || password === ''}>
            {busy ? 'Signing in' : 'Sign in'}
          </button>
        </form>
        <p className="signin-links">
          {link(config.self_signup ? 'Forgot your password?' : 'First time here, or forgot your password?', () => {
            setStage('reset-email');
            setError('');
          })}
        </p>
        {config.self_signup && (
          <p className="signin-links">
            New to ZAVO ONE?{' '}
            <button
              type="button"
              onClick={() => {
                setStage('create');
                setError('');
                setPassword('');
                setConfirmation('');
              }}
            >
              Create an account
            </button>
          </p>
        )}
      </>
    ),
    create: () => (
      <>
        {google('Sign up with Google')}
        <form
          className="signin-form"
          onSubmit={submit(async (auth) => {
            if (problem) throw new Error(problem);
            await auth.signUp(trimmedEmail, password);
            setInfo(`We sent a 6-digit code to ${trimmedEmail}. Enter it to confirm your email.`);
            setStage('create-code');
          })}
        >
          <EmailField value={email} onChange={setEmail} />
          <NewPasswordFields
            label="Password"
            password={password}
            confirmation={confirmation}
            email={email}
            onPassword={setPassword}
            onConfirmation={setConfirmation}
            errorOnce="both-filled"
          />
          <button type="submit" className="primary" disabled={busy || !emailLooksRight || problem !== ''}>
            Create account
          </button>
        </form>
        <p className="signin-links">{link('I already have an account', backToStart)}</p>
      </>
    ),
    'create-code': () => (
      <>
        <form
          className="signin-form"
          onSubmit={submit(async (auth) => {
            const result = await auth.verifySignUpCode(trimmedEmail, code);
            setInfo('');
            await act(result);
          })}
        >
          <CodeField label="Code from the email" value={code} onChange={setCode} maxDigits={10} autoFocus />
          <button type="submit" className="primary" disabled={busy || code.length < 6}>
            Confirm email
          </button>
        </form>
        <p className="signin-links">
          {link('Use a different email', () => {
            setStage('create');
            setCode('');
            setInfo('');
          })}
        </p>
      </>
    ),
    business: () => (
      <>
        <p className="muted">You'll be its admin. Next, you choose a plan.</p>
        <form
          className="signin-form"
          onSubmit={submit(async () => {
            const reply = await api.signUp(businessName.trim(), yourName.trim() || undefined);
            setOrganization(reply.organization.id);
            window.location.hash = 'plan';
            enter();
          })}
        >
          <div className="signin-field">
            <label htmlFor={businessNameId}>Business name</label>
            <input
              id={businessNameId}
              name="organization"
              autoComplete="organization"
              placeholder="Kōwhai Physio"
              maxLength={100}
              required
              autoFocus
              value={businessName}
              onChange={(event) => setBusinessName(event.target.value)}
            />
          </div>
          <div className="signin-field">
            <label htmlFor={yourNameId}>Your name (optional)</label>
            <input
              id={yourNameId}
              name="name"
              autoComplete="name"
              maxLength={80}
              value={yourName}
              onChange={(event) => setYourName(event.target.value)}
            />
          </div>
          <button type="submit" className="primary" disabled={busy || businessName.trim().length < 2}>
            {busy ? 'Setting up your business' : 'Continue'}
          </button>
        </form>
        <p className="signin-links">{link('Cancel and sign out', () => void signOutToStart())}</p>
      </>
    ),
    'reset-email': () => (
      <>
        <p className="muted">We'll email you a 6-digit code. Then you choose a password.</p>
        <form
          className="signin-form"
          onSubmit={submit(async (auth) => {
            await auth.sendPasswordCode(trimmedEmail);
            setInfo(
              `If ${trimmedEmail} has access to ZAVO ONE, a 6-digit code is on its way. It works for a short time.`,
            );
            setStage('reset-code');
          })}
        >
          <EmailField value={email} onChange={setEmail} />
          <button type="submit" className="primary" disabled={busy || !emailLooksRight}>
            Email me a code
          </button>
        </form>
        <p className="signin-links">{link('Back to sign in', backToStart)}</p>
      </>
    ),
    'reset-code': () => (
      <>
        <form
          className="signin-form"
          onSubmit={submit(async (auth) => {
            await auth.verifyPasswordCode(trimmedEmail, code);
            setInfo('');
            setPassword('');
            setConfirmation('');
            setStage('new-password');
          })}
        >
          <CodeField label="Code from the email" value={code} onChange={setCode} maxDigits={10} autoFocus />
          <button type="submit" className="primary" disabled={busy || code.length < 6}>
            Continue
          </button>
        </form>
        <p className="signin-links">
          {link('Send a new code', () => {
            setStage('reset-email');
            setCode('');
            setInfo('');
          })}
        </p>
      </>
    ),
    'new-password': () => (
      <form
        className="signin-form"
        onSubmit={submit(async (auth) => {
          if (problem) throw new Error(problem);
          await act(await auth.setPassword(password));
        })}
      >
        <NewPasswordFields
          label="New password"
          password={password}
          confirmation={confirmation}
          email={email}
          onPassword={setPassword}
          onConfirmation={setConfirmation}
          errorOnce="password-filled"
        />
        <button type="submit" className="primary" disabled={busy || problem !== ''}>
          Save password
        </button>
      </form>
    ),
    enroll: () =>
      enrolment && (
        <>
          <ol className="enroll-steps">
            <li>Open an authenticator app on your phone (Google Authenticator, Microsoft Authenticator, 1Password).</li>
            <li>Scan this code with it.</li>
            <li>Enter the 6-digit code it shows.</li>
          </ol>
          <img className="enroll-qr" src={enrolment.qr} width={168} height={168} alt="QR code for your authenticator app" />
          <details className="enroll-key">
            <summary>Can't scan? Type this key instead</summary>
            <code className="mono">{enrolment.secret}</code>
          </details>
          <form
            className="signin-form"
            onSubmit={submit(async (auth) => finish(await auth.verifyTwoStep(enrolment.factorId, code)))}
          >
            <CodeField label="Code from the app" value={code} onChange={setCode} maxDigits={6} />
            <button type="submit" className="primary" disabled={busy || code.length !== 6}>
              Turn on and sign in
            </button>
          </form>
          <p className="signin-links">{link('Cancel and sign out', () => void signOutToStart())}</p>
        </>
      ),
    verify: () => (
      <>
        <p className="muted">Enter the 6-digit code from your authenticator app.</p>
        <form className="signin-form" onSubmit={submit(async (auth) => finish(await auth.verifyTwoStep(factorId, code)))}>
          <CodeField label="Code from the app" value={code} onChange={setCode} maxDigits={6} autoFocus />
          <button type="submit" className="primary" disabled={busy || code.length !== 6}>
            Sign in
          </button>
        </form>
        <p className="signin-links">{link('Use a different account', () => void signOutToStart())}</p>
      </>
    ),
    choose: () => (
      <>
        <p className="muted">Which business are you working in?</p>
        <ul className="signin-choices">
          {organizations.map((organization) => (
            <li key={organization.id}>
              <button
                type="button"
                onClick={() => {
                  setOrganization(organization.id);
                  enter();
                }}
              >
                <span>{organization.name}</span>{' '}
                <span className="small muted">{organization.role}</span>
              </button>
            </li>
          ))}
        </ul>
      </>
    ),
    'no-access': () => (
      <>
        <p className="muted">
          You are signed in, but have not been given access to a business in ZAVO ONE yet. Ask the business's admin to
          add you.
        </p>
        <button type="button" onClick={() => void signOutToStart()}>
          Sign out
        </button>
      </>
    ),
  };

  return (
    <main className="signin">
      <div className="signin-card">
        <p className="brand-line">
          <BrandMark size={26} /> ZAVO ONE
        </p>
        {auth && <h1 className="signin-heading">{HEADINGS[stage]}</h1>}
        {error && (
          <p className="toast bad" role="alert">
            {error}
          </p>
        )}
        {info && (
          <p className="toast" role="status">
            {info}
          </p>
        )}
        {auth && content[stage]()}
        {!auth && !config.development_sign_in && (
          <p className="toast bad" role="alert">
            No sign-in method is set up on this server.
          </p>
        )}
        {config.development_sign_in && stage === 'start' && (
          <DevelopmentPanel
            accounts={accounts}
            businessName={demoName}
            onBusinessName={setDemoName}
            busy={busy}
            onPick={(account) =>
              void runStep(async () =>
                signInWithDevToken((await api.devLogin(account.user_id, account.organization_id)).access_token),
              )
            }
            onStart={() =>
              void runStep(async () => signInWithDevToken((await api.devSignUp(demoName.trim(), 'Owner')).access_token))
            }
          />
        )}
      </div>
      {auth && !config.self_signup && (
        <p className="signin-note small muted">Only people an admin has given access can sign in.</p>
      )}
    </main>
  );
}
