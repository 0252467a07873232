import { render, screen } from '@testing-library/react';
import { beforeEach, expect, test, vi } from 'vitest';
import { api, ApiError } from './api';
import { App } from './App';

vi.mock('./api', async (original) => ({
  ...(await original<typeof import('./api')>()),
  api: { authConfig: vi.fn(), devAccounts: vi.fn(), me: vi.fn() },
}));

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
