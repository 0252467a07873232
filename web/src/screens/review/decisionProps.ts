import type { Approval } from '../../api';

/** What every detail passes on to its decision buttons. */
export interface DecisionProps {
  canDecide: boolean;
  busy: boolean;
  /** The policy's execution mode; "disabled" turns running inside ZAVO ONE off. */
  executionMode: string;
  onApprove: (approval: Approval) => void;
  onReject: (approval: Approval) => void;
  /** Missing where nothing may be run from here. */
  onExecute?: (approval: Approval) => void;
}
