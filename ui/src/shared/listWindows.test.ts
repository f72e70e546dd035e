import { describe, expect, it } from 'vitest';
import { act, renderHook } from '@testing-library/react';
import { installFakeBridge } from '../testSupport/fakeBridge';
import { FIRST_WINDOW, NEXT_WINDOW, SUPERSEDED, readListWindows, useListWindows, whileCurrent } from './listWindows';

// A host list of `n` rows answered as the commands answer windows: newest-first vouchers below
// `beforeId`, oldest-first items above `afterId`, and a book whose window without a limit is the rest.
const vouchers = (n: number) => Array.from({ length: n }, (_, i) => ({ id: n - i }));
function voucherHost(n: number) {
  const all = vouchers(n);
  return installFakeBridge((_name, args) => {
    const below = typeof args.beforeId === 'number' ? all.filter((r) => r.id < (args.beforeId as number)) : all;
    return typeof args.limit === 'number' ? below.slice(0, args.limit) : below;
  });
}

describe('readListWindows', () => {
  it('shows the first window, then the list so far after every later window, from the last row on', async () => {
    const n = FIRST_WINDOW + NEXT_WINDOW + 7;
    const invoke = voucherHost(n);
    const shown: [number, boolean][] = [];
    const list = await readListWindows('get_vouchers', {}, (rows, complete) => shown.push([rows.length, complete]));
    expect(shown).toEqual([
      [FIRST_WINDOW, false],
      [FIRST_WINDOW + NEXT_WINDOW, false],
      [n, true],
    ]);
    expect(list).toEqual(vouchers(n));
    expect(invoke.mock.calls.map(([, args]) => args)).toEqual([
      { limit: FIRST_WINDOW },
      { beforeId: n - FIRST_WINDOW + 1, limit: NEXT_WINDOW },
      { beforeId: n - FIRST_WINDOW - NEXT_WINDOW + 1, limit: NEXT_WINDOW },
    ]);
  });

  it('a list that fits the first window, or is empty, is complete at once', async () => {
    for (const n of [0, FIRST_WINDOW - 1]) {
      const invoke = voucherHost(n);
      const shown: boolean[] = [];
      await readListWindows('get_vouchers', {}, (_rows, complete) => shown.push(complete));
      expect(shown).toEqual([true]);
      expect(invoke).toHaveBeenCalledTimes(1);
    }
  });

  it("a book keeps its own arguments and reads its rest in one reply from the last row's source", async () => {
    const row = (id: number, table: 'invoices' | 'vouchers') => ({
      id,
      date: `d${id}`,
      source_table: table,
      source_id: 7,
    });
    const first = Array.from({ length: FIRST_WINDOW }, (_, i) => row(FIRST_WINDOW + 3 - i, 'vouchers'));
    const invoke = installFakeBridge((_name, args) => (args.limit ? first : [row(3, 'invoices'), row(2, 'invoices')]));
    const list = await readListWindows('get_party_ledger', { partyName: 'Khan' }, () => {});
    expect(list).toHaveLength(FIRST_WINDOW + 2);
    expect(invoke.mock.calls.map(([, args]) => args)).toEqual([
      { partyName: 'Khan', limit: FIRST_WINDOW },
      { partyName: 'Khan', beforeDate: 'd4', beforeSourceTable: 'vouchers', beforeSourceId: 7 },
    ]);
  });

  it('expiry-ordered lists follow the last row by expiry date and id', async () => {
    const rows = Array.from({ length: FIRST_WINDOW }, (_, i) => ({ id: i + 1, expiry_date: '2027-01-01' }));
    const invoke = installFakeBridge((_name, args) => (args.afterId ? [] : rows));
    await readListWindows('get_batches', {}, () => {});
    expect(invoke.mock.calls[1][1]).toEqual({ afterExpiry: '2027-01-01', afterId: FIRST_WINDOW, limit: NEXT_WINDOW });
  });

  it('a load that is no longer current ends at its next window; a failing window fails the read', async () => {
    voucherHost(FIRST_WINDOW * 3);
    let current = true;
    const shown: number[] = [];
    const reading = readListWindows(
      'get_vouchers',
      {},
      (rows) => {
        shown.push(rows.length);
        current = false;
      },
      { read: whileCurrent(() => current) },
    );
    await expect(reading).rejects.toBe(SUPERSEDED);
    expect(shown).toEqual([FIRST_WINDOW]);

    installFakeBridge((_name, args) => {
      if (args.beforeId) throw 'database is locked';
      return vouchers(FIRST_WINDOW * 2).slice(0, FIRST_WINDOW);
    });
    const kept: number[] = [];
    await expect(readListWindows('get_vouchers', {}, (rows) => kept.push(rows.length))).rejects.toBe(
      'database is locked',
    );
    expect(kept).toEqual([FIRST_WINDOW]);
  });
});

describe('useListWindows', () => {
  it('says the rest is loading from the first window until the last', async () => {
    const all = vouchers(FIRST_WINDOW + 5);
    let release!: () => void;
    const held = new Promise<void>((r) => (release = r));
    installFakeBridge(async (_name, args) => {
      if (args.beforeId) await held;
      return args.beforeId ? all.slice(FIRST_WINDOW) : all.slice(0, FIRST_WINDOW);
    });
    const { result } = renderHook(() => useListWindows());
    expect(result.current.loadingRest).toBe(false);
    let reading!: Promise<unknown>;
    await act(async () => {
      reading = result.current.load('get_vouchers', {}, () => {});
      await new Promise((r) => setTimeout(r, 0));
    });
    expect(result.current.loadingRest).toBe(true);
    await act(async () => {
      release();
      await reading;
    });
    expect(result.current.loadingRest).toBe(false);
  });

  it("keeps the page's own changes over rows read before them, and not over a load begun after", async () => {
    const host = (status: string) => [
      { id: 3, status },
      { id: 2, status },
    ];
    let answer!: (rows: unknown) => void;
    installFakeBridge(() => new Promise((resolve) => (answer = resolve)));
    const { result } = renderHook(() => useListWindows());
    const shown: unknown[] = [];
    let reading!: Promise<unknown>;
    await act(async () => {
      reading = result.current.load('get_vouchers', {}, (rows) => shown.push(rows));
    });
    // While the window is on its way the page toggles voucher 2 and adds voucher 4.
    result.current.changed({ id: 2, status: 'UNPOSTED' } as never, 'replace');
    result.current.changed({ id: 4, status: 'POSTED' } as never, 'prepend');
    await act(async () => {
      answer(host('POSTED'));
      await reading;
    });
    expect(shown).toEqual([
      [
        { id: 4, status: 'POSTED' },
        { id: 3, status: 'POSTED' },
        { id: 2, status: 'UNPOSTED' },
      ],
    ]);
    // A load begun after the changes reads them from the host as it holds them now.
    await act(async () => {
      reading = result.current.load('get_vouchers', {}, (rows) => shown.push(rows));
      answer([{ id: 3, status: 'UNPOSTED' }]);
      await reading;
    });
    expect(shown[1]).toEqual([{ id: 3, status: 'UNPOSTED' }]);
  });
});
