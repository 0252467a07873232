import { describe, expect, test } from 'vitest';
import { photoLabelHeader } from './photoLabel';

describe('photoLabelHeader', () => {
  test.each([
    ['plain text', 'Van', 'Van'],
    ['spaces and punctuation', 'Front door (new).jpg', 'Front%20door%20(new).jpg'],
    ['macrons', 'Tāmaki Makaurau', 'T%C4%81maki%20Makaurau'],
    ['a lone surrogate', 'bad\uD800name', 'bad%EF%BF%BDname'],
  ])('carries %s', (_name, label, header) => {
    expect(photoLabelHeader(label)).toBe(header);
    expect(header).toMatch(/^[\x21-\x7e]*$/);
  });

  test.each([
    ['ASCII', 'a'.repeat(130), 'a'.repeat(120)],
    ['macrons', 'ā'.repeat(130), 'ā'.repeat(120)],
    ['emoji, without splitting one in half', '🙂'.repeat(130), '🙂'.repeat(120)],
  ])('cuts a long label of %s to 120 characters before encoding', (_name, label, kept) => {
    const header = photoLabelHeader(label);
    expect(decodeURIComponent(header)).toBe(kept);
  });
});
