import { useState, type ChangeEvent, type FormEvent } from 'react';
import type { Facts } from '../../../api';
import { cleanFacts, copyFacts, emptyAnswer, emptyOffering, MAX_ROWS, type Answer, type Offering } from './factsForm';

export interface FactsEditorProps {
  facts: Facts;
  disabled: boolean;
  saving: boolean;
  onSave: (facts: Facts) => void;
  onCancel: () => void;
}

type Typed = ChangeEvent<HTMLInputElement | HTMLTextAreaElement>;

function changed<T>(rows: T[], index: number, change: Partial<T>): T[] {
  return rows.map((row, at) => (at === index ? { ...row, ...change } : row));
}

function without<T>(rows: T[], index: number): T[] {
  return rows.filter((_, at) => at !== index);
}

/**
 * The facts form over a draft. Rows are keyed by position: every field is controlled, and after a
 * removal keyboard focus stays at the same place in the list.
 */
export function FactsEditor({ facts, disabled, saving, onSave, onCancel }: FactsEditorProps) {
  const [form, setForm] = useState(() => copyFacts(facts));
  const setOfferings = (change: (rows: Offering[]) => Offering[]) =>
    setForm((old) => ({ ...old, offerings: change(old.offerings) }));
  const setFaq = (change: (rows: Answer[]) => Answer[]) => setForm((old) => ({ ...old, faq: change(old.faq) }));
  // Each typed value is read in the handler itself: the updaters run later.
  const typeText = (field: 'about' | 'hours_note') => (event: Typed) => {
    const value = event.target.value;
    setForm((old) => ({ ...old, [field]: value }));
  };
  const typeOffering = (index: number, field: 'name' | 'price') => (event: Typed) => {
    const value = event.target.value;
    setOfferings((rows) => changed(rows, index, { [field]: value }));
  };
  const typeAnswer = (index: number, field: 'q' | 'a') => (event: Typed) => {
    const value = event.target.value;
    setFaq((rows) => changed(rows, index, { [field]: value }));
  };

  const save = (event: FormEvent) => {
    event.preventDefault();
    onSave(cleanFacts(form));
  };

  return (
    <form className="field-form" aria-label="Edit what your receptionist may say" onSubmit={save}>
      <label>
        <span>What the business does</span>
        <textarea
          rows={3}
          maxLength={2000}
          value={form.about}
          disabled={disabled}
          onChange={typeText('about')}
        />
      </label>
      <label>
        <span>Hours</span>
        <input
          type="text"
          maxLength={500}
          placeholder="Mon to Fri, 7am to 5pm"
          value={form.hours_note}
          disabled={disabled}
          onChange={typeText('hours_note')}
        />
      </label>
      <fieldset>
        <legend>Services and prices</legend>
        {form.offerings.map((offering, index) => {
          const n = index + 1;
          return (
            <div className="receptionist-fd-row" key={index}>
              <input
                type="text"
                aria-label={`Service ${n}`}
                maxLength={120}
                placeholder="Service"
                value={offering.name}
                disabled={disabled}
                onChange={typeOffering(index, 'name')}
              />
              <input
                type="text"
                aria-label={`Price ${n}`}
                maxLength={60}
                placeholder="Price, or leave blank"
                value={offering.price}
                disabled={disabled}
                onChange={typeOffering(index, 'price')}
              />
              <button
                type="button"
                aria-label={`Remove service ${n}`}
                disabled={disabled}
                onClick={() => setOfferings((rows) => without(rows, index))}
              >
                Remove
              </button>
            </div>
          );
        })}
        <button
          type="button"
          className="link"
          disabled={disabled || form.offerings.length >= MAX_ROWS}
          onClick={() => setOfferings((rows) => [...rows, emptyOffering()])}
        >
          Add a service
        </button>
      </fieldset>
      <fieldset>
        <legend>Questions callers ask</legend>
        {form.faq.map((answer, index) => {
          const n = index + 1;
          return (
            <div className="receptionist-fd-row receptionist-fd-answer" key={index}>
              <input
                type="text"
                aria-label={`Question ${n}`}
                maxLength={300}
                placeholder="Question"
                value={answer.q}
                disabled={disabled}
                onChange={typeAnswer(index, 'q')}
              />
              <textarea
                rows={2}
                aria-label={`Answer ${n}`}
                maxLength={600}
                placeholder="Answer"
                value={answer.a}
                disabled={disabled}
                onChange={typeAnswer(index, 'a')}
              />
              <button
                type="button"
                aria-label={`Remove question ${n}`}
                disabled={disabled}
                onClick={() => setFaq((rows) => without(rows, index))}
              >
                Remove
              </button>
            </div>
          );
        })}
        <button
          type="button"
          className="link"
          disabled={disabled || form.faq.length >= MAX_ROWS}
          onClick={() => setFaq((rows) => [...rows, emptyAnswer()])}
        >
          Add a question
        </button>
      </fieldset>
      <p className="muted">
        Every answer goes through the safety check before it is saved. Saving keeps it as a draft; calls use it once you
        approve.
      </p>
      <div className="receptionist-actions">
        <button type="submit" className="primary" disabled={disabled}>
          {saving ? 'Saving' : 'Save draft'}
        </button>
        <button type="button" disabled={disabled} onClick={onCancel}>
          Cancel
        </button>
      </div>
    </form>
  );
}
