import { isDesktopShell, shellInvoke } from '../../auth/shell';
import { leaveFor } from './leaveFor';

/**
 * Opens a checkout or billing-portal address. Payment pages never run inside the desktop shell, so
 * there the shell hands the address to the system browser and the console stays; a plain browser
 * leaves for it. Resolves to whether the console stayed; rejects with the shell's refusal text.
 */
export async function openPaymentPage(url: string): Promise<boolean> {
  const invoke = isDesktopShell() ? shellInvoke() : null;
  if (!invoke) {
    leaveFor(url);
    return false;
  }
  await invoke('open_payment', { url });
  return true;
}
