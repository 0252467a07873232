/*
 * The browser's push calls, behind a small interface so that the notifications panel can be shown
 * a pretend push manager.
 */

/** What the console uses of a browser push subscription. */
export interface PushSubscriptionLike {
  readonly endpoint: string;
  toJSON(): PushSubscriptionJSON;
  unsubscribe(): Promise<boolean>;
}

/** What the console uses of a service worker registration's push manager. */
export interface PushManagerLike {
  getSubscription(): Promise<PushSubscriptionLike | null>;
  subscribe(options: PushSubscriptionOptionsInit): Promise<PushSubscriptionLike>;
}

export interface PushPlatform {
  /** Whether this browser can receive pushes at all. */
  supported(): boolean;
  requestPermission(): Promise<NotificationPermission>;
  /** The push manager of a worker registered before, or null when there is none. */
  registeredManager(): Promise<PushManagerLike | null>;
  /** The push manager of the console's worker, once that worker is running. */
  readyManager(): Promise<PushManagerLike>;
}

/** The globals push needs; the window in a browser. */
export interface PushGlobals {
  navigator: object;
}

/** Whether the browser has a service worker, a push manager and notifications. */
export function pushSupported(globals: PushGlobals = window): boolean {
  return 'serviceWorker' in globals.navigator && 'PushManager' in globals && 'Notification' in globals;
}

/** The bytes of a base64url text (RFC 4648 section 5), with or without its padding. */
export function decodeBase64Url(text: string | null | undefined): Uint8Array<ArrayBuffer> {
  const unpadded = (text ?? '').replace(/=+$/, '');
  const padded = unpadded.padEnd(unpadded.length + ((4 - (unpadded.length % 4)) % 4), '=');
  const binary = atob(padded.replaceAll('-', '+').replaceAll('_', '/'));
  const bytes = new Uint8Array(binary.length);
  for (let index = 0; index < binary.length; index += 1) bytes[index] = binary.charCodeAt(index);
  return bytes;
}

/** The subscription this browser holds for the console; a failed look-up counts as none. */
export async function currentSubscription(platform: PushPlatform): Promise<PushSubscriptionLike | null> {
  try {
    const manager = await platform.registeredManager();
    return manager ? await manager.getSubscription() : null;
  } catch {
    return null;
  }
}

const BLOCKED = "Notifications are blocked for ZAVO ONE. Allow them in this browser's settings, then try again.";
const NO_WORKER = "Notifications can't start on this page yet. Reload it, then try again.";
const REFUSED = "This browser couldn't turn notifications on. Try again, or use another browser.";

/**
 * Subscribes this browser to the console's pushes under the server's key (base64url). The
 * browser's own refusals read like "Registration failed - permission denied": they become our
 * sentences, never shown as they are.
 */
export async function subscribeThisBrowser(
  platform: PushPlatform,
  publicKey: string | null | undefined,
): Promise<PushSubscriptionLike> {
  if ((await ourSentenceOnFailure(() => platform.requestPermission())) !== 'granted') throw new Error(BLOCKED);
  // The worker's `ready` waits for good when no worker was ever registered, so look it up first, as
  // `currentSubscription` does.
  const registered = await platform.registeredManager().catch(() => null);
  if (!registered) throw new Error(NO_WORKER);
  return ourSentenceOnFailure(async () =>
    (await platform.readyManager()).subscribe({ userVisibleOnly: true, applicationServerKey: decodeBase64Url(publicKey) }),
  );
}

async function ourSentenceOnFailure<T>(step: () => Promise<T>): Promise<T> {
  try {
    return await step();
  } catch (failure) {
    throw new Error(failure instanceof DOMException && failure.name === 'NotAllowedError' ? BLOCKED : REFUSED);
  }
}

export const browserPush: PushPlatform = {
  supported: () => pushSupported(),
  requestPermission: () => Notification.requestPermission(),
  registeredManager: async () => (await navigator.serviceWorker.getRegistration())?.pushManager ?? null,
  readyManager: async () => (await navigator.serviceWorker.ready).pushManager,
};
