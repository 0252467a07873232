/** The brand mark; drawn in the theme's text and window colours, so it flips with the theme. */
export function BrandMark({ size = 22 }: { size?: number }) {
  return (
    <svg className="brand-mark" width={size} height={size} viewBox="0 0 22 22" aria-hidden="true" focusable="false">
      <rect width="22" height="22" rx="6" fill="var(--text)" />
      <circle cx="7" cy="14.5" r="2.6" fill="var(--chrome)" />
      <circle cx="15" cy="7.5" r="2.6" fill="var(--chrome)" />
      <line x1="8.9" y1="12.8" x2="13.1" y2="9.2" stroke="var(--chrome)" strokeWidth="1.6" strokeLinecap="round" />
    </svg>
  );
}
