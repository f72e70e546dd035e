// The lists of a page still being read: every print of the page (components/listPrint) waits until
// they have been read, so no print passes a list's first rows, or none, for all of it.
import { useCallback, useLayoutEffect, useRef } from 'react';

/** A list of the page still being read. */
export interface PrintWait {
  waiting: boolean;
  /** Why, in the page's words (as beside its print button); none for a list's rows being read. */
  text: string | undefined;
  /** Where the page shows the wait: one hidden, or behind an open dialog, holds no print; none holds always. */
  element: Element | null;
}

/** Every wait of the page, for as long as its owner is mounted. */
export const printWaits = new Set<PrintWait>();

/**
 * Holds every print of the page (its buttons, Ctrl+P, the menu's Print Screen) while `waiting`: the
 * rows on screen are not yet the whole list the print would name. `text` says why, in the page's
 * words. The answer is the ref of the element that shows the wait.
 */
export function usePrintWait(waiting: boolean, text?: string): (element: Element | null) => void {
  const wait = useRef<PrintWait>({ waiting, text, element: null });
  useLayoutEffect(() => {
    const mine = wait.current;
    printWaits.add(mine);
    return () => {
      printWaits.delete(mine);
    };
  }, []);
  useLayoutEffect(() => {
    wait.current.waiting = waiting;
    wait.current.text = text;
  }, [waiting, text]);
  return useCallback((element: Element | null) => {
    wait.current.element = element;
  }, []);
}
