import { fireEvent, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeEach, describe, expect, test, vi } from 'vitest';
import { api, ApiError, type BusinessChanges, type BusinessDetails, type Holiday, type Profile } from '../../api';
import { rolesOf } from '../../frame/roles';
import { AccountRow } from './AccountRow';
import { BusinessForm } from './BusinessForm';

vi.mock('../../api', async (original) => ({
  ...(await original<typeof import('../../api')>()),
  api: { business: vi.fn(), saveBusiness: vi.fn() },
}));

const WORKDAY: [string, string] = ['07:30', '17:00'];
const LATER_HOLIDAYS: Holiday[] = Array.from({ length: 15 }, (_, index) => ({
  date: `2026-03-${String(index + 1).padStart(2, '0')}`,
  name: `Holiday ${index + 2}`,
}));
const BUSINESS: BusinessDetails = {
  saved: false,
  trade: 'Plumber',
  trades: ['Builder', 'Electrician', 'Plumber'],
  area: 'Porirua',
  hours: { mon: WORKDAY, tue: WORKDAY, wed: null, thu: WORKDAY, fri: ['07:30', '16:00'], sat: null, sun: null },
  holiday_region: 'wellington',
  regions: [
    { key: 'auckland', name: 'Auckland', covers: 'Auckland, Northland, Waikato' },
    { key: 'wellington', name: 'Wellington', covers: 'Wellington, Manawatū-Whanganui' },
  ],
  closed_on_holidays: true,
  holidays: [{ date: '2026-02-06', name: 'Waitangi Day' }, ...LATER_HOLIDAYS],
  gst_registered: false,
  gst_number: '',
};
const VIEWER: Profile = {
  user_id: 'u-2',
  organization_id: 'o-1',
  organization_name: 'Harbourside Plumbing',
  display_name: 'Sam Ngata',
  role: 'viewer',
};
const SAVED_LINE = 'Saved. Your team uses these from now on.';
const HOURS_ERROR = 'Some opening hours need fixing before you can save.';

function deferred<T>() {
  let resolve: (value: T) => void = () => undefined;
  const promise = new Promise<T>((onResolve) => {
    resolve = onResolve;
  });
  return { promise, resolve };
}

beforeEach(() => {
  vi.mocked(api.business).mockReset().mockResolvedValue(BUSINESS);
  vi.mocked(api.saveBusiness).mockReset();
});

const form = () => screen.findByRole('form', { name: 'Your business details' });
const field = (label: string) => screen.getByLabelText(label) as HTMLInputElement;
const saveButton = () => screen.getByRole('button', { name: 'Save your details' });
const sentBody = (): BusinessChanges => vi.mocked(api.saveBusiness).mock.calls[0][0];
const setTime = (label: string, value: string) => fireEvent.change(field(label), { target: { value } });

/** Every control of the form: selects, text, time and check boxes. */
const controls = (root: HTMLElement) => [...root.querySelectorAll('input, select')];

describe('BusinessForm: loading', () => {
  test('says it is opening the details, then shows them with every label tied to its control', async () => {
    render(<BusinessForm isAdmin />);
    expect(screen.getByText('Opening your details.')).toBeInTheDocument();
    const shown = await form();
    expect(shown).toHaveClass('settings-business-form');
    expect(screen.queryByText('Opening your details.')).toBeNull();

    expect(field('Your trade')).toHaveValue('Plumber');
    expect(within(field('Your trade')).getAllByRole('option').map((option) => option.textContent)).toEqual([
      'Choose your trade',
      'Builder',
      'Electrician',
      'Plumber',
    ]);
    expect(within(field('Your trade')).getAllByRole('option')[0]).toHaveValue('');

    expect(field('Where you work')).toHaveValue('Porirua');
    expect(field('Where you work')).toHaveAttribute('maxLength', '120');
    expect(field('Where you work')).toHaveAttribute('placeholder', 'Lower Hutt and Wellington');

    expect(field('Closed on public holidays')).toBeChecked();
    expect(field('Your anniversary day')).toHaveValue('wellington');
    expect(within(field('Your anniversary day')).getAllByRole('option').map((option) => option.textContent)).toEqual([
      'Choose your region',
      'Auckland (Auckland, Northland, Waikato)',
      'Wellington (Wellington, Manawatū-Whanganui)',
    ]);
    expect(within(shown).getByRole('group', { name: 'Public holidays' })).toHaveClass('business-holidays');
    expect(field('Registered for GST (ZAVO ONE adds 15% to every quote and invoice)')).not.toBeChecked();
    expect(saveButton()).toBeEnabled();
  });

  test.each([
    [false, true],
    [true, false],
  ])('when saved is %s, the usual-settings notice shows: %s', async (saved, shows) => {
    vi.mocked(api.business).mockResolvedValue({ ...BUSINESS, saved });
    render(<BusinessForm isAdmin />);
    await form();
    const notice = screen.queryByText(
      "These are the usual settings for a New Zealand trade. Change what's different and save.",
    );
    expect(notice !== null).toBe(shows);
    if (notice) expect(notice).toHaveClass('notice');
  });

  test('a failed load shows only the message', async () => {
    vi.mocked(api.business).mockRejectedValue(new ApiError(500, 'Your details could not be read.'));
    const { container } = render(<BusinessForm isAdmin />);
    expect(await screen.findByRole('alert')).toHaveTextContent('Your details could not be read.');
    expect(container).toHaveTextContent(/^Your details could not be read\.$/);
    expect(screen.queryByRole('form')).toBeNull();
  });

  test('a trade and a region no longer offered stay shown rather than silently changed', async () => {
    vi.mocked(api.business).mockResolvedValue({ ...BUSINESS, trade: 'Farrier', holiday_region: 'chatham' });
    render(<BusinessForm isAdmin />);
    await form();
    expect(field('Your trade')).toHaveValue('Farrier');
    expect(field('Your anniversary day')).toHaveValue('chatham');
  });
});

describe('BusinessForm: opening hours', () => {
  test('one row a day, Monday to Sunday, ticked when open, with its times or "Closed"', async () => {
    render(<BusinessForm isAdmin />);
    const shown = await form();
    const week = within(shown).getByRole('group', { name: 'Opening hours' });
    const rows = [...week.querySelectorAll('.settings-business-day')];
    expect(rows.map((row) => row.querySelector('label')?.textContent)).toEqual([
      'Monday',
      'Tuesday',
      'Wednesday',
      'Thursday',
      'Friday',
      'Saturday',
      'Sunday',
    ]);
    expect(rows.map((row) => (within(row as HTMLElement).queryByText('Closed') ? 'closed' : 'open'))).toEqual([
      'open',
      'open',
      'closed',
      'open',
      'open',
      'closed',
      'closed',
    ]);
    expect(within(week).getAllByRole('checkbox').map((box) => (box as HTMLInputElement).checked)).toEqual([
      true,
      true,
      false,
      true,
      true,
      false,
      false,
    ]);
    expect([field('Friday opens').value, field('Friday closes').value]).toEqual(['07:30', '16:00']);
    expect(field('Friday opens')).toHaveAttribute('type', 'time');
    expect(field('Friday opens').closest('.settings-business-times')).toBe(field('Friday closes').closest('.settings-business-times'));
    expect(within(rows[4] as HTMLElement).getByText('to')).toBeInTheDocument();
    expect(within(rows[2] as HTMLElement).getByText('Closed')).toBeInTheDocument();
    expect(screen.queryByLabelText('Wednesday opens')).toBeNull();
  });

  test('ticking Wednesday opens it 07:30 to 17:00; unticking closes it and saves it as null', async () => {
    const user = userEvent.setup();
    vi.mocked(api.saveBusiness).mockResolvedValue({});
    render(<BusinessForm isAdmin />);
    await form();

    await user.click(field('Wednesday'));
    expect(field('Wednesday')).toBeChecked();
    expect([field('Wednesday opens').value, field('Wednesday closes').value]).toEqual(['07:30', '17:00']);

    await user.click(field('Monday'));
    expect(field('Monday')).not.toBeChecked();
    expect(screen.queryByLabelText('Monday opens')).toBeNull();
    expect(field('Monday').closest('.settings-business-day')).toHaveTextContent('MondayClosed');

    await user.click(saveButton());
    expect(sentBody().hours).toEqual({ ...BUSINESS.hours, wed: ['07:30', '17:00'], mon: null });

    await user.click(field('Wednesday'));
    expect(field('Wednesday').closest('.settings-business-day')).toHaveTextContent('WednesdayClosed');
    await user.click(saveButton());
    expect(vi.mocked(api.saveBusiness).mock.calls[1][0].hours.wed).toBeNull();
  });

  test('ticking a day again after changing its times starts from the usual hours', async () => {
    const user = userEvent.setup();
    render(<BusinessForm isAdmin />);
    await form();
    setTime('Tuesday opens', '06:00');
    await user.click(field('Tuesday'));
    await user.click(field('Tuesday'));
    expect([field('Tuesday opens').value, field('Tuesday closes').value]).toEqual(['07:30', '17:00']);
  });

  test.each([
    ['closes before it opens', 'Thursday closes', '06:00', 'Thursday closes before it opens.'],
    ['closes when it opens', 'Thursday closes', '07:30', 'Thursday opens and closes at the same time.'],
    ['has no opening time', 'Thursday opens', '', 'Thursday needs an opening time.'],
    ['has no closing time', 'Thursday closes', '', 'Thursday needs a closing time.'],
  ])('a day that %s says so by that day, and Save is refused until fixed', async (_name, label, value, sentence) => {
    const user = userEvent.setup();
    vi.mocked(api.saveBusiness).mockResolvedValue({});
    render(<BusinessForm isAdmin />);
    await form();
    setTime(label, value);

    const problem = screen.getByText(sentence);
    expect(problem.closest('.settings-business-day')).toBe(field('Thursday').closest('.settings-business-day'));
    expect(field('Thursday closes')).toHaveAccessibleDescription(sentence);
    expect(field('Thursday closes')).toHaveAttribute('aria-invalid', 'true');
    expect(field('Monday closes')).not.toHaveAttribute('aria-invalid');

    await user.click(saveButton());
    expect(screen.getByRole('alert')).toHaveTextContent(HOURS_ERROR);
    expect(api.saveBusiness).not.toHaveBeenCalled();

    setTime('Thursday opens', '08:00');
    setTime('Thursday closes', '15:00');
    expect(screen.queryByText(sentence)).toBeNull();
    expect(screen.queryByRole('alert')).toBeNull();
    await user.click(saveButton());
    expect(sentBody().hours.thu).toEqual(['08:00', '15:00']);
    expect(await screen.findByRole('status')).toHaveTextContent(SAVED_LINE);
  });

  test('closing a faulty day clears its problem and lets Save through', async () => {
    const user = userEvent.setup();
    vi.mocked(api.saveBusiness).mockResolvedValue({});
    render(<BusinessForm isAdmin />);
    await form();
    setTime('Tuesday closes', '05:00');
    await user.click(saveButton());
    expect(screen.getByRole('alert')).toHaveTextContent(HOURS_ERROR);

    await user.click(field('Tuesday'));
    expect(screen.queryByText('Tuesday closes before it opens.')).toBeNull();
    expect(screen.queryByRole('alert')).toBeNull();
    await user.click(saveButton());
    expect(sentBody().hours.tue).toBeNull();
  });
});

describe('BusinessForm: public holidays', () => {
  test('a closed list names the first holiday and holds the first 14, each as date and name', async () => {
    render(<BusinessForm isAdmin />);
    const shown = await form();
    const list = shown.querySelector('details');
    expect(list).not.toBeNull();
    expect(list).not.toHaveAttribute('open');
    expect(list?.querySelector('summary')).toHaveTextContent(/^Coming up: Waitangi Day, Fri, 6 Feb$/);
    const items = [...(list?.querySelectorAll('li') ?? [])];
    expect(items).toHaveLength(14);
    expect(items[0]).toHaveTextContent('Fri, 6 FebWaitangi Day');
    expect(items[0].querySelector('time')).toHaveAttribute('dateTime', '2026-02-06');
    expect(items[13]).toHaveTextContent('Fri, 13 MarHoliday 14');
    expect(within(list as HTMLElement).queryByText('Holiday 15')).toBeNull();
  });

  test('no list shows when no holidays come back', async () => {
    vi.mocked(api.business).mockResolvedValue({ ...BUSINESS, holidays: [] });
    render(<BusinessForm isAdmin />);
    const shown = await form();
    expect(shown.querySelector('details')).toBeNull();
    expect(screen.queryByText(/Coming up/)).toBeNull();
  });
});

describe('BusinessForm: GST', () => {
  test('the number field and its note show only when registered', async () => {
    const user = userEvent.setup();
    render(<BusinessForm isAdmin />);
    await form();
    expect(screen.queryByLabelText('GST number')).toBeNull();

    await user.click(field('Registered for GST (ZAVO ONE adds 15% to every quote and invoice)'));
    const number = field('GST number');
    expect(number).toHaveAttribute('inputMode', 'numeric');
    expect(number).toHaveAttribute('maxLength', '14');
    expect(number).toHaveAttribute('placeholder', '123-456-789');
    expect(number).toHaveAccessibleDescription('On your IRD letters. With it, your invoices are tax invoices.');

    await user.click(field('Registered for GST (ZAVO ONE adds 15% to every quote and invoice)'));
    expect(screen.queryByLabelText('GST number')).toBeNull();
    expect(screen.queryByText('On your IRD letters. With it, your invoices are tax invoices.')).toBeNull();
  });
});

describe('BusinessForm: saving', () => {
  test('sends exactly the seven editable fields as edited', async () => {
    const user = userEvent.setup();
    vi.mocked(api.saveBusiness).mockResolvedValue({});
    render(<BusinessForm isAdmin />);
    await form();
    await user.selectOptions(field('Your trade'), 'Electrician');
    await user.clear(field('Where you work'));
    await user.type(field('Where you work'), 'Lower Hutt');
    await user.click(field('Closed on public holidays'));
    await user.selectOptions(field('Your anniversary day'), 'auckland');
    await user.click(field('Registered for GST (ZAVO ONE adds 15% to every quote and invoice)'));
    await user.type(field('GST number'), '123-456-789');
    await user.click(saveButton());

    expect(api.saveBusiness).toHaveBeenCalledTimes(1);
    expect(sentBody()).toEqual({
      trade: 'Electrician',
      area: 'Lower Hutt',
      hours: BUSINESS.hours,
      holiday_region: 'auckland',
      closed_on_holidays: false,
      gst_registered: true,
      gst_number: '123-456-789',
    });
  });

  test("lays the reply's fields over the record: what it sends is shown, what it leaves out stays", async () => {
    const user = userEvent.setup();
    vi.mocked(api.saveBusiness).mockResolvedValue({
      saved: true,
      area: 'Lower Hutt and Wellington',
      holiday_region: 'auckland',
      holidays: [{ date: '2026-01-26', name: 'Auckland Anniversary Day' }],
    });
    render(<BusinessForm isAdmin />);
    await form();
    await user.selectOptions(field('Your trade'), 'Builder');
    await user.clear(field('Where you work'));
    await user.type(field('Where you work'), '  Lower Hutt and Wellington ');
    await user.selectOptions(field('Your anniversary day'), 'auckland');
    await user.click(saveButton());

    expect(await screen.findByRole('status')).toHaveTextContent(SAVED_LINE);
    expect(field('Where you work')).toHaveValue('Lower Hutt and Wellington');
    // Left out of the reply: the edit that was saved stays, and so do the lists.
    expect(field('Your trade')).toHaveValue('Builder');
    expect(within(field('Your trade')).getAllByRole('option')).toHaveLength(4);
    expect(within(field('Your anniversary day')).getAllByRole('option')).toHaveLength(3);
    expect(screen.getByText(/^Coming up: Auckland Anniversary Day, Mon, 26 Jan$/)).toBeInTheDocument();
    expect(screen.queryByText(/usual settings for a New Zealand trade/)).toBeNull();
  });

  test('while saving, every control is locked, the button reads Saving and the last result goes', async () => {
    const user = userEvent.setup();
    vi.mocked(api.saveBusiness).mockResolvedValueOnce({});
    const pending = deferred<Partial<BusinessDetails>>();
    vi.mocked(api.saveBusiness).mockReturnValueOnce(pending.promise);
    render(<BusinessForm isAdmin />);
    const shown = await form();
    await user.click(saveButton());
    await screen.findByText(SAVED_LINE);

    await user.click(saveButton());
    expect(screen.getByRole('button', { name: 'Saving' })).toBeDisabled();
    for (const control of controls(shown)) expect(control).toBeDisabled();
    expect(screen.queryByText(SAVED_LINE)).toBeNull();
    expect(shown).toHaveAttribute('aria-busy', 'true');

    pending.resolve({});
    expect(await screen.findByRole('button', { name: 'Save your details' })).toBeEnabled();
    for (const control of controls(shown)) expect(control).toBeEnabled();
    expect(screen.getByText(SAVED_LINE)).toBeInTheDocument();
  });

  test('a failed save shows the message, keeps the edits and does not say Saved', async () => {
    const user = userEvent.setup();
    vi.mocked(api.saveBusiness).mockRejectedValueOnce(new ApiError(400, 'That GST number is not valid.'));
    render(<BusinessForm isAdmin />);
    await form();
    await user.click(field('Saturday'));
    await user.click(field('Registered for GST (ZAVO ONE adds 15% to every quote and invoice)'));
    await user.type(field('GST number'), '12');
    await user.click(saveButton());

    expect(await screen.findByRole('alert')).toHaveTextContent('That GST number is not valid.');
    expect(screen.queryByRole('status')).toBeNull();
    expect(field('Saturday')).toBeChecked();
    expect(field('GST number')).toHaveValue('12');
    expect(saveButton()).toBeEnabled();

    vi.mocked(api.saveBusiness).mockResolvedValueOnce({ gst_number: '123-456-789' });
    await user.clear(field('GST number'));
    await user.type(field('GST number'), '123456789');
    await user.click(saveButton());
    expect(await screen.findByRole('status')).toHaveTextContent(SAVED_LINE);
    expect(screen.queryByRole('alert')).toBeNull();
    expect(field('GST number')).toHaveValue('123-456-789');
  });
});

describe('BusinessForm: for someone who is not an admin', () => {
  test('a viewer reads their role, every business field is locked and there is no Save', async () => {
    vi.mocked(api.business).mockResolvedValue({ ...BUSINESS, gst_registered: true, gst_number: '123-456-789' });
    render(
      <>
        <AccountRow me={VIEWER} />
        <BusinessForm isAdmin={rolesOf(VIEWER.role).isAdmin} />
      </>,
    );
    const shown = await form();
    expect(screen.getByText('Viewer: can read.')).toBeInTheDocument();
    const locked = controls(shown);
    // Trade, area, seven days, the four open days' times, the holiday box and region, the GST box and number.
    expect(locked).toHaveLength(2 + 7 + 8 + 2 + 2);
    for (const control of locked) expect(control).toBeDisabled();
    expect(within(shown).queryByRole('button')).toBeNull();
    expect(within(shown).getByText("Your business's admin changes these.")).toHaveClass('muted');
    expect(api.saveBusiness).not.toHaveBeenCalled();
  });
});
