export const PHOTO_LABEL_LIMIT = 120;

/**
 * The `X-Photo-Label` header value. Header values cannot carry most non-ASCII text (such as letters
 * with macrons), so the label is cut to its first 120 characters and then always percent-encoded as
 * UTF-8; the server percent-decodes it. Lone surrogates, which UTF-8 cannot hold, become U+FFFD.
 */
export function photoLabelHeader(label: string): string {
  const cut = Array.from(label).slice(0, PHOTO_LABEL_LIMIT).join('');
  return encodeURIComponent(cut.replace(/[\uD800-\uDFFF]/gu, '\uFFFD'));
}
