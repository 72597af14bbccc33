// The linter of the front end: the recommended JavaScript and TypeScript rules, the two rules
// of hooks, and the layering of the folders (docs/architecture.md draws it). Formatting is not its job.
import js from '@eslint/js';
import { createTypeScriptImportResolver } from 'eslint-import-resolver-typescript';
import importX from 'eslint-plugin-import-x';
import reactHooks from 'eslint-plugin-react-hooks';
import globals from 'globals';
import tseslint from 'typescript-eslint';

const root = import.meta.dirname;

/** One folder per feature; another folder reaches a feature only through its index.ts. */
const features = [
  'ai',
  'bookshelf',
  'cloud',
  'directory',
  'editor',
  'export',
  'history',
  'import',
  'music',
  'replacedLibrary',
  'search',
  'settings',
  'statistics',
  'works',
  'workspace',
];
/** The desk that lays the features out; only the composition root (composition/, App.tsx) draws it. */
const shell = 'shell';
/** The composition root's own folder: it picks the edition and hands every part what it uses. */
const composition = 'composition';
/**
 * Below the features and the desk, above the foundations: what the features share with the desk
 * (its events, account, notices and panel contract) and with one another (the adoption of drafts).
 * Reached through their index.ts, like a feature.
 */
const contracts = ['deskContract', 'draftAdoption'];
/** Below the features: shared by all of them, and importing none of them. */
const foundations = ['model', 'i18n', 'config', 'host', 'storage', 'store', 'ui', 'appearance'];
const folder = (name) => `./${name}`;
const allBut = (...names) =>
  [...features, shell, composition, ...contracts, ...foundations, 'testing', 'bench'].filter((name) => !names.includes(name)).map(folder);

const layerZones = [
  {
    target: './model',
    from: '.',
    except: ['./model', './i18n/language.ts', './node_modules'],
    message: 'The model imports nothing of the app but the interface language.',
  },
  ...['i18n', 'config', 'host', 'storage', 'store', 'ui', 'appearance'].map((name) => ({
    target: folder(name),
    from: [...features, shell, composition, ...contracts].map(folder),
    message: `${name}/ lies below the features, the desk and its contract, and imports none of them.`,
  })),
  ...['i18n', 'config', 'host', 'storage'].map((name) => ({
    target: folder(name),
    from: folder('store'),
    message: `${name}/ lies below the store.`,
  })),
  ...contracts.map((name) => ({
    target: folder(name),
    from: [...features, shell, composition, ...contracts.filter((other) => other !== name)].map(folder),
    message: `${name}/ lies below the features and the desk, and imports none of them (nor the other contract folders).`,
  })),
  {
    target: allBut(shell, composition),
    from: folder(shell),
    message: 'Only the composition root (composition/, App.tsx) imports the desk; features reach its contract through deskContract/.',
  },
  {
    target: allBut(composition),
    from: folder(composition),
    message: 'Only main.tsx and App.tsx import the composition root.',
  },
  ...[...features, ...contracts].map((name) => ({
    target: allBut(name, composition),
    from: folder(name),
    except: ['./index.ts'],
    message: `Other folders reach ${name}/ through its index.ts.`,
  })),
];

/** Views draw the store's state; what is stored and how the cloud is reached is the services' business. */
const viewZones = ['storage', 'cloud'].map((name) => ({
  target: '**/*.tsx',
  from: folder(name),
  message: `A view reaches ${name}/ through the store or the services it is handed, not directly.`,
}));

const restrictedPaths = (zones) => ['error', { basePath: root, zones }];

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
    files: ['**/*.ts', '**/*.tsx'],
    plugins: { 'import-x': importX },
    settings: {
      'import-x/extensions': ['.ts', '.tsx', '.js', '.mjs'],
      'import-x/parsers': { '@typescript-eslint/parser': ['.ts', '.tsx'] },
      'import-x/resolver-next': [createTypeScriptImportResolver({ project: `${root}/tsconfig.json` })],
    },
    rules: {
      'import-x/no-cycle': ['error', { ignoreExternal: true, includeTypes: true }],
      'import-x/no-restricted-paths': restrictedPaths(layerZones),
    },
  },
  {
    files: ['**/*.tsx'],
    ignores: ['**/*.test.tsx', 'storage/**', 'cloud/**', 'testing/**', 'bench/**', 'composition/**', 'main.tsx', 'App.tsx'],
    rules: { 'import-x/no-restricted-paths': restrictedPaths([...layerZones, ...viewZones]) },
  },
  {
    // Tests, their helpers and the benchmark pages set up whatever they exercise, inside a feature as well.
    files: ['**/*.test.ts', '**/*.test.tsx', 'testing/**', 'bench/**'],
    rules: { 'import-x/no-restricted-paths': 'off' },
  },
  {
    // The first-paint script runs before any module, as a classic script.
    files: ['public/**/*.js'],
    languageOptions: { sourceType: 'script' },
  },
);
