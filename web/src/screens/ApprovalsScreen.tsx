import type { Approval } from '../api';
import { NotAvailableYet } from './NotAvailableYet';

export interface ApprovalsScreenProps {
  approvals: Approval[];
  canDecide: boolean;
  onOpenApproval: (approvalId: string) => void;
  onChanged: () => void;
}

export function ApprovalsScreen(_props: ApprovalsScreenProps) {
  return <NotAvailableYet title="Approvals" />;
}
