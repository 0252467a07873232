import { afterEach, describe, expect, test, vi } from 'vitest';
import { announceChange, onDataChanged } from './broadcast';

const CHANNEL = 'zavo-one';
let otherWindow: BroadcastChannel | undefined;

afterEach(() => {
  otherWindow?.close();
  otherWindow = undefined;
});

function nextMessage(channel: BroadcastChannel): Promise<unknown> {
  return new Promise((resolve) => channel.addEventListener('message', (event) => resolve(event.data), { once: true }));
}

describe('the change broadcast', () => {
  test('tells another window that data changed, with the sender’s clock', async () => {
    otherWindow = new BroadcastChannel(CHANNEL);
    const received = nextMessage(otherWindow);
    const before = Date.now();
    announceChange();
    const message = (await received) as { type: string; at: number };
    expect(message.type).toBe('changed');
    expect(message.at).toBeGreaterThanOrEqual(before);
  });

  test('calls back for "changed" from another window only, until unsubscribed', async () => {
    otherWindow = new BroadcastChannel(CHANNEL);
    const callback = vi.fn();
    const stop = onDataChanged(callback);
    const probe = new BroadcastChannel(CHANNEL);
    try {
      const delivered = () => new Promise((resolve) => probe.addEventListener('message', resolve, { once: true }));

      let arrival = delivered();
      otherWindow.postMessage({ type: 'signed-out', at: 1 });
      await arrival;
      await new Promise((resolve) => setTimeout(resolve, 0));
      expect(callback).not.toHaveBeenCalled();

      arrival = delivered();
      otherWindow.postMessage({ type: 'changed', at: 2 });
      await arrival;
      await vi.waitFor(() => expect(callback).toHaveBeenCalledTimes(1));

      stop();
      arrival = delivered();
      otherWindow.postMessage({ type: 'changed', at: 3 });
      await arrival;
      await new Promise((resolve) => setTimeout(resolve, 0));
      expect(callback).toHaveBeenCalledTimes(1);
    } finally {
      probe.close();
    }
  });
});
