import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterAll, beforeAll, beforeEach, describe, expect, test, vi } from 'vitest';
import { api, ApiError, type DesignRecord } from '../../api';
import { ApprovalCard, type ApprovalCardProps } from './ApprovalCard';
import { officeDraft, pendingApproval } from './fixtures';
import { itemFromApproval, itemFromDraft } from './stackItems';
import { pressAndMove, removePointerCapture, stubPointerCapture, swipe } from './swipeTesting';

vi.mock('../../api', async (original) => ({
  ...(await original<typeof import('../../api')>()),
  api: { design: vi.fn(), photoUrl: vi.fn(), logoUrl: vi.fn(), designImageUrl: vi.fn() },
}));

const design = vi.mocked(api.design);
let capture: ReturnType<typeof stubPointerCapture>;

beforeAll(() => {
  capture = stubPointerCapture();
});

afterAll(removePointerCapture);

beforeEach(() => {
  capture.mockClear();
  design.mockReset();
});

const held = itemFromDraft(officeDraft({ safety: { verdict: 'hold', reason: 'It promises a discount.', checked_by: 'rules' } }));

function renderCard(over: Partial<ApprovalCardProps> = {}) {
  const props: ApprovalCardProps = {
    item: itemFromDraft(officeDraft()),
    canDecide: true,
    message: '',
    onDecide: vi.fn(),
    ...over,
  };
  render(<ApprovalCard {...props} />);
  return { ...props, card: screen.getByRole('article', { name: 'Quote Q-0007, Mere Tane' }) };
}

describe('what the card shows', () => {
  test('the label, the amount, who, the title and the body with its line breaks', () => {
    const { card } = renderCard();
    expect(card).toHaveTextContent('Quote Q-0007');
    expect(screen.getByText('Quote Q-0007')).toHaveClass('badge', 'outline');
    expect(screen.getByText('$1,234.56 incl GST').tagName).toBe('STRONG');
    expect(screen.getByText('Mere Tane')).toBeInTheDocument();
    expect(screen.getByText('Replacing the hot water cylinder')).toBeInTheDocument();
    expect(screen.getByText(/^Kia ora Mere,/).textContent).toBe('Kia ora Mere,\nHere is the quote we talked about.');
    expect(screen.queryByRole('alert')).not.toBeInTheDocument();
  });

  test.each([
    ['an approval with a contact', itemFromApproval(pendingApproval(), vi.fn()), 'Follow-up after a call, Sam Lee'],
    ['an approval without one', itemFromApproval(pendingApproval({ draft: undefined }), vi.fn()), 'Needs your OK'],
  ])('the accessible name of %s is "%s"', (_name, item, name) => {
    render(<ApprovalCard item={item} canDecide message="" onDecide={vi.fn()} />);
    expect(screen.getByRole('article', { name })).toBeInTheDocument();
  });

  test('a request to start work says what it starts, what for, how much and that approving starts nothing', () => {
    const item = itemFromApproval(
      pendingApproval({
        draft: undefined,
        requested_by: 'Mere Tawhiri',
        action: { kind: 'start_quen_campaign', campaign_name: 'Winter heat pump', goal: '', daily_limit: 20 },
      }),
      vi.fn(),
    );
    render(<ApprovalCard item={item} canDecide message="" onDecide={vi.fn()} />);
    const card = screen.getByRole('article', { name: 'Start a sales call campaign, Winter heat pump' });
    expect(card).toHaveTextContent('Your receptionist phones the people on the list.');
    const facts = Object.fromEntries(
      screen.getAllByRole('term').map((term) => [term.textContent, term.nextElementSibling?.textContent]),
    );
    expect(facts).toEqual({
      'What it is for': 'No goal written.',
      'How many calls': 'Up to 20 a day, from the campaign list',
      'Asked by': 'Mere Tawhiri',
      'When it starts': 'Approving records your OK. Nothing starts until someone presses Run in Review.',
    });
    expect(screen.getByText('No goal written.')).toHaveClass('muted');
  });

  test('the body, which scrolls when long, is a named region in the tab order', () => {
    renderCard();
    const words = screen.getByRole('region', { name: 'The words of Quote Q-0007' });
    expect(words).toHaveTextContent(/^Kia ora Mere,/);
    expect(words).toHaveAttribute('tabindex', '0');
  });

  test('a held draft carries the safety check alert', () => {
    renderCard({ item: held });
    expect(screen.getByRole('alert')).toHaveTextContent(
      'Held by the safety check: It promises a discount. Edit the words, then approve.',
    );
  });

  test("the notice line shows the page's message", () => {
    renderCard({ message: 'Email E-2 was not approved: Down.' });
    expect(screen.getByRole('status')).toHaveTextContent('Email E-2 was not approved: Down.');
  });

  test('a social post shows its picture card', () => {
    const item = itemFromDraft(
      officeDraft({
        kind: 'post',
        customer_name: 'Kōwhai Plumbing',
        card: {
          platform: 'instagram',
          width: 1080,
          height: 1350,
          background: '#14532D',
          accent: '#C6F24E',
          heading_font: '',
          headline: 'Winter hot water checks',
          logo: false,
        },
      }),
    );
    render(<ApprovalCard item={item} canDecide message="" onDecide={vi.fn()} />);
    expect(screen.getByRole('img', { name: 'Instagram picture: Winter hot water checks' })).toBeInTheDocument();
  });

  const designItem = itemFromDraft(officeDraft({ id: 'd8', kind: 'design', number: 'D-1', body: 'Layers written out.' }));

  test('a design shows its preview, labelled with the customer, and no body', async () => {
    design.mockResolvedValue({
      customer_name: 'Kōwhai Plumbing',
      doc: { v: 1, format: 'post', width: 1080, height: 1080, pages: [{ ground: '#FFFFFF', layers: [] }] },
    } as unknown as DesignRecord);
    render(<ApprovalCard item={designItem} canDecide message="" onDecide={vi.fn()} />);
    expect(await screen.findByRole('img', { name: 'Kōwhai Plumbing, the design' })).toBeInTheDocument();
    expect(design).toHaveBeenCalledWith('d8');
    expect(screen.queryByText('Layers written out.')).not.toBeInTheDocument();
  });

  test('a design that cannot be loaded stays a placeholder', async () => {
    design.mockRejectedValue(new ApiError(404, 'Gone.'));
    const { container } = render(<ApprovalCard item={designItem} canDecide message="" onDecide={vi.fn()} />);
    await act(async () => undefined);
    expect(design).toHaveBeenCalledWith('d8');
    expect(container.querySelector('.approvals-design-placeholder')).toBeInTheDocument();
    expect(screen.queryByRole('img')).not.toBeInTheDocument();
  });
});

describe('swiping the card', () => {
  test.each([
    [106, 'approve'],
    [105, null],
    [-106, 'reject'],
    [-105, null],
    [0, null],
  ])('a %i px swipe on an unmeasured card decides %s', (distance, verdict) => {
    const { card, onDecide } = renderCard();
    swipe(card, distance);
    if (verdict) expect(onDecide).toHaveBeenCalledExactlyOnceWith(verdict);
    else expect(onDecide).not.toHaveBeenCalled();
  });

  test.each([
    [150, null],
    [-150, null],
    [199, 'approve'],
    [-199, 'reject'],
  ])('on a card 600 px wide a %i px swipe decides %s', (distance, verdict) => {
    const { card, onDecide } = renderCard();
    vi.spyOn(card, 'getBoundingClientRect').mockReturnValue(new DOMRect(0, 0, 600, 400));
    swipe(card, distance);
    if (verdict) expect(onDecide).toHaveBeenCalledExactlyOnceWith(verdict);
    else expect(onDecide).not.toHaveBeenCalled();
  });

  test('a cancelled pointer decides like a lifted one', () => {
    const { card, onDecide } = renderCard();
    swipe(card, -200, { end: 'cancel' });
    expect(onDecide).toHaveBeenCalledExactlyOnceWith('reject');
  });

  test('the card captures the pointer, follows and tilts with it, and springs back when let go', () => {
    const { card } = renderCard();
    pressAndMove(card, 80, 7);
    expect(capture).toHaveBeenCalledWith(7);
    expect(card.style.transform).toBe('translateX(80px) rotate(2deg)');
    fireEvent.pointerUp(card, { pointerId: 7, clientX: 480 });
    expect(card.style.transform).toBe('');
  });

  test.each([
    [80, '0.5', '0'],
    [-40, '0', '0.25'],
    [400, '1', '0'],
    [-400, '0', '1'],
  ])('at %i px the Approve hint shows at %s and the Reject hint at %s', (distance, approve, reject) => {
    const { card } = renderCard();
    pressAndMove(card, distance);
    expect(screen.getByText('Approve').style.opacity).toBe(approve);
    expect(screen.getByText('Reject').style.opacity).toBe(reject);
  });

  test('another pointer neither moves the card nor decides', () => {
    const { card, onDecide } = renderCard();
    fireEvent.pointerDown(card, { pointerId: 1, clientX: 400 });
    fireEvent.pointerMove(card, { pointerId: 2, clientX: 700 });
    fireEvent.pointerUp(card, { pointerId: 2, clientX: 700 });
    expect(card.style.transform).toBe('');
    expect(onDecide).not.toHaveBeenCalled();
    fireEvent.pointerUp(card, { pointerId: 1, clientX: 400 });
    expect(onDecide).not.toHaveBeenCalled();
  });

  test('moving without a press does nothing', () => {
    const { card, onDecide } = renderCard();
    fireEvent.pointerMove(card, { pointerId: 1, clientX: 900 });
    fireEvent.pointerUp(card, { pointerId: 1, clientX: 900 });
    expect(card.style.transform).toBe('');
    expect(onDecide).not.toHaveBeenCalled();
  });
});

describe('a held item', () => {
  test('a right swipe is refused with a notice and the hint says Held', () => {
    const { card, onDecide } = renderCard({ item: held, message: 'An older message.' });
    expect(screen.getByText('Held')).toBeInTheDocument();
    expect(screen.queryByText('Approve')).not.toBeInTheDocument();
    swipe(card, 300);
    expect(onDecide).not.toHaveBeenCalled();
    expect(screen.getByRole('status')).toHaveTextContent("It can't be approved until the words are changed.");
  });

  test('a left swipe still rejects it', () => {
    const { card, onDecide } = renderCard({ item: held });
    swipe(card, -300);
    expect(onDecide).toHaveBeenCalledExactlyOnceWith('reject');
  });
});

describe('someone who may not decide', () => {
  test('can read the card, but swiping neither moves nor decides it and shows no hints', () => {
    const { card, onDecide } = renderCard({ canDecide: false });
    pressAndMove(card, 300);
    expect(card.style.transform).toBe('');
    fireEvent.pointerUp(card, { pointerId: 1, clientX: 700 });
    expect(onDecide).not.toHaveBeenCalled();
    expect(capture).not.toHaveBeenCalled();
    expect(screen.queryByText('Approve')).not.toBeInTheDocument();
    expect(screen.queryByText('Reject')).not.toBeInTheDocument();
  });
});
