import { afterEach, describe, expect, test, vi } from 'vitest';
import { jsonReply, stubFetch } from './testReplies';

type Client = typeof import('./session') & typeof import('./request') & typeof import('./streams');

/** The API client as a freshly loaded page has it: nothing in memory, the tab's storage as it was. */
async function loadPage(): Promise<Client> {
  vi.resetModules();
  return { ...(await import('./session')), ...(await import('./request')), ...(await import('./streams')) };
}

/** The token a page loaded now would carry, as the first request shows it. */
async function tokenAfterReload(): Promise<string | null> {
  const page = await loadPage();
  page.restoreTabAccessToken();
  return page.signInHeaders().Authorization ?? null;
}

afterEach(() => {
  vi.unstubAllGlobals();
  sessionStorage.clear();
  localStorage.clear();
});

describe('a token kept for the tab', () => {
  test('survives a reload in session storage under a zavo. key, and nowhere else', async () => {
    (await loadPage()).keepAccessTokenForTab('dev-ana');
    expect(await tokenAfterReload()).toBe('Bearer dev-ana');
    const { TAB_TOKEN_KEY } = await loadPage();
    expect(TAB_TOKEN_KEY).toBe('zavo.api-api-auth-token');
    expect(sessionStorage.getItem(TAB_TOKEN_KEY)).toBe('dev-ana');
    expect(localStorage.length).toBe(0);
  });

  test('a page without one restores nothing and carries no token', async () => {
    const page = await loadPage();
    expect(page.restoreTabAccessToken()).toBe(false);
    expect(page.signInHeaders()).toEqual({});
  });

  test.each<[string, (page: Client) => Promise<unknown>]>([
    ['signing out', async (page) => page.setAccessToken(null)],
    ['another sign-in', async (page) => page.setAccessToken('aal2-mere')],
    [
      'a 401 to a request that carried it',
      async (page) => {
        stubFetch(() => jsonReply({ message: 'Your sign-in has ended.' }, 401));
        await page.requestJson('/v1/me').catch(() => undefined);
      },
    ],
    [
      'a 401 to an upload that carried it',
      async (page) => {
        stubFetch(() => jsonReply({}, 401));
        await page.uploadBody('/v1/brand/logo', 'PUT', new Blob(['x'])).catch(() => undefined);
      },
    ],
    [
      'a 401 to a picture that carried it',
      async (page) => {
        stubFetch(() => jsonReply({}, 401));
        await page.fetchDataUrl('/v1/brand/logo').catch(() => undefined);
      },
    ],
    [
      'a 401 to a stream that carried it',
      async (page) => {
        stubFetch(() => jsonReply({}, 401));
        await page.streamDraft('/v1/office/drafts', {}, () => undefined).catch(() => undefined);
      },
    ],
  ])('is forgotten after %s', async (_name, end) => {
    const page = await loadPage();
    page.keepAccessTokenForTab('dev-ana');
    await end(page);
    expect(await tokenAfterReload()).toBeNull();
  });

  test.each<[string, number]>([
    ['a refusal of what was asked', 403],
    ['a server fault', 500],
    ['an unreachable server', 0],
  ])('is kept after %s', async (_name, status) => {
    const page = await loadPage();
    page.keepAccessTokenForTab('dev-ana');
    if (status === 0) vi.stubGlobal('fetch', vi.fn(async () => Promise.reject(new TypeError('Failed to fetch'))));
    else stubFetch(() => jsonReply({}, status));
    await page.requestJson('/v1/me').catch(() => undefined);
    expect(await tokenAfterReload()).toBe('Bearer dev-ana');
  });

  test('a late 401 to the token of an earlier sign-in leaves the newer one kept', async () => {
    const page = await loadPage();
    page.keepAccessTokenForTab('dev-old');
    let refuse: (reply: Response) => void = () => undefined;
    stubFetch(() => new Promise<Response>((resolve) => (refuse = resolve)));
    const pending = page.requestJson('/v1/me').catch(() => undefined);
    await vi.waitFor(() => expect(fetch).toHaveBeenCalledOnce());
    page.keepAccessTokenForTab('dev-new');
    refuse(jsonReply({}, 401));
    await pending;
    expect(await tokenAfterReload()).toBe('Bearer dev-new');
  });
});
