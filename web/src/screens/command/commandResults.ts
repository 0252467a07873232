import { commandMatches, type Command } from './commandMatches';

const SHOWN_QUESTION = 60;

/** The question as the ask item shows it: its first 60 characters and "…" when longer. */
export function shownQuestion(question: string): string {
  return question.length > SHOWN_QUESTION ? `${question.slice(0, SHOWN_QUESTION)}…` : question;
}

/**
 * The items for a query: all commands without one; otherwise the matches, what `find` finds for
 * it (people by name), and the item that asks ZAVO.
 */
export function commandResults(
  commands: readonly Command[],
  query: string,
  onAsk: (question: string) => void,
  find: (query: string) => Command[] = () => [],
): Command[] {
  const question = query.trim();
  if (question === '') return [...commands];
  return [
    ...commands.filter((command) => commandMatches(command, question)),
    ...find(question),
    {
      id: 'ask',
      label: `Ask ZAVO: "${shownQuestion(question)}"`,
      group: 'Ask',
      icon: 'core',
      run: () => onAsk(question),
    },
  ];
}
