import type { ButtonHTMLAttributes } from 'react';
import styles from './Button.module.css';

export type ButtonVariant = 'plain' | 'primary' | 'danger' | 'small' | 'icon';

const VARIANT_CLASS: Record<ButtonVariant, string> = {
  plain: styles.btn,
  primary: styles.btnPrimary,
  danger: styles.btnDanger,
  small: styles.btnSmall,
  icon: styles.btnIcon,
};

export interface ButtonProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  variant?: ButtonVariant;
}

/** A page button; `type` defaults to "button" so that only an explicit submit sends a form. */
export default function Button({ variant = 'plain', type = 'button', className, ...rest }: ButtonProps) {
  return (
    <button
      type={type}
      className={className ? `${VARIANT_CLASS[variant]} ${className}` : VARIANT_CLASS[variant]}
      {...rest}
    />
  );
}
