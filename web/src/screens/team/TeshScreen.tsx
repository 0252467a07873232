import type { Approval, Connection, Workflow } from '../../api';
import { NotAvailableYet } from '../../shared/NotAvailableYet';

export interface TeshScreenProps {
  approvals: Approval[];
  workflows: Workflow[];
  tesh: Connection | null;
  canOperate: boolean;
  isAdmin: boolean;
  onOpenApproval: (approvalId: string) => void;
  onOpenReview: () => void;
  onRequested: () => void;
}

export function TeshScreen(_props: TeshScreenProps) {
  return <NotAvailableYet title="Team members" />;
}
