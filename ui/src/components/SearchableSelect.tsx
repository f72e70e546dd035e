import { Fragment, useEffect, useMemo, useRef, useState, type KeyboardEvent, type ReactNode } from 'react';
import { useVirtualizer } from '@tanstack/react-virtual';
import { ChevronDown, Search, X } from 'lucide-react';
import { useTranslation } from '../shared/i18n/LanguageProvider';
import { exactCodeFirst } from '../shared/useSearchFilter';
import styles from './SearchableSelect.module.css';

export interface SelectOption {
  value: string;
  label: string;
  code?: string;
  price?: number | string;
  storeType?: string;
  address?: string;
  town?: string;
  phone?: string;
  iconType?: string;
  badge?: string;
  badgeColor?: string;
  badgeBg?: string;
}

export interface SearchableSelectProps {
  options: SelectOption[];
  value: string;
  onChange: (value: string, option?: SelectOption) => void;
  placeholder?: string;
  /** Name for the closed control, for forms and assistive technology. */
  id?: string;
  ariaLabel?: string;
}

/** The search text as words: trimmed, lower-cased, split at blanks. */
export function searchWords(search: string): string[] {
  return search
    .trim()
    .toLowerCase()
    .split(/\s+/)
    .filter((w) => w !== '');
}

/** Every descriptive field of an option joined by blanks, lower-cased. */
export function optionHaystack(o: SelectOption): string {
  return [o.label, o.code, o.address, o.town, o.phone, o.storeType, o.badge, o.price]
    .filter((v) => v !== undefined && v !== null && v !== '')
    .join(' ')
    .toLowerCase();
}

const optionCode = (o: SelectOption) => o.code;

// Each option's haystack is built once, not once per keystroke (a picker may hold 20,000 items).
const haystacks = new WeakMap<SelectOption, string>();
function cachedHaystack(o: SelectOption): string {
  let hay = haystacks.get(o);
  if (hay === undefined) {
    hay = optionHaystack(o);
    haystacks.set(o, hay);
  }
  return hay;
}

/**
 * The options in which every search word occurs, in their own order, except that an option whose code
 * is the whole search text (case aside) comes first: "2" and Enter picks the party coded 2, not an
 * earlier one whose phone holds a 2.
 */
export function filterOptions(options: SelectOption[], search: string): SelectOption[] {
  const words = searchWords(search);
  if (words.length === 0) return options;
  const found = options.filter((o) => {
    const hay = cachedHaystack(o);
    return words.every((w) => hay.includes(w));
  });
  return exactCodeFirst(found, search.trim().toLowerCase(), optionCode);
}

/** An option's height before it is measured; the rows in view (and a few more) are in the document. */
const OPTION_ESTIMATE_PX = 34;
const OPTION_OVERSCAN = 8;
const FIRST_PAINT_OPTIONS = 20;

/**
 * The option shown for `value`: the one of that value. Never an option whose code merely equals it: an
 * item whose SKU is "2" is not item 2.
 */
export function findSelected(options: SelectOption[], value: string): SelectOption | undefined {
  if (value === '') return undefined;
  return options.find((o) => o.value === value);
}

function escapeRegExp(s: string): string {
  return s.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

/** The text with every occurrence of a search word marked. */
function Highlight({ text, words }: { text: string; words: string[] }): ReactNode {
  if (!text || words.length === 0) return text;
  const re = new RegExp(`(${words.map(escapeRegExp).join('|')})`, 'gi');
  const parts = text.split(re);
  return parts.map((part, i) =>
    i % 2 === 1 ? (
      <mark key={i} className={styles.hit}>
        {part}
      </mark>
    ) : (
      <Fragment key={i}>{part}</Fragment>
    ),
  );
}

/** Shared searchable picker: a closed field showing the chosen option, a list with multi-word search. */
export default function SearchableSelect({
  options,
  value,
  onChange,
  placeholder,
  id,
  ariaLabel,
}: SearchableSelectProps) {
  const { t } = useTranslation();
  const [open, setOpen] = useState(false);
  const [search, setSearch] = useState('');
  const [highlight, setHighlight] = useState(0);
  const rootRef = useRef<HTMLDivElement>(null);
  const triggerRef = useRef<HTMLDivElement>(null);
  const searchRef = useRef<HTMLInputElement>(null);
  // Set by a pick or Escape: once the list is gone, focus comes back to the field (unless the page's
  // onChange already moved it on), instead of falling to the page's body with the search box.
  const refocus = useRef(false);
  const listRef = useRef<HTMLUListElement>(null);

  const selected = findSelected(options, value);
  const shown = useMemo(() => filterOptions(options, search), [options, search]);
  const words = useMemo(() => searchWords(search), [search]);

  useEffect(() => {
    if (!open) return;
    searchRef.current?.focus();
    const onDown = (e: MouseEvent) => {
      if (rootRef.current && !rootRef.current.contains(e.target as Node)) close();
    };
    document.addEventListener('mousedown', onDown);
    return () => document.removeEventListener('mousedown', onDown);
  }, [open]);

  useEffect(() => {
    if (open || !refocus.current) return;
    refocus.current = false;
    const at = document.activeElement;
    if (!at || at === document.body || rootRef.current?.contains(at)) triggerRef.current?.focus();
  }, [open]);

  useEffect(() => {
    setHighlight(0);
  }, [search]);

  // Only the options in view of the list are rendered.
  const virtualizer = useVirtualizer({
    count: shown.length,
    getScrollElement: () => listRef.current,
    estimateSize: () => OPTION_ESTIMATE_PX,
    overscan: OPTION_OVERSCAN,
    initialRect: { width: 0, height: 380 },
  });
  // Before the list has a size (its first paint, a document without layout) the first options stand in.
  let rows: { index: number; start: number; end: number }[] = open ? virtualizer.getVirtualItems() : [];
  if (open && rows.length === 0)
    rows = Array.from({ length: Math.min(shown.length, FIRST_PAINT_OPTIONS) }, (_, i) => ({
      index: i,
      start: i * OPTION_ESTIMATE_PX,
      end: (i + 1) * OPTION_ESTIMATE_PX,
    }));
  const above = rows.length > 0 ? rows[0].start : 0;
  const below = rows.length > 0 ? Math.max(0, virtualizer.getTotalSize() - rows[rows.length - 1].end) : 0;

  useEffect(() => {
    if (!open) return;
    const el = listRef.current?.querySelector<HTMLElement>(`[data-index="${highlight}"]`);
    if (el) el.scrollIntoView?.({ block: 'nearest' });
    else virtualizer.scrollToIndex(highlight, { align: 'auto' });
    // The virtualizer is the same object for the life of the picker.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [highlight, open]);

  function close() {
    setOpen(false);
    setSearch('');
  }

  function pick(option: SelectOption) {
    refocus.current = true;
    onChange(option.value, option);
    close();
  }

  function onTriggerKey(e: KeyboardEvent<HTMLDivElement>) {
    if (open) return;
    if (e.key === 'Enter' || e.key === ' ' || e.key === 'ArrowDown') {
      e.preventDefault();
      setOpen(true);
    }
  }

  function onSearchKey(e: KeyboardEvent<HTMLInputElement>) {
    if (e.key === 'ArrowDown') {
      e.preventDefault();
      setHighlight((h) => Math.min(h + 1, Math.max(shown.length - 1, 0)));
    } else if (e.key === 'ArrowUp') {
      e.preventDefault();
      setHighlight((h) => Math.max(h - 1, 0));
    } else if (e.key === 'Enter') {
      e.preventDefault();
      const option = shown[highlight];
      if (option) pick(option);
    } else if (e.key === 'Escape') {
      e.preventDefault();
      refocus.current = true;
      close();
    }
  }

  const count = shown.length;

  return (
    <div className={styles.root} ref={rootRef}>
      <div
        id={id}
        ref={triggerRef}
        role="combobox"
        aria-expanded={open}
        aria-label={ariaLabel}
        tabIndex={0}
        className={`${styles.trigger} ${open ? styles.triggerOpen : ''}`}
        onClick={() => (open ? close() : setOpen(true))}
        onKeyDown={onTriggerKey}
      >
        {selected ? (
          <span className={styles.chosen}>
            {selected.code && <span className={styles.code}>{selected.code}</span>}
            {/* Its own direction: a long English name on an Urdu page is cut at its end, not its start. */}
            <strong className={styles.chosenLabel} dir="auto">
              {selected.label}
            </strong>
            {selected.town && <span className={styles.town}>({selected.town})</span>}
          </span>
        ) : (
          <span className={styles.placeholder}>{placeholder}</span>
        )}
        {selected && (
          <button
            type="button"
            className={styles.clear}
            aria-label={t('btn_clear', 'Clear')}
            onClick={(e) => {
              e.stopPropagation();
              onChange('', undefined);
              // The cross goes with the value; the field keeps the focus.
              triggerRef.current?.focus();
            }}
          >
            <X size={13} />
          </button>
        )}
        <ChevronDown size={14} className={styles.chevron} />
      </div>

      {open && (
        <div className={styles.panel}>
          <div className={styles.searchRow}>
            <Search size={13} />
            <input
              ref={searchRef}
              className={styles.search}
              value={search}
              placeholder={t('ss_search_placeholder', 'Type to search (multi-word, SKU, formula, DSL, town)...')}
              onChange={(e) => setSearch(e.target.value)}
              onKeyDown={onSearchKey}
            />
          </div>
          <div className={styles.info}>
            <span>
              {t('ss_showing', 'Showing')} {count}{' '}
              {count === 1 ? t('ss_matching_option', 'matching option') : t('ss_matching_options', 'matching options')}
            </span>
            <span>{t('ss_keys_hint', 'Use ↑↓ to navigate, Enter to select')}</span>
          </div>
          {count === 0 ? (
            <div className={styles.empty}>
              <div>
                {t('ss_no_match', 'No matching records found for')} “{search}”
              </div>
              <button type="button" className={styles.clearSearch} onClick={() => setSearch('')}>
                {t('ss_clear_filter', 'Clear search filter')}
              </button>
            </div>
          ) : (
            <ul className={styles.list} role="listbox" ref={listRef}>
              {above > 0 && <li className={styles.spacer} style={{ height: above }} aria-hidden="true" />}
              {rows.map(({ index: i }) => {
                const o = shown[i];
                return (
                  <li
                    key={`${o.value}-${i}`}
                    data-index={i}
                    ref={virtualizer.measureElement}
                    role="option"
                    aria-selected={i === highlight}
                    className={`${styles.entry} ${i === highlight ? styles.entryActive : ''}`}
                    onMouseEnter={() => setHighlight(i)}
                    onMouseDown={(e) => e.preventDefault()}
                    onClick={() => pick(o)}
                  >
                    <div className={styles.entryMain}>
                      {o.code && (
                        <span className={styles.code}>
                          <Highlight text={o.code} words={words} />
                        </span>
                      )}
                      <span className={styles.entryLabel}>
                        <Highlight text={o.label} words={words} />
                      </span>
                      {o.badge && (
                        <span className={styles.badge} style={{ color: o.badgeColor, background: o.badgeBg }}>
                          {o.badge}
                        </span>
                      )}
                    </div>
                    {(o.town || o.phone) && (
                      <div className={styles.entrySub}>
                        {o.town && (
                          <span>
                            <Highlight text={o.town} words={words} />
                          </span>
                        )}
                        {o.phone && (
                          <span>
                            <Highlight text={o.phone} words={words} />
                          </span>
                        )}
                      </div>
                    )}
                  </li>
                );
              })}
              {below > 0 && <li className={styles.spacer} style={{ height: below }} aria-hidden="true" />}
            </ul>
          )}
        </div>
      )}
    </div>
  );
}
