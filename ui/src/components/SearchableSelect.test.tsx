import { fireEvent, render, screen } from '@testing-library/react';
import SearchableSelect, { filterOptions, findSelected, type SelectOption } from './SearchableSelect';

const options: SelectOption[] = [
  { value: '1', label: 'City Pharmacy', code: 'C-001', town: 'Central', phone: '042-111' },
  { value: '2', label: 'Model Town Chemist', code: 'C-002', town: 'Model Town', address: 'Main Boulevard' },
  { value: '3', label: 'Amoxil 500mg', code: 'AMX-500', storeType: 'sales' },
];

describe('matching', () => {
  it.each([
    ['', ['1', '2', '3']],
    ['  city ', ['1']],
    ['model boulevard', ['2']],
    ['town chemist', ['2']],
    ['amx sales', ['3']],
    ['042', ['1']],
    ['central chemist', []],
  ])('"%s" keeps %j', (search, values) => {
    expect(filterOptions(options, search).map((o) => o.value)).toEqual(values);
  });
});

// Codes that are numbers: a customer coded "2" after one whose phone holds a 2, and an item whose SKU
// is another item's id.
const CUSTOMERS: SelectOption[] = [
  { value: '1', label: 'Alpha Traders', code: '1', phone: '042-222-111' },
  { value: '2', label: 'Beta Chemists', code: '2' },
];
const ITEMS: SelectOption[] = [
  { value: '1', label: 'Alpha Syrup', code: '2' },
  { value: '2', label: 'Beta Tabs', code: 'BT' },
];

describe('what was typed is what is picked', () => {
  it.each([
    ['2', ['2', '1']], // the exact code before a phone that holds it
    [' 2 ', ['2', '1']],
    ['1', ['1']],
    ['22', ['1']],
  ])('customers found by "%s" are %j, in that order', (search, values) => {
    expect(filterOptions(CUSTOMERS, search).map((o) => o.value)).toEqual(values);
  });

  it('keeps its own order where no code is the whole search', () => {
    expect(filterOptions(options, 'c-00').map((o) => o.value)).toEqual(['1', '2']);
    expect(filterOptions(options, 'amx-500').map((o) => o.value)).toEqual(['3']);
  });

  it.each([
    ['items', '2', 'Beta Tabs'], // not the item whose SKU is "2"
    ['items', '1', 'Alpha Syrup'],
    ['options', '2', 'Model Town Chemist'],
    ['options', 'AMX-500', undefined], // a code is no value
    ['options', '', undefined],
  ])('among the %s, value %j shows %j', (list, value, label) => {
    expect(findSelected(list === 'items' ? ITEMS : options, value)?.label).toBe(label);
  });

  it('"2" and Enter picks the customer coded 2', () => {
    const onChange = vi.fn();
    render(<SearchableSelect options={CUSTOMERS} value="1" onChange={onChange} />);
    fireEvent.click(screen.getByRole('combobox'));
    const search = screen.getByPlaceholderText(/Type to search/);
    fireEvent.change(search, { target: { value: '2' } });
    fireEvent.keyDown(search, { key: 'Enter' });
    expect(onChange).toHaveBeenCalledWith('2', CUSTOMERS[1]);
  });

  it('a picked item shows its own label, not that of the item whose SKU is its id', () => {
    render(<SearchableSelect options={ITEMS} value="2" onChange={vi.fn()} />);
    const shown = screen.getByRole('combobox').textContent;
    expect(shown).toContain('Beta Tabs');
    expect(shown).not.toContain('Alpha Syrup');
  });
});

describe('picking', () => {
  it('opens with the keyboard, moves with the arrows and picks with Enter', () => {
    const onChange = vi.fn();
    render(<SearchableSelect options={options} value="" onChange={onChange} placeholder="Pick one" />);
    const trigger = screen.getByRole('combobox');
    expect(trigger.textContent).toContain('Pick one');
    fireEvent.keyDown(trigger, { key: 'ArrowDown' });
    const search = screen.getByPlaceholderText('Type to search (multi-word, SKU, formula, DSL, town)...');
    expect(document.activeElement).toBe(search);
    expect(screen.getByText(/Showing 3 matching options/)).toBeTruthy();
    fireEvent.change(search, { target: { value: 'c-00' } });
    fireEvent.keyDown(search, { key: 'ArrowDown' });
    fireEvent.keyDown(search, { key: 'Enter' });
    expect(onChange).toHaveBeenCalledWith('2', options[1]);
    expect(screen.queryByRole('listbox')).toBeNull();
  });

  it('shows no-match text with a clear button, and the cross clears the value', () => {
    const onChange = vi.fn();
    render(<SearchableSelect options={options} value="1" onChange={onChange} />);
    fireEvent.click(screen.getByRole('combobox'));
    const search = screen.getByPlaceholderText(/Type to search/);
    fireEvent.change(search, { target: { value: 'zzz' } });
    expect(screen.getByText(/No matching records found for “zzz”/)).toBeTruthy();
    expect(screen.getByText(/Showing 0 matching options/)).toBeTruthy();
    fireEvent.click(screen.getByText('Clear search filter'));
    expect(screen.getByText(/Showing 3 matching options/)).toBeTruthy();
    fireEvent.keyDown(screen.getByPlaceholderText(/Type to search/), { key: 'Escape' });
    expect(screen.queryByRole('listbox')).toBeNull();
    fireEvent.click(screen.getByLabelText('Clear'));
    expect(onChange).toHaveBeenCalledWith('', undefined);
  });

  it('renders a few of 20,000 options, and the keyboard still reaches and picks any match', () => {
    const many: SelectOption[] = Array.from({ length: 20000 }, (_, i) => ({
      value: String(i + 1),
      label: `Product ${i + 1}`,
      code: `SKU-${100000 + i + 1}`,
    }));
    const onChange = vi.fn();
    render(<SearchableSelect options={many} value="" onChange={onChange} />);
    fireEvent.click(screen.getByRole('combobox'));
    expect(screen.getByText(/Showing 20000 matching options/)).toBeTruthy();
    expect(screen.getAllByRole('option').length).toBeLessThan(100);
    const search = screen.getByPlaceholderText(/Type to search/);
    fireEvent.change(search, { target: { value: 'product 1999' } });
    expect(screen.getByText(/Showing 12 matching options/)).toBeTruthy(); // 1999, 11999 and 19990-19999
    for (let i = 0; i < 11; i++) fireEvent.keyDown(search, { key: 'ArrowDown' });
    fireEvent.keyDown(search, { key: 'Enter' });
    expect(onChange).toHaveBeenCalledWith('19999', many[19998]);
  });
});

describe('focus after the list closes', () => {
  it.each([
    ['a pick with Enter', (search: HTMLElement) => fireEvent.keyDown(search, { key: 'Enter' })],
    ['Escape', (search: HTMLElement) => fireEvent.keyDown(search, { key: 'Escape' })],
    ['a click on an option', () => fireEvent.click(screen.getByText('Model Town Chemist'))],
  ])('%s leaves the focus on the field, not on the page', (_case, close) => {
    render(<SearchableSelect options={options} value="1" onChange={vi.fn()} />);
    const trigger = screen.getByRole('combobox');
    fireEvent.keyDown(trigger, { key: 'ArrowDown' });
    close(screen.getByPlaceholderText(/Type to search/));
    expect(screen.queryByRole('listbox')).toBeNull();
    expect(document.activeElement).toBe(trigger);
  });

  it('leaves the focus where the page moved it on a pick', () => {
    render(
      <>
        <SearchableSelect options={options} value="" onChange={() => screen.getByLabelText('Qty').focus()} />
        <input aria-label="Qty" />
      </>,
    );
    fireEvent.keyDown(screen.getByRole('combobox'), { key: 'ArrowDown' });
    fireEvent.keyDown(screen.getByPlaceholderText(/Type to search/), { key: 'Enter' });
    expect(document.activeElement).toBe(screen.getByLabelText('Qty'));
  });

  it('keeps the focus on the field when the cross clears it', () => {
    render(<SearchableSelect options={options} value="1" onChange={vi.fn()} />);
    fireEvent.click(screen.getByLabelText('Clear'));
    expect(document.activeElement).toBe(screen.getByRole('combobox'));
  });
});
