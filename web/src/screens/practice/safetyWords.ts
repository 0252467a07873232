/**
 * The one-line explanation of a safety-check result, or null when there is nothing to say.
 * The checker comes first: text that was never checked, or that ZAVO ONE counted itself, reads the
 * same whatever verdict came with it.
 */
export function safetyWords(verdict: string | null | undefined, checkedBy: string | null | undefined): string | null {
  if (!checkedBy) return null;
  if (checkedBy === 'none') return 'Not checked: the safety check is switched off.';
  if (checkedBy === 'records') {
    return 'Counted by ZAVO ONE from its own records. No AI wrote it, so there was nothing to check.';
  }
  if (verdict === 'allow') return `Safety check: passed (${checkedBy}).`;
  if (verdict === 'replace') return `Safety check: words changed (${checkedBy}).`;
  return null;
}
