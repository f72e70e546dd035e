import { useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { RefreshCw, ShieldCheck } from 'lucide-react';
import DataTable, { type Column } from '../../components/DataTable';
import { downloadText, notSavedText, savedToText } from '../../shared/download';
import { invokeCommand } from '../../shared/invokeCommand';
import { SUPERSEDED, useListWindows, whileCurrent } from '../../shared/listWindows';
import { LoadingRestNote } from '../../components/Panel';
import { useTranslation } from '../../shared/i18n/LanguageProvider';
import { useSearchParams } from '../../shared/navigation';
import { useChoiceGuard } from '../../shared/useSearchFilter';
import Dialog, { DialogBody, DialogFooter, DialogHeader } from '../../components/Dialog';
import styles from './Audit.module.css';
import {
  anticorruptionDossier,
  money,
  riskTone,
  searchVault,
  tabFromQuery,
  timeText,
  utcDate,
  DIGEST_BADGE,
  DIGEST_HEADING,
  DIGEST_NOTE,
  NOT_COMPUTED,
  RECORDS_NOT_LOADED,
  failureText,
  loadFailureMessage,
  vaultArgs,
  velocityPercents,
  vaultRowContext,
  dummyRowContext,
  type AuditTab,
  type Dimension,
  type DummyInvoice,
} from './model';
import type { AmlComplianceSummary, AmlVaultRecord, TemporalAnalytics, TemporalPoint } from '../../shared/records';
import BidiText, { Ltr } from '../../components/BidiText';

const DIMENSIONS: { value: Dimension; label: string }[] = [
  { value: 'HOUR', label: 'Hourly Density (00-23h)' },
  { value: 'DAY', label: 'Daily Velocity' },
  { value: 'WEEK', label: 'Weekly Cycle' },
  { value: 'MONTH', label: 'Monthly Trend' },
  { value: 'QUARTER', label: 'Quarterly (Q1-Q4)' },
  { value: 'YEAR', label: 'Annual (2026-2027)' },
];

const CONTROL_CARDS = [
  {
    title: 'CTR Cash Ceiling Protection (PKR 500,000)',
    text: 'Automatically intercepts, timestamps, and archives cash invoices and vouchers exceeding PKR 500,000 as mandated by SECP and FBR Currency Transaction Regulations.',
  },
  {
    title: 'Smurfing & Structuring Heuristic',
    text: 'Detects deliberate invoice fragmentation where multiple cash receipts are structured between Rs. 390,000 and 499,999 to circumvent reporting thresholds.',
  },
  {
    title: 'Immutable Dummy Memos Isolation',
    text: 'Dummy, test, or simulation memos are permanently locked and segregated into the secure vault with deletion and tampering strictly prohibited.',
  },
  {
    title: 'Verified Audit Reference Recording',
    text: 'Every invoice and voucher generates a unique verification reference bound to the operator, timestamp, and counter-party to guarantee ledger accountability.',
  },
];

const CORRUPTION_CARDS = [
  // Nothing in the system measures these: the cards name the control and say so, rather than show a verdict.
  ['ZERO-TOLERANCE INDEX', NOT_COMPUTED, 'NAB / FIA Statutory Integrity Standards'],
  ['KICKBACK / DISCOUNT LEAKAGE', NOT_COMPUTED, 'Strict adherence to 5-slab bonus matrix'],
  ['GHOST COMMISSION SURVEILLANCE', NOT_COMPUTED, 'All sales booker commissions dispatch-verified'],
  ['STOCK DISCREPANCY / THEFT GUARD', NOT_COMPUTED, 'Immutable batch barcode & gate pass verification'],
];

const CORRUPTION_RULES = [
  [
    'AC-KICKBACK-01',
    'Unapproved Rebates & Price Deflation',
    'Monitors manual invoice discount rates exceeding policy matrix',
    'Max 5% Manual (Lock on > 15%)',
  ],
  [
    'AC-GHOST-COMM-02',
    'Ghost Employee / Commission Skimming',
    'Validates sales rep commission claims against dispatched goods gate passes',
    '100% Invoice-Dispatch Correlated',
  ],
  [
    'AC-OVERRIDE-03',
    'Supervisor Credit & Cash Overrides',
    'Mandates dual cryptographic biometric/PIN authorization for high-debt billings',
    'Rs. 200,000 Mandatory Dual Auth',
  ],
  [
    'AC-OFFHOURS-04',
    'Off-Hours / Weekend Ledger Modifications',
    'Flags any retrospective voucher edits or invoice reversals between 20:00 and 07:00',
    '0 Unauthorized Off-Hours Edits',
  ],
  [
    'AC-THEFT-05',
    'Stock Leakage & Unbilled Samples Removal',
    'Reconciles warehouse dispatch scanning with inventory physical balances',
    '0.00% Variance Allowance',
  ],
];

function copyToClipboard(text: string): boolean {
  const clip = typeof navigator !== 'undefined' ? navigator.clipboard : undefined;
  if (!clip) return false;
  clip.writeText(text).catch(() => {});
  return true;
}

function RiskBadge({ level, children }: { level: string; children?: ReactNode }) {
  return <span className={`${styles.badge} ${styles['risk_' + riskTone(level)]}`}>{children ?? level}</span>;
}

const VAULT_COLUMNS: Column<AmlVaultRecord>[] = [
  { key: 'ref', header: 'Ref #', kind: 'mono', cell: (r) => r.reference_no },
  { key: 'type', header: 'Type', cell: (r) => <span className={styles.badge}>{r.entity_type}</span> },
  { key: 'party', header: 'Party Name', cell: (r) => r.party_name },
  { key: 'amount', header: 'Amount (Rs.)', kind: 'num', cell: (r) => money(r.amount) },
  { key: 'level', header: 'Risk Level', cell: (r) => <RiskBadge level={r.risk_level} /> },
  { key: 'score', header: 'Score', kind: 'num', cell: (r) => Math.round(r.risk_score) },
  {
    key: 'reason',
    header: 'Violations & Trigger Reason',
    cell: (r) => (
      <div title={r.reason_narrative} className={styles.reasonCell}>
        {r.violation_codes || r.reason_narrative}
      </div>
    ),
  },
  {
    key: 'time',
    header: 'Time Stamp & Temporal',
    cell: (r) => (
      <>
        {timeText(r.timestamp)} <span className={styles.badge}>{'Q' + r.quarter + ' | ' + r.hour + ':00'}</span>
      </>
    ),
  },
  { key: 'operator', header: 'Operator', cell: (r) => r.operator_username },
  {
    key: 'status',
    header: 'Audit Status',
    cell: (r) => (
      <span className={styles.badge} title={DIGEST_NOTE}>
        {r.integrity_hash ? 'DIGEST RECORDED' : 'NO DIGEST'}
      </span>
    ),
  },
];

const DUMMY_COLUMNS: Column<DummyInvoice>[] = [
  { key: 'number', header: 'Dummy Invoice #', kind: 'mono', cell: (d) => d.invoice_number },
  { key: 'customer', header: 'Customer / Party', cell: (d) => d.customer_name },
  { key: 'amount', header: 'Billed Amount (Rs.)', kind: 'num', cell: (d) => money(d.net_amount) },
  { key: 'reason', header: 'Lock Reason / Violation', cell: (d) => d.suspicious_reason || 'Simulated Memo Entry' },
  {
    key: 'when',
    header: 'Hour & Quarter',
    cell: (d) => (
      <span className={styles.badge}>{'Q' + (d.created_quarter || 3) + ' | ' + (d.created_hour ?? 0) + ':00'}</span>
    ),
  },
  { key: 'created', header: 'Created Date', cell: (d) => timeText(d.created_at) },
  {
    key: 'status',
    header: 'Status',
    cell: () => <span className={`${styles.badge} ${styles.risk_critical}`}>LOCKED IMMUTABLE</span>,
  },
  {
    key: 'hash',
    header: 'Integrity Hash',
    cell: (d) => (
      <button
        type="button"
        className={styles.hashButton}
        title={d.integrity_hash || undefined}
        onClick={() => copyToClipboard(d.integrity_hash || 'HASH-VAULT')}
      >
        {d.integrity_hash ? d.integrity_hash.slice(0, 8) + '...' : 'NO DIGEST'}
      </button>
    ),
  },
];

/** The temporal series' columns; `percents` holds each point's share of the busiest one. */
function temporalColumns(percents: readonly number[]): Column<TemporalPoint>[] {
  return [
    { key: 'period', header: 'Time Period / Interval', cell: (p) => p.label || p.dimension_key },
    { key: 'volume', header: 'Sales Volume (Rs.)', kind: 'num', cell: (p) => money(p.sales_volume) },
    { key: 'count', header: 'Invoices Issued', kind: 'num', cell: (p) => p.invoice_count },
    { key: 'average', header: 'Average Bill Size (Rs.)', kind: 'num', cell: (p) => money(p.average_bill_size) },
    {
      key: 'alerts',
      header: 'AML Triggers Count',
      cell: (p) =>
        p.flagged_aml_count > 0 ? (
          <span className={`${styles.badge} ${styles.risk_critical}`}>{p.flagged_aml_count} Alert(s)</span>
        ) : (
          <span className={`${styles.badge} ${styles.risk_low}`}>0</span>
        ),
    },
    {
      key: 'bar',
      header: 'Velocity Bar',
      cell: (_p, i) => (
        <>
          <div className={styles.bar}>
            <div className={styles.barFill} style={{ width: percents[i] + '%' }} />
          </div>
          <span className={styles.barText}>{percents[i]}%</span>
        </>
      ),
    },
  ];
}

const RULE_COLUMNS: Column<(typeof CORRUPTION_RULES)[number]>[] = [
  { key: 'code', header: 'Surveillance Code', kind: 'mono', cell: (r) => r[0] },
  { key: 'category', header: 'Integrity Surveillance Category', cell: (r) => r[1] },
  { key: 'mechanism', header: 'Detection Mechanism', cell: (r) => r[2] },
  { key: 'threshold', header: 'Enforcement Threshold', cell: (r) => r[3] },
  { key: 'status', header: 'Live Status', cell: () => <span className={styles.badge}>NOT MONITORED</span> },
];

function InspectionDialog({ row, onClose }: { row: AmlVaultRecord; onClose: () => void }) {
  const [copied, setCopied] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout>>();
  useEffect(() => () => clearTimeout(timer.current), []);
  const copy = () => {
    if (!copyToClipboard(row.integrity_hash)) return;
    setCopied(true);
    clearTimeout(timer.current);
    timer.current = setTimeout(() => setCopied(false), 2000);
  };
  return (
    <Dialog onClose={onClose} className={styles.inspection} backdropClassName={styles.overlay} testId="aml-inspection">
      <DialogHeader
        title={<h3>AML Violation Forensic Inspection: {row.reference_no}</h3>}
        closeLabel="Close Inspection"
        onClose={onClose}
      />
      <DialogBody>
        <dl className={styles.facts}>
          <dt>Entity Reference:</dt>
          <dd>
            {row.reference_no} ({row.entity_type})
          </dd>
          <dt>Counterparty:</dt>
          <dd>{row.party_name}</dd>
          <dt>Transaction Amount:</dt>
          <dd>{money(row.amount)}</dd>
          <dt>Risk Level &amp; Score:</dt>
          <dd>
            <RiskBadge level={row.risk_level}>
              {row.risk_level} ({row.risk_score}/100)
            </RiskBadge>
          </dd>
          <dt>Operator / User:</dt>
          <dd>{row.operator_username}</dd>
          <dt>Temporal Coordinates:</dt>
          <dd>{'Q' + row.quarter + ' | Month ' + row.month + ' | Week ' + row.week + ' | ' + row.hour + ':00 HRS'}</dd>
        </dl>
        <h4>Forensic AML Trigger Narrative:</h4>
        <p className={styles.narrative}>{row.reason_narrative}</p>
        <h4>{DIGEST_HEADING}</h4>
        <div className={styles.hashRow}>
          <code className={styles.hash}>{row.integrity_hash}</code>
          <button type="button" className={styles.button} onClick={copy}>
            {copied ? 'Copied!' : 'Copy Hash'}
          </button>
        </div>
      </DialogBody>
      <DialogFooter>
        <button type="button" className={styles.button} onClick={onClose}>
          Close
        </button>
      </DialogFooter>
    </Dialog>
  );
}

export default function AuditPage() {
  const { t, dir } = useTranslation();
  const params = useSearchParams();
  const [tab, setTab] = useState<AuditTab>(() => tabFromQuery(params) ?? 'dashboard');
  const [summary, setSummary] = useState<AmlComplianceSummary | null>(null);
  const [records, setRecords] = useState<AmlVaultRecord[]>([]);
  // The risk and type filters the records on view were read for (null before the first reading).
  const [recordsFor, setRecordsFor] = useState<string | null>(null);
  const [dummies, setDummies] = useState<DummyInvoice[]>([]);
  const [analytics, setAnalytics] = useState<TemporalAnalytics | null>(null);
  const [riskFilter, setRiskFilter] = useState('ALL');
  const [typeFilter, setTypeFilter] = useState('ALL');
  const [dimension, setDimension] = useState<Dimension>('HOUR');
  const [search, setSearch] = useState('');
  const [inspected, setInspected] = useState<AmlVaultRecord | null>(null);
  const [loading, setLoading] = useState(true);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [prepared, setPrepared] = useState(false);
  // The last save's outcome: what the window wrote, or why nothing was.
  const [exportNote, setExportNote] = useState<{ text: string; failed: boolean } | null>(null);
  const noteTimer = useRef<ReturnType<typeof setTimeout>>();

  useEffect(() => {
    const next = tabFromQuery(params);
    if (next) setTab(next);
    // The invoice menu's forensic inspection opens this page with the memo number to look for.
    const query = params.get('search');
    if (query) setSearch(query);
  }, [params]);

  // The reads are asked at once and each is shown as it comes: the records do not wait for the dummy
  // memo vault (read in windows) or the temporal series. A newer load ends an older one.
  const { loadingRest: dummiesLoading, load: loadDummies } = useListWindows();
  const loadSeq = useRef(0);
  const load = useCallback(async () => {
    const seq = ++loadSeq.current;
    const read = whileCurrent(() => seq === loadSeq.current);
    setLoading(true);
    const summaryReply = read(invokeCommand('get_aml_compliance_summary'));
    const filters = `${riskFilter} ${typeFilter}`;
    const vaultReply = read(invokeCommand('get_aml_vault_records', vaultArgs(riskFilter, typeFilter)));
    const dummyReading = loadDummies('get_dummy_invoices', {}, setDummies, { read });
    const analyticsReply = read(invokeCommand('get_temporal_analytics', { dimension }));
    for (const reply of [summaryReply, vaultReply, dummyReading, analyticsReply]) reply.catch(() => {});
    try {
      setSummary(await summaryReply);
      setRecords((await vaultReply) ?? []);
      setRecordsFor(filters);
      setPrepared(true);
      await dummyReading;
      setAnalytics(await analyticsReply);
      setLoadError(null);
    } catch (err) {
      if (err === SUPERSEDED) return;
      console.error('Failed loading AML data:', err);
      setLoadError(failureText(err));
    } finally {
      if (seq === loadSeq.current) {
        setLoading(false);
        setPrepared(true);
      }
    }
  }, [riskFilter, typeFilter, dimension, loadDummies]);

  useEffect(() => {
    void load();
  }, [load]);

  useEffect(() => () => clearTimeout(noteTimer.current), []);

  // A note that the file is saved comes only once the window has written it, naming it; a browser
  // keeps the place to itself (`inBrowser` then, if anything). A failure stays until the next save.
  const saveFile = async (make: () => Promise<string>, name: string, inBrowser?: string) => {
    clearTimeout(noteTimer.current);
    setExportNote(null);
    let note: { text: string; failed: boolean } | null;
    try {
      const path = await downloadText(name, await make());
      note =
        path !== null
          ? { text: savedToText(t, path), failed: false }
          : inBrowser
            ? { text: inBrowser, failed: false }
            : null;
    } catch (err) {
      note = { text: notSavedText(t, failureText(err)), failed: true };
    }
    setExportNote(note);
    if (note && !note.failed) noteTimer.current = setTimeout(() => setExportNote(null), 4000);
  };

  const exportReport = (type: 'CTR' | 'STR') =>
    saveFile(
      () => invokeCommand('generate_aml_regulatory_report', { reportType: type }),
      `AML_${type}_Report_${utcDate()}.csv`,
      `Successfully exported official ${type} compliance report.`,
    );

  const shown = useMemo(() => searchVault(records, search), [records, search]);
  // A record's click and menu act only while the records on view are those of the filters chosen:
  // until their reading comes, the records of the filters before stay on view.
  const vaultGuard = useChoiceGuard<AmlVaultRecord>(recordsFor === `${riskFilter} ${typeFilter}`);
  const series = useMemo(() => analytics?.time_series ?? [], [analytics]);
  const percents = useMemo(() => velocityPercents(series), [series]);

  if (!prepared) {
    return (
      <div className={styles.placeholder} dir={dir}>
        Loading AML Forensics Vault...
      </div>
    );
  }

  const tabs: { key: AuditTab; label: string }[] = [
    { key: 'dashboard', label: 'AML Risk Matrix' },
    { key: 'records', label: `Audited Records (${records.length})` },
    { key: 'dummy_vault', label: `Dummy Invoices Vault (${dummies.length})` },
    { key: 'temporal', label: t('temporal_selector', 'Time-Series Breakdown & Temporal Analytics') },
    { key: 'regulatory', label: 'Regulatory CTR/STR Exports' },
    { key: 'anti_corruption', label: 'Anti-Corruption & Fraud Vault' },
  ];

  const figures = [
    {
      label: t('aml_high_cash', 'High Cash CTRs (>Rs. 500k)'),
      value: String(summary?.high_cash_ctr_count ?? 0),
      note: 'FBR Statutory Cash Threshold Alerts',
    },
    {
      label: t('aml_smurfing', 'Smurfing / Structuring Alerts'),
      value: String(summary?.structuring_alerts_count ?? 0),
      note: 'Structured bills beneath reporting ceiling',
    },
    {
      label: t('aml_off_hours', 'Off-Hours Trades (11 PM - 6 AM)'),
      value: String(summary?.off_hours_trades_count ?? 0),
      note: 'Unusual night trading execution',
    },
    {
      label: t('aml_dummy_memos', 'Isolated Dummy Records'),
      value: String(summary?.dummy_invoices_count ?? 0),
      note: 'Locked immutable simulation records',
    },
    {
      label: t('aml_avg_risk', 'Average Risk Score'),
      value: (summary?.average_risk_score ?? 0).toFixed(1) + ' / 100',
      note: 'Weighted systemic risk index',
    },
    {
      label: 'Audited Volume (Rs.)',
      value: money(summary?.total_flagged_volume ?? 0),
      note: 'Flagged compliance transaction sum',
    },
  ];

  return (
    <div className={styles.page} dir={dir} data-page="audit">
      <header className={styles.header}>
        <div>
          <h1 className={styles.title}>{t('aml_title', 'STATUTORY AUDIT & AML COMPLIANCE VAULT')}</h1>
          <p className={styles.subtitle}>
            {t(
              'aml_subtitle',
              'SECP / FBR / FMU Statutory Compliance, Currency Transaction Reporting (CTR) & Audit Trail',
            )}
          </p>
        </div>
        <div className={styles.headerActions}>
          <span className={styles.badge} title={DIGEST_NOTE} data-testid="digest-badge">
            <ShieldCheck size={14} /> {DIGEST_BADGE}
          </span>
          <button
            type="button"
            className={styles.button}
            title={t('btn_refresh', 'Refresh')}
            onClick={() => void load()}
          >
            <RefreshCw size={14} className={loading ? styles.spin : undefined} /> {t('btn_refresh', 'Refresh')}
          </button>
        </div>
      </header>

      <nav className={styles.tabs} role="tablist">
        {tabs.map((x) => (
          <button
            key={x.key}
            type="button"
            role="tab"
            aria-selected={tab === x.key}
            data-tab={x.key}
            className={tab === x.key ? `${styles.tab} ${styles.tabActive}` : styles.tab}
            onClick={() => setTab(x.key)}
          >
            {x.label}
          </button>
        ))}
      </nav>
      {exportNote && (
        <div
          className={exportNote.failed ? styles.loadError : styles.note}
          role={exportNote.failed ? 'alert' : 'status'}
          data-testid="audit-save-note"
        >
          {exportNote.text}
        </div>
      )}
      {loadError !== null && (
        <div className={styles.loadError} role="alert" data-testid="audit-load-error">
          {loadFailureMessage(loadError)}
        </div>
      )}

      {tab === 'dashboard' && (
        <section data-panel="dashboard">
          <div className={styles.cards}>
            {figures.map((f) => (
              <div key={f.note} className={styles.card}>
                <div className={styles.cardLabel}>
                  <BidiText>{f.label}</BidiText>
                </div>
                <div className={styles.cardValue}>
                  <Ltr>{f.value}</Ltr>
                </div>
                <div className={styles.cardNote}>{f.note}</div>
              </div>
            ))}
          </div>
          <h2 className={styles.heading}>Statutory Compliance &amp; Security Controls</h2>
          <div className={styles.controls}>
            {CONTROL_CARDS.map((c) => (
              <div key={c.title} className={styles.card}>
                <h3 className={styles.cardTitle}>{c.title}</h3>
                <p className={styles.cardText}>{c.text}</p>
              </div>
            ))}
          </div>
        </section>
      )}

      {tab === 'records' && (
        <section data-panel="records">
          <div className={styles.toolbar}>
            <input
              className={styles.search}
              type="search"
              value={search}
              placeholder="Search reference #, party name, violation code, operator..."
              onChange={(e) => setSearch(e.target.value)}
            />
            <label>
              Risk Level:{' '}
              <select value={riskFilter} onChange={(e) => setRiskFilter(e.target.value)} data-filter="risk">
                <option value="ALL">All Risk Levels</option>
                <option value="CRITICAL">Critical Risk (70+)</option>
                <option value="HIGH">High Risk (40-69)</option>
                <option value="MEDIUM">Medium Risk (20-39)</option>
                <option value="LOW">Low Risk (&lt;20)</option>
              </select>
            </label>
            <label>
              Type:{' '}
              <select value={typeFilter} onChange={(e) => setTypeFilter(e.target.value)} data-filter="type">
                <option value="ALL">All Types</option>
                <option value="INVOICE">Sale Invoice</option>
                <option value="VOUCHER">Voucher</option>
              </select>
            </label>
          </div>
          <div className={`${styles.tableWrap} ${styles.recordsTable}`}>
            <DataTable
              columns={VAULT_COLUMNS}
              rows={shown}
              rowKey={(r) => r.id}
              rowAttributes={(r) => ({ 'data-ref': r.reference_no })}
              rowContext={vaultRowContext}
              onRowClick={setInspected}
              guard={vaultGuard}
              emptyText={loadError !== null ? RECORDS_NOT_LOADED : 'No audited AML violations found matching criteria.'}
              testId="vault-table"
            />
          </div>
        </section>
      )}

      {tab === 'dummy_vault' && (
        <section data-panel="dummy_vault">
          <div className={styles.notice}>
            <h3>IMMUTABLE DUMMY &amp; SIMULATION MEMO VAULT</h3>
            <p>
              As part of strict Anti-Money Laundering (AML) audit requirements, all dummy, trial, and voided memos are
              permanently locked into this forensic vault. They cannot be edited, deleted, or deducted from genuine
              accounting ledgers.
            </p>
            <LoadingRestNote loading={dummiesLoading} />
          </div>
          <div className={styles.tableWrap}>
            <DataTable
              columns={DUMMY_COLUMNS}
              rows={dummies}
              rowKey={(d, i) => d.id ?? d.invoice_number ?? i}
              rowContext={dummyRowContext}
              emptyText={loadError !== null ? RECORDS_NOT_LOADED : 'No dummy or simulation invoices registered.'}
            />
          </div>
        </section>
      )}

      {tab === 'temporal' && (
        <section data-panel="temporal">
          <div className={styles.toolbar}>
            <span>Select Temporal Time-Series Dimension:</span>
            {DIMENSIONS.map((d) => (
              <button
                key={d.value}
                type="button"
                data-dimension={d.value}
                className={dimension === d.value ? `${styles.button} ${styles.buttonActive}` : styles.button}
                onClick={() => setDimension(d.value)}
              >
                {d.label}
              </button>
            ))}
          </div>
          {analytics && (
            <div className={styles.cards}>
              <div className={styles.card}>
                <div className={styles.cardLabel}>Peak Trade Velocity Hour</div>
                <div className={styles.cardValue}>{analytics.peak_hour}</div>
              </div>
              <div className={styles.card}>
                <div className={styles.cardLabel}>Peak Business Day</div>
                <div className={styles.cardValue}>{analytics.peak_day}</div>
              </div>
              <div className={styles.card}>
                <div className={styles.cardLabel}>Peak Fiscal Quarter</div>
                <div className={styles.cardValue}>{analytics.peak_quarter}</div>
              </div>
              <div className={styles.card}>
                <div className={styles.cardLabel}>Total Dimension Revenue</div>
                <div className={styles.cardValue}>{money(analytics.total_period_revenue)}</div>
              </div>
            </div>
          )}
          <div className={styles.tableWrap}>
            <DataTable
              columns={temporalColumns(percents)}
              rows={series}
              rowKey={(p, i) => p.dimension_key + ':' + i}
              emptyText="No temporal points recorded for this dimension."
            />
          </div>
        </section>
      )}

      {tab === 'regulatory' && (
        <section data-panel="regulatory" className={styles.controls}>
          <div className={styles.card}>
            <h3 className={styles.cardTitle}>Currency Transaction Report (CTR)</h3>
            <p className={styles.cardText}>
              {'Official export format for transactions ≥ PKR 500,000 under SECP / FBR statutory cash reporting rules.'}
            </p>
            <button type="button" className={styles.primary} onClick={() => void exportReport('CTR')}>
              Export CTR Report (CSV)
            </button>
          </div>
          <div className={styles.card}>
            <h3 className={styles.cardTitle}>Suspicious Activity Report (STR)</h3>
            <p className={styles.cardText}>
              Forensic export of all high-risk, smurfing, and off-hours transactions for FMU / Regulatory submission.
            </p>
            <button type="button" className={styles.primary} onClick={() => void exportReport('STR')}>
              Export STR Report (CSV)
            </button>
          </div>
        </section>
      )}

      {tab === 'anti_corruption' && (
        <section data-panel="anti_corruption">
          <div className={styles.cards}>
            {CORRUPTION_CARDS.map(([head, value, note]) => (
              <div key={head} className={styles.card}>
                <div className={styles.cardLabel}>{head}</div>
                <div className={styles.cardValue}>{value}</div>
                <div className={styles.cardNote}>{note}</div>
              </div>
            ))}
          </div>
          <div className={styles.panelHead}>
            <h2 className={styles.heading}>Active Anti-Corruption Surveillance &amp; Whistleblower Monitor</h2>
            <button
              type="button"
              className={styles.primary}
              onClick={() =>
                void saveFile(
                  () => Promise.resolve(anticorruptionDossier()),
                  `Anti_Corruption_Audit_Dossier_${utcDate()}.csv`,
                )
              }
            >
              Export Anti-Corruption Dossier (CSV)
            </button>
          </div>
          <div className={styles.tableWrap}>
            <DataTable columns={RULE_COLUMNS} rows={CORRUPTION_RULES} rowKey={(r) => r[0]} />
          </div>
        </section>
      )}

      {inspected && <InspectionDialog row={inspected} onClose={() => setInspected(null)} />}
    </div>
  );
}
