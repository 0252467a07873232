import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { api, ApiError, type PracticeAnswer, type ProductAccount } from '../../api';
import { PracticeScreen } from './PracticeScreen';

vi.mock('../../api', async (original) => ({
  ...(await original<typeof import('../../api')>()),
  api: { productAccount: vi.fn(), practice: vi.fn() },
}));

const ACCOUNT: ProductAccount = {
  linked: true,
  mode: 'direct',
  name: '',
  businesses: [
    { id: 'qb 1', name: 'Harbourside Plumbing', role: 'owner' },
    { id: 'qb 2', name: 'Second Business', role: 'owner' },
  ],
  can_link: true,
  reason: '',
  can_set_up: false,
};

function answer(text: string, changes: Partial<PracticeAnswer> = {}): PracticeAnswer {
  return {
    answer: text,
    safety: { verdict: 'allow', reason: '', checked_by: 'policy model' },
    noted: [],
    ended: false,
    facts: { assistant_name: 'Kiri', business_name: 'Harbourside Plumbing', source: 'approved' },
    ...changes,
  };
}

const GREETING = answer('Kia ora, Harbourside Plumbing, Kiri speaking.');

function deferred<T>() {
  let resolve: (value: T) => void = () => undefined;
  let reject: (reason: unknown) => void = () => undefined;
  const promise = new Promise<T>((onResolve, onReject) => {
    resolve = onResolve;
    reject = onReject;
  });
  return { promise, resolve, reject };
}

const scrolled = vi.fn();

beforeEach(() => {
  vi.mocked(api.productAccount).mockReset().mockResolvedValue(ACCOUNT);
  vi.mocked(api.practice).mockReset().mockResolvedValue(GREETING);
  scrolled.mockReset();
  Element.prototype.scrollIntoView = scrolled;
});

afterEach(() => {
  Reflect.deleteProperty(Element.prototype, 'scrollIntoView');
});

const startButton = () => screen.findByRole('button', { name: 'Start a practice call' });
const transcriptLines = () => within(screen.getByRole('list', { name: 'Practice call' })).getAllByRole('listitem');
const field = () => screen.getByRole('textbox', { name: 'What the caller says' });

async function startCall(user: ReturnType<typeof userEvent.setup>) {
  const start = await startButton();
  await waitFor(() => expect(start).toBeEnabled());
  await user.click(start);
  await screen.findByRole('list', { name: 'Practice call' });
}

async function say(user: ReturnType<typeof userEvent.setup>, words: string) {
  await user.type(field(), words);
  await user.click(screen.getByRole('button', { name: 'Say it' }));
}

describe('PracticeScreen: before a call', () => {
  test('the title, the empty line, the placeholder heading and the footer', async () => {
    render(<PracticeScreen canOperate />);
    expect(screen.getByRole('heading', { level: 1, name: 'Practice call' })).toBeInTheDocument();
    expect(
      screen.getByText(
        'Try your receptionist before going live. Type what a caller would say. No one is called, nothing is booked or sent, and it costs nothing.',
      ),
    ).toHaveClass('subline');
    expect(screen.getByRole('heading', { name: 'Your receptionist' })).toHaveAttribute('id', 'practice-h');
    expect(screen.getByText('Demo facts')).toHaveClass('badge', 'outline');
    expect(screen.getByText('Start a practice call to hear how your receptionist answers.')).toHaveClass('empty');
    expect(screen.queryByRole('list', { name: 'Practice call' })).toBeNull();
    expect(screen.queryByRole('textbox')).toBeNull();
    expect(screen.getByText('Every answer goes through the safety check first, as it will on real calls.')).toHaveClass(
      'muted',
    );
    expect(await startButton()).toHaveClass('primary');
  });

  test('the start button waits for the business to be known', async () => {
    const account = deferred<ProductAccount>();
    vi.mocked(api.productAccount).mockReturnValue(account.promise);
    render(<PracticeScreen canOperate />);
    expect(api.productAccount).toHaveBeenCalledWith('quen');
    expect(await startButton()).toBeDisabled();
    account.resolve(ACCOUNT);
    await waitFor(async () => expect(await startButton()).toBeEnabled());
  });

  test.each<[string, () => void, string | null]>([
    ['the first business is practised with', () => undefined, 'qb 1'],
    ['no business means none', () => vi.mocked(api.productAccount).mockResolvedValue({ ...ACCOUNT, businesses: [] }), null],
    ['a failed lookup means none', () => vi.mocked(api.productAccount).mockRejectedValue(new ApiError(502, 'Down.')), null],
  ])('%s', async (_name, arrange, business) => {
    arrange();
    const user = userEvent.setup();
    render(<PracticeScreen canOperate />);
    await startCall(user);
    expect(api.practice).toHaveBeenCalledWith('', business);
    expect(screen.queryByRole('alert')).toBeNull();
  });

  test('someone who cannot operate sees the notice and cannot start', async () => {
    render(<PracticeScreen canOperate={false} />);
    expect(screen.getByText('Practice calls need the operator role or higher.')).toHaveClass('notice');
    await waitFor(() => expect(api.productAccount).toHaveBeenCalled());
    expect(await startButton()).toBeDisabled();
  });
});

describe('PracticeScreen: a call', () => {
  test('starting gives the greeting as the receptionist, with the facts it used', async () => {
    const user = userEvent.setup();
    vi.mocked(api.practice).mockResolvedValue({
      ...GREETING,
      facts: { ...GREETING.facts, note: 'Prices come from your approved facts.' },
    });
    render(<PracticeScreen canOperate />);
    await startCall(user);

    const [greeting] = transcriptLines();
    expect(transcriptLines()).toHaveLength(1);
    expect(greeting).toHaveClass('quen');
    expect(greeting).toHaveTextContent('Kiri');
    expect(within(greeting).getByText('Kia ora, Harbourside Plumbing, Kiri speaking.')).toBeInTheDocument();
    expect(screen.getByRole('heading', { name: 'Kiri, Harbourside Plumbing' })).toBeInTheDocument();
    expect(screen.getByText('Your approved facts')).toHaveClass('badge', 'outline');
    expect(screen.getByText('Prices come from your approved facts.')).toHaveClass('muted');
    expect(screen.queryByText('Start a practice call to hear how your receptionist answers.')).toBeNull();
    expect(field()).toHaveFocus();
    expect(field()).toHaveAttribute('maxLength', '500');
    expect(field()).toHaveAttribute('placeholder', 'How much to clear a blocked drain?');
  });

  test('demo facts and a receptionist with no name', async () => {
    const user = userEvent.setup();
    vi.mocked(api.practice).mockResolvedValue(
      answer('Hello, you are through to the demo.', {
        facts: { assistant_name: '', business_name: 'Demo Plumbing', source: 'demo' },
      }),
    );
    render(<PracticeScreen canOperate />);
    await startCall(user);
    expect(screen.getByText('Demo facts')).toBeInTheDocument();
    expect(screen.getByRole('heading', { name: 'Your receptionist, Demo Plumbing' })).toBeInTheDocument();
    expect(within(transcriptLines()[0]).getByText('Receptionist')).toHaveClass('practice-speaker');
  });

  test('saying something sends only the newest trimmed words and adds both lines', async () => {
    const user = userEvent.setup();
    render(<PracticeScreen canOperate />);
    await startCall(user);
    vi.mocked(api.practice).mockResolvedValueOnce(answer('A call-out is $95 incl GST.'));
    await say(user, '  How much is a call-out?  ');
    vi.mocked(api.practice).mockResolvedValueOnce(answer('Tomorrow at 9 works.'));
    await say(user, 'Can you come tomorrow?');

    await waitFor(() => expect(transcriptLines()).toHaveLength(5));
    expect(vi.mocked(api.practice).mock.calls).toEqual([
      ['', 'qb 1'],
      ['How much is a call-out?', 'qb 1'],
      ['Can you come tomorrow?', 'qb 1'],
    ]);
    const lines = transcriptLines();
    expect(lines.map((line) => line.className)).toEqual(['quen', 'practice-them', 'quen', 'practice-them', 'quen']);
    expect(within(lines[1]).getByText('You, as the caller')).toHaveClass('practice-speaker');
    expect(within(lines[1]).getByText('How much is a call-out?')).toBeInTheDocument();
    expect(within(lines[4]).getByText('Kiri')).toHaveClass('practice-speaker');
    expect(field()).toHaveValue('');
    expect(scrolled).toHaveBeenLastCalledWith({ block: 'nearest' });
    expect(scrolled.mock.contexts.at(-1)).toBe(lines[4]);
  });

  test.each<[string, PracticeAnswer['safety'], string[], string[]]>([
    [
      'let through',
      { verdict: 'allow', reason: '', checked_by: 'policy model' },
      ['Safety check: passed (policy model).'],
      [],
    ],
    [
      'words changed still reads as passed',
      { verdict: 'replace', reason: '', checked_by: 'policy model' },
      ['Safety check: passed (policy model).'],
      [],
    ],
    [
      'check switched off',
      { verdict: 'allow', reason: '', checked_by: 'none' },
      ['Not checked: the safety check is switched off.'],
      [],
    ],
    ['no checker named', { verdict: 'allow', reason: '', checked_by: '' }, [], []],
    [
      'held',
      { verdict: 'hold', reason: 'The price is not in your facts.', checked_by: 'policy model' },
      [],
      ['The safety check held the planned answer: The price is not in your facts.'],
    ],
  ])('safety lines when the answer was %s', async (_name, safety, passedLines, heldLines) => {
    const user = userEvent.setup();
    vi.mocked(api.practice).mockResolvedValue(answer('I will check that and call you back.', { safety }));
    render(<PracticeScreen canOperate />);
    await startCall(user);
    const [line] = transcriptLines();
    expect([...line.querySelectorAll('.safety-ok')].map((node) => node.textContent)).toEqual(passedLines);
    expect([...line.querySelectorAll('.notice')].map((node) => node.textContent)).toEqual(heldLines);
    // Whatever the markup, a held answer never reads as passed.
    if (heldLines.length > 0) expect(line).not.toHaveTextContent('Safety check: passed');
  });

  test('each noted item shows as practice, without nesting list items', async () => {
    const user = userEvent.setup();
    vi.mocked(api.practice).mockResolvedValue(answer('Got it.', { noted: ['Booking: Tuesday 9 am', 'Caller: Aroha'] }));
    render(<PracticeScreen canOperate />);
    await startCall(user);
    const [line] = transcriptLines();
    expect(within(line).getByText('Would note: Booking: Tuesday 9 am (practice: nothing is saved)')).toHaveClass(
      'small',
      'muted',
    );
    expect(within(line).getByText('Would note: Caller: Aroha (practice: nothing is saved)')).toBeInTheDocument();
    expect(line.querySelector('li')).toBeNull();
  });

  test('an ended call shows the hung-up line, hides the form and offers a new call', async () => {
    const user = userEvent.setup();
    render(<PracticeScreen canOperate />);
    await startCall(user);
    expect(screen.getByRole('button', { name: 'Start again' })).not.toHaveClass('primary');
    vi.mocked(api.practice).mockResolvedValueOnce(answer('Thanks for calling, bye.', { ended: true }));
    await say(user, 'Thanks, bye');

    expect(await screen.findByText('The caller hung up. Start again to try something else.')).toBeInTheDocument();
    expect(screen.queryByRole('textbox', { name: 'What the caller says' })).toBeNull();
    expect(transcriptLines()).toHaveLength(3);
    expect(await startButton()).toHaveClass('primary');
  });

  test('starting again clears the lines and the hung-up line, and asks with empty words', async () => {
    const user = userEvent.setup();
    render(<PracticeScreen canOperate />);
    await startCall(user);
    vi.mocked(api.practice).mockResolvedValueOnce(answer('Bye.', { ended: true }));
    await say(user, 'Bye');
    await screen.findByText('The caller hung up. Start again to try something else.');

    vi.mocked(api.practice).mockResolvedValueOnce(answer('Kia ora again.'));
    await user.click(await startButton());
    await screen.findByText('Kia ora again.');
    expect(transcriptLines()).toHaveLength(1);
    expect(screen.queryByText('The caller hung up. Start again to try something else.')).toBeNull();
    expect(vi.mocked(api.practice).mock.calls.at(-1)).toEqual(['', 'qb 1']);
  });
});

describe('PracticeScreen: waiting and failures', () => {
  test('buttons and the field while an answer is awaited', async () => {
    const user = userEvent.setup();
    render(<PracticeScreen canOperate />);
    await startCall(user);
    const sayButton = screen.getByRole('button', { name: 'Say it' });
    expect(sayButton).toBeDisabled();
    await user.type(field(), '   ');
    expect(sayButton).toBeDisabled();

    const pending = deferred<PracticeAnswer>();
    vi.mocked(api.practice).mockReturnValueOnce(pending.promise);
    await say(user, 'Hello?');
    expect(screen.getByRole('button', { name: 'Answering' })).toBeDisabled();
    expect(field()).toBeDisabled();
    expect(screen.getByRole('button', { name: 'Start again' })).toBeDisabled();

    pending.resolve(answer('Yes, hello.'));
    expect(await screen.findByRole('button', { name: 'Say it' })).toBeDisabled();
    expect(field()).toBeEnabled();
    // The focus comes back once the page has settled after the answer.
    await waitFor(() => expect(field()).toHaveFocus());
    expect(screen.getByRole('button', { name: 'Start again' })).toBeEnabled();
  });

  test('a failed answer shows its message, keeps the lines, and the call goes on', async () => {
    const user = userEvent.setup();
    render(<PracticeScreen canOperate />);
    await startCall(user);
    vi.mocked(api.practice).mockRejectedValueOnce(new ApiError(503, 'The receptionist is busy. Try again.'));
    await say(user, 'Are you there?');

    expect(await screen.findByRole('alert')).toHaveTextContent('The receptionist is busy. Try again.');
    expect(transcriptLines()).toHaveLength(1);
    expect(field()).toBeEnabled();

    vi.mocked(api.practice).mockResolvedValueOnce(answer('Sorry, yes, I am here.'));
    await say(user, 'Hello?');
    await screen.findByText('Sorry, yes, I am here.');
    expect(screen.queryByRole('alert')).toBeNull();
    expect(transcriptLines()).toHaveLength(3);
    expect(vi.mocked(api.practice).mock.calls.at(-1)).toEqual(['Hello?', 'qb 1']);
  });

  test('a failed start adds no line and leaves the start button as it was', async () => {
    const user = userEvent.setup();
    vi.mocked(api.practice).mockRejectedValueOnce(new ApiError(500, 'Something went wrong.'));
    render(<PracticeScreen canOperate />);
    const start = await startButton();
    await waitFor(() => expect(start).toBeEnabled());
    await user.click(start);
    expect(await screen.findByRole('alert')).toHaveTextContent('Something went wrong.');
    expect(screen.queryByRole('list', { name: 'Practice call' })).toBeNull();
    expect(await startButton()).toBeEnabled();
  });
});
