import { Fragment, type ReactNode } from 'react';

// Arabic-script letters (Urdu included) and the joiners between them.
const ARABIC = '\\u0600-\\u06FF\\u0750-\\u077F\\u08A0-\\u08FF\\uFB50-\\uFDFF\\uFE70-\\uFEFF';
const ARABIC_RUN = new RegExp(`[${ARABIC}]+(?:[\\s\\u200C\\u200D]+[${ARABIC}]+)*`, 'g');
const LATIN_OR_DIGIT = /[A-Za-z0-9]/;

export type BidiPart = { text: string; ltr: boolean };

/**
 * Where the left-to-right run of a stretch starts and ends: a bracket whose partner lies outside the
 * stretch (it encloses Urdu words, "Net Payable (کل رقم):") stays with the right-to-left text, and so do
 * the blanks and stops between it and the run; inside the run it would stand at the run's wrong end.
 */
function ltrSpan(body: string): [number, number] {
  const open: number[] = [];
  let start = 0;
  for (let i = 0; i < body.length; i++) {
    if ('([{'.includes(body[i])) open.push(i);
    else if (')]}'.includes(body[i]) && open.pop() === undefined && !LATIN_OR_DIGIT.test(body.slice(0, i))) {
      start = i + 1;
    }
  }
  if (start > 0) while (start < body.length && /[\s:;,.]/.test(body[start])) start++;
  let end = body.length;
  for (const i of open) {
    if (!LATIN_OR_DIGIT.test(body.slice(i))) {
      end = i;
      break;
    }
  }
  while (end > start && /\s/.test(body[end - 1])) end--;
  return [start, end];
}

/**
 * Splits a label into the runs a right-to-left page must keep left to right: every stretch between
 * Arabic-script words that holds Latin letters or digits (with its brackets and signs), blanks at its
 * edges left outside, and brackets that enclose Urdu words too. "قریب الختم میعاد (<90d)" gives the
 * Urdu words, a blank and "(<90d)".
 */
export function bidiParts(text: string): BidiPart[] {
  const parts: BidiPart[] = [];
  const pushOther = (chunk: string) => {
    if (!chunk) return;
    const m = /^(\s*)([\s\S]*?)(\s*)$/.exec(chunk)!;
    const [, lead, body, trail] = m;
    if (!LATIN_OR_DIGIT.test(body)) {
      parts.push({ text: chunk, ltr: false });
      return;
    }
    const [start, end] = ltrSpan(body);
    const before = lead + body.slice(0, start);
    const after = body.slice(end) + trail;
    if (before) parts.push({ text: before, ltr: false });
    parts.push({ text: body.slice(start, end), ltr: true });
    if (after) parts.push({ text: after, ltr: false });
  };
  let last = 0;
  for (const m of text.matchAll(ARABIC_RUN)) {
    pushOther(text.slice(last, m.index));
    parts.push({ text: m[0], ltr: false });
    last = m.index! + m[0].length;
  }
  pushOther(text.slice(last));
  return parts;
}

/** A label whose English words, codes and figures keep their order inside right-to-left text. */
export default function BidiText({ children }: { children: string }): ReactNode {
  return bidiParts(children).map((p, i) =>
    p.ltr ? (
      <bdi key={i} dir="ltr">
        {p.text}
      </bdi>
    ) : (
      <Fragment key={i}>{p.text}</Fragment>
    ),
  );
}

const ARABIC_LETTER = new RegExp(`[${ARABIC}]`);
// From an Arabic-script letter to the last one before the next Latin letter: an Urdu name or phrase with
// its blanks, signs and figures.
const URDU_RUN = new RegExp(`[${ARABIC}](?:[^A-Za-z]*[${ARABIC}])?`, 'g');

/**
 * A whole message (a notification, a question) inside right-to-left text. It reads in the direction of
 * its first letter, as a paragraph of its own would: one that begins in English is an English sentence,
 * left to right as a whole, with its Urdu runs (a name, the language chosen) kept in their own order
 * inside it, so "Language switched to: اردو" ends with the Urdu word; any other is an Urdu line with its
 * English, code and figure runs isolated (BidiText).
 */
export function BidiMessage({ children }: { children: string }): ReactNode {
  const first = /\p{L}/u.exec(children);
  if (first === null || ARABIC_LETTER.test(first[0])) return <BidiText>{children}</BidiText>;
  const parts: ReactNode[] = [];
  let last = 0;
  for (const m of children.matchAll(URDU_RUN)) {
    if (m.index > last) parts.push(children.slice(last, m.index));
    parts.push(
      <bdi key={m.index} dir="rtl">
        {m[0]}
      </bdi>,
    );
    last = m.index + m[0].length;
  }
  if (last < children.length) parts.push(children.slice(last));
  return <bdi dir="ltr">{parts}</bdi>;
}

/**
 * A one-line label as a span: wholly left to right when it holds no Urdu, else its English and figure
 * runs isolated inside it.
 */
export function BidiLabel({ text, className }: { text: string; className?: string }) {
  const parts = bidiParts(text);
  if (parts.length === 1 && parts[0].ltr) {
    return (
      <span className={className} dir="ltr">
        {text}
      </span>
    );
  }
  return (
    <span className={className}>
      <BidiText>{text}</BidiText>
    </span>
  );
}

/** A figure, code or time shown left to right whatever the page's direction. */
export function Ltr({ children }: { children: ReactNode }) {
  return <bdi dir="ltr">{children}</bdi>;
}
