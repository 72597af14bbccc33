// The linter of the front end: the recommended JavaScript and TypeScript rules and the two rules
// of hooks. Formatting is not its job.
import js from '@eslint/js';
import reactHooks from 'eslint-plugin-react-hooks';
import globals from 'globals';
import tseslint from 'typescript-eslint';

export default tseslint.config(
  { ignores: ['dist/**', 'dist-*/**', 'node_modules/**'] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    languageOptions: {
      ecmaVersion: 2022,
      sourceType: 'module',
      globals: { ...globals.browser, ...globals.node },
    },
    plugins: { 'react-hooks': reactHooks },
    rules: {
      'react-hooks/rules-of-hooks': 'error',
      'react-hooks/exhaustive-deps': 'error',
      // A leading underscore marks a value left unused on purpose (a rest split, a callback's argument).
      '@typescript-eslint/no-unused-vars': [
        'error',
        { argsIgnorePattern: '^_', varsIgnorePattern: '^_', destructuredArrayIgnorePattern: '^_', caughtErrors: 'none' },
      ],
    },
  },
  {
    // The app's own code; tests may spell out the text they expect however reads best.
    files: ['**/*.{ts,tsx}'],
    ignores: ['**/*.test.ts', '**/*.test.tsx', 'testing/**'],
    rules: {
      // Interface text is chosen in the ways docs/interface-text.md lists; these are the shortcuts it retired.
      'no-restricted-syntax': [
        'error',
        {
          selector: "ImportSpecifier[imported.name='pickText'][local.name!='pickText']",
          message: 'Import pickText under its own name.',
        },
        {
          selector:
            ":matches(ArrowFunctionExpression > CallExpression.body, ReturnStatement > CallExpression.argument)[callee.name='pickText'][arguments.0.type='Identifier'][arguments.1.type='Identifier']",
          message: "Call pickText('中文', 'English', language) where the text is shown instead of wrapping it.",
        },
        {
          selector:
            "ConditionalExpression[test.type='BinaryExpression'][test.right.value='en']:matches([consequent.value=type(string)], [consequent.type='TemplateLiteral']):matches([alternate.value=type(string)], [alternate.type='TemplateLiteral']):not([consequent.value=/^(en|zh|zh-CN|en-US)$/])",
          message: "Choose interface text with pickText('中文', 'English', language).",
        },
      ],
    },
  },
  {
    // The first-paint script runs before any module, as a classic script.
    files: ['public/**/*.js'],
    languageOptions: { sourceType: 'script' },
  },
);
