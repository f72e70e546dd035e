// Pieces the coding tabs share: the list search, money cells, the code field with its generator
// button, and the licence expiry cell.
import { Wand2 } from 'lucide-react';
import Button from '../../components/Button';
import Field, { Input, InputRow } from '../../components/Field';
import StatusChip from '../../components/StatusChip';
import { moneyText } from '../../shared/format';
import { useTranslation } from '../../shared/i18n/LanguageProvider';
import { isExpired } from './forms';

/** True when the search is blank or one of the fields contains it (trimmed, any case). */
/** The needle of the coding tabs' search: trimmed and lowered. */
export const codingNeedle = (search: string) => search.trim().toLowerCase();

export function contains(fields: (string | null | undefined)[], search: string): boolean {
  const needle = search.trim().toLowerCase();
  if (needle === '') return true;
  return fields.some((f) => (f ?? '').toLowerCase().includes(needle));
}

/** Two decimals with digit grouping; a dash for no value. */
export const money = (n: number | null | undefined) => (n === null || n === undefined ? '—' : moneyText(n));

/** A code input with the "Auto" button that proposes the next code. */
export function CodeField<F extends { [K in keyof F]: string }>({
  label,
  form,
  name,
  onChange,
  onGenerate,
  title,
}: {
  label: string;
  form: F;
  name: keyof F & string;
  onChange: (patch: Partial<F>) => void;
  onGenerate: () => void;
  title: string;
}) {
  const { t } = useTranslation();
  return (
    <Field label={label}>
      <InputRow>
        <Input name={name} value={form[name]} onChange={(e) => onChange({ [name]: e.target.value } as Partial<F>)} />
        <Button variant="small" onClick={onGenerate} title={title}>
          <Wand2 size={12} />
          {t('cod_generate', 'Auto')}
        </Button>
      </InputRow>
    </Field>
  );
}

/** A licence expiry date, marked EXPIRED when it lies before today. */
export function ExpiryCell({ date, today }: { date: string | null; today: string }) {
  return (
    <>
      {date} {isExpired(date, today) && <StatusChip tone="danger">EXPIRED</StatusChip>}
    </>
  );
}
