import type { OpeningHours, Weekday } from '../../api';

export interface Day {
  key: Weekday;
  name: string;
}

/** The week as the form lists it, Monday first. */
export const WEEKDAYS: readonly Day[] = [
  { key: 'mon', name: 'Monday' },
  { key: 'tue', name: 'Tuesday' },
  { key: 'wed', name: 'Wednesday' },
  { key: 'thu', name: 'Thursday' },
  { key: 'fri', name: 'Friday' },
  { key: 'sat', name: 'Saturday' },
  { key: 'sun', name: 'Sunday' },
];

/** The hours a day gets when it is ticked open: a usual New Zealand trade day. */
export const USUAL_HOURS: readonly [string, string] = ['07:30', '17:00'];

const CLOCK_TIME = /^([01]\d|2[0-3]):([0-5]\d)(?::[0-5]\d(?:\.\d+)?)?$/;

/** Minutes after midnight of an "HH:MM" time, or null when the text is empty or not a time. */
export function minutesOf(time: string): number | null {
  const match = CLOCK_TIME.exec(time);
  return match ? Number(match[1]) * 60 + Number(match[2]) : null;
}

/** Every day of the week, a day the record leaves out counted as closed. */
export function completeHours(hours: Partial<OpeningHours> | null | undefined): OpeningHours {
  const complete = {} as OpeningHours;
  for (const { key } of WEEKDAYS) {
    const times = hours?.[key];
    complete[key] = times ? [times[0], times[1]] : null;
  }
  return complete;
}

/** What is wrong with one day's hours, as a sentence naming the day; empty when nothing is. */
export function dayProblem(name: string, times: readonly [string, string] | null): string {
  if (!times) return '';
  const opens = minutesOf(times[0]);
  const closes = minutesOf(times[1]);
  if (opens === null && closes === null) return `${name} needs an opening and a closing time.`;
  if (opens === null) return `${name} needs an opening time.`;
  if (closes === null) return `${name} needs a closing time.`;
  if (closes === opens) return `${name} opens and closes at the same time.`;
  if (closes < opens) return `${name} closes before it opens.`;
  return '';
}

/** The days whose hours cannot be saved, each with its sentence. */
export function hoursProblems(hours: OpeningHours): Partial<Record<Weekday, string>> {
  const problems: Partial<Record<Weekday, string>> = {};
  for (const { key, name } of WEEKDAYS) {
    const problem = dayProblem(name, hours[key]);
    if (problem) problems[key] = problem;
  }
  return problems;
}
