import { act, fireEvent, render, screen } from '@testing-library/react';
import type { ReactNode } from 'react';
import { LanguageProvider } from '../shared/i18n/LanguageProvider';
import { NotificationProvider } from '../shared/toast/NotificationProvider';
import { clearReplyCache } from '../shared/invokeCommand';
import HeaderMenu, { formatHeaderDate } from './HeaderMenu';
import { loadStrip } from './HelpGuideModal';
import { RouterProvider } from './router';

function Harness({ children }: { children: ReactNode }) {
  return (
    <RouterProvider>
      <LanguageProvider>
        <NotificationProvider>{children}</NotificationProvider>
      </LanguageProvider>
    </RouterProvider>
  );
}

const flush = () => act(async () => {});
const toasts = () => screen.queryAllByRole('alert').map((el) => el.textContent);

let invoke: ReturnType<typeof vi.fn>;
beforeEach(() => {
  clearReplyCache();
  localStorage.clear();
  invoke = vi.fn();
  window.__ORVANTA__ = { invoke };
});
afterEach(() => {
  delete window.__ORVANTA__;
});

describe('HeaderMenu', () => {
  it.each([
    [new Date(2026, 2, 5), '5-Mar-2026'],
    [new Date(2027, 0, 9), '9-Jan-2027'],
    [new Date(2026, 11, 31), '31-Dec-2026'],
  ])('formats %s as %s', (d, text) => {
    expect(formatHeaderDate(d)).toBe(text);
  });

  it('shows the fixed date until the settings read settles, even when it fails', async () => {
    let fail!: (reason: string) => void;
    invoke.mockImplementation(() => new Promise((_, reject) => (fail = reject)));
    render(
      <Harness>
        <HeaderMenu />
      </Harness>,
    );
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
    render(
      <Harness>
        <HeaderMenu />
      </Harness>,
    );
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
    render(
      <Harness>
        <HeaderMenu />
      </Harness>,
    );
    await flush();
    fireEvent.click(screen.getByTitle('Switch Language / زبان تبدیل کریں'));
    fireEvent.click(screen.getAllByRole('menuitemradio')[1]);
    expect(screen.getByText('واؤچرز')).toBeTruthy();
    expect(toasts()).toEqual(['NOTICELanguage switched to: اردو']);
    expect(document.documentElement.dir).toBe('rtl');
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
