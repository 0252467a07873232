import { render, screen } from '@testing-library/react';
import { beforeEach, describe, expect, test, vi } from 'vitest';
import { api, ApiError, type Onboarding } from '../../api';
import { SetupChecklist } from './SetupChecklist';

vi.mock('../../api', async (original) => ({
  ...(await original<typeof import('../../api')>()),
  api: { onboarding: vi.fn() },
}));

const onboarding = vi.mocked(api.onboarding);

const steps: Onboarding['steps'] = [
  { id: 'phone', title: 'Connect your phone', detail: 'So calls come in.', screen: 'quen', done: true },
  { id: 'brand', title: 'Add your logo', detail: 'Drafts then look like yours.', screen: 'settings', done: false },
  { id: 'practice', title: 'Try a practice call', detail: 'Hear it first.', screen: 'practice', done: false },
];

beforeEach(() => {
  onboarding.mockReset();
});

describe('SetupChecklist', () => {
  test('shows progress, the next step and every step', async () => {
    onboarding.mockResolvedValue({ done: 1, total: 3, next: 'brand', steps });
    render(<SetupChecklist />);
    expect(await screen.findByRole('heading', { name: 'Get set up' })).toBeInTheDocument();
    expect(screen.getByText('1 of 3 done')).toBeInTheDocument();
    const bar = screen.getByRole('progressbar', { name: 'Set-up progress' });
    expect(bar).toHaveAttribute('aria-valuenow', '1');
    expect(bar).toHaveAttribute('aria-valuemax', '3');
    expect(bar.firstElementChild).toHaveStyle({ width: '33%' });
    expect(screen.getByRole('link', { name: 'Start' })).toHaveAttribute('href', '#settings');
    expect(screen.getByText('Done:').parentElement).toHaveTextContent('Done: Connect your phone');
    expect(screen.getByRole('link', { name: 'Try a practice call' })).toHaveAttribute('href', '#practice');
    expect(screen.getByText('About ten minutes in all. Nothing is sent or charged while you set up.')).toBeInTheDocument();
  });

  test.each(['finished', 'failing to load'])('hides itself when %s', async (situation) => {
    if (situation === 'finished') onboarding.mockResolvedValue({ done: 3, total: 3, next: '', steps });
    else onboarding.mockRejectedValue(new ApiError(500, 'Down'));
    const { container } = render(<SetupChecklist />);
    await new Promise((wake) => setTimeout(wake, 20));
    expect(onboarding).toHaveBeenCalledOnce();
    expect(container).toBeEmptyDOMElement();
  });
});
