// The memo list: every stored memo, loaded window by window, and the search and posting filter over it.
import { useCallback, useDeferredValue, useEffect, useMemo, useRef, useState } from 'react';
import { APP_EVENTS } from '../../shared/events';
import { invokeCommand } from '../../shared/invokeCommand';
import { useRowGuard, type Narrowed } from '../../shared/useSearchFilter';
import { NO_MEMOS, filterMemos, indexMemos, loadMemoWindows, trimmedNeedle, type PostingFilter } from './model';

export function useMemoList() {
  // The list with each memo's search text, made window by window as the list arrives.
  const [index, setIndex] = useState(NO_MEMOS);
  const [search, setSearch] = useState('');
  const [posting, setPosting] = useState<PostingFilter>('ALL');

  // The newest memos show at once; the rest of the list follows window by window. A newer load
  // (reload, save) takes over from one still running.
  const memoLoad = useRef(0);
  const loadMemos = useCallback(async () => {
    const load = ++memoLoad.current;
    const live = () => memoLoad.current === load;
    try {
      await loadMemoWindows(
        async (args) => {
          const list = await invokeCommand('get_recent_invoices', args);
          return Array.isArray(list) ? list : [];
        },
        (list) => setIndex((prev) => indexMemos(prev, list)),
        live,
      );
    } catch {
      if (live()) setIndex(NO_MEMOS);
    }
  }, []);

  // The memo list's first window goes out first (before the composer's reads): the host answers
  // calls in turn, and the newest memos are what a search-mode page shows first.
  useEffect(() => {
    void loadMemos();
  }, [loadMemos]);

  useEffect(() => {
    const onRefresh = () => void loadMemos();
    window.addEventListener(APP_EVENTS.refreshInvoicesList, onRefresh);
    return () => window.removeEventListener(APP_EVENTS.refreshInvoicesList, onRefresh);
  }, [loadMemos]);

  // The list follows the typed text at a lower priority, so the box takes every key at once; a
  // longer text looks only among the memos the shorter one found.
  const deferredSearch = useDeferredValue(search);
  const last = useRef<Narrowed | null>(null);
  const shownMemos = useMemo(() => {
    const found = filterMemos(index, deferredSearch, posting, last.current);
    last.current = found.narrowed;
    return found.memos;
  }, [index, deferredSearch, posting]);
  // A row's button and menu act only on a memo among the matches of the text in the box, worked out
  // at the click while the list on view still follows an earlier text.
  const matchesOf = useCallback(
    (now: string) =>
      trimmedNeedle(now) === trimmedNeedle(deferredSearch)
        ? shownMemos
        : filterMemos(index, now, posting, last.current).memos,
    [index, deferredSearch, posting, shownMemos],
  );
  const guard = useRowGuard(shownMemos, matchesOf, search);

  return { memos: index.list, shownMemos, guard, search, setSearch, posting, setPosting, loadMemos };
}

export type MemoList = ReturnType<typeof useMemoList>;
