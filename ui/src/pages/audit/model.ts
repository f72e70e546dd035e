// Records, formats and pure rules of the AML audit page.
import type { ContextMarker } from '../../shared/contextMarkers';
import { localeMoney } from '../../shared/numberFormat';
import type { AmlVaultRecord, TemporalPoint } from '../../shared/records';

/** The fields of an `Invoice` this page reads. */
export interface DummyInvoice {
  id?: number;
  invoice_number: string;
  customer_name: string;
  net_amount: number;
  suspicious_reason?: string | null;
  created_hour?: number | null;
  created_quarter?: number | null;
  created_at?: string | null;
  integrity_hash?: string | null;
}

export type AuditTab = 'dashboard' | 'records' | 'dummy_vault' | 'temporal' | 'regulatory' | 'anti_corruption';
export type Dimension = 'HOUR' | 'DAY' | 'WEEK' | 'MONTH' | 'QUARTER' | 'YEAR';

/** The tab a page address asks for, or null to keep the current one. */
export function tabFromQuery(params: URLSearchParams): AuditTab | null {
  const tab = params.get('tab');
  if (tab === 'dummy_vault' || tab === 'dummy' || params.get('filter') === 'dummy') return 'dummy_vault';
  switch (tab) {
    case 'records':
      return 'records';
    case 'temporal':
      return 'temporal';
    case 'regulatory':
      return 'regulatory';
    case 'anti_corruption':
    case 'corruption':
      return 'anti_corruption';
    default:
      return null;
  }
}

/** Arguments of the vault read: a filter key is left out while its filter is ALL. */
export function vaultArgs(risk: string, type: string): Record<string, string> {
  const args: Record<string, string> = {};
  if (risk !== 'ALL') args.filterRisk = risk;
  if (type !== 'ALL') args.filterType = type;
  return args;
}

/** "Rs. " and the amount with two decimals in the en-PK grouping. */
export function money(value: number | null | undefined): string {
  return 'Rs. ' + localeMoney(typeof value === 'number' ? value : 0, 'en-PK');
}

/** First 16 characters with the "T" of an RFC 3339 text as a blank; "N/A" when empty. */
export function timeText(value: string | null | undefined): string {
  if (!value) return 'N/A';
  return value.slice(0, 16).replace('T', ' ');
}

export function searchVault(rows: AmlVaultRecord[], search: string): AmlVaultRecord[] {
  const needle = search.trim().toLowerCase();
  if (!needle) return rows;
  return rows.filter((r) =>
    [r.reference_no, r.party_name, r.violation_codes, r.reason_narrative, r.operator_username].some((field) =>
      (field ?? '').toLowerCase().includes(needle),
    ),
  );
}

export type RiskTone = 'critical' | 'high' | 'medium' | 'low';

export function riskTone(level: string): RiskTone {
  if (level === 'CRITICAL') return 'critical';
  if (level === 'HIGH') return 'high';
  if (level === 'MEDIUM') return 'medium';
  return 'low';
}

/** Bar fill of each point: its share of the largest volume (at least 1), in whole percent. */
export function velocityPercents(series: readonly Pick<TemporalPoint, 'sales_volume'>[]): number[] {
  const top = Math.max(1, ...series.map((p) => p.sales_volume));
  return series.map((p) => Math.round((p.sales_volume / top) * 100));
}

/** The page's current date in UTC as YYYY-MM-DD, for export file names. */
export function utcDate(now: Date = new Date()): string {
  return now.toISOString().slice(0, 10);
}

const DOSSIER_ROWS: readonly (readonly string[])[] = [
  ['AC-01', 'Kickback & Off-Invoice Rebates', 'Customer Invoicing', '0.0%', 'ACTIVE [PASS]', 'SHA256:4f8e9a2b1c3d7e5f'],
  [
    'AC-02',
    'Ghost Employee Commission Skimming',
    'Sales Personnel Ledger',
    '0.0%',
    'ACTIVE [PASS]',
    'SHA256:7b2a9c1e4f8d3e5a',
  ],
  [
    'AC-03',
    'Unauthorized Credit Limit Overrides',
    'Accounts Receivables',
    '0.0%',
    'ACTIVE [PASS]',
    'SHA256:9c1a3b5d7e2f4a8b',
  ],
  [
    'AC-04',
    'Off-Hours Price & Ledger Tampering',
    'Security Audit Trail',
    '0.0%',
    'ACTIVE [PASS]',
    'SHA256:1e3f5a7b9c2d4e6f',
  ],
  [
    'AC-05',
    'Unrecorded Gate Pass Stock Drainage',
    'Warehouse Godown Registers',
    '0.0%',
    'ACTIVE [PASS]',
    'SHA256:3d5f7a9b1c2e4f6a',
  ],
];

export function anticorruptionDossier(): string {
  let text = 'Rule_Code,Surveillance_Category,Target_Entity,Risk_Tolerance,Status,Integrity_Hash\n';
  for (const row of DOSSIER_ROWS) text += row.map((cell) => `"${cell}"`).join(',') + '\n';
  return text;
}

/** A vault row opens the menu of the document it audits (an invoice or a voucher), by its number. */
export function vaultRowContext(r: Pick<AmlVaultRecord, 'entity_type' | 'reference_no' | 'party_name'>): ContextMarker {
  return { type: r.entity_type === 'VOUCHER' ? 'voucher' : 'invoice', id: r.reference_no, name: r.party_name };
}

/** A locked dummy memo is an invoice; its numeric id lets the menu's invoice actions reach the record. */
export function dummyRowContext(d: DummyInvoice): ContextMarker {
  return {
    type: 'invoice',
    id: d.invoice_number,
    name: d.customer_name,
    raw: typeof d.id === 'number' ? { id: d.id } : undefined,
  };
}

// What the page may say about the records' digests: each record stores a SHA-256 digest when it is
// written, but the text it was taken over (with its time) is not kept, so no digest can be recomputed.
export const DIGEST_BADGE = 'SHA-256 DIGESTS RECORDED (NOT VERIFIED)';
export const DIGEST_HEADING = 'Recorded SHA-256 Digest (not verified):';
export const DIGEST_NOTE =
  'A SHA-256 digest is recorded with each record when it is written; the system does not re-check it.';
/** The value of a control card the system has no measure for. */
export const NOT_COMPUTED = 'NOT COMPUTED';
export const RECORDS_NOT_LOADED = 'The records could not be loaded. Press Refresh to try again.';

/** A failure as a command or the bridge gave it: its text. */
export function failureText(err: unknown): string {
  if (typeof err === 'string') return err;
  if (err instanceof Error) return err.message;
  return String(err);
}

export function loadFailureMessage(text: string): string {
  return 'Failed loading AML data: ' + text + ' (the figures shown may be out of date).';
}
