import { dateEntryOf, formatDateEntry, nextDateEntry, readDateEntry } from './dateEntry';

/** The field's text after the keys are typed one by one at its end, as the input event delivers them. */
const typed = (keys: string) =>
  [...keys].reduce((state, key) => nextDateEntry(state, state.text + key), { text: '', keys: '' }).text;

describe('typing a date', () => {
  it.each([
    // Digits alone move on from part to part.
    ['07312029', '07/31/2029'],
    ['12252030', '12/25/2030'],
    // A month of 2–9 or a day of 4–9 is whole at one digit.
    ['7312029', '07/31/2029'],
    ['2042031', '02/04/2031'],
    // Separators of any common kind end a one-digit part.
    ['7/31/2029', '07/31/2029'],
    ['1/5/2030', '01/05/2030'],
    ['1-2-2030', '01/02/2030'],
    ['3.1.2030', '03/01/2030'],
    ['07/31/2029', '07/31/2029'],
    // A separator that ends nothing, letters and keys past the year are dropped.
    ['07//31', '07/31'],
    ['0x7a31', '07/31'],
    ['073120291', '07/31/2029'],
    // Part-way: a separator shows once the clerk has typed it or gone past it.
    ['1', '1'],
    ['07', '07'],
    ['07/', '07/'],
    ['073', '07/3'],
    ['07312', '07/31/2'],
    // An ISO date keyed year first is read as a pasted one is (it read 02/02/7013).
    ['2027-01-30', '01/30/2027'],
    ['2027-1-5', '01/05/2027'],
    ['2027-1-2-', '01/02/2027'],
    ['1999/12/31', '12/31/1999'],
    ['2027', '02/02/7'],
    ['2027-', '2027-'],
    ['2027-01-3', '2027-01-3'],
    ['2027-1-', '2027-01-'],
    // Month and day keyed with a separator after them stay month and day.
    ['0731/2029', '07/31/2029'],
    ['1231-2029', '12/31/2029'],
    // Any four digits and a separator are a year keyed first (it read 18/09/9123).
    ['1899-12-31', '12/31/1899'],
    ['2201-1-10', '01/10/2201'],
    ['0000-01-01', '01/01/0000'],
    // A day keyed first stays as keyed (it read 03/01/1220); a start that may be one waits for the next key.
    ['31/12/2027', '31/12/2027'],
    ['25-12-2027', '25-12-2027'],
    ['13.1.2030', '13.1.2030'],
    ['3', '3'],
    ['31', '31'],
    ['315', '03/15'],
    ['2', '2'],
    ['3/', '03/'],
  ])('%s reads %s', (keys, text) => {
    expect(typed(keys)).toBe(text);
  });

  it.each([
    // Backspace: the separator it removes does not come back.
    ['07/', '07/'],
    ['07', '07'],
    ['07/31/', '07/31/'],
    ['07/31', '07/31'],
    // A whole ISO date pasted (or set by a script) turns into the typed form.
    ['2030-06-30', '06/30/2030'],
    ['2030/6/3', '06/03/2030'],
    [' 2029-07-31 ', '07/31/2029'],
  ])('the edit %j reads %s', (raw, text) => {
    expect(formatDateEntry(raw)).toBe(text);
  });
});

describe('reading the typed date', () => {
  it.each([
    ['', { kind: 'empty' }],
    ['07/31/2029', { kind: 'date', iso: '2029-07-31' }],
    ['02/29/2028', { kind: 'date', iso: '2028-02-29' }],
    ['02/29/2000', { kind: 'date', iso: '2000-02-29' }],
    ['12/31/2099', { kind: 'date', iso: '2099-12-31' }],
    ['02/29/2029', { kind: 'invalid' }],
    ['02/29/1900', { kind: 'invalid' }],
    ['04/31/2030', { kind: 'invalid' }],
    ['13/01/2029', { kind: 'misordered' }],
    ['31/12/2027', { kind: 'misordered' }],
    ['31-', { kind: 'misordered' }],
    ['00/10/2029', { kind: 'invalid' }],
    ['10/00/2029', { kind: 'invalid' }],
    ['07/31/0000', { kind: 'invalid' }],
    // Years a slip makes are refused, the bounds taken.
    ['02/02/7013', { kind: 'outOfRange' }],
    ['12/31/1899', { kind: 'outOfRange' }],
    ['01/01/2201', { kind: 'outOfRange' }],
    ['01/01/1900', { kind: 'date', iso: '1900-01-01' }],
    ['12/31/2200', { kind: 'date', iso: '2200-12-31' }],
    ['07/31/29', { kind: 'incomplete' }],
    ['07/3', { kind: 'incomplete' }],
  ])('%j is %j', (text, entry) => {
    expect(readDateEntry(text)).toEqual(entry);
  });

  it('keeps Backspace at the end as seen, and reads a paste or an edit inside as a whole', () => {
    expect(nextDateEntry({ text: '2027-', keys: '2027-' }, '2027')).toEqual({ text: '2027', keys: '2027' });
    expect(nextDateEntry({ text: '2027', keys: '2027' }, '2027-').text).toBe('2027-');
    expect(nextDateEntry({ text: '', keys: '' }, '2027-01-3').text).toBe('01/03/2027');
    expect(nextDateEntry({ text: '07/31/2029', keys: '07312029' }, '07/1/2029').text).toBe('07/01/2029');
  });

  it('shows a stored ISO date in the typed form and anything else as if typed', () => {
    expect(dateEntryOf('2029-07-31')).toBe('07/31/2029');
    expect(dateEntryOf('')).toBe('');
    expect(dateEntryOf('2029-7-3')).toBe('07/03/2029');
  });
});
