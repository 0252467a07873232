import type { IconName } from '../../shared/Icon';

export type CommandGroup = 'Start' | 'Go to' | 'Help' | 'Find' | 'Ask';

/** One entry of the command box: a page to open, a job to start or a question to ask. */
export interface Command {
  id: string;
  label: string;
  group: CommandGroup;
  /** "send" when absent. */
  icon?: IconName;
  keywords?: string;
  /** A short key hint shown on the right, such as "G T". */
  hint?: string;
  run: () => void;
}

function wordsOf(text: string): string[] {
  return text
    .toLowerCase()
    .split(/[^a-z0-9]+/)
    .filter((word) => word !== '');
}

/** Whether every word of the query starts some word of the text. */
export function wordsStart(text: string, query: string): boolean {
  const wanted = wordsOf(query);
  if (wanted.length === 0) return true;
  const words = wordsOf(text);
  return wanted.every((start) => words.some((word) => word.startsWith(start)));
}

/** Whether every word of the query starts some word of the command's label, group or keywords. */
export function commandMatches(command: Pick<Command, 'label' | 'group' | 'keywords'>, query: string): boolean {
  return wordsStart([command.label, command.group, command.keywords ?? ''].join(' '), query);
}
