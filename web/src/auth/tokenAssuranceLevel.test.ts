import { describe, expect, test } from 'vitest';
import { tokenAssuranceLevel } from './tokenAssuranceLevel';

/** A token whose payload is the given text, encoded the URL-safe way without padding. */
function tokenWith(payload: string): string {
  const bytes = new TextEncoder().encode(payload);
  const base64 = btoa(String.fromCharCode(...bytes));
  return `header.${base64.replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '')}.signature`;
}

describe('tokenAssuranceLevel', () => {
  test.each([
    ['aal2 claim', tokenWith('{"aal":"aal2","sub":"u1"}'), 'aal2'],
    ['aal1 claim', tokenWith('{"aal":"aal1"}'), 'aal1'],
    // "?>>" encodes to "Pz4+": the URL-safe form has "-" where standard Base64 has "+".
    ['URL-safe characters in the payload', tokenWith('{"n":"?>>","aal":"aal2"}'), 'aal2'],
    ['payload needing two padding characters', tokenWith('{ "aal":"aal2" }'), 'aal2'],
    ['payload needing one padding character', tokenWith('{"aal":"aal2"}'), 'aal2'],
    ['non-ASCII text in other claims', tokenWith('{"name":"Kōwhai","aal":"aal2"}'), 'aal2'],
    ['a claim that is not text', tokenWith('{"aal":2}'), '2'],
    ['no aal claim', tokenWith('{"sub":"u1"}'), ''],
    ['a null claim', tokenWith('{"aal":null}'), ''],
    ['a payload that is not JSON', tokenWith('not json'), ''],
    ['a payload that is not an object', tokenWith('"aal2"'), ''],
    ['a payload that is not Base64', 'header.***.signature', ''],
    ['a token without dots', 'opaque-development-token', ''],
    ['the empty text', '', ''],
  ])('%s', (_case, token, level) => {
    expect(tokenAssuranceLevel(token)).toBe(level);
  });
});
