import { act, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { api, ApiError, type PhoneRecord } from '../../../api';
import { deferred, NUMBERS, phone, TWILIO } from '../../../shared/frontDeskFixtures';
import { PhoneLinePanel, TWILIO_CONSOLE_URL } from './PhoneLinePanel';

const BUSINESS = 'qb 1';

beforeEach(() => {
  vi.spyOn(api, 'quenPhone').mockResolvedValue(phone());
  vi.spyOn(api, 'quenConnectTwilio').mockResolvedValue(phone({ twilio: TWILIO }));
  vi.spyOn(api, 'quenPhoneNumbers').mockResolvedValue({ numbers: NUMBERS });
  vi.spyOn(api, 'quenChooseNumber').mockResolvedValue(phone({ twilio: TWILIO }));
  vi.spyOn(api, 'quenDisconnectTwilio').mockResolvedValue(phone());
});

afterEach(() => {
  vi.restoreAllMocks();
});

function panel() {
  return screen.getByRole('region', { name: 'Phone line' });
}

/** Matches a paragraph by its whole text, however it is split into bold and plain pieces. */
const line = (text: string) => (_: string, element: Element | null) => element?.tagName === 'P' && element.textContent === text;

async function loaded() {
  await screen.findByText(/reach your receptionist|No phone number yet|ZAVO's own line/);
  return panel();
}

describe('PhoneLinePanel', () => {
  test('shows Loading until the line is known; a failed load shows its message only', async () => {
    const { unmount } = render(<PhoneLinePanel business={BUSINESS} canChange />);
    expect(screen.getByText('Loading your phone line')).toBeInTheDocument();
    await loaded();
    expect(screen.queryByText('Loading your phone line')).toBeNull();
    expect(api.quenPhone).toHaveBeenCalledWith(BUSINESS);
    unmount();

    vi.mocked(api.quenPhone).mockRejectedValue(new ApiError(503, 'The phone line could not be read.'));
    render(<PhoneLinePanel business={BUSINESS} canChange />);
    expect(await screen.findByRole('alert')).toHaveTextContent('The phone line could not be read.');
    expect(screen.queryByText('Loading your phone line')).toBeNull();
    expect(screen.queryByRole('button')).toBeNull();
  });

  test.each<[string, PhoneRecord, string]>([
    ['with a number', phone({ zavo_line: true, phone_number: '+6448880000' }), "Calls come in on +64 4 888 0000, ZAVO's own line."],
    ['without a number', phone({ zavo_line: true, twilio: TWILIO }), "This business runs on ZAVO's own line."],
  ])("ZAVO's own line %s shows one line and nothing else", async (_, record, text) => {
    vi.mocked(api.quenPhone).mockResolvedValue(record);
    render(<PhoneLinePanel business={BUSINESS} canChange />);
    const block = await loaded();
    const paragraphs = within(block).getAllByText((_, element) => element?.tagName === 'P');
    expect(paragraphs.map((paragraph) => paragraph.textContent)).toEqual([text]);
    expect(within(block).queryByRole('button')).toBeNull();
    expect(within(block).queryByRole('textbox')).toBeNull();
  });

  test.each<[string, PhoneRecord, string, boolean]>([
    ['a chosen number', phone({ phone_number: '+6498870001' }), 'Calls to +64 9 887 0001 reach your receptionist.', true],
    [
      'no number yet',
      phone(),
      'No phone number yet. Your receptionist answers on your own Twilio number, so the number and its call costs stay yours.',
      false,
    ],
  ])('the line with %s', async (_, record, text, forwarding) => {
    vi.mocked(api.quenPhone).mockResolvedValue(record);
    render(<PhoneLinePanel business={BUSINESS} canChange />);
    const block = await loaded();
    expect(within(block).getByText(line(text))).toBeInTheDocument();
    const forward =
      "To have your receptionist answer your existing business number, ask your phone company to forward calls to +64 9 887 0001 when you're busy or after hours.";
    expect(within(block).queryByText(forward) !== null).toBe(forwarding);
  });

  test('without an account: the three steps, the fields, and Connect once both fields hold more than spaces', async () => {
    const user = userEvent.setup();
    render(<PhoneLinePanel business={BUSINESS} canChange />);
    const block = await loaded();
    const steps = within(block).getAllByRole('listitem').map((item) => item.textContent);
    expect(steps).toEqual([
      `Sign in to your Twilio account at ${new URL(TWILIO_CONSOLE_URL).host} (or create one).`,
      'Buy a phone number that can take voice calls, under Phone Numbers.',
      'Copy the Account SID and Auth Token from the account dashboard into the boxes below.',
    ]);
    expect(within(block).getByRole('link', { name: new URL(TWILIO_CONSOLE_URL).host })).toHaveAttribute('href', TWILIO_CONSOLE_URL);
    const sid = within(block).getByLabelText('Account SID');
    const token = within(block).getByLabelText('Auth Token');
    expect(sid).toHaveAttribute('maxlength', '64');
    expect(sid).toHaveAttribute('spellcheck', 'false');
    expect(token).toHaveAttribute('type', 'password');
    expect(token).toHaveAttribute('autocomplete', 'new-password');
    const connect = within(block).getByRole('button', { name: 'Connect Twilio' });
    expect(connect).toBeDisabled();
    await user.type(sid, '   ');
    await user.type(token, 'secret');
    expect(connect).toBeDisabled();
    await user.type(sid, 'AC1');
    expect(connect).toBeEnabled();
  });

  test('when accounts cannot be stored the form shows, with the notice, but nothing can be used', async () => {
    const user = userEvent.setup();
    vi.mocked(api.quenPhone).mockResolvedValue(phone({ ready: false }));
    render(<PhoneLinePanel business={BUSINESS} canChange />);
    const block = await loaded();
    expect(within(block).getByText("Phone accounts can't be stored safely right now. ZAVO is fixing this.")).toHaveClass('notice');
    expect(within(block).getByLabelText('Account SID')).toBeDisabled();
    expect(within(block).getByLabelText('Auth Token')).toBeDisabled();
    await user.type(within(block).getByLabelText('Account SID'), 'AC1');
    expect(within(block).getByRole('button', { name: 'Connect Twilio' })).toBeDisabled();
    expect(api.quenConnectTwilio).not.toHaveBeenCalled();
  });

  test('connect, list, choose with its note, then disconnect forgets the list and the note', async () => {
    const user = userEvent.setup();
    const note = 'Calls to +6498870003 now reach your receptionist.';
    vi.mocked(api.quenChooseNumber).mockResolvedValue(phone({ twilio: TWILIO, phone_number: '+6498870003', note }));
    render(<PhoneLinePanel business={BUSINESS} canChange />);
    const block = await loaded();
    await user.type(within(block).getByLabelText('Account SID'), '  AC0123  ');
    await user.type(within(block).getByLabelText('Auth Token'), ' s3cret ');
    await user.click(within(block).getByRole('button', { name: 'Connect Twilio' }));

    expect(api.quenConnectTwilio).toHaveBeenCalledWith(BUSINESS, 'AC0123', 's3cret');
    const list = await within(block).findByRole('list');
    expect(api.quenPhoneNumbers).toHaveBeenCalledWith(BUSINESS);
    expect(within(block).getByText(/^Twilio account/)).toHaveTextContent(`Twilio account ${TWILIO.name} ${TWILIO.account}`);
    expect(within(block).queryByLabelText('Account SID')).toBeNull();
    const items = within(list).getAllByRole('listitem');
    expect(items.map((item) => within(item).queryByRole('button')?.textContent ?? item.textContent)).toEqual([
      'Use this number',
      '+64 9 887 0002 Texts onlyNo voice calls',
      'Use this number',
    ]);

    await user.click(within(items[2]).getByRole('button', { name: 'Use this number' }));
    expect(api.quenChooseNumber).toHaveBeenCalledWith(BUSINESS, '+6498870003');
    expect(await within(block).findByRole('status')).toHaveTextContent(note);
    expect(within(block).getByText(line('Calls to +64 9 887 0003 reach your receptionist.'))).toBeInTheDocument();
    // The list stays after a choice, with the new number marked as in use.
    const chosen = within(within(block).getByRole('list')).getAllByRole('listitem')[2];
    expect(chosen).toHaveClass('receptionist-current');
    expect(within(chosen).getByText('In use')).toHaveClass('receptionist-live');

    vi.mocked(api.quenDisconnectTwilio).mockResolvedValue(phone({ phone_number: '+6498870003' }));
    await user.click(within(block).getByRole('button', { name: 'Disconnect Twilio' }));
    expect(await within(block).findByLabelText('Account SID')).toHaveValue('');
    expect(within(block).queryByRole('status')).toBeNull();
    expect(within(block).queryByText('Texts only')).toBeNull();

    // Connecting again starts without the old list until the numbers are read afresh.
    const reading = deferred<{ numbers: typeof NUMBERS }>();
    vi.mocked(api.quenPhoneNumbers).mockReturnValue(reading.promise);
    await user.type(within(block).getByLabelText('Account SID'), 'AC0123');
    await user.type(within(block).getByLabelText('Auth Token'), 's3cret');
    await user.click(within(block).getByRole('button', { name: 'Connect Twilio' }));
    expect(await within(block).findByRole('button', { name: 'Reading your numbers' })).toBeDisabled();
    expect(within(block).queryByText('Texts only')).toBeNull();
    reading.resolve({ numbers: [] });
    expect(
      await within(block).findByText('No numbers in this Twilio account yet. Buy one in the Twilio console, then try again.'),
    ).toBeInTheDocument();
  });

  test('connecting works but the numbers cannot be read: the account shows with the error and Choose a number stays', async () => {
    const user = userEvent.setup();
    vi.mocked(api.quenPhoneNumbers).mockRejectedValueOnce(new ApiError(502, 'Twilio did not answer.'));
    render(<PhoneLinePanel business={BUSINESS} canChange />);
    const block = await loaded();
    await user.type(within(block).getByLabelText('Account SID'), 'AC0123');
    await user.type(within(block).getByLabelText('Auth Token'), 's3cret');
    await user.click(within(block).getByRole('button', { name: 'Connect Twilio' }));
    expect(await within(block).findByRole('alert')).toHaveTextContent('Twilio did not answer.');
    expect(within(block).getByText(TWILIO.account)).toBeInTheDocument();
    const choose = within(block).getByRole('button', { name: 'Choose a number' });
    expect(choose).toBeEnabled();
    await user.click(choose);
    expect(await within(block).findByText('Main line')).toBeInTheDocument();
    expect(within(block).queryByRole('alert')).toBeNull();
  });

  test('a connected account shows its last error, and offers Change number while a number is in use', async () => {
    const user = userEvent.setup();
    vi.mocked(api.quenPhone).mockResolvedValue(
      phone({ phone_number: '+6498870001', twilio: { name: '', account: 'AC99', last_error: 'The token was refused.' } }),
    );
    render(<PhoneLinePanel business={BUSINESS} canChange />);
    const block = await loaded();
    expect(within(block).getByText('The token was refused.')).toHaveClass('error');
    expect(within(block).getByText(/^Twilio account/)).toHaveTextContent(/^Twilio account AC99$/);
    await user.click(within(block).getByRole('button', { name: 'Change number' }));
    const list = await within(block).findByRole('list');
    expect(within(list).getAllByRole('listitem')[0]).toHaveClass('receptionist-current');
    expect(within(list).getAllByRole('button', { name: 'Use this number' })).toHaveLength(1);
  });

  type Running = 'quenConnectTwilio' | 'quenPhoneNumbers' | 'quenDisconnectTwilio';
  test.each<[string, PhoneRecord, (block: HTMLElement) => Promise<void>, string, Running]>([
    [
      'connecting',
      phone(),
      async (block) => {
        await userEvent.type(within(block).getByLabelText('Account SID'), 'AC1');
        await userEvent.type(within(block).getByLabelText('Auth Token'), 'x');
        await userEvent.click(within(block).getByRole('button', { name: 'Connect Twilio' }));
      },
      'Connecting',
      'quenConnectTwilio',
    ],
    [
      'reading the numbers',
      phone({ twilio: TWILIO }),
      (block) => userEvent.click(within(block).getByRole('button', { name: 'Choose a number' })),
      'Reading your numbers',
      'quenPhoneNumbers',
    ],
    [
      'disconnecting',
      phone({ twilio: TWILIO }),
      (block) => userEvent.click(within(block).getByRole('button', { name: 'Disconnect Twilio' })),
      'Disconnecting',
      'quenDisconnectTwilio',
    ],
  ])('while %s the button says so and every control waits', async (_, record, start, running, request) => {
    vi.mocked(api.quenPhone).mockResolvedValue(record);
    const pending = deferred<never>();
    vi.mocked(api[request]).mockImplementation(() => pending.promise);
    render(<PhoneLinePanel business={BUSINESS} canChange />);
    const block = await loaded();
    await start(block);
    expect(within(block).getByRole('button', { name: running })).toBeDisabled();
    for (const button of within(block).getAllByRole('button')) expect(button).toBeDisabled();
    pending.reject(new ApiError(500, 'Not this time.'));
    expect(await within(block).findByRole('alert')).toHaveTextContent('Not this time.');
    expect(within(block).queryByRole('button', { name: running })).toBeNull();
    for (const button of within(block).getAllByRole('button')) expect(button).toBeEnabled();
  });

  test('choosing a number says Connecting on that number only', async () => {
    const user = userEvent.setup();
    const choosing = deferred<PhoneRecord>();
    vi.mocked(api.quenPhone).mockResolvedValue(phone({ twilio: TWILIO }));
    vi.mocked(api.quenChooseNumber).mockReturnValue(choosing.promise);
    render(<PhoneLinePanel business={BUSINESS} canChange />);
    const block = await loaded();
    await user.click(within(block).getByRole('button', { name: 'Choose a number' }));
    const items = within(await within(block).findByRole('list')).getAllByRole('listitem');
    await user.click(within(items[0]).getByRole('button', { name: 'Use this number' }));
    expect(within(items[0]).getByRole('button', { name: 'Connecting' })).toBeDisabled();
    expect(within(items[2]).getByRole('button', { name: 'Use this number' })).toBeDisabled();
    choosing.resolve(phone({ twilio: TWILIO, phone_number: '+6498870001' }));
    expect(await within(items[0]).findByText('In use')).toBeInTheDocument();
    // A choice without a note shows none.
    expect(within(block).queryByRole('status')).toBeNull();
  });

  test('someone who is not an admin sees the form with everything locked', async () => {
    render(<PhoneLinePanel business={BUSINESS} canChange={false} />);
    const block = await loaded();
    expect(within(block).getByLabelText('Account SID')).toBeDisabled();
    expect(within(block).getByLabelText('Auth Token')).toBeDisabled();
    expect(within(block).getByRole('button', { name: 'Connect Twilio' })).toBeDisabled();
  });

  test('a late answer for the previous business is not shown, and the typed token is not carried over', async () => {
    const user = userEvent.setup();
    const first = deferred<PhoneRecord>();
    vi.mocked(api.quenPhone).mockReturnValueOnce(first.promise).mockResolvedValueOnce(phone());
    const { rerender } = render(<PhoneLinePanel business="qb 1" canChange />);
    rerender(<PhoneLinePanel business="qb 2" canChange />);
    const block = await loaded();
    expect(api.quenPhone).toHaveBeenLastCalledWith('qb 2');
    await user.type(within(block).getByLabelText('Auth Token'), 'secret');
    await act(async () => {
      first.resolve(phone({ phone_number: '+6400000001' }));
      await first.promise;
    });
    expect(within(panel()).queryByText('+6400000001')).toBeNull();

    vi.mocked(api.quenPhone).mockResolvedValueOnce(phone());
    rerender(<PhoneLinePanel business="qb 3" canChange />);
    expect(await within(await loaded()).findByLabelText('Auth Token')).toHaveValue('');
  });
});
