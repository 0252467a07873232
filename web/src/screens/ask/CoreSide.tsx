import { useId, useState, type FormEvent } from 'react';
import type { CoreNote, CoreStatus } from '../../api';
import { NOTE_MAX_LENGTH, isUsableNote, leftTodayText, questionsLeft } from './coreRules';

export interface TryAskingProps {
  status: CoreStatus | null;
  asking: boolean;
  onAsk: (question: string) => void;
}

export function TryAsking({ status, asking, onAsk }: TryAskingProps) {
  const left = leftTodayText(status);
  const noneLeft = questionsLeft(status) === 0;
  return (
    <section className="panel core-side" aria-labelledby="core-try-h">
      <div className="panel-head">
        <h2 id="core-try-h">Try asking</h2>
        {left && <span className="meta">{left}</span>}
      </div>
      {status && status.suggestions.length > 0 && (
        <ul className="ask-suggestions">
          {status.suggestions.map((suggestion) => (
            <li key={suggestion}>
              <button type="button" className="link" disabled={asking || noneLeft} onClick={() => onAsk(suggestion)}>
                {suggestion}
              </button>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}

export function WhatItSees({ organizationName }: { organizationName: string }) {
  return (
    <section className="panel core-side" aria-labelledby="core-sees-h">
      <div className="panel-head">
        <h2 id="core-sees-h">What Ask ZAVO can see</h2>
      </div>
      <ul className="ask-sees">
        <li>Your calls, priorities and why each needs a follow-up</li>
        <li>Drafts waiting for approval and how long they have waited</li>
        <li>Activity, connections, limits and your team notes</li>
        <li>{`Only ${organizationName}. Never another business.`}</li>
      </ul>
    </section>
  );
}

export interface TeamNotesProps {
  notes: CoreNote[];
  /** Why the notes couldn't be loaded, when they couldn't. */
  problem?: string;
  isAdmin: boolean;
  onAdd: (text: string) => Promise<boolean>;
  onForget: (note: CoreNote) => void;
}

/** Short facts the assistant should know; only admins change them. */
export function TeamNotes({ notes, problem = '', isAdmin, onAdd, onForget }: TeamNotesProps) {
  const [draft, setDraft] = useState('');
  const [saving, setSaving] = useState(false);
  const idPrefix = useId();

  const submit = async (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    if (!isUsableNote(draft) || saving) return;
    setSaving(true);
    if (await onAdd(draft)) setDraft('');
    setSaving(false);
  };

  return (
    <section className="panel core-side" aria-labelledby="core-notes-h">
      <div className="panel-head">
        <h2 id="core-notes-h">Team notes</h2>
        {!problem && <span className="meta num">{notes.length}</span>}
      </div>
      <p className="muted small">Facts Ask ZAVO should know, like your hours or how you like to follow up.</p>
      {problem && (
        <p className="error small" role="alert">
          {`The team notes couldn't be loaded. ${problem}`}
        </p>
      )}
      {notes.length > 0 && (
        <ul className="ask-notes">
          {notes.map((note, index) => (
            <li key={note.id}>
              <span id={`${idPrefix}-${index}`}>{note.text}</span>
              {isAdmin && (
                <button
                  type="button"
                  className="link"
                  aria-describedby={`${idPrefix}-${index}`}
                  onClick={() => onForget(note)}
                >
                  Remove
                </button>
              )}
            </li>
          ))}
        </ul>
      )}
      {isAdmin ? (
        <form className="ask-note-form" onSubmit={(event) => void submit(event)}>
          <input
            aria-label="New note"
            placeholder="We open 8 to 5, Monday to Friday"
            maxLength={NOTE_MAX_LENGTH}
            value={draft}
            onChange={(event) => setDraft(event.target.value)}
          />
          <button type="submit" disabled={saving || !isUsableNote(draft)}>
            Add
          </button>
        </form>
      ) : (
        <p className="muted small">Only an admin can add notes.</p>
      )}
    </section>
  );
}
