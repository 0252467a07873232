/** Where a sign-in with the authentication service stands. Null: no session (or the page is leaving for Google). */
export type StageResult =
  | null
  | { stage: 'done'; token: string }
  | { stage: 'verify'; factorId: string }
  | { stage: 'enroll' };

/** What the user needs to add ZAVO ONE to an authenticator app. */
export interface Enrolment {
  factorId: string;
  /** An image address of the QR code. */
  qr: string;
  /** The key to type in by hand. */
  secret: string;
}

/**
 * The authentication service as the sign-in card uses it. Every operation
 * that can fail rejects with an Error whose message is a sentence to show.
 */
export interface SupabaseAuth {
  signInWithPassword(email: string, password: string): Promise<StageResult>;
  signInWithGoogle(): Promise<StageResult>;
  googleEnabled(): Promise<boolean>;
  cancelGoogle(): Promise<void>;
  signUp(email: string, password: string): Promise<void>;
  verifySignUpCode(email: string, code: string): Promise<StageResult>;
  sendPasswordCode(email: string): Promise<void>;
  verifyPasswordCode(email: string, code: string): Promise<void>;
  setPassword(password: string): Promise<StageResult>;
  enrollTwoStep(): Promise<Enrolment>;
  /** Resolves with the "aal2" access token. */
  verifyTwoStep(factorId: string, code: string): Promise<string>;
  current(): Promise<StageResult>;
  /** Calls back with every new "aal2" token of this window's session, and null when it ends. */
  onToken(callback: (token: string | null) => void): () => void;
  /** Ends the session; never fails. */
  signOut(): Promise<void>;
}
