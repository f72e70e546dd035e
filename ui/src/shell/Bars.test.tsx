import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { clearReplyCache } from '../shared/invokeCommand';
import RightAlertBar from './RightAlertBar';
import Sidebar from './Sidebar';
import HotkeyBar from './HotkeyBar';
import { callsOf, installFakeBridge, type FakeInvoke } from '../testSupport/fakeBridge';
import { flush, Harness } from '../testSupport/harness';

const here = () => window.location.pathname + window.location.search;

let invoke: FakeInvoke;
beforeEach(() => {
  localStorage.clear();
  window.history.replaceState(null, '', '/index.html');
  invoke = installFakeBridge(async () => ({}));
});

describe('RightAlertBar', () => {
  const value = (label: string) => screen.getByText(label).parentElement!.nextElementSibling!.textContent;

  it('before the first reply shows zeros with their suffixes and hides the flagged cards', () => {
    invoke.mockImplementation(() => new Promise(() => {}));
    render(
      <Harness>
        <RightAlertBar />
      </Harness>,
    );
    expect(value('Un-Printed Bills')).toBe('0');
    expect(value('Near Expiry (<90d)')).toBe('0 Batches');
    expect(value('Low Stock SKUs')).toBe('0 Items');
    expect(value('Cash In Hand')).toMatch(/^Rs\. 0[.,]00$/);
    expect(value('Bank Current Balances')).toMatch(/^Rs\. 0[.,]00$/);
    for (const hidden of ['Suspicious Accounts', 'AML Risk Triggers', 'Isolated Dummy Memos'])
      expect(screen.queryByText(hidden)).toBeNull();
  });

  it.each([
    ['Un-Printed Bills', '/invoices/?tab=search'],
    ['Un-Posted Invoices', '/invoices/?tab=search'],
    ['Un-Posted Vouchers', '/vouchers/'],
    ['Near Expiry (<90d)', '/reports/?tab=expiry'],
    ['Low Stock SKUs', '/inventory/'],
    ['Suspicious Accounts', '/coding/?tab=customers'],
    ['AML Risk Triggers', '/audit/?tab=records'],
    ['Isolated Dummy Memos', '/audit/?tab=dummy_vault'],
    ['Cash In Hand', '/reports/?tab=cashbook'],
    ['Bank Current Balances', '/reports/?tab=cashbook'],
  ])('the "%s" card goes to %s', async (label, target) => {
    invoke.mockResolvedValue({ suspicious_entities_count: 1, aml_alerts_count: 2, dummy_memos_count: 3 });
    render(
      <Harness>
        <RightAlertBar />
      </Harness>,
    );
    await flush();
    fireEvent.click(screen.getByText(label));
    expect(here()).toBe(target);
  });

  it('shows the cash and bank balances with two decimals, rounded as the host rounds', async () => {
    invoke.mockResolvedValue({ cash_balance: 14824.981, bank_balance: 297.635 });
    render(
      <Harness>
        <RightAlertBar />
      </Harness>,
    );
    await flush();
    // Grouped in the display locale's way; 297.635 is stored just below its decimal text.
    expect(value('Cash In Hand')).toMatch(/^Rs\. 14\D?824[.,]98$/);
    expect(value('Bank Current Balances')).toMatch(/^Rs\. 297[.,]63$/);
  });

  it('shows the flagged cards with their suffixes only while above zero', async () => {
    invoke.mockResolvedValue({ suspicious_entities_count: 2, aml_alerts_count: 1, dummy_memos_count: 4 });
    render(
      <Harness>
        <RightAlertBar />
      </Harness>,
    );
    await flush();
    expect(value('Suspicious Accounts')).toBe('2 Flagged');
    expect(value('AML Risk Triggers')).toBe('1 Alert(s)');
    expect(value('Isolated Dummy Memos')).toBe('4 Locked');
    invoke.mockResolvedValue({ suspicious_entities_count: 0, aml_alerts_count: 0, dummy_memos_count: 0 });
    clearReplyCache();
    fireEvent.click(screen.getByTitle('Refresh Alerts'));
    await flush();
    for (const hidden of ['Suspicious Accounts', 'AML Risk Triggers', 'Isolated Dummy Memos'])
      expect(screen.queryByText(hidden)).toBeNull();
  });

  it('collapsed, only the printer and document icons carry count badges, and only above zero', async () => {
    invoke.mockResolvedValue({
      unprinted_invoices: 5,
      unposted_invoices: 0,
      unposted_vouchers: 7,
      near_expiry_batches: 2,
    });
    render(
      <Harness>
        <RightAlertBar />
      </Harness>,
    );
    await flush();
    fireEvent.click(screen.getByTitle('Collapse Alert Bar'));
    const icons = [
      'Un-Printed Invoices: 5',
      'Un-Posted Invoices: 0',
      'Un-Posted Vouchers: 7',
      'Near Expiry: 2',
      'Low Stock SKUs: 0',
    ];
    expect(screen.getAllByRole('button').map((b) => b.getAttribute('title'))).toEqual(['Expand Alert Bar', ...icons]);
    expect(screen.getByTitle('Un-Printed Invoices: 5').textContent).toBe('5');
    expect(screen.getByTitle('Un-Posted Invoices: 0').textContent).toBe('');
    expect(screen.getByTitle('Un-Posted Vouchers: 7').textContent).toBe('');
    fireEvent.click(screen.getByTitle('Near Expiry: 2'));
    expect(here()).toBe('/reports/?tab=expiry');
  });
});

describe('Sidebar', () => {
  const LINKS = [
    ['Dashboard', '[00] DASH', '/'],
    ['Sale Invoicing', '[01] BILLING', '/invoices/'],
    ['Vouchers (CRV/CPV)', '[02] VOUCHER', '/vouchers/'],
    ['Stock & Batches', '[03] STK-IN', '/inventory/'],
    ['Purchase Inward', '[04] PUR-REC', '/purchases/'],
    ['Sale Returns', '[05] RET-DOC', '/returns/'],
    ['Master Coding', '[06] CODING', '/coding/'],
    ['Reports & Ledgers', '[07] LEDGER', '/reports/'],
    ['Sales Analytics', '[08] ANALYTICS', '/analytics/'],
    ['AML Audit Vault', '[AML] SEC', '/audit/'],
    ['Dummy Memos Vault', '[DUM] AUD', '/audit/?tab=dummy_vault'],
    ['Users & Security', '[09] USR-ADM', '/users/'],
    ['Company Setup', '[10] ONB-CFG', '/onboarding/'],
  ];

  it('lists the thirteen links with their badges and addresses', async () => {
    render(
      <Harness>
        <Sidebar />
      </Harness>,
    );
    await flush();
    const links = within(screen.getByRole('navigation')).getAllByRole('link');
    expect(
      links.map((a) => [
        a.title.slice(0, -a.lastElementChild!.textContent!.length - 1),
        a.lastElementChild!.textContent,
        a.getAttribute('href'),
      ]),
    ).toEqual(LINKS);
  });

  it.each([
    ['/index.html', '[00] DASH'],
    ['/invoices/', '[01] BILLING'],
    ['/audit/?tab=dummy_vault', '[AML] SEC'],
  ])('on %s the %s link is the active one', async (address, code) => {
    window.history.replaceState(null, '', address);
    render(
      <Harness>
        <Sidebar />
      </Harness>,
    );
    await flush();
    const active = screen.getAllByRole('link').filter((a) => a.getAttribute('aria-current') === 'page');
    expect(active.map((a) => a.lastElementChild!.textContent)).toEqual([code]);
  });

  it('in Urdu the links translate except the dummy vault, and the column runs right to left', async () => {
    localStorage.setItem('orvanta_language', 'ur');
    const { container } = render(
      <Harness>
        <Sidebar />
      </Harness>,
    );
    await flush();
    expect(container.querySelector('aside')!.getAttribute('dir')).toBe('rtl');
    expect(screen.getByText('Dummy Memos Vault')).toBeTruthy();
    expect(screen.queryByText('Sale Invoicing')).toBeNull();
    // The tooltip keeps the code's own order inside the Urdu label.
    const stock = screen.getAllByRole('link').find((a) => a.getAttribute('href') === '/inventory/')!;
    expect(stock.title.endsWith(' \u2066[03] STK-IN\u2069')).toBe(true);
    expect(stock.title.startsWith('\u2066')).toBe(false);
  });

  it('four theme presses come back to the start and save four times', async () => {
    invoke.mockImplementation(async (name: string) => (name === 'get_system_settings' ? { theme: 'emerald' } : true));
    render(
      <Harness>
        <Sidebar />
      </Harness>,
    );
    await flush();
    const button = screen.getByTitle('Switch ERP Color Theme');
    const labels: string[] = [];
    for (let i = 0; i < 4; i++) {
      fireEvent.click(button);
      await flush();
      labels.push(button.textContent!);
    }
    expect(labels).toEqual(['OBSIDIAN DARK', 'MIDNIGHT CARBON', 'CLASSIC AMBER', 'EMERALD EXEC']);
    expect(document.documentElement.getAttribute('data-theme')).toBe('emerald');
    const saved = callsOf(invoke, 'save_system_settings').map((a) => (a.settings as Record<string, string>).theme);
    expect(saved).toEqual(['dark', 'contrast', 'classic', 'emerald']);
  });

  it('says so when the chosen theme could not be saved', async () => {
    invoke.mockImplementation(async (name: string) => {
      if (name === 'save_system_settings') throw 'database is locked';
      return name === 'get_system_settings' ? { theme: 'classic' } : true;
    });
    render(
      <Harness>
        <Sidebar />
      </Harness>,
    );
    await flush();
    fireEvent.click(screen.getByTitle('Switch ERP Color Theme'));
    expect(await screen.findByText('The colour theme could not be saved: database is locked')).toBeTruthy();
    expect(screen.getByText('SAVE FAILED')).toBeTruthy();
  });
});

describe('HotkeyBar', () => {
  const TABLE: [string, string, string, string][] = [
    ['F1', '[00]', 'Help Guide', 'event:open-help'],
    ['F2', '[01]', 'New Bill', '/invoices/?action=new'],
    ['F3', '[02]', 'Edit Bill', '/invoices/?tab=search'],
    ['F5', '[03]', 'Sale Invoicing', '/invoices/'],
    ['F6', '[04]', 'Purchase Inward', '/purchases/'],
    ['F7', '[05]', 'Vouchers', '/vouchers/'],
    ['F8', '[06]', 'Party Ledger', '/reports/?tab=ledger'],
    ['F9', '[07]', 'Stock Search', '/inventory/'],
    ['F10', '[08]', 'Settings', 'event:open-settings'],
  ];

  it('shows the nine badges in order, named key — label', () => {
    render(
      <Harness>
        <HotkeyBar />
      </Harness>,
    );
    expect(screen.getByText('PAK ERP SHORTCUTS:')).toBeTruthy();
    const badges = screen.getAllByRole('button');
    expect(badges.map((b) => b.getAttribute('aria-label'))).toEqual(TABLE.map(([k, , l]) => `${k} — ${l}`));
    expect(badges.map((b) => b.textContent)).toEqual(TABLE.map(([k, c, l]) => `${k}${c}${l}`));
  });

  it.each(TABLE)('%s %s %s → %s: the key, Shift with it and the badge act alike', (key, _code, label, target) => {
    render(
      <Harness>
        <HotkeyBar />
      </Harness>,
    );
    const heard: string[] = [];
    const record = (e: Event) => heard.push(e.type);
    window.addEventListener('open-help', record);
    window.addEventListener('open-settings', record);
    const results: string[] = [];
    const outcome = () => (target.startsWith('event:') ? `event:${heard.splice(0).join(',')}` : here());
    for (const trigger of [
      () => window.dispatchEvent(new KeyboardEvent('keydown', { key, cancelable: true })),
      () => window.dispatchEvent(new KeyboardEvent('keydown', { key, shiftKey: true, cancelable: true })),
      () => fireEvent.click(screen.getByRole('button', { name: `${key} — ${label}` })),
    ]) {
      window.history.replaceState(null, '', '/coding/');
      act(() => {
        trigger();
      });
      results.push(outcome());
    }
    expect(results).toEqual([target, target, target]);
    window.removeEventListener('open-help', record);
    window.removeEventListener('open-settings', record);
  });

  it('Enter on a focused badge does nothing', () => {
    render(
      <Harness>
        <HotkeyBar />
      </Harness>,
    );
    window.history.replaceState(null, '', '/coding/');
    const badge = screen.getByRole('button', { name: 'F2 — New Bill' });
    badge.focus();
    fireEvent.keyDown(badge, { key: 'Enter' });
    expect(here()).toBe('/coding/');
  });
});
