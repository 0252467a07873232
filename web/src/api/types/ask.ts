// Ask ZAVO.

export interface CoreStatus {
  brain: 'claude' | (string & {});
  model: string;
  routing: 'ai_always' | (string & {});
  daily_limit: number;
  asked_today: number;
  ai_daily_limit?: number;
  ai_asked_today?: number;
  suggestions: string[];
}

export interface CoreAction {
  kind: 'open' | 'open_approval' | 'import' | 'draft' | (string & {});
  label: string;
  target?: string;
  approval_id?: string;
}

export type Rating = 'up' | 'down';

export interface CoreMessage {
  id: string;
  role: 'user' | (string & {});
  text: string;
  actions: CoreAction[];
  sources: string[];
  brain: 'claude' | (string & {}) | null;
  note: string | null;
  created_at: string;
  verified: boolean;
  feedback?: Rating;
}

export interface CoreConversation {
  conversation_id: string | null;
  messages: CoreMessage[];
}

export interface CoreAskReply {
  conversation_id: string;
  question: CoreMessage;
  answer: CoreMessage;
  asked_today: number;
}

export interface FeedbackReply {
  feedback: Rating;
}

export interface CoreNote {
  id: string;
  text: string;
}

export interface CoreNotesReply {
  notes: CoreNote[];
}
