import type { Approval, ConsoleCall } from '../api';
import { wordsStart, type Command } from '../screens/command/commandMatches';
import type { PageId } from './pages';

/** At most this many people are offered for one query: the box is for going somewhere, not for lists. */
const MOST_FOUND = 6;

export interface FindSources {
  calls: readonly ConsoleCall[];
  approvals: readonly Approval[];
  navigate: (page: PageId, arg?: string | null) => void;
  ask: (question: string) => void;
}

/**
 * Callers and follow-up drafts whose name the query starts: a draft waiting for its OK opens in
 * Review; any other caller is looked up by Ask ZAVO, which answers about the people it knows.
 */
export function findByName(query: string, { calls, approvals, navigate, ask }: FindSources): Command[] {
  if (query.trim() === '') return [];
  const found: Command[] = [];
  const named = new Set<string>();
  const offer = (name: string, command: Command) => {
    if (found.length >= MOST_FOUND || named.has(name.toLowerCase())) return;
    if (!wordsStart(name, query)) return;
    named.add(name.toLowerCase());
    found.push(command);
  };
  for (const approval of approvals) {
    const name = approval.status === 'pending' ? approval.draft?.contact_name : undefined;
    if (!name) continue;
    offer(name, {
      id: `find-draft-${approval.id}`,
      label: `Follow-up to ${name}`,
      group: 'Find',
      icon: 'review',
      run: () => navigate('review', approval.id),
    });
  }
  for (const call of calls) {
    const name = call.contact_name?.trim();
    if (!name) continue;
    offer(name, {
      id: `find-caller-${call.id}`,
      label: `${name}: what they rang about`,
      group: 'Find',
      icon: 'core',
      run: () => ask(`What did ${name} ring about?`),
    });
  }
  return found;
}
