import { afterEach, describe, expect, test, vi } from 'vitest';
import { isDesktopShell, shellInvoke } from './shell';

afterEach(() => {
  vi.unstubAllGlobals();
  delete window.__DESKTOP_SHELL__;
});

function stubLocation(href: string) {
  const url = new URL(href);
  vi.stubGlobal('location', { hostname: url.hostname, protocol: url.protocol });
}

describe('isDesktopShell', () => {
  test.each([
    ['appshell://localhost/index.html', true],
    ['https://appshell.localhost/', true],
    ['http://127.0.0.1:5173/', false],
    ['https://appshell.localhost.example.com/', false],
    ['https://console.zavo.example/', false],
  ])('%s → %s', (href, expected) => {
    stubLocation(href);
    expect(isDesktopShell()).toBe(expected);
  });
});

describe('shellInvoke', () => {
  test('is null without the bridge, or with a bridge that has no invoke', () => {
    expect(shellInvoke()).toBeNull();
    window.__DESKTOP_SHELL__ = {};
    expect(shellInvoke()).toBeNull();
  });

  test('calls the bridge with the command and its arguments', async () => {
    const invoke = vi.fn(async () => '/?code=abc');
    window.__DESKTOP_SHELL__ = { invoke };
    await expect(shellInvoke()?.('google_sign_in', { url: 'https://x' })).resolves.toBe('/?code=abc');
    expect(invoke).toHaveBeenCalledWith('google_sign_in', { url: 'https://x' });
  });
});
