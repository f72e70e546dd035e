// The voucher list's filter and search, the create dialog's arguments and the
// party picker's entries.
import type { SelectOption } from '../../components/SearchableSelect';
import type { Customer, Supplier, Voucher } from '../../shared/records';
import { readTypedNumber } from '../../shared/typedNumber';

export const VOUCHER_TYPES = ['CRV', 'CPV', 'BPV', 'BRV', 'JV'] as const;
export type VoucherType = (typeof VOUCHER_TYPES)[number];
export type TypeFilter = 'ALL' | VoucherType;

/** The filter an address's `type` asks for, or null when it names none of the five. */
export function typeFromParam(value: string | null): VoucherType | null {
  if (value === null) return null;
  const upper = value.toUpperCase();
  return (VOUCHER_TYPES as readonly string[]).includes(upper) ? (upper as VoucherType) : null;
}

/** The rows of the chosen type (the list itself for ALL, so its search texts are made once). */
export function ofType(rows: readonly Voucher[], filter: TypeFilter): readonly Voucher[] {
  return filter === 'ALL' ? rows : rows.filter((v) => v.voucher_type === filter);
}

/** The fields the list's search looks in (as typed, any letter case): the party and the number. */
export const voucherSearchFields = (v: Voucher) => [v.party_name, v.voucher_number];

export interface VoucherDraft {
  type: VoucherType;
  party: string;
  amount: string;
  narration: string;
}

/**
 * The add_voucher arguments of a draft: the party trimmed, the amount as typed read as a number, a
 * blank narration left out; null while the amount is no number (its field says so).
 */
export function voucherArgs(d: VoucherDraft): {
  voucherType: string;
  partyName: string;
  amount: number;
  description?: string;
} | null {
  const amount = readTypedNumber(d.amount);
  if (amount.kind !== 'number') return null;
  const args: { voucherType: string; partyName: string; amount: number; description?: string } = {
    voucherType: d.type,
    partyName: d.party.trim(),
    amount: amount.value,
  };
  const narration = d.narration.trim();
  if (narration !== '') args.description = narration;
  return args;
}

/** A draft is saved with a party and an amount that reads as a number, and not twice at once. */
export function canSave(d: VoucherDraft, saving: boolean): boolean {
  return !saving && d.party.trim() !== '' && readTypedNumber(d.amount).kind === 'number';
}

/**
 * Customers first, then suppliers, each with its badge. An entry is keyed by the party's code (a
 * customer's own, a supplier's SUP- and id; a customer coded like a supplier is still apart): two
 * customers may share a name, and keyed by it the second showed the first's code and town.
 */
export function partyOptions(customers: readonly Customer[], suppliers: readonly Supplier[]): SelectOption[] {
  return [
    ...customers.map((c) => ({
      value: `customer:${c.code}`,
      label: c.name,
      code: c.code,
      town: c.town ?? undefined,
      phone: c.phone ?? undefined,
      badge: 'CUSTOMER',
      badgeColor: 'var(--accent-success)',
      badgeBg: 'rgba(16, 185, 129, 0.12)',
    })),
    ...suppliers.map((s) => ({
      value: `supplier:SUP-${s.id}`,
      label: s.name,
      code: `SUP-${s.id}`,
      badge: 'SUPPLIER',
      badgeColor: 'var(--accent-primary)',
      badgeBg: 'rgba(37, 99, 235, 0.12)',
    })),
  ];
}

/**
 * The picker entry that shows the party: the one picked while the party is still its name (the
 * voucher stores the name), else the one entry of that name; a name several entries carry shows none.
 */
export function shownParty(options: readonly SelectOption[], picked: string, party: string): string {
  const name = party.trim();
  if (options.some((o) => o.value === picked && o.label === name)) return picked;
  const named = options.filter((o) => o.label === name);
  return named.length === 1 ? named[0].value : '';
}

/** The list after an answered voucher replaced its row (toggle) or joined at the top (create). */
export function withVoucher(rows: readonly Voucher[], v: Voucher, mode: 'replace' | 'prepend'): Voucher[] {
  return mode === 'prepend' ? [v, ...rows] : rows.map((r) => (r.id === v.id ? v : r));
}
