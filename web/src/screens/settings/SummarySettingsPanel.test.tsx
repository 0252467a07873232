import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeEach, describe, expect, test, vi } from 'vitest';
import { api, ApiError, type SummarySettings } from '../../api';
import { splitRecipients, SummarySettingsPanel } from './SummarySettingsPanel';

vi.mock('../../api', async (original) => ({
  ...(await original<typeof import('../../api')>()),
  api: { summarySettings: vi.fn(), saveSummarySettings: vi.fn() },
}));

const SETTINGS: SummarySettings = { recipients: ['office@harbourside.nz', 'mere@harbourside.nz'], when: 'follow_up_only' };
const CHOICES = ['After every call', 'Only when a call needs a follow-up', "Don't send summaries"];

function deferred<T>() {
  let resolve: (value: T) => void = () => undefined;
  const promise = new Promise<T>((onResolve) => {
    resolve = onResolve;
  });
  return { promise, resolve };
}

beforeEach(() => {
  vi.mocked(api.summarySettings).mockReset().mockResolvedValue(SETTINGS);
  vi.mocked(api.saveSummarySettings).mockReset();
});

const form = () => screen.findByRole('form', { name: 'Call summaries' });
const recipientsField = () => screen.getByRole('textbox', { name: 'Email the summary to' });

describe('splitRecipients', () => {
  test.each<[string, string, string[]]>([
    ['a semicolon, two spaces and a trailing comma', 'a@x.nz; b@x.nz,  c@x.nz,', ['a@x.nz', 'b@x.nz', 'c@x.nz']],
    ['spaces only', 'a@x.nz b@x.nz', ['a@x.nz', 'b@x.nz']],
    ['leading separators and tabs', ' ,;\ta@x.nz', ['a@x.nz']],
    ['nothing but separators', ' ;, ,; ', []],
    ['an empty field', '', []],
    ['text that is not an address is kept as typed', 'office, not-an-address', ['office', 'not-an-address']],
  ])('%s', (_name, text, expected) => {
    expect(splitRecipients(text)).toEqual(expected);
  });
});

describe('SummarySettingsPanel: loading', () => {
  test('shows Loading, then the recipients joined and the choice set', async () => {
    render(<SummarySettingsPanel isAdmin />);
    expect(screen.getByText('Loading')).toBeInTheDocument();
    const shown = await form();
    expect(recipientsField()).toHaveValue('office@harbourside.nz, mere@harbourside.nz');
    expect(recipientsField().getAttribute('placeholder')).toMatch(/^[^\s,]+@[^\s,]+, [^\s,]+@[^\s,]+$/);
    const radios = within(shown).getAllByRole('radio');
    expect(radios.map((radio) => radio.closest('label')?.textContent)).toEqual(CHOICES);
    expect(radios.map((radio) => (radio as HTMLInputElement).checked)).toEqual([false, true, false]);
    for (const radio of radios) expect(radio).toHaveAttribute('name', 'summary-when');
    expect(within(shown).getByRole('group', { name: 'When' })).toHaveClass('settings-choice');
    // The notice says what an import does with the settings: the summaries stay in the outbox.
    expect(shown.querySelector('p.notice')?.textContent).toBe(
      "ZAVO ONE doesn't send these emails yet. Each summary is kept in this server's outbox, and nobody gets it by email.",
    );
    expect(screen.queryByText('Loading')).toBeNull();
  });

  test('a failed load shows only the message', async () => {
    vi.mocked(api.summarySettings).mockRejectedValue(new ApiError(500, 'The settings could not be read.'));
    render(<SummarySettingsPanel isAdmin />);
    expect(await screen.findByRole('alert')).toHaveTextContent('The settings could not be read.');
    expect(screen.queryByRole('form')).toBeNull();
    expect(screen.queryByText('Loading')).toBeNull();
  });
});

describe('SummarySettingsPanel: saving', () => {
  test('sends the split addresses and the choice, then shows what the server returned', async () => {
    const user = userEvent.setup();
    vi.mocked(api.saveSummarySettings).mockResolvedValue({ recipients: ['a@x.nz', 'b@x.nz'], when: 'every_call' });
    render(<SummarySettingsPanel isAdmin />);
    await form();
    await user.clear(recipientsField());
    await user.type(recipientsField(), 'a@x.nz; b@x.nz,  c@x.nz,');
    await user.click(screen.getByRole('radio', { name: "Don't send summaries" }));
    await user.click(screen.getByRole('button', { name: 'Save' }));

    expect(api.saveSummarySettings).toHaveBeenCalledWith(['a@x.nz', 'b@x.nz', 'c@x.nz'], 'off');
    expect(await screen.findByText('Saved.')).toHaveClass('small', 'muted');
    expect(recipientsField()).toHaveValue('a@x.nz, b@x.nz');
    expect(screen.getByRole('radio', { name: 'After every call' })).toBeChecked();
  });

  test('while saving every control is disabled and the button reads Saving; the saved mark goes', async () => {
    const user = userEvent.setup();
    vi.mocked(api.saveSummarySettings).mockResolvedValueOnce(SETTINGS);
    const pending = deferred<SummarySettings>();
    vi.mocked(api.saveSummarySettings).mockReturnValueOnce(pending.promise);
    render(<SummarySettingsPanel isAdmin />);
    await form();
    await user.click(screen.getByRole('button', { name: 'Save' }));
    await screen.findByText('Saved.');

    await user.click(screen.getByRole('button', { name: 'Save' }));
    expect(screen.getByRole('button', { name: 'Saving' })).toBeDisabled();
    expect(recipientsField()).toBeDisabled();
    for (const radio of screen.getAllByRole('radio')) expect(radio).toBeDisabled();
    expect(screen.queryByText('Saved.')).toBeNull();

    pending.resolve(SETTINGS);
    expect(await screen.findByRole('button', { name: 'Save' })).toBeEnabled();
    expect(recipientsField()).toBeEnabled();
    expect(screen.getByText('Saved.')).toBeInTheDocument();
  });

  test('a failed save shows the message, keeps what was typed and does not say Saved', async () => {
    const user = userEvent.setup();
    vi.mocked(api.saveSummarySettings).mockRejectedValueOnce(new ApiError(403, 'Only an admin can do that.'));
    render(<SummarySettingsPanel isAdmin />);
    await form();
    await user.clear(recipientsField());
    await user.type(recipientsField(), 'new@x.nz');
    await user.click(screen.getByRole('button', { name: 'Save' }));

    expect(await screen.findByRole('alert')).toHaveTextContent('Only an admin can do that.');
    expect(screen.queryByText('Saved.')).toBeNull();
    expect(recipientsField()).toHaveValue('new@x.nz');

    vi.mocked(api.saveSummarySettings).mockResolvedValueOnce({ recipients: ['new@x.nz'], when: 'follow_up_only' });
    await user.click(screen.getByRole('button', { name: 'Save' }));
    await screen.findByText('Saved.');
    expect(screen.queryByRole('alert')).toBeNull();
  });
});

describe('SummarySettingsPanel: for someone who is not an admin', () => {
  test('shows the settings with every control disabled, no Save, and the admin line', async () => {
    render(<SummarySettingsPanel isAdmin={false} />);
    const shown = await form();
    expect(recipientsField()).toBeDisabled();
    expect(recipientsField()).toHaveValue('office@harbourside.nz, mere@harbourside.nz');
    for (const radio of within(shown).getAllByRole('radio')) expect(radio).toBeDisabled();
    expect(within(shown).getByRole('radio', { name: 'Only when a call needs a follow-up' })).toBeChecked();
    expect(within(shown).queryByRole('button')).toBeNull();
    expect(within(shown).getByText('Only an admin can change this.')).toHaveClass('muted');
  });
});
