import type { Profile } from '../api';
import { NotAvailableYet } from './NotAvailableYet';

/** A request that an Ask ZAVO answer hands to the frame. */
export interface CoreAction {
  kind: string;
  target?: string;
  approval_id?: string;
}

export interface CoreScreenProps {
  me: Profile;
  canOperate: boolean;
  busy: boolean;
  initialQuestion: string | null;
  onInitialQuestionUsed: () => void;
  onAction: (action: CoreAction) => void;
}

export function CoreScreen(_props: CoreScreenProps) {
  return <NotAvailableYet title="Ask ZAVO" />;
}
