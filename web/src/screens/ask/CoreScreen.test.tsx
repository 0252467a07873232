import { act, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, test, vi } from 'vitest';
import {
  ApiError,
  api,
  type CoreAction,
  type CoreAskReply,
  type CoreConversation,
  type CoreMessage,
  type CoreNote,
  type CoreStatus,
  type Profile,
} from '../../api';
import { CoreScreen, type CoreScreenProps } from './CoreScreen';

afterEach(() => {
  vi.restoreAllMocks();
});

const ME: Profile = {
  user_id: 'u1',
  organization_id: 'o1',
  organization_name: 'Harbourside Plumbing',
  display_name: 'Mere',
  role: 'admin',
};

const STATUS: CoreStatus = {
  brain: 'offline',
  model: 'claude-sonnet',
  routing: 'quick_first',
  daily_limit: 20,
  asked_today: 2,
  suggestions: ['Who should I call first?', 'Is anything wrong?'],
};

const message = (over: Partial<CoreMessage> = {}): CoreMessage => ({
  id: 'a1',
  role: 'assistant',
  text: 'Call Aroha first.',
  actions: [],
  sources: [],
  brain: 'rules',
  note: null,
  created_at: '2025-03-04T09:05:00Z',
  verified: false,
  ...over,
});

const EARLIER: CoreConversation = {
  conversation_id: 'conv 1',
  messages: [message({ id: 'q0', role: 'user', text: 'Anything new?', brain: null }), message({ id: 'a0', text: 'Two new calls.' })],
};
const EMPTY: CoreConversation = { conversation_id: null, messages: [] };
const NOTES: CoreNote[] = [{ id: 'n1', text: 'We close at 4 on Fridays' }];

function reply(question: string, answer: Partial<CoreMessage> = {}, asked_today = 3): CoreAskReply {
  return {
    conversation_id: 'conv 1',
    question: message({ id: `q-${question}`, role: 'user', text: question, brain: null }),
    answer: message({ id: `a-${question}`, text: `About ${question}`, ...answer }),
    asked_today,
  };
}

/** A promise the test settles when it chooses, to look at the page in between. */
function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((yes, no) => {
    resolve = yes;
    reject = no;
  });
  return { promise, resolve, reject };
}

interface Server {
  status?: CoreStatus;
  conversation?: CoreConversation;
  notes?: CoreNote[];
}

function serve({ status = STATUS, conversation = EMPTY, notes = NOTES }: Server = {}) {
  return {
    status: vi.spyOn(api, 'coreStatus').mockResolvedValue(status),
    conversation: vi.spyOn(api, 'coreConversation').mockResolvedValue(conversation),
    notes: vi.spyOn(api, 'coreNotes').mockResolvedValue({ notes }),
  };
}

function renderScreen(over: Partial<CoreScreenProps> = {}) {
  const props: CoreScreenProps = {
    me: ME,
    canOperate: true,
    busy: false,
    initialQuestion: null,
    onInitialQuestionUsed: vi.fn(),
    onAction: vi.fn(),
    ...over,
  };
  const view = render(<CoreScreen {...props} />);
  return { ...view, props };
}

const field = () => screen.getByRole('textbox', { name: 'Your question' });
const askButton = () => screen.getByRole('button', { name: 'Ask' });
const log = () => screen.getByRole('log', { name: 'Conversation with Ask ZAVO' });
const loaded = () => screen.findByText(/left today$/);

describe('opening', () => {
  test('shows the loaded conversation, the allowance and the team notes; the field has the focus', async () => {
    serve({ conversation: EARLIER });
    renderScreen();
    expect(await screen.findByText('Two new calls.')).toBeInTheDocument();
    expect(within(log()).getByText('Anything new?')).toHaveClass('ask-bubble');
    expect(screen.getByText('18 left today')).toBeInTheDocument();
    expect(screen.getByText('We close at 4 on Fridays')).toBeInTheDocument();
    expect(screen.getByText('Only Harbourside Plumbing. Never another business.')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'New conversation' })).toBeEnabled();
    expect(field()).toHaveFocus();
  });

  test('no messages: the welcome with the suggestions as chips that ask themselves', async () => {
    serve();
    const ask = vi.spyOn(api, 'coreAsk').mockResolvedValue(reply('Is anything wrong?'));
    renderScreen();
    await loaded();
    expect(within(log()).getByRole('heading', { name: 'What do you want to know?' })).toBeInTheDocument();
    expect(
      within(log()).getByText('The offline brain answers the common questions below. An admin can turn on Claude for any question.'),
    ).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'New conversation' })).toBeNull();
    await userEvent.click(within(log()).getByRole('button', { name: 'Is anything wrong?' }));
    expect(ask).toHaveBeenCalledWith('Is anything wrong?', null);
    expect(await screen.findByText('About Is anything wrong?')).toBeInTheDocument();
  });

  test('the AI brain explains itself differently in the welcome', async () => {
    serve({ status: { ...STATUS, brain: 'claude' } });
    renderScreen();
    await loaded();
    expect(within(log()).getByText('Ask in your own words. Ask ZAVO looks things up in ZAVO ONE before it answers.')).toBeInTheDocument();
  });

  test.each(['coreStatus', 'coreConversation', 'coreNotes'] as const)('a failure of %s shows its message', async (method) => {
    serve();
    vi.spyOn(api, method).mockRejectedValue(new ApiError(500, 'Ask ZAVO is resting.'));
    renderScreen();
    expect(await screen.findByRole('alert')).toHaveTextContent('Ask ZAVO is resting.');
  });

  test('notes that cannot be loaded cost only the notes: the conversation still opens', async () => {
    serve({ conversation: EARLIER });
    vi.spyOn(api, 'coreNotes').mockRejectedValue(new ApiError(500, 'Ask ZAVO is resting.'));
    renderScreen();
    const notes = await screen.findByRole('region', { name: 'Team notes' });
    expect(await within(notes).findByRole('alert')).toHaveTextContent("The team notes couldn't be loaded. Ask ZAVO is resting.");
    expect(within(log()).getByText('Two new calls.')).toBeInTheDocument();
    expect(field()).toBeEnabled();
  });
});

describe('the brain badge', () => {
  test.each<[string, Partial<CoreStatus>, string, string | null, string]>([
    ['AI for every question', { brain: 'claude', routing: 'ai_always' }, 'AI brain', 'Model: claude-sonnet', 'ink'],
    ['quick answers first', { brain: 'claude', routing: 'quick_first' }, 'Smart: quick answers + AI', 'Model: claude-sonnet', 'ink'],
    ['offline brain, whatever the routing', { brain: 'rules', routing: 'ai_always' }, 'Offline brain, free', null, 'outline'],
  ])('%s', async (_name, over, text, title, style) => {
    serve({ status: { ...STATUS, ...over } });
    renderScreen();
    const badge = await screen.findByText(text, { selector: '.badge' });
    expect(badge).toHaveClass(style);
    if (title) expect(badge).toHaveAttribute('title', title);
    else expect(badge).not.toHaveAttribute('title');
  });

  test('no badge before the status is known', () => {
    vi.spyOn(api, 'coreStatus').mockReturnValue(new Promise(() => undefined));
    vi.spyOn(api, 'coreConversation').mockResolvedValue(EMPTY);
    vi.spyOn(api, 'coreNotes').mockResolvedValue({ notes: [] });
    renderScreen();
    expect(document.querySelector('.badge')).toBeNull();
    expect(screen.queryByText(/left today$/)).toBeNull();
  });
});

describe('the initial question', () => {
  test('is asked once, after loading, in the loaded conversation, and handed back to the frame', async () => {
    const conversation = deferred<CoreConversation>();
    serve();
    vi.spyOn(api, 'coreConversation').mockReturnValue(conversation.promise);
    const ask = vi.spyOn(api, 'coreAsk').mockResolvedValue(reply('Who should I call first?'));
    const { props, rerender } = renderScreen({ initialQuestion: '  Who should I call first?  ' });
    await act(async () => undefined);
    expect(ask).not.toHaveBeenCalled();
    expect(props.onInitialQuestionUsed).not.toHaveBeenCalled();

    await act(async () => conversation.resolve(EARLIER));
    expect(await screen.findByText('About Who should I call first?')).toBeInTheDocument();
    expect(ask).toHaveBeenCalledTimes(1);
    expect(ask).toHaveBeenCalledWith('Who should I call first?', 'conv 1');
    expect(props.onInitialQuestionUsed).toHaveBeenCalledTimes(1);
    // The earlier conversation stays above the new question.
    expect(within(log()).getByText('Two new calls.')).toBeInTheDocument();

    rerender(<CoreScreen {...props} />);
    await act(async () => undefined);
    expect(ask).toHaveBeenCalledTimes(1);
  });

  test('is not asked when loading fails', async () => {
    serve();
    vi.spyOn(api, 'coreConversation').mockRejectedValue(new ApiError(0, 'Offline.'));
    const ask = vi.spyOn(api, 'coreAsk');
    const { props } = renderScreen({ initialQuestion: 'Is anything wrong?' });
    await screen.findByRole('alert');
    expect(ask).not.toHaveBeenCalled();
    expect(props.onInitialQuestionUsed).not.toHaveBeenCalled();
  });

  test('a question handed over while the page is open is asked too', async () => {
    serve({ conversation: EARLIER });
    const ask = vi.spyOn(api, 'coreAsk').mockResolvedValue(reply('Is anything wrong?'));
    const { props, rerender } = renderScreen();
    await loaded();
    rerender(<CoreScreen {...props} initialQuestion="Is anything wrong?" />);
    expect(await screen.findByText('About Is anything wrong?')).toBeInTheDocument();
    expect(ask).toHaveBeenCalledWith('Is anything wrong?', 'conv 1');
    expect(props.onInitialQuestionUsed).toHaveBeenCalledTimes(1);
  });
});

describe('asking', () => {
  test('the question shows at once with the thinking dots, then the server messages replace it', async () => {
    serve({ conversation: EARLIER });
    const answer = deferred<CoreAskReply>();
    const ask = vi.spyOn(api, 'coreAsk').mockReturnValue(answer.promise);
    renderScreen();
    await loaded();
    await userEvent.type(field(), '  How many calls today?  {Enter}');

    expect(ask).toHaveBeenCalledWith('How many calls today?', 'conv 1');
    expect(field()).toHaveValue('');
    expect(within(log()).getByText('How many calls today?')).toHaveClass('ask-bubble');
    expect(within(log()).getByText('Ask ZAVO is looking that up')).toBeInTheDocument();
    expect(askButton()).toBeDisabled();
    expect(screen.getByRole('button', { name: 'New conversation' })).toBeDisabled();
    expect(screen.getByRole('button', { name: 'Is anything wrong?' })).toBeDisabled();

    await act(async () => answer.resolve(reply('How many calls today?', {}, 7)));
    expect(within(log()).getByText('About How many calls today?')).toBeInTheDocument();
    expect(within(log()).getAllByText('How many calls today?')).toHaveLength(1);
    expect(within(log()).queryByText('Ask ZAVO is looking that up')).toBeNull();
    expect(screen.getByText('13 left today')).toBeInTheDocument();
    expect(field()).toHaveFocus();
  });

  test('a failed question goes back into the field and its bubble is removed', async () => {
    serve({ conversation: EARLIER });
    vi.spyOn(api, 'coreAsk').mockRejectedValue(new ApiError(429, "You've asked 20 questions today. Ask again tomorrow."));
    renderScreen();
    await loaded();
    await userEvent.type(field(), 'Who called last?{Enter}');

    expect(await screen.findByRole('alert')).toHaveTextContent("You've asked 20 questions today. Ask again tomorrow.");
    expect(field()).toHaveValue('Who called last?');
    expect(field()).toHaveFocus();
    expect(within(log()).queryByText('Who called last?')).toBeNull();
    expect(within(log()).getAllByRole('group', { name: 'Was this helpful?' })).toHaveLength(1);
    expect(screen.getByText('18 left today')).toBeInTheDocument();
  });

  test('the error clears when the next question goes out', async () => {
    serve();
    vi.spyOn(api, 'coreAsk').mockRejectedValueOnce(new ApiError(500, 'Try again.')).mockResolvedValueOnce(reply('Again'));
    renderScreen();
    await loaded();
    await userEvent.type(field(), 'Again{Enter}');
    await screen.findByRole('alert');
    await userEvent.click(askButton());
    expect(await screen.findByText('About Again')).toBeInTheDocument();
    expect(screen.queryByRole('alert')).toBeNull();
  });

  test('one question at a time: asks while one is under way are ignored', async () => {
    serve();
    const answer = deferred<CoreAskReply>();
    const ask = vi.spyOn(api, 'coreAsk').mockReturnValue(answer.promise);
    const { props, rerender } = renderScreen();
    await loaded();
    await userEvent.click(within(log()).getByRole('button', { name: 'Who should I call first?' }));
    await userEvent.type(field(), 'And then?{Enter}');
    rerender(<CoreScreen {...props} initialQuestion="Is anything wrong?" />);
    await act(async () => undefined);
    expect(ask).toHaveBeenCalledTimes(1);
    expect(field()).toHaveValue('And then?');
    await act(async () => answer.resolve(reply('Who should I call first?')));
  });

  test('a blank question is not sent', async () => {
    serve();
    const ask = vi.spyOn(api, 'coreAsk');
    renderScreen();
    await loaded();
    await userEvent.type(field(), '   ');
    expect(askButton()).toBeDisabled();
    await userEvent.type(field(), '{Enter}');
    expect(ask).not.toHaveBeenCalled();
  });

  test('with 20 of 20 asked, the field and the button are disabled and none are left', async () => {
    serve({ status: { ...STATUS, daily_limit: 20, asked_today: 20 } });
    renderScreen();
    expect(await screen.findByText('0 left today')).toBeInTheDocument();
    expect(field()).toBeDisabled();
    expect(askButton()).toBeDisabled();
    // The suggested questions would ask too, in the welcome and in the side panel.
    const suggestions = STATUS.suggestions.flatMap((text) => screen.getAllByRole('button', { name: text }));
    expect(suggestions).toHaveLength(2 * STATUS.suggestions.length);
    for (const suggestion of suggestions) expect(suggestion).toBeDisabled();
  });

  test('the last question of the day disables the field once answered', async () => {
    serve({ status: { ...STATUS, asked_today: 19 } });
    vi.spyOn(api, 'coreAsk').mockResolvedValue(reply('Last one', {}, 20));
    renderScreen();
    expect(await screen.findByText('1 left today')).toBeInTheDocument();
    await userEvent.type(field(), 'Last one{Enter}');
    expect(await screen.findByText('0 left today')).toBeInTheDocument();
    expect(field()).toBeDisabled();
  });

  test('AI answers left count down only for answers the AI gave', async () => {
    serve({ status: { ...STATUS, brain: 'claude', ai_daily_limit: 10, ai_asked_today: 4 } });
    vi.spyOn(api, 'coreAsk')
      .mockResolvedValueOnce(reply('First', { brain: 'claude' }))
      .mockResolvedValueOnce(reply('Second', { brain: 'rules' }, 4));
    renderScreen();
    expect(await screen.findByText('6 AI answers left today')).toBeInTheDocument();
    await userEvent.type(field(), 'First{Enter}');
    expect(await screen.findByText('5 AI answers left today')).toBeInTheDocument();
    await userEvent.type(field(), 'Second{Enter}');
    await screen.findByText('About Second');
    expect(screen.getByText('5 AI answers left today')).toBeInTheDocument();
  });

  test('a new conversation forgets the messages, and the next question starts afresh on the server', async () => {
    serve({ conversation: EARLIER });
    const ask = vi.spyOn(api, 'coreAsk').mockResolvedValue(reply('Fresh start'));
    renderScreen();
    await screen.findByText('Two new calls.');
    await userEvent.click(screen.getByRole('button', { name: 'New conversation' }));
    expect(screen.queryByText('Two new calls.')).toBeNull();
    expect(screen.queryByRole('button', { name: 'New conversation' })).toBeNull();
    expect(field()).toHaveFocus();
    await userEvent.type(field(), 'Fresh start{Enter}');
    expect(ask).toHaveBeenCalledWith('Fresh start', null);
  });

  test('the conversation scrolls to its end when a question goes out', async () => {
    serve({ conversation: EARLIER });
    vi.spyOn(api, 'coreAsk').mockResolvedValue(reply('Scroll'));
    const scrolled = vi.fn();
    Element.prototype.scrollTo = scrolled;
    try {
      renderScreen();
      await loaded();
      scrolled.mockClear();
      await userEvent.type(field(), 'Scroll{Enter}');
      await screen.findByText('About Scroll');
      expect(scrolled).toHaveBeenCalledWith(expect.objectContaining({ behavior: 'smooth' }));
    } finally {
      Reflect.deleteProperty(Element.prototype, 'scrollTo');
    }
  });
});

describe('an answer', () => {
  const ANSWER = message({
    id: 'a 9',
    text: 'Two calls wait:\n- Aroha\n- Ben',
    note: 'Ben asked not to be called after 5.',
    sources: ['Calls', 'Drafts'],
    brain: 'claude',
    verified: true,
    actions: [
      { kind: 'open', label: 'Open calls', target: '#calls' },
      { kind: 'import', label: 'Check for new calls' },
      { kind: 'draft', label: 'Draft follow-ups' },
      { kind: 'open_approval', label: 'Open the draft', approval_id: 'ap1' },
    ],
  });

  async function showAnswer(over: Partial<CoreScreenProps> = {}, answer: CoreMessage = ANSWER) {
    serve({ conversation: { conversation_id: 'conv 1', messages: [answer] } });
    const view = renderScreen(over);
    await screen.findByText('Two calls wait:');
    return view;
  }

  test('shows its text, note, meta line and the check mark', async () => {
    await showAnswer();
    expect(within(log()).getAllByRole('listitem').map((item) => item.textContent)).toEqual(['Aroha', 'Ben']);
    expect(screen.getByText('Ben asked not to be called after 5.')).toHaveClass('ask-note');
    expect(screen.getByText(/ · From Calls, Drafts · AI brain$/)).toBeInTheDocument();
    expect(screen.getByText('Checked against your data')).toBeInTheDocument();
  });

  test.each<[string, boolean, boolean, string[]]>([
    ['an operator', true, false, []],
    ['a user who only reads', false, false, ['Check for new calls', 'Draft follow-ups']],
    ['anyone while the app is busy', true, true, ['Open calls', 'Check for new calls', 'Draft follow-ups', 'Open the draft']],
  ])('for %s: the disabled actions', async (_name, canOperate, busy, disabled) => {
    await showAnswer({ canOperate, busy });
    const buttons = ANSWER.actions.map((action) => screen.getByRole('button', { name: action.label }));
    expect(buttons.filter((button) => button.hasAttribute('disabled')).map((button) => button.textContent)).toEqual(disabled);
  });

  test('the first action is the primary one, and each hands itself to the frame', async () => {
    const { props } = await showAnswer();
    expect(screen.getByRole('button', { name: 'Open calls' })).toHaveClass('primary');
    expect(screen.getByRole('button', { name: 'Open the draft' })).not.toHaveClass('primary');
    await userEvent.click(screen.getByRole('button', { name: 'Open the draft' }));
    expect(props.onAction).toHaveBeenCalledWith<[CoreAction]>(ANSWER.actions[3]);
  });

  test.each<[string, CoreMessage['feedback'], boolean, boolean]>([
    ['not rated', undefined, false, false],
    ['rated helpful', 'up', true, false],
    ['rated not helpful', 'down', false, true],
  ])('%s: the pressed buttons', async (_name, feedback, up, down) => {
    await showAnswer({}, { ...ANSWER, feedback });
    const group = screen.getByRole('group', { name: 'Was this helpful?' });
    expect(within(group).getByRole('button', { name: 'Helpful' })).toHaveAttribute('aria-pressed', String(up));
    expect(within(group).getByRole('button', { name: 'Not helpful' })).toHaveAttribute('aria-pressed', String(down));
  });

  test('rating takes the feedback the server keeps', async () => {
    const rate = vi.spyOn(api, 'rateCoreAnswer').mockResolvedValue({ feedback: 'down' });
    await showAnswer({}, { ...ANSWER, feedback: 'up' });
    await userEvent.click(screen.getByRole('button', { name: 'Not helpful' }));
    expect(rate).toHaveBeenCalledWith('a 9', 'down');
    await waitFor(() => expect(screen.getByRole('button', { name: 'Not helpful' })).toHaveAttribute('aria-pressed', 'true'));
    expect(screen.getByRole('button', { name: 'Helpful' })).toHaveAttribute('aria-pressed', 'false');
  });

  test('a failed rating shows its message and leaves the rating as it was', async () => {
    vi.spyOn(api, 'rateCoreAnswer').mockRejectedValue(new ApiError(404, 'That answer is gone.'));
    await showAnswer();
    await userEvent.click(screen.getByRole('button', { name: 'Helpful' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('That answer is gone.');
    expect(screen.getByRole('button', { name: 'Helpful' })).toHaveAttribute('aria-pressed', 'false');
  });
});

describe('team notes', () => {
  const notesPanel = () => screen.getByRole('region', { name: 'Team notes' });

  test('someone who is not an admin sees the notes without Remove and without the form', async () => {
    serve();
    renderScreen({ me: { ...ME, role: 'operator' } });
    await loaded();
    expect(within(notesPanel()).getByText('We close at 4 on Fridays')).toBeInTheDocument();
    expect(within(notesPanel()).queryByRole('button')).toBeNull();
    expect(within(notesPanel()).queryByRole('textbox')).toBeNull();
    expect(within(notesPanel()).getByText('Only an admin can add notes.')).toBeInTheDocument();
  });

  test('an admin adds a note: the button waits for three characters, the list is the reply, the field empties', async () => {
    serve();
    const added: CoreNote[] = [...NOTES, { id: 'n2', text: 'We open 8 to 5' }];
    const add = vi.spyOn(api, 'addCoreNote').mockResolvedValue({ notes: added });
    renderScreen();
    await loaded();
    const note = within(notesPanel()).getByRole('textbox', { name: 'New note' });
    const addButton = within(notesPanel()).getByRole('button', { name: 'Add' });
    expect(within(notesPanel()).getByText('1')).toBeInTheDocument();
    await userEvent.type(note, '  We  ');
    expect(addButton).toBeDisabled();
    await userEvent.clear(note);
    await userEvent.type(note, ' We open 8 to 5 ');
    await userEvent.click(addButton);
    expect(add).toHaveBeenCalledWith('We open 8 to 5');
    expect(await within(notesPanel()).findByText('We open 8 to 5')).toBeInTheDocument();
    expect(within(notesPanel()).getByText('2')).toBeInTheDocument();
    expect(note).toHaveValue('');
  });

  test('a note that is refused stays in the field and its message shows', async () => {
    serve();
    vi.spyOn(api, 'addCoreNote').mockRejectedValue(new ApiError(403, 'Only an admin can change team notes.'));
    renderScreen();
    await loaded();
    const note = within(notesPanel()).getByRole('textbox', { name: 'New note' });
    await userEvent.type(note, 'We open at 8{Enter}');
    expect(await screen.findByRole('alert')).toHaveTextContent('Only an admin can change team notes.');
    expect(note).toHaveValue('We open at 8');
  });

  test('an admin removes a note by its id and the list becomes the reply', async () => {
    serve();
    const forget = vi.spyOn(api, 'forgetCoreNote').mockResolvedValue({ notes: [] });
    renderScreen();
    await loaded();
    await userEvent.click(within(notesPanel()).getByRole('button', { name: 'Remove' }));
    expect(forget).toHaveBeenCalledWith('n1');
    await waitFor(() => expect(within(notesPanel()).queryByText('We close at 4 on Fridays')).toBeNull());
  });
});
