import { describe, expect, it, vi } from 'vitest';
import { act, fireEvent, render, screen } from '@testing-library/react';
import DataTable, { VIRTUAL_FROM_ROWS } from './DataTable';
import { columns, rowsOf } from '../testSupport/tableRows';

function bodyRows(): HTMLTableRowElement[] {
  return Array.from(document.querySelectorAll<HTMLTableRowElement>('tbody tr[data-row-id]'));
}

describe('DataTable', () => {
  it.each([
    ['a short list renders every row', VIRTUAL_FROM_ROWS, true],
    ['a long list renders only a window of rows', 5_000, false],
  ])('%s', (_name, count, whole) => {
    render(
      <DataTable
        columns={columns}
        rows={rowsOf(count)}
        rowKey={(r) => r.id}
        rowAttributes={(r) => ({ 'data-row-id': r.id })}
        testId="t"
      />,
    );
    const shown = bodyRows();
    expect(screen.getByTestId('t').getAttribute('data-rows')).toBe(String(count));
    if (whole) {
      expect(shown).toHaveLength(count);
    } else {
      expect(shown.length).toBeGreaterThan(0);
      expect(shown.length).toBeLessThan(200);
      // the first rows, in order, striped by their place in the whole list
      expect(shown[0].getAttribute('data-row-id')).toBe('1');
      expect(shown[1].getAttribute('data-row-id')).toBe('2');
      expect(shown[0].className).not.toBe(shown[1].className);
    }
  });

  it('a long list prints every row, in order, in a print body of its own; the screen keeps its window', () => {
    render(
      <DataTable
        columns={columns}
        rows={rowsOf(5_000)}
        rowKey={(r) => r.id}
        rowAttributes={(r) => ({ 'data-row-id': r.id })}
        testId="t"
      />,
    );
    const printed = () =>
      [...document.querySelectorAll('tbody[data-print-rows] tr')].map((r) => Number(r.getAttribute('data-row-id')));
    const onScreen = () => document.querySelectorAll('tbody:not([data-print-rows]) tr[data-row-id]').length;
    expect(printed()).toEqual([]);
    // The page lays out its print right after the window's beforeprint: the rows are there by then.
    window.dispatchEvent(new Event('beforeprint'));
    expect(printed()).toEqual(rowsOf(5_000).map((r) => r.id));
    expect(onScreen()).toBeLessThan(200);
    act(() => {
      window.dispatchEvent(new Event('afterprint'));
    });
    expect(printed()).toEqual([]);
    expect(bodyRows()[0].getAttribute('data-row-id')).toBe('1');
  });

  it('shows the empty text only for an empty list', () => {
    const { rerender } = render(
      <DataTable columns={columns} rows={[]} rowKey={(r) => r.id} emptyText="Nothing here" />,
    );
    expect(screen.getByText('Nothing here')).toBeTruthy();
    rerender(<DataTable columns={columns} rows={rowsOf(1)} rowKey={(r) => r.id} emptyText="Nothing here" />);
    expect(screen.queryByText('Nothing here')).toBeNull();
    expect(screen.getByText('Row 1')).toBeTruthy();
  });

  it.each([
    ['a short list', 3],
    ['a long list', 5_000],
  ])('a row click in %s hands over that row', (_name, count) => {
    const open = vi.fn();
    render(
      <DataTable
        columns={columns}
        rows={rowsOf(count)}
        rowKey={(r) => r.id}
        rowAttributes={(r) => ({ 'data-row-id': r.id })}
        onRowClick={open}
      />,
    );
    fireEvent.click(screen.getByText('Row 2'));
    expect(open).toHaveBeenCalledTimes(1);
    expect(open).toHaveBeenCalledWith({ id: 2, name: 'Row 2' });
  });
});
