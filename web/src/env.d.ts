/** The API server's base address, set by the build from API_BASE_URL. */
declare const __API_BASE_URL__: string;
