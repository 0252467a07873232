import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, test } from 'vitest';

const tokens = readFileSync(join(import.meta.dirname, 'tokens.css'), 'utf8');

function declarations(block: string): Map<string, string> {
  return new Map([...block.matchAll(/(--[\w-]+):\s*([^;]+);/g)].map((match) => [match[1], match[2].trim()]));
}

const [darkBlock, lightBlock] = tokens.split('@media (prefers-color-scheme: light)');
const dark = declarations(darkBlock);
const light = declarations(lightBlock);
const isColour = (value: string) => /^(#[0-9a-f]{3,6}|transparent)$/i.test(value);

describe('the colour tokens', () => {
  test('the light theme sets every colour the dark theme sets, and nothing else', () => {
    const darkColours = [...dark].filter(([, value]) => isColour(value)).map(([name]) => name);
    expect([...light.keys()].sort()).toEqual(darkColours.sort());
    expect(darkColours).toHaveLength(38);
  });

  test('each theme tells the browser its colour scheme', () => {
    expect(darkBlock).toMatch(/color-scheme:\s*dark;/);
    expect(lightBlock).toMatch(/color-scheme:\s*light;/);
  });

  test.each([
    ['--chrome', '#000', '#fff'],
    ['--text', '#fff', '#000'],
    ['--accent', '#c6f24e', '#c6f24e'],
    ['--accent-ink', '#c6f24e', '#3b5b06'],
    ['--float-edge', '#3a3a3a', 'transparent'],
  ])('%s is %s in dark and %s in light', (name, darkValue, lightValue) => {
    expect([dark.get(name), light.get(name)]).toEqual([darkValue, lightValue]);
  });
});
