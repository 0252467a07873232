/** The fixed feature lines each plan card lists, by plan id; a plan not named here lists none. */
export const PLAN_FEATURES: Readonly<Record<string, readonly string[]>> = {
  starter: ['Your receptionist answering every call', 'Your team and Ask ZAVO'],
  growth: ['Everything in Starter', 'Connects to your other apps (through Zapier or Make)'],
  team: ['Everything in Growth', 'Connects to your customer records system', 'Up to 3 businesses on one bill'],
};

export function featuresOf(planId: string): readonly string[] {
  return Object.hasOwn(PLAN_FEATURES, planId) ? PLAN_FEATURES[planId] : [];
}
