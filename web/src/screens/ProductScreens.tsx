import type { Approval, CallsReply, Connection, Workflow } from '../api';
import { NotAvailableYet } from './NotAvailableYet';

export interface QuenScreenProps {
  summary: CallsReply['summary'] | null;
  quen: Connection | null;
  canOperate: boolean;
  isAdmin: boolean;
  busy: boolean;
  onImport: () => void;
  onOpenCalls: () => void;
  onRequested: () => void;
}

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

export interface RedTeamScreenProps {
  canOperate: boolean;
  onRequested: () => void;
}

export function QuenScreen(_props: QuenScreenProps) {
  return <NotAvailableYet title="Receptionist" />;
}

export function TeshScreen(_props: TeshScreenProps) {
  return <NotAvailableYet title="Team members" />;
}

export function RedTeamScreen(_props: RedTeamScreenProps) {
  return <NotAvailableYet title="Security tests" />;
}
