// The linter of the end-to-end tests, the benchmarks and the test fakes: the recommended
// JavaScript rules. It runs with the front end's ESLint and packages (frontend/node_modules).
import { createRequire } from 'node:module';

const fromFrontend = createRequire(new URL('./frontend/package.json', import.meta.url));
const { default: js } = await import(fromFrontend.resolve('@eslint/js'));
const { default: globals } = await import(fromFrontend.resolve('globals'));

export default [
  { ignores: ['frontend/**', 'build*/**', '**/node_modules/**', 'e2e/out/**', '.node/**'] },
  js.configs.recommended,
  {
    files: ['**/*.{js,mjs}'],
    languageOptions: {
      ecmaVersion: 2024,
      sourceType: 'module',
      // Callbacks handed to the page run in the browser, the rest in Node.js.
      globals: { ...globals.node, ...globals.browser },
    },
    rules: {
      'no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_', caughtErrors: 'none', ignoreRestSiblings: true }],
      // Chinese paragraphs open with ideographic spaces.
      'no-irregular-whitespace': ['error', { skipTemplates: true }],
    },
  },
];
