import { describe, expect, test } from 'vitest';
import { readNdjson, type StreamMessage } from './ndjson';
import { chunkedReply } from './testReplies';

async function readAll(chunks: (string | Uint8Array)[]): Promise<StreamMessage[]> {
  const messages: StreamMessage[] = [];
  const body = chunkedReply(chunks).body;
  if (!body) throw new Error('no body');
  await readNdjson(body, (message) => messages.push(message));
  return messages;
}

const bytes = (text: string) => new TextEncoder().encode(text);

describe('readNdjson', () => {
  test('joins lines split across chunks', async () => {
    expect(await readAll(['{"type":"st', 'ep","n":1}\n{"type"', ':"done"}\n'])).toEqual([
      { type: 'step', n: 1 },
      { type: 'done' },
    ]);
  });

  test('hands over several messages of one chunk in order', async () => {
    expect(await readAll(['{"n":1}\n{"n":2}\n{"n":3}\n'])).toEqual([{ n: 1 }, { n: 2 }, { n: 3 }]);
  });

  test('skips lines that are not JSON objects and carries on', async () => {
    expect(await readAll(['{"n":1}\nnot json\n\n   \n[1,2]\n"text"\n42\nnull\n{"n":2}\r\n'])).toEqual([{ n: 1 }, { n: 2 }]);
  });

  test('drops the text after the last newline', async () => {
    expect(await readAll(['{"n":1}\n{"n":2}'])).toEqual([{ n: 1 }]);
  });

  test('keeps a character whose bytes are split across chunks', async () => {
    const line = bytes('{"text":"Kia ora, Māori ✓ 🙂"}\n');
    const macron = line.indexOf(0xc4);
    const emoji = line.indexOf(0xf0);
    expect(
      await readAll([line.slice(0, macron + 1), line.slice(macron + 1, emoji + 2), line.slice(emoji + 2)]),
    ).toEqual([{ text: 'Kia ora, Māori ✓ 🙂' }]);
  });
});
