import { useCallback, useEffect, useState } from 'react';
import { api, errorSentence, type AuthConfig, type Profile } from './api';
import type { SupabaseAuth } from './auth/authTypes';
import { loadSupabaseAuth } from './auth/loadSupabaseAuth';
import { signOut } from './auth/session';
import { SignInScreen } from './auth/SignInScreen';
import { Console } from './frame/Console';
import { BrandMark } from './shared/BrandMark';

type Start = { state: 'loading' } | { state: 'unreachable' } | { state: 'ready'; config: AuthConfig };

function BrandLine() {
  return (
    <p className="brand-line">
      <BrandMark /> ZAVO ONE
    </p>
  );
}

/** The root: the signed-out views until someone signs in, then the console. */
export function App() {
  const [start, setStart] = useState<Start>({ state: 'loading' });
  const [auth, setAuth] = useState<SupabaseAuth | null>(null);
  const [me, setMe] = useState<Profile | null>(null);
  const [openFailure, setOpenFailure] = useState('');
  // A new card for every sign-out, so none is left on a stage of a session that has ended.
  const [cardRound, setCardRound] = useState(0);

  useEffect(() => {
    let live = true;
    api.authConfig().then(
      (config) => {
        if (!live) return;
        setStart({ state: 'ready', config });
        if (config.supabase) {
          loadSupabaseAuth(config.supabase).then(
            (loaded) => live && setAuth(loaded),
            // Without the module the card says that no sign-in method is set up; a reload tries again.
            () => undefined,
          );
        }
      },
      () => live && setStart({ state: 'unreachable' }),
    );
    return () => {
      live = false;
    };
  }, []);

  const onSignedIn = useCallback(() => {
    setOpenFailure('');
    api.me().then(setMe, (error: unknown) => {
      // The sign-in worked but the console cannot open for this user: start again from the card.
      void signOut(auth);
      setCardRound((round) => round + 1);
      setOpenFailure(`ZAVO ONE could not open: ${errorSentence(error)}`);
    });
  }, [auth]);

  const onSignOut = useCallback(() => {
    setMe(null);
    void signOut(auth);
  }, [auth]);

  if (start.state !== 'ready') {
    return (
      <main className="start-page">
        <BrandLine />
        {start.state === 'loading' ? <p role="status">Loading</p> : <p role="alert" className="error">Cannot reach the ZAVO ONE API.</p>}
      </main>
    );
  }
  if (!me) {
    return (
      <>
        <SignInScreen key={cardRound} config={start.config} auth={auth} onSignedIn={onSignedIn} />
        {openFailure && (
          <p role="alert" className="toast bad open-failure">
            {openFailure}
          </p>
        )}
      </>
    );
  }
  return <Console me={me} demo={start.config.development_sign_in} onSignOut={onSignOut} />;
}
