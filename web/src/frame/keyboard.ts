import { sectionByKey, type PageId } from './pages';

export const G_WINDOW_MS = 1500;

export interface KeyPress {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  altKey: boolean;
  shiftKey: boolean;
}

export interface KeyContext {
  inTextField: boolean;
  overlayOpen: boolean;
  now: number;
  /** When "g" was last pressed, or null. */
  gAt: number | null;
}

export type ShortcutAction =
  | { kind: 'toggle-command-box' }
  | { kind: 'shortcuts' }
  | { kind: 'go'; page: PageId }
  | { kind: 'none' };

export interface KeyOutcome {
  action: ShortcutAction;
  /** The remembered "g" time after this key. */
  gAt: number | null;
  /** Whether the browser's own handling of the key must stop. */
  preventDefault: boolean;
}

/** What a key press means to the console: Ctrl/Cmd+K everywhere, "?" and "g" then a section key elsewhere. */
export function readKey(press: KeyPress, context: KeyContext): KeyOutcome {
  const none = (gAt: number | null): KeyOutcome => ({ action: { kind: 'none' }, gAt, preventDefault: false });
  if ((press.ctrlKey || press.metaKey) && !press.altKey && !press.shiftKey && press.key.toLowerCase() === 'k') {
    return { action: { kind: 'toggle-command-box' }, gAt: context.gAt, preventDefault: true };
  }
  if (press.ctrlKey || press.metaKey || press.altKey || context.inTextField || context.overlayOpen) {
    return none(context.gAt);
  }
  if (press.key === '?') return { action: { kind: 'shortcuts' }, gAt: context.gAt, preventDefault: false };
  if (press.key === 'g') return none(context.now);
  if (context.gAt === null || context.now - context.gAt >= G_WINDOW_MS) return none(null);
  const section = sectionByKey(press.key.toLowerCase());
  if (!section) return none(null);
  return { action: { kind: 'go', page: section.home }, gAt: null, preventDefault: true };
}

const NON_TEXT_INPUTS = new Set(['checkbox', 'radio', 'button', 'submit', 'reset', 'range', 'color', 'file', 'image']);

/** Whether typing here writes text, so single-letter shortcuts must stay out of the way. */
export function isTextField(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  if (target.isContentEditable || target.closest('[contenteditable]:not([contenteditable="false"])')) return true;
  if (target instanceof HTMLInputElement) return !NON_TEXT_INPUTS.has(target.type);
  return target instanceof HTMLTextAreaElement || target instanceof HTMLSelectElement;
}

/** Recognises a Mac by the engine's platform name, or its user agent when that is empty. */
export function isMac(nav: { platform?: string; userAgent?: string } = navigator): boolean {
  const name = nav.platform || nav.userAgent || '';
  return /Mac|iPhone|iPad/.test(name);
}
