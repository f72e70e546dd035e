import { act, render } from '@testing-library/react';
import { createElement } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { usePickKeys, type PickKeys } from './usePickKeys';

const rows = Array.from({ length: 100 }, (_, i) => `row ${i}`);

// The hook in a dialog of its own: the keys act only while focus is inside the dialog.
function renderPicker(onPick: (row: string) => void) {
  const seen: { current: PickKeys<string> | null } = { current: null };
  function Picker() {
    const keys = usePickKeys(true, rows, onPick, () => undefined);
    seen.current = keys;
    return createElement('div', { role: 'dialog' }, createElement('input', { ref: keys.inputRef }));
  }
  render(createElement(Picker));
  return seen;
}

const press = (key: string) => document.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true }));

describe('pick dialog keys', () => {
  // A held arrow key repeats faster than a long list renders: every press counts, none is lost
  // to a highlight not yet drawn.
  it.each([
    { keys: ['ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown'], active: 5 },
    { keys: ['PageDown', 'PageDown', 'ArrowUp'], active: 19 },
    { keys: Array<string>(150).fill('ArrowDown'), active: 99 },
    { keys: ['ArrowDown', 'ArrowUp', 'ArrowUp', 'ArrowUp'], active: 0 },
  ])('$keys.length keys between two renders move the highlight to $active', ({ keys, active }) => {
    const seen = renderPicker(vi.fn());
    act(() => keys.forEach(press));
    expect(seen.current?.active).toBe(active);
  });

  it('Enter picks the row the presses before it reached', () => {
    const onPick = vi.fn();
    renderPicker(onPick);
    act(() => ['ArrowDown', 'ArrowDown'].forEach(press));
    act(() => press('Enter'));
    expect(onPick).toHaveBeenCalledWith('row 2');
  });
});
