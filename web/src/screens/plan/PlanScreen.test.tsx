import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { api, ApiError, type PlanOption, type PlanReply } from '../../api';
import { isDesktopShell } from '../../auth/shell';
import { PlanScreen } from './PlanScreen';
import { leaveFor } from './leaveFor';

vi.mock('../../api', async (original) => ({
  ...(await original<typeof import('../../api')>()),
  api: { plan: vi.fn(), checkout: vi.fn(), billingPortal: vi.fn(), setUpProduct: vi.fn() },
}));
vi.mock('../../auth/shell', async (original) => ({
  ...(await original<typeof import('../../auth/shell')>()),
  isDesktopShell: vi.fn(),
}));
vi.mock('./leaveFor', () => ({ leaveFor: vi.fn() }));

const STARTER: PlanOption = { id: 'starter', name: 'Starter', price: 49, minutes: 300 };
const GROWTH: PlanOption = { id: 'growth', name: 'Growth', price: 149, minutes: 1200 };
const TEAM: PlanOption = { id: 'team', name: 'Team', price: 399, minutes: 4000 };

const NO_PLAN: PlanReply = {
  run_by_zavo: false,
  active: false,
  name: '',
  plan: '',
  used: 0,
  minutes: 0,
  set_up_needed: false,
  online: true,
  manage: false,
  plans: [STARTER, GROWTH, TEAM],
};
const ON_GROWTH: Partial<PlanReply> = {
  active: true,
  name: 'Growth',
  plan: 'growth',
  used: 300,
  minutes: 1200,
  manage: true,
};

const CHECKOUT_URL = 'https://checkout.stripe.test/c/pay_123';
const PORTAL_URL = 'https://billing.stripe.test/p/session_9';
const STRIPE_NOTICE = "Stripe opened in your browser. When you're done, come back and press Check my plan.";

function planReply(changes: Partial<PlanReply> = {}): PlanReply {
  return { ...NO_PLAN, ...changes };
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

async function renderPage(changes: Partial<PlanReply> = {}, isAdmin = true) {
  vi.mocked(api.plan).mockResolvedValue(planReply(changes));
  render(<PlanScreen isAdmin={isAdmin} />);
  await screen.findByRole('heading', { level: 2, name: 'Your plan now' });
}

function standingPanel() {
  return screen.getByRole('region', { name: 'Your plan now' });
}

function card(name: string) {
  return screen.getByRole('article', { name });
}

function chooseButtons() {
  return screen.queryAllByRole('button', { name: /^Choose / });
}

beforeEach(() => {
  window.history.replaceState(null, '', '/');
  vi.mocked(api.plan).mockReset();
  vi.mocked(api.checkout).mockReset().mockResolvedValue({ url: CHECKOUT_URL });
  vi.mocked(api.billingPortal).mockReset().mockResolvedValue({ url: PORTAL_URL });
  vi.mocked(api.setUpProduct).mockReset().mockResolvedValue({});
  vi.mocked(isDesktopShell).mockReset().mockReturnValue(false);
  vi.mocked(leaveFor).mockReset();
});

afterEach(() => {
  delete window.__DESKTOP_SHELL__;
});

describe('PlanScreen: what the page says', () => {
  test('shows the title and line, and "Loading your plan" until the reply comes', async () => {
    const reply = deferred<PlanReply>();
    vi.mocked(api.plan).mockReturnValue(reply.promise);
    render(<PlanScreen isAdmin />);
    expect(screen.getByRole('heading', { level: 1, name: 'Your plan' })).toBeInTheDocument();
    expect(
      screen.getByText('One plan and one bill for your receptionist, your team and ZAVO ONE. Prices in NZD per month, plus GST.'),
    ).toBeInTheDocument();
    expect(screen.getByText('Loading your plan')).toBeInTheDocument();
    expect(screen.queryByRole('region', { name: 'Your plan now' })).not.toBeInTheDocument();

    reply.resolve(planReply());
    await screen.findByRole('region', { name: 'Your plan now' });
    expect(screen.queryByText('Loading your plan')).not.toBeInTheDocument();
  });

  test.each([
    ['run by ZAVO', { run_by_zavo: true, active: true }, true, 'Run by ZAVO.', "Run by ZAVO. This business isn't billed."],
    [
      'active',
      ON_GROWTH,
      true,
      "You're on Growth.",
      "You're on Growth. 300 of 1,200 call minutes used this period.",
    ],
    [
      'set-up needed',
      { set_up_needed: true },
      true,
      'Set up your receptionist first.',
      'Set up your receptionist first. Your plan belongs to it. Setting up is free and takes a moment.',
    ],
    [
      'set-up needed, seen by a member',
      { set_up_needed: true },
      false,
      'Set up your receptionist first.',
      'Set up your receptionist first. Your plan belongs to it. Setting up is free and takes a moment.',
    ],
    ['no plan', {}, true, 'No plan yet.', 'No plan yet. You can set everything up now. Choose a plan to switch on real calls.'],
  ])('%s: the panel reads its sentence with the lead in bold', async (_case, changes: Partial<PlanReply>, isAdmin, lead, line) => {
    await renderPage(changes, isAdmin);
    const panel = standingPanel();
    expect(within(panel).getByText(lead).tagName).toBe('STRONG');
    expect(within(panel).getByText(lead).parentElement).toHaveTextContent(line, { normalizeWhitespace: false });
  });

  test.each([
    ['an admin', true, true],
    ['a member', false, false],
  ])('set-up needed: %s sees the set-up button: %s', async (_case, isAdmin, shown) => {
    await renderPage({ set_up_needed: true }, isAdmin);
    const button = within(standingPanel()).queryByRole('button', { name: 'Set up my receptionist' });
    expect(button !== null).toBe(shown);
    if (button) expect(button).toHaveClass('primary');
  });

  test.each([
    [300, 1200, '300 of 1,200 call minutes used this period.'],
    [1200, 1200, '1,200 of 1,200 call minutes used this period.'],
    [950, 300, '950 call minutes used this period: 650 more than the 300 in your plan.'],
    [12500, 2000, '12,500 call minutes used this period: 10,500 more than the 2,000 in your plan.'],
  ])('%d minutes used of %d read %j', async (used, minutes, line) => {
    await renderPage({ ...ON_GROWTH, used, minutes });
    expect(within(standingPanel()).getByText(line, { exact: false })).toBeInTheDocument();
  });

  test.each([
    ['a quarter used', 300, 1200, '25%', '25'],
    ['used beyond the included minutes', 1500, 1200, '100%', '100'],
    ['a plan without minutes', 40, 0, '0%', '0'],
  ])('the meter, %s, is filled to %s', async (_case, used, minutes, width, now) => {
    await renderPage({ ...ON_GROWTH, used, minutes });
    const meter = within(standingPanel()).getByRole('progressbar');
    expect(meter).toHaveAttribute('aria-valuenow', now);
    expect(meter.querySelector('span')).toHaveStyle({ width });
  });

  test.each([
    ['run by ZAVO', { run_by_zavo: true }],
    ['set-up needed', { set_up_needed: true }],
    ['no plan', {}],
  ])('%s has no meter', async (_case, changes: Partial<PlanReply>) => {
    await renderPage(changes);
    expect(screen.queryByRole('progressbar')).not.toBeInTheDocument();
  });

  test('each plan shows its price, minutes and fixed lines, in the order of the reply', async () => {
    await renderPage({ plans: [TEAM, { id: 'trial', name: 'Trial', price: 0, minutes: 2500 }, STARTER, GROWTH] });
    expect(screen.getAllByRole('article').map((plan) => within(plan).getByRole('heading').textContent)).toEqual([
      'Team',
      'Trial',
      'Starter',
      'Growth',
    ]);
    const team = card('Team');
    expect(team.querySelector('.plan-price')).toHaveTextContent('$399 NZD / month');
    expect(within(team).getByText('$399')).toHaveClass('plan-amount');
    expect(within(team).getByText('4,000 call minutes a month')).toBeInTheDocument();
    expect(within(team).getAllByRole('listitem').map((line) => line.textContent)).toEqual([
      'Everything in Growth',
      'Connects to your customer records system',
      'Up to 3 businesses on one bill',
    ]);
    expect(within(card('Trial')).getByText('2,500 call minutes a month')).toBeInTheDocument();
    expect(within(card('Trial')).queryByRole('list')).not.toBeInTheDocument();
    expect(within(card('Starter')).getAllByRole('listitem').map((line) => line.textContent)).toEqual([
      'Your receptionist answering every call',
      'Your team and Ask ZAVO',
    ]);
  });

  test('Growth is the featured plan with the primary button', async () => {
    await renderPage();
    expect(card('Growth')).toHaveClass('plan-featured');
    expect(within(card('Growth')).getByRole('button', { name: 'Choose Growth' })).toHaveClass('primary');
    for (const name of ['Starter', 'Team']) {
      expect(card(name)).not.toHaveClass('plan-featured');
      expect(within(card(name)).getByRole('button', { name: `Choose ${name}` })).not.toHaveClass('primary');
    }
  });

  test('with online payment off, the notice gives the support address', async () => {
    await renderPage({ online: false });
    const notice = screen.getByText(/^Online payment isn't switched on yet/);
    expect(notice).toHaveClass('notice');
    expect(notice).toHaveTextContent("Online payment isn't switched on yet. Email help@zavo.one and we'll set up your plan.", {
      normalizeWhitespace: false,
    });
    expect(within(notice).getByRole('link', { name: 'help@zavo.one' })).toHaveAttribute('href', 'mailto:help@zavo.one');
    expect(chooseButtons().every((button) => (button as HTMLButtonElement).disabled)).toBe(true);
  });

  test.each([
    ['online payment on', {}],
    ['an active plan', { ...ON_GROWTH, online: false }],
    ['set-up needed', { set_up_needed: true, online: false }],
  ])('with %s there is no online-payment notice', async (_case, changes: Partial<PlanReply>) => {
    await renderPage(changes);
    expect(screen.queryByText(/Online payment isn't switched on yet/)).not.toBeInTheDocument();
  });
});

describe('PlanScreen: who can choose', () => {
  test('an admin with no plan can choose every plan and sees no line under them', async () => {
    await renderPage();
    expect(chooseButtons().map((button) => [button.textContent, (button as HTMLButtonElement).disabled])).toEqual([
      ['Choose Starter', false],
      ['Choose Growth', false],
      ['Choose Team', false],
    ]);
    expect(screen.queryByText('To switch plans, use Manage billing.')).not.toBeInTheDocument();
    expect(screen.queryByText('Only an admin can choose or change the plan.')).not.toBeInTheDocument();
  });

  test('with an active plan, the current one is marked, every Choose is off and switching goes through Manage billing', async () => {
    await renderPage(ON_GROWTH);
    const current = card('Growth');
    expect(current).toHaveClass('plan-current');
    expect(within(current).getByText('Your plan')).toHaveClass('badge');
    expect(within(current).queryByRole('button')).not.toBeInTheDocument();
    expect(chooseButtons().map((button) => button.textContent)).toEqual(['Choose Starter', 'Choose Team']);
    for (const button of chooseButtons()) expect(button).toBeDisabled();
    expect(card('Starter')).not.toHaveClass('plan-current');
    expect(screen.getByText('To switch plans, use Manage billing.')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Manage billing' })).toBeEnabled();
  });

  test('an inactive reply naming a plan marks none as current', async () => {
    await renderPage({ plan: 'growth' });
    expect(card('Growth')).not.toHaveClass('plan-current');
    expect(within(card('Growth')).getByRole('button', { name: 'Choose Growth' })).toBeEnabled();
  });

  test('set-up needed keeps every Choose off', async () => {
    await renderPage({ set_up_needed: true });
    expect(chooseButtons()).toHaveLength(3);
    for (const button of chooseButtons()) expect(button).toBeDisabled();
  });

  test('a member sees every Choose off, no Manage billing and the admin line', async () => {
    await renderPage({ manage: true }, false);
    for (const button of chooseButtons()) expect(button).toBeDisabled();
    expect(screen.queryByRole('button', { name: 'Manage billing' })).not.toBeInTheDocument();
    expect(screen.getByText('Only an admin can choose or change the plan.')).toBeInTheDocument();
  });

  test('Manage billing shows only when a billing portal exists', async () => {
    await renderPage({ manage: false });
    expect(screen.queryByRole('button', { name: 'Manage billing' })).not.toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Check my plan' })).toBeInTheDocument();
  });
});

describe('PlanScreen: back from Stripe', () => {
  test.each([
    ['cancelled', 'Checkout was cancelled. Nothing was charged.'],
    ['done', 'Thanks. Your plan is being switched on; it can take a minute to show here.'],
  ])('billing=%s shows its notice and leaves the address without the query, in the same history entry', async (billing, notice) => {
    window.history.replaceState({ kept: 1 }, '', `/console/?billing=${billing}&x=1#today`);
    const entries = window.history.length;
    await renderPage();
    expect(screen.getByRole('status')).toHaveTextContent(notice);
    // What happened is told plainly, not in the colours of a warning.
    expect(screen.getByRole('status')).toHaveClass('notice', 'good');
    expect(`${window.location.pathname}${window.location.search}${window.location.hash}`).toBe('/console/#plan');
    expect(window.history.length).toBe(entries);
    expect(window.history.state).toEqual({ kept: 1 });
  });

  test('any other query leaves the address alone and shows no notice', async () => {
    window.history.replaceState(null, '', '/console/?billing=maybe#plan');
    await renderPage();
    expect(screen.queryByRole('status')).not.toBeInTheDocument();
    expect(window.location.search).toBe('?billing=maybe');
  });
});

describe('PlanScreen: opening Stripe', () => {
  test.each([
    ['Choose Growth', {}, () => api.checkout, ['growth'], CHECKOUT_URL],
    ['Manage billing', ON_GROWTH, () => api.billingPortal, [], PORTAL_URL],
  ])('in the desktop shell, %s hands the address to the shell and the console stays', async (label, changes, operation, args, url) => {
    const invoke = vi.fn(async () => null);
    window.__DESKTOP_SHELL__ = { invoke };
    vi.mocked(isDesktopShell).mockReturnValue(true);
    await renderPage(changes);
    await userEvent.click(screen.getByRole('button', { name: label }));
    expect(await screen.findByText(STRIPE_NOTICE)).toBeInTheDocument();
    expect(operation()).toHaveBeenCalledWith(...args);
    expect(invoke).toHaveBeenCalledExactlyOnceWith('open_payment', { url });
    expect(leaveFor).not.toHaveBeenCalled();
    expect(screen.getByRole('button', { name: label })).toBeEnabled();
  });

  test.each([
    ['a plain browser', false, true],
    ['the shell without its bridge', true, false],
  ])('in %s, Choose leaves for the checkout address', async (_case, inShell, withBridge) => {
    const invoke = vi.fn(async () => null);
    if (withBridge) window.__DESKTOP_SHELL__ = { invoke };
    vi.mocked(isDesktopShell).mockReturnValue(inShell);
    await renderPage();
    await userEvent.click(screen.getByRole('button', { name: 'Choose Team' }));
    expect(leaveFor).toHaveBeenCalledExactlyOnceWith(CHECKOUT_URL);
    expect(api.checkout).toHaveBeenCalledWith('team');
    expect(invoke).not.toHaveBeenCalled();
    expect(screen.queryByText(STRIPE_NOTICE)).not.toBeInTheDocument();
  });

  test('while checkout opens, its button says so and every button that starts something is off', async () => {
    const checkout = deferred<{ url: string }>();
    vi.mocked(api.checkout).mockReturnValue(checkout.promise);
    await renderPage({ manage: true });
    await userEvent.click(screen.getByRole('button', { name: 'Choose Starter' }));
    expect(within(card('Starter')).getByRole('button', { name: 'Opening checkout' })).toBeDisabled();
    for (const button of chooseButtons()) expect(button).toBeDisabled();
    expect(screen.getByRole('button', { name: 'Manage billing' })).toBeDisabled();
    expect(screen.getByRole('button', { name: 'Check my plan' })).toBeEnabled();

    checkout.resolve({ url: CHECKOUT_URL });
    expect(await within(card('Starter')).findByRole('button', { name: 'Choose Starter' })).toBeEnabled();
  });

  test.each([
    [
      'the server refuses checkout',
      () => vi.mocked(api.checkout).mockRejectedValue(new ApiError(409, 'Choose a plan after set-up.')),
      'Choose a plan after set-up.',
    ],
    [
      'the shell refuses the address',
      () => {
        // The bridge rejects with the shell's own text.
        window.__DESKTOP_SHELL__ = { invoke: vi.fn(() => Promise.reject('That payment address is not allowed.')) };
        vi.mocked(isDesktopShell).mockReturnValue(true);
      },
      'That payment address is not allowed.',
    ],
    [
      'the browser cannot be opened',
      () => {
        window.__DESKTOP_SHELL__ = { invoke: vi.fn(() => Promise.reject(new Error('Could not open your browser.'))) };
        vi.mocked(isDesktopShell).mockReturnValue(true);
      },
      'Could not open your browser.',
    ],
  ])('when %s, the page shows why and can be used again', async (_case, arrange, message) => {
    arrange();
    await renderPage();
    await userEvent.click(screen.getByRole('button', { name: 'Choose Growth' }));
    expect(await screen.findByRole('alert')).toHaveTextContent(message);
    expect(screen.getByRole('button', { name: 'Choose Growth' })).toBeEnabled();
    expect(screen.queryByText(STRIPE_NOTICE)).not.toBeInTheDocument();
    expect(leaveFor).not.toHaveBeenCalled();
  });

  test('a new attempt clears the last failure', async () => {
    vi.mocked(api.checkout).mockRejectedValueOnce(new ApiError(500, 'Stripe is not answering.'));
    await renderPage();
    await userEvent.click(screen.getByRole('button', { name: 'Choose Growth' }));
    await screen.findByRole('alert');
    await userEvent.click(screen.getByRole('button', { name: 'Choose Growth' }));
    expect(leaveFor).toHaveBeenCalledWith(CHECKOUT_URL);
    expect(screen.queryByRole('alert')).not.toBeInTheDocument();
  });
});

describe('PlanScreen: set-up and loading', () => {
  test('set-up runs for the receptionist, then says so and loads the plan again', async () => {
    const setUp = deferred<Record<string, never>>();
    vi.mocked(api.setUpProduct).mockReturnValue(setUp.promise);
    await renderPage({ set_up_needed: true });
    await userEvent.click(screen.getByRole('button', { name: 'Set up my receptionist' }));
    expect(api.setUpProduct).toHaveBeenCalledExactlyOnceWith('quen');
    expect(screen.getByRole('button', { name: 'Setting up' })).toBeDisabled();

    vi.mocked(api.plan).mockResolvedValue(planReply());
    setUp.resolve({});
    expect(
      await screen.findByText("Your receptionist is set up. Choose a plan when you're ready for real calls."),
    ).toBeInTheDocument();
    expect(await screen.findByText('No plan yet.')).toBeInTheDocument();
    expect(api.plan).toHaveBeenCalledTimes(2);
    expect(screen.getByRole('button', { name: 'Choose Growth' })).toBeEnabled();
  });

  test('a failed set-up shows the message and the button works again', async () => {
    vi.mocked(api.setUpProduct).mockRejectedValue(new ApiError(502, 'The receptionist service is not answering.'));
    await renderPage({ set_up_needed: true });
    await userEvent.click(screen.getByRole('button', { name: 'Set up my receptionist' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('The receptionist service is not answering.');
    expect(screen.getByRole('button', { name: 'Set up my receptionist' })).toBeEnabled();
    expect(screen.queryByRole('status')).not.toBeInTheDocument();
    expect(api.plan).toHaveBeenCalledTimes(1);
  });

  test('a failed first load shows the message instead of Loading', async () => {
    vi.mocked(api.plan).mockRejectedValue(new ApiError(0, "ZAVO ONE can't be reached right now."));
    render(<PlanScreen isAdmin />);
    expect(await screen.findByRole('alert')).toHaveTextContent("ZAVO ONE can't be reached right now.");
    expect(screen.queryByText('Loading your plan')).not.toBeInTheDocument();
  });

  test('Check my plan replaces the plan; a failed check keeps the last one and the next success clears the error', async () => {
    await renderPage();
    vi.mocked(api.plan).mockResolvedValueOnce(planReply(ON_GROWTH));
    await userEvent.click(screen.getByRole('button', { name: 'Check my plan' }));
    expect(await screen.findByText("You're on Growth.")).toBeInTheDocument();

    vi.mocked(api.plan).mockRejectedValueOnce(new ApiError(500, 'Try again in a minute.'));
    await userEvent.click(screen.getByRole('button', { name: 'Check my plan' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('Try again in a minute.');
    expect(screen.getByText("You're on Growth.")).toBeInTheDocument();

    vi.mocked(api.plan).mockResolvedValueOnce(planReply({ run_by_zavo: true }));
    await userEvent.click(screen.getByRole('button', { name: 'Check my plan' }));
    expect(await screen.findByText('Run by ZAVO.')).toBeInTheDocument();
    expect(screen.queryByRole('alert')).not.toBeInTheDocument();
  });
});
