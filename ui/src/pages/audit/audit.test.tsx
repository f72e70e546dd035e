import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { RouterProvider } from '../../shared/navigation';
import AuditPage from './index';
import { installFakeBridge } from '../../testSupport/fakeBridge';
import { Harness, flush } from '../../testSupport/harness';
import { SpecializedContextMenuProvider } from '../../shell/ContextMenu';
import { captureDownloads, reportDownload, saveInWindow } from '../../testSupport/windowScheme';
import type { AmlVaultRecord } from '../../shared/records';
import { anticorruptionDossier, money, timeText, velocityPercents } from './model';

type Call = { name: string; args: Record<string, unknown> };

function vaultRow(over: Partial<AmlVaultRecord>): AmlVaultRecord {
  return {
    id: 1,
    reference_no: 'SOB-1',
    entity_type: 'INVOICE',
    party_name: 'City Pharmacy',
    amount: 550000,
    risk_level: 'HIGH',
    risk_score: 45,
    violation_codes: 'CTR_HIGH_CASH_THRESHOLD',
    reason_narrative: 'Cash over limit',
    operator_username: 'admin',
    timestamp: '2026-03-01 10:15:00',
    hour: 15,
    day: 1,
    week: 9,
    month: 3,
    quarter: 1,
    year: 2026,
    is_reported_ctr: 1,
    is_reported_str: 1,
    integrity_hash: 'A'.repeat(64),
    ...over,
  };
}

let calls: Call[];
let fail: string | null;

/** The vault's records, or a reply made of the filters asked. */
function installBridge(rows: AmlVaultRecord[] | ((args: Record<string, unknown>) => unknown)) {
  calls = [];
  fail = null;
  installFakeBridge((name, args) => {
    calls.push({ name, args });
    if (fail && name === fail) throw 'Command get_dummy_invoices not found';
    switch (name) {
      case 'get_aml_compliance_summary':
        return {
          high_cash_ctr_count: 3,
          structuring_alerts_count: 1,
          off_hours_trades_count: 0,
          dummy_invoices_count: 2,
          average_risk_score: 52.25,
          total_flagged_volume: 1234567.5,
        };
      case 'get_aml_vault_records':
        return typeof rows === 'function' ? rows(args) : rows;
      case 'get_dummy_invoices':
        return [
          {
            id: 4,
            invoice_number: 'DUM-1',
            customer_name: 'Test',
            net_amount: 10,
            suspicious_reason: '',
            created_quarter: 0,
            created_hour: null,
            created_at: '2026-03-01T09:00:00+05:00',
            integrity_hash: '',
          },
        ];
      case 'get_temporal_analytics':
        return {
          peak_hour: '10:00',
          peak_day: 'Mon',
          peak_quarter: 'Q1',
          total_period_revenue: 0,
          time_series: [
            {
              dimension_key: '00',
              label: '',
              sales_volume: 0,
              invoice_count: 0,
              average_bill_size: 0,
              flagged_aml_count: 0,
            },
          ],
        };
      case 'generate_aml_regulatory_report':
        return 'REPORT';
      default:
        throw `Command ${name} not found`;
    }
  });
}

function openAt(url: string) {
  window.history.replaceState(null, '', url);
  return render(
    <RouterProvider>
      <AuditPage />
    </RouterProvider>,
  );
}

afterEach(() => {
  vi.restoreAllMocks();
});

describe('AML audit page', () => {
  it.each([
    ['/audit/?tab=dummy', 'dummy_vault'],
    ['/audit/?filter=dummy', 'dummy_vault'],
    ['/audit/?tab=records', 'records'],
    ['/audit/?tab=temporal', 'temporal'],
    ['/audit/?tab=regulatory', 'regulatory'],
    ['/audit/?tab=corruption', 'anti_corruption'],
    ['/audit/?tab=nothing', 'dashboard'],
  ])('opens %s on the %s tab', async (url, panel) => {
    installBridge([]);
    const { container } = openAt(url);
    await waitFor(() => expect(container.querySelector(`[data-panel="${panel}"]`)).not.toBeNull());
  });

  it('loads all four reads and shows the figures and the dummy vault rules', async () => {
    installBridge([vaultRow({})]);
    openAt('/audit/?tab=dummy_vault');
    await screen.findByText('DUM-1');
    expect(calls.map((c) => c.name).sort()).toEqual([
      'get_aml_compliance_summary',
      'get_aml_vault_records',
      'get_dummy_invoices',
      'get_temporal_analytics',
    ]);
    expect(calls.find((c) => c.name === 'get_temporal_analytics')?.args).toEqual({ dimension: 'HOUR' });
    expect(screen.getByText('Simulated Memo Entry')).toBeTruthy();
    expect(screen.getByText('Q3 | 0:00')).toBeTruthy();
    // A dummy memo without a digest says so instead of claiming one was checked.
    expect(screen.getByText('NO DIGEST')).toBeTruthy();
    expect(screen.getByText('Audited Records (1)')).toBeTruthy();
    fireEvent.click(screen.getByText('AML Risk Matrix'));
    expect(screen.getByText('52.3 / 100')).toBeTruthy();
  });

  it('sends a filter key only while its filter is not ALL', async () => {
    installBridge([vaultRow({})]);
    const { container } = openAt('/audit/?tab=records');
    await screen.findByText('SOB-1');
    const risk = container.querySelector('select[data-filter="risk"]') as HTMLSelectElement;
    calls = [];
    fireEvent.change(risk, { target: { value: 'HIGH' } });
    await waitFor(() => expect(calls.some((c) => c.name === 'get_aml_vault_records')).toBe(true));
    expect(calls.find((c) => c.name === 'get_aml_vault_records')?.args).toEqual({ filterRisk: 'HIGH' });
    calls = [];
    fireEvent.change(risk, { target: { value: 'ALL' } });
    await waitFor(() => expect(calls.some((c) => c.name === 'get_aml_vault_records')).toBe(true));
    expect(calls.find((c) => c.name === 'get_aml_vault_records')?.args).toEqual({});
  });

  it('searches the loaded rows trimmed and case-insensitively, and shows the narrative for empty codes', async () => {
    installBridge([
      vaultRow({}),
      vaultRow({
        id: 2,
        reference_no: 'CRV-9',
        party_name: 'Karachi Medico',
        violation_codes: '',
        reason_narrative: 'Night entry',
      }),
    ]);
    const { container } = openAt('/audit/?tab=records');
    await screen.findByText('CRV-9');
    expect(screen.getByText('Night entry')).toBeTruthy();
    fireEvent.change(container.querySelector('input[type="search"]')!, { target: { value: '  KARACHI ' } });
    expect(screen.queryByText('SOB-1')).toBeNull();
    expect(screen.getByText('CRV-9')).toBeTruthy();
    fireEvent.click(screen.getByText('CRV-9'));
    expect(screen.getByText('AML Violation Forensic Inspection: CRV-9')).toBeTruthy();
    fireEvent.click(screen.getByTestId('aml-inspection'));
    expect(screen.queryByText('AML Violation Forensic Inspection: CRV-9')).toBeNull();
  });

  // The records are read per risk and type: until the filter chosen has its records, those of the
  // filter before stay on view, and a click on one (its inspection) or a right click (its menu) acts
  // on nothing.
  it('acts on no record of the filter before while the filter chosen is read, and on its own after', async () => {
    let answerHigh = () => {};
    installBridge((args) =>
      args.filterRisk === 'HIGH'
        ? new Promise((resolve) => (answerHigh = () => resolve([vaultRow({ id: 2, reference_no: 'SOB-2' })])))
        : [vaultRow({})],
    );
    window.history.replaceState(null, '', '/audit/?tab=records');
    const { container } = render(
      <Harness>
        <SpecializedContextMenuProvider>
          <AuditPage />
        </SpecializedContextMenuProvider>
      </Harness>,
    );
    const row = (ref: string) => container.querySelector<HTMLTableRowElement>(`tr[data-ref="${ref}"]`);
    const tryRow = (ref: string) => {
      fireEvent.click(row(ref)!.cells[0]);
      fireEvent.contextMenu(row(ref)!, { clientX: 20, clientY: 20 });
    };
    await waitFor(() => expect(row('SOB-1')).toBeTruthy());
    fireEvent.change(container.querySelector('select[data-filter="risk"]')!, { target: { value: 'HIGH' } });
    tryRow('SOB-1');
    expect(screen.queryByText(/^AML Violation Forensic Inspection/)).toBeNull();
    expect(screen.queryByRole('menu')).toBeNull();

    await waitFor(() => expect(calls.some((c) => c.args.filterRisk === 'HIGH')).toBe(true));
    await act(async () => answerHigh());
    await waitFor(() => expect(row('SOB-2')).toBeTruthy());
    tryRow('SOB-2');
    expect(screen.getByText('AML Violation Forensic Inspection: SOB-2')).toBeTruthy();
    expect(screen.getByRole('menu').textContent).toContain('SOB-2');
  });

  it('keeps what it had when a read fails, says the load failed, and clears that on the next good load', async () => {
    installBridge([vaultRow({})]);
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    openAt('/audit/?tab=records');
    await screen.findByText('SOB-1');
    fail = 'get_dummy_invoices';
    fireEvent.click(screen.getByTitle('Refresh'));
    await waitFor(() =>
      expect(log).toHaveBeenCalledWith('Failed loading AML data:', 'Command get_dummy_invoices not found'),
    );
    expect(screen.getByText('SOB-1')).toBeTruthy();
    expect(screen.getByTestId('audit-load-error').textContent).toContain(
      'Failed loading AML data: Command get_dummy_invoices not found',
    );
    fail = null;
    fireEvent.click(screen.getByTitle('Refresh'));
    await waitFor(() => expect(screen.queryByTestId('audit-load-error')).toBeNull());
  });

  it('on a first load that fails, the empty tables say the records were not loaded, not that all is clean', async () => {
    installBridge([]);
    vi.spyOn(console, 'error').mockImplementation(() => {});
    fail = 'get_dummy_invoices';
    openAt('/audit/?tab=records');
    await screen.findByTestId('audit-load-error');
    expect(screen.getByText('The records could not be loaded. Press Refresh to try again.')).toBeTruthy();
    expect(document.body.textContent).not.toMatch(/compliant|System clean/i);
  });

  it('claims no check it does not make', async () => {
    installBridge([vaultRow({}), vaultRow({ id: 2, reference_no: 'CRV-2', integrity_hash: '' })]);
    const { container } = openAt('/audit/?tab=records');
    await screen.findByText('SOB-1');
    expect(screen.getByTestId('digest-badge').textContent).toBe(' SHA-256 DIGESTS RECORDED (NOT VERIFIED)');
    expect(screen.getByText('DIGEST RECORDED')).toBeTruthy();
    expect(screen.getByText('NO DIGEST')).toBeTruthy();
    fireEvent.click(screen.getByText('SOB-1'));
    expect(screen.getByText('Recorded SHA-256 Digest (not verified):')).toBeTruthy();
    fireEvent.click(screen.getByTestId('aml-inspection'));
    const seen: string[] = [];
    for (const tab of ['dashboard', 'records', 'dummy_vault', 'temporal', 'regulatory', 'anti_corruption']) {
      fireEvent.click(container.querySelector(`[role="tab"][data-tab="${tab}"]`)!);
      seen.push(document.body.textContent ?? '');
    }
    const all = seen.join('\n');
    expect(all).not.toMatch(/COMPLIANCE VERIFIED|100% COMPLIANT|CHAIN VERIFIED|System is compliant|ENFORCED|\\ge|\$/);
    expect(all).toContain('transactions ≥ PKR 500,000');
    expect(all).toContain('NOT COMPUTED');
  });

  it('exports the report under its dated name and shows the note', async () => {
    installBridge([]);
    const created: Blob[] = [];
    URL.createObjectURL = vi.fn((b: Blob) => (created.push(b), 'blob:x')) as typeof URL.createObjectURL;
    URL.revokeObjectURL = vi.fn();
    const clicks: string[] = [];
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      clicks.push(this.download);
    });
    openAt('/audit/?tab=regulatory');
    fireEvent.click(await screen.findByText('Export STR Report (CSV)'));
    await screen.findByText('Successfully exported official STR compliance report.');
    expect(calls.find((c) => c.name === 'generate_aml_regulatory_report')?.args).toEqual({ reportType: 'STR' });
    expect(clicks[0]).toMatch(/^AML_STR_Report_\d{4}-\d\d-\d\d\.csv$/);
    const text = await new Promise<string>((resolve) => {
      const reader = new FileReader();
      reader.onload = () => resolve(String(reader.result));
      reader.readAsText(created[0]);
    });
    expect(text).toBe('REPORT');
    expect(created[0].type).toBe('text/csv;charset=utf-8');
    await act(async () => {});
  });

  // In the window a save says it is saved only once the window has written the file, naming the file;
  // a failure says why, and no success text shows.
  it.each([
    { tab: 'regulatory', button: 'Export CTR Report (CSV)', name: /^AML_CTR_Report_\d{4}-\d\d-\d\d\.csv$/ },
    { tab: 'regulatory', button: 'Export STR Report (CSV)', name: /^AML_STR_Report_\d{4}-\d\d-\d\d\.csv$/ },
    {
      tab: 'anti_corruption',
      button: 'Export Anti-Corruption Dossier (CSV)',
      name: /^Anti_Corruption_Audit_Dossier_\d{4}-\d\d-\d\d\.csv$/,
    },
  ])('$button waits for the window and shows the file written or why not', async ({ tab, button, name }) => {
    installBridge([]);
    const files = captureDownloads();
    openAt(`/audit/?tab=${tab}`);
    await screen.findByText(button);
    const note = () => screen.queryByTestId('audit-save-note');
    const success = /Successfully|Saved to/;

    const refused = await saveInWindow(files, () => fireEvent.click(screen.getByText(button)));
    expect(refused.name).toMatch(name);
    await flush();
    expect(note()).toBeNull();
    reportDownload(refused.url, '', 'The file could not be saved: the folder /home/clerk/Downloads does not exist');
    await waitFor(() =>
      expect(note()?.textContent).toBe(
        'Not saved: The file could not be saved: the folder /home/clerk/Downloads does not exist',
      ),
    );
    expect(note()?.getAttribute('role')).toBe('alert');
    expect(document.body.textContent).not.toMatch(success);

    const written = await saveInWindow(files, () => fireEvent.click(screen.getByText(button)));
    expect(written.name).toBe(refused.name);
    // A new save clears the old outcome and says nothing until the window reports.
    await flush();
    expect(note()).toBeNull();
    const path = `/home/clerk/Downloads/${written.name.replace('.csv', ' (2).csv')}`;
    reportDownload(written.url, path);
    await waitFor(() => expect(note()?.textContent).toBe(`Saved to ${path}`));
    expect(note()?.getAttribute('role')).toBe('status');
  });

  it('a report the system could not prepare is not saved, and says why', async () => {
    installBridge([]);
    fail = 'generate_aml_regulatory_report';
    const files = captureDownloads();
    openAt('/audit/?tab=regulatory');
    fireEvent.click(await screen.findByText('Export CTR Report (CSV)'));
    await waitFor(() =>
      expect(screen.queryByTestId('audit-save-note')?.textContent).toBe(
        'Not saved: Command get_dummy_invoices not found',
      ),
    );
    expect(files).toEqual([]);
  });
});

describe('page rules', () => {
  it('formats money and time texts', () => {
    expect(money(1234567.5)).toBe('Rs. 1,234,567.50');
    expect(money(0.1234)).toBe('Rs. 0.12');
    expect(money(4409.681)).toBe('Rs. 4,409.68');
    expect(timeText('2026-03-01T09:00:00+05:00')).toBe('2026-03-01 09:00');
    expect(timeText('')).toBe('N/A');
  });

  it('scales velocity bars by the largest volume, at least 1', () => {
    const p = (v: number) => ({
      dimension_key: '',
      label: '',
      sales_volume: v,
      invoice_count: 0,
      average_bill_size: 0,
      flagged_aml_count: 0,
    });
    expect(velocityPercents([p(0), p(0)])).toEqual([0, 0]);
    expect(velocityPercents([p(50), p(200), p(0.5)])).toEqual([25, 100, 0]);
  });

  it('writes the fixed anti-corruption dossier', () => {
    const lines = anticorruptionDossier().split('\n');
    expect(lines[0]).toBe('Rule_Code,Surveillance_Category,Target_Entity,Risk_Tolerance,Status,Integrity_Hash');
    expect(lines[1]).toBe(
      '"AC-01","Kickback & Off-Invoice Rebates","Customer Invoicing","0.0%","ACTIVE [PASS]","SHA256:4f8e9a2b1c3d7e5f"',
    );
    expect(lines).toHaveLength(7);
    expect(lines[6]).toBe('');
  });
});
