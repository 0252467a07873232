import { fireEvent, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterAll, beforeAll, beforeEach, describe, expect, test, vi } from 'vitest';
import { api, ApiError, type Booking } from '../../api';
import { BookingsScreen } from './BookingsScreen';

vi.mock('../../api', async (original) => ({
  ...(await original<typeof import('../../api')>()),
  api: { bookings: vi.fn(), confirmBooking: vi.fn(), cancelBooking: vi.fn() },
}));

// Auckland in March is 13 hours east of UTC, so the offset sent is known.
const originalZone = process.env.TZ;
beforeAll(() => {
  process.env.TZ = 'Pacific/Auckland';
});
afterAll(() => {
  if (originalZone === undefined) delete process.env.TZ;
  else process.env.TZ = originalZone;
});

const AROHA: Booking = {
  id: 'bk/1',
  status: 'requested',
  customer_name: 'Aroha Ngata',
  job: 'Clear a blocked drain',
  starts_at: null,
  duration_minutes: 90,
  said_time: 'Tuesday morning, early',
  cancel_reason: '',
};
const BEN: Booking = {
  id: 'bk-2',
  status: 'confirmed',
  customer_name: 'Ben Walker',
  job: 'Fix a leaking tap',
  starts_at: '2025-03-11T02:00:00Z',
  duration_minutes: 45,
  said_time: '',
  cancel_reason: '',
};

function booking(changes: Partial<Booking>): Booking {
  return { ...AROHA, ...changes };
}

function deferred<T>() {
  let resolve: (value: T) => void = () => undefined;
  let reject: (reason: unknown) => void = () => undefined;
  const promise = new Promise<T>((onResolve, onReject) => {
    resolve = onResolve;
    reject = onReject;
  });
  return { promise, resolve, reject };
}

beforeEach(() => {
  vi.mocked(api.bookings).mockReset().mockResolvedValue({ bookings: [AROHA, BEN] });
  vi.mocked(api.confirmBooking).mockReset();
  vi.mocked(api.cancelBooking).mockReset();
});

async function cardFor(name: string) {
  return screen.findByRole('article', { name: `Booking for ${name}` });
}

function chooseTime(card: HTMLElement, label: string, value: string) {
  fireEvent.change(within(card).getByLabelText(label), { target: { value } });
}

describe('BookingsScreen: the list', () => {
  test('shows Loading, then one card per booking under the title and subline', async () => {
    render(<BookingsScreen canOperate />);
    expect(screen.getByText('Loading')).toBeInTheDocument();
    expect(screen.getByRole('heading', { level: 1, name: 'Bookings' })).toBeInTheDocument();
    expect(
      screen.getByText(
        'Jobs booked on calls. Confirm the date and time, or cancel. No calendar is connected yet and the customer is not told; ring them as you normally would.',
      ),
    ).toBeInTheDocument();
    const cards = await screen.findAllByRole('article');
    expect(cards.map((card) => card.getAttribute('aria-label'))).toEqual([
      'Booking for Aroha Ngata',
      'Booking for Ben Walker',
    ]);
    expect(cards[0].closest('.office-list')).not.toBeNull();
    expect(screen.queryByText('Loading')).toBeNull();
  });

  test('a failed load shows the message in an alert and no list', async () => {
    vi.mocked(api.bookings).mockRejectedValue(new ApiError(500, 'The bookings could not be read.'));
    render(<BookingsScreen canOperate />);
    expect(await screen.findByRole('alert')).toHaveTextContent('The bookings could not be read.');
    expect(screen.queryByText('Loading')).toBeNull();
    expect(screen.queryByRole('article')).toBeNull();
  });

  test('an empty list offers to check for calls or try a practice call', async () => {
    vi.mocked(api.bookings).mockResolvedValue({ bookings: [] });
    render(<BookingsScreen canOperate />);
    const heading = await screen.findByRole('heading', { name: 'No bookings yet' });
    const block = heading.closest('.empty-state');
    expect(block?.querySelector('.bookings-empty-mark')).not.toBeNull();
    expect(
      screen.getByText('When a caller books a job with your receptionist, it shows here for you to confirm.'),
    ).toHaveClass('muted');
    expect(screen.getByRole('link', { name: 'Check for new calls' })).toHaveAttribute('href', '#calls');
    expect(screen.getByRole('link', { name: 'Try a practice call' })).toHaveAttribute('href', '#practice');
    expect(screen.queryByRole('article')).toBeNull();
  });
});

describe('BookingCard: what a card shows', () => {
  test.each<[string, Booking, string, string | null]>([
    ['a requested booking with no time yet', AROHA, 'To confirm', null],
    ['a confirmed booking with its length', BEN, 'Confirmed', '11 Mar, 3:00 pm, 45 min'],
    ['a time with no length', booking({ starts_at: BEN.starts_at, duration_minutes: null }), 'To confirm', '11 Mar, 3:00 pm'],
    ['a cancelled booking', booking({ status: 'cancelled', cancel_reason: 'Fixed it themselves' }), 'Cancelled', null],
  ])('%s', async (_name, shown, label, time) => {
    vi.mocked(api.bookings).mockResolvedValue({ bookings: [shown] });
    render(<BookingsScreen canOperate />);
    const card = await cardFor(shown.customer_name);
    expect(card).toHaveClass('office-card', 'bookings-booking', `bookings-${shown.status}`);
    const head = card.querySelector('.office-head.static');
    expect(head).not.toBeNull();
    expect(within(card).getByText(label)).toHaveClass('badge', 'outline');
    expect(within(card).getByText(shown.customer_name).tagName).toBe('STRONG');
    expect(within(card).getByText(shown.job)).toBeInTheDocument();
    expect(head?.querySelector('time')?.textContent ?? null).toBe(time);
  });

  test('the said time and the cancel reason show only when there are some', async () => {
    vi.mocked(api.bookings).mockResolvedValue({
      bookings: [AROHA, BEN, booking({ id: 'bk-3', customer_name: 'Cara', status: 'cancelled', cancel_reason: 'Went elsewhere' })],
    });
    render(<BookingsScreen canOperate />);
    expect(within(await cardFor('Aroha Ngata')).getByText('On the call: Tuesday morning, early')).toHaveClass('muted');
    expect(within(await cardFor('Ben Walker')).queryByText(/On the call|Why cancelled/)).toBeNull();
    expect(within(await cardFor('Cara')).getByText('Why cancelled: Went elsewhere')).toHaveClass('muted');
  });

  test.each<[string, Booking, string, string, string]>([
    ['a requested booking is confirmed', AROHA, 'Date and time', 'Confirm', '90'],
    ['a confirmed booking is moved', BEN, 'Move to', 'Move', '45'],
    ['a booking with no length starts at an hour', booking({ duration_minutes: null }), 'Date and time', 'Confirm', '60'],
    ['a booking with a zero length starts at an hour', booking({ duration_minutes: 0 }), 'Date and time', 'Confirm', '60'],
  ])('%s', async (_name, shown, fieldLabel, button, minutes) => {
    vi.mocked(api.bookings).mockResolvedValue({ bookings: [shown] });
    render(<BookingsScreen canOperate />);
    const card = await cardFor(shown.customer_name);
    expect(within(card).getByLabelText(fieldLabel)).toHaveValue('');
    expect(within(card).getByLabelText('Minutes')).toHaveValue(Number(minutes));
    expect(within(card).getByRole('button', { name: button })).toBeDisabled();
    expect(within(card).getByRole('button', { name: 'Cancel booking' })).toBeEnabled();
    expect(within(card).getByRole('textbox', { name: `Why cancel the booking for ${shown.customer_name}` })).toHaveAttribute(
      'placeholder',
      'Why (optional)',
    );
  });

  test('a cancelled booking, and every booking for someone who cannot operate, offers no actions', async () => {
    vi.mocked(api.bookings).mockResolvedValue({ bookings: [booking({ status: 'cancelled' })] });
    const { unmount } = render(<BookingsScreen canOperate />);
    const cancelled = await cardFor('Aroha Ngata');
    expect(within(cancelled).queryByRole('button')).toBeNull();
    expect(within(cancelled).queryByRole('textbox')).toBeNull();
    unmount();

    vi.mocked(api.bookings).mockResolvedValue({ bookings: [AROHA, BEN] });
    render(<BookingsScreen canOperate={false} />);
    await cardFor('Aroha Ngata');
    expect(screen.queryByRole('button')).toBeNull();
    expect(document.querySelector('.bookings-booking-actions')).toBeNull();
  });
});

describe('BookingCard: confirming and moving', () => {
  test.each<[string, string, number]>([
    ['the minutes as a number', '120', 120],
    ['an hour when the minutes are emptied', '', 60],
    ['the longest booking', '720', 720],
  ])('sends the local time with its offset and %s', async (_name, typed, sent) => {
    const user = userEvent.setup();
    vi.mocked(api.confirmBooking).mockResolvedValue({ ...AROHA, status: 'confirmed', starts_at: '2025-03-09T20:30:00Z' });
    render(<BookingsScreen canOperate />);
    const card = await cardFor('Aroha Ngata');
    chooseTime(card, 'Date and time', '2025-03-10T09:30');
    await user.clear(within(card).getByLabelText('Minutes'));
    if (typed) await user.type(within(card).getByLabelText('Minutes'), typed);
    await user.click(within(card).getByRole('button', { name: 'Confirm' }));
    expect(api.confirmBooking).toHaveBeenCalledWith('bk/1', '2025-03-10T09:30:00+13:00', sent);
  });

  test.each(['20', '735', '0', '-15'])('minutes of %s are refused by the field before anything is sent', async (typed) => {
    const user = userEvent.setup();
    render(<BookingsScreen canOperate />);
    const card = await cardFor('Aroha Ngata');
    chooseTime(card, 'Date and time', '2025-03-10T09:30');
    await user.clear(within(card).getByLabelText('Minutes'));
    await user.type(within(card).getByLabelText('Minutes'), typed);
    await user.click(within(card).getByRole('button', { name: 'Confirm' }));
    expect(api.confirmBooking).not.toHaveBeenCalled();
  });

  test('the returned booking replaces only its own card, and the list is not read again', async () => {
    const user = userEvent.setup();
    const moved = { ...AROHA, status: 'confirmed' as const, starts_at: '2025-03-09T20:30:00Z', duration_minutes: 90 };
    vi.mocked(api.confirmBooking).mockResolvedValue(moved);
    render(<BookingsScreen canOperate />);
    const card = await cardFor('Aroha Ngata');
    chooseTime(card, 'Date and time', '2025-03-10T09:30');
    await user.click(within(card).getByRole('button', { name: 'Confirm' }));

    expect(await within(card).findByText('Confirmed')).toHaveClass('badge');
    expect(card).toHaveClass('bookings-confirmed');
    expect(card.querySelector('time')).toHaveTextContent('10 Mar, 9:30 am, 90 min');
    expect(within(card).getByRole('button', { name: 'Move' })).toBeInTheDocument();
    expect(within(card).getByLabelText('Move to')).toBeInTheDocument();
    expect(within(await cardFor('Ben Walker')).getByText('Confirmed')).toBeInTheDocument();
    expect(api.bookings).toHaveBeenCalledTimes(1);
  });
});

describe('BookingCard: cancelling', () => {
  test.each([
    ['an empty reason is sent as empty text', ''],
    ['a reason is sent as typed', 'Sorted it  themselves'],
  ])('%s', async (_name, reason) => {
    const user = userEvent.setup();
    vi.mocked(api.cancelBooking).mockResolvedValue({ ...AROHA, status: 'cancelled', cancel_reason: reason });
    render(<BookingsScreen canOperate />);
    const card = await cardFor('Aroha Ngata');
    if (reason) await user.type(within(card).getByRole('textbox', { name: 'Why cancel the booking for Aroha Ngata' }), reason);
    await user.click(within(card).getByRole('button', { name: 'Cancel booking' }));
    expect(api.cancelBooking).toHaveBeenCalledWith('bk/1', reason);
    expect(await within(card).findByText('Cancelled')).toHaveClass('badge');
    expect(card).toHaveClass('bookings-cancelled');
    expect(within(card).queryByRole('button')).toBeNull();
  });

  test('the reason field holds at most 300 characters', async () => {
    render(<BookingsScreen canOperate />);
    const card = await cardFor('Aroha Ngata');
    expect(within(card).getByRole('textbox', { name: 'Why cancel the booking for Aroha Ngata' })).toHaveAttribute('maxLength', '300');
  });
});

describe('BookingCard: changes in flight and failures', () => {
  test('a failure shows on that card only and leaves the booking as it was', async () => {
    const user = userEvent.setup();
    vi.mocked(api.cancelBooking).mockRejectedValue(new ApiError(409, 'That booking changed meanwhile.'));
    render(<BookingsScreen canOperate />);
    const aroha = await cardFor('Aroha Ngata');
    await user.click(within(aroha).getByRole('button', { name: 'Cancel booking' }));

    expect(await within(aroha).findByRole('alert')).toHaveTextContent('That booking changed meanwhile.');
    expect(within(await cardFor('Ben Walker')).queryByRole('alert')).toBeNull();
    expect(within(aroha).getByText('To confirm')).toBeInTheDocument();
    expect(aroha).not.toHaveClass('bookings-cancelled');
    expect(within(aroha).getByRole('button', { name: 'Cancel booking' })).toBeEnabled();
  });

  test('the error clears when the next change starts', async () => {
    const user = userEvent.setup();
    vi.mocked(api.cancelBooking).mockRejectedValueOnce(new ApiError(500, 'Try again.'));
    const second = deferred<Booking>();
    vi.mocked(api.cancelBooking).mockReturnValueOnce(second.promise);
    render(<BookingsScreen canOperate />);
    const card = await cardFor('Aroha Ngata');
    await user.click(within(card).getByRole('button', { name: 'Cancel booking' }));
    await within(card).findByRole('alert');
    await user.click(within(card).getByRole('button', { name: 'Cancel booking' }));
    expect(within(card).queryByRole('alert')).toBeNull();
    second.resolve({ ...AROHA, status: 'cancelled' });
    await within(card).findByText('Cancelled');
  });

  test('each card works on its own: while one change runs, only that card is disabled', async () => {
    const user = userEvent.setup();
    const confirming = deferred<Booking>();
    const cancelling = deferred<Booking>();
    vi.mocked(api.confirmBooking).mockReturnValue(confirming.promise);
    vi.mocked(api.cancelBooking).mockReturnValue(cancelling.promise);
    render(<BookingsScreen canOperate />);
    const aroha = await cardFor('Aroha Ngata');
    const ben = await cardFor('Ben Walker');

    chooseTime(aroha, 'Date and time', '2025-03-10T09:30');
    await user.click(within(aroha).getByRole('button', { name: 'Confirm' }));
    const arohaControls = [...within(aroha).getAllByRole('button'), ...aroha.querySelectorAll('input')];
    for (const control of arohaControls) expect(control).toBeDisabled();
    expect(within(ben).getByRole('button', { name: 'Cancel booking' })).toBeEnabled();
    for (const control of ben.querySelectorAll('input')) expect(control).toBeEnabled();

    await user.click(within(ben).getByRole('button', { name: 'Cancel booking' }));
    expect(within(ben).getByRole('button', { name: 'Cancel booking' })).toBeDisabled();
    expect(api.confirmBooking).toHaveBeenCalledTimes(1);
    expect(api.cancelBooking).toHaveBeenCalledWith('bk-2', '');

    cancelling.resolve({ ...BEN, status: 'cancelled' });
    await within(ben).findByText('Cancelled');
    for (const control of arohaControls) expect(control).toBeDisabled();

    confirming.resolve({ ...AROHA, status: 'confirmed', starts_at: '2025-03-09T20:30:00Z' });
    expect(await within(aroha).findByRole('button', { name: 'Move' })).toBeEnabled();
    expect(within(aroha).getByRole('button', { name: 'Cancel booking' })).toBeEnabled();
    expect(ben).toHaveClass('bookings-cancelled');
  });
});
