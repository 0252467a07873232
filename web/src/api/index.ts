export { api, type Api } from './endpoints';
export { ApiError, errorSentence, statusMessage } from './errors';
export { setAccessToken, keepAccessTokenForTab, restoreTabAccessToken, setOrganization, API_BASE_URL } from './session';
export { announceChange, onDataChanged } from './broadcast';
export { streamDraft, streamTeamChat } from './streams';
export { REQUEST_TIMEOUT_MS } from './fetchWithTimeout';
export type * from './types';
