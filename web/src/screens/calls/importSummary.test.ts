import { expect, test } from 'vitest';
import { importSummary } from './importSummary';

test.each([
  [
    { imported: 2, updated: 0, in_progress: 0, skipped_practice: 1, abandoned: 0, more_to_fetch: true },
    'Imported 2 new, updated 0, 1 practice call left out, there are more: press Check for new calls again. Read only: nothing was sent anywhere.',
  ],
  [
    { imported: 0, updated: 3, in_progress: 2, skipped_practice: 2, abandoned: 1, more_to_fetch: false },
    'Imported 0 new, updated 3, 2 still in progress (picked up next time), 2 practice calls left out, 1 unfinished call left out. Read only: nothing was sent anywhere.',
  ],
  [{ abandoned: 4 }, 'Imported 0 new, updated 0, 4 unfinished calls left out. Read only: nothing was sent anywhere.'],
])('import reply %j reads %j', (reply, text) => {
  expect(importSummary(reply)).toBe(text);
});
