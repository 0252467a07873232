import { defineConfig } from 'vite';

// The address of the API server is fixed at build time; local builds talk to the local API server.
const apiBaseUrl = process.env.API_BASE_URL ?? 'http://127.0.0.1:8000';
// The web-font service designs load their families from; by default the local API server answers
// the service's stylesheet queries from the fonts it carries.
const fontStyleUrl = process.env.FONT_STYLE_URL ?? apiBaseUrl;

const REACT_RUNTIME = /[\\/]node_modules[\\/](react|react-dom|scheduler)[\\/]/;
// Screens that load together share one chunk. A chunk that holds several screens needs the bundler's
// namespace helper, so the bundler keeps its helpers in a small rolldown-runtime chunk of their own.
const PRODUCT_SCREENS = /[\\/]src[\\/]screens[\\/](receptionist|team|redteam)[\\/].*\.tsx?$/;
// The call-summary form rides with the phone tools, as the Settings screen opens it on demand.
const PHONE_TOOLS = /[\\/]src[\\/]screens[\\/](bookings[\\/].*\.tsx?|practice[\\/].*\.tsx?|settings[\\/]SummarySettingsPanel\.tsx|settings[\\/]summaryWhenChoices\.ts)$/;
// The placeholder the office and team pages share stays a chunk of its own, so the office page does not
// load the product screens.
const NOT_AVAILABLE_YET = /[\\/]src[\\/]shared[\\/]NotAvailableYet\.tsx$/;
// What describes a request and hands on an approved follow-up, shared by the Approvals and Review pages.
const APPROVAL_WORDS = /[\\/]src[\\/]shared[\\/](requestFacts\.ts|followUpLinks\.ts|FollowUpHandOff\.(tsx|css))$/;
const COMMAND_BOX = /[\\/]src[\\/]screens[\\/]command[\\/].*\.tsx?$/;
// The product screens' style sheets are one asset, shared with the live floor, with the account panel they both show.
const WORK_FLOOR_SHEET = /[\\/]src[\\/](screens[\\/](receptionist|team|redteam)[\\/].*|shared[\\/]ProductAccountPanel)\.css$/;
const SIGN_IN_LIBRARY = /[\\/]node_modules[\\/]@supabase[\\/]|[\\/]src[\\/]auth[\\/]supabaseAuth\.ts$/;

export default defineConfig({
  define: {
    __API_BASE_URL__: JSON.stringify(apiBaseUrl),
    __FONT_STYLE_URL__: JSON.stringify(fontStyleUrl),
  },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
    rolldownOptions: {
      output: {
        entryFileNames: 'assets/[name]-[hash].js',
        chunkFileNames: 'assets/[name]-[hash].js',
        assetFileNames: 'assets/[name]-[hash][extname]',
        codeSplitting: {
          groups: [
            { name: 'jsx-runtime', test: REACT_RUNTIME, priority: 20 },
            { name: 'auth-supabase', test: SIGN_IN_LIBRARY, priority: 10 },
            { name: 'work-floor', test: WORK_FLOOR_SHEET, priority: 5 },
            { name: 'NotAvailableYet', test: NOT_AVAILABLE_YET, priority: 2 },
            { name: 'ProductScreens', test: PRODUCT_SCREENS, priority: 1 },
            { name: 'PhoneTools', test: PHONE_TOOLS, priority: 1 },
            { name: 'CommandBox', test: COMMAND_BOX, priority: 1 },
            { name: 'ApprovalWords', test: APPROVAL_WORDS, priority: 1 },
          ],
        },
      },
    },
  },
});
