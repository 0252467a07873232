import { render } from '@testing-library/react';
import { describe, expect, test } from 'vitest';
import { CoreText, textBlocks, type TextBlock } from './CoreText';

/** What a reader sees: each paragraph as its text, each list as its items. */
function shown(container: HTMLElement): (string | string[])[] {
  return [...container.querySelectorAll('.ask-text > *')].map((block) =>
    block.tagName === 'UL'
      ? [...block.querySelectorAll('li')].map((item) => item.textContent ?? '')
      : (block.textContent ?? ''),
  );
}

describe('CoreText', () => {
  test('one ordinary line and two "- " lines: one paragraph and one two-item list', () => {
    const { container } = render(<CoreText text={'Two calls need you:\n- Aroha Ngata\n- Ben Li'} />);
    expect(container.querySelectorAll('.ask-text > p')).toHaveLength(1);
    expect(container.querySelectorAll('.ask-text > ul')).toHaveLength(1);
    expect(shown(container)).toEqual(['Two calls need you:', ['Aroha Ngata', 'Ben Li']]);
  });

  test('a plain line between list lines splits the list in two', () => {
    const { container } = render(<CoreText text={'- Aroha\nthen\n- Ben'} />);
    expect(container.querySelectorAll('.ask-text > ul')).toHaveLength(2);
    expect(shown(container)).toEqual([['Aroha'], 'then', ['Ben']]);
  });

  const paragraph = (text: string): TextBlock => ({ kind: 'paragraph', text });
  const list = (...items: string[]): TextBlock => ({ kind: 'list', items });

  test.each<[string, string, TextBlock[]]>([
    ['empty and blank lines are dropped', 'First\n\n   \nSecond\n', [paragraph('First'), paragraph('Second')]],
    ['a blank line inside a list does not split it', '- one\n\n- two', [list('one', 'two')]],
    ['trailing spaces go, leading spaces stay', '  indented  \n- item   ', [paragraph('  indented'), list('item')]],
    ['Windows line ends', 'One\r\n- a\r\n- b', [paragraph('One'), list('a', 'b')]],
    ['a dash without its space is an ordinary line', '-5 degrees\n- cold', [paragraph('-5 degrees'), list('cold')]],
    ['only the first "- " is removed', '- - nested', [list('- nested')]],
    ['nothing at all', '\n\n', []],
  ])('%s', (_name, text, expected) => {
    expect(textBlocks(text)).toEqual(expected);
  });

  test('answer text is shown as text, never as markup', () => {
    const { container } = render(<CoreText text={'<b>bold</b>\n- <i>x</i>'} />);
    expect(container.querySelector('b, i')).toBeNull();
    expect(shown(container)).toEqual(['<b>bold</b>', ['<i>x</i>']]);
  });
});
