import { useEffect, useEffectEvent, useRef, useState } from 'react';
import { api, errorSentence, type CoreMessage, type CoreNote, type CoreStatus, type Rating } from '../../api';
import { useLoad } from '../../shared/useLoad';
import { statusAfterAnswer } from './coreRules';

/** What the page loads and then keeps up to date as questions are asked and notes change. */
interface CoreState {
  status: CoreStatus | null;
  messages: CoreMessage[];
  conversationId: string | null;
  notes: CoreNote[];
  /** Why the notes couldn't be loaded; empty when they were. */
  notesProblem: string;
}

const NOTHING_LOADED: CoreState = { status: null, messages: [], conversationId: null, notes: [], notesProblem: '' };

// Notes that can't be read cost only the notes: the conversation still opens.
async function loadCore(): Promise<CoreState> {
  const notesRead = api.coreNotes().then(
    ({ notes }) => ({ notes, notesProblem: '' }),
    (reason: unknown) => ({ notes: [], notesProblem: errorSentence(reason) }),
  );
  const [status, conversation, notes] = await Promise.all([api.coreStatus(), api.coreConversation(), notesRead]);
  return { status, messages: conversation.messages, conversationId: conversation.conversation_id, ...notes };
}

let pendingCount = 0;

/** The question shown at once while the server works on the answer. */
function pendingQuestion(text: string): CoreMessage {
  pendingCount += 1;
  return {
    id: `pending-${pendingCount}`,
    role: 'user',
    text,
    actions: [],
    sources: [],
    brain: null,
    note: null,
    created_at: new Date().toISOString(),
    verified: false,
  };
}

export interface CorePageOptions {
  initialQuestion: string | null;
  onInitialQuestionUsed: () => void;
}

/** The Ask ZAVO page's state: the status, one running conversation, the team notes and the question being typed. */
export function useCorePage({ initialQuestion, onInitialQuestionUsed }: CorePageOptions) {
  // The page has one error line: the load and every action write it.
  const { data, error, setData, setError } = useLoad(loadCore);
  const page = data ?? NOTHING_LOADED;
  // The status comes only with the load, so it tells whether the conversation is in.
  const loaded = page.status !== null;
  const [question, setQuestion] = useState('');
  const [asking, setAsking] = useState(false);
  // Guards against a second ask in the same tick, before the asking state has rendered.
  const askingNow = useRef(false);
  const field = useRef<HTMLInputElement>(null);

  // A change made before the load answers, or after it failed, starts from an empty page.
  const edit = (change: (current: CoreState) => Partial<CoreState>) =>
    setData((current) => {
      const base = current ?? NOTHING_LOADED;
      return { ...base, ...change(base) };
    });

  const ask = async (text: string, conversation: string | null = page.conversationId) => {
    const trimmed = text.trim();
    if (trimmed === '' || askingNow.current) return;
    askingNow.current = true;
    setAsking(true);
    setError('');
    setQuestion('');
    const pending = pendingQuestion(trimmed);
    edit((current) => ({ messages: [...current.messages, pending] }));
    try {
      const reply = await api.coreAsk(trimmed, conversation);
      edit((current) => ({
        conversationId: reply.conversation_id,
        messages: current.messages.flatMap((message) =>
          message === pending ? [reply.question, reply.answer] : [message],
        ),
        status: current.status && statusAfterAnswer(current.status, reply),
      }));
    } catch (failure) {
      edit((current) => ({ messages: current.messages.filter((message) => message !== pending) }));
      setQuestion(trimmed);
      setError(errorSentence(failure));
    } finally {
      askingNow.current = false;
      setAsking(false);
      field.current?.focus();
    }
  };

  // A question handed over by the frame joins the loaded conversation, and is asked only once.
  const askHandedQuestion = useEffectEvent((handed: string) => {
    onInitialQuestionUsed();
    void ask(handed);
  });
  useEffect(() => {
    if (loaded && initialQuestion) askHandedQuestion(initialQuestion);
  }, [loaded, initialQuestion]);

  const startOver = () => {
    edit(() => ({ conversationId: null, messages: [] }));
    setError('');
    field.current?.focus();
  };

  const rate = async (message: CoreMessage, rating: Rating) => {
    try {
      const { feedback } = await api.rateCoreAnswer(message.id, rating);
      edit((current) => ({
        messages: current.messages.map((each) => (each.id === message.id ? { ...each, feedback } : each)),
      }));
    } catch (failure) {
      setError(errorSentence(failure));
    }
  };

  /** Resolves true when the note was kept, so the form can empty its field. */
  const addNote = async (text: string): Promise<boolean> => {
    try {
      const { notes } = await api.addCoreNote(text.trim());
      edit(() => ({ notes, notesProblem: '' }));
      return true;
    } catch (failure) {
      setError(errorSentence(failure));
      return false;
    }
  };

  const forgetNote = async (note: CoreNote) => {
    try {
      const { notes } = await api.forgetCoreNote(note.id);
      edit(() => ({ notes, notesProblem: '' }));
    } catch (failure) {
      setError(errorSentence(failure));
    }
  };

  return {
    status: page.status,
    messages: page.messages,
    notes: page.notes,
    notesProblem: page.notesProblem,
    question,
    setQuestion,
    asking,
    error,
    field,
    ask: (text: string) => void ask(text),
    startOver,
    rate: (message: CoreMessage, rating: Rating) => void rate(message, rating),
    addNote,
    forgetNote: (note: CoreNote) => void forgetNote(note),
  };
}

export type CorePage = ReturnType<typeof useCorePage>;
