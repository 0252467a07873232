import { afterEach, describe, expect, test, vi } from 'vitest';
import { ApiError } from './errors';
import { streamDraft, streamTeamChat } from './streams';
import { chunkedReply, countAnnouncements, jsonReply, stubFetch } from './testReplies';
import type { DraftStep, TeamChatMessage } from './types';

const DROPPED =
  'The connection dropped while your team was working. The work carries on: it will be in the list in a moment.';
const line = (message: unknown) => `${JSON.stringify(message)}\n`;

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('streamDraft', () => {
  test('hands each step over as it arrives and returns the finished draft', async () => {
    stubFetch(() =>
      chunkedReply([
        line({ type: 'step', label: 'Reading the job', at: 1 }),
        line({ type: 'thinking' }),
        line({ type: 'step', label: 'Checking', at: 2 }),
        line({ type: 'done', draft: { id: 'd1', status: 'draft' } }),
      ]),
    );
    const announcements = countAnnouncements();
    const steps: DraftStep[] = [];
    await expect(streamDraft('/v1/office/drafts', { kind: 'email' }, (step) => steps.push(step))).resolves.toEqual({
      id: 'd1',
      status: 'draft',
    });
    expect(steps.map((step) => step.label)).toEqual(['Reading the job', 'Checking']);
    expect(announcements).toHaveBeenCalledTimes(1);
  });

  test('a later "done" replaces an earlier one', async () => {
    stubFetch(() => chunkedReply([line({ type: 'done', draft: { id: 'old' } }), line({ type: 'done', draft: { id: 'new' } })]));
    await expect(streamDraft('/v1/office/posts', {}, () => undefined)).resolves.toEqual({ id: 'new' });
  });

  test.each<[string, (string | Uint8Array)[], { failAfter?: boolean }]>([
    ['steps without "done"', [line({ type: 'step', label: 'Writing' })], {}],
    ['a "done" without a draft', [line({ type: 'done' })], {}],
    ['a "done" whose draft is replaced by a later empty one', [line({ type: 'done', draft: { id: 'd1' } }), line({ type: 'done', draft: null })], {}],
    ['a last line without its newline', [line({ type: 'step' }), '{"type":"done","draft":{"id":"d1"}}'], {}],
    ['a connection that drops before "done"', [line({ type: 'step' })], { failAfter: true }],
  ])('%s fails with 499 and announces nothing', async (_name, chunks, options) => {
    stubFetch(() => chunkedReply(chunks, options));
    const announcements = countAnnouncements();
    await expect(streamDraft('/v1/office/drafts', {}, () => undefined)).rejects.toMatchObject({ status: 499, message: DROPPED });
    expect(announcements).not.toHaveBeenCalled();
  });

  test('a connection that drops after "done" keeps the draft', async () => {
    stubFetch(() => chunkedReply([line({ type: 'done', draft: { id: 'd1' } })], { failAfter: true }));
    await expect(streamDraft('/v1/office/drafts', {}, () => undefined)).resolves.toEqual({ id: 'd1' });
  });

  test.each<[string, unknown[], number, string]>([
    ['"error" after "done" wins', [{ type: 'done', draft: { id: 'd1' } }, { type: 'error', status: 422, message: 'Too many lines.' }], 422, 'Too many lines.'],
    ['"error" before "done" still wins', [{ type: 'error', status: 409, message: 'Changed.' }, { type: 'done', draft: { id: 'd1' } }], 409, 'Changed.'],
    ['an "error" without status is 500', [{ type: 'error', message: 'The writer stopped.' }], 500, 'The writer stopped.'],
    [
      'an "error" without message gets the status text',
      [{ type: 'error', status: 429 }],
      429,
      "That's a lot of requests at once. Wait a minute, then try again.",
    ],
  ])('%s', async (_name, messages, status, message) => {
    stubFetch(() => chunkedReply(messages.map(line)));
    const announcements = countAnnouncements();
    const error = await streamDraft('/v1/office/drafts', {}, () => undefined).catch((failure: unknown) => failure);
    expect(error).toBeInstanceOf(ApiError);
    expect(error).toMatchObject({ status, message });
    expect(announcements).not.toHaveBeenCalled();
  });

  test.each<[string, Response, number, string]>([
    ['a failed status shows the server’s message', jsonReply({ message: 'Office drafting is off.' }, 403), 403, 'Office drafting is off.'],
    [
      'a failed HTML status shows the text for its status',
      new Response('<html>oops</html>', { status: 500 }),
      500,
      "Something went wrong on ZAVO ONE's side. Try again in a minute; if it keeps happening, contact ZAVO.",
    ],
    ['a reply without a body', new Response(null, { status: 200 }), 200, "That didn't work. Check what you entered and try again."],
  ])('%s', async (_name, reply, status, message) => {
    stubFetch(() => reply);
    await expect(streamDraft('/v1/office/drafts', {}, () => undefined)).rejects.toMatchObject({ status, message });
  });
});

describe('streamTeamChat', () => {
  test('posts the turn and hands over every message, announcing nothing', async () => {
    const { sent } = stubFetch(() =>
      chunkedReply([
        line({ type: 'activity', kind: 'thinking', label: 'Looking at your calls' }),
        line({ type: 'delta', text: 'Kia ' }),
        line({ type: 'delta', text: 'ora' }),
        line({ type: 'done', conversation_id: 'c2', response: 'Kia ora', sources: [], suggestions: 0 }),
      ]),
    );
    const announcements = countAnnouncements();
    const messages: TeamChatMessage[] = [];
    await streamTeamChat('org/1', 'e1', 'Hello', null, (message) => messages.push(message));

    expect(sent[0].url).toBe('http://api.test/v1/products/tesh/organizations/org%2F1/chat/stream');
    expect(sent[0].init.method).toBe('POST');
    expect(sent[0].init.body).toBe(JSON.stringify({ employee_id: 'e1', message: 'Hello', conversation_id: null }));
    expect(sent[0].headers.get('Accept')).toBe('application/x-ndjson');
    expect(sent[0].headers.get('Content-Type')).toBe('application/json');
    expect(messages.map((message) => message.type)).toEqual(['activity', 'delta', 'delta', 'done']);
    expect(announcements).not.toHaveBeenCalled();
  });

  test('a connection that drops mid-reply is passed on to the caller', async () => {
    stubFetch(() => chunkedReply([line({ type: 'delta', text: 'Kia' })], { failAfter: true }));
    const messages: TeamChatMessage[] = [];
    await expect(streamTeamChat('o1', 'e1', 'Hi', 'c1', (message) => messages.push(message))).rejects.toThrow(
      'network connection lost',
    );
    expect(messages).toHaveLength(1);
  });

  test('a failed status shows the server’s message', async () => {
    stubFetch(() => jsonReply({ message: 'Talking to employees needs the operator role.' }, 403));
    await expect(streamTeamChat('o1', 'e1', 'Hi', null, () => undefined)).rejects.toMatchObject({
      status: 403,
      message: 'Talking to employees needs the operator role.',
    });
  });

  test('the caller’s abort reaches the request and surfaces as the browser’s abort error', async () => {
    vi.stubGlobal(
      'fetch',
      vi.fn(
        (_url: string, init: RequestInit) =>
          new Promise<Response>((_resolve, reject) => {
            init.signal?.addEventListener('abort', () => reject(new DOMException('Aborted', 'AbortError')));
          }),
      ),
    );
    const caller = new AbortController();
    const turn = streamTeamChat('o1', 'e1', 'Hi', null, () => undefined, caller.signal).catch((error: unknown) => error);
    caller.abort();
    const error = await turn;
    expect(error).not.toBeInstanceOf(ApiError);
    expect(error).toMatchObject({ name: 'AbortError' });
  });
});
