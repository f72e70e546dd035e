import { forwardRef, useEffect, useId, useImperativeHandle, useRef, type InputHTMLAttributes } from 'react';
import { useTranslation } from '../shared/i18n/LanguageProvider';
import { readTypedNumber } from '../shared/typedNumber';
import styles from './NumberInput.module.css';

export interface NumberInputProps extends Omit<
  InputHTMLAttributes<HTMLInputElement>,
  'value' | 'onChange' | 'type' | 'defaultValue' | 'inputMode' | 'min' | 'max' | 'step'
> {
  /** The text as typed: the field's whole state. The form reads its value with readTypedNumber. */
  value: string;
  onChange: (text: string) => void;
  /** A count (a quantity, a bonus, a port): a fraction is refused as well. */
  whole?: boolean;
}

/**
 * The one number field of the pages: a text field whose text is read by the pages' own rule
 * (shared/typedNumber), never by the engine's number control, whose reading followed the locale of
 * the web view and whose value was empty while the text was not a number there. The text stays as
 * typed; a text that is no number is said so beside the field, and the form it is in is refused
 * by the engine's own check (a form that skips that check asks readTypedNumber itself).
 */
const NumberInput = forwardRef<HTMLInputElement, NumberInputProps>(function NumberInput(
  { value, onChange, whole = false, ...input },
  ref,
) {
  const { t } = useTranslation();
  const field = useRef<HTMLInputElement>(null);
  useImperativeHandle(ref, () => field.current as HTMLInputElement);
  const noteId = useId();
  const read = readTypedNumber(value, whole);
  // A count's example holds no fraction: "1,5" in Qty is not mended by writing "1,250.50".
  const problem =
    read.kind !== 'refused'
      ? ''
      : read.refusal === 'not_whole'
        ? t('num_not_whole', 'Whole number only')
        : whole
          ? t('num_not_a_count', 'Not a number (e.g. 1,250)')
          : t('num_not_a_number', 'Not a number (e.g. 1,250.50)');

  useEffect(() => {
    field.current?.setCustomValidity(problem);
  }, [problem]);

  return (
    <span className={styles.numberField}>
      <input
        ref={field}
        {...input}
        type="text"
        inputMode={whole ? 'numeric' : 'decimal'}
        autoComplete="off"
        spellCheck={false}
        dir="ltr"
        value={value}
        aria-invalid={problem !== '' || undefined}
        aria-describedby={problem ? noteId : undefined}
        onChange={(e) => onChange(e.target.value)}
      />
      {problem && (
        <span id={noteId} className={styles.refusal} data-testid="number-refusal" dir="ltr">
          {problem}
        </span>
      )}
    </span>
  );
});

export default NumberInput;
