import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, test, vi } from 'vitest';
import { api, ApiError, type ProductAccount } from '../api';
import { ProductAccountPanel } from './ProductAccountPanel';

afterEach(() => vi.restoreAllMocks());

describe('ProductAccountPanel', () => {
  const account = (over: Partial<ProductAccount>): ProductAccount => ({
    linked: false,
    mode: '',
    name: '',
    businesses: [],
    can_link: true,
    reason: '',
    can_set_up: false,
    ...over,
  });

  test.each<[string, Partial<ProductAccount>, string[], string[]]>([
    [
      'linked and run by ZAVO ONE',
      { linked: true, mode: 'direct', businesses: [{ id: 'b', name: 'Harbourside Plumbing', role: 'owner' }] },
      ['Set up and run by ZAVO ONE.', 'Harbourside Plumbing'],
      ['Unlink'],
    ],
    [
      'linked as an existing account',
      { linked: true, mode: 'linked', name: 'Mere', businesses: [{ id: 'b', name: 'Harbourside', role: 'admin' }] },
      ['Harbourside (admin)'],
      [],
    ],
    [
      'cannot link, with a reason above the set-up buttons',
      { can_link: false, reason: 'Security tests need a website of your own.', can_set_up: true },
      ['Security tests need a website of your own.', 'ZAVO ONE sets up receptionist for this business and runs it for you. There is nothing else to sign in to.'],
      ['Link receptionist'],
    ],
    [
      'can only link',
      {},
      ['Link once and ZAVO ONE opens receptionist as you, with your own access. Your receptionist password never reaches ZAVO ONE.'],
      ['Set up receptionist'],
    ],
  ])('%s', async (_, over, shown, hidden) => {
    vi.spyOn(api, 'productAccount').mockResolvedValue(account(over));
    render(<ProductAccountPanel product="quen" name="receptionist" />);
    for (const text of shown) expect(await screen.findByText(text)).toBeInTheDocument();
    for (const text of hidden) expect(screen.queryByRole('button', { name: text })).toBeNull();
  });

  test('linking shows the link step; "I have linked it" reloads and reports the change', async () => {
    const reads = vi
      .spyOn(api, 'productAccount')
      .mockResolvedValueOnce(account({ can_set_up: true }))
      .mockResolvedValueOnce(account({ linked: true, mode: 'linked', name: 'Mere' }));
    vi.spyOn(api, 'linkProduct').mockResolvedValue({ linked: false, url: 'http://127.0.0.1:8000/link/quen?code=ab' });
    const changed = vi.fn();
    render(<ProductAccountPanel product="quen" name="receptionist" onChanged={changed} />);
    await userEvent.click(await screen.findByRole('button', { name: 'Link my existing receptionist account' }));
    const link = await screen.findByRole('link', { name: 'http://127.0.0.1:8000/link/quen?code=ab' });
    expect(link).toHaveAttribute('rel', 'noopener noreferrer');
    expect(screen.queryByRole('button', { name: 'Set up receptionist' })).toBeNull();
    await userEvent.click(screen.getByRole('button', { name: 'I have linked it' }));
    expect(await screen.findByText('Mere')).toBeInTheDocument();
    expect(reads).toHaveBeenCalledTimes(2);
    expect(changed).toHaveBeenCalledTimes(1);
    expect(screen.queryByText(/It works for 10 minutes/)).toBeNull();
  });

  test('a link that finishes at once reloads and never shows the link step', async () => {
    const reads = vi
      .spyOn(api, 'productAccount')
      .mockResolvedValueOnce(account({}))
      .mockResolvedValueOnce(account({ linked: true, mode: 'linked', name: 'Mere' }));
    vi.spyOn(api, 'linkProduct').mockResolvedValue({ linked: true });
    render(<ProductAccountPanel product="tesh" name="team" />);
    await userEvent.click(await screen.findByRole('button', { name: 'Link team' }));
    expect(await screen.findByText('Mere')).toBeInTheDocument();
    expect(reads).toHaveBeenCalledTimes(2);
    expect(screen.queryByText(/It works for 10 minutes/)).toBeNull();
  });

  test('a failed action shows its sentence and the buttons come back', async () => {
    vi.spyOn(api, 'productAccount').mockResolvedValue(account({ can_set_up: true }));
    vi.spyOn(api, 'setUpProduct').mockRejectedValue(new ApiError(403, 'Only an admin can set this up.'));
    render(<ProductAccountPanel product="quen" name="receptionist" />);
    await userEvent.click(await screen.findByRole('button', { name: 'Set up receptionist' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('Only an admin can set this up.');
    expect(screen.getByRole('button', { name: 'Set up receptionist' })).toBeEnabled();
  });
});
