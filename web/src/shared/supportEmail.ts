const DEFAULT_SUPPORT_EMAIL = 'help@zavo.one';

/** The address people write to for help, set by the build from VITE_SUPPORT_EMAIL; empty means the default. */
export function supportEmailOf(setting: string | undefined): string {
  const address = setting?.trim() ?? '';
  return address === '' ? DEFAULT_SUPPORT_EMAIL : address;
}

export const SUPPORT_EMAIL: string = supportEmailOf(import.meta.env.VITE_SUPPORT_EMAIL);
