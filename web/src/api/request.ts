import { announceChange } from './broadcast';
import { ApiError, errorFromReply, statusMessage } from './errors';
import { fetchWithTimeout } from './fetchWithTimeout';
import { API_BASE_URL, forgetRefusedToken, signInHeaders } from './session';

export type HttpMethod = 'GET' | 'POST' | 'PUT' | 'DELETE';

export interface JsonRequest {
  method?: HttpMethod;
  headers?: Record<string, string>;
  body?: string;
  /** Lets the request outlive the page, for decisions sent while the page is being hidden. */
  keepalive?: boolean;
}

/** Reads a reply body as a JSON object; anything else (HTML, empty, unreadable) counts as `{}`. */
export async function readJsonReply(response: Response): Promise<Record<string, unknown>> {
  let text: string;
  try {
    text = await response.text();
  } catch {
    return {};
  }
  try {
    const parsed: unknown = JSON.parse(text);
    return typeof parsed === 'object' && parsed !== null ? (parsed as Record<string, unknown>) : {};
  } catch {
    return {};
  }
}

/** Sends a JSON request; every successful change is announced to the console's other windows. */
export async function requestJson<T>(path: string, options: JsonRequest = {}): Promise<T> {
  const method = options.method ?? 'GET';
  const signIn = signInHeaders();
  const response = await fetchWithTimeout(API_BASE_URL + path, {
    method,
    headers: { ...options.headers, 'Content-Type': 'application/json', ...signIn },
    body: options.body,
    keepalive: options.keepalive ?? false,
  });
  forgetRefusedToken(response.status, signIn);
  const reply = await readJsonReply(response);
  if (!response.ok) throw errorFromReply(response.status, reply);
  if (method !== 'GET') announceChange();
  return reply as T;
}

/** Sends a file as the request body. Uploads announce nothing: the screen shows the reply itself. */
export async function uploadBody<T>(
  path: string,
  method: HttpMethod,
  file: Blob,
  extraHeaders: Record<string, string> = {},
): Promise<T> {
  const signIn = signInHeaders();
  const response = await fetchWithTimeout(API_BASE_URL + path, {
    method,
    headers: { 'Content-Type': file.type || 'application/octet-stream', ...extraHeaders, ...signIn },
    body: file,
  });
  forgetRefusedToken(response.status, signIn);
  const reply = await readJsonReply(response);
  if (!response.ok) throw errorFromReply(response.status, reply);
  return reply as T;
}

function blobToDataUrl(blob: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => (typeof reader.result === 'string' ? resolve(reader.result) : reject(reader.error));
    reader.onerror = () => reject(reader.error);
    reader.readAsDataURL(blob);
  });
}

/** Fetches a picture that needs the sign-in headers and returns it as a `data:` URL. */
export async function fetchDataUrl(path: string): Promise<string> {
  const signIn = signInHeaders();
  const response = await fetchWithTimeout(API_BASE_URL + path, { method: 'GET', headers: signIn });
  forgetRefusedToken(response.status, signIn);
  if (!response.ok) throw new ApiError(response.status, statusMessage(response.status));
  try {
    return await blobToDataUrl(await response.blob());
  } catch {
    throw new ApiError(0, statusMessage(0));
  }
}
