/*
 * The reply and request records of the API, as the console reads and sends them, one file per area.
 * Fields are the server's JSON names. A field marked optional may be missing from a reply.
 */
export type * from './account';
export type * from './work';
export type * from './connections';
export type * from './productAccounts';
export type * from './phoneTools';
export type * from './office';
export type * from './designs';
export type * from './brand';
export type * from './draftStreams';
export type * from './receptionist';
export type * from './team';
export type * from './redteam';
export type * from './ask';
export type * from './notifications';
export type * from './unread';
