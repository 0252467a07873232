/**
 * The sentence a failed request shows. A copy of the products screens' helper: importing theirs
 * would split a shared chunk off both on-demand modules.
 */
export function messageOf(failure: unknown): string {
  return failure instanceof Error ? failure.message : String(failure);
}
