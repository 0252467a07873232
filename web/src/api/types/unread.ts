/** A reply whose fields no screen reads. */
export type Unread = Record<string, unknown>;
