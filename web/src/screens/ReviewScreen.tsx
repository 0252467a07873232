import type { Approval, Workflow } from '../api';
import { NotAvailableYet } from './NotAvailableYet';

export interface ReviewScreenProps {
  approvals: Approval[];
  workflows: Workflow[];
  canDecide: boolean;
  canOperate: boolean;
  busy: boolean;
  executionMode: string;
  liveActions: string[];
  focusId: string | null;
  onFocus: (approvalId: string) => void;
  onApprove: (approval: Approval) => void;
  onReject: (approval: Approval) => void;
  onExecute: (approval: Approval) => void;
  onResume: (workflow: Workflow, force: boolean) => void;
}

export function ReviewScreen(_props: ReviewScreenProps) {
  return <NotAvailableYet title="Follow-ups and requests" />;
}
