// The memo list: every stored memo, loaded window by window, and the search and posting filter over it.
import { useCallback, useDeferredValue, useEffect, useMemo, useRef, useState } from 'react';
import { APP_EVENTS } from '../../shared/events';
import { invokeCommand } from '../../shared/invokeCommand';
import { filterMemos, loadMemoWindows, type Invoice, type PostingFilter } from './model';

export function useMemoList() {
  const [memos, setMemos] = useState<Invoice[]>([]);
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
        setMemos,
        live,
      );
    } catch {
      if (live()) setMemos([]);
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

  // The list follows the typed text at a lower priority, so the box takes every key at once.
  const deferredSearch = useDeferredValue(search);
  const shownMemos = useMemo(() => filterMemos(memos, deferredSearch, posting), [memos, deferredSearch, posting]);

  return { memos, shownMemos, search, setSearch, posting, setPosting, loadMemos };
}

export type MemoList = ReturnType<typeof useMemoList>;
