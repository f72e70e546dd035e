import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { clearReplyCache } from '../shared/invokeCommand';
import { askEarly, readEarly } from '../shared/earlyReads';
import RootLayout from './RootLayout';
import { registerPreloadedPage } from './router';
import { activePath, clampWidth, nextTheme } from './Sidebar';
import { hotkeyFor } from './HotkeyBar';
import { formatCount, formatMoney, mergeCounters, ALERT_KEYS } from './RightAlertBar';
import { installFakeBridge, type FakeInvoke } from '../testSupport/fakeBridge';
import { flush } from '../testSupport/harness';

let settings: Record<string, string>;
let alerts: Record<string, number>;
let invoke: FakeInvoke;

// The hot-key test opens the invoices page, whose code loads on demand: load
// it once up front (a loaded machine takes long to transform it) so the test
// itself only waits for the page to mount.
beforeAll(async () => {
  await import('../pages/invoices');
}, 120000);

beforeEach(() => {
  localStorage.clear();
  document.documentElement.removeAttribute('data-theme');
  document.documentElement.removeAttribute('data-font-size');
  window.history.replaceState(null, '', '/index.html');
  settings = { company_name: 'Al-Shifa Pharma', theme: 'light', font_size: 'large', logo_id: 'quad-grid' };
  alerts = { unprinted_invoices: 3, suspicious_entities_count: 0 };
  invoke = installFakeBridge(async (name: string) => {
    if (name === 'get_system_settings') return { ...settings };
    if (name === 'get_alerts_summary') return { ...alerts };
    if (name === 'save_system_settings') return true;
    return [];
  });
});

describe('frame', () => {
  it('renders the four bars around the page and applies the stored theme and size', async () => {
    const { container } = render(<RootLayout />);
    await flush();
    expect(container.querySelector('header[class*="headerBar"]')).not.toBeNull();
    expect(container.querySelector('aside[class*="sidebar"]')).not.toBeNull();
    expect(container.querySelector('aside[data-context-type="alert"]')).not.toBeNull();
    expect(container.querySelector('[class*="hotkeyBar"]')).not.toBeNull();
    await waitFor(() => expect(container.querySelector('main')?.textContent).toContain('[00] DASHBOARD'));
    expect(document.documentElement.getAttribute('data-theme')).toBe('light');
    expect(document.documentElement.getAttribute('data-font-size')).toBe('large');
    expect(screen.getAllByText('Al-Shifa Pharma')).toHaveLength(2); // header brand and sidebar title
    expect(screen.getByRole('link', { name: /Dashboard \[00\] DASH/ }).getAttribute('aria-current')).toBe('page');
  });

  it('the alert bar takes the counters the document asked early; what no one took is dropped', async () => {
    // As a document opens: its page is carried by its own script and mounts with the frame.
    registerPreloadedPage('/', (await import('../pages/dashboard')).default);
    askEarly('get_alerts_summary');
    askEarly('get_cash_book');
    render(<RootLayout />);
    await waitFor(() => expect(screen.getByText('[00] DASHBOARD')).toBeTruthy());
    await flush();
    expect(invoke.mock.calls.filter((c) => c[0] === 'get_alerts_summary')).toHaveLength(1);
    await readEarly('get_cash_book');
    expect(invoke.mock.calls.filter((c) => c[0] === 'get_cash_book')).toHaveLength(2);
  });

  it('the theme button saves into freshly read settings, not the copy read at mount', async () => {
    render(<RootLayout />);
    await flush();
    settings = { ...settings, company_name: 'Renamed Since Mount' };
    fireEvent.click(screen.getByTitle('Switch ERP Color Theme'));
    await flush();
    expect(document.documentElement.getAttribute('data-theme')).toBe('classic');
    const save = invoke.mock.calls.find((c) => c[0] === 'save_system_settings');
    expect(save?.[1]).toEqual({ settings: { ...settings, theme: 'classic' } });
    expect(screen.getByText('CLASSIC AMBER')).toBeTruthy();
  });

  it('the theme button saves only the theme when the fresh read fails', async () => {
    render(<RootLayout />);
    await flush();
    invoke.mockImplementation(async (name: string) => {
      if (name === 'get_system_settings') throw 'Failed to open SQLite database: locked';
      return true;
    });
    fireEvent.click(screen.getByTitle('Switch ERP Color Theme'));
    await flush();
    const save = invoke.mock.calls.find((c) => c[0] === 'save_system_settings');
    expect(save?.[1]).toEqual({ settings: { theme: 'classic' } });
  });

  it('hot keys navigate without reloading and open the dialogs by event', async () => {
    const { container } = render(<RootLayout />);
    await flush();
    const opened: string[] = [];
    window.addEventListener('open-settings', () => opened.push('settings'));
    // A page's own key handler still hears the keys the bar handles.
    const heardByPage: string[] = [];
    const pageHandler = (e: KeyboardEvent) => heardByPage.push(e.key);
    window.addEventListener('keydown', pageHandler);
    const f5 = new KeyboardEvent('keydown', { key: 'F5', cancelable: true, bubbles: true });
    act(() => {
      window.dispatchEvent(f5);
    });
    expect(heardByPage).toEqual(['F5']);
    heardByPage.length = 0;
    await flush();
    expect(f5.defaultPrevented).toBe(true);
    expect(window.location.pathname).toBe('/invoices/');
    await waitFor(() => expect(container.querySelector('main [data-page="invoices"]')).not.toBeNull(), {
      timeout: 25000,
    });
    expect(screen.getByRole('link', { name: /\[01\] BILLING/ }).getAttribute('aria-current')).toBe('page');

    const f10 = new KeyboardEvent('keydown', { key: 'F10', cancelable: true });
    const f4 = new KeyboardEvent('keydown', { key: 'F4', cancelable: true });
    const ctrlP = new KeyboardEvent('keydown', { key: 'p', ctrlKey: true, cancelable: true });
    act(() => {
      window.dispatchEvent(f10);
      window.dispatchEvent(f4);
      window.dispatchEvent(ctrlP);
    });
    expect([f10.defaultPrevented, f4.defaultPrevented, ctrlP.defaultPrevented]).toEqual([true, false, false]);
    expect(opened).toEqual(['settings']);
    expect(heardByPage).toEqual(['F10', 'F4', 'p']);
    window.removeEventListener('keydown', pageHandler);
  });

  it('the alert bar shows the counters and hides the flagged cards at zero', async () => {
    render(<RootLayout />);
    await flush();
    expect(screen.getByText('Un-Printed Bills').parentElement?.nextElementSibling?.textContent).toBe('3');
    expect(screen.queryByText('Suspicious Accounts')).toBeNull();
    alerts = { suspicious_entities_count: 2 };
    clearReplyCache(); // as if the 4-second reply lifetime had passed
    act(() => {
      window.dispatchEvent(new CustomEvent('refresh-alerts'));
    });
    await flush();
    expect(screen.getByText('2 Flagged')).toBeTruthy();
    expect(screen.getByText('Un-Printed Bills').parentElement?.nextElementSibling?.textContent).toBe('3');
  });

  it('an unknown route shows the not-found page inside the frame; its link returns home', async () => {
    window.history.replaceState(null, '', '/nothing-here');
    const { container } = render(<RootLayout />);
    await flush();
    await waitFor(() => expect(container.querySelector('main')?.textContent).toContain('404 - Page Not Found'));
    fireEvent.click(screen.getByText(/Return to Dashboard \[00\]/));
    await flush();
    expect(window.location.pathname).toBe('/');
    await waitFor(() => expect(container.querySelector('main')?.textContent).toContain('[00] DASHBOARD'));
  });
});

describe('frame helpers', () => {
  it.each([
    ['/index.html', '/'],
    ['', '/'],
    ['/', '/'],
    ['/invoices/', '/invoices'],
    ['/audit/', '/audit'],
    ['/invoices/index.html', '/invoices'],
  ])('active path of %j is %j', (path, active) => {
    expect(activePath(path)).toBe(active);
  });

  it.each([
    ['classic', 'emerald'],
    ['emerald', 'dark'],
    ['dark', 'contrast'],
    ['contrast', 'classic'],
    ['light', 'classic'],
  ])('theme after %s is %s', (cur, next) => {
    expect(nextTheme(cur)).toBe(next);
  });

  it.each([
    [100, 180],
    [500, 380],
    [250, 250],
  ])('sidebar drag to x=%i gives %i px', (x, w) => {
    expect(clampWidth(x)).toBe(w);
  });

  it.each([
    ['F1', true],
    ['F10', true],
    ['F4', false],
    ['F11', false],
    ['F', false],
    ['Fn', false],
    ['F100', false],
  ])('hot key %s handled: %s', (key, handled) => {
    expect(hotkeyFor(key) !== undefined).toBe(handled);
  });

  it('merges only the keys a reply carries and formats money with two decimals', () => {
    const zero = Object.fromEntries(ALERT_KEYS.map((k) => [k, 0])) as never;
    const merged = mergeCounters(mergeCounters(zero, { unprinted_invoices: 4, cash_balance: 10 }), {
      cash_balance: 'x',
    });
    expect(merged).toMatchObject({ unprinted_invoices: 4, cash_balance: 10, bank_balance: 0 });
    expect(formatMoney(1234.5, 'en-US')).toBe('Rs. 1,234.50');
    expect(formatMoney(1234.5678, 'en-US')).toBe('Rs. 1,234.57');
    expect(formatMoney(14824.981, 'en-US')).toBe('Rs. 14,824.98');
    expect(formatMoney(297.635, 'en-US')).toBe('Rs. 297.63');
    expect(formatMoney(0, 'en-US')).toBe('Rs. 0.00');
    expect(formatCount(1234, 'en-US')).toBe('1,234');
  });
});
