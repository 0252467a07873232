import { passwordProblem } from './passwordProblem';

export const PASSWORD_ADVICE = 'At least 10 characters. A short sentence works well.';

/** The line under a new password: advice until both fields hold text, then the verdict. */
export function passwordHint(password: string, confirmation: string, email: string): { text: string; problem: string } {
  const problem = passwordProblem(password, confirmation, email);
  if (password === '' || confirmation === '') return { text: PASSWORD_ADVICE, problem };
  return { text: problem || 'Good.', problem };
}
