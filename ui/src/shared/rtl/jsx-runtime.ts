import { Fragment, jsx as reactJsx, jsxs as reactJsxs } from 'react/jsx-runtime';
import { withIsolatedText } from './isolate';

// The pages' JSX import source: React's own runtime with the texts of host elements kept in order on
// right-to-left pages (see isolate.tsx).
export type { JSX } from 'react/jsx-runtime';
export { Fragment };

type Args = Parameters<typeof reactJsx>;

export function jsx(type: Args[0], props: Args[1], key?: Args[2]) {
  return reactJsx(type, withIsolatedText(type, props as Record<string, unknown>), key);
}

export function jsxs(type: Args[0], props: Args[1], key?: Args[2]) {
  return reactJsxs(type, withIsolatedText(type, props as Record<string, unknown>), key);
}
