import { announceChange } from './broadcast';
import { ApiError, DROPPED_DRAFT_TEXT, errorFromReply, statusMessage } from './errors';
import { fetchWithTimeout } from './fetchWithTimeout';
import { readNdjson, type StreamMessage } from './ndjson';
import { readJsonReply } from './request';
import { API_BASE_URL, forgetRefusedToken, signInHeaders } from './session';
import type { DraftStep, TeamChatMessage } from './types';

async function openStream(path: string, body: unknown, signal?: AbortSignal): Promise<ReadableStream<Uint8Array>> {
  const signIn = signInHeaders();
  const response = await fetchWithTimeout(API_BASE_URL + path, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', Accept: 'application/x-ndjson', ...signIn },
    body: JSON.stringify(body),
    signal,
  });
  forgetRefusedToken(response.status, signIn);
  if (!response.ok || !response.body) throw errorFromReply(response.status, await readJsonReply(response));
  return response.body;
}

function streamError(message: StreamMessage): ApiError {
  const status = typeof message.status === 'number' ? message.status : 500;
  const text = message.message;
  return new ApiError(status, typeof text === 'string' && text.trim() !== '' ? text : statusMessage(status));
}

/**
 * Posts a request whose reply streams the team's work: each step goes to `onStep` as it arrives and
 * the finished draft is the result. An "error" message wins over any "done".
 */
export async function streamDraft<T>(path: string, request: unknown, onStep: (step: DraftStep) => void): Promise<T> {
  const body = await openStream(path, request);
  let draft: T | undefined;
  let failure: ApiError | undefined;
  try {
    await readNdjson(body, (message) => {
      if (message.type === 'step') onStep(message as unknown as DraftStep);
      else if (message.type === 'done') draft = (message.draft ?? undefined) as T | undefined;
      else if (message.type === 'error') failure = streamError(message);
    });
  } catch {
    // A dropped connection keeps what arrived; the server carries on and the draft turns up in the list.
  }
  if (failure) throw failure;
  if (draft === undefined) throw new ApiError(499, DROPPED_DRAFT_TEXT);
  announceChange();
  return draft;
}

/** One chat turn with a team member; every message of the reply goes to `onMessage` as it arrives. */
export async function streamTeamChat(
  organization: string,
  employee_id: string,
  message: string,
  conversation_id: string | null,
  onMessage: (message: TeamChatMessage) => void,
  signal?: AbortSignal,
): Promise<void> {
  const path = `/v1/products/tesh/organizations/${encodeURIComponent(organization)}/chat/stream`;
  const body = await openStream(path, { employee_id, message, conversation_id }, signal);
  await readNdjson(body, (parsed) => onMessage(parsed as TeamChatMessage));
}
