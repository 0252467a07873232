export const PASSWORD_MIN_LENGTH = 10;

/** What is wrong with a new password, or the empty text when nothing is. */
export function passwordProblem(password: string, confirmation: string, email: string): string {
  const characters = Array.from(password);
  if (characters.length < PASSWORD_MIN_LENGTH) return 'Use at least 10 characters.';
  const emailName = email.split('@')[0].toLowerCase();
  if (emailName.length > 2 && password.toLowerCase().includes(emailName)) {
    return "Don't use your email name in your password.";
  }
  if (characters.every((character) => character === characters[0])) return 'Use something harder to guess.';
  if (confirmation !== password) return 'The two passwords are different.';
  return '';
}
