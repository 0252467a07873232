/** The API server's base address, set by the build from API_BASE_URL. */
declare const __API_BASE_URL__: string;
/** The web-font service's stylesheet address, set by the build from FONT_STYLE_URL. */
declare const __FONT_STYLE_URL__: string;

interface ImportMetaEnv {
  /** The support e-mail address the console shows, set by the build; see src/shared/supportEmail.ts. */
  readonly VITE_SUPPORT_EMAIL?: string;
}
