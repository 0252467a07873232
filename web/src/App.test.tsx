import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeEach, expect, test, vi } from 'vitest';
import { api, ApiError } from './api';
import { App } from './App';
import type { SupabaseAuth } from './auth/authTypes';
import { loadSupabaseAuth } from './auth/loadSupabaseAuth';

vi.mock('./api', async (original) => ({
  ...(await original<typeof import('./api')>()),
  api: { authConfig: vi.fn(), devAccounts: vi.fn(), me: vi.fn(), myOrganizations: vi.fn() },
}));
vi.mock('./auth/loadSupabaseAuth', () => ({ loadSupabaseAuth: vi.fn() }));

const mocked = vi.mocked(api);

beforeEach(() => {
  for (const method of Object.values(mocked)) vi.mocked(method).mockReset();
});

test('shows the brand line and "Loading" until the sign-in configuration arrives', () => {
  mocked.authConfig.mockReturnValue(new Promise(() => undefined));
  render(<App />);
  expect(screen.getByText('ZAVO ONE')).toHaveClass('brand-line');
  expect(screen.getByRole('status')).toHaveTextContent('Loading');
});

test('says plainly when the API cannot be reached', async () => {
  mocked.authConfig.mockRejectedValue(new ApiError(0, 'unreachable'));
  render(<App />);
  expect(await screen.findByRole('alert')).toHaveTextContent('Cannot reach the ZAVO ONE API.');
});

test('a console that cannot open starts the card afresh, with the reason', async () => {
  mocked.authConfig.mockResolvedValue({
    self_signup: false,
    development_sign_in: false,
    supabase: { url: 'https://auth.example', publishable_key: 'key' },
  });
  const auth = {
    signInWithPassword: vi.fn(async () => ({ stage: 'done' as const, token: 'aal2-token' })),
    googleEnabled: vi.fn(async () => false),
    current: vi.fn(async () => null),
    onToken: vi.fn(() => () => undefined),
    signOut: vi.fn(async () => undefined),
  } as Partial<SupabaseAuth> as SupabaseAuth;
  vi.mocked(loadSupabaseAuth).mockResolvedValue(auth);
  mocked.myOrganizations.mockResolvedValue({
    organizations: [
      { id: 'org-1', name: 'Kōwhai Physio', role: 'admin' },
      { id: 'org-2', name: 'Tūī Plumbing', role: 'operator' },
    ],
  });
  mocked.me.mockRejectedValue(new ApiError(500, 'The server had a problem.'));
  const user = userEvent.setup();
  render(<App />);

  await user.type(await screen.findByLabelText('Work email'), 'ana@kowhai.nz');
  await user.type(screen.getByLabelText('Password'), 'kettle on the boil');
  await user.click(screen.getByRole('button', { name: 'Sign in' }));
  await user.click(await screen.findByRole('button', { name: /Tūī Plumbing/ }));

  expect(await screen.findByText(/^ZAVO ONE could not open: /)).toHaveRole('alert');
  expect(screen.getByRole('heading', { level: 1 })).toHaveTextContent('Sign in');
  expect(screen.getByLabelText('Work email')).toHaveValue('');
  expect(auth.signOut).toHaveBeenCalled();
});
