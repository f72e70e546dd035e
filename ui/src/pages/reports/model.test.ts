import { describe, expect, it } from 'vitest';
import type { CashBookEntry, LedgerEntry } from '../../shared/records';
import { closingBalance, dayBookCsv, fileNamePart, ledgerCsv, ledgerFileName, stockRange, tabFromQuery } from './model';

describe('tabFromQuery', () => {
  it.each([
    [null, 'salesman', 'ledger'],
    ['expiry', 'ledger', 'expiry'],
    ['dsp', 'ledger', 'dsp'],
    ['trial', 'company', 'company'],
  ] as const)('%s from %s gives %s', (tab, current, want) => {
    expect(tabFromQuery(tab, current)).toBe(want);
  });
});

describe('exports', () => {
  const ledger: LedgerEntry[] = [
    {
      id: 2,
      date: '2026-03-02 10:00:00',
      type: 'VOUCHER_CRV',
      ref_no: 'CRV-"1"',
      description: 'Paid "cash", thanks',
      debit: 0,
      credit: 80,
      balance: -80,
    },
    {
      id: 1,
      date: '2026-03-01 09:00:00',
      type: 'SALE_INVOICE',
      ref_no: 'SOB-1',
      description: '=HYPERLINK("x")',
      debit: 1234.5,
      credit: 0,
      balance: 1234.5,
    },
  ];

  it('quotes every text cell, doubles inner quotes and defuses formula starts', () => {
    expect(ledgerCsv(ledger)).toBe(
      'Date,Type,Ref_No,Narration,Debit,Credit,Balance\n' +
        '"2026-03-02 10:00:00","VOUCHER_CRV","CRV-""1""","Paid ""cash"", thanks",0.00,80.00,-80.00\n' +
        '"2026-03-01 09:00:00","SALE_INVOICE","SOB-1","\'=HYPERLINK(""x"")",1234.50,0.00,1234.50\n',
    );
    const cash: CashBookEntry[] = [
      {
        id: 1,
        date: '2026-03-01',
        voucher_type: 'CASH_MEMO',
        ref_no: 'SOB-1',
        party_name: '-Dash',
        description: 'Cash Sales Memo Settlement',
        debit: 10,
        credit: 0,
        balance: 10,
      },
    ];
    expect(dayBookCsv(cash)).toBe(
      'Date,Type,Ref_No,Party_Head,Narration,Debit_In,Credit_Out,Running_Balance\n' +
        '"2026-03-01","CASH_MEMO","SOB-1","\'-Dash","Cash Sales Memo Settlement",10.00,0.00,10.00\n',
    );
  });

  it('builds file names without path separators or parent steps', () => {
    const now = new Date(Date.UTC(2026, 11, 16, 23, 30));
    expect(ledgerFileName('City Pharmacy', now)).toBe('Khata_Statement_City Pharmacy_2026-12-16.csv');
    expect(ledgerFileName('', now)).toBe('Khata_Statement_All_Parties_2026-12-16.csv');
    expect(ledgerFileName('../../etc/passwd', now)).toBe('Khata_Statement_etcpasswd_2026-12-16.csv');
    expect(ledgerFileName('..', now)).toBe('Khata_Statement_All_Parties_2026-12-16.csv');
    expect(fileNamePart('a\\b/c....d')).toBe('abcd');
  });

  it('takes the closing balance from the newest entry', () => {
    expect(closingBalance(ledger)).toBe(-80);
    expect(closingBalance([])).toBe(0);
  });
});

describe('stockRange', () => {
  it('covers the month so far, or today alone', () => {
    const now = new Date(2026, 11, 16, 9, 0);
    expect(stockRange('ssr', now)).toEqual({ dateFrom: '2026-12-01', dateTo: '2026-12-16' });
    expect(stockRange('dsp', now)).toEqual({ dateFrom: '2026-12-16', dateTo: '2026-12-16' });
  });
});
