import { useEffect, useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { act, fireEvent, render, screen } from '@testing-library/react';
import { Harness } from '../testSupport/harness';
import DataTable from './DataTable';
import Dialog from './Dialog';
import {
  ONE_LINE_ROWS_PER_PAGE,
  PRINT_CEILING_ROWS,
  PRINT_CHUNK_ROWS,
  URDU_PRINT_CEILING_ROWS,
  WAIT_LEFT_TEXT,
  WAIT_STOPPED_TEXT,
  aboutPages,
  declineText,
  printPage,
  usePrintWait,
  type ListPrint,
} from './listPrint';
import { columns, rowsOf, type Row } from '../testSupport/tableRows';
import { installFakeBridge } from '../testSupport/fakeBridge';
import { FIRST_WINDOW_WAIT, useListWindows } from '../shared/listWindows';

function List({ rows, print }: { rows: Row[]; print?: ListPrint }) {
  return (
    <DataTable
      columns={columns}
      rows={rows}
      rowKey={(r) => r.id}
      rowAttributes={(r) => ({ 'data-row-id': r.id })}
      testId="t"
      print={print}
    />
  );
}

const printBody = () => document.querySelector('tbody[data-print-rows]');
const printedIds = () => [...(printBody()?.querySelectorAll('tr') ?? [])].map((r) => Number(r.dataset.rowId));
const notice = () => document.querySelector('[data-testid="print-notice"]')?.textContent ?? null;

afterEach(() => {
  vi.restoreAllMocks();
  document.querySelectorAll('style[data-test]').forEach((s) => s.remove());
  document.documentElement.removeAttribute('lang');
});

/** The page in a language, as the language menu leaves its root. */
const onPage = (language: string) => document.documentElement.setAttribute('lang', language);

describe('the words of a list too long to print', () => {
  it.each([
    [13, 14, 1],
    [14_000, 14, 1_000],
    [98_285, 14, 7_000],
    [76_800, 40, 1_900],
    [349_000, 14, 25_000],
  ])('%i rows at %i a page are about %i pages', (rows, perPage, pages) => {
    expect(aboutPages(rows, perPage)).toBe(pages);
  });

  it('say how many rows and pages, the most a print takes, and what holds them instead', () => {
    expect(declineText(98_285, { whole: '"Export Day Book CSV" saves every row.' })).toBe(
      `This list holds 98,285 rows, about 7,300 printed pages: more than one print takes (${PRINT_CEILING_ROWS.toLocaleString('en-US')} rows at most), so nothing was printed. "Export Day Book CSV" saves every row.`,
    );
  });

  const urduMost = URDU_PRINT_CEILING_ROWS.toLocaleString('en-US');
  // The pages follow the layout of the page the list is on: an Urdu page holds fewer rows, and its
  // print takes fewer; a Roman Urdu page is laid out as the English one.
  it.each([
    ['en', {}, 'about 1,500 printed pages: more than one print takes (10,000 rows at most)'],
    ['roman_ur', {}, 'about 1,500 printed pages: more than one print takes (10,000 rows at most)'],
    ['ur', {}, `about 2,200 printed pages: more than one print takes (${urduMost} rows at most on an Urdu page)`],
    [
      'en',
      { rowsPerPage: ONE_LINE_ROWS_PER_PAGE },
      'about 540 printed pages: more than one print takes (10,000 rows at most)',
    ],
    [
      'ur',
      { rowsPerPage: ONE_LINE_ROWS_PER_PAGE },
      `about 650 printed pages: more than one print takes (${urduMost} rows at most on an Urdu page)`,
    ],
  ])('on the %s page, of %o', (language, print, words) => {
    onPage(language);
    expect(declineText(20_000, print)).toBe(`This list holds 20,000 rows, ${words}, so nothing was printed.`);
  });
});

describe('a print of the page', () => {
  it('puts every row into a print body a chunk at a time under a notice, prints, then takes it away', async () => {
    const count = PRINT_CHUNK_ROWS * 2 + 7;
    render(<List rows={rowsOf(count)} />);
    const seen: { ids: number[]; notice: string | null }[] = [];
    const print = vi.spyOn(window, 'print').mockImplementation(() => {
      seen.push({ ids: printedIds(), notice: notice() });
    });
    const tell = vi.fn();
    const done = printPage(tell);
    // The notice says what is prepared before any row goes in.
    expect(notice()).toBe(`Preparing the print of ${count.toLocaleString('en-US')} rows… 0 ready.`);
    // Read in the direction of its own words, also on a right-to-left page.
    expect(document.querySelector('[data-testid="print-notice"]')?.getAttribute('dir')).toBe('auto');
    expect(printBody()).toBeNull();
    await act(() => done);
    expect(print).toHaveBeenCalledTimes(1);
    expect(seen[0].ids).toEqual(rowsOf(count).map((r) => r.id));
    expect(seen[0].notice).toMatch(new RegExp(`^Printing ${count.toLocaleString('en-US')} rows: `));
    expect(tell).not.toHaveBeenCalled();
    // Back to the windowed rows once the print has returned.
    expect(printBody()).toBeNull();
    expect(notice()).toBeNull();
    expect(document.querySelectorAll('tbody tr[data-row-id]').length).toBeLessThan(200);
  });

  it('declines a list longer than one print takes at once, before any row is drawn', () => {
    render(<List rows={rowsOf(PRINT_CEILING_ROWS + 1)} print={{ whole: 'The export saves every row.' }} />);
    const print = vi.spyOn(window, 'print').mockImplementation(() => {});
    const tell = vi.fn();
    void printPage(tell);
    expect(tell).toHaveBeenCalledWith(
      expect.stringMatching(/^This list holds 10,001 rows, .* The export saves every row\.$/),
      'TOO LONG TO PRINT',
    );
    expect(print).not.toHaveBeenCalled();
    expect(printBody()).toBeNull();
    expect(notice()).toBeNull();
  });

  // The Urdu page's rows cost the print more: a list the English page prints whole is declined there.
  it.each([
    ['en', URDU_PRINT_CEILING_ROWS + 1, true],
    ['ur', URDU_PRINT_CEILING_ROWS, true],
    ['ur', URDU_PRINT_CEILING_ROWS + 1, false],
  ])('on the %s page, %i rows print: %s', async (language, rows, prints) => {
    onPage(language);
    render(<List rows={rowsOf(rows)} />);
    const print = vi.spyOn(window, 'print').mockImplementation(() => {});
    const tell = vi.fn();
    await act(() => printPage(tell));
    expect(print).toHaveBeenCalledTimes(prints ? 1 : 0);
    if (prints) expect(tell).not.toHaveBeenCalled();
    else
      expect(tell).toHaveBeenCalledWith(
        `This list holds ${rows.toLocaleString('en-US')} rows, about 720 printed pages: more than one print takes (${URDU_PRINT_CEILING_ROWS.toLocaleString('en-US')} rows at most on an Urdu page), so nothing was printed.`,
        'TOO LONG TO PRINT',
      );
    expect(printBody()).toBeNull();
  });

  it('stops, saying so, when the list changes while its print is prepared', async () => {
    const { rerender } = render(<List rows={rowsOf(PRINT_CHUNK_ROWS * 3)} />);
    const print = vi.spyOn(window, 'print').mockImplementation(() => {});
    const tell = vi.fn();
    const done = printPage(tell);
    await act(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0))));
    rerender(<List rows={rowsOf(PRINT_CHUNK_ROWS * 3 + 1)} />);
    await act(() => done);
    expect(print).not.toHaveBeenCalled();
    expect(tell).toHaveBeenCalledWith(expect.stringMatching(/^The list changed while its print/), 'PRINT STOPPED');
    expect(printBody()).toBeNull();
    expect(notice()).toBeNull();
  });

  it.each([
    ['behind an open dialog', true, false],
    ['hidden by the print rules', false, true],
  ])('leaves a list %s windowed, however long, and prints at once', async (_name, dialog, hidden) => {
    const style = document.createElement('style');
    style.dataset.test = '';
    style.textContent = '@media print { .skipped { display: none !important; } }';
    document.head.appendChild(style);
    render(
      <>
        <div className={hidden ? 'skipped' : undefined}>
          <List rows={rowsOf(PRINT_CEILING_ROWS * 2)} />
        </div>
        {dialog && (
          <Dialog label="Slip" onClose={() => {}}>
            A document
          </Dialog>
        )}
      </>,
    );
    const print = vi.spyOn(window, 'print').mockImplementation(() => {});
    const tell = vi.fn();
    await act(() => printPage(tell));
    expect(print).toHaveBeenCalledTimes(1);
    expect(tell).not.toHaveBeenCalled();
    expect(printBody()).toBeNull();
  });
});

/** A list of the page still being read, shown as its note. */
function Reading({
  waiting,
  text,
  hidden,
  shown = true,
}: {
  waiting: boolean;
  text?: string;
  hidden?: boolean;
  /** Whether the page shows the wait; a list's first rows coming are shown nowhere. */
  shown?: boolean;
}) {
  const shows = usePrintWait(waiting, text);
  return (
    <span ref={shown ? shows : undefined} hidden={hidden}>
      {waiting ? 'Reading…' : ''}
    </span>
  );
}

const frames = async (n: number) => {
  for (let i = 0; i < n; i++) await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
};

// The first rows of a list still being read are not the list: a print waits for the rest under a
// notice that says why, in the page's words where it has some.
describe('a print while a list of the page is still being read', () => {
  const whole = PRINT_CHUNK_ROWS + 1;
  it.each([
    ['the rest comes: every row is printed', 'read', null],
    ['Esc stops it, saying so', 'esc', WAIT_STOPPED_TEXT],
    ['the list leaves the page: it stops, saying so', 'left', WAIT_LEFT_TEXT],
  ] as const)('waits; %s', async (_name, end, told) => {
    // Its notes stay on the page once the list has been read; they leave it with the list's tab.
    const page = (rows: number, reading: boolean, notes = true) => (
      <>
        <List rows={rowsOf(rows)} />
        {notes && <Reading waiting={reading} />}
        {notes && <Reading waiting={reading} text={reading ? 'The book is being read.' : undefined} />}
      </>
    );
    const { rerender } = render(page(100, true));
    const printed: number[][] = [];
    const print = vi.spyOn(window, 'print').mockImplementation(() => printed.push(printedIds()));
    const tell = vi.fn();
    const done = printPage(tell);
    expect(notice()).toBe('The book is being read. The print goes ahead then; Esc stops it.');
    await act(() => frames(3));
    expect(print).not.toHaveBeenCalled();
    if (end === 'read') rerender(page(whole, false));
    if (end === 'esc') fireEvent.keyDown(window, { key: 'Escape' });
    if (end === 'left') rerender(page(100, true, false));
    await act(() => done);
    if (told === null) {
      expect(printed).toEqual([rowsOf(whole).map((r) => r.id)]);
      expect(tell).not.toHaveBeenCalled();
    } else {
      expect(print).not.toHaveBeenCalled();
      expect(tell).toHaveBeenCalledWith(told, 'PRINT STOPPED');
    }
    expect(notice()).toBeNull();
    expect(printBody()).toBeNull();
  });

  // A page's list read in windows holds every print until its first rows have come: the empty table
  // on view is not the list.
  it('waits for the first rows of a list read in windows, then prints them', async () => {
    let answer = () => {};
    installFakeBridge((name) =>
      name === 'get_vouchers'
        ? new Promise(
            (resolve) => (answer = () => resolve(rowsOf(40).map((r) => ({ id: r.id, voucher_number: r.name })))),
          )
        : [],
    );
    function Vouchers() {
      const { load } = useListWindows();
      const [rows, setRows] = useState<Row[]>([]);
      useEffect(() => {
        void load('get_vouchers', {}, (read) => setRows(read.map((v) => ({ id: v.id, name: v.voucher_number }))));
      }, [load]);
      return <List rows={rows} />;
    }
    render(<Vouchers />);
    const printed: number[] = [];
    const print = vi
      .spyOn(window, 'print')
      .mockImplementation(() => printed.push(document.querySelectorAll('[data-row-id]').length));
    const tell = vi.fn();
    const done = printPage(tell);
    expect(notice()).toBe(`${FIRST_WINDOW_WAIT} The print goes ahead then; Esc stops it.`);
    await act(() => frames(3));
    expect(print).not.toHaveBeenCalled();
    await act(async () => answer());
    await act(() => done);
    expect(printed).toEqual([40]);
    expect(tell).not.toHaveBeenCalled();
    expect(notice()).toBeNull();
  });

  it.each([
    ['hidden on the page', true, false, true],
    ['behind an open dialog', false, true, true],
    ['shown nowhere, behind an open dialog', false, true, false],
  ])('a list being read %s holds no print', (_name, hidden, dialog, shown) => {
    render(
      <>
        <Reading waiting text="The book is being read." hidden={hidden} shown={shown} />
        {dialog && (
          <Dialog label="Slip" onClose={() => {}}>
            A document
          </Dialog>
        )}
      </>,
    );
    const print = vi.spyOn(window, 'print').mockImplementation(() => {});
    void printPage(vi.fn());
    expect(print).toHaveBeenCalledTimes(1);
    expect(notice()).toBeNull();
  });
});

describe("the browser's own print", () => {
  it('puts every row of a list one print takes in at once, and takes them away after', () => {
    render(<List rows={rowsOf(1_000)} />);
    act(() => {
      window.dispatchEvent(new Event('beforeprint'));
    });
    expect(printedIds()).toEqual(rowsOf(1_000).map((r) => r.id));
    act(() => {
      window.dispatchEvent(new Event('afterprint'));
    });
    expect(printBody()).toBeNull();
  });

  it.each([
    [
      'en',
      PRINT_CEILING_ROWS + 1,
      /This list holds 10,001 rows, about 750 printed pages: more than one print takes \(10,000 rows at most\)\.$/,
    ],
    [
      'ur',
      URDU_PRINT_CEILING_ROWS + 1,
      / rows, about \d+ printed pages: more than one print takes \([\d,]+ rows at most on an Urdu page\)\.$/,
    ],
  ])('prints the windowed rows of a longer list and says why, on the %s page', (language, rows, why) => {
    onPage(language);
    render(
      <Harness>
        <List rows={rowsOf(rows)} />
      </Harness>,
    );
    act(() => {
      window.dispatchEvent(new Event('beforeprint'));
    });
    expect(printBody()).toBeNull();
    expect(document.querySelectorAll('tbody tr[data-row-id]').length).toBeLessThan(200);
    const alert = screen.getByRole('alert').textContent;
    expect(alert).toMatch(/^TOO LONG TO PRINTThis print holds only the rows on screen\. This list holds /);
    expect(alert).toMatch(why);
  });
});
