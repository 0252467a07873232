import { describe, expect, test } from 'vitest';
import { ApiError, errorFromReply, errorSentence, statusMessage } from './errors';

describe('statusMessage', () => {
  test.each([
    [0, "ZAVO ONE can't be reached right now. Check your internet connection, then try again."],
    [401, 'Your sign-in has ended. Sign in again to carry on.'],
    [403, "You don't have access to that. Ask your business's admin if you need it."],
    [404, "That couldn't be found. It may have been removed: refresh the page and try again."],
    [409, 'That changed while you were looking at it. Refresh the page and try again.'],
    [429, "That's a lot of requests at once. Wait a minute, then try again."],
    [500, "Something went wrong on ZAVO ONE's side. Try again in a minute; if it keeps happening, contact ZAVO."],
    [503, "Something went wrong on ZAVO ONE's side. Try again in a minute; if it keeps happening, contact ZAVO."],
    [400, "That didn't work. Check what you entered and try again."],
    [422, "That didn't work. Check what you entered and try again."],
    [499, "That didn't work. Check what you entered and try again."],
  ])('%i reads "%s"', (status, text) => {
    expect(statusMessage(status)).toBe(text);
  });
});

describe('errorFromReply', () => {
  test.each<[string, Record<string, unknown>, string]>([
    ['the server’s own message wins', { message: 'That business name is taken.' }, 'That business name is taken.'],
    ['a reply without a message gets the fixed text', {}, 'That changed while you were looking at it. Refresh the page and try again.'],
    ['a blank message gets the fixed text', { message: '  ' }, 'That changed while you were looking at it. Refresh the page and try again.'],
    ['a message that is not text gets the fixed text', { message: { code: 1 } }, 'That changed while you were looking at it. Refresh the page and try again.'],
  ])('%s', (_name, reply, text) => {
    const error = errorFromReply(409, reply);
    expect(error).toBeInstanceOf(ApiError);
    expect(error).toMatchObject({ status: 409, message: text, name: 'ApiError' });
  });
});

describe('errorSentence', () => {
  test.each<[string, unknown, string]>([
    ['a failed call', new ApiError(409, 'That changed while you were looking at it.'), 'That changed while you were looking at it.'],
    ['a thrown error', new TypeError('Failed to fetch'), 'Failed to fetch'],
    ['an error without words', new Error('  '), 'Something unexpected went wrong.'],
    ['the text a bridge rejects with', 'That payment address is not allowed.', 'That payment address is not allowed.'],
    ['an empty text', '', 'Something unexpected went wrong.'],
    ['a rejection that is neither', { code: 7 }, 'Something unexpected went wrong.'],
    ['a rejection without an error', undefined, 'Something unexpected went wrong.'],
  ])('%s', (_case, failure, sentence) => {
    expect(errorSentence(failure)).toBe(sentence);
  });
});
