// What a demo purge left behind, in words for its toast.
import type { DemoPurgeKept } from './records';

const KINDS: Record<string, [string, string]> = {
  sales_returns: ['sales return', 'sales returns'],
  purchase_returns: ['purchase return', 'purchase returns'],
  invoices: ['invoice', 'invoices'],
  purchases: ['purchase', 'purchases'],
  vouchers: ['voucher', 'vouchers'],
  batches: ['batch', 'batches'],
  items: ['item', 'items'],
  customers: ['customer', 'customers'],
  bookers: ['booker', 'bookers'],
  salesmen: ['salesman', 'salesmen'],
  stores: ['store', 'stores'],
  suppliers: ['supplier', 'suppliers'],
};

/**
 * The kept sample rows named kind by kind in the host's order ("invoice INV-2026-0001; items A, B"),
 * or '' when the purge removed every one (its reply is then true).
 */
export function keptSampleRows(reply: true | DemoPurgeKept): string {
  if (reply === true || !reply.kept.length) return '';
  const groups = new Map<string, string[]>();
  for (const row of reply.kept) {
    const names = groups.get(row.table) ?? [];
    names.push(row.name);
    groups.set(row.table, names);
  }
  return [...groups]
    .map(([table, names]) => {
      const [one, many] = KINDS[table] ?? [table, table];
      return `${names.length === 1 ? one : many} ${names.join(', ')}`;
    })
    .join('; ');
}
