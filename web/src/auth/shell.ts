/** The loopback port where the desktop shell waits for Google sign-in to come back. */
export const LOOPBACK_PORT = 47801;

/** Sends a named command to the desktop shell; rejects with the shell's own text. */
export type ShellInvoke = (command: string, args?: Record<string, unknown>) => Promise<unknown>;

declare global {
  interface Window {
    __DESKTOP_SHELL__?: { invoke?: ShellInvoke };
  }
}

/** Whether the page is served from the desktop shell's own origin. */
export function isDesktopShell(): boolean {
  return window.location.hostname === 'appshell.localhost' || window.location.protocol === 'appshell:';
}

/** The shell's command bridge, or null outside the shell. */
export function shellInvoke(): ShellInvoke | null {
  const bridge = window.__DESKTOP_SHELL__;
  const invoke = bridge?.invoke;
  return typeof invoke === 'function' ? invoke.bind(bridge) : null;
}
