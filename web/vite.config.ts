import { defineConfig } from 'vite';

// The address of the API server is fixed at build time; local builds talk to the local API server.
const apiBaseUrl = process.env.API_BASE_URL ?? 'http://127.0.0.1:8000';
// The web-font service designs load their families from; by default the local API server answers
// the service's stylesheet queries from the fonts it carries.
const fontStyleUrl = process.env.FONT_STYLE_URL ?? apiBaseUrl;

// The bundler's own runtime helpers ride with React so that no extra chunk appears.
const REACT_RUNTIME = /[\\/]node_modules[\\/](react|react-dom|scheduler)[\\/]|^\0rolldown[\\/]runtime/;
// The product screens' style sheet is its own asset, shared with the live floor.
const WORK_FLOOR_SHEET = /[\\/]src[\\/]screens[\\/]products[\\/]work-floor\.css$/;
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
          ],
        },
      },
    },
  },
});
