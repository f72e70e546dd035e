import { useCallback } from 'react';
import { localeNumber } from '../shared/numberFormat';
import { printWaits as waits, type PrintWait } from '../shared/printWaits';
import { toast as moduleToast, useToast } from '../shared/toast/NotificationProvider';
import styles from './DataTable.module.css';

export { usePrintWait } from '../shared/printWaits';

/**
 * The most rows one print of the page's lists takes on the English page. In the desktop window a
 * statement of 10,000 rows was written as 715 pages, the web process growing by 1.0 to 1.06 GB and
 * the window answering again 17 to 21 s after the print dialog's Print (20 to 32 s on a machine busy
 * with builds); one of 15,000 rows grew it by 1.6 GB and took 44 s. A longer list is declined before anything is drawn; its export (or a
 * narrower choice) holds it.
 */
export const PRINT_CEILING_ROWS = 10_000;
/**
 * The same on the Urdu page. A printed row costs the web view about 1.7 times an English one there,
 * whatever the list's rows a page (about 0.17 MB against 0.10 MB, and more time): a statement of
 * 8,805 rows grew it by 1.5 GB, the window answering again 27 s after Print. At this ceiling a
 * statement (716 pages) grew it by 1.07 to 1.21 GB, the window answering in 17 to 21 s, as long as
 * the English ceiling's print takes, after an English print in the same window too.
 */
export const URDU_PRINT_CEILING_ROWS = 6_500;
/** Rows added to a print being prepared between two frames, so the page keeps drawing its notice. */
export const PRINT_CHUNK_ROWS = 500;

/** The page languages whose print lays a list out differently (Urdu lines are as tall as its face asks). */
export type PrintLanguage = 'en' | 'ur';
/** Rows a printed A4 page of a list holds in each page language. */
export type RowsPerPage = Readonly<Record<PrintLanguage, number>>;

// Rows a page, as printed to file in the desktop window (tools/page-bench/print-window.sh); a change to
// the print style sheets calls for measuring them again.
/**
 * A row of two lines (a date above its time) whose narration may wrap: a party's statement, and every
 * list that does not say (13.4 to 14.0 rows a page in English, 9.0 to 9.1 in Urdu).
 */
export const ROWS_PER_PAGE: RowsPerPage = { en: 13.4, ur: 9 };
/** The day book's rows: two lines, short narrations (17.4 and 11.9 measured). */
export const DAY_BOOK_ROWS_PER_PAGE: RowsPerPage = { en: 17.4, ur: 11.9 };
/** A row of one line: the stock and expiry lists (measured on the expiry audit). */
export const ONE_LINE_ROWS_PER_PAGE: RowsPerPage = { en: 37, ur: 31 };

/** The page's language as its print lays it out: the root's lang, as the style sheets read it. */
const printLanguage = (): PrintLanguage => (document.documentElement.lang === 'ur' ? 'ur' : 'en');

/** The most rows one print takes on the page now. */
const printCeiling = () => (printLanguage() === 'ur' ? URDU_PRINT_CEILING_ROWS : PRINT_CEILING_ROWS);

/** What a list's print says where the list is too long to print. */
export interface ListPrint {
  /** Rows a printed A4 page holds in each page language (a row of one line takes less room than one of two). */
  rowsPerPage?: RowsPerPage;
  /** Where every row can be had instead, e.g. '"Export Day Book CSV" saves every row.' */
  whole?: string;
  /** The narrower choice the page offers that prints, e.g. "Type one party's name in the box …". */
  narrower?: string;
}

/** A long list on the page, as the print sees it (DataTable's windowed body registers itself). */
export interface PrintableList {
  /** The list's table in the document. */
  table: () => HTMLElement | null;
  /** The list's rows now: a new list (another array) while a print is prepared stops that print. */
  rows: () => readonly unknown[];
  print: () => ListPrint | undefined;
  /** Puts the first `count` rows into the list's print body at once; 0 takes the print body away. */
  show: (count: number) => void;
}

const lists = new Set<PrintableList>();

/** Adds a list to the ones a print looks at; the answer takes it away again. */
export function registerPrintable(list: PrintableList): () => void {
  listenToPrints();
  lists.add(list);
  return () => {
    lists.delete(list);
  };
}

const count = (n: number) => localeNumber(n, 'en-US', {});

/** About how many A4 pages `rows` rows fill: exact below a hundred, else to two figures. */
export function aboutPages(rows: number, rowsPerPage: number): number {
  const pages = Math.max(1, Math.ceil(rows / rowsPerPage));
  if (pages < 100) return pages;
  const unit = 10 ** (Math.floor(Math.log10(pages)) - 1);
  return Math.round(pages / unit) * unit;
}

/** Rows a printed page of the list holds on the page now. */
const perPage = (print: ListPrint | undefined) => (print?.rowsPerPage ?? ROWS_PER_PAGE)[printLanguage()];

/**
 * How long a list is for one print on the page now: its rows, about how many pages in the page's
 * layout, and the most a print takes (on the Urdu page, saying so: the English page takes more).
 */
function tooLongText(rows: number, print: ListPrint): string {
  const where = printLanguage() === 'ur' ? ' on an Urdu page' : '';
  return (
    `This list holds ${count(rows)} rows, about ${count(aboutPages(rows, perPage(print)))} printed pages: ` +
    `more than one print takes (${count(printCeiling())} rows at most${where})`
  );
}

/** Why a print of `rows` rows is declined, with where the rows can be had instead. */
export function declineText(rows: number, print: ListPrint = {}): string {
  return [`${tooLongText(rows, print)}, so nothing was printed.`, print.whole, print.narrower]
    .filter(Boolean)
    .join(' ');
}

/** What a print the page did not begin itself says when its list is too long: it holds the rows on screen. */
export function screenOnlyText(rows: number, print: ListPrint = {}): string {
  return [`This print holds only the rows on screen. ${tooLongText(rows, print)}.`, print.whole, print.narrower]
    .filter(Boolean)
    .join(' ');
}

export const preparingText = (rows: number, ready: number) =>
  `Preparing the print of ${count(rows)} rows… ${count(ready)} ready.`;
export const printingText = (rows: number) =>
  `Printing ${count(rows)} rows: the window answers again once every page has been laid out.`;

export const DECLINED_TITLE = 'TOO LONG TO PRINT';

const openDialogs = () => [...document.querySelectorAll('[aria-modal="true"]')];

/**
 * Whether `el` is on the page a print would carry: in the document, not hidden, and not behind an open
 * dialog (a print made over a dialog is the dialog's document).
 */
const onPrintedPage = (el: Element, dialogs: Element[]) =>
  el.isConnected && !el.closest('[hidden]') && !dialogs.some((d) => !d.contains(el));

/**
 * The long lists a print of the page would carry: in the document, not hidden in print, and not
 * behind an open dialog (a print made over a dialog is the dialog's document; the lists behind it
 * keep their windowed rows).
 */
function printedLists(): PrintableList[] {
  const hiding = printHidingSelectors();
  const dialogs = openDialogs();
  return [...lists].filter((list) => {
    const table = list.table();
    if (!table || !onPrintedPage(table, dialogs)) return false;
    for (let el: Element | null = table; el; el = el.parentElement)
      if (hiding.some((selector) => el!.matches(selector))) return false;
    return true;
  });
}

/** The selectors the page's print rules hide (display: none inside @media print). */
function printHidingSelectors(): string[] {
  const found: string[] = [];
  const walk = (rules: CSSRuleList, inPrint: boolean) => {
    for (const rule of rules) {
      if (rule instanceof CSSMediaRule) walk(rule.cssRules, inPrint || /\bprint\b/.test(rule.media.mediaText));
      else if (inPrint && rule instanceof CSSStyleRule && rule.style.display === 'none') found.push(rule.selectorText);
    }
  };
  for (const sheet of document.styleSheets) {
    try {
      walk(sheet.cssRules, /\bprint\b/.test(sheet.media?.mediaText ?? ''));
    } catch {
      // a style sheet of another origin (the web fonts) cannot be read, and hides nothing of ours
    }
  }
  return found.filter((selector) => {
    try {
      document.documentElement.matches(selector);
      return true;
    } catch {
      return false;
    }
  });
}

/** The print texts of the one list printed (several lists say nothing of any one's export). */
const onlyPrint = (printed: PrintableList[]) => (printed.length === 1 ? printed[0].print() : undefined);
const rowsOf = (printed: PrintableList[]) => printed.reduce((n, l) => n + l.rows().length, 0);
const clear = (printed: PrintableList[]) => printed.forEach((l) => l.show(0));
const frame = () => new Promise<void>((done) => requestAnimationFrame(() => setTimeout(done, 0)));

/** The notice shown while a print waits or is prepared (screen only). */
function showNotice(text: string) {
  const el = document.createElement('div');
  el.className = `${styles.printNotice} no-print`;
  el.setAttribute('role', 'status');
  el.setAttribute('data-testid', 'print-notice');
  // An English sentence on a right-to-left page reads left to right, its full stop at its end.
  el.setAttribute('dir', 'auto');
  el.textContent = text;
  document.body.appendChild(el);
  return {
    say: (text: string) => {
      el.textContent = text;
    },
    remove: () => el.remove(),
  };
}

type Tell = (message: string, title: string) => void;

/** A print of the page's lists under way (waiting, prepared here, then the engine's print). */
let printing = false;

/** The waits on the page that hold a print now. */
function holding(): PrintWait[] {
  const dialogs = openDialogs();
  // A wait shown nowhere (a list's first rows coming) holds the page's print, not a dialog's.
  return [...waits].filter(
    (w) => w.waiting && (w.element === null ? dialogs.length === 0 : onPrintedPage(w.element, dialogs)),
  );
}

/** What a print says while it waits for lists still being read. */
function waitingText(waiting: readonly { text: string | undefined }[]): string {
  const said = [...new Set(waiting.map((w) => w.text).filter((t): t is string => !!t))];
  const why = said.length > 0 ? said.join(' ') : 'Print waits until the rest of the list has been read.';
  return `${why} The print goes ahead then; Esc stops it.`;
}

export const WAIT_STOPPED_TEXT = 'The print was stopped before the list had been read, so nothing was printed.';
export const WAIT_LEFT_TEXT =
  'The list the print waited for is no longer on the page, so nothing was printed. Print again to print the page as it is now.';

/**
 * Waits, under a notice that says why, until no list of the page is being read; true then. False,
 * saying so, where Esc stops the wait or a list it waited for leaves the page (another tab or page).
 * Clear for two frames in a row: a list's whole rows register for the print in the frame after they
 * are drawn.
 */
async function waitForLists(tell: Tell): Promise<boolean> {
  printing = true;
  const first = holding();
  const notice = showNotice(waitingText(first));
  let stopped = false;
  const onKey = (e: KeyboardEvent) => {
    if (e.key === 'Escape') stopped = true;
  };
  window.addEventListener('keydown', onKey, true);
  try {
    for (let clear = 0; clear < 2;) {
      await frame();
      if (stopped) {
        tell(WAIT_STOPPED_TEXT, 'PRINT STOPPED');
        return false;
      }
      if (first.some((w) => !waits.has(w))) {
        tell(WAIT_LEFT_TEXT, 'PRINT STOPPED');
        return false;
      }
      const now = holding();
      clear = now.length === 0 ? clear + 1 : 0;
      if (now.length > 0) notice.say(waitingText(now));
    }
    return true;
  } finally {
    window.removeEventListener('keydown', onKey, true);
    notice.remove();
    printing = false;
  }
}

/**
 * Prints the page with every row of its long lists, or declines at once where they hold more than
 * one print takes; a list still being read is waited for first (`usePrintWait`). The rows go into a
 * print body hidden on screen, a chunk a frame under a notice that counts them; then the engine
 * prints, and the print body goes once its print has returned (both engines return from
 * `window.print()` only once the print is written or cancelled; the desktop window sends no
 * afterprint at all).
 */
export async function printPage(tell: Tell): Promise<void> {
  if (printing) return;
  // A list still being read would print as its first rows under the count of those alone: the print
  // waits for it (at once where none is).
  if (holding().length > 0 && !(await waitForLists(tell))) return;
  const printed = printedLists();
  const total = rowsOf(printed);
  if (total > printCeiling()) {
    tell(declineText(total, onlyPrint(printed)), DECLINED_TITLE);
    return;
  }
  if (printed.length === 0) {
    window.print();
    return;
  }
  printing = true;
  const notice = showNotice(preparingText(total, 0));
  const held = printed.map((list) => list.rows());
  const same = () => {
    if (printed.every((list, i) => list.rows() === held[i] && list.table()?.isConnected)) return true;
    tell(
      'The list changed while its print was being prepared, so nothing was printed. Print again to print it as it is now.',
      'PRINT STOPPED',
    );
    return false;
  };
  try {
    // The notice is drawn before the first rows go in.
    await frame();
    let done = 0;
    for (const [i, list] of printed.entries()) {
      for (let shown = 0; shown < held[i].length;) {
        if (!same()) return;
        shown = Math.min(held[i].length, shown + PRINT_CHUNK_ROWS);
        list.show(shown);
        notice.say(preparingText(total, done + shown));
        await frame();
      }
      done += held[i].length;
    }
    if (!same()) return;
    // The engine lays every page out before the window answers again: the notice says so meanwhile.
    notice.say(printingText(total));
    await frame();
    window.print();
  } finally {
    clear(printed);
    notice.remove();
    printing = false;
  }
}

/** `printPage` with the page's toasts; the print buttons, the hot keys and the context menu use it. */
export function usePrintPage(): () => void {
  const toast = useToast();
  return useCallback(() => {
    void printPage((message, title) =>
      'showToast' in toast ? toast.showToast(message, 'warning', title, 15000) : toast.warning(message, title),
    );
  }, [toast]);
}

let listening = false;

/**
 * A print not begun through `printPage` (the browser's own, or a document's `window.print()`): the
 * rows are put in at once inside beforeprint, where the list holds no more than one print takes;
 * a longer one prints the rows on screen and the page says why. They go at afterprint, or where the
 * engine sends none, at the clerk's next key or click in the page.
 */
function listenToPrints() {
  if (listening) return;
  listening = true;
  let shown: PrintableList[] = [];
  const done = () => {
    if (shown.length === 0) return;
    clear(shown);
    shown = [];
  };
  window.addEventListener('beforeprint', () => {
    if (printing) return;
    done();
    const printed = printedLists();
    const total = rowsOf(printed);
    if (total > printCeiling()) {
      moduleToast.warning(screenOnlyText(total, onlyPrint(printed)), DECLINED_TITLE);
      return;
    }
    shown = printed;
    for (const list of shown) list.show(list.rows().length);
  });
  window.addEventListener('afterprint', done);
  window.addEventListener('keydown', done, true);
  window.addEventListener('pointerdown', done, true);
}
