import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, test, vi } from 'vitest';
import type { Profile } from '../../api';
import { AccountRow, roleLine } from './AccountRow';

const ME: Profile = {
  user_id: 'u-1',
  organization_id: 'o-1',
  organization_name: 'Harbourside Plumbing',
  display_name: 'Mere Parata',
  role: 'admin',
};

describe('roleLine', () => {
  test.each([
    ['admin', 'Admin: can change everything here.'],
    ['approver', 'Approver: can approve and reject.'],
    ['operator', 'Operator: can prepare work, not approve it.'],
    ['viewer', 'Viewer: can read.'],
    ['', 'Viewer: can read.'],
    // A role the console does not know, or one spelt differently, gets no more than reading.
    ['owner', 'Viewer: can read.'],
    ['Admin', 'Viewer: can read.'],
  ])('%j', (role, expected) => {
    expect(roleLine(role)).toBe(expected);
  });
});

describe('AccountRow', () => {
  test('shows the name in bold and the role line', () => {
    const { container } = render(<AccountRow me={{ ...ME, role: 'viewer' }} />);
    expect(container.firstElementChild).toHaveClass('settings-account-row');
    expect(screen.getByText('Mere Parata').tagName).toBe('STRONG');
    expect(screen.getByText('Viewer: can read.')).toBeInTheDocument();
  });

  test.each<[string, boolean, boolean, string[]]>([
    ['neither', false, false, []],
    ['the tour only', true, false, ['Take the tour again']],
    ['sign-out only', false, true, ['Sign out']],
    ['both', true, true, ['Take the tour again', 'Sign out']],
  ])('with %s given, shows just those buttons', (_name, tour, signOut, expected) => {
    render(<AccountRow me={ME} onTour={tour ? vi.fn() : undefined} onSignOut={signOut ? vi.fn() : undefined} />);
    expect(screen.queryAllByRole('button').map((button) => button.textContent)).toEqual(expected);
  });

  test('each button calls its own handler once', async () => {
    const user = userEvent.setup();
    const onTour = vi.fn();
    const onSignOut = vi.fn();
    render(<AccountRow me={ME} onTour={onTour} onSignOut={onSignOut} />);
    await user.click(screen.getByRole('button', { name: 'Take the tour again' }));
    expect([onTour.mock.calls.length, onSignOut.mock.calls.length]).toEqual([1, 0]);
    await user.click(screen.getByRole('button', { name: 'Sign out' }));
    expect([onTour.mock.calls.length, onSignOut.mock.calls.length]).toEqual([1, 1]);
  });
});
