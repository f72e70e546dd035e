import type { InputHTMLAttributes, ReactNode, SelectHTMLAttributes } from 'react';
import DateInput from './DateInput';
import NumberInput, { type NumberInputProps } from './NumberInput';
import SearchableSelect, { type SearchableSelectProps } from './SearchableSelect';
import styles from './Field.module.css';

export interface FieldProps {
  label: string;
  children: ReactNode;
  /** Spans two columns of a form grid. */
  wide?: boolean;
  /**
   * "div" for a field whose control is not a plain input (a searchable picker): a label element
   * would hand its clicks to the picker's first button.
   */
  as?: 'label' | 'div';
}

/** A caption above its control. */
export default function Field({ label, children, wide, as: Tag = 'label' }: FieldProps) {
  return (
    <Tag className={wide ? `${styles.field} ${styles.fieldWide}` : styles.field}>
      <span className={styles.label}>{label}</span>
      {children}
    </Tag>
  );
}

/** A labelled searchable picker (a div, not a label: see `as`). */
export function PickerField({ label, wide, ...picker }: { label: string; wide?: boolean } & SearchableSelectProps) {
  return (
    <Field label={label} wide={wide} as="div">
      <SearchableSelect {...picker} />
    </Field>
  );
}

/** A text input in the form look. */
export function Input(props: InputHTMLAttributes<HTMLInputElement>) {
  return <input className={styles.input} {...props} />;
}

/** A select in the form look. */
export function Select(props: SelectHTMLAttributes<HTMLSelectElement>) {
  return <select className={styles.select} {...props} />;
}

/** An input with a small button beside it (e.g. "Auto" for a generated code). */
export function InputRow({ children }: { children: ReactNode }) {
  return <div className={styles.inputRow}>{children}</div>;
}

/** A failure text shown above a form; nothing when the text is empty. */
export function ErrorLine({ text }: { text: string }) {
  return text ? <div className={styles.errorLine}>{text}</div> : null;
}

/** A caption in the field look, for a row of controls that is no single field. */
export function FieldLabel({ children }: { children: ReactNode }) {
  return <span className={styles.label}>{children}</span>;
}

/** A form whose fields are all texts, as the page forms keep them. */
type TextForm<F> = { [K in keyof F]: string };

interface BoundProps<F extends TextForm<F>> {
  label: string;
  wide?: boolean;
  form: F;
  /** The form key this control edits; also the control's name. */
  name: keyof F & string;
  /** Receives the changed key alone. */
  onChange: (patch: Partial<F>) => void;
}

/** A labelled input bound to one key of a text form. */
export function TextField<F extends TextForm<F>>({
  label,
  wide,
  form,
  name,
  onChange,
  ...input
}: BoundProps<F> & Omit<InputHTMLAttributes<HTMLInputElement>, 'name' | 'value' | 'onChange' | 'form'>) {
  return (
    <Field label={label} wide={wide}>
      <Input
        name={name}
        value={form[name]}
        onChange={(e) => onChange({ [name]: e.target.value } as Partial<F>)}
        {...input}
      />
    </Field>
  );
}

/** A labelled number field bound to one key of a text form (the key keeps the text as typed). */
export function NumberField<F extends TextForm<F>>({
  label,
  wide,
  form,
  name,
  onChange,
  ...input
}: BoundProps<F> & Omit<NumberInputProps, 'name' | 'value' | 'onChange' | 'form'>) {
  return (
    <Field label={label} wide={wide}>
      <NumberInput
        className={styles.input}
        name={name}
        value={form[name]}
        onChange={(text) => onChange({ [name]: text } as Partial<F>)}
        {...input}
      />
    </Field>
  );
}

/** A labelled date field bound to one key of a text form (the key keeps YYYY-MM-DD). */
export function DateField<F extends TextForm<F>>({ label, wide, form, name, onChange }: BoundProps<F>) {
  return (
    <Field label={label} wide={wide}>
      <DateInput name={name} value={form[name]} onChange={(iso) => onChange({ [name]: iso } as Partial<F>)} />
    </Field>
  );
}

/** A labelled select bound to one key of a text form; the options are its children. */
export function SelectField<F extends TextForm<F>>({
  label,
  wide,
  form,
  name,
  onChange,
  children,
}: BoundProps<F> & { children: ReactNode }) {
  return (
    <Field label={label} wide={wide}>
      <Select name={name} value={form[name]} onChange={(e) => onChange({ [name]: e.target.value } as Partial<F>)}>
        {children}
      </Select>
    </Field>
  );
}

/** The options of a list of texts, each its own value. */
export function TextOptions({ values }: { values: readonly string[] }) {
  return (
    <>
      {values.map((v) => (
        <option key={v} value={v}>
          {v}
        </option>
      ))}
    </>
  );
}
