import { describe, expect, it } from 'vitest';
import { askEarly, dropEarlyReads, readEarly } from './earlyReads';
import { callsOf, installFakeBridge } from '../testSupport/fakeBridge';

describe('early reads', () => {
  it('hands an early reply once, to the same call only, and drops the rest after the first mount', async () => {
    let n = 0;
    const invoke = installFakeBridge((name, args) => ({ name, args, n: ++n }));
    askEarly('get_party_ledger', { partyName: 'City' });
    askEarly('get_cash_book');
    expect(invoke).toHaveBeenCalledTimes(2);

    // The same command with other arguments is asked afresh; the early one stays for its own call.
    await expect(readEarly('get_party_ledger', { partyName: 'Town' })).resolves.toMatchObject({ n: 3 });
    await expect(readEarly('get_party_ledger', { partyName: 'City' })).resolves.toMatchObject({ n: 1 });
    // Taken once: the next reading is a new call.
    await expect(readEarly('get_party_ledger', { partyName: 'City' })).resolves.toMatchObject({ n: 4 });

    // Not taken before the first page mounted: a later mount must not see that old reply.
    dropEarlyReads();
    await expect(readEarly('get_cash_book')).resolves.toMatchObject({ n: 5 });
    expect(callsOf(invoke, 'get_party_ledger')).toEqual([
      { partyName: 'City' },
      { partyName: 'Town' },
      { partyName: 'City' },
    ]);
  });

  it('passes an early failure to the page that takes it, and asks nothing outside the shell', async () => {
    installFakeBridge(() => {
      throw 'no such table: batches';
    });
    askEarly('get_expiry_report');
    await expect(readEarly('get_expiry_report')).rejects.toBe('no such table: batches');

    delete window.__ORVANTA__;
    askEarly('get_expiry_report');
    const invoke = installFakeBridge({ get_expiry_report: [] });
    await expect(readEarly('get_expiry_report')).resolves.toEqual([]);
    expect(invoke).toHaveBeenCalledTimes(1);
  });
});
