// The team members product: roles, employees, chats and missions.

export interface TeshRole {
  key: string;
  role: string;
  summary: string;
  skills: string[];
  team?: string;
}

export interface TeshRolesReply {
  roles: TeshRole[];
}

export interface HireResult {
  name: string;
  role: string;
}

export interface Employee {
  id: string;
  name: string;
  role: string;
  team: string;
  responsibilities: string;
  status: string;
  autonomy: 'ask_first' | (string & {});
}

export interface EmployeesReply {
  employees: Employee[];
}

export interface TeamConversation {
  id: string;
  title: string;
  updated_at: string;
  archived: boolean;
}

export interface TeamConversationsReply {
  conversations: TeamConversation[];
}

export interface TeamMessage {
  id: string;
  role: 'user' | (string & {});
  employee_id: string;
  content: string;
}

export interface TeamMessagesReply {
  messages: TeamMessage[];
}

export interface Mission {
  id: string;
  title: string;
  status: string;
  started_at: string | null;
  created_at: string;
}

export interface MissionTask {
  id: string;
  title: string;
  employee_id: string;
  status: string;
  question?: string;
  answer?: string;
  result: string;
  error: string;
}

export interface MissionDetail extends Mission {
  objective: string;
  summary: string;
  tasks: MissionTask[];
}

export interface MissionsReply {
  missions: Mission[];
}

/** A work step of a team chat (`activity` of kind "step"). */
export interface ChatWorkStep {
  type: 'activity';
  kind: 'step';
  label?: string;
  role?: string;
  who?: string;
  at?: unknown;
  job?: string | number;
  preview?: string;
  score?: number;
  draft?: unknown;
  width?: number;
  height?: number;
  build?: {
    ground?: string;
    layers?: { kind: string; x: number; y: number; w: number; h: number; img?: string; text?: string; size?: number }[];
  };
}

/** One message of the team chat stream. Unknown kinds are passed on as they are. */
export type TeamChatMessage =
  | { type: 'delta'; text: string }
  | ChatWorkStep
  | { type: 'activity'; kind: string; label?: string }
  | {
      type: 'done';
      conversation_id?: string | null;
      response?: string;
      sources?: { url: string; title: string }[];
      suggestions?: number;
    }
  | { type: 'error'; detail?: string }
  | { type: string; [field: string]: unknown };
