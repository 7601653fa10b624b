import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';

// `ORV_BRIDGE=<the URL orvane --headless prints> npm run dev` serves this source tree against a
// running program: commands and events go to its bridge with its token.
function bridgeProxy() {
  const raw = process.env.ORV_BRIDGE;
  if (!raw) return undefined;
  const url = new URL(raw);
  const headers = { 'x-orv-token': url.searchParams.get('token') ?? '' };
  const target = url.origin;
  const rule = {
    target,
    headers,
    changeOrigin: true,
    // The bridge refuses foreign origins; this server stands in for the page's own.
    configure: (proxy: { on: (event: 'proxyReq', fn: (req: { removeHeader: (name: string) => void }) => void) => void }) =>
      proxy.on('proxyReq', (req) => req.removeHeader('origin')),
  };
  return { '/invoke': rule, '/events': rule };
}

export default defineConfig({
  plugins: [react(), tailwindcss()],
  base: '/',
  server: { proxy: bridgeProxy() },
  preview: { proxy: bridgeProxy() },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    // The editor's bundle and its TypeScript worker are large by nature; the program embeds
    // every file, so the warning says nothing useful here.
    chunkSizeWarningLimit: 8000,
    // Fonts and icons stay files: the page policy admits them from the page's own origin.
    assetsInlineLimit: 0,
  },
  worker: { format: 'es' },
  test: {
    include: ['src/**/*.test.ts', 'src/**/*.test.tsx'],
    environment: 'node',
  },
});
