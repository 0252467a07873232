const HEX_COLOUR = /^#[0-9a-fA-F]{6}$/;

function linear(channel: number): number {
  return channel <= 0.03928 ? channel / 12.92 : ((channel + 0.055) / 1.055) ** 2.4;
}

/** Whether white text contrasts at least as well as black on this background (WCAG ratios; white wins ties). */
function whiteReadsBetter(background: string): boolean {
  // Anything but # and six hex digits (a colour name, a short form) is read as white ink's case.
  if (!HEX_COLOUR.test(background)) return true;
  const [r, g, b] = [1, 3, 5].map((at) => linear(parseInt(background.slice(at, at + 2), 16) / 255)) as [
    number,
    number,
    number,
  ];
  const luminance = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  return 1.05 / (luminance + 0.05) >= (luminance + 0.05) / 0.05;
}

/** The text colour for a design layer on this background. */
export function inkFor(background: string): '#FFFFFF' | '#111111' {
  return whiteReadsBetter(background) ? '#FFFFFF' : '#111111';
}

/** The text colour of a post card: the same rule with pure black as the dark ink. */
export function postCardInkFor(background: string): '#FFFFFF' | '#000000' {
  return whiteReadsBetter(background) ? '#FFFFFF' : '#000000';
}
