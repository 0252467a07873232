import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeEach, describe, expect, test, vi } from 'vitest';
import { api, ApiError, type Feature, type FrontDesk, type ProductAccount } from '../../api';
import { desk } from '../../shared/frontDeskFixtures';
import { FeaturesPanel } from './FeaturesPanel';

vi.mock('../../api', async (original) => ({
  ...(await original<typeof import('../../api')>()),
  api: { features: vi.fn(), chooseFeature: vi.fn(), productAccount: vi.fn(), quenFrontDesk: vi.fn(), quenSetCaller: vi.fn() },
}));

function feature(key: string, available: boolean, on: boolean): Feature {
  return { key, title: `Title ${key}`, description: `What ${key} does.`, available, on };
}

const GENERAL: Feature[] = [
  feature('posts', true, true),
  feature('designs', true, false),
  feature('legacy', false, true),
  feature('enterprise', false, false),
];
const PHONE: Feature[] = [feature('sms', true, false), feature('old_line', false, true), feature('video', false, false)];

function account(changes: Partial<ProductAccount> = {}): ProductAccount {
  return {
    linked: true,
    mode: 'direct',
    name: 'Harbourside',
    businesses: [
      { id: 'biz_1', name: 'Harbourside', role: 'owner' },
      { id: 'biz_2', name: 'Other', role: 'owner' },
    ],
    can_link: false,
    reason: '',
    can_set_up: false,
    ...changes,
  };
}

function deferred<T>() {
  let resolve: (value: T) => void = () => undefined;
  let reject: (reason: unknown) => void = () => undefined;
  const promise = new Promise<T>((onResolve, onReject) => {
    resolve = onResolve;
    reject = onReject;
  });
  return { promise, resolve, reject };
}

beforeEach(() => {
  vi.mocked(api.features).mockReset().mockResolvedValue({ features: GENERAL });
  vi.mocked(api.chooseFeature).mockReset();
  vi.mocked(api.productAccount).mockReset().mockResolvedValue(account());
  vi.mocked(api.quenFrontDesk).mockReset().mockResolvedValue(desk({ phone_features: PHONE }));
  vi.mocked(api.quenSetCaller).mockReset();
});

const generalList = async () => (await screen.findAllByRole('list')).find((list) => !list.closest('.settings-feature-group'))!;
const phoneGroup = () => screen.findByRole('heading', { name: 'Phone' }).then((heading) => heading.closest('.settings-feature-group') as HTMLElement);
const box = (scope: HTMLElement, key: string) =>
  within(scope).getByRole('checkbox', { name: new RegExp(`^Title ${key} `) }) as HTMLInputElement;
const rowsOf = (scope: HTMLElement) =>
  within(scope)
    .getAllByRole('checkbox')
    .map((input) => [input.closest('label')?.textContent, (input as HTMLInputElement).checked, (input as HTMLInputElement).disabled]);

describe('FeaturesPanel: the business features', () => {
  test('shows Loading, then only the features on or available, titles in bold, for an admin', async () => {
    vi.mocked(api.productAccount).mockResolvedValue(account({ linked: false }));
    render(<FeaturesPanel isAdmin />);
    expect(screen.getByText('Loading')).toBeInTheDocument();
    const list = await generalList();
    expect(list).toHaveClass('settings-feature-list');
    expect(within(list).getAllByRole('listitem').every((row) => row.classList.contains('settings-feature-row'))).toBe(true);
    expect(rowsOf(list)).toEqual([
      ['Title posts What posts does.', true, false],
      ['Title designs What designs does.', false, false],
      ['Title legacy What legacy does.', true, true],
    ]);
    expect(within(list).getByText('Title posts').tagName).toBe('STRONG');
    expect(screen.queryByText('Loading')).toBeNull();
    expect(screen.queryByText('An admin turns these on or off.')).toBeNull();
  });

  test('for someone who is not an admin every box is disabled and the admin line shows', async () => {
    render(<FeaturesPanel isAdmin={false} />);
    const list = await generalList();
    expect(rowsOf(list).map(([, , disabled]) => disabled)).toEqual([true, true, true]);
    const phone = await phoneGroup();
    expect(rowsOf(phone).map(([, , disabled]) => disabled)).toEqual([true, true]);
    expect(screen.getByText('An admin turns these on or off.')).toHaveClass('muted');
  });

  test('a list that cannot be read shows the message instead of Loading', async () => {
    vi.mocked(api.features).mockRejectedValue(new ApiError(500, 'The features could not be read.'));
    render(<FeaturesPanel isAdmin />);
    expect(await screen.findByRole('alert')).toHaveTextContent('The features could not be read.');
    expect(screen.queryByText('Loading')).toBeNull();
  });

  test('a change waits on its box, then shows what the server returned', async () => {
    const user = userEvent.setup();
    const pending = deferred<Feature>();
    vi.mocked(api.chooseFeature).mockReturnValue(pending.promise);
    render(<FeaturesPanel isAdmin />);
    const list = await generalList();
    await user.click(box(list, 'designs'));

    expect(api.chooseFeature).toHaveBeenCalledWith('designs', true);
    expect(box(list, 'designs')).toBeDisabled();
    expect(box(list, 'posts')).toBeEnabled();

    pending.resolve({ ...feature('designs', true, true), title: 'Designs, renamed' });
    await waitFor(() => expect(within(list).getByRole('checkbox', { name: /^Designs, renamed/ })).toBeChecked());
    expect(within(list).getByRole('checkbox', { name: /^Designs, renamed/ })).toBeEnabled();
    expect(rowsOf(list)).toHaveLength(3);
  });

  test('a refused change shows the message and the box keeps its old state', async () => {
    const user = userEvent.setup();
    vi.mocked(api.chooseFeature).mockRejectedValueOnce(new ApiError(403, 'Only an admin can do that.'));
    render(<FeaturesPanel isAdmin />);
    const list = await generalList();
    await user.click(box(list, 'posts'));

    expect(await screen.findByRole('alert')).toHaveTextContent('Only an admin can do that.');
    expect(box(list, 'posts')).toBeChecked();
    expect(box(list, 'posts')).toBeEnabled();

    vi.mocked(api.chooseFeature).mockResolvedValueOnce(feature('posts', true, false));
    await user.click(box(list, 'posts'));
    await waitFor(() => expect(box(list, 'posts')).not.toBeChecked());
    expect(screen.queryByRole('alert')).toBeNull();
  });
});

describe('FeaturesPanel: the phone features', () => {
  test('reads the first linked business and lists its features after the general ones', async () => {
    render(<FeaturesPanel isAdmin />);
    const phone = await phoneGroup();
    expect(api.productAccount).toHaveBeenCalledWith('quen');
    expect(api.quenFrontDesk).toHaveBeenCalledWith('biz_1');
    expect(rowsOf(phone)).toEqual([
      ['Title sms What sms does.', false, false],
      ['Title old_line What old_line does.', true, false],
    ]);
    const list = await generalList();
    expect(list.compareDocumentPosition(phone) & Node.DOCUMENT_POSITION_FOLLOWING).toBeTruthy();
  });

  test('a feature on but no longer available: the phone box can switch it off, the general one cannot', async () => {
    render(<FeaturesPanel isAdmin />);
    const phone = await phoneGroup();
    const list = await generalList();
    expect(box(phone, 'old_line')).toBeEnabled();
    expect(box(phone, 'old_line')).toBeChecked();
    expect(box(list, 'legacy')).toBeDisabled();
    expect(box(list, 'legacy')).toBeChecked();
  });

  test.each<[string, () => void]>([
    ['the phone is not linked', () => vi.mocked(api.productAccount).mockResolvedValue(account({ linked: false }))],
    ['a linked account has no business', () => vi.mocked(api.productAccount).mockResolvedValue(account({ businesses: [] }))],
    ['the account cannot be read', () => vi.mocked(api.productAccount).mockRejectedValue(new ApiError(502, 'Phone down.'))],
    ['the front desk cannot be read', () => vi.mocked(api.quenFrontDesk).mockRejectedValue(new ApiError(502, 'Phone down.'))],
    ['the business has no phone features', () => vi.mocked(api.quenFrontDesk).mockResolvedValue(desk())],
    [
      'none of them is on or available',
      () => vi.mocked(api.quenFrontDesk).mockResolvedValue(desk({ phone_features: [feature('video', false, false)] })),
    ],
    [
      'the reply carries no phone features',
      () => vi.mocked(api.quenFrontDesk).mockResolvedValue({ ...desk(), phone_features: undefined } as unknown as FrontDesk),
    ],
  ])('no Phone group when %s', async (_name, arrange) => {
    arrange();
    render(<FeaturesPanel isAdmin />);
    await generalList();
    await waitFor(() => expect(api.productAccount).toHaveBeenCalled());
    await new Promise((settle) => setTimeout(settle, 0));
    expect(screen.queryByRole('heading', { name: 'Phone' })).toBeNull();
    expect(screen.queryByRole('alert')).toBeNull();
  });

  test('not linked: the front desk is never asked', async () => {
    vi.mocked(api.productAccount).mockResolvedValue(account({ linked: false }));
    render(<FeaturesPanel isAdmin />);
    await generalList();
    await waitFor(() => expect(api.productAccount).toHaveBeenCalled());
    await new Promise((settle) => setTimeout(settle, 0));
    expect(api.quenFrontDesk).not.toHaveBeenCalled();
  });

  test('a change sends only that feature, waits on its box, and the reply replaces the list', async () => {
    const user = userEvent.setup();
    const pending = deferred<FrontDesk>();
    vi.mocked(api.quenSetCaller).mockReturnValue(pending.promise);
    render(<FeaturesPanel isAdmin />);
    const phone = await phoneGroup();
    await user.click(box(phone, 'sms'));

    expect(api.quenSetCaller).toHaveBeenCalledWith('biz_1', { features: { sms: true } });
    expect(box(phone, 'sms')).toBeDisabled();
    expect(box(phone, 'old_line')).toBeEnabled();

    pending.resolve(desk({ phone_features: [feature('sms', true, true), feature('old_line', false, false)] }));
    await waitFor(() => expect(rowsOf(phone)).toEqual([['Title sms What sms does.', true, false]]));
  });

  test('a refused change shows its message under Phone, keeps the box, and keeps the group shown', async () => {
    const user = userEvent.setup();
    vi.mocked(api.quenSetCaller).mockRejectedValue(new ApiError(409, 'The phone could not change that.'));
    render(<FeaturesPanel isAdmin />);
    const phone = await phoneGroup();
    await user.click(box(phone, 'old_line'));

    expect(await within(phone).findByRole('alert')).toHaveTextContent('The phone could not change that.');
    expect(box(phone, 'old_line')).toBeChecked();
    expect(box(phone, 'old_line')).toBeEnabled();
    expect(screen.getAllByRole('alert')).toHaveLength(1);
  });
});
