// The keyboard of a pick dialog (catalogue, customer search), as in the compact pickers: the arrows
// move the highlighted row, Enter picks it, Escape closes, and Tab stays inside the dialog. Focus
// leaves a closed dialog for the field filled next after a pick, else for the control that opened it.
// A pick is always one of the matches of the text in the box: the list on view follows the typed text
// at a lower priority, and a code typed fast (or scanned) and Enter would otherwise take a row of the
// matches of an earlier text.
import { useCallback, useEffect, useRef, useState } from 'react';
import { scrollParent } from '../../components/DataTable';

const FOCUSABLE =
  'input:not([disabled]), button:not([disabled]), select:not([disabled]), textarea, [tabindex]:not([tabindex="-1"])';
/** Rows a PageUp/PageDown moves: about one screenful of the dialog's list. */
const PAGE_ROWS = 10;

export interface PickKeys<R = unknown> {
  /** The search box: focused when the dialog opens and whenever focus would leave the dialog. */
  inputRef: React.RefObject<HTMLInputElement>;
  /** Position of the highlighted row among the matches. */
  active: number;
  /**
   * Picks a clicked row, when it is one of the matches of the text now in the box (a row of an earlier
   * text's matches, still on view, is not taken): focus then goes to `afterPick`'s field.
   */
  pick: (row: R) => void;
}

// The same rows in the same order, whichever list holds them.
const sameRows = <R>(a: readonly R[], b: readonly R[]) =>
  a === b || (a.length === b.length && a.every((row, i) => row === b[i]));

/**
 * Keys of an open pick dialog over `rows` (the matches shown). `matchesOf` gives the matches of the
 * text in the search box as typed: `rows` itself while the list on view is of that text, else the
 * matches worked out now (`useSearchMatches`); without it `rows` are taken as current. Enter picks
 * the highlighted row when the list on view holds the very matches of the text in the box, else the
 * first match of that text (where the highlight goes once the list catches up). The highlight goes
 * back to the first row whenever the matches change, and stays on its row when a new text brings the
 * same rows. Listens on the document while `open`, so the keys work wherever focus is inside the
 * dialog (a click on a cell leaves none on a control). The search text is selected as the dialog
 * opens, so typing replaces the last search. Once the dialog has closed, focus goes to `afterPick()`
 * after a pick, else back to the control focused when it opened.
 */
export function usePickKeys<R>(
  open: boolean,
  rows: readonly R[],
  onPick: (row: R) => void,
  onClose: () => void,
  afterPick?: () => HTMLElement | null,
  matchesOf?: (text: string) => readonly R[],
): PickKeys<R> {
  const inputRef = useRef<HTMLInputElement>(null);
  const [active, setActive] = useState(0);
  const [shownRows, setShownRows] = useState(rows);
  if (shownRows !== rows) {
    setShownRows(rows);
    // A list catching up with the text typed may bring the very rows on view again ("amo", then
    // "amox"): the highlight an arrow gave meanwhile stays on its row.
    if (!sameRows(shownRows, rows)) setActive(0);
  }

  // The listener reads the newest values through a ref, so it is added once per opening.
  const latest = useRef({ rows, active, onPick, onClose, afterPick, matchesOf });
  latest.current = { rows, active, onPick, onClose, afterPick, matchesOf };
  const picked = useRef(false);
  const take = useCallback((row: R) => {
    picked.current = true;
    latest.current.onPick(row);
  }, []);
  // The matches of the text in the box now (the box's own text: a key's render may still be to come).
  const matchesNow = useCallback(() => {
    const { rows: list, matchesOf: of } = latest.current;
    const text = inputRef.current?.value;
    return of && text !== undefined ? of(text) : list;
  }, []);
  const pick = useCallback(
    (row: R) => {
      if (matchesNow().includes(row)) take(row);
    },
    [matchesNow, take],
  );

  useEffect(() => {
    if (!open) return;
    const opener = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    picked.current = false;
    inputRef.current?.focus();
    inputRef.current?.select();
    const dialogOf = () => inputRef.current?.closest<HTMLElement>('[role="dialog"]') ?? null;
    // From the highlight as last set, not as last drawn: keys repeat faster than a long list renders.
    const move = (to: (i: number, count: number) => number) => {
      const count = latest.current.rows.length;
      if (count > 0) setActive((at) => Math.max(0, Math.min(count - 1, to(at, count))));
    };
    const onKey = (e: KeyboardEvent) => {
      const dialog = dialogOf();
      if (!dialog) return;
      const target = e.target instanceof HTMLElement ? e.target : null;
      const onButton = target !== null && dialog.contains(target) && target.tagName === 'BUTTON';
      switch (e.key) {
        case 'Escape':
          e.preventDefault();
          e.stopPropagation();
          latest.current.onClose();
          return;
        case 'ArrowDown':
          e.preventDefault();
          move((i) => i + 1);
          return;
        case 'ArrowUp':
          e.preventDefault();
          move((i) => i - 1);
          return;
        case 'PageDown':
          e.preventDefault();
          move((i) => i + PAGE_ROWS);
          return;
        case 'PageUp':
          e.preventDefault();
          move((i) => i - PAGE_ROWS);
          return;
        case 'Enter': {
          // Enter on the close button closes, as a click would.
          if (onButton) return;
          e.preventDefault();
          const { rows: list, active: at } = latest.current;
          const now = matchesNow();
          const row = sameRows(now, list) ? list[at] : now[0];
          if (row !== undefined) take(row);
          return;
        }
        case 'Tab': {
          // Round the dialog's own controls; focus outside it (after a click on a cell) comes back to the box.
          e.preventDefault();
          const stops = [...dialog.querySelectorAll<HTMLElement>(FOCUSABLE)];
          const at = target ? stops.indexOf(target) : -1;
          if (at < 0 || stops.length === 0) {
            inputRef.current?.focus();
            return;
          }
          stops[(at + (e.shiftKey ? stops.length - 1 : 1)) % stops.length].focus();
          return;
        }
      }
    };
    // Focus moved behind the dialog by other means (a script, the page's own autofocus) comes back.
    const onFocusIn = (e: FocusEvent) => {
      const dialog = dialogOf();
      if (dialog && e.target instanceof Node && !dialog.contains(e.target)) inputRef.current?.focus();
    };
    document.addEventListener('keydown', onKey, true);
    document.addEventListener('focusin', onFocusIn);
    return () => {
      document.removeEventListener('keydown', onKey, true);
      document.removeEventListener('focusin', onFocusIn);
      // The dialog is gone by now and its search box with it; focus left on nothing goes on.
      const at = document.activeElement;
      if (at && at !== document.body && at.isConnected) return;
      const next = picked.current ? (latest.current.afterPick?.() ?? opener) : opener;
      if (next?.isConnected) next.focus();
      if (picked.current && next instanceof HTMLInputElement) next.select();
    };
  }, [open, take, matchesNow]);

  return { inputRef, active, pick };
}

/**
 * Brings the highlighted row (`index` among the rows) into view inside the dialog's scrolling list,
 * and keeps it there while the list settles. A long list draws only the rows in view, so a row several
 * keys away may not be drawn yet: the list is then scrolled to where that row lies (set, not added, so
 * a second key before the list redraws cannot overshoot). The list redraws and measures its rows after a scroll, some frames later on a slow
 * machine, and each redraw can move the row again: so every redraw and scroll of the list brings the
 * row back into view, until the highlight moves or the clerk scrolls the list himself.
 */
export function useActiveRowInView(
  open: boolean,
  list: React.RefObject<HTMLElement>,
  selector: string | null,
  index: number,
) {
  useEffect(() => {
    const root = list.current;
    if (!open || !selector || !root) return;
    const view = (scroller: HTMLElement) =>
      scroller === document.scrollingElement || scroller === document.documentElement
        ? { top: 0, bottom: window.innerHeight }
        : scroller.getBoundingClientRect();
    const step = () => {
      const row = root.querySelector<HTMLElement>(selector);
      if (row) {
        const box = row.getBoundingClientRect();
        const { top, bottom } = view(scrollParent(row));
        if (box.top < top - 0.5 || box.bottom > bottom + 0.5) row.scrollIntoView?.({ block: 'nearest' });
        return;
      }
      // Not drawn: counted in rows from the drawn row nearest to it. The list's guess of the rows it has
      // not drawn may differ from their height, so each redraw brings the row nearer until it is drawn.
      const drawn = [...root.querySelectorAll<HTMLElement>('tbody tr[data-index]')];
      if (drawn.length === 0) return;
      const near = Number(drawn[0].dataset.index) > index ? drawn[0] : drawn[drawn.length - 1];
      const scroller = scrollParent(near);
      const height = near.offsetHeight;
      const from = near.getBoundingClientRect().top - view(scroller).top + scroller.scrollTop;
      const at = from + (index - Number(near.dataset.index)) * height;
      if (at < scroller.scrollTop) scroller.scrollTop = at;
      else if (at + height > scroller.scrollTop + scroller.clientHeight)
        scroller.scrollTop = at + height - scroller.clientHeight;
    };
    let frame = 0;
    const follow = () => {
      cancelAnimationFrame(frame);
      frame = requestAnimationFrame(step);
    };
    step();
    // The rows and spacers the list redraws, and its scrolling (caught on the way down: a scroll
    // event does not bubble).
    const redraws = new MutationObserver(follow);
    redraws.observe(root, { childList: true, subtree: true, attributes: true, attributeFilter: ['style'] });
    document.addEventListener('scroll', follow, true);
    const clerkScrolls = ['wheel', 'pointerdown', 'touchstart'];
    const stop = () => {
      redraws.disconnect();
      cancelAnimationFrame(frame);
      document.removeEventListener('scroll', follow, true);
      clerkScrolls.forEach((type) => root.removeEventListener(type, stop));
    };
    clerkScrolls.forEach((type) => root.addEventListener(type, stop, { passive: true }));
    return stop;
  }, [open, list, selector, index]);
}

/**
 * Escape closes the dialog named `label` from wherever the focus is: on its buttons, in its table, or
 * still on the page control that opened it. Escape meant for a dialog over it (focus inside another
 * dialog) or already handled is left alone.
 */
export function useCloseOnEscape(label: string, onClose: () => void) {
  const close = useRef(onClose);
  close.current = onClose;
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== 'Escape' || e.defaultPrevented) return;
      const inside = e.target instanceof Element ? e.target.closest('[role="dialog"]') : null;
      if (inside && inside.getAttribute('aria-label') !== label) return;
      e.preventDefault();
      close.current();
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [label]);
}
