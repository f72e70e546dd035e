import type { InputHTMLAttributes, ReactNode, SelectHTMLAttributes } from 'react';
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

/** A text (or number, date …) input in the form look. */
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
