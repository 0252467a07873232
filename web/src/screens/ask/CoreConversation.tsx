import { useEffect, useRef, type FormEvent } from 'react';
import type { CoreAction, CoreStatus } from '../../api';
import { BrandMark } from '../../shared/BrandMark';
import { Icon } from '../../shared/Icon';
import { QUESTION_MAX_LENGTH, questionsLeft, usesAiBrain } from './coreRules';
import { CoreMessageView } from './CoreMessageView';
import type { CorePage } from './useCorePage';

export interface CoreConversationProps {
  page: CorePage;
  canOperate: boolean;
  busy: boolean;
  onAction: (action: CoreAction) => void;
}

function Welcome({
  status,
  onAsk,
  disabled,
}: {
  status: CoreStatus | null;
  onAsk: (question: string) => void;
  /** No question can be asked now: none are left today, or one is on its way. */
  disabled: boolean;
}) {
  const ai = status !== null && usesAiBrain(status);
  return (
    <div className="ask-welcome">
      <BrandMark size={32} />
      <h2>What do you want to know?</h2>
      {status && (
        <p className="muted">
          {ai
            ? 'Ask in your own words. Ask ZAVO looks things up in ZAVO ONE before it answers.'
            : 'The offline brain answers the common questions below. An admin can turn on Claude for any question.'}
        </p>
      )}
      {status && status.suggestions.length > 0 && (
        <div className="chips ask-starters">
          {status.suggestions.map((suggestion) => (
            <button key={suggestion} type="button" className="chip" disabled={disabled} onClick={() => onAsk(suggestion)}>
              {suggestion}
            </button>
          ))}
        </div>
      )}
    </div>
  );
}

function Thinking() {
  return (
    <div className="ask-entry ask-answer ask-thinking">
      <BrandMark size={22} />
      <span className="ask-dots" aria-hidden="true">
        <span />
        <span />
        <span />
      </span>
      <span className="sr-only">Ask ZAVO is looking that up</span>
    </div>
  );
}

/** The running conversation, its error line and the question form. */
export function CoreConversation({ page, canOperate, busy, onAction }: CoreConversationProps) {
  const { status, messages, asking, error, question, field } = page;
  const log = useRef<HTMLDivElement>(null);
  const noneLeft = questionsLeft(status) === 0;

  useEffect(() => {
    const element = log.current;
    // jsdom has no scrollTo on elements; browsers all do.
    element?.scrollTo?.({ top: element.scrollHeight, behavior: 'smooth' });
  }, [messages.length, asking]);

  useEffect(() => {
    field.current?.focus();
  }, [field]);

  const submit = (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    page.ask(question);
  };

  return (
    <div className="panel span-8 ask-chat">
      {/* Focusable, since it scrolls: keyboard users can read back up the conversation. */}
      <div
        ref={log}
        className="ask-log"
        role="log"
        aria-live="polite"
        aria-label="Conversation with Ask ZAVO"
        tabIndex={0}
      >
        {messages.length === 0 && !asking ? (
          <Welcome status={status} onAsk={page.ask} disabled={noneLeft || asking} />
        ) : (
          messages.map((message) => (
            <CoreMessageView
              key={message.id}
              message={message}
              canOperate={canOperate}
              busy={busy}
              onAction={onAction}
              onRate={page.rate}
            />
          ))
        )}
        {asking && <Thinking />}
      </div>
      {error && (
        <p className="error ask-error" role="alert">
          {error}
        </p>
      )}
      <form className="ask-form" onSubmit={submit}>
        <input
          ref={field}
          aria-label="Your question"
          placeholder="Ask ZAVO, for example: who should I call first?"
          maxLength={QUESTION_MAX_LENGTH}
          value={question}
          disabled={noneLeft}
          onChange={(event) => page.setQuestion(event.target.value)}
        />
        <button type="submit" className="primary" disabled={noneLeft || asking || question.trim() === ''}>
          <Icon name="send" />
          Ask
        </button>
      </form>
    </div>
  );
}
