import { render, screen } from '@testing-library/react';
import { describe, expect, test } from 'vitest';
import { approvalHeadline } from './approvalHeadline';
import { BrandMark } from './BrandMark';
import { formatDateTime, formatPhone, formatShortDate, formatTime } from './format';
import { Icon, ICON_NAMES } from './Icon';
import { outcomeLabel, scanCategoryLabel } from './labels';
import { countOf } from './plural';
import { PriorityBadge } from './PriorityBadge';

describe('Icon', () => {
  test('has the 21 glyphs, each one stroked path hidden from screen readers', () => {
    expect(ICON_NAMES).toHaveLength(21);
    for (const name of ICON_NAMES) {
      const { container, unmount } = render(<Icon name={name} />);
      const svg = container.querySelector('svg');
      expect(svg?.getAttribute('aria-hidden')).toBe('true');
      expect(svg?.getAttribute('width')).toBe('16');
      expect(svg?.querySelectorAll('path')).toHaveLength(1);
      expect(svg?.getAttribute('fill')).toBe('none');
      unmount();
    }
  });

  test.each(['unknown', 'toString', ''])('draws nothing for %j', (name) => {
    const { container } = render(<Icon name={name} size={20} />);
    expect(container.innerHTML).toBe('');
  });
});

test('BrandMark draws in the theme colours so it flips with the theme', () => {
  const { container } = render(<BrandMark size={26} />);
  expect(container.querySelector('svg')?.getAttribute('width')).toBe('26');
  expect(container.querySelector('rect')?.getAttribute('fill')).toBe('var(--text)');
  expect([...container.querySelectorAll('circle')].map((dot) => dot.getAttribute('fill'))).toEqual([
    'var(--chrome)',
    'var(--chrome)',
  ]);
});

describe('PriorityBadge', () => {
  test('shows the level with the reasons as its tooltip', () => {
    render(<PriorityBadge priority={{ level: 'hot', reasons: ['Wants a quote', 'Called twice'] }} />);
    const badge = screen.getByText('Hot');
    expect(badge).toHaveClass('prio', 'hot');
    expect(badge).toHaveAttribute('title', 'Wants a quote. Called twice');
  });

  test.each([null, undefined])('without a priority (%j) says there is no follow-up', (priority) => {
    render(<PriorityBadge priority={priority} />);
    expect(screen.getByText('No follow-up')).toHaveClass('muted', 'small');
  });
});

describe('formatters', () => {
  const at = new Date(2026, 2, 5, 9, 7).toISOString();

  test('formatTime shows hour and two-digit minute', () => {
    expect(formatTime(at)).toMatch(/^9:07\s?am$/i);
  });

  test('formatDateTime shows day, short month and time', () => {
    expect(formatDateTime(at)).toMatch(/^5 Mar(,)? (at )?9:07\s?am$/i);
  });

  test('formatShortDate shows day and short month only, with no leading zero', () => {
    expect(formatShortDate(new Date(2026, 2, 3, 23, 59).toISOString())).toBe('3 Mar');
    expect(formatShortDate(new Date(2026, 11, 25).getTime())).toBe('25 Dec');
  });

  test.each([null, undefined, '', 'not a time'])('an unreadable time %j shows nothing', (value) => {
    expect(formatTime(value)).toBe('');
    expect(formatDateTime(value)).toBe('');
    expect(formatShortDate(value)).toBe('');
  });
});

describe('labels', () => {
  test.each([
    ['booked', 'Booked'],
    ['lead_captured', 'Left details'],
    ['opted_out', 'Asked not to be contacted'],
    ['voicemail_left_twice', 'voicemail left twice'],
    ['constructor', 'constructor'],
    [null, ''],
  ])('outcomeLabel(%j) is %j', (code, label) => {
    expect(outcomeLabel(code)).toBe(label);
  });

  test.each([
    ['tls_config', 'TLS and certificates'],
    ['active_web_probes', 'Web probes (active)'],
    ['brand_new_check', 'brand new check'],
    ['', ''],
    [undefined, ''],
  ])('scanCategoryLabel(%j) is %j', (code, label) => {
    expect(scanCategoryLabel(code)).toBe(label);
  });
});

describe('approvalHeadline', () => {
  test.each([
    [{ action: { kind: 'start_quen_campaign', campaign_name: 'Winter check-ins' } }, 'Start a sales call campaign', 'Winter check-ins'],
    [{ action: { kind: 'start_tesh_mission', mission_title: 'Tidy the price list' } }, 'Start office work', 'Tidy the price list'],
    [{ action: { kind: 'request_redteam_scan', target_value: 'example.co.nz' } }, 'Run a Red Team test', 'example.co.nz'],
    [{ action: { kind: 'send_email' }, draft: { contact_name: 'Aroha', subject: 'Your quote' } }, 'Aroha', 'Your quote'],
    [{ draft: { contact_name: null, subject: null } }, 'Unknown caller', ''],
    [{}, 'Unknown caller', ''],
  ])('%j reads as who %j, what %j', (approval, who, what) => {
    expect(approvalHeadline(approval)).toEqual({ who, what });
  });
});

test.each([
  [0, '0 calls'],
  [1, '1 call'],
  [2, '2 calls'],
])('countOf(%i) is %j', (count, text) => {
  expect(countOf(count, 'call')).toBe(text);
});

describe('formatPhone', () => {
  // As the server's sentences write them, so a number reads the same everywhere.
  test.each([
    ['+6498876543', '+64 9 887 6543'],
    ['+6448870001', '+64 4 887 0001'],
    ['+64211234567', '+64 21 123 4567'],
    ['+6421555012', '+64 21 555 012'],
    ['+642712345678', '+64 27 1234 5678'],
    ['+64912345', '+64912345'],
    ['+61298765432', '+61298765432'],
    ['021 555 0102', '021 555 0102'],
    ['', ''],
  ])('%j reads %j', (number, shown) => {
    expect(formatPhone(number)).toBe(shown);
  });
});
