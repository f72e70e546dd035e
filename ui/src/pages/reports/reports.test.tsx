import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import ReportsPage, { askOpeningReads } from './index';
import { dropEarlyReads } from '../../shared/earlyReads';
import { stockRange } from './model';
import { Harness } from '../../testSupport/harness';
import { SpecializedContextMenuProvider } from '../../shell/ContextMenu';
import HotkeyBar from '../../shell/HotkeyBar';
import { callsOf, installFakeBridge } from '../../testSupport/fakeBridge';
import { flush } from '../../testSupport/harness';
import {
  blobText,
  captureDownloads,
  reportDownload,
  saveInWindow,
  type HandedFile,
} from '../../testSupport/windowScheme';
import { formatBalance, formatDateTime } from '../../shared/format';
import { PRINT_CEILING_ROWS, URDU_PRINT_CEILING_ROWS } from '../../components/listPrint';
import type { CashBookEntry, ExpiryRow, LedgerEntry } from '../../shared/records';

function open(url: string) {
  window.history.replaceState(null, '', url);
  return render(
    <Harness>
      <ReportsPage />
    </Harness>,
  );
}

const ledgerRow = (party: string, balance: number) => ({
  id: 1,
  date: '2026-03-01 10:00:00',
  type: 'SALE_INVOICE',
  ref_no: `SOB-${party}`,
  description: `Sale to ${party}`,
  debit: 100,
  credit: 0,
  balance,
});

/** A value of the print header's summary line, by its label. */
const printed = (label: string) => {
  const cell = [...document.querySelectorAll('strong')].find((s) => s.textContent === label)?.parentElement;
  return cell?.textContent?.slice(label.length + 1);
};

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
  localStorage.clear();
  // The language a test chose stays on the root otherwise (the page only sets a stored one).
  document.documentElement.removeAttribute('lang');
  document.documentElement.removeAttribute('dir');
  dropEarlyReads();
});

describe('reports page', () => {
  // The document asks what the page's first effects would ask, so the page takes those replies
  // instead of asking again; the alert counters go before the ledger of every party and the lists of
  // megabytes.
  const now = new Date();
  it.each([
    ['?tab=ledger&party=%20City%20', [['get_party_ledger', { partyName: 'City', limit: 100 }]]],
    [
      '',
      [
        ['get_alerts_summary', {}],
        ['get_party_ledger', { partyName: null, limit: 100 }],
      ],
    ],
    [
      '?tab=ledger',
      [
        ['get_alerts_summary', {}],
        ['get_party_ledger', { partyName: null, limit: 100 }],
      ],
    ],
    [
      '?tab=cashbook',
      [
        ['get_alerts_summary', {}],
        ['get_cash_book', { limit: 100 }],
      ],
    ],
    ['?tab=salesman', [['get_salesman_reports', {}]]],
    ['?tab=company', [['get_company_reports', {}]]],
    [
      '?tab=expiry',
      [
        ['get_alerts_summary', {}],
        ['get_expiry_report', { limit: 100 }],
      ],
    ],
    ['?tab=dsp', [['get_stock_position', stockRange('dsp', now)]]],
    ['?tab=ssr', [['get_stock_position', stockRange('ssr', now)]]],
  ])('at %j asks the settings and then %j early', async (search, list) => {
    const invoke = installFakeBridge((name) => (name === 'get_system_settings' ? {} : []));
    askOpeningReads(search, now);
    expect(invoke.mock.calls).toEqual([['get_system_settings', {}], ...list]);
    open(`/reports/${search}`);
    await act(async () => {
      await new Promise((r) => setTimeout(r, 20));
    });
    // The page took the early replies: none of them was asked a second time.
    for (const [name, args] of list) expect(callsOf(invoke, name as never)).toEqual([args]);
    expect(callsOf(invoke, 'get_system_settings')).toHaveLength(1);
  });

  it('opens the tab of the address and presets the party', async () => {
    const invoke = installFakeBridge({
      get_salesman_reports: [],
      get_company_reports: [],
      get_system_settings: { currency_symbol: 'PKR' },
      get_expiry_report: [],
      get_customers: [{ name: 'City Pharmacy' }],
      get_party_ledger: [ledgerRow('City', -80)],
      get_cash_book: [],
    });
    open('/reports/?tab=ledger&party=%20City%20Pharmacy%20');
    await waitFor(() => expect(screen.getByTestId('closing-balance').textContent).toBe('PKR 80.00 CR'));
    expect(callsOf(invoke, 'get_party_ledger')).toEqual([{ partyName: 'City Pharmacy', limit: 100 }]);
    expect((screen.getByTestId('party-search') as HTMLInputElement).value).toBe(' City Pharmacy ');
    const row = document.querySelector('tr[data-context-type="invoice"]');
    expect(row?.getAttribute('data-context-id')).toBe('SOB-City');
  });

  it('waits for typing to pause and shows only the newest reading', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    const pending: Record<string, (v: unknown) => void> = {};
    const invoke = installFakeBridge((name, args) => {
      if (name !== 'get_party_ledger') return [];
      const party = String(args.partyName ?? '');
      return new Promise((resolve) => {
        pending[party] = resolve;
      });
    });
    open('/reports/');
    await act(async () => {
      await vi.advanceTimersByTimeAsync(10);
    });
    const field = screen.getByTestId('party-search');
    for (const text of ['A', 'Ab', 'Abc']) fireEvent.change(field, { target: { value: text } });
    await act(async () => {
      await vi.advanceTimersByTimeAsync(400);
    });
    // One reading for the opening and one for the pause, not one per keystroke.
    expect(callsOf(invoke, 'get_party_ledger')).toEqual([
      { partyName: null, limit: 100 },
      { partyName: 'Abc', limit: 100 },
    ]);
    await act(async () => {
      pending['Abc']([ledgerRow('Abc', 300)]);
      pending['']([ledgerRow('old', 999)]);
    });
    expect(screen.getByTestId('closing-balance').textContent).toBe('Rs. 300.00 DR');
  });

  it('a ledger row locked as a dummy from its menu leaves the ledger; other tabs read afresh when shown', async () => {
    let locked = false;
    const invoke = installFakeBridge({
      get_system_settings: {},
      get_customers: [],
      get_party_ledger: () => (locked ? [ledgerRow('City', 0)] : [ledgerRow('Dummy', 100), ledgerRow('City', 0)]),
      get_cash_book: [],
      get_invoice_details: (args: Record<string, unknown>) => ({
        invoice: { id: 41, invoice_number: args.invoiceQuery },
        items: [],
      }),
      flag_dummy_invoice: () => {
        locked = true;
        return true;
      },
    });
    window.history.replaceState(null, '', '/reports/?tab=ledger&party=City');
    render(
      <Harness>
        <SpecializedContextMenuProvider>
          <ReportsPage />
        </SpecializedContextMenuProvider>
      </Harness>,
    );
    const refs = () =>
      [...document.querySelectorAll('tr[data-context-type="invoice"]')].map((r) => r.getAttribute('data-context-id'));
    await waitFor(() => expect(refs()).toEqual(['SOB-Dummy', 'SOB-City']));
    fireEvent.click(document.querySelector('[data-tab-id="cashbook"]')!);
    await waitFor(() => expect(callsOf(invoke, 'get_cash_book')).toHaveLength(1));
    fireEvent.click(document.querySelector('[data-tab-id="ledger"]')!);

    fireEvent.contextMenu(document.querySelector('tr[data-context-id="SOB-Dummy"]')!, { clientX: 20, clientY: 20 });
    const lock = screen.getByText('Lock & Isolate as Dummy Memo').closest('[role="menuitem"]')!;
    await waitFor(() => expect(lock.getAttribute('aria-disabled')).toBeNull());
    fireEvent.click(lock);
    fireEvent.click(await screen.findByText('Lock & Isolate Record'));
    await waitFor(() => expect(refs()).toEqual(['SOB-City']));
    expect(callsOf(invoke, 'flag_dummy_invoice')).toEqual([
      { invoiceId: 41, reason: 'Operator locked via Context Menu' },
    ]);
    fireEvent.click(document.querySelector('[data-tab-id="cashbook"]')!);
    await waitFor(() => expect(callsOf(invoke, 'get_cash_book')).toHaveLength(2));
  });

  it('shows the expiry rows without reading the ledger of every party', async () => {
    const invoke = installFakeBridge((name) => {
      if (name === 'get_party_ledger') return new Promise(() => {});
      if (name === 'get_expiry_report')
        return [
          {
            id: 7,
            item_name: 'Amoxil',
            sku: 'SKU-1',
            batch_number: 'AMX-1',
            expiry_date: '2026-01-31',
            quantity: 5,
            trade_price: 10,
            total_value: 50,
            days_remaining: 20,
          },
        ];
      return [];
    });
    open('/reports/?tab=expiry');
    await waitFor(() =>
      expect(document.querySelector('tr[data-context-type="batch"]')?.getAttribute('data-context-id')).toBe('AMX-1'),
    );
    expect(callsOf(invoke, 'get_party_ledger')).toEqual([]);
  });

  // A list that could not be read says so, rather than showing as an empty book or position.
  it.each([
    ['cashbook', 'get_cash_book', 'cashbook-table'],
    ['ssr', 'get_stock_position', 'stock-table'],
    ['expiry', 'get_expiry_report', 'expiry-table'],
  ] as const)('shows why the %s list could not be read', async (tab, command, table) => {
    installFakeBridge((name) => {
      if (name === command) throw 'database is locked';
      return [];
    });
    open(`/reports/?tab=${tab}`);
    await waitFor(() => expect(screen.getByTestId(table).textContent).toContain('database is locked'));
    expect(screen.getByTestId(table).textContent).not.toMatch(/No .* recorded/);
  });

  it('reads only the shown tab, empties just its list on a failure and shows the stock position', async () => {
    const invoke = installFakeBridge((name) => {
      if (name === 'get_expiry_report') throw 'no such table: batches';
      if (name === 'get_stock_position')
        return [
          {
            item_id: 1,
            sku: 'SKU-1',
            item_name: 'Amoxil',
            unit: 'box',
            opening_stock: 67,
            inward_qty: 43,
            dispatched_qty: 16,
            closing_stock: 94,
          },
        ];
      if (name === 'get_salesman_reports')
        return [
          {
            salesman_id: 3,
            salesman_name: 'Ali',
            total_sales: 10,
            total_returns: 0,
            net_sales: 10,
            commission_earned: 1,
          },
        ];
      return [];
    });
    open('/reports/?tab=ssr');
    await waitFor(() => expect(screen.getByTestId('stock-table').textContent).toContain('94 box'));
    expect(screen.getByTestId('stock-table').textContent).toContain('67');
    // Nothing of the other tabs is read: not the ledger of every party, not the cash book.
    for (const other of ['get_party_ledger', 'get_cash_book', 'get_expiry_report', 'get_salesman_reports'] as const)
      expect(callsOf(invoke, other)).toEqual([]);

    fireEvent.click(document.querySelector('[data-tab-id="expiry"]')!);
    await waitFor(() => expect(callsOf(invoke, 'get_expiry_report')).toHaveLength(1));
    expect(document.querySelectorAll('tr[data-context-type="batch"]')).toHaveLength(0);

    // Another tab's failure leaves this one's list alone; its reply is read once per visit.
    fireEvent.click(document.querySelector('[data-tab-id="salesman"]')!);
    await waitFor(() => expect(document.querySelectorAll('tr[data-context-type="salesman"]')).toHaveLength(1));
    expect(document.querySelector('tr[data-context-type="salesman"]')?.getAttribute('data-context-name')).toBe('Ali');
    fireEvent.click(document.querySelector('[data-tab-id="company"]')!);
    await waitFor(() => expect(screen.getByTestId('company-table')).toBeTruthy());
    await act(async () => {});
    fireEvent.click(document.querySelector('[data-tab-id="salesman"]')!);
    expect(callsOf(invoke, 'get_salesman_reports')).toHaveLength(1);
    expect(callsOf(invoke, 'get_party_ledger')).toEqual([]);
  });
});

// In the window a CSV says it is saved only once the window has written it, naming the file; a failure
// says why (in the page's language), and no success text shows.
describe('the CSV saves', () => {
  const dayBookRow = {
    id: 1,
    date: '2026-03-01 10:00:00',
    voucher_type: 'CRV',
    ref_no: 'CRV-1',
    party_name: 'City',
    description: 'Cash received',
    debit: 100,
    credit: 0,
    balance: 100,
  };
  it.each([
    {
      what: 'the ledger',
      url: '/reports/?tab=ledger&party=City',
      button: 'Export CSV',
      row: 'SOB-City',
      name: /^Khata_Statement_City_\d{4}-\d\d-\d\d\.csv$/,
      language: 'en',
      saved: 'FILE SAVEDSaved to ',
      failed: 'FILE NOT SAVEDNot saved: ',
    },
    {
      what: 'the day book',
      url: '/reports/?tab=cashbook',
      button: 'Export Day Book CSV',
      row: 'CRV-1',
      name: /^Cash_Day_Book_\d{4}-\d\d-\d\d\.csv$/,
      language: 'en',
      saved: 'FILE SAVEDSaved to ',
      failed: 'FILE NOT SAVEDNot saved: ',
    },
    {
      what: 'the ledger in Roman Urdu (these texts have no translation: English)',
      url: '/reports/?tab=ledger&party=City',
      button: 'Export CSV',
      row: 'SOB-City',
      name: /^Khata_Statement_City_\d{4}-\d\d-\d\d\.csv$/,
      language: 'roman_ur',
      saved: 'FILE SAVEDSaved to ',
      failed: 'FILE NOT SAVEDNot saved: ',
    },
  ])('$what waits for the window and shows the file written or why not', async (c) => {
    localStorage.setItem('orvanta_language', c.language);
    installFakeBridge({
      get_system_settings: {},
      get_customers: [],
      get_alerts_summary: {},
      get_party_ledger: [ledgerRow('City', 100)],
      get_cash_book: [dayBookRow],
    });
    const files = captureDownloads();
    open(c.url);
    const button = await screen.findByRole('button', { name: c.button });
    await waitFor(() => expect(document.querySelector('table')?.textContent).toContain(c.row));
    const toasts = () => screen.queryAllByRole('alert').map((el) => el.textContent);

    const refused = await saveInWindow(files, () => fireEvent.click(button));
    expect(refused.name).toMatch(c.name);
    expect(await blobText(refused.blob)).toContain(c.row);
    await flush();
    expect(toasts()).toEqual([]);
    const reason = 'The file could not be saved: the disk holding the folder /home/clerk/Downloads is full';
    reportDownload(refused.url, '', reason);
    await waitFor(() => expect(toasts()).toEqual([c.failed + reason]));

    const written = await saveInWindow(files, () => fireEvent.click(button));
    await flush();
    expect(toasts()).toHaveLength(1);
    const path = `/home/clerk/Downloads/${written.name.replace('.csv', ' (2).csv')}`;
    reportDownload(written.url, path);
    await waitFor(() => expect(toasts()).toEqual([c.failed + reason, c.saved + path]));
  });
});

// A statement names the party its rows were read for, whatever the box holds meanwhile: typing starts a
// new reading only once it pauses, and a long ledger comes in windows. An export made at any moment
// gives no file, or a file named for the party whose whole ledger it holds; the printed header names
// the party of the rows printed beneath it.
describe('the statement of a party carries that party rows', () => {
  // Ann's ledger fits its first window; Bob's and that of every party come in two. The reference
  // tells the book a row was read from.
  const book = (key: string, parties: string[], n: number, top: number): LedgerEntry[] =>
    Array.from({ length: n }, (_, i) => ({
      id: n - i,
      date: `2026-03-01 10:00:${String(n - i).padStart(3, '0')}`,
      type: 'SALE_INVOICE',
      ref_no: `SOB-${key}-${n - i}`,
      description: `Sale to ${parties[i % parties.length]}`,
      debit: 100,
      credit: 0,
      balance: top - i,
      source_table: 'invoices' as const,
      source_id: n - i,
    }));
  const BOOKS: Record<string, LedgerEntry[]> = {
    '': book('All', ['Ann', 'Bob'], 133, 99_000),
    Ann: book('Ann', ['Ann'], 3, 300),
    Bob: book('Bob', ['Bob'], 130, 13_000),
  };
  const KEY: Record<string, string> = { '': 'All', Ann: 'Ann', Bob: 'Bob' };
  const bookOfRef = (ref: string) => Object.keys(KEY).find((p) => ref.startsWith(`SOB-${KEY[p]}-`));

  /** Every ledger reply is held until the test answers it, oldest first. */
  function heldLedger() {
    const held: { party: string; answer: () => void }[] = [];
    installFakeBridge((name, args) => {
      if (name === 'get_system_settings') return {};
      if (name !== 'get_party_ledger') return [];
      const party = String(args.partyName ?? '');
      const rows = BOOKS[party];
      const after =
        args.beforeSourceId === undefined ? 0 : rows.findIndex((r) => r.source_id === args.beforeSourceId) + 1;
      const reply = rows.slice(after, typeof args.limit === 'number' ? after + args.limit : undefined);
      return new Promise((resolve) => held.push({ party, answer: () => resolve(reply) }));
    });
    return {
      /** Answers the party's oldest waiting reading. */
      answer: async (party: string) => {
        await waitFor(() => expect(held.some((h) => h.party === party)).toBe(true));
        const at = held.findIndex((h) => h.party === party);
        await act(async () => held.splice(at, 1)[0].answer());
        await flush();
      },
    };
  }

  const shownRefs = () =>
    [...document.querySelectorAll('[data-testid="ledger-table"] tr[data-context-id]')].map(
      (r) => r.getAttribute('data-context-id') ?? '',
    );
  const printedName = (party: string) => party || 'ALL CONSOLIDATED ACCOUNTS';

  /**
   * Whatever the page offers now names the party of the rows it carries; it prints or exports only the
   * whole ledger of the party in the box.
   */
  async function checkStatement(files: HandedFile[], printing: { mock: { calls: unknown[] } }, step: string) {
    const typed = (screen.getByTestId('party-search') as HTMLInputElement).value.trim();
    const refs = shownRefs();
    if (refs.length > 0) {
      // The printed header: the party, the count and the closing balance of the rows beneath it.
      const party = bookOfRef(refs[0]);
      expect(party, step).toBeDefined();
      expect(
        refs.every((r) => bookOfRef(r) === party),
        step,
      ).toBe(true);
      expect(printed('Account / Party:'), step).toBe(printedName(party!));
      expect(printed('Total Records:'), step).toBe(`${refs.length} Transactions`);
      expect(printed('Closing Balance:'), step).toBe(formatBalance(BOOKS[party!][0].balance, 'Rs.'));
      // A printed statement holds the whole ledger of that party.
      const prints = printing.mock.calls.length;
      fireEvent.click(screen.getByRole('button', { name: 'Print Statement' }));
      if (printing.mock.calls.length > prints) expect(refs, step).toEqual(BOOKS[typed].map((r) => r.ref_no));
    }
    const before = files.length;
    fireEvent.click(screen.getByRole('button', { name: 'Export CSV' }));
    await flush();
    if (files.length === before) return;
    const file = files[before];
    const party = Object.keys(KEY).find((p) => file.name.startsWith(`Khata_Statement_${p || 'All_Parties'}_`));
    expect(party, `${step}: ${file.name}`).toBe(typed);
    const lines = (await blobText(file.blob)).trimEnd().split('\n').slice(1);
    expect(
      lines.map((l) => l.split(',')[2].replace(/"/g, '')),
      `${step}: ${file.name}`,
    ).toEqual(BOOKS[party!].map((r) => r.ref_no));
  }

  it.each([
    { from: '', to: 'Bob' },
    { from: 'Ann', to: 'Bob' },
    { from: 'Bob', to: 'Ann' },
    { from: 'Bob', to: '' },
  ])('from $from to $to', async ({ from, to }) => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    const printing = vi.spyOn(window, 'print').mockImplementation(() => {});
    const files = captureDownloads();
    const ledger = heldLedger();
    open(from ? `/reports/?tab=ledger&party=${from}` : '/reports/?tab=ledger');
    await flush();
    await checkStatement(files, printing, 'before any reading');
    const windowed = (party: string) => BOOKS[party].length > 100;

    await ledger.answer(from);
    await waitFor(() => expect(shownRefs()).toHaveLength(Math.min(BOOKS[from].length, 100)));
    await checkStatement(files, printing, `the first window of "${from}"`);
    if (windowed(from)) {
      await ledger.answer(from);
      await waitFor(() => expect(shownRefs()).toHaveLength(BOOKS[from].length));
      await checkStatement(files, printing, `the whole ledger of "${from}"`);
    }

    fireEvent.change(screen.getByTestId('party-search'), { target: { value: to } });
    await checkStatement(files, printing, `"${to}" just typed`);
    await act(async () => {
      await vi.advanceTimersByTimeAsync(400);
    });
    await checkStatement(files, printing, `"${to}" being read`);
    await ledger.answer(to);
    await waitFor(() => expect(shownRefs()).toHaveLength(Math.min(BOOKS[to].length, 100)));
    await checkStatement(files, printing, `the first window of "${to}"`);
    if (windowed(to)) {
      await ledger.answer(to);
      await waitFor(() => expect(shownRefs()).toHaveLength(BOOKS[to].length));
    }

    // Once the whole ledger of the typed party is on screen, both act and name it.
    const made = files.length;
    const prints = printing.mock.calls.length;
    await checkStatement(files, printing, `the whole ledger of "${to}"`);
    expect(files).toHaveLength(made + 1);
    expect(files[made].name).toMatch(new RegExp(`^Khata_Statement_${to || 'All_Parties'}_\\d{4}-\\d\\d-\\d\\d\\.csv$`));
    expect(printing).toHaveBeenCalledTimes(prints + 1);
  });
});

// The ledger reads its rows per party once typing pauses: until the typed party's come, another
// party's stay on view. Their menu, opened before the key or after it, acts on none of them; once the
// ledger of the typed party is on view, its rows' menu acts on the row clicked.
describe("the ledger's row menu while the rows on view are another party's", () => {
  const IDS: Record<string, number> = { 'SOB-Ann': 11, 'SOB-Bob': 22 };
  it.each([
    ['Toggle Post / Un-Post State', 'toggle_invoice_posting', { invoiceId: 22 }],
    [
      'Lock & Isolate as Dummy Memo',
      'flag_dummy_invoice',
      { invoiceId: 22, reason: 'Operator locked via Context Menu' },
    ],
    ['Flag Suspicious / AML Violation', 'open-suspicious-modal', { type: 'INVOICE', id: 'SOB-Bob', name: 'Bob' }],
  ] as const)('%s', async (entry, action, onBob) => {
    let answerBob = () => {};
    const invoke = installFakeBridge((name, args) => {
      if (name === 'get_system_settings') return {};
      if (name === 'get_invoice_details')
        return { invoice: { id: IDS[String(args.invoiceQuery)], invoice_number: args.invoiceQuery }, items: [] };
      if (name === 'toggle_invoice_posting' || name === 'flag_dummy_invoice') return true;
      if (name !== 'get_party_ledger') return [];
      if (args.partyName === 'Ann') return [ledgerRow('Ann', 100)];
      return new Promise((resolve) => (answerBob = () => resolve([ledgerRow('Bob', 200)])));
    });
    const events: unknown[] = [];
    const heard = (e: Event) => events.push((e as CustomEvent).detail);
    window.addEventListener('open-suspicious-modal', heard);
    window.history.replaceState(null, '', '/reports/?tab=ledger&party=Ann');
    render(
      <Harness>
        <SpecializedContextMenuProvider>
          <ReportsPage />
        </SpecializedContextMenuProvider>
      </Harness>,
    );
    const row = (ref: string) => document.querySelector(`tr[data-context-id="${ref}"]`);
    const menu = () => document.querySelector('[role="menu"]');
    /** Right-clicks the row and, when its menu opens, chooses the entry once the menu knows its record. */
    const choose = async (ref: string, before?: () => void) => {
      fireEvent.contextMenu(row(ref)!, { clientX: 20, clientY: 20 });
      if (!menu()) return;
      const item = screen.getByText(entry).closest('[role="menuitem"]')!;
      await waitFor(() => expect(item.getAttribute('aria-disabled')).toBeNull());
      before?.();
      fireEvent.click(item);
      await flush();
      const confirm = screen.queryByText('Lock & Isolate Record');
      if (confirm) fireEvent.click(confirm);
      await flush();
    };
    const acted = () => (action === 'open-suspicious-modal' ? events : callsOf(invoke, action));
    await waitFor(() => expect(row('SOB-Ann')).toBeTruthy());
    const box = screen.getByTestId('party-search');

    // The menu opened on Ann's row with Ann in the box, Bob typed before its entry is chosen.
    await choose('SOB-Ann', () => fireEvent.change(box, { target: { value: 'Bob' } }));
    // Ann's row right-clicked with Bob in the box.
    await choose('SOB-Ann');
    expect(menu()).toBeNull();
    expect(row('SOB-Ann')).toBeTruthy();
    expect(acted()).toEqual([]);

    await waitFor(() => expect(callsOf(invoke, 'get_party_ledger').some((a) => a.partyName === 'Bob')).toBe(true));
    await act(async () => answerBob());
    await waitFor(() => expect(row('SOB-Bob')).toBeTruthy());
    await choose('SOB-Bob');
    await waitFor(() => expect(acted()).toEqual([onBob]));
    window.removeEventListener('open-suspicious-modal', heard);
  });
});

/**
 * Ctrl+P as the keyboard sends it. The hot keys take only trusted keys, and jsdom marks every event a
 * script dispatches untrusted: a capturing listener on the window, which the key passes first, marks
 * it trusted on jsdom's own record of the event.
 */
function pressCtrlP() {
  const key = new KeyboardEvent('keydown', { key: 'p', ctrlKey: true, bubbles: true, cancelable: true });
  const record = Object.getOwnPropertySymbols(key)
    .map((s) => (key as unknown as Record<symbol, unknown>)[s])
    .find((v): v is { isTrusted: boolean } => typeof v === 'object' && v !== null && 'isTrusted' in v);
  if (!record) throw new Error("jsdom keeps no record of the event's trust");
  window.addEventListener('keydown', () => (record.isTrusted = true), { capture: true, once: true });
  document.body.dispatchEvent(key);
}

/** A batch flagged in the expiry audit. */
const expiryEntry = (i: number): ExpiryRow => ({
  id: i + 1,
  item_name: 'Amoxil',
  sku: 'SKU-1',
  batch_number: `AMX-${i + 1}`,
  expiry_date: '2026-06-30',
  quantity: 1,
  trade_price: 10,
  total_value: 10,
  days_remaining: 40,
});

// The other prints and exports of the page carry what they name too: a list still coming in windows
// is neither printed nor exported until all of it has come, and a stock position is printed under the
// tab and days it was read for.
describe('the other prints and exports wait for their whole list', () => {
  const dayBookEntry = (i: number): CashBookEntry => ({
    id: 121 - i,
    date: `2026-03-01 10:00:${String(121 - i).padStart(3, '0')}`,
    voucher_type: 'CRV',
    ref_no: `CRV-${121 - i}`,
    party_name: 'City',
    description: 'Cash received',
    debit: 10,
    credit: 0,
    balance: 1210 - 10 * i,
    source_table: 'vouchers',
    source_id: 121 - i,
  });
  it.each([
    {
      tab: 'cashbook',
      command: 'get_cash_book',
      table: 'cashbook-table',
      rows: Array.from({ length: 120 }, (_, i) => dayBookEntry(i)),
      print: 'Print Day Book',
      save: 'Export Day Book CSV',
    },
    {
      tab: 'expiry',
      command: 'get_expiry_report',
      table: 'expiry-table',
      rows: Array.from({ length: 120 }, (_, i) => expiryEntry(i)),
      print: 'Print Audit',
      save: undefined,
    },
  ])('the $tab tab', async (c) => {
    const printing = vi.spyOn(window, 'print').mockImplementation(() => {});
    const files = captureDownloads();
    let answerFirst = () => {};
    let answerRest = () => {};
    installFakeBridge((name, args) => {
      if (name === 'get_system_settings') return {};
      if (name !== c.command) return [];
      if (args.limit === 100) return new Promise((resolve) => (answerFirst = () => resolve(c.rows.slice(0, 100))));
      return new Promise((resolve) => (answerRest = () => resolve(c.rows.slice(100))));
    });
    open(`/reports/?tab=${c.tab}`);
    const tryBoth = async () => {
      fireEvent.click(screen.getByRole('button', { name: c.print }));
      if (c.save) fireEvent.click(screen.getByRole('button', { name: c.save }));
      await flush();
      expect(printing).not.toHaveBeenCalled();
      expect(files).toEqual([]);
    };
    // Nothing has come yet: the empty table on screen is not the tab's list.
    await flush();
    await tryBoth();
    await act(async () => answerFirst());
    await waitFor(() => expect(screen.getByTestId(c.table).getAttribute('data-rows')).toBe('100'));
    await flush();
    await tryBoth();

    await act(async () => answerRest());
    await waitFor(() => expect(screen.getByTestId(c.table).getAttribute('data-rows')).toBe('120'));
    fireEvent.click(screen.getByRole('button', { name: c.print }));
    expect(printing).toHaveBeenCalledTimes(1);
    if (c.save) {
      fireEvent.click(screen.getByRole('button', { name: c.save }));
      await flush();
      expect(files).toHaveLength(1);
      expect((await blobText(files[0].blob)).trimEnd().split('\n')).toHaveLength(1 + 120);
    }
  });

  // Ctrl+P and the menu's Print Screen, unlike the print button, can be asked while the first window
  // is all there is: they wait for the rest, saying why as the button's note does, then print it all.
  it.each([
    ['Ctrl+P', async () => act(() => pressCtrlP())],
    [
      "the menu's Print Screen",
      async () => {
        fireEvent.contextMenu(document.querySelector('h1')!, { clientX: 10, clientY: 10 });
        fireEvent.click(await screen.findByText('Print Screen'));
      },
    ],
  ])('%s waits for the rest of the day book, then prints every row', async (_how, ask) => {
    const rows = Array.from({ length: 120 }, (_, i) => dayBookEntry(i));
    // The count the printed header gives, as the print is made.
    const counts: (string | undefined)[] = [];
    const printing = vi.spyOn(window, 'print').mockImplementation(() => {
      counts.push(printed('Total Entries:'));
    });
    let answerRest = () => {};
    installFakeBridge((name, args) => {
      if (name === 'get_system_settings') return {};
      if (name !== 'get_cash_book') return [];
      if (args.limit === 100) return rows.slice(0, 100);
      return new Promise((resolve) => (answerRest = () => resolve(rows.slice(100))));
    });
    window.history.replaceState(null, '', '/reports/?tab=cashbook');
    render(
      <Harness>
        <SpecializedContextMenuProvider>
          <ReportsPage />
          <HotkeyBar />
        </SpecializedContextMenuProvider>
      </Harness>,
    );
    await waitFor(() => expect(screen.getByTestId('cashbook-table').getAttribute('data-rows')).toBe('100'));
    await ask();
    const notice = () => document.querySelector('[data-testid="print-notice"]')?.textContent;
    await waitFor(() =>
      expect(notice()).toBe(
        'Export and print wait until the whole day book has been read. The print goes ahead then; Esc stops it.',
      ),
    );
    // Frames pass while the rest is outstanding: nothing is printed.
    await act(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(r, 0)))));
    expect(printing).not.toHaveBeenCalled();

    await act(async () => answerRest());
    await waitFor(() => expect(printing).toHaveBeenCalledTimes(1));
    expect(counts).toEqual(['120 Transactions']);
    expect(notice()).toBeUndefined();
  });

  it('a stock position names the tab and days of its rows and prints only on its own tab', async () => {
    // Mid-month, so the month so far and today are different days.
    vi.useFakeTimers({ shouldAdvanceTime: true });
    const now = new Date(2026, 4, 14, 10, 0);
    vi.setSystemTime(now);
    const printing = vi.spyOn(window, 'print').mockImplementation(() => {});
    const position = (sku: string) => [
      {
        item_id: 1,
        sku,
        item_name: 'Amoxil',
        unit: 'box',
        opening_stock: 1,
        inward_qty: 0,
        dispatched_qty: 0,
        closing_stock: 1,
      },
    ];
    let answerDsp = () => {};
    installFakeBridge((name, args) => {
      if (name === 'get_system_settings') return {};
      if (name !== 'get_stock_position') return [];
      if (args.dateFrom === stockRange('ssr', now).dateFrom) return position('SSR-ROW');
      return new Promise((resolve) => (answerDsp = () => resolve(position('DSP-ROW'))));
    });
    const period = (tab: 'ssr' | 'dsp') => {
      const range = stockRange(tab, now);
      return `${formatDateTime(range.dateFrom).date} to ${formatDateTime(range.dateTo).date}`;
    };
    open('/reports/?tab=ssr');
    await waitFor(() => expect(screen.getByTestId('stock-table').textContent).toContain('SSR-ROW'));
    fireEvent.click(document.querySelector('[data-tab-id="dsp"]')!);
    await flush();
    // The month's rows are still on screen: so are their title and days, and they are not printed as
    // today's position.
    expect(screen.getByTestId('stock-table').textContent).toContain('SSR-ROW');
    expect(screen.getByText('STOCK & SALES REPORT (SSR SUMMARY)')).toBeTruthy();
    expect(printed('Period:')).toBe(period('ssr'));
    fireEvent.click(screen.getByRole('button', { name: 'Print Position' }));
    expect(printing).not.toHaveBeenCalled();

    await act(async () => answerDsp());
    await waitFor(() => expect(screen.getByTestId('stock-table').textContent).toContain('DSP-ROW'));
    expect(screen.getByText('DAILY STOCK POSITION (DSP LIVE TRACKING)')).toBeTruthy();
    expect(printed('Period:')).toBe(period('dsp'));
    fireEvent.click(screen.getByRole('button', { name: 'Print Position' }));
    expect(printing).toHaveBeenCalledTimes(1);
  });
});

// A list longer than one print takes is declined at the click, before any row is drawn, in words
// that say how long it is and what holds it instead (and, on the ledger of every party, that one
// party's statement prints).
describe('a list too long for one print', () => {
  const rows = PRINT_CEILING_ROWS + 1;
  const entry = (i: number) => ({
    id: rows - i,
    date: '2026-03-01 10:00:00',
    ref_no: `REF-${i}`,
    description: 'Cash received',
    debit: 10,
    credit: 0,
    balance: 10 * (rows - i),
    source_table: 'vouchers',
    source_id: rows - i,
  });
  const BOOK = Array.from({ length: rows }, (_, i) => ({
    ...entry(i),
    type: 'VOUCHER_CRV',
    voucher_type: 'CRV',
    party_name: 'City',
  }));
  const EXPIRY = Array.from({ length: rows }, (_, i) => expiryEntry(i));
  const head = `This list holds 10,001 rows, about`;
  const most = 'more than one print takes (10,000 rows at most), so nothing was printed.';
  it.each([
    {
      at: '?tab=cashbook',
      language: 'en',
      table: 'cashbook-table',
      print: 'Print Day Book',
      words: `${head} 580 printed pages: ${most} "Export Day Book CSV" saves every row.`,
    },
    {
      at: '?tab=ledger',
      language: 'en',
      table: 'ledger-table',
      print: 'Print Statement',
      words: `${head} 750 printed pages: ${most} "Export CSV" saves every row. A single party's statement prints: type the party's name in the box.`,
    },
    {
      at: '?tab=ledger&party=City',
      language: 'en',
      table: 'ledger-table',
      print: 'Print Statement',
      words: `${head} 750 printed pages: ${most} "Export CSV" saves every row.`,
    },
    {
      at: '?tab=expiry',
      language: 'en',
      table: 'expiry-table',
      print: 'Print Audit',
      words: `${head} 270 printed pages: ${most}`,
    },
    // The Urdu page lays the same rows out on more pages, and takes fewer in one print.
    {
      at: '?tab=ledger&party=City',
      language: 'ur',
      table: 'ledger-table',
      print: 'Print Statement',
      words: `${head} 1,100 printed pages: more than one print takes (${URDU_PRINT_CEILING_ROWS.toLocaleString('en-US')} rows at most on an Urdu page), so nothing was printed. "Export CSV" saves every row.`,
    },
    {
      at: '?tab=cashbook',
      language: 'ur',
      table: 'cashbook-table',
      print: 'Print Day Book',
      words: `${head} 840 printed pages: more than one print takes (${URDU_PRINT_CEILING_ROWS.toLocaleString('en-US')} rows at most on an Urdu page), so nothing was printed. "Export Day Book CSV" saves every row.`,
    },
  ])('$print at $at on the $language page', async ({ at, language, table, print, words }) => {
    localStorage.setItem('orvanta_language', language);
    const printing = vi.spyOn(window, 'print').mockImplementation(() => {});
    installFakeBridge((name, args) => {
      const list =
        name === 'get_expiry_report' ? EXPIRY : ['get_cash_book', 'get_party_ledger'].includes(name) ? BOOK : null;
      if (!list) return name === 'get_system_settings' ? {} : [];
      // The first window, then the rest after the last row held (the books in one reply).
      const from = args.afterId === undefined ? (args.limit === 100 ? 0 : 100) : Number(args.afterId);
      return list.slice(from, typeof args.limit === 'number' ? from + args.limit : undefined);
    });
    open(`/reports/${at}`);
    await waitFor(() => expect(document.documentElement.lang).toBe(language));
    await waitFor(() => expect(screen.getByTestId(table).getAttribute('data-rows')).toBe(String(rows)));
    await waitFor(() => expect(screen.getByRole('button', { name: print })).toHaveProperty('disabled', false));
    fireEvent.click(screen.getByRole('button', { name: print }));
    expect(screen.getByRole('alert').textContent).toBe(`TOO LONG TO PRINT${words}`);
    expect(printing).not.toHaveBeenCalled();
    expect(document.querySelector('tbody[data-print-rows]')).toBeNull();
    expect(document.querySelector('[data-testid="print-notice"]')).toBeNull();
  });
});
