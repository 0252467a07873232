import { api, type Approval, type ApprovalAction, type OfficeDraft, type PostCardRecord } from '../../api';
import { approvalHeadline } from '../../shared/approvalHeadline';
import type { FollowUpMessage } from '../../shared/followUpLinks';
import { requestFacts, requestOutcome, type RequestFact } from '../../shared/requestFacts';

/** One card of the approvals stack, built from an office draft or from a pending approval. */
export interface StackItem {
  key: string;
  label: string;
  who: string;
  title: string;
  body: string;
  /** What a request to start work asks for; empty for drafts of words. */
  facts: RequestFact[];
  /** The total with GST, for quotes and invoices only. */
  amount: string | null;
  /** Why the safety check holds the item; null when it is not held. */
  held: string | null;
  /** The picture card of a social post. */
  card: PostCardRecord | null;
  /** The draft id of a design, whose preview is loaded separately. */
  designId: string | null;
  /** The follow-up's words, which the owner sends from their own app once approved. */
  message: FollowUpMessage | null;
  approve: (keepalive: boolean) => Promise<unknown>;
  reject: (keepalive: boolean) => Promise<unknown>;
  edit: () => void;
}

const KIND_LABELS: Record<string, string> = {
  quote: 'Quote',
  invoice: 'Invoice',
  email: 'Email',
  post: 'Social post',
  summary: 'Weekly summary',
  design: 'Design',
};

export const HELD_WITHOUT_REASON = 'The safety check wants a person to look first.';
/** Where the Office screen finds the draft it should open. */
export const OPEN_DRAFT_KEY = 'zavo.open';

export function kindLabel(kind: string): string {
  return Object.hasOwn(KIND_LABELS, kind) ? KIND_LABELS[kind] : 'Draft';
}

/** "$1,234.56" from 123456 cents. */
export function formatTotal(cents: number): string {
  return `$${(cents / 100).toLocaleString('en-NZ', { minimumFractionDigits: 2, maximumFractionDigits: 2 })}`;
}

function openInOffice(draftId: string): void {
  try {
    sessionStorage.setItem(OPEN_DRAFT_KEY, draftId);
  } catch {
    // Storage can be full or switched off; the Office screen then simply opens on its list.
  }
  location.hash = 'office';
}

export function itemFromDraft(draft: OfficeDraft): StackItem {
  const hasTotal = draft.kind === 'quote' || draft.kind === 'invoice';
  return {
    key: `office:${draft.id}`,
    // Trimmed so a draft without a number has no dangling space.
    label: `${kindLabel(draft.kind)} ${draft.number}`.trim(),
    who: draft.customer_name,
    title: draft.subject,
    body: draft.body,
    facts: [],
    amount: hasTotal ? `${formatTotal(draft.total_cents)} incl GST` : null,
    held: draft.safety.verdict === 'hold' ? draft.safety.reason || HELD_WITHOUT_REASON : null,
    card: draft.kind === 'post' && draft.card ? draft.card : null,
    designId: draft.kind === 'design' ? draft.id : null,
    message: null,
    approve: (keepalive) => api.officeApprove(draft.id, draft.content_digest, keepalive),
    reject: (keepalive) => api.officeReject(draft.id, keepalive),
    edit: () => openInOffice(draft.id),
  };
}

/** Approving in the stack only records the OK; the request starts when someone runs it. */
export const RUNS_LATER = 'Approving records your OK. Nothing starts until someone presses Run in Review.';

type CardText = Pick<StackItem, 'label' | 'who' | 'title' | 'body' | 'facts'>;

function followUpItem(approval: Approval): CardText {
  return {
    label: approval.draft ? 'Follow-up after a call' : 'Needs your OK',
    who: approval.draft?.contact_name ?? '',
    title: approval.draft?.subject || 'An action',
    body: approval.draft?.content ?? '',
    facts: [],
  };
}

function requestItem(approval: Approval, action: ApprovalAction): CardText {
  const headline = approvalHeadline(approval);
  const asked: RequestFact =
    action.kind === 'request_redteam_scan'
      ? { term: 'Asked by', text: approval.requested_by, detail: `In the engagement ${action.engagement_name}` }
      : { term: 'Asked by', text: approval.requested_by };
  return {
    label: headline.who,
    who: headline.what,
    title: requestOutcome(action),
    body: '',
    facts: [...requestFacts(action), asked, { term: 'When it starts', text: RUNS_LATER }],
  };
}

/** Each kind of request says what it would start; anything else reads as its draft, as Review shows it. */
function cardText(approval: Approval): CardText {
  const action = approval.action;
  switch (action?.kind) {
    case 'start_quen_campaign':
    case 'start_tesh_mission':
    case 'request_redteam_scan':
      return requestItem(approval, action);
    default:
      return followUpItem(approval);
  }
}

export function itemFromApproval(approval: Approval, onOpenApproval: (approvalId: string) => void): StackItem {
  return {
    key: `approval:${approval.id}`,
    ...cardText(approval),
    amount: null,
    held: null,
    card: null,
    designId: null,
    message: approval.draft ?? null,
    approve: (keepalive) => api.approve(approval.id, approval.action_digest, keepalive),
    reject: (keepalive) => api.reject(approval.id, keepalive),
    edit: () => onOpenApproval(approval.id),
  };
}

export interface StackSources {
  drafts: OfficeDraft[];
  approvals: Approval[];
  hidden: ReadonlySet<string>;
  onOpenApproval: (approvalId: string) => void;
}

/** Waiting office drafts, newest first, then pending approvals in the frame's order; decided ones left out. */
export function stackItems({ drafts, approvals, hidden, onOpenApproval }: StackSources): StackItem[] {
  const fromDrafts = drafts
    .filter((draft) => draft.status === 'draft')
    .reverse()
    .map(itemFromDraft);
  const fromApprovals = approvals
    .filter((approval) => approval.status === 'pending')
    .map((approval) => itemFromApproval(approval, onOpenApproval));
  return [...fromDrafts, ...fromApprovals].filter((item) => !hidden.has(item.key));
}
