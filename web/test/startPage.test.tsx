import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { render } from '@testing-library/react';
import { expect, test, vi } from 'vitest';
import { App } from '../src/App';

vi.mock('../src/api', async (original) => ({
  ...(await original<typeof import('../src/api')>()),
  api: { authConfig: vi.fn(() => new Promise(() => undefined)) },
}));

test('the page paints the start view before any script, exactly as the app first renders it', () => {
  const page = new DOMParser().parseFromString(readFileSync(resolve(import.meta.dirname, '../index.html'), 'utf8'), 'text/html');
  const { container } = render(<App />);
  expect(page.getElementById('root')?.innerHTML).toBe(container.innerHTML);
});
