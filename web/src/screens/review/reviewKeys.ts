export type ReviewKeyCommand = 'next' | 'previous' | 'approve' | 'reject';

export interface ReviewKeyPress {
  key: string;
  metaKey: boolean;
  ctrlKey: boolean;
  altKey: boolean;
  repeat: boolean;
}

export interface ReviewKeyContext {
  /** The key goes into a text field, a select or editable content. */
  typing: boolean;
  /** A modal dialog is open over the page. */
  dialogOpen: boolean;
  /** The frame reads the key as the end of its "g" sequence and goes to another section. */
  frameNavigates: boolean;
  /** The current approval is waiting, the user may decide and the frame is not busy. */
  decidable: boolean;
}

/** What a key means on the review page: "j" and "k" move, "a" and "r" decide; lower case and unmodified only. */
export function reviewKeyCommand(press: ReviewKeyPress, context: ReviewKeyContext): ReviewKeyCommand | null {
  if (press.metaKey || press.ctrlKey || press.altKey) return null;
  if (context.typing || context.dialogOpen || context.frameNavigates) return null;
  switch (press.key) {
    case 'j':
      return 'next';
    case 'k':
      return 'previous';
    // A held key repeats; one press is one decision.
    case 'a':
      return context.decidable && !press.repeat ? 'approve' : null;
    case 'r':
      return context.decidable && !press.repeat ? 'reject' : null;
    default:
      return null;
  }
}
