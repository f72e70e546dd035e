// The voucher list's filter and search, the create dialog's arguments and the
// party picker's entries.
import type { SelectOption } from '../../components/SearchableSelect';
import type { Customer, Supplier, Voucher } from '../../shared/records';

export const VOUCHER_TYPES = ['CRV', 'CPV', 'BPV', 'BRV', 'JV'] as const;
export type VoucherType = (typeof VOUCHER_TYPES)[number];
export type TypeFilter = 'ALL' | VoucherType;

/** The filter an address's `type` asks for, or null when it names none of the five. */
export function typeFromParam(value: string | null): VoucherType | null {
  if (value === null) return null;
  const upper = value.toUpperCase();
  return (VOUCHER_TYPES as readonly string[]).includes(upper) ? (upper as VoucherType) : null;
}

/** Rows of the chosen type whose party or number contains the search text as typed (any letter case). */
export function filterVouchers(rows: readonly Voucher[], filter: TypeFilter, search: string): readonly Voucher[] {
  const needle = search.toLowerCase();
  if (filter === 'ALL' && needle === '') return rows;
  return rows.filter(
    (v) =>
      (filter === 'ALL' || v.voucher_type === filter) &&
      (needle === '' || v.party_name.toLowerCase().includes(needle) || v.voucher_number.toLowerCase().includes(needle)),
  );
}

export interface VoucherDraft {
  type: VoucherType;
  party: string;
  amount: string;
  narration: string;
}

/** The add_voucher arguments of a draft: the party trimmed, the amount read as a number (0 when it is none), a blank narration left out. */
export function voucherArgs(d: VoucherDraft): {
  voucherType: string;
  partyName: string;
  amount: number;
  description?: string;
} {
  const parsed = parseFloat(d.amount);
  const args: { voucherType: string; partyName: string; amount: number; description?: string } = {
    voucherType: d.type,
    partyName: d.party.trim(),
    amount: Number.isNaN(parsed) ? 0 : parsed,
  };
  const narration = d.narration.trim();
  if (narration !== '') args.description = narration;
  return args;
}

export function canSave(d: VoucherDraft, saving: boolean): boolean {
  return !saving && d.party.trim() !== '' && d.amount !== '';
}

/** Customers first, then suppliers, each with its badge. */
export function partyOptions(customers: readonly Customer[], suppliers: readonly Supplier[]): SelectOption[] {
  return [
    ...customers.map((c) => ({
      value: c.name,
      label: c.name,
      code: c.code,
      town: c.town ?? undefined,
      phone: c.phone ?? undefined,
      badge: 'CUSTOMER',
      badgeColor: 'var(--accent-success)',
      badgeBg: 'rgba(16, 185, 129, 0.12)',
    })),
    ...suppliers.map((s) => ({
      value: s.name,
      label: s.name,
      code: `SUP-${s.id}`,
      badge: 'SUPPLIER',
      badgeColor: 'var(--accent-primary)',
      badgeBg: 'rgba(37, 99, 235, 0.12)',
    })),
  ];
}

/** The list after an answered voucher replaced its row (toggle) or joined at the top (create). */
export function withVoucher(rows: readonly Voucher[], v: Voucher, mode: 'replace' | 'prepend'): Voucher[] {
  return mode === 'prepend' ? [v, ...rows] : rows.map((r) => (r.id === v.id ? v : r));
}
