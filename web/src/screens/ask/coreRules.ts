import type { CoreAction, CoreAskReply, CoreMessage, CoreStatus } from '../../api';
import { formatTime } from '../../shared/format';

/** Shortest team note the form sends; the server refuses anything shorter. */
export const NOTE_MIN_LENGTH = 3;
export const NOTE_MAX_LENGTH = 500;
export const QUESTION_MAX_LENGTH = 1000;

/** True when questions may go to the AI model rather than only the offline brain. */
export function usesAiBrain(status: CoreStatus): boolean {
  return status.brain === 'claude';
}

/** Questions the business may still ask today; null until the status has loaded. */
export function questionsLeft(status: CoreStatus | null): number | null {
  return status ? Math.max(0, status.daily_limit - status.asked_today) : null;
}

/** The side panel's allowance line: AI answers when the AI brain has its own daily limit, otherwise all questions. */
export function leftTodayText(status: CoreStatus | null): string | null {
  if (!status) return null;
  if (usesAiBrain(status) && status.ai_daily_limit != null) {
    const left = Math.max(0, status.ai_daily_limit - (status.ai_asked_today ?? 0));
    return `${left} AI answers left today`;
  }
  return `${questionsLeft(status)} left today`;
}

/** The status after an answer: the server's count of questions, and one more AI answer when the AI gave it. */
export function statusAfterAnswer(status: CoreStatus, reply: CoreAskReply): CoreStatus {
  const byAi = reply.answer.brain === 'claude';
  return {
    ...status,
    asked_today: reply.asked_today,
    ...(byAi ? { ai_asked_today: (status.ai_asked_today ?? 0) + 1 } : {}),
  };
}

export interface BrainBadge {
  text: string;
  solid: boolean;
  title: string | null;
}

/** The title row's badge saying which brain answers. */
export function brainBadge(status: CoreStatus): BrainBadge {
  if (!usesAiBrain(status)) return { text: 'Offline brain, free', solid: false, title: null };
  const text = status.routing === 'ai_always' ? 'AI brain' : 'Smart: quick answers + AI';
  return { text, solid: true, title: `Model: ${status.model}` };
}

/** The line under an answer: its time, what it drew on and which brain gave it. */
export function answerMeta(message: CoreMessage): string {
  const parts = [formatTime(message.created_at)];
  if (message.sources.length > 0) parts.push(`From ${message.sources.join(', ')}`);
  if (message.brain !== null) parts.push(message.brain === 'claude' ? 'AI brain' : 'Quick answer');
  return parts.join(' · ');
}

/** Imports and drafting start work, so they need the operator role; every action waits while the app is busy. */
export function actionDisabled(action: CoreAction, canOperate: boolean, busy: boolean): boolean {
  const startsWork = action.kind === 'import' || action.kind === 'draft';
  return busy || (startsWork && !canOperate);
}

export function isUsableNote(text: string): boolean {
  return text.trim().length >= NOTE_MIN_LENGTH;
}
