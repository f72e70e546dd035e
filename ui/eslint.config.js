// Lint rules of the pages: the recommended JavaScript and TypeScript sets and the rules of hooks.
import js from '@eslint/js';
import reactHooks from 'eslint-plugin-react-hooks';
import tseslint from 'typescript-eslint';

export default tseslint.config(
  { ignores: ['dist/**', 'node_modules/**'] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    files: ['**/*.{ts,tsx}'],
    plugins: { 'react-hooks': reactHooks },
    rules: {
      ...reactHooks.configs.recommended.rules,
      // A leading underscore marks a parameter a signature needs but the body does not use.
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_' }],
      // The engine's own date control cannot be typed into in the desktop window: dates go through DateInput.
      'no-restricted-syntax': [
        'error',
        {
          selector: "JSXAttribute[name.name='type'][value.value=/^(date|datetime-local|month|week)$/]",
          message: 'Use the shared DateInput (components/DateInput) for dates.',
        },
        // The engine's number control reads the text by the web view's locale and is empty while it is
        // no number there: numbers go through NumberInput, which reads them by the pages' one rule.
        {
          selector: "JSXAttribute[name.name='type'][value.value='number']",
          message: 'Use the shared NumberInput (components/NumberInput) or NumberField for numbers.',
        },
      ],
    },
  },
  {
    // Imports run one way: entries → shell → pages and dialogs → components and shared. A page's test
    // may put the page in the frame's parts (the context menu) as the shell does.
    files: ['src/pages/**', 'src/dialogs/**', 'src/components/**', 'src/shared/**'],
    ignores: ['**/*.test.ts', '**/*.test.tsx'],
    rules: {
      'no-restricted-imports': [
        'error',
        {
          patterns: [
            { group: ['**/shell/*', '**/entries/*'], message: 'Only the shell and the entries import the shell.' },
          ],
        },
      ],
    },
  },
  {
    files: ['src/components/**', 'src/shared/**'],
    rules: {
      'no-restricted-imports': [
        'error',
        {
          patterns: [
            { group: ['**/shell/*', '**/entries/*'], message: 'Only the shell and the entries import the shell.' },
            {
              group: ['**/pages/*', '**/dialogs/*'],
              message: 'Components and shared modules import no page or dialog.',
            },
          ],
        },
      ],
    },
  },
);
