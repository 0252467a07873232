import { useEffect, useEffectEvent, useRef, useState } from 'react';
import { api, errorSentence, type CoreMessage, type CoreNote, type CoreStatus, type Rating } from '../../api';
import { statusAfterAnswer } from './coreRules';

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
  const [status, setStatus] = useState<CoreStatus | null>(null);
  const [messages, setMessages] = useState<CoreMessage[]>([]);
  const [conversationId, setConversationId] = useState<string | null>(null);
  const [notes, setNotes] = useState<CoreNote[]>([]);
  const [loaded, setLoaded] = useState(false);
  const [question, setQuestion] = useState('');
  const [asking, setAsking] = useState(false);
  const [error, setError] = useState('');
  // Guards against a second ask in the same tick, before the asking state has rendered.
  const askingNow = useRef(false);
  const field = useRef<HTMLInputElement>(null);

  const ask = async (text: string, conversation: string | null = conversationId) => {
    const trimmed = text.trim();
    if (trimmed === '' || askingNow.current) return;
    askingNow.current = true;
    setAsking(true);
    setError('');
    setQuestion('');
    const pending = pendingQuestion(trimmed);
    setMessages((current) => [...current, pending]);
    try {
      const reply = await api.coreAsk(trimmed, conversation);
      setConversationId(reply.conversation_id);
      setMessages((current) =>
        current.flatMap((message) => (message === pending ? [reply.question, reply.answer] : [message])),
      );
      setStatus((current) => current && statusAfterAnswer(current, reply));
    } catch (failure) {
      setMessages((current) => current.filter((message) => message !== pending));
      setQuestion(trimmed);
      setError(errorSentence(failure));
    } finally {
      askingNow.current = false;
      setAsking(false);
      field.current?.focus();
    }
  };

  useEffect(() => {
    let live = true;
    Promise.all([api.coreStatus(), api.coreConversation(), api.coreNotes()]).then(
      ([loadedStatus, conversation, loadedNotes]) => {
        if (!live) return;
        setStatus(loadedStatus);
        setMessages(conversation.messages);
        setConversationId(conversation.conversation_id);
        setNotes(loadedNotes.notes);
        setLoaded(true);
      },
      (failure: unknown) => live && setError(errorSentence(failure)),
    );
    return () => {
      live = false;
    };
  }, []);

  // A question handed over by the frame joins the loaded conversation, and is asked only once.
  const askHandedQuestion = useEffectEvent((handed: string) => {
    onInitialQuestionUsed();
    void ask(handed);
  });
  useEffect(() => {
    if (loaded && initialQuestion) askHandedQuestion(initialQuestion);
  }, [loaded, initialQuestion]);

  const startOver = () => {
    setConversationId(null);
    setMessages([]);
    setError('');
    field.current?.focus();
  };

  const rate = async (message: CoreMessage, rating: Rating) => {
    try {
      const { feedback } = await api.rateCoreAnswer(message.id, rating);
      setMessages((current) => current.map((each) => (each.id === message.id ? { ...each, feedback } : each)));
    } catch (failure) {
      setError(errorSentence(failure));
    }
  };

  /** Resolves true when the note was kept, so the form can empty its field. */
  const addNote = async (text: string): Promise<boolean> => {
    try {
      setNotes((await api.addCoreNote(text.trim())).notes);
      return true;
    } catch (failure) {
      setError(errorSentence(failure));
      return false;
    }
  };

  const forgetNote = async (note: CoreNote) => {
    try {
      setNotes((await api.forgetCoreNote(note.id)).notes);
    } catch (failure) {
      setError(errorSentence(failure));
    }
  };

  return {
    status,
    messages,
    notes,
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
