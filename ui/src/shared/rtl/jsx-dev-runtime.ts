import { Fragment, jsxDEV as reactJsxDEV } from 'react/jsx-dev-runtime';
import { withIsolatedText } from './isolate';

// The development form of jsx-runtime.ts (tests and the dev server).
export type { JSX } from 'react/jsx-dev-runtime';
export { Fragment };

type Args = Parameters<typeof reactJsxDEV>;

export function jsxDEV(
  type: Args[0],
  props: Args[1],
  key: Args[2],
  isStatic: Args[3],
  source?: Args[4],
  self?: Args[5],
) {
  return reactJsxDEV(type, withIsolatedText(type, props as Record<string, unknown>), key, isStatic, source, self);
}
