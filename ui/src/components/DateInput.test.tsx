import { act, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import DateInput from './DateInput';

/** A page's form key bound to the field, with every stored value kept. */
function Bound({ initial = '', seen }: { initial?: string; seen: string[] }) {
  const [value, setValue] = useState(initial);
  return (
    <form>
      <DateInput
        name="expiryDate"
        value={value}
        onChange={(iso) => {
          seen.push(iso);
          setValue(iso);
        }}
      />
      <output data-testid="stored">{value}</output>
      <button type="button" onClick={() => setValue('')}>
        Reset
      </button>
    </form>
  );
}

const field = () => screen.getByRole('textbox') as HTMLInputElement;
const stored = () => screen.getByTestId('stored').textContent;
/** What a submit would find (an invalid field also shows its hint). */
function valid() {
  let ok = false;
  act(() => {
    ok = field().checkValidity();
  });
  return ok;
}

/** Types the keys one by one at the end of the field. */
function type(keys: string) {
  for (const key of keys) fireEvent.change(field(), { target: { value: field().value + key } });
}

describe('the shared date field', () => {
  it('is empty with a format hint, and stores the ISO date once the digits make a whole day', () => {
    const seen: string[] = [];
    render(<Bound seen={seen} />);
    expect([field().type, field().value, field().placeholder]).toEqual(['text', '', 'MM/DD/YYYY']);
    type('0731202');
    expect(stored()).toBe('');
    type('9');
    expect([field().value, stored()]).toEqual(['07/31/2029', '2029-07-31']);
    // Backspace takes the stored date back out; only changes are reported.
    fireEvent.change(field(), { target: { value: '07/31/202' } });
    expect(stored()).toBe('');
    expect(seen).toEqual(['2029-07-31', '']);
  });

  it('holds the form back with a hint while the date is half typed or no real day', () => {
    render(<Bound seen={[]} />);
    type('0731');
    expect(field().validity.valid).toBe(false);
    expect(screen.queryByText('Enter the date as MM/DD/YYYY')).toBeNull();
    fireEvent.blur(field());
    expect(screen.getByText('Enter the date as MM/DD/YYYY')).toBeTruthy();
    expect(field().getAttribute('aria-invalid')).toBe('true');

    type('2029');
    expect(valid()).toBe(true);
    expect(screen.queryByText(/Enter the date/)).toBeNull();

    fireEvent.change(field(), { target: { value: '' } });
    type('02302029');
    expect(screen.getByText('No such date: 02/30/2029')).toBeTruthy();
    expect([valid(), stored()]).toEqual([false, '']);
  });

  it('takes an ISO date keyed year first, and refuses a year outside 1900 to 2200', () => {
    const seen: string[] = [];
    render(<Bound seen={seen} />);
    type('2027-01-30');
    expect([field().value, stored()]).toEqual(['01/30/2027', '2027-01-30']);

    fireEvent.change(field(), { target: { value: '' } });
    type('02027013');
    expect(screen.getByText('Enter a year from 1900 to 2200')).toBeTruthy();
    expect([valid(), stored()]).toEqual([false, '']);
    expect(seen).toEqual(['2027-01-30', '']);
  });

  // Typed key by key: what the field then shows and says, and that nothing is stored. A year keyed
  // first is a year whatever its value; a day keyed first stays as typed.
  it.each([
    ['31/12/2027', '31/12/2027', 'Enter the date as MM/DD/YYYY'],
    ['25-12-2027', '25-12-2027', 'Enter the date as MM/DD/YYYY'],
    ['1899-12-31', '12/31/1899', 'Enter a year from 1900 to 2200'],
    ['2201-01-01', '01/01/2201', 'Enter a year from 1900 to 2200'],
    ['0999-12-31', '12/31/0999', 'Enter a year from 1900 to 2200'],
    ['02/30/2029', '02/30/2029', 'No such date: 02/30/2029'],
  ])('keys %s show %s and say "%s"', (keys, shown, says) => {
    const seen: string[] = [];
    render(<Bound seen={seen} />);
    type(keys);
    expect(field().value).toBe(shown);
    expect(screen.getByText(says)).toBeTruthy();
    expect([valid(), stored(), seen]).toEqual([false, '', []]);
  });

  it('shows a stored date and follows a value set from outside', () => {
    render(<Bound initial="2027-12-31" seen={[]} />);
    expect(field().value).toBe('12/31/2027');
    fireEvent.click(screen.getByText('Reset'));
    expect(field().value).toBe('');
    // A script filling in ISO (as the browser tests do) stores it unchanged.
    fireEvent.change(field(), { target: { value: '2030-06-30' } });
    expect([field().value, stored()]).toEqual(['06/30/2030', '2030-06-30']);
  });
});
