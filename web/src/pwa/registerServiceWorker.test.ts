import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';

const shell = vi.hoisted(() => ({ inside: false }));
vi.mock('../auth/shell', () => ({ isDesktopShell: () => shell.inside }));

import { registerServiceWorker } from './registerServiceWorker';

const register = vi.fn();

beforeEach(() => {
  shell.inside = false;
  register.mockReset();
  Object.defineProperty(navigator, 'serviceWorker', { value: { register }, configurable: true });
});

afterEach(() => {
  Reflect.deleteProperty(navigator, 'serviceWorker');
  vi.restoreAllMocks();
});

describe('registerServiceWorker', () => {
  test('registers /sw.js for the whole origin in a browser', async () => {
    const registration = { scope: 'http://localhost/' };
    register.mockResolvedValue(registration);
    await expect(registerServiceWorker()).resolves.toBe(registration);
    expect(register).toHaveBeenCalledWith('/sw.js', { scope: '/', updateViaCache: 'none' });
  });

  test('registers nothing inside the desktop shell, whose policy forbids workers', async () => {
    shell.inside = true;
    await expect(registerServiceWorker()).resolves.toBeNull();
    expect(register).not.toHaveBeenCalled();
  });

  test('registers nothing where the browser has no service workers', async () => {
    Reflect.deleteProperty(navigator, 'serviceWorker');
    await expect(registerServiceWorker()).resolves.toBeNull();
  });

  test('a failed registration is reported and the console carries on', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    register.mockRejectedValue(new DOMException('The operation is insecure.', 'SecurityError'));
    await expect(registerServiceWorker()).resolves.toBeNull();
    expect(warn).toHaveBeenCalledTimes(1);
  });
});
