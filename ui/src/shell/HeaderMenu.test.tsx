import { fireEvent, render, screen } from '@testing-library/react';
import { clearReplyCache } from '../shared/invokeCommand';
import HeaderMenu, { fiscalYearLabel, formatHeaderDate } from './HeaderMenu';
import { loadStrip } from './HelpGuideModal';
import { installFakeBridge, type FakeInvoke } from '../testSupport/fakeBridge';
import { flush, Harness } from '../testSupport/harness';
import { onWindowScheme, reportDownload } from '../testSupport/windowScheme';

// The menu inside the providers the app puts around it.
const renderMenu = () =>
  render(
    <Harness>
      <HeaderMenu />
    </Harness>,
  );
const toasts = () => screen.queryAllByRole('alert').map((el) => el.textContent);

let invoke: FakeInvoke;
beforeEach(() => {
  localStorage.clear();
  invoke = installFakeBridge();
});

describe('HeaderMenu', () => {
  it.each([
    [new Date(2026, 2, 5), '5-Mar-2026'],
    [new Date(2027, 0, 9), '9-Jan-2027'],
    [new Date(2026, 11, 31), '31-Dec-2026'],
  ])('formats %s as %s', (d, text) => {
    expect(formatHeaderDate(d)).toBe(text);
  });

  it('labels the fiscal year from the current local year, east of UTC across a year end', () => {
    vi.stubEnv('TZ', 'Asia/Karachi'); // UTC+5: 00:30 on 1 January is still 31 December in UTC
    vi.useFakeTimers({ toFake: ['Date'] });
    try {
      vi.setSystemTime(new Date('2030-12-31T19:30:00Z'));
      expect(fiscalYearLabel(new Date())).toBe('[2031-2032]');
      renderMenu();
      expect(screen.getByText(/\[2031-2032\]/)).toBeTruthy();
    } finally {
      vi.useRealTimers();
      vi.unstubAllEnvs();
    }
  });

  it('shows the fixed date until the settings read settles, even when it fails', async () => {
    let fail!: (reason: string) => void;
    invoke.mockImplementation(() => new Promise((_, reject) => (fail = reject)));
    renderMenu();
    expect(screen.getByText(/17-Aug-2026/)).toBeTruthy();
    fail('Failed to open SQLite database: x');
    await flush();
    expect(screen.getByText(new RegExp(formatHeaderDate(new Date())))).toBeTruthy();
    expect(screen.getByText('Orvanta')).toBeTruthy();
  });

  it('an export failure shows its error toast and closes the menu', async () => {
    invoke.mockImplementation(async (name: string) => {
      if (name === 'export_ims_sas_data') throw 'Failed to prepare export query: no such table';
      return {};
    });
    renderMenu();
    await flush();
    fireEvent.click(screen.getByText('Utilities'));
    fireEvent.click(screen.getByText('SAS Data Export'));
    await flush();
    const year = new Date().getFullYear();
    expect(invoke).toHaveBeenCalledWith('export_ims_sas_data', {
      exportType: 'SAS',
      dateFrom: `${year}-01-01`,
      dateTo: `${year}-12-31`,
    });
    expect(toasts()).toEqual(['EXPORT FAILEDSAS Export Error: Failed to prepare export query: no such table']);
    expect(screen.queryByRole('menu')).toBeNull();
  });

  it('menus toggle one at a time and a press outside the header closes them', async () => {
    invoke.mockResolvedValue({ company_name: 'Shifa Traders' });
    render(
      <Harness>
        <HeaderMenu />
        <p>outside</p>
      </Harness>,
    );
    await flush();
    expect(screen.getByText('Shifa Traders')).toBeTruthy();
    fireEvent.click(screen.getByText('Vouchers'));
    expect(screen.getByText('Journal Voucher (JV)')).toBeTruthy();
    fireEvent.click(screen.getByText('Reports'));
    expect(screen.queryByText('Journal Voucher (JV)')).toBeNull();
    expect(screen.getByText('AML & Audit Vault')).toBeTruthy();
    fireEvent.click(screen.getByText('Reports'));
    expect(screen.queryByRole('menu')).toBeNull();
    fireEvent.click(screen.getByText('Coding'));
    fireEvent.mouseDown(screen.getByText('outside'));
    expect(screen.queryByRole('menu')).toBeNull();
  });

  it('switching to Urdu translates the menu buttons and announces the switch', async () => {
    invoke.mockResolvedValue({});
    renderMenu();
    await flush();
    fireEvent.click(screen.getByTitle('Switch Language / زبان تبدیل کریں'));
    fireEvent.click(screen.getAllByRole('menuitemradio')[1]);
    expect(screen.getByText('واؤچرز')).toBeTruthy();
    expect(toasts()).toEqual(['NOTICELanguage switched to: اردو']);
    expect(document.documentElement.dir).toBe('rtl');
  });
});

describe('HeaderMenu entries', () => {
  const MENU_ROWS: [string, string, string][] = [
    ['Vouchers', 'Cash Payment Voucher (CPV)', '/vouchers/?type=CPV'],
    ['Vouchers', 'Cash Receipt Voucher (CRV)', '/vouchers/?type=CRV'],
    ['Vouchers', 'Bank Payment Voucher (BPV)', '/vouchers/?type=BPV'],
    ['Vouchers', 'Bank Receipt Voucher (BRV)', '/vouchers/?type=BRV'],
    ['Vouchers', 'Journal Voucher (JV)', '/vouchers/?type=JV'],
    ['Vouchers', 'Un-Posted Vouchers Audit', '/vouchers/?status=UNPOSTED'],
    ['Invoices', 'Universal Sale Invoicing [F2]', '/invoices/?action=new'],
    ['Invoices', 'Search / Edit Saved Invoices [F3]', '/invoices/?tab=search'],
    ['Invoices', 'Re-Print Duplicate Cash Memo [Ctrl+P]', '/invoices/?tab=search&filter=unprinted'],
    ['Invoices', 'Customer Sales Returns [Claim]', '/returns/?type=sales'],
    ['Invoices', 'Stock Inward / Purchases [F6]', '/purchases/?action=new'],
    ['Invoices', 'Purchase Return / Supplier Debit Note', '/returns/?type=purchase'],
    ['Coding', 'Account Coding', '/coding/?tab=accounts'],
    ['Coding', 'Account Opening Balances', '/coding/?tab=accounts'],
    ['Coding', 'UOM Coding', '/coding/?tab=uom'],
    ['Coding', 'Product Group', '/coding/?tab=groups'],
    ['Coding', 'Product Coding', '/coding/?tab=products'],
    ['Coding', 'Batch Coding', '/coding/?tab=batches'],
    ['Coding', 'Product Opening Balances', '/coding/?tab=batches'],
    ['Coding', 'Rout Coding', '/coding/?tab=routes'],
    ['Coding', 'Town Coding', '/coding/?tab=towns'],
    ['Coding', 'Town Groups Coding', '/coding/?tab=towns'],
    ['Coding', 'Vendor Coding', '/coding/?tab=suppliers'],
    ['Coding', 'Customer Coding', '/coding/?tab=customers'],
    ['Coding', 'Salesman Coding', '/coding/?tab=salesmen'],
    ['Coding', 'Sales Reps Coding', '/coding/?tab=salesmen'],
    ['Coding', 'Sales Rep. Sms Config', '/coding/?tab=salesmen'],
    ['Utilities', 'Search Stocks & Batches [F9]', '/inventory/'],
    ['Utilities', 'Network Multi-Terminal Vault', 'event:open-settings'],
    ['Utilities', 'User Security & Login Groups', '/users/'],
    ['Reports', 'Account Ledger Book [F8]', '/reports/?tab=ledger'],
    ['Reports', 'Cash Book & Day Book (روکڑ)', '/reports/?tab=cashbook'],
    ['Reports', 'Salesman Commission Statements', '/reports/?tab=salesman'],
    ['Reports', 'Stock & Sales Report (SSR)', '/reports/?tab=ssr'],
    ['Reports', 'Expiry & Near-Expiry Batches', '/reports/?tab=expiry'],
    ['Reports', 'AML & Audit Vault', '/audit/'],
    ['Help / Exit', 'Operator Help & Hotkeys Guide [F1]', 'event:open-help'],
    ['Help / Exit', 'First-Run Company Setup', 'event:open-first-run-wizard'],
    ['Help / Exit', 'System Settings & Themes [F10]', 'event:open-settings'],
    ['Help / Exit', 'Exit to Dashboard', '/'],
  ];

  it("lists each menu's entries in order, with dividers where they belong", async () => {
    invoke.mockResolvedValue({});
    renderMenu();
    await flush();
    const dividers: Record<string, number> = {
      Vouchers: 1,
      Invoices: 1,
      Coding: 3,
      Utilities: 1,
      Reports: 1,
      'Help / Exit': 1,
    };
    for (const menu of Object.keys(dividers)) {
      fireEvent.click(screen.getByText(menu));
      const box = screen.getByRole('menu');
      const expected = MENU_ROWS.filter(([m]) => m === menu).map(([, label]) => label);
      const utilities = menu === 'Utilities' ? ['IMS Health Sales Export', 'SAS Data Export'] : [];
      expect(screen.getAllByRole('menuitem').map((el) => el.textContent)).toEqual([...utilities, ...expected]);
      expect(box.querySelectorAll('[class*="divider"]')).toHaveLength(dividers[menu]);
      fireEvent.click(screen.getByText(menu));
    }
  });

  it.each(MENU_ROWS)('%s › %s → %s, and the menu closes', async (menu, label, target) => {
    window.history.replaceState(null, '', '/coding/');
    invoke.mockResolvedValue({});
    const heard: string[] = [];
    const names = ['open-settings', 'open-help', 'open-first-run-wizard'];
    const listeners = names.map((n) => {
      const fn = () => heard.push(n);
      window.addEventListener(n, fn);
      return [n, fn] as const;
    });
    renderMenu();
    await flush();
    fireEvent.click(screen.getByText(menu));
    fireEvent.click(screen.getByText(label));
    if (target.startsWith('event:')) {
      expect(heard).toEqual([target.slice('event:'.length)]);
      expect(window.location.pathname).toBe('/coding/');
    } else {
      expect(heard).toEqual([]);
      expect(window.location.pathname + window.location.search).toBe(target);
    }
    expect(screen.queryByRole('menu')).toBeNull();
    for (const [n, fn] of listeners) window.removeEventListener(n, fn);
  });

  it('two exports in quick succession download two files with their own millisecond stamps', async () => {
    invoke.mockImplementation(async (name: string) => (name === 'export_ims_sas_data' ? 'a,b\n1,2\n' : {}));
    const names: string[] = [];
    const click = vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      names.push(this.download);
    });
    const created = vi.fn(() => 'blob:x');
    Object.assign(URL, { createObjectURL: created, revokeObjectURL: vi.fn() });
    let clock = 1767225600000;
    const now = vi.spyOn(Date, 'now').mockImplementation(() => ++clock);
    renderMenu();
    await flush();
    for (let i = 0; i < 2; i++) {
      fireEvent.click(screen.getByText('Utilities'));
      fireEvent.click(screen.getByText('IMS Health Sales Export'));
      await flush();
    }
    expect(names).toHaveLength(2);
    for (const name of names) expect(name).toMatch(/^IMS_Export_17672256000\d\d\.csv$/);
    expect(names[0]).not.toBe(names[1]);
    expect(toasts()).toEqual([
      'EXPORT SUCCESSIMS compliance CSV export generated and downloaded.',
      'EXPORT SUCCESSIMS compliance CSV export generated and downloaded.',
    ]);
    click.mockRestore();
    now.mockRestore();
  });

  it("in the window the toast names the file the host wrote, or the host's reason it was not", async () => {
    invoke.mockImplementation(async (name: string) => (name === 'export_ims_sas_data' ? 'a,b\n1,2\n' : {}));
    const files: { name: string; url: string }[] = [];
    const click = vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      files.push({ name: this.download, url: this.href });
    });
    Object.assign(URL, {
      createObjectURL: vi.fn(() => `blob:orvanta://localhost/${files.length}`),
      revokeObjectURL: vi.fn(),
    });
    renderMenu();
    await flush();
    for (const [entry, failure] of [
      ['IMS Health Sales Export', ''],
      ['SAS Data Export', 'The file could not be saved: Permission denied'],
    ]) {
      fireEvent.click(screen.getByText('Utilities'));
      const back = onWindowScheme();
      try {
        fireEvent.click(screen.getByText(entry));
        await flush();
      } finally {
        back();
      }
      // Nothing is said before the host has reported.
      expect(toasts()).toHaveLength(entry === 'IMS Health Sales Export' ? 0 : 1);
      const { name, url } = files[files.length - 1];
      reportDownload(url, failure ? '' : `/home/clerk/Downloads/${name}`, failure);
      await flush();
    }
    expect(files.map((f) => f.name)).toEqual([
      expect.stringMatching(/^IMS_Export_\d+\.csv$/),
      expect.stringMatching(/^SAS_Export_\d+\.csv$/),
    ]);
    expect(toasts()).toEqual([
      `EXPORT SUCCESSIMS compliance CSV export saved to /home/clerk/Downloads/${files[0].name}`,
      'EXPORT FAILEDSAS Export Error: The file could not be saved: Permission denied',
    ]);
    expect(screen.queryByRole('menu')).toBeNull();
    click.mockRestore();
  });

  it('an empty company name shows the translated title; a stored one shows as stored', async () => {
    localStorage.setItem('orvanta_language', 'ur');
    invoke.mockResolvedValue({ company_name: '' });
    const { unmount } = renderMenu();
    await flush();
    expect(screen.getByText('اوروانٹا')).toBeTruthy();
    expect(screen.getByText('انٹرپرائز ایڈیشن')).toBeTruthy();
    unmount();
    clearReplyCache();
    localStorage.clear();
    invoke.mockResolvedValue({ company_name: 'al-Noor medicos' });
    renderMenu();
    await flush();
    expect(screen.getByText('al-Noor medicos')).toBeTruthy();
  });
});

describe('help guide strip', () => {
  it('counts the lists that answered and falls back for the ones that failed', async () => {
    invoke.mockImplementation(async (name: string) => {
      if (name === 'get_system_settings') return { company_name: '', currency_symbol: 'Rs.' };
      if (name === 'get_items') throw 'Failed to open SQLite database: busy';
      if (name === 'get_customers') return [{}, {}];
      if (name === 'get_salesmen') return [{}];
      return 'not a list';
    });
    expect(await loadStrip()).toEqual({
      agency: 'ORVANTA ENTERPRISE',
      currency: 'Rs.',
      signatory: 'Authorized Signatory',
      items: 0,
      customers: 2,
      salesmen: 1,
      vouchers: 0,
    });
  });
});
