import { useEffect, useId, useRef, useState, type InputHTMLAttributes } from 'react';
import { useTranslation } from '../shared/i18n/LanguageProvider';
import { FIRST_YEAR, LAST_YEAR, dateEntryOf, nextDateEntry, readDateEntry, type DateEntryState } from './dateEntry';
import fieldStyles from './Field.module.css';
import styles from './DateInput.module.css';

export interface DateInputProps extends Omit<
  InputHTMLAttributes<HTMLInputElement>,
  'value' | 'onChange' | 'type' | 'defaultValue'
> {
  /** The stored date, YYYY-MM-DD, or '' for none. */
  value: string;
  /** The stored form of what is typed: the ISO date once it is a whole real day, else ''. */
  onChange: (iso: string) => void;
}

/**
 * The one date field of the pages: a text field typed as MM/DD/YYYY from the
 * keyboard (digits alone move on from part to part). The engine's own date
 * control is not used: in the desktop window it neither moved on between parts
 * nor looked empty when it was.
 */
export default function DateInput({ value, onChange, onBlur, onInvalid, className, ...input }: DateInputProps) {
  const { t } = useTranslation();
  const [entryState, setEntryState] = useState<DateEntryState>(() => {
    const shown = dateEntryOf(value);
    return { text: shown, keys: shown };
  });
  const text = entryState.text;
  const [checked, setChecked] = useState(false);
  const emitted = useRef(value);
  const field = useRef<HTMLInputElement>(null);
  const hintId = useId();

  // A value set from outside (a reset, a loaded record) replaces the typed text.
  useEffect(() => {
    if (value !== emitted.current) {
      emitted.current = value;
      const shown = dateEntryOf(value);
      setEntryState({ text: shown, keys: shown });
      setChecked(false);
    }
  }, [value]);

  const entry = readDateEntry(text);
  const problem =
    entry.kind === 'invalid'
      ? t('date_invalid', 'No such date: {date}').replace('{date}', text)
      : entry.kind === 'outOfRange'
        ? t('date_year_range', 'Enter a year from {first} to {last}')
            .replace('{first}', String(FIRST_YEAR))
            .replace('{last}', String(LAST_YEAR))
        : entry.kind === 'incomplete' || entry.kind === 'misordered'
          ? t('date_incomplete', 'Enter the date as MM/DD/YYYY')
          : '';
  // A half-typed date shows its hint once the clerk leaves the field; a wrong day, year or order at once.
  const atOnce = entry.kind === 'invalid' || entry.kind === 'outOfRange' || entry.kind === 'misordered';
  const shown = atOnce || (checked && problem !== '') ? problem : '';

  useEffect(() => {
    field.current?.setCustomValidity(problem);
  }, [problem]);

  function edit(raw: string) {
    const next = nextDateEntry(entryState, raw);
    setEntryState(next);
    const read = readDateEntry(next.text);
    const iso = read.kind === 'date' ? read.iso : '';
    if (iso !== emitted.current) {
      emitted.current = iso;
      onChange(iso);
    }
  }

  return (
    <span className={styles.dateField}>
      <input
        ref={field}
        {...input}
        className={className ?? fieldStyles.input}
        type="text"
        inputMode="numeric"
        autoComplete="off"
        dir="ltr"
        maxLength={10}
        placeholder={input.placeholder ?? t('date_placeholder', 'MM/DD/YYYY')}
        value={text}
        aria-invalid={shown !== '' || undefined}
        aria-describedby={shown ? hintId : undefined}
        onChange={(e) => edit(e.target.value)}
        onBlur={(e) => {
          setChecked(true);
          onBlur?.(e);
        }}
        onInvalid={(e) => {
          setChecked(true);
          onInvalid?.(e);
        }}
      />
      {shown && (
        <span id={hintId} className={styles.hint}>
          {shown}
        </span>
      )}
    </span>
  );
}
