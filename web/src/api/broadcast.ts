const CHANNEL_NAME = 'zavo-one';

interface ChangedMessage {
  type: 'changed';
  at: number;
}

// Engines without broadcast channels get none, and broadcasting quietly does nothing there.
const channel: BroadcastChannel | null =
  typeof BroadcastChannel === 'function' ? new BroadcastChannel(CHANNEL_NAME) : null;

/** Tells the console's other windows that data changed. The sending window is not told. */
export function announceChange(): void {
  const message: ChangedMessage = { type: 'changed', at: Date.now() };
  channel?.postMessage(message);
}

/** Calls back whenever another window announces a change; returns the function that stops listening. */
export function onDataChanged(callback: () => void): () => void {
  if (!channel) return () => undefined;
  const listener = (event: MessageEvent<unknown>) => {
    const data = event.data;
    if (typeof data === 'object' && data !== null && (data as { type?: unknown }).type === 'changed') callback();
  };
  channel.addEventListener('message', listener);
  return () => channel.removeEventListener('message', listener);
}
