import { act, render, screen, within } from '@testing-library/react';
import userEvent, { type UserEvent } from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { api, ApiError, type Facts, type FrontDesk } from '../../../api';
import { FactsView } from './FactsView';
import { FrontDeskTab } from './FrontDeskTab';
import { deferred, desk, FACTS, phone, VOICES, withDraft } from '../../../shared/frontDeskFixtures';

const BUSINESS = 'qb 1';

const DRAFTED: Facts = {
  about: 'Drains, gas and hot water.',
  hours_note: 'Every day, 7am to 7pm',
  offerings: [{ name: 'Gas fitting', description: 'Certified.', price: '$120 an hour' }],
  faq: [],
};

const FRONT_DESK_CALLS = [
  'quenLearn',
  'quenLearnText',
  'quenEditFacts',
  'quenSaveFacts',
  'quenApproveFacts',
  'quenDiscardDraft',
  'quenSetCaller',
  'quenChooseVoice',
] as const;
type FrontDeskCall = (typeof FRONT_DESK_CALLS)[number];

beforeEach(() => {
  vi.spyOn(api, 'quenFrontDesk').mockResolvedValue(desk());
  vi.spyOn(api, 'quenVoices').mockResolvedValue({ voices: VOICES });
  vi.spyOn(api, 'quenPhone').mockResolvedValue(phone());
  for (const call of FRONT_DESK_CALLS) vi.spyOn(api, call).mockResolvedValue(desk());
});

afterEach(() => {
  vi.restoreAllMocks();
});

async function renderTab(canChange = true) {
  const view = render(<FrontDeskTab business={BUSINESS} canChange={canChange} />);
  await screen.findByRole('heading', { name: /^Getting .* ready$/ });
  return view;
}

/** Every button of the tab outside the phone block, which keeps its own running state. */
function deskButtons() {
  const phoneBlock = screen.getByRole('region', { name: 'Phone line' });
  return screen.getAllByRole('button').filter((button) => !phoneBlock.contains(button));
}

const section = (name: string) => screen.getByRole('region', { name });

describe('FrontDeskTab loading', () => {
  test('shows Loading, then the steps with their count, marks and states', async () => {
    render(<FrontDeskTab business={BUSINESS} canChange />);
    expect(screen.getByText('Loading your front desk')).toBeInTheDocument();
    const steps = await screen.findByRole('region', { name: 'Getting Kiri ready' });
    expect(api.quenFrontDesk).toHaveBeenCalledWith(BUSINESS);
    expect(api.quenVoices).toHaveBeenCalledWith(BUSINESS);
    expect(within(steps).getByText('1 of 3 done')).toBeInTheDocument();
    const items = within(steps).getAllByRole('listitem');
    expect(items.map((item) => [item.className, item.textContent])).toEqual([
      ['receptionist-done', 'Approve what your receptionist may say Read the draft first.Done'],
      ['', 'Choose a voiceTo do'],
      ['', 'Connect your phone lineTo do'],
    ]);
    expect(within(items[0]).getByText('Read the draft first.')).toHaveClass('muted');
    expect(items[0].querySelector('.receptionist-tick')).not.toBeNull();
    expect(screen.queryByText('Loading your front desk')).toBeNull();
  });

  test('a failed load shows its message and nothing else', async () => {
    vi.mocked(api.quenFrontDesk).mockRejectedValue(new ApiError(404, 'That business could not be found.'));
    render(<FrontDeskTab business={BUSINESS} canChange />);
    expect(await screen.findByRole('alert')).toHaveTextContent('That business could not be found.');
    expect(screen.queryByText('Loading your front desk')).toBeNull();
    expect(screen.queryByRole('heading')).toBeNull();
  });

  test.each([
    ['Kiri', 'Getting Kiri ready', 'What Kiri may say on calls'],
    ['', 'Getting your caller ready', 'What your receptionist may say on calls'],
  ])('the receptionist called "%s" names the headings', async (name, steps, facts) => {
    const record = desk();
    vi.mocked(api.quenFrontDesk).mockResolvedValue({ ...record, caller: { ...record.caller, assistant_name: name } });
    await renderTab();
    expect(screen.getByRole('heading', { name: steps })).toHaveAttribute('id', 'fd-steps-h');
    expect(screen.getByRole('heading', { name: facts })).toHaveAttribute('id', 'fd-facts-h');
  });

  test('a late answer for the previous business is not shown, nor a late change', async () => {
    const user = userEvent.setup();
    const first = deferred<FrontDesk>();
    const tama = desk({ caller: { ...desk().caller, assistant_name: 'Tama' } });
    vi.mocked(api.quenFrontDesk).mockReturnValueOnce(first.promise).mockResolvedValue(tama);
    const { rerender } = render(<FrontDeskTab business="qb 1" canChange />);
    rerender(<FrontDeskTab business="qb 2" canChange />);
    expect(await screen.findByRole('heading', { name: 'Getting Tama ready' })).toBeInTheDocument();
    expect(api.quenFrontDesk).toHaveBeenLastCalledWith('qb 2');
    await act(async () => {
      first.resolve(desk());
      await first.promise;
    });
    expect(screen.queryByRole('heading', { name: 'Getting Kiri ready' })).toBeNull();

    // A change still running when the business changes lands nowhere, and typing is not carried over.
    const learning = deferred<FrontDesk>();
    vi.mocked(api.quenLearn).mockReturnValue(learning.promise);
    await user.type(screen.getByRole('textbox', { name: 'Your website address' }), 'https://tama.example.nz');
    await user.click(screen.getByRole('button', { name: 'Read my website' }));
    expect(api.quenLearn).toHaveBeenCalledWith('qb 2', 'https://tama.example.nz');
    rerender(<FrontDeskTab business="qb 3" canChange />);
    await screen.findByRole('heading', { name: 'Getting Tama ready' });
    expect(screen.getByRole('textbox', { name: 'Your website address' })).toHaveValue('');
    await act(async () => {
      learning.resolve(desk(withDraft('tama.example.nz', DRAFTED)));
      await learning.promise;
    });
    expect(screen.queryByText('Draft from tama.example.nz')).toBeNull();
    expect(screen.getByRole('button', { name: 'Read my website' })).toHaveTextContent('Read my website');
  });
});

describe('FrontDeskTab facts', () => {
  test.each([
    ['with questions for the owner', 'harbourside.co.nz', ['Do you charge a call-out fee?', 'Which suburbs do you cover?']],
    ['without questions', '', []],
  ])('a draft %s', async (_, source, questions) => {
    vi.mocked(api.quenFrontDesk).mockResolvedValue(desk(withDraft(source, DRAFTED, questions)));
    await renderTab();
    const heading = screen.getByRole('heading', { name: `Draft from ${source || 'your details'}` });
    expect(heading).toBeInTheDocument();
    expect(screen.getByText('Drains, gas and hot water.')).toBeInTheDocument();
    // The draft is shown, not the approved facts.
    expect(screen.queryByText(FACTS.about)).toBeNull();
    const block = screen.queryByRole('heading', { name: 'Still to answer: add these by hand' });
    if (questions.length === 0) {
      expect(block).toBeNull();
    } else {
      const items = within(block!.parentElement!).getAllByRole('listitem');
      expect(items.map((item) => item.textContent)).toEqual(questions);
    }
  });

  test.each<[string, Partial<FrontDesk>, string | null]>([
    ['approved facts', {}, 'Edit hours, prices and answers'],
    ['nothing approved', { facts_approved: false }, null],
  ])('without a draft: %s', async (_, over, button) => {
    vi.mocked(api.quenFrontDesk).mockResolvedValue(desk(over));
    await renderTab();
    const empty = 'Nothing approved yet. Enter your website above, or type in your details, then check the draft.';
    expect(screen.queryByText(empty) === null).toBe(button !== null);
    expect(screen.queryByText(FACTS.about) !== null).toBe(button !== null);
    if (button) expect(screen.getByRole('button', { name: button })).toBeEnabled();
  });

  test('the facts list: each heading only with content, prices after names, no descriptions', () => {
    const { container, rerender } = render(<FactsView facts={FACTS} />);
    const terms = [...container.querySelectorAll('dt')].map((term) => term.textContent);
    expect(terms).toEqual(['What the business does', 'Services', 'Hours', 'Questions callers ask']);
    const services = [...container.querySelectorAll('dd')][1];
    expect([...services.querySelectorAll('li')].map((item) => item.textContent)).toEqual([
      'Blocked drains, from $180',
      'Hot water cylinders',
    ]);
    expect(within(services).getByText(', from $180')).toHaveClass('muted');
    expect(screen.queryByText('Cleared the same day.')).toBeNull();
    expect(screen.getByText('Do you work weekends?').tagName).toBe('STRONG');
    expect(screen.getByText('Do you work weekends?').parentElement).toHaveTextContent('Do you work weekends? Only for emergencies.');

    rerender(<FactsView facts={{ about: '', hours_note: 'Weekdays', offerings: [], faq: [] }} />);
    expect([...container.querySelectorAll('dt')].map((term) => term.textContent)).toEqual(['Hours']);
  });

  test.each([
    ['19 characters', `   ${'a'.repeat(19)}   `, false],
    ['20 characters', `   ${'a'.repeat(20)}   `, true],
  ])('typed details of %s after trimming', async (_, text, enabled) => {
    const user = userEvent.setup();
    await renderTab();
    const toggle = screen.getByRole('button', { name: 'No website? Type your details' });
    expect(toggle).toHaveAttribute('aria-expanded', 'false');
    await user.click(toggle);
    expect(screen.getByRole('button', { name: 'Hide' })).toHaveAttribute('aria-expanded', 'true');
    const details = screen.getByLabelText('Your business in your own words');
    expect(details).toHaveAttribute('maxlength', '4000');
    await user.type(details, text);
    const draft = screen.getByRole('button', { name: 'Draft from my details' });
    expect(draft.hasAttribute('disabled')).toBe(!enabled);
    await user.click(draft);
    if (enabled) expect(api.quenLearnText).toHaveBeenCalledWith(BUSINESS, text.trim());
    else expect(api.quenLearnText).not.toHaveBeenCalled();
  });

  test.each([
    ['nothing approved yet, it leads', false, true],
    ['facts approved, it steps back', true, false],
  ])('Read my website: with %s', async (_, approved, primary) => {
    const user = userEvent.setup();
    vi.mocked(api.quenFrontDesk).mockResolvedValue(desk({ facts_approved: approved }));
    vi.mocked(api.quenLearn).mockResolvedValue(desk(withDraft('harbourside.co.nz', DRAFTED)));
    await renderTab();
    const read = screen.getByRole('button', { name: 'Read my website' });
    expect(read).toBeDisabled();
    expect(read.classList.contains('primary')).toBe(primary);
    await user.type(screen.getByRole('textbox', { name: 'Your website address' }), '   ');
    expect(read).toBeDisabled();
    await user.type(screen.getByRole('textbox', { name: 'Your website address' }), 'harbourside.co.nz  ');
    await user.click(read);
    expect(api.quenLearn).toHaveBeenCalledWith(BUSINESS, 'harbourside.co.nz');
    expect(await screen.findByRole('heading', { name: 'Draft from harbourside.co.nz' })).toBeInTheDocument();
  });

  test('edit the approved facts, save the draft, reopen, cancel, then approve', async () => {
    const user = userEvent.setup();
    const copied = desk(withDraft('your approved facts', FACTS));
    const saved = desk(withDraft('your approved facts', { ...FACTS, hours_note: 'Every day' }));
    vi.mocked(api.quenEditFacts).mockResolvedValue(copied);
    vi.mocked(api.quenSaveFacts).mockResolvedValue(saved);
    vi.mocked(api.quenApproveFacts).mockResolvedValue(desk({ facts: { ...FACTS, hours_note: 'Every day' } }));
    await renderTab();

    await user.click(screen.getByRole('button', { name: 'Edit hours, prices and answers' }));
    expect(api.quenEditFacts).toHaveBeenCalledWith(BUSINESS);
    const editor = await screen.findByRole('form', { name: 'Edit what your receptionist may say' });
    expect(screen.queryByRole('button', { name: 'Edit' })).toBeNull();
    await user.clear(within(editor).getByLabelText('Hours'));
    await user.type(within(editor).getByLabelText('Hours'), ' Every day ');
    await user.click(within(editor).getByRole('button', { name: 'Save draft' }));
    expect(api.quenSaveFacts).toHaveBeenCalledWith(BUSINESS, { ...FACTS, hours_note: 'Every day' });
    expect(await screen.findByText('Every day')).toBeInTheDocument();
    expect(screen.queryByRole('form', { name: 'Edit what your receptionist may say' })).toBeNull();

    await user.click(screen.getByRole('button', { name: 'Edit' }));
    expect(screen.getByLabelText('Hours')).toHaveValue('Every day');
    await user.click(screen.getByRole('button', { name: 'Cancel' }));
    expect(screen.queryByLabelText('Hours')).toBeNull();
    expect(api.quenEditFacts).toHaveBeenCalledTimes(1);

    // Approving while the editor is open closes it: the answer has no draft left.
    await user.click(screen.getByRole('button', { name: 'Edit' }));
    await user.click(screen.getByRole('button', { name: 'Approve and use on calls' }));
    expect(api.quenApproveFacts).toHaveBeenCalledWith(BUSINESS);
    expect(await screen.findByRole('button', { name: 'Edit hours, prices and answers' })).toBeEnabled();
    expect(screen.queryByRole('form', { name: 'Edit what your receptionist may say' })).toBeNull();
    expect(screen.queryByRole('heading', { name: /^Draft from/ })).toBeNull();
    expect(screen.getByText('Every day')).toBeInTheDocument();

    // A later draft starts in the read-only view: the editor closed with the draft.
    vi.mocked(api.quenLearn).mockResolvedValue(desk(withDraft('harbourside.co.nz', DRAFTED)));
    await user.type(screen.getByRole('textbox', { name: 'Your website address' }), 'harbourside.co.nz');
    await user.click(screen.getByRole('button', { name: 'Read my website' }));
    expect(await screen.findByRole('button', { name: 'Edit' })).toBeEnabled();
    expect(screen.queryByRole('form', { name: 'Edit what your receptionist may say' })).toBeNull();
  });

  test('Discard drops the draft and shows the approved facts again', async () => {
    const user = userEvent.setup();
    vi.mocked(api.quenFrontDesk).mockResolvedValue(desk(withDraft('harbourside.co.nz', DRAFTED)));
    await renderTab();
    await user.click(screen.getByRole('button', { name: 'Discard' }));
    expect(api.quenDiscardDraft).toHaveBeenCalledWith(BUSINESS);
    expect(await screen.findByText(FACTS.about)).toBeInTheDocument();
    expect(screen.queryByText(DRAFTED.about)).toBeNull();
  });
});

type Start = (user: UserEvent) => Promise<void>;

describe('FrontDeskTab running actions', () => {
  const drafted = desk(withDraft('harbourside.co.nz', DRAFTED));
  test.each<[string, FrontDeskCall, FrontDesk, Start]>([
    [
      'Reading your website',
      'quenLearn',
      desk(),
      async (user) => {
        await user.type(screen.getByRole('textbox', { name: 'Your website address' }), 'harbourside.co.nz');
        await user.click(screen.getByRole('button', { name: 'Read my website' }));
      },
    ],
    [
      'Drafting',
      'quenLearnText',
      desk(),
      async (user) => {
        await user.click(screen.getByRole('button', { name: 'No website? Type your details' }));
        await user.type(screen.getByLabelText('Your business in your own words'), 'We fix pipes and drains in Wellington.');
        await user.click(screen.getByRole('button', { name: 'Draft from my details' }));
      },
    ],
    ['Approving', 'quenApproveFacts', drafted, (user) => user.click(screen.getByRole('button', { name: 'Approve and use on calls' }))],
    ['Opening', 'quenEditFacts', desk(), (user) => user.click(screen.getByRole('button', { name: 'Edit hours, prices and answers' }))],
    [
      'Saving',
      'quenSetCaller',
      desk(),
      (user) => user.click(within(section('Name, greeting and answering')).getByRole('button', { name: 'Save' })),
    ],
    [
      'Saving',
      'quenSaveFacts',
      drafted,
      async (user) => {
        await user.click(screen.getByRole('button', { name: 'Edit' }));
        await user.click(screen.getByRole('button', { name: 'Save draft' }));
      },
    ],
  ])('"%s" while %s runs; every control waits, and a failure leaves the record', async (running, call, record, start) => {
    const user = userEvent.setup();
    const pending = deferred<never>();
    vi.mocked(api.quenFrontDesk).mockResolvedValue(record);
    vi.mocked(api[call]).mockImplementation(() => pending.promise);
    await renderTab();
    await start(user);
    expect(api[call]).toHaveBeenCalledOnce();
    expect(screen.getByRole('button', { name: running })).toBeDisabled();
    for (const button of deskButtons()) expect(button).toBeDisabled();
    for (const field of screen.getAllByRole('textbox')) {
      if (!section('Phone line').contains(field)) expect(field).toBeDisabled();
    }
    // The website button keeps its own words while the details are drafting.
    if (running === 'Drafting') expect(screen.queryByRole('button', { name: 'Reading your website' })).toBeNull();

    pending.reject(new ApiError(422, 'That address could not be read.'));
    expect(await screen.findByRole('alert')).toHaveTextContent('That address could not be read.');
    expect(screen.queryByRole('button', { name: running })).toBeNull();
    expect(screen.getByRole('heading', { name: 'Getting Kiri ready' })).toBeInTheDocument();
    expect(screen.getByText(record.draft ? DRAFTED.about : FACTS.about)).toBeInTheDocument();
    for (const button of deskButtons()) {
      if (button.textContent !== 'Read my website' && button.textContent !== 'Draft from my details') expect(button).toBeEnabled();
    }
  });

  test.each<[string, 'quenSetCaller' | 'quenApproveFacts', string, string]>([
    ['Start answering calls', 'quenSetCaller', 'Name, greeting and answering', 'Approve what your receptionist may say first.'],
    ['Save', 'quenSetCaller', 'Name, greeting and answering', 'Enter a phone number callers can be put through to.'],
    ['Approve and use on calls', 'quenApproveFacts', 'What Kiri may say on calls', 'The draft changed. Check it again.'],
  ])('a failed "%s" says why beside its button and takes focus there', async (button, call, block, sentence) => {
    const user = userEvent.setup();
    vi.mocked(api.quenFrontDesk).mockResolvedValue(desk(withDraft('harbourside.co.nz', DRAFTED)));
    vi.mocked(api[call]).mockRejectedValue(new ApiError(409, sentence));
    await renderTab();
    await user.click(within(section(block)).getByRole('button', { name: button }));
    const alert = await within(section(block)).findByRole('alert');
    expect(alert).toHaveTextContent(sentence);
    expect(alert).toHaveFocus();
    expect(screen.getAllByRole('alert')).toHaveLength(1);
  });

  test('the next action clears the previous error', async () => {
    const user = userEvent.setup();
    vi.mocked(api.quenSetCaller).mockRejectedValueOnce(new ApiError(422, 'Enter a phone number callers can be put through to.'));
    await renderTab();
    const save = within(section('Name, greeting and answering')).getByRole('button', { name: 'Save' });
    await user.click(save);
    expect(await screen.findByRole('alert')).toHaveTextContent('Enter a phone number callers can be put through to.');
    await user.click(save);
    await vi.waitFor(() => expect(screen.queryByRole('alert')).toBeNull());
  });
});

describe('FrontDeskTab caller settings', () => {
  test('fields start from the server, are sent as typed, and every answer replaces unsaved typing', async () => {
    const user = userEvent.setup();
    const answered = desk();
    answered.caller = { ...answered.caller, assistant_name: 'Aroha', answering: true };
    vi.mocked(api.quenSetCaller).mockResolvedValueOnce(answered);
    await renderTab();
    const block = section('Name, greeting and answering');
    const name = within(block).getByLabelText("Caller's name");
    const greeting = within(block).getByLabelText('Greeting');
    const transfer = within(block).getByLabelText('Put callers through to');
    expect([name, greeting, transfer].map((field) => (field as HTMLInputElement).value)).toEqual([
      'Kiri',
      'Kia ora, Harbourside Plumbing.',
      '021 555 0199',
    ]);
    expect(transfer).toHaveAttribute('type', 'tel');
    expect(name).toHaveAttribute('maxlength', '30');
    expect(greeting).toHaveAttribute('maxlength', '500');

    await user.clear(name);
    await user.type(name, ' Mere ');
    await user.click(within(block).getByRole('button', { name: 'Save' }));
    expect(api.quenSetCaller).toHaveBeenLastCalledWith(BUSINESS, {
      assistant_name: ' Mere ',
      greeting: 'Kia ora, Harbourside Plumbing.',
      transfer_phone: '021 555 0199',
    });
    expect(await screen.findByRole('heading', { name: 'Getting Aroha ready' })).toBeInTheDocument();
    expect(name).toHaveValue('Aroha');

    await user.type(greeting, ' Unsaved.');
    vi.mocked(api.quenSetCaller).mockResolvedValueOnce(desk());
    await user.click(within(block).getByRole('button', { name: 'Stop answering calls' }));
    expect(api.quenSetCaller).toHaveBeenLastCalledWith(BUSINESS, { answering: false });
    expect(await within(block).findByRole('button', { name: 'Start answering calls' })).toBeEnabled();
    expect(greeting).toHaveValue('Kia ora, Harbourside Plumbing.');
    expect(name).toHaveValue('Kiri');
  });

  test.each([
    [true, 'Stop answering calls', 'Answering calls', 'receptionist-live', false],
    [false, 'Start answering calls', 'Not answering calls', 'muted', true],
  ])('answering %s: the button turns it the other way', async (answering, button, status, statusClass, sent) => {
    const user = userEvent.setup();
    const record = desk();
    vi.mocked(api.quenFrontDesk).mockResolvedValue({ ...record, caller: { ...record.caller, answering } });
    await renderTab();
    const block = section('Name, greeting and answering');
    expect(within(block).getByText(status)).toHaveClass(statusClass);
    await user.click(within(block).getByRole('button', { name: button }));
    expect(api.quenSetCaller).toHaveBeenCalledWith(BUSINESS, { answering: sent });
  });
});

describe('FrontDeskTab voices', () => {
  test('lists the voices, marks the one in use, and chooses another', async () => {
    const user = userEvent.setup();
    const switched = desk();
    switched.caller = { ...switched.caller, voice_id: 'v_sam' };
    vi.mocked(api.quenChooseVoice).mockResolvedValue(switched);
    await renderTab();
    const block = section('Voice');
    const items = within(block).getAllByRole('listitem');
    expect(items.map((item) => item.className)).toEqual(['receptionist-current', '']);
    expect(within(items[0]).getByText('New Zealand, female')).toHaveClass('muted');
    expect(within(items[0]).getByText('In use')).toHaveClass('receptionist-live');
    const sample = items[0].querySelector('audio')!;
    expect(sample).toHaveAttribute('aria-label', 'Hear Aroha');
    expect(sample).toHaveAttribute('src', VOICES[0].preview_url);
    expect(sample).toHaveAttribute('preload', 'none');
    expect(sample).toHaveAttribute('controls');
    expect(within(items[1]).getByText('male')).toHaveClass('muted');
    expect(items[1].querySelector('audio')).toBeNull();

    await user.click(within(items[1]).getByRole('button', { name: 'Use this voice' }));
    expect(api.quenChooseVoice).toHaveBeenCalledWith(BUSINESS, 'v_sam');
    expect(await within(items[1]).findByText('In use')).toBeInTheDocument();
    expect(within(block).getAllByRole('listitem').map((item) => item.className)).toEqual(['', 'receptionist-current']);
  });

  test.each<[string, () => void]>([
    ['failed', () => vi.mocked(api.quenVoices).mockRejectedValue(new ApiError(502, 'The voice service did not answer.'))],
    ['empty', () => vi.mocked(api.quenVoices).mockResolvedValue({ voices: [] })],
  ])('a %s voice list shows the empty line and no error', async (_, answer) => {
    answer();
    await renderTab();
    expect(await screen.findByText('Voices appear here once the voice service is connected.')).toBeInTheDocument();
    expect(screen.queryByRole('alert')).toBeNull();
  });

  test('shows Loading voices until they are known', async () => {
    const voices = deferred<{ voices: typeof VOICES }>();
    vi.mocked(api.quenVoices).mockReturnValue(voices.promise);
    await renderTab();
    expect(within(section('Voice')).getByText('Loading voices')).toBeInTheDocument();
    voices.resolve({ voices: VOICES });
    expect(await within(section('Voice')).findByText('Aroha')).toBeInTheDocument();
  });
});

describe('FrontDeskTab plan and access', () => {
  test.each([
    [{ active: true, name: 'Starter' }, "You're on Starter. See your plan", 'See your plan'],
    [{ active: false, name: '' }, 'No plan yet. Choose a plan', 'Choose a plan'],
  ])('plan %o', async (plan, line, link) => {
    vi.mocked(api.quenFrontDesk).mockResolvedValue(desk({ plan }));
    await renderTab();
    const block = section('Plan');
    expect(within(block).getByRole('link', { name: link })).toHaveAttribute('href', '#plan');
    expect(within(block).getByRole('link', { name: link }).parentElement).toHaveTextContent(line, { normalizeWhitespace: false });
    if (plan.active) expect(within(block).getByText('Starter').tagName).toBe('STRONG');
    expect(within(block).getByText('Setting up and practice calls are free. A plan switches on real calls.')).toHaveClass('muted');
  });

  test('someone who is not an admin sees everything, with every control locked and the notice', async () => {
    vi.mocked(api.quenFrontDesk).mockResolvedValue(desk(withDraft('harbourside.co.nz', DRAFTED, ['Do you charge a call-out fee?'])));
    await renderTab(false);
    await screen.findByText('Aroha');
    await screen.findByLabelText('Account SID');
    expect(
      screen.getByText('Only an admin can change how your receptionist answers. You can see everything here.'),
    ).toHaveClass('notice', 'small');
    expect(screen.getByText('Do you charge a call-out fee?')).toBeInTheDocument();
    for (const button of screen.getAllByRole('button')) expect(button).toBeDisabled();
    for (const field of screen.getAllByRole('textbox')) expect(field).toBeDisabled();
    expect(screen.getByLabelText('Auth Token')).toBeDisabled();
    // Listening to a voice changes nothing, so the samples still play.
    expect(screen.getByLabelText('Hear Aroha')).toBeInTheDocument();
  });

  test('an admin sees no notice', async () => {
    await renderTab(true);
    expect(screen.queryByText(/Only an admin can change/)).toBeNull();
  });
});
