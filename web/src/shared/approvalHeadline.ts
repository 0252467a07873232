export interface HeadlineSource {
  action?: {
    kind?: string;
    campaign_name?: string;
    mission_title?: string;
    target_value?: string;
  } | null;
  draft?: { contact_name?: string | null; subject?: string | null } | null;
}

export interface Headline {
  who: string;
  what: string;
}

/** The two lines that name an approval: from the action it would start, else from its draft. */
export function approvalHeadline(approval: HeadlineSource): Headline {
  const action = approval.action;
  switch (action?.kind) {
    case 'start_quen_campaign':
      return { who: 'Start a sales call campaign', what: action.campaign_name ?? '' };
    case 'start_tesh_mission':
      return { who: 'Start office work', what: action.mission_title ?? '' };
    case 'request_redteam_scan':
      return { who: 'Run a Red Team test', what: action.target_value ?? '' };
    default:
      return {
        who: approval.draft?.contact_name || 'Unknown caller',
        what: approval.draft?.subject ?? '',
      };
  }
}
