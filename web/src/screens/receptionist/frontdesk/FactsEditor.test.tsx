import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, test, vi } from 'vitest';
import type { Facts } from '../../../api';
import { FactsEditor, type FactsEditorProps } from './FactsEditor';
import { FACTS } from '../../../shared/frontDeskFixtures';
import { MAX_ROWS } from './factsForm';

function renderEditor(over: Partial<FactsEditorProps> = {}) {
  const props: FactsEditorProps = {
    facts: FACTS,
    disabled: false,
    saving: false,
    onSave: vi.fn(),
    onCancel: vi.fn(),
    ...over,
  };
  render(<FactsEditor {...props} />);
  return props;
}

const rows = (count: number) => ({
  offerings: Array.from({ length: count }, (_, index) => ({ name: `Job ${index + 1}`, description: '', price: '' })),
  faq: Array.from({ length: count }, (_, index) => ({ q: `Question ${index + 1}?`, a: 'Yes.' })),
});

describe('FactsEditor', () => {
  test('starts from the given facts, labelled for each row', () => {
    renderEditor();
    expect(screen.getByRole('form', { name: 'Edit what your receptionist may say' })).toBeInTheDocument();
    expect(screen.getByLabelText('What the business does')).toHaveValue(FACTS.about);
    expect(screen.getByLabelText('Hours')).toHaveValue(FACTS.hours_note);
    expect(screen.getByLabelText('Service 1')).toHaveValue('Blocked drains');
    expect(screen.getByLabelText('Price 1')).toHaveValue('from $180');
    expect(screen.getByLabelText('Service 2')).toHaveValue('Hot water cylinders');
    expect(screen.getByLabelText('Question 1')).toHaveValue('Do you work weekends?');
    expect(screen.getByLabelText('Answer 1')).toHaveValue('Only for emergencies.');
    expect(screen.getByRole('button', { name: 'Remove service 2' })).toHaveTextContent('Remove');
    expect(screen.getByRole('button', { name: 'Remove question 1' })).toHaveTextContent('Remove');
  });

  test.each([
    ['service', 'Services and prices', 'Add a service', 'Remove service 3', (count: number) => ({ ...FACTS, offerings: rows(count).offerings })],
    ['question', 'Questions callers ask', 'Add a question', 'Remove question 3', (count: number) => ({ ...FACTS, faq: rows(count).faq })],
  ])('%s rows stop at the most the form holds, and removing one allows another', async (_, legend, add, remove, facts) => {
    const user = userEvent.setup();
    renderEditor({ facts: facts(MAX_ROWS - 1) });
    const group = screen.getByRole('group', { name: legend });
    const addButton = within(group).getByRole('button', { name: add });
    expect(addButton).toBeEnabled();
    await user.click(addButton);
    expect(within(group).getAllByRole('button', { name: /^Remove / })).toHaveLength(MAX_ROWS);
    expect(addButton).toBeDisabled();
    await user.click(within(group).getByRole('button', { name: remove }));
    expect(within(group).getAllByRole('button', { name: /^Remove / })).toHaveLength(MAX_ROWS - 1);
    expect(addButton).toBeEnabled();
  });

  test('saving trims, drops unnamed services and half-answered questions, and keeps descriptions', async () => {
    const user = userEvent.setup();
    const facts: Facts = {
      about: '  Plumbing.  ',
      hours_note: ' 7am to 5pm ',
      offerings: [
        { name: ' Drains ', description: ' Same day. ', price: ' $180 ' },
        { name: '   ', description: 'Orphan', price: '$99' },
        { name: 'Gas', description: 'Certified.', price: '' },
      ],
      faq: [
        { q: ' Weekends? ', a: ' Emergencies only. ' },
        { q: 'Parking?', a: '  ' },
        { q: ' ', a: 'An answer without a question.' },
      ],
    };
    const { onSave } = renderEditor({ facts });
    await user.click(screen.getByRole('button', { name: 'Add a service' }));
    await user.type(screen.getByLabelText('Price 4'), '$50');
    await user.click(screen.getByRole('button', { name: 'Add a question' }));
    await user.type(screen.getByLabelText('Question 4'), 'Do you do roofs?');
    await user.click(screen.getByRole('button', { name: 'Save draft' }));
    expect(onSave).toHaveBeenCalledExactlyOnceWith({
      about: 'Plumbing.',
      hours_note: '7am to 5pm',
      offerings: [
        { name: 'Drains', description: 'Same day.', price: '$180' },
        { name: 'Gas', description: 'Certified.', price: '' },
      ],
      faq: [{ q: 'Weekends?', a: 'Emergencies only.' }],
    });
  });

  test('removing a row drops that row; the others keep their own prices and descriptions', async () => {
    const user = userEvent.setup();
    const facts: Facts = {
      ...FACTS,
      offerings: [
        { name: 'A', description: 'first', price: '1' },
        { name: 'B', description: 'second', price: '2' },
        { name: 'C', description: 'third', price: '3' },
      ],
      faq: [
        { q: 'One?', a: '1' },
        { q: 'Two?', a: '2' },
      ],
    };
    const { onSave } = renderEditor({ facts });
    await user.click(screen.getByRole('button', { name: 'Remove service 2' }));
    await user.click(screen.getByRole('button', { name: 'Remove question 1' }));
    expect(screen.getByLabelText('Service 2')).toHaveValue('C');
    expect(screen.getByLabelText('Price 2')).toHaveValue('3');
    await user.click(screen.getByRole('button', { name: 'Save draft' }));
    expect(vi.mocked(onSave).mock.calls[0][0]).toMatchObject({
      offerings: [
        { name: 'A', description: 'first', price: '1' },
        { name: 'C', description: 'third', price: '3' },
      ],
      faq: [{ q: 'Two?', a: '2' }],
    });
  });

  test('typing changes a copy: the facts it was given stay as they were', async () => {
    const user = userEvent.setup();
    const facts = structuredClone(FACTS);
    renderEditor({ facts });
    await user.type(screen.getByLabelText('Service 1'), ' and pipes');
    await user.type(screen.getByLabelText('Answer 1'), ' Call us.');
    await user.click(screen.getByRole('button', { name: 'Remove service 2' }));
    expect(facts).toEqual(FACTS);
  });

  test('while disabled every field and button is locked; saving shows on the submit button', () => {
    renderEditor({ disabled: true, saving: true });
    const form = screen.getByRole('form');
    for (const field of within(form).getAllByRole('textbox')) expect(field).toBeDisabled();
    for (const button of within(form).getAllByRole('button')) expect(button).toBeDisabled();
    expect(within(form).getByRole('button', { name: 'Saving' })).toHaveAttribute('type', 'submit');
  });

  test('Cancel leaves without saving', async () => {
    const user = userEvent.setup();
    const { onSave, onCancel } = renderEditor();
    await user.type(screen.getByLabelText('Hours'), ' and Saturdays');
    await user.click(screen.getByRole('button', { name: 'Cancel' }));
    expect(onCancel).toHaveBeenCalledOnce();
    expect(onSave).not.toHaveBeenCalled();
  });
});
