import { useState, type FormEvent } from 'react';
import { BrandMark } from '../../shared/BrandMark';
import { Icon } from '../../shared/Icon';

const QUICK_QUESTIONS = ['Who should I call first?', 'Is anything wrong?', 'What happened recently?'];

/** A question bar for Ask ZAVO; asking hands the question to the frame, which opens Ask ZAVO with it. */
export function AskBar({ onAsk }: { onAsk: (question: string) => void }) {
  const [text, setText] = useState('');
  const question = text.trim();
  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (question) onAsk(question);
  };
  return (
    <form className="today-ask-bar" aria-label="Ask ZAVO" onSubmit={submit}>
      <BrandMark size={22} />
      <input
        className="today-ask-field"
        aria-label="Ask ZAVO a question"
        placeholder="Ask ZAVO anything about today"
        maxLength={1000}
        value={text}
        onChange={(event) => setText(event.target.value)}
      />
      <div className="ask-chips chips">
        {QUICK_QUESTIONS.map((quick) => (
          <button key={quick} type="button" className="chip" onClick={() => onAsk(quick)}>
            {quick}
          </button>
        ))}
      </div>
      <button type="submit" className="primary icon-only" aria-label="Ask" disabled={question === ''}>
        <Icon name="send" />
      </button>
    </form>
  );
}
