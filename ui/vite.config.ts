import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';
import { resolve } from 'node:path';
import { copyFileSync, mkdirSync } from 'node:fs';
import type { Plugin } from 'vite';
import { ROUTE_DIRS } from './src/routes.config';

const htmlRoot = resolve(__dirname, 'html');

// One HTML document per route; the not-found page is served under three paths.
function pageInputs(): Record<string, string> {
  const inputs: Record<string, string> = { index: resolve(htmlRoot, 'index.html') };
  for (const dir of ROUTE_DIRS) inputs[dir] = resolve(htmlRoot, dir, 'index.html');
  inputs['404'] = resolve(htmlRoot, '404.html');
  return inputs;
}

// Every document preloads the Latin faces its first layout draws with: Merriweather Sans (the pages'
// text) in the weights the frame uses and IBM Plex Mono 400-700 (codes and figures). A face found
// only by the first layout arrives after it, and the page is laid out a second time for it.
const PRELOADED_FONTS = [
  /^assets\/merriweather-sans-latin-400-normal-[^/]+\.woff2$/,
  /^assets\/merriweather-sans-latin-600-normal-[^/]+\.woff2$/,
  /^assets\/merriweather-sans-latin-700-normal-[^/]+\.woff2$/,
  /^assets\/merriweather-sans-latin-800-normal-[^/]+\.woff2$/,
  /^assets\/ibm-plex-mono-latin-400-normal-[^/]+\.woff2$/,
  /^assets\/ibm-plex-mono-latin-500-normal-[^/]+\.woff2$/,
  /^assets\/ibm-plex-mono-latin-600-normal-[^/]+\.woff2$/,
  /^assets\/ibm-plex-mono-latin-700-normal-[^/]+\.woff2$/,
];

function fontPreloads(): Plugin {
  return {
    name: 'orvanta-font-preloads',
    apply: 'build',
    transformIndexHtml: {
      order: 'post',
      handler(_html, ctx) {
        const files = Object.keys(ctx.bundle ?? {});
        return PRELOADED_FONTS.flatMap((pattern) => files.filter((f) => pattern.test(f))).map((file) => ({
          tag: 'link',
          attrs: { rel: 'preload', href: `/${file}`, as: 'font', type: 'font/woff2', crossorigin: '' },
          injectTo: 'head' as const,
        }));
      },
    },
  };
}

// The not-found document is served under three paths; the copies are byte-identical.
function notFoundCopies(): Plugin {
  return {
    name: 'orvanta-not-found-copies',
    apply: 'build',
    closeBundle() {
      const out = resolve(__dirname, 'dist');
      for (const dir of ['404', '_not-found']) {
        mkdirSync(resolve(out, dir), { recursive: true });
        copyFileSync(resolve(out, '404.html'), resolve(out, dir, 'index.html'));
      }
    },
  };
}

export default defineConfig({
  root: htmlRoot,
  publicDir: resolve(__dirname, 'public'),
  base: '/',
  // Every element is created through the pages' own JSX runtime, which keeps English and figure runs in
  // order on right-to-left pages (src/shared/rtl).
  plugins: [react({ jsxImportSource: '@orvanta/rtl' }), fontPreloads(), notFoundCopies()],
  resolve: {
    alias: [
      {
        find: /^@orvanta\/rtl\/(jsx-runtime|jsx-dev-runtime)$/,
        replacement: resolve(__dirname, 'src/shared/rtl/$1.ts'),
      },
    ],
  },
  css: {
    modules: {
      // Keep the local name inside the scoped name: the print rules match words like
      // "headerBar" or "sidebar" inside class names.
      generateScopedName: '[local]_[hash:base64:6]',
    },
  },
  build: {
    outDir: resolve(__dirname, 'dist'),
    emptyOutDir: true,
    assetsDir: 'assets',
    assetsInlineLimit: 0,
    rollupOptions: { input: pageInputs() },
  },
  test: {
    root: __dirname,
    environment: 'jsdom',
    globals: true,
    include: ['src/**/*.test.ts', 'src/**/*.test.tsx'],
    setupFiles: ['src/testSetup.ts'],
    testTimeout: 30000,
    css: { modules: { classNameStrategy: 'non-scoped' } },
  },
});
