import { createContext, isValidElement, useContext } from 'react';
import { Fragment, jsx, jsxs } from 'react/jsx-runtime';
import BidiText, { BidiMessage } from '../../components/BidiText';
import { useTranslation } from '../i18n/LanguageProvider';

// Every element of the pages is created through this module's JSX functions (the pages' JSX import
// source). The plain text an element holds (a label, an English sentence, a code, a figure, a time) is
// handed to `PageText`, which leaves it as it is on left-to-right pages and, on right-to-left ones,
// keeps its English words, codes and figures in their own order inside the Urdu line (BidiText):
// "18% GST Only" stays so instead of "GST Only 18%", a sentence keeps its full stop at its end.

/** Elements whose text must stay plain text (option labels, text areas, SVG text, style sheets), and
 * elements that set their own direction. */
const KEEP_AS_WRITTEN = new Set([
  'option',
  'textarea',
  'title',
  'style',
  'script',
  'text',
  'tspan',
  'textPath',
  'bdi',
  'bdo',
]);

/** Set inside a run already isolated as a whole (PageRun): its texts need no isolation of their own. */
const InsideRun = createContext(false);

/** A text inside an element: as written left to right, its runs isolated right to left. */
export function PageText({ children }: { children: string }) {
  const { dir } = useTranslation();
  const insideRun = useContext(InsideRun);
  return dir === 'rtl' && !insideRun ? jsx(BidiText, { children }) : children;
}

/**
 * A whole message (a notification, a question): as written left to right; on right-to-left pages in the
 * direction of its first letter, the runs of the other kept in their own order (BidiMessage).
 */
export function PageMessage({ children }: { children: string }) {
  const { dir } = useTranslation();
  return dir === 'rtl' ? jsx(BidiMessage, { children }) : children;
}

/**
 * An English line made of texts and inline marks ("Build Hash: <strong>sha256-…</strong>",
 * "[Total Cash Entries: <strong>8</strong>]"): on right-to-left pages one left-to-right run, so its
 * parts keep their order; elsewhere the parts as they are.
 */
export function PageRun({ children }: { children: unknown[] }) {
  const { dir } = useTranslation();
  if (dir !== 'rtl') return jsxs(Fragment, { children });
  return jsx(InsideRun.Provider, { value: true, children: jsxs('bdi', { dir: 'ltr', children }) });
}

/** Marks that stay inline whatever the page's styles (they carry no class of their own). */
const INLINE_MARKS = new Set(['strong', 'b', 'em', 'i', 'small', 'code', 'kbd', 'span', 'u', 'sub', 'sup']);
const ARABIC = /[\u0600-\u06FF\u0750-\u077F\u08A0-\u08FF\uFB50-\uFDFF\uFE70-\uFEFF]/;
const LATIN_OR_DIGIT = /[A-Za-z0-9]/;

/** The text of a plain child: a text, or a text already handed to PageText; null for anything else. */
function plainText(child: unknown): string | null {
  if (isText(child)) return String(child);
  if (child === null || child === undefined || typeof child === 'boolean') return '';
  if (isValidElement(child) && child.type === PageText) return (child.props as { children: string }).children;
  return null;
}

/** The text of a class-less inline mark holding only text, or null for anything else. */
function markText(child: unknown): string | null {
  if (!isValidElement(child) || typeof child.type !== 'string' || !INLINE_MARKS.has(child.type)) return null;
  const props = child.props as Props;
  if (props.className !== undefined || props.dir !== undefined || props.style !== undefined) return null;
  const inner = props.children;
  if (!Array.isArray(inner)) return plainText(inner);
  let text = '';
  for (const c of inner) {
    const part = plainText(c);
    if (part === null) return null;
    text += part;
  }
  return text;
}

/** Whether static children form one English line of texts and inline marks (see PageRun). */
function isEnglishLine(children: unknown[]): boolean {
  let marks = 0;
  let text = '';
  for (const child of children) {
    if (child === null || child === undefined || typeof child === 'boolean') continue;
    if (isText(child)) {
      text += String(child);
      continue;
    }
    const inner = markText(child);
    if (inner === null) return false;
    text += inner;
    marks++;
  }
  return marks > 0 && LATIN_OR_DIGIT.test(text) && !ARABIC.test(text);
}

type Props = { children?: unknown; dir?: unknown } & Record<string, unknown>;

function isText(child: unknown): child is string | number {
  return typeof child === 'string' || (typeof child === 'number' && Number.isFinite(child));
}

/**
 * The children of a host element with each run of adjacent texts joined into one PageText, standing in
 * the run's first place (the others left empty), so the children keep their places between renders.
 * Undefined where nothing changes.
 */
function isolatedChildren(children: unknown): unknown {
  if (isText(children)) return children === '' ? undefined : jsx(PageText, { children: String(children) });
  if (!Array.isArray(children)) return undefined;
  // A child that is itself a list of texts (a text passed down with a figure inside) is one text.
  const flat = children.map((c) =>
    Array.isArray(c) && c.every((p) => plainText(p) === '' || isText(p)) ? c.filter(isText).join('') : c,
  );
  if (!flat.some(isText)) return undefined;
  if (isEnglishLine(flat)) return jsxs(PageRun, { children: flat });
  const out: unknown[] = flat;
  for (let i = 0; i < out.length;) {
    if (!isText(out[i])) {
      i++;
      continue;
    }
    let j = i;
    let text = '';
    while (
      j < out.length &&
      (isText(out[j]) || out[j] === null || out[j] === undefined || typeof out[j] === 'boolean')
    ) {
      if (isText(out[j])) text += String(out[j]);
      j++;
    }
    // Keyed: a list passed down as one child (`<a>{children}</a>`) is checked for keys.
    out[i] = text ? jsx(PageText, { children: text }, `text-${i}`) : null;
    for (let k = i + 1; k < j; k++) out[k] = null;
    i = j;
  }
  return out;
}

/** The props an element is created with: a host element's plain texts isolated (see above). */
export function withIsolatedText(type: unknown, props: Props): Props {
  if (typeof type !== 'string' || KEEP_AS_WRITTEN.has(type) || props.dir !== undefined) return props;
  const children = isolatedChildren(props.children);
  return children === undefined ? props : { ...props, children };
}
