// Phone notifications.

export interface PushState {
  available: boolean;
  /** The base64url application server key. */
  public_key: string;
}

export type PushKind = 'approvals' | 'callbacks';

export interface PushSubscriptionBody {
  endpoint: string;
  keys: Record<string, string>;
  kinds: PushKind[];
}

export interface PushTestReply {
  sent: boolean;
}
