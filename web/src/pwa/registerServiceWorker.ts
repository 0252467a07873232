import { isDesktopShell } from '../auth/shell';

export const SERVICE_WORKER_URL = '/sw.js';

/**
 * Registers the offline page and push worker for the console installed from a browser. The desktop
 * shell's content policy forbids workers, so nothing is registered there.
 */
export async function registerServiceWorker(): Promise<ServiceWorkerRegistration | null> {
  if (isDesktopShell() || !('serviceWorker' in navigator)) return null;
  try {
    return await navigator.serviceWorker.register(SERVICE_WORKER_URL, { scope: '/', updateViaCache: 'none' });
  } catch (error) {
    // The console works without the worker; only the offline page and phone notifications are missing.
    console.warn('The offline page and phone notifications are not available in this browser.', error);
    return null;
  }
}
