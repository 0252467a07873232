import type { PlanOption, PlanReply } from '../../api';
import type { BillingReturn } from '../../frame/routes';

export const PLAN_TEXT = {
  title: 'Your plan',
  subline: 'One plan and one bill for your receptionist, your team and ZAVO ONE. Prices in NZD per month, plus GST.',
  check: 'Check my plan',
  manage: 'Manage billing',
  loading: 'Loading your plan',
  standingTitle: 'Your plan now',
  setUp: 'Set up my receptionist',
  settingUp: 'Setting up',
  setUpDone: "Your receptionist is set up. Choose a plan when you're ready for real calls.",
  stripeOpened: "Stripe opened in your browser. When you're done, come back and press Check my plan.",
  offlineBefore: "Online payment isn't switched on yet. Email ",
  offlineAfter: " and we'll set up your plan.",
  perMonth: 'NZD / month',
  current: 'Your plan',
  openingCheckout: 'Opening checkout',
  adminsOnly: 'Only an admin can choose or change the plan.',
  switchThroughBilling: 'To switch plans, use Manage billing.',
  runByZavo: 'ZAVO looks after the plan of this business, so there is nothing to choose here.',
} as const;

const RETURN_NOTICES: Record<BillingReturn, string> = {
  done: 'Thanks. Your plan is being switched on; it can take a minute to show here.',
  cancelled: 'Checkout was cancelled. Nothing was charged.',
};

/** The notice a return from the payment pages opens with; empty when the page was opened otherwise. */
export function returnNotice(billing: BillingReturn | null): string {
  return billing ? RETURN_NOTICES[billing] : '';
}

/** Where the business stands: a bold lead and the sentence that follows it. */
export interface Standing {
  kind: 'run_by_zavo' | 'active' | 'set_up_needed' | 'none';
  lead: string;
  rest: string;
}

/** The first state that applies, in the order run by ZAVO, active, set-up needed, no plan. */
export function standingOf(reply: PlanReply): Standing {
  if (reply.run_by_zavo) return { kind: 'run_by_zavo', lead: 'Run by ZAVO.', rest: " This business isn't billed." };
  if (reply.active) {
    return {
      kind: 'active',
      lead: `You're on ${reply.name}.`,
      rest: ` ${usedLine(reply.used, reply.minutes)}`,
    };
  }
  if (reply.set_up_needed) {
    return {
      kind: 'set_up_needed',
      lead: 'Set up your receptionist first.',
      rest: ' Your plan belongs to it. Setting up is free and takes a moment.',
    };
  }
  return {
    kind: 'none',
    lead: 'No plan yet.',
    rest: ' You can set everything up now. Choose a plan to switch on real calls.',
  };
}

/** How full the minutes meter is, in per cent: never past 100, and empty when the plan includes no minutes. */
export function meterPercent(used: number, minutes: number): number {
  if (!(minutes > 0)) return 0;
  return Math.min(100, Math.max(0, (used / minutes) * 100));
}

/** Online payment is off and nothing else explains why no plan can be chosen. */
export function showsOfflineNotice(reply: PlanReply): boolean {
  return !reply.online && !reply.active && !reply.set_up_needed;
}

/** This period's use, with thousands separators; use beyond the plan's minutes says by how much. */
export function usedLine(used: number, minutes: number): string {
  const number = (value: number) => value.toLocaleString('en-NZ');
  if (used > minutes) {
    return `${number(used)} call minutes used this period: ${number(used - minutes)} more than the ${number(minutes)} in your plan.`;
  }
  return `${number(used)} of ${number(minutes)} call minutes used this period.`;
}

export function minutesLine(minutes: number): string {
  return `${minutes.toLocaleString('en-NZ')} call minutes a month`;
}

export function chooseLabel(option: PlanOption, opening: boolean): string {
  return opening ? PLAN_TEXT.openingCheckout : `Choose ${option.name}`;
}

/** The line under the plans: who may choose, or how an admin on a plan switches. */
export function footLine(isAdmin: boolean, reply: PlanReply): string {
  if (reply.run_by_zavo) return PLAN_TEXT.runByZavo;
  if (!isAdmin) return PLAN_TEXT.adminsOnly;
  return reply.active ? PLAN_TEXT.switchThroughBilling : '';
}

/**
 * Only an admin chooses, for a business ZAVO doesn't run, with online payment on, no plan active,
 * nothing to set up and nothing under way.
 */
export function canChoose(isAdmin: boolean, reply: PlanReply, busy: boolean): boolean {
  return isAdmin && !reply.run_by_zavo && reply.online && !reply.active && !reply.set_up_needed && !busy;
}
