import { describe, expect, it } from 'vitest';
import type { Customer, Supplier, Voucher } from '../../shared/records';
import { filterByTexts, lowerNeedle, searchTexts } from '../../shared/useSearchFilter';
import {
  canSave,
  ofType,
  partyOptions,
  shownParty,
  typeFromParam,
  voucherArgs,
  voucherSearchFields,
  withVoucher,
  type TypeFilter,
} from './model';

const v = (id: number, type: string, number: string, party: string) =>
  ({ id, voucher_type: type, voucher_number: number, party_name: party }) as Voucher;
const rows = [
  v(3, 'BPV', 'BPV-20260301', 'Bank Alfalah'),
  v(2, 'CRV', 'CRV-20260201', 'North Depot'),
  v(1, 'CRV', 'CRV-20260101', 'City'),
];

// The list as the page shows it: the chosen type, then the search over the party and number.
const filterVouchers = (rs: Voucher[], filter: TypeFilter, search: string) => {
  const typed = ofType(rs, filter);
  return filterByTexts(typed, searchTexts(typed, voucherSearchFields), lowerNeedle(search));
};

describe('voucher list', () => {
  it('reads the address type in any case and ignores others', () => {
    expect(typeFromParam('bpv')).toBe('BPV');
    expect(typeFromParam('all')).toBeNull();
    expect(typeFromParam(null)).toBeNull();
  });

  it('filters by type and by a search in the party or number, blanks included', () => {
    expect(filterVouchers(rows, 'CRV', '').map((r) => r.id)).toEqual([2, 1]);
    expect(filterVouchers(rows, 'ALL', 'NORTH').map((r) => r.id)).toEqual([2]);
    expect(filterVouchers(rows, 'ALL', '0301').map((r) => r.id)).toEqual([3]);
    expect(filterVouchers(rows, 'ALL', ' north').map((r) => r.id)).toEqual([]);
    expect(filterVouchers(rows, 'BPV', 'north')).toEqual([]);
  });

  it('puts a new voucher on top and a toggled one in its place', () => {
    const changed = { ...rows[1], status: 'UNPOSTED' };
    expect(withVoucher(rows, changed, 'replace')[1]).toBe(changed);
    expect(withVoucher(rows, v(4, 'JV', 'JV-1', 'X'), 'prepend').map((r) => r.id)).toEqual([4, 3, 2, 1]);
  });
});

describe('create dialog', () => {
  it('sends the trimmed party, the amount as a number and no blank narration', () => {
    expect(voucherArgs({ type: 'CRV', party: '  North Depot ', amount: '1500', narration: '   ' })).toEqual({
      voucherType: 'CRV',
      partyName: 'North Depot',
      amount: 1500,
    });
    expect(voucherArgs({ type: 'JV', party: 'X', amount: '1,250.50', narration: ' ref 7 ' })).toEqual({
      voucherType: 'JV',
      partyName: 'X',
      amount: 1250.5,
      description: 'ref 7',
    });
  });

  // An amount that is no number is never sent as another number (it was sent as 0).
  it.each(['abc', '727,25', '-5', '1.2.3'])('sends nothing for the amount %j', (amount) => {
    expect(voucherArgs({ type: 'JV', party: 'X', amount, narration: '' })).toBeNull();
    expect(canSave({ type: 'JV', party: 'X', amount, narration: '' }, false)).toBe(false);
  });

  it('saves only with a party and an amount, and not twice at once', () => {
    expect(canSave({ type: 'CRV', party: ' ', amount: '5', narration: '' }, false)).toBe(false);
    expect(canSave({ type: 'CRV', party: 'A', amount: '', narration: '' }, false)).toBe(false);
    expect(canSave({ type: 'CRV', party: 'A', amount: '5', narration: '' }, true)).toBe(false);
    expect(canSave({ type: 'CRV', party: 'A', amount: '0', narration: '' }, false)).toBe(true);
    expect(canSave({ type: 'CRV', party: 'A', amount: '1,250.00', narration: '' }, false)).toBe(true);
  });

  it('lists customers then suppliers with their badges', () => {
    const customers = [{ name: 'City Pharmacy', code: 'C-1', town: 'Lahore', phone: '042' }] as Customer[];
    const suppliers = [{ id: 9, name: 'Getz' }] as Supplier[];
    expect(partyOptions(customers, suppliers)).toEqual([
      expect.objectContaining({ label: 'City Pharmacy', code: 'C-1', town: 'Lahore', badge: 'CUSTOMER' }),
      expect.objectContaining({ label: 'Getz', code: 'SUP-9', badge: 'SUPPLIER' }),
    ]);
  });

  it('shows the entry picked, else the one entry of the typed name', () => {
    const customers = [
      { name: 'Green Leaf', code: 'CUST-001' },
      { name: 'Green Leaf', code: 'GL-9' },
      { name: 'Getz', code: 'SUP-9' }, // a customer coded like a supplier
    ] as Customer[];
    const options = partyOptions(customers, [{ id: 9, name: 'Getz' }] as Supplier[]);
    const shown = (picked: string, party: string) =>
      options.find((o) => o.value === shownParty(options, picked, party));
    const gl9 = options[1].value;
    expect(shown(gl9, 'Green Leaf')?.code).toBe('GL-9');
    expect(shown(options[3].value, 'Getz')?.badge).toBe('SUPPLIER');
    // The party typed on past the entry picked: the entry of that name, none when several carry it.
    expect(shown(gl9, 'Green Leaf Gulberg')).toBeUndefined();
    expect(shown('', 'Green Leaf')).toBeUndefined();
    expect(shown('', 'Getz')).toBeUndefined();
    expect(options.map((o) => o.value)).toHaveLength(new Set(options.map((o) => o.value)).size);
  });
});
