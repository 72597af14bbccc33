// Builds the bare editor page the benchmarks compare the chapter editor with (never shipped).
import { fileURLToPath } from 'node:url';
import tailwindcss from '@tailwindcss/vite';
import { defineConfig } from 'vite';

const page = fileURLToPath(new URL('./bare-editor.html', import.meta.url));

export default defineConfig({
  root: fileURLToPath(new URL('.', import.meta.url)),
  base: './',
  plugins: [tailwindcss()],
  define: { __TAMSEL_STORAGE_MODE__: JSON.stringify('local') },
  build: { emptyOutDir: true, rollupOptions: { input: page } },
});
