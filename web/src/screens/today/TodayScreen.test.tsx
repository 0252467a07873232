import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, test, vi } from 'vitest';
import { todayReply } from '../../frame/fixtures';
import { TodayScreen, type TodayScreenProps } from './TodayScreen';

function renderToday(over: Partial<TodayScreenProps> = {}) {
  const props: TodayScreenProps = {
    today: todayReply(),
    canOperate: true,
    busy: false,
    onNextStep: vi.fn(),
    onOpenApproval: vi.fn(),
    onAsk: vi.fn(),
    checklist: null,
    ...over,
  };
  render(<TodayScreen {...props} />);
  return props;
}

describe('TodayScreen', () => {
  test('shows the day sentence, the finding and the strip labelled for screen readers', () => {
    renderToday();
    expect(screen.getByText('3 calls. 1 waiting for you.')).toBeInTheDocument();
    expect(screen.getByText('Mere wants a call back about a leaking hot water cylinder.')).toBeInTheDocument();
    expect(screen.getByRole('img', { name: /^3 calls between .+ and .+$/ })).toBeInTheDocument();
    expect(screen.getByRole('heading', { name: 'The latest day of calls' })).toBeInTheDocument();
    expect(screen.getByText('Unknown caller')).toBeInTheDocument();
  });

  test('the day counts everything waiting, the panel only the follow-ups, and each says which', async () => {
    const { onNextStep } = renderToday({
      canOperate: false,
      today: todayReply({
        waiting: 14,
        queue_total: 3,
        next_action: { target: 'approve', label: 'Review 14 waiting items' },
      }),
    });
    expect(screen.getByText('3 calls. 14 waiting for you.')).toBeInTheDocument();
    const panel = screen.getByRole('region', { name: 'Follow-ups waiting for you' });
    expect(within(panel).getByLabelText('3 follow-ups')).toHaveTextContent('3');
    // Opening the Approvals page changes nothing, so those who only read may do it too.
    await userEvent.click(screen.getByRole('button', { name: 'Review 14 waiting items' }));
    expect(onNextStep).toHaveBeenCalledWith('approve');
  });

  test('a window of one moment is labelled as that moment, not as a span from it to itself', () => {
    const only = new Date(2026, 2, 5, 2, 26).toISOString();
    renderToday({
      today: todayReply({
        strip: [{ id: 'c1', at: only, contact: 'Mere Tane', outcome: 'callback', level: 'hot' }],
        window: { start: only, end: only, is_latest_day: true },
      }),
    });
    expect(screen.getByRole('img', { name: /^1 call at 2:26\sam$/ })).toBeInTheDocument();
  });

  test.each([
    ['review', false, false, false],
    ['draft', false, false, true],
    ['import', true, false, false],
    ['draft', true, true, true],
  ])('next step %s (operate %s, busy %s) is disabled: %s', (target, canOperate, busy, disabled) => {
    renderToday({ today: todayReply({ next_action: { target, label: 'Go on' } }), canOperate, busy });
    const button = screen.getByRole('button', { name: 'Go on' });
    if (disabled) expect(button).toBeDisabled();
    else expect(button).toBeEnabled();
  });

  test('the next step hands its target to the frame', async () => {
    const props = renderToday({ today: todayReply({ next_action: { target: 'draft', label: 'Draft 2 follow-ups' } }) });
    await userEvent.click(screen.getByRole('button', { name: 'Draft 2 follow-ups' }));
    expect(props.onNextStep).toHaveBeenCalledWith('draft');
  });

  test('the flow is left out when every count is 0, and the empty day says so', () => {
    renderToday({
      today: todayReply({
        pipeline: [
          { stage: 'calls', label: 'Calls', count: 0 },
          { stage: 'waiting', label: 'Waiting', count: 0 },
        ],
        strip: [],
        queue: [],
        queue_total: 0,
        window: { start: '', end: new Date(2026, 2, 5).toISOString(), is_latest_day: false },
      }),
    });
    expect(screen.queryByRole('heading', { name: 'From calls to follow-ups' })).not.toBeInTheDocument();
    expect(screen.getByText('Ready for your first call.')).toBeInTheDocument();
    expect(screen.getByRole('heading', { name: 'The last 24 hours of calls' })).toBeInTheDocument();
    expect(screen.getByText('0 calls, Thursday, 5 March')).toBeInTheDocument();
    expect(screen.getByText('No calls yet today. Each one shows up here as your receptionist takes it.')).toBeInTheDocument();
    expect(screen.getByText('Nothing waiting. Drafts appear here when your team has written them.')).toBeInTheDocument();
    expect(screen.queryByRole('link', { name: 'Open the queue' })).not.toBeInTheDocument();
    expect(screen.getByText('Waiting for the first call')).toBeInTheDocument();
  });

  test('the flow bars are relative to the largest count and the waiting cell is highlighted', () => {
    renderToday();
    const flow = screen.getByRole('heading', { name: 'From calls to follow-ups' }).closest('section')!;
    const cells = within(flow).getAllByRole('listitem');
    expect(cells.map((cell) => cell.querySelector('.today-track > span')?.getAttribute('style'))).toEqual([
      'width: 100%;',
      `width: ${(2 / 3) * 100}%;`,
      `width: ${(1 / 3) * 100}%;`,
      `width: ${(1 / 3) * 100}%;`,
    ]);
    expect(cells[2]).toHaveClass('today-you');
  });

  test('the queue opens an approval and shows why it waits', async () => {
    const props = renderToday();
    expect(screen.getByText('Asked for a call back today, waiting 2 h')).toBeInTheDocument();
    await userEvent.click(screen.getByRole('button', { name: 'Mere Tane' }));
    expect(props.onOpenApproval).toHaveBeenCalledWith('a1');
    expect(screen.getByRole('link', { name: 'Open the queue' })).toHaveAttribute('href', '#review');
    expect(screen.getByText('1 waiting for your OK')).toHaveClass('today-highlight');
  });

  test('shows what needs attention', () => {
    renderToday({ today: todayReply({ attention: [{ kind: 'import', text: 'The last import failed.' }] }) });
    expect(screen.getByRole('heading', { name: 'Needs attention' })).toBeInTheDocument();
    expect(screen.getByText('The last import failed.')).toBeInTheDocument();
  });

  test('the ask bar asks a typed question, trimmed, or a quick question at once', async () => {
    const props = renderToday();
    const send = screen.getByRole('button', { name: 'Ask' });
    expect(send).toBeDisabled();
    await userEvent.type(screen.getByRole('textbox', { name: 'Ask ZAVO a question' }), '   ');
    expect(send).toBeDisabled();
    await userEvent.type(screen.getByRole('textbox', { name: 'Ask ZAVO a question' }), 'Who rang twice?  {Enter}');
    expect(props.onAsk).toHaveBeenLastCalledWith('Who rang twice?');
    await userEvent.click(screen.getByRole('button', { name: 'Is anything wrong?' }));
    expect(props.onAsk).toHaveBeenLastCalledWith('Is anything wrong?');
  });
});
