import type { Approval } from '../../api';
import { NotAvailableYet } from '../../shared/NotAvailableYet';

export interface OfficeScreenProps {
  approvals: Approval[];
  canOperate: boolean;
  canDecide: boolean;
  busy: boolean;
  intent: string | null;
  onChanged: () => void;
  onApprove: (approval: Approval) => void;
  onReject: (approval: Approval) => void;
  onOpenReview: () => void;
}

export function OfficeScreen(_props: OfficeScreenProps) {
  return <NotAvailableYet title="Office" />;
}
