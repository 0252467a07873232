import { afterEach, describe, expect, test, vi } from 'vitest';
import { fetchDataUrl, requestJson, uploadBody } from './request';
import { countAnnouncements, imageReply, jsonReply, stubFetch } from './testReplies';

const HTML_PAGE = '<!doctype html><html><body><h1>502 Bad Gateway</h1></body></html>';

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('requestJson', () => {
  test.each<[string, Response, number, string]>([
    ['a JSON failure shows its message', jsonReply({ message: 'Give the business a name.' }, 422), 422, 'Give the business a name.'],
    [
      'an HTML failure shows the text for its status',
      new Response(HTML_PAGE, { status: 502, headers: { 'Content-Type': 'text/html' } }),
      502,
      "Something went wrong on ZAVO ONE's side. Try again in a minute; if it keeps happening, contact ZAVO.",
    ],
    ['an empty 404 shows the text for 404', new Response(null, { status: 404 }), 404, "That couldn't be found. It may have been removed: refresh the page and try again."],
    ['a JSON failure without a message shows the text for its status', jsonReply({ error: 'x' }, 401), 401, 'Your sign-in has ended. Sign in again to carry on.'],
  ])('%s', async (_name, reply, status, message) => {
    stubFetch(() => reply);
    const announcements = countAnnouncements();
    await expect(requestJson('/v1/me', { method: 'POST' })).rejects.toMatchObject({ status, message });
    expect(announcements).not.toHaveBeenCalled();
  });

  test.each([
    ['an empty body', ''],
    ['an HTML body', HTML_PAGE],
    ['a JSON value that is not an object', 'null'],
  ])('a success with %s counts as an empty object', async (_name, body) => {
    stubFetch(() => new Response(body, { status: 200 }));
    await expect(requestJson('/v1/tour')).resolves.toEqual({});
  });

  test('a network failure is status 0 with its text', async () => {
    vi.stubGlobal('fetch', vi.fn(async () => Promise.reject(new TypeError('Failed to fetch'))));
    await expect(requestJson('/v1/today')).rejects.toMatchObject({
      status: 0,
      message: "ZAVO ONE can't be reached right now. Check your internet connection, then try again.",
    });
  });

  test.each(['POST', 'PUT', 'DELETE'] as const)('a successful %s announces exactly one change', async (method) => {
    stubFetch(() => jsonReply({}));
    const announcements = countAnnouncements();
    await requestJson('/v1/brand', { method });
    expect(announcements).toHaveBeenCalledTimes(1);
  });

  test('a GET announces nothing', async () => {
    stubFetch(() => jsonReply({}));
    const announcements = countAnnouncements();
    await requestJson('/v1/brand');
    expect(announcements).not.toHaveBeenCalled();
  });

  test('the caller’s headers cannot replace the content type', async () => {
    const { sent } = stubFetch(() => jsonReply({}));
    await requestJson('/v1/x', { method: 'POST', headers: { 'Content-Type': 'text/plain', 'Idempotency-Key': 'k' } });
    expect(sent[0].headers.get('Content-Type')).toBe('application/json');
    expect(sent[0].headers.get('Idempotency-Key')).toBe('k');
  });
});

describe('uploadBody', () => {
  test('a failure shows the server’s message and announces nothing', async () => {
    stubFetch(() => jsonReply({ message: 'That picture is too big.' }, 413));
    const announcements = countAnnouncements();
    await expect(uploadBody('/v1/brand/logo', 'PUT', new Blob(['x'], { type: 'image/png' }))).rejects.toMatchObject({
      status: 413,
      message: 'That picture is too big.',
    });
    expect(announcements).not.toHaveBeenCalled();
  });

  test('a success returns the reply and announces nothing', async () => {
    stubFetch(() => jsonReply({ has_logo: true }));
    const announcements = countAnnouncements();
    await expect(uploadBody('/v1/brand/logo', 'PUT', new Blob(['x']))).resolves.toEqual({ has_logo: true });
    expect(announcements).not.toHaveBeenCalled();
  });
});

describe('fetchDataUrl', () => {
  test('turns the picture into a data URL', async () => {
    stubFetch(() => imageReply([1, 2, 3]));
    await expect(fetchDataUrl('/v1/brand/logo')).resolves.toBe('data:image/png;base64,AQID');
  });

  test('a failure uses the fixed text even when the reply has a message', async () => {
    stubFetch(() => jsonReply({ message: 'No logo yet.' }, 404));
    await expect(fetchDataUrl('/v1/brand/logo')).rejects.toMatchObject({
      status: 404,
      message: "That couldn't be found. It may have been removed: refresh the page and try again.",
    });
  });

  test('a picture that cannot be read is status 0', async () => {
    const reply = new Response(null, { status: 200 });
    Object.defineProperty(reply, 'blob', { value: () => Promise.reject(new TypeError('body stream already read')) });
    stubFetch(() => reply);
    await expect(fetchDataUrl('/v1/brand/logo')).rejects.toMatchObject({ status: 0 });
  });
});
