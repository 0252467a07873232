import { NotAvailableYet } from './NotAvailableYet';

export interface PlanScreenProps {
  isAdmin: boolean;
}

export function PlanScreen(_props: PlanScreenProps) {
  return <NotAvailableYet title="Your plan" />;
}
