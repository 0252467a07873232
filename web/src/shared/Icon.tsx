const GLYPHS = {
  today: 'M3 3.5h10a1 1 0 0 1 1 1V13a1 1 0 0 1-1 1H3a1 1 0 0 1-1-1V4.5a1 1 0 0 1 1-1ZM2 6.5h12M5.5 2v3M10.5 2v3',
  review: 'M2.5 4h11a.5.5 0 0 1 .5.5v7a.5.5 0 0 1-.5.5h-11a.5.5 0 0 1-.5-.5v-7a.5.5 0 0 1 .5-.5ZM2.5 4.5 8 9l5.5-4.5',
  calls:
    'M5.5 2.5 3.6 3c-.8.2-1.3 1-1.1 1.8 1.2 4.3 4.4 7.5 8.7 8.7.8.2 1.6-.3 1.8-1.1l.5-1.9-2.8-1.3-1.3 1.3C7.8 9.7 6.3 8.2 5.5 6.6l1.3-1.3Z',
  activity: 'M1.5 8.5h3l2-5 3 9 2-4h3',
  settings:
    'M10.5 8a2.5 2.5 0 1 1-5 0 2.5 2.5 0 0 1 5 0ZM8 3.5v-2M8 12.5v2M11.9 5.75l1.73-1M4.1 10.25l-1.73 1M4.1 5.75l-1.73-1M11.9 10.25l1.73 1',
  menu: 'M2.5 4h11M2.5 8h11M2.5 12h11',
  approve: 'M3 8.5l3 3 7-7',
  core: 'M3 2.5h10A1.5 1.5 0 0 1 14.5 4v6a1.5 1.5 0 0 1-1.5 1.5H7l-3 2.5v-2.5H3A1.5 1.5 0 0 1 1.5 10V4A1.5 1.5 0 0 1 3 2.5ZM4.5 5.5h7M4.5 8h5',
  send: 'M2.5 8h11M9 3.5 13.5 8 9 12.5',
  quen: 'M3 10V8a5 5 0 0 1 10 0v2M3 9h1.5v3.5H3.5A.5.5 0 0 1 3 12ZM13 9h-1.5v3.5h1a.5.5 0 0 0 .5-.5ZM11.5 12.5c0 1-1.5 1.5-3 1.5',
  tesh: 'M10.5 5a2.5 2.5 0 1 1-5 0 2.5 2.5 0 0 1 5 0ZM3 14c0-2.8 2.2-4.5 5-4.5s5 1.7 5 4.5',
  bookings:
    'M3 3.5h10a1 1 0 0 1 1 1V13a1 1 0 0 1-1 1H3a1 1 0 0 1-1-1V4.5a1 1 0 0 1 1-1ZM5.5 2v3M10.5 2v3M5.5 9.5l1.8 1.8 3.2-3.3',
  practice: 'M2.5 2.5h11V11H6.5l-3 2.5V11h-1ZM5 5.5h6M5 8h4',
  office: 'M4 1.5h5.5L13 5v9.5H4ZM9.5 1.5V5H13M6 8.5h5M6 11h5',
  redteam: 'M8 1.5l5.5 2v4c0 3.2-2.3 5.8-5.5 7-3.2-1.2-5.5-3.8-5.5-7v-4ZM5.5 8l1.8 1.8 3.2-3.3',
  refresh: 'M13 3v3h-3M12.7 6A5 5 0 1 0 13 8',
  search: 'M11.5 7a4.5 4.5 0 1 1-9 0 4.5 4.5 0 0 1 9 0ZM10.2 10.2 14 14',
  plus: 'M8 3v10M3 8h10',
  tour: 'M8 14.5S3.5 10.2 3.5 6.5a4.5 4.5 0 0 1 9 0c0 3.7-4.5 8-4.5 8ZM9.5 6.5a1.5 1.5 0 1 1-3 0 1.5 1.5 0 0 1 3 0Z',
  keyboard:
    'M2 4h12a.5.5 0 0 1 .5.5v7a.5.5 0 0 1-.5.5H2a.5.5 0 0 1-.5-.5v-7A.5.5 0 0 1 2 4ZM4 6.5h1M7.5 6.5h1M11 6.5h1M4 9.5h8',
  plan: 'M2 3.5h12a.5.5 0 0 1 .5.5v8a.5.5 0 0 1-.5.5H2a.5.5 0 0 1-.5-.5V4a.5.5 0 0 1 .5-.5ZM1.5 6.5h13M4 10h3',
} as const;

export type IconName = keyof typeof GLYPHS;

export const ICON_NAMES = Object.keys(GLYPHS) as IconName[];

function isIconName(name: string): name is IconName {
  return Object.hasOwn(GLYPHS, name);
}

/** One line glyph in the current text colour; decoration only, so screen readers skip it. */
export function Icon({ name, size = 16 }: { name: string; size?: number }) {
  if (!isIconName(name)) return null;
  return (
    <svg
      className="icon"
      width={size}
      height={size}
      viewBox="0 0 16 16"
      fill="none"
      stroke="currentColor"
      strokeWidth={1.5}
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden="true"
      focusable="false"
    >
      <path d={GLYPHS[name]} />
    </svg>
  );
}
