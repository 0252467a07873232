import { GoogleLogo } from './GoogleLogo';

interface GoogleButtonProps {
  label: 'Continue with Google' | 'Sign up with Google';
  waiting: boolean;
  disabled: boolean;
  onPress: () => void;
  onCancel: () => void;
}

/** Google sign-in, or while the browser is away at Google, a line saying so with a way out. */
export function GoogleButton({ label, waiting, disabled, onPress, onCancel }: GoogleButtonProps) {
  return (
    <>
      {waiting ? (
        <p className="google-waiting" role="status">
          Finish signing in with Google in your browser.{' '}
          <button type="button" className="link" onClick={onCancel}>
            Cancel
          </button>
        </p>
      ) : (
        <button type="button" className="google-button" disabled={disabled} onClick={onPress}>
          <GoogleLogo />
          {label}
        </button>
      )}
      <p className="signin-divider" aria-hidden="true">
        <span>or</span>
      </p>
    </>
  );
}
