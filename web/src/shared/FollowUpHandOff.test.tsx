import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, test, vi } from 'vitest';
import { COPIED, COPY_FAILED, FollowUpHandOff } from './FollowUpHandOff';
import type { FollowUpMessage } from './followUpLinks';

const MESSAGE: FollowUpMessage = {
  subject: 'Booking the cylinder repair',
  contact_name: 'Mere Tane',
  content: 'Kia ora Mere, we can come at 2 pm today.',
  channel: 'email',
  contact_email: 'mere@kowhai.example',
};

function withClipboard(writeText: ((text: string) => Promise<void>) | undefined) {
  Object.defineProperty(navigator, 'clipboard', {
    value: writeText ? { writeText } : undefined,
    configurable: true,
  });
}

afterEach(() => {
  Reflect.deleteProperty(navigator, 'clipboard');
  vi.unstubAllGlobals();
});

describe('handing an approved follow-up to the owner', () => {
  test('says plainly that ZAVO ONE sends nothing, and shows the words in a region the keyboard reaches', () => {
    render(<FollowUpHandOff level={2} standalone message={MESSAGE} />);
    expect(screen.getByRole('heading', { name: 'Send the follow-up to Mere Tane yourself' })).toBeInTheDocument();
    expect(screen.getByText(/ZAVO ONE does not send it/)).toBeInTheDocument();
    const words = screen.getByRole('region', { name: 'The approved message' });
    expect(words).toHaveTextContent(MESSAGE.content);
    expect(words).toHaveAttribute('tabindex', '0');
    expect(screen.getByRole('link', { name: 'Open in your e-mail app' })).toHaveAttribute(
      'href',
      expect.stringMatching(/^mailto:mere@kowhai\.example\?subject=Booking%20the%20cylinder%20repair&body=/),
    );
    expect(screen.queryByRole('button', { name: 'Close' })).toBeNull();
  });

  test.each([
    ['copies the words', async () => undefined, COPIED],
    ['says so when the clipboard refuses', async () => Promise.reject(new DOMException('Denied', 'NotAllowedError')), COPY_FAILED],
    ['says so when there is no clipboard', undefined, COPY_FAILED],
  ])('Copy the message %s', async (_name, write, note) => {
    const writeText = write && vi.fn(write);
    withClipboard(writeText);
    render(<FollowUpHandOff level={2} standalone message={MESSAGE} />);
    await userEvent.click(screen.getByRole('button', { name: 'Copy the message' }));
    expect(await screen.findByRole('status')).toHaveTextContent(note);
    if (writeText) expect(writeText).toHaveBeenCalledExactlyOnceWith(MESSAGE.content);
  });

  test('inside a detail that already shows the words and the state, it leaves them out', () => {
    render(<FollowUpHandOff level={3} standalone={false} message={MESSAGE} />);
    expect(screen.getByRole('heading', { level: 3, name: 'Send the follow-up to Mere Tane yourself' })).toBeInTheDocument();
    expect(screen.queryByRole('region', { name: 'The approved message' })).toBeNull();
    expect(screen.queryByText('Not sent')).toBeNull();
    expect(screen.getByRole('button', { name: 'Copy the message' })).toBeInTheDocument();
  });

  test('without an address the words can still be copied, and the caller stands in for a missing name', () => {
    render(<FollowUpHandOff level={2} standalone message={{ ...MESSAGE, contact_name: '', contact_email: null }} />);
    expect(screen.getByRole('heading', { name: 'Send the follow-up to the caller yourself' })).toBeInTheDocument();
    expect(screen.queryByRole('link')).toBeNull();
    expect(screen.getByText(/send it from your own e-mail or phone/)).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Copy the message' })).toBeInTheDocument();
  });

  test.each([
    ['in a browser a text opens in the messages app', 'https://console.zavo.example/', 1],
    ['in the desktop shell a text is only copied: the shell hands on web and mail links alone', 'appshell://localhost/', 0],
  ])('%s', (_name, href, links) => {
    const url = new URL(href);
    vi.stubGlobal('location', { hostname: url.hostname, protocol: url.protocol });
    render(<FollowUpHandOff level={2} standalone message={{ ...MESSAGE, channel: 'sms', contact_phone: '021 555 0199' }} />);
    expect(screen.queryAllByRole('link', { name: 'Open in your messages app' })).toHaveLength(links);
  });
});
