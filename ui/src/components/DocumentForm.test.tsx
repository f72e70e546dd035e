import { describe, expect, it, vi } from 'vitest';
import { act, fireEvent, render, renderHook, screen, within } from '@testing-library/react';
import { useState } from 'react';
import { Harness } from '../testSupport/harness';
import { LineEntry, useDocumentPost } from './DocumentForm';

interface Line {
  name: string;
}

function renderEntry(lines: Line[], handlers: { onAdd?: () => void; onRemove?: (i: number) => void } = {}) {
  render(
    <Harness>
      <LineEntry<Line>
        addLabel="Add Line"
        product={{ label: 'Product', options: [], value: '', onChange: () => {}, placeholder: 'Pick' }}
        quantity="3"
        onQuantity={() => {}}
        price={{ label: 'Cost', name: 'cost', value: '2', onChange: () => {} }}
        onAdd={handlers.onAdd ?? (() => {})}
        columns={[{ key: 'name', header: 'Name', cell: (l) => l.name }]}
        lines={lines}
        removeLabel="Remove Line"
        onRemove={handlers.onRemove ?? (() => {})}
        emptyText="No lines yet."
        testId="lines"
      />
    </Harness>,
  );
}

describe('LineEntry', () => {
  it('numbers the lines and removes the one whose button is pressed', () => {
    const onRemove = vi.fn();
    renderEntry([{ name: 'first' }, { name: 'second' }, { name: 'third' }], { onRemove });
    const rows = within(screen.getByTestId('lines')).getAllByRole('row').slice(1);
    expect(rows.map((r) => r.textContent)).toEqual(['1first', '2second', '3third']);
    fireEvent.click(within(rows[1]).getByRole('button', { name: 'Remove Line' }));
    expect(onRemove).toHaveBeenCalledWith(1);
  });

  it('shows the empty text without lines and adds through its button', () => {
    const onAdd = vi.fn();
    renderEntry([], { onAdd });
    expect(screen.getByTestId('lines').textContent).toContain('No lines yet.');
    fireEvent.click(screen.getByRole('button', { name: 'Add Line' }));
    expect(onAdd).toHaveBeenCalledTimes(1);
  });
});

describe('LineEntry number fields', () => {
  // The page keeps the texts; the entry reads them by the pages' one rule.
  function TypedEntry({ onAdd }: { onAdd: () => void }) {
    const [quantity, setQuantity] = useState('1');
    const [cost, setCost] = useState('0');
    return (
      <LineEntry<Line>
        addLabel="Add Line"
        product={{ label: 'Product', options: [], value: '', onChange: () => {}, placeholder: 'Pick' }}
        quantity={quantity}
        onQuantity={setQuantity}
        price={{ label: 'Cost', name: 'cost', value: cost, onChange: setCost }}
        onAdd={onAdd}
        columns={[{ key: 'name', header: 'Name', cell: (l) => l.name }]}
        lines={[]}
        removeLabel="Remove Line"
        onRemove={() => {}}
        emptyText="No lines yet."
        testId="lines"
      />
    );
  }

  it.each([
    ['quantity', '1,200', null],
    ['quantity', '12.5', 'Whole number only'],
    ['cost', '1,250.00', null],
    ['cost', '727,25', 'Not a number (e.g. 1,250.50)'],
    ['cost', '12a', 'Not a number (e.g. 1,250.50)'],
  ])('%s typed key by key as %j stays as typed; a refused text holds the line back', (name, typed, note) => {
    const onAdd = vi.fn();
    render(
      <Harness>
        <TypedEntry onAdd={onAdd} />
      </Harness>,
    );
    const field = document.querySelector(`input[name="${name}"]`) as HTMLInputElement;
    fireEvent.change(field, { target: { value: '' } });
    for (let n = 1; n <= typed.length; n++) {
      fireEvent.change(field, { target: { value: typed.slice(0, n) } });
      expect(field.value).toBe(typed.slice(0, n));
    }
    expect(screen.queryByTestId('number-refusal')?.textContent ?? null).toBe(note);
    fireEvent.click(screen.getByRole('button', { name: 'Add Line' }));
    expect(onAdd).toHaveBeenCalledTimes(note === null ? 1 : 0);
  });
});

describe('useDocumentPost', () => {
  const texts = {
    posted: 'Posted.',
    postedTitle: 'POSTED',
    postedStatus: 'Posted, stock updated.',
    failedTitle: 'FAILED',
    failedPrefix: 'Error posting: ',
  };

  it.each([
    ['success', () => Promise.resolve(true), { text: 'Posted, stock updated.', kind: 'success' }, 1],
    [
      'failure',
      () => Promise.reject('INSUFFICIENT_STOCK: batch B-1'),
      { text: 'Error posting: INSUFFICIENT_STOCK: batch B-1', kind: 'error' },
      0,
    ],
  ])('after a %s: the status line, and the lines cleared only after success', async (_case, send, status, posted) => {
    const onPosted = vi.fn();
    const { result } = renderHook(() => useDocumentPost(), { wrapper: Harness });
    await act(() => result.current.post(send, texts, onPosted));
    expect(result.current.status).toEqual(status);
    expect(result.current.posting).toBe(false);
    expect(onPosted).toHaveBeenCalledTimes(posted);
  });
});
