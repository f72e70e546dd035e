import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import VouchersPage from './index';
import { SpecializedContextMenuProvider } from '../../shell/ContextMenu';
import { APP_EVENTS, emit } from '../../shared/events';
import { FIRST_WINDOW } from '../../shared/listWindows';
import type { Voucher } from '../../shared/records';
import { Harness, flush } from '../../testSupport/harness';
import { callsOf, installFakeBridge } from '../../testSupport/fakeBridge';

const voucher = (id: number, status = 'POSTED'): Voucher =>
  ({
    id,
    voucher_number: `CRV-${id}`,
    voucher_type: 'CRV',
    party_name: `Party ${id}`,
    amount: 100,
    description: null,
    status,
    created_at: '2026-05-14 04:30:15',
  }) as unknown as Voucher;

/** The host's vouchers, newest first, as they stood when a window was asked. */
const stored = (count: number, unposted: number | null = null) =>
  Array.from({ length: count }, (_, i) => voucher(count - i, count - i === unposted ? 'UNPOSTED' : 'POSTED'));

describe('vouchers page', () => {
  it('a replaced load leaves the note to the newer one, whose older rows do not undo a toggle', async () => {
    const total = FIRST_WINDOW * 2;
    const held: ((rows: Voucher[]) => void)[] = [];
    let toggled = false;
    const below = (rows: Voucher[], args: Record<string, unknown>) =>
      rows.filter((v) => args.beforeId === undefined || v.id < (args.beforeId as number)).slice(0, FIRST_WINDOW);
    const invoke = installFakeBridge({
      get_system_settings: {},
      get_customers: [],
      get_suppliers: [],
      // The opening load's first window answers at once; every later window waits for the test.
      get_vouchers: (args: Record<string, unknown>) => {
        const asOfNow = stored(total, toggled ? total : null);
        if (callsOf(invoke, 'get_vouchers').length === 1) return asOfNow.slice(0, FIRST_WINDOW);
        return new Promise<Voucher[]>((resolve) =>
          held.push((rows) => resolve(rows.length > 0 ? rows : below(asOfNow, args))),
        );
      },
      toggle_voucher_posting: () => {
        toggled = true;
        return voucher(total, 'UNPOSTED');
      },
    });

    window.history.replaceState(null, '', '/vouchers/');
    render(
      <Harness>
        <VouchersPage />
      </Harness>,
    );
    await waitFor(() => expect(screen.getByTestId('loading-rest')).toBeTruthy());
    await waitFor(() => expect(held).toHaveLength(1)); // the opening load's second window is on its way

    // A voucher posted from its context menu: a newer load asks its first window while the older
    // one's second window is still out.
    emit(APP_EVENTS.refreshVouchersList);
    await waitFor(() => expect(held).toHaveLength(2));
    held[0]([]); // the replaced load's window comes in and ends it
    await flush();
    expect(screen.queryByTestId('loading-rest')).not.toBeNull();

    // A toggle while the newer load's first window, read before it, is still on its way.
    const statusOf = (id: number) =>
      document.querySelector(`tr[data-context-id="CRV-${id}"] [data-testid="posting-toggle"]`)?.textContent;
    fireEvent.click(document.querySelector(`tr[data-context-id="CRV-${total}"] [data-testid="posting-toggle"]`)!);
    await waitFor(() => expect(statusOf(total)).toBe('UNPOSTED'));
    held[1](stored(total).slice(0, FIRST_WINDOW)); // as the host held it before the toggle
    await waitFor(() => expect(held).toHaveLength(3));
    expect(statusOf(total)).toBe('UNPOSTED');
    expect(screen.queryByTestId('loading-rest')).not.toBeNull();

    held[2]([]); // the rest, read after the toggle
    await waitFor(() => expect(screen.queryByTestId('loading-rest')).toBeNull());
    expect(statusOf(total)).toBe('UNPOSTED');
    expect(screen.getByText(`All (${total})`)).toBeTruthy();
  });
});

describe('the party picker', () => {
  const greenLeaf = { name: 'Green Leaf Pharmacy', phone: null, address: null };
  const customers = [
    { ...greenLeaf, id: 2, code: 'CUST-001', town: 'Lahore' },
    { ...greenLeaf, id: 3, code: 'GL-9', town: 'Karachi' },
  ];
  const suppliers = [{ id: 4, name: 'Green Leaf Pharmacy', contact: null }];

  // Namesakes (two customers and a supplier of one name): the picker shows the entry picked, and the
  // voucher stores the party's name.
  it.each([
    ['GL-9', /GL-9.*Karachi/],
    ['CUST-001', /CUST-001.*Lahore/],
    ['SUP-4', /SUP-4/],
  ])('picking %s shows that entry and sends its name', async (code, shown) => {
    const invoke = installFakeBridge({
      get_system_settings: {},
      get_vouchers: [],
      get_customers: customers,
      get_suppliers: suppliers,
      add_voucher: voucher(1),
    });
    window.history.replaceState(null, '', '/vouchers/');
    render(
      <Harness>
        <VouchersPage />
      </Harness>,
    );
    fireEvent.click(await screen.findByText('Create Voucher Entry'));
    const picker = screen.getByRole('combobox', { name: 'party' });
    fireEvent.click(picker);
    const entries = () => within(screen.getByRole('listbox')).getAllByRole('option');
    await waitFor(() => expect(entries()).toHaveLength(3));
    fireEvent.click(entries().find((o) => o.textContent?.includes(code))!);
    await waitFor(() => expect(picker.textContent).toMatch(shown));
    for (const other of ['GL-9', 'CUST-001', 'SUP-4'].filter((c) => c !== code))
      expect(picker.textContent).not.toContain(other);

    fireEvent.change(document.querySelector('[name="amount"]')!, { target: { value: '700' } });
    fireEvent.click(screen.getByText('Post & Save Voucher'));
    await waitFor(() => expect(callsOf(invoke, 'add_voucher')).toHaveLength(1));
    expect(callsOf(invoke, 'add_voucher')[0]).toMatchObject({ partyName: 'Green Leaf Pharmacy', amount: 700 });
  });
});

describe("a row's button and menu while the list still shows an earlier text", () => {
  // Two vouchers of one party, only their numbers apart; the list shows the newest first.
  const pair = [
    { ...voucher(2), voucher_number: 'CRV-T-1', party_name: 'Twin Traders' },
    { ...voucher(1), voucher_number: 'CRV-T-2', party_name: 'Twin Traders' },
  ] as Voucher[];
  const row = (number: string) => document.querySelector(`tr[data-context-id="${number}"]`)!;
  const toggleOf = (number: string) => row(number).querySelector('[data-testid="posting-toggle"]')!;
  const rightClick = (number: string) => fireEvent.contextMenu(row(number), { clientX: 50, clientY: 50 });
  /** The open menu's toggle, when a menu is open. */
  const menuToggle = () => {
    const entry = screen.queryByText('Toggle Post / Un-Post');
    if (entry) fireEvent.click(entry);
  };

  async function openPage() {
    const invoke = installFakeBridge({
      get_system_settings: {},
      get_customers: [],
      get_suppliers: [],
      get_vouchers: pair,
      toggle_voucher_posting: (args: Record<string, unknown>) => ({
        ...pair.find((v) => v.id === args.voucherId)!,
        status: 'UNPOSTED',
      }),
    });
    window.history.replaceState(null, '', '/vouchers/');
    render(
      <Harness>
        <SpecializedContextMenuProvider>
          <VouchersPage />
        </SpecializedContextMenuProvider>
      </Harness>,
    );
    await waitFor(() => expect(row('CRV-T-2')).toBeTruthy());
    const search = document.querySelector<HTMLInputElement>('input[name="voucherSearch"]')!;
    fireEvent.change(search, { target: { value: 'CRV-T-1' } });
    await flush();
    expect(row('CRV-T-2')).toBeNull();
    return { invoke, search };
  }

  // "CRV-T-2" typed over "CRV-T-1", and CRV-T-1's row, still on view, clicked or right-clicked before
  // the list has caught up (in the same turn as the key); or its menu opened before the key. A menu's
  // toggle is clicked once the list has caught up.
  it.each([
    ['the posting toggle', 'click'],
    ["a right click, then the menu's toggle", 'right click'],
    ['the menu opened on the row before the key, its toggle clicked after', 'menu before'],
  ])('%s acts on no row of the earlier text, and on the typed one once on view', async (_how, way) => {
    const { invoke, search } = await openPage();
    if (way === 'menu before') {
      rightClick('CRV-T-1');
      expect(screen.getByText('Toggle Post / Un-Post')).toBeTruthy();
    }
    act(() => {
      fireEvent.change(search, { target: { value: 'CRV-T-2' } });
      if (way === 'click') fireEvent.click(toggleOf('CRV-T-1'));
      if (way === 'right click') rightClick('CRV-T-1');
    });
    await flush();
    menuToggle();
    await flush();
    expect(row('CRV-T-1')).toBeNull();
    expect(callsOf(invoke, 'toggle_voucher_posting')).toEqual([]);

    fireEvent.click(toggleOf('CRV-T-2'));
    await waitFor(() => expect(callsOf(invoke, 'toggle_voucher_posting')).toEqual([{ voucherId: 1 }]));
  });
});
