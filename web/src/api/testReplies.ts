import { vi } from 'vitest';

/** A recorded call of the stubbed `fetch`. */
export interface SentRequest {
  url: string;
  init: RequestInit;
  headers: Headers;
}

export function jsonReply(body: unknown, status = 200): Response {
  return new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } });
}

/** A reply whose body arrives as the given chunks, as a stream would. */
export function chunkedReply(chunks: (string | Uint8Array)[], options: { failAfter?: boolean } = {}): Response {
  const encoder = new TextEncoder();
  const queue = chunks.map((chunk) => (typeof chunk === 'string' ? encoder.encode(chunk) : chunk));
  // One chunk per read, so a failure comes only after every chunk was delivered.
  const body = new ReadableStream<Uint8Array>({
    pull(controller) {
      const next = queue.shift();
      if (next) controller.enqueue(next);
      else if (options.failAfter) controller.error(new TypeError('network connection lost'));
      else controller.close();
    },
  });
  return new Response(body, { status: 200, headers: { 'Content-Type': 'application/x-ndjson' } });
}

/** An image reply whose blob the page's own file reader can read (jsdom's reader takes only its own blobs). */
export function imageReply(bytes: number[], type = 'image/png'): Response {
  const reply = new Response(null, { status: 200 });
  Object.defineProperty(reply, 'blob', { value: async () => new Blob([new Uint8Array(bytes)], { type }) });
  return reply;
}

/** Replaces `fetch` with one that records each request and answers with `answer`. */
export function stubFetch(answer: (request: SentRequest) => Response | Promise<Response>) {
  const sent: SentRequest[] = [];
  const fetchStub = vi.fn(async (input: RequestInfo | URL, init: RequestInit = {}) => {
    const request = { url: String(input), init, headers: new Headers(init.headers) };
    sent.push(request);
    return answer(request);
  });
  vi.stubGlobal('fetch', fetchStub);
  return { sent, fetchStub };
}

/** Counts the "changed" messages this window posts. */
export function countAnnouncements() {
  return vi.spyOn(BroadcastChannel.prototype, 'postMessage');
}
