/// <reference types="vitest/config" />
import { readdirSync, readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import path from 'node:path';
import tailwindcss from '@tailwindcss/vite';
import react from '@vitejs/plugin-react';
import { build, defineConfig, type Plugin } from 'vite';

const root = path.dirname(fileURLToPath(import.meta.url));

/** The storage mode is fixed at build time; anything but the two modes is a build error. */
function storageModeFromEnvironment(): 'local' | 'cloud' {
  const raw = (process.env.TAMSEL_STORAGE_MODE ?? '').trim();
  if (raw === '' || raw === 'local') return 'local';
  if (raw === 'cloud') return 'cloud';
  throw new Error(`TAMSEL_STORAGE_MODE must be "local" or "cloud", not "${raw}"`);
}

/** Ships brand/*.png and licenses/* under their own unhashed paths (/brand/…, /licenses/…). */
function fixedPathFiles(): Plugin {
  const folders = ['brand', 'licenses'];
  return {
    name: 'tamsel-fixed-path-files',
    generateBundle() {
      for (const folder of folders) {
        for (const name of readdirSync(path.join(root, folder))) {
          if (folder === 'brand' && !name.endsWith('.png')) continue;
          this.emitFile({ type: 'asset', fileName: `${folder}/${name}`, source: readFileSync(path.join(root, folder, name)) });
        }
      }
    },
    configureServer(server) {
      server.middlewares.use('/brand', (req, res, next) => {
        const name = path.basename(decodeURIComponent((req.url ?? '').split('?')[0] ?? ''));
        try {
          const data = readFileSync(path.join(root, 'brand', name));
          res.setHeader('Content-Type', 'image/png');
          res.end(data);
        } catch {
          next();
        }
      });
    },
  };
}

/** Writes the build's switches into the page's meta elements (informational; the bundle has its own copy). */
function buildSwitchMetas(mode: 'local' | 'cloud'): Plugin {
  return {
    name: 'tamsel-build-switch-metas',
    transformIndexHtml: (html) => html.replace('%TAMSEL_CLOUD_BETA%', mode === 'cloud' ? 'true' : 'false'),
  };
}

/**
 * The page's first script (shell/earlyLibraryScript.ts), built into one classic script of its own
 * under a fixed name that index.html runs before the main script: it must not wait for the main
 * script or its chunks to be fetched. It shares no module state with them (see
 * storage/earlyLibraryRead.ts).
 */
function earlyLibraryScript(mode: 'local' | 'cloud'): Plugin {
  const fileName = 'assets/early-library.js';
  const bundle = async (): Promise<string> => {
    const output = await build({
      configFile: false,
      root,
      publicDir: false,
      logLevel: 'warn',
      define: { __TAMSEL_STORAGE_MODE__: JSON.stringify(mode) },
      build: {
        write: false,
        minify: true,
        lib: { entry: path.join(root, 'shell/earlyLibraryScript.ts'), formats: ['iife'], name: 'tamselEarlyLibrary' },
      },
    });
    const results = Array.isArray(output) ? output : [output];
    for (const result of results) {
      if (!('output' in result)) continue;
      const chunk = result.output.find((item) => item.type === 'chunk');
      if (chunk && chunk.type === 'chunk') return chunk.code;
    }
    throw new Error('the early library script was not built');
  };
  return {
    name: 'tamsel-early-library-script',
    async generateBundle() {
      this.emitFile({ type: 'asset', fileName, source: await bundle() });
    },
    configureServer(server) {
      server.middlewares.use(`/${fileName}`, (_request, response, next) => {
        bundle().then((code) => {
          response.setHeader('Content-Type', 'text/javascript');
          response.end(code);
        }, next);
      });
    },
  };
}

const storageMode = storageModeFromEnvironment();

export default defineConfig({
  base: '/',
  plugins: [react(), tailwindcss(), fixedPathFiles(), buildSwitchMetas(storageMode), earlyLibraryScript(storageMode)],
  define: {
    __TAMSEL_STORAGE_MODE__: JSON.stringify(storageMode),
  },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    // The page's policy allows fonts only from its own files, so fonts are never inlined as data URLs.
    assetsInlineLimit: (file) => (/\.(woff2?|ttf|otf)$/i.test(file) ? false : undefined),
    chunkSizeWarningLimit: 2048,
  },
  test: {
    environment: 'jsdom',
    // The default 5 s is too tight for the DOM tests when the machine is busy; a hang still fails.
    testTimeout: 30_000,
    include: ['**/*.test.ts', '**/*.test.tsx'],
    exclude: ['node_modules/**', 'dist/**', 'dist-cloud/**'],
  },
});
