import { describe, expect, it } from 'vitest';
import { filterByTexts, narrow, searchTexts, type Narrowed } from './useSearchFilter';

interface Row {
  name: string;
  code: string | null;
}
const fields = (r: Row) => [r.name, r.code];
const rows: Row[] = [
  { name: 'Panadol 500mg', code: 'SKU-1' },
  { name: 'Amoxil', code: null },
  { name: 'Brufen', code: 'PAN-9' },
];

describe('searchTexts and filterByTexts', () => {
  const texts = searchTexts(rows, fields);
  it.each([
    ['', ['Panadol 500mg', 'Amoxil', 'Brufen']],
    ['pan', ['Panadol 500mg', 'Brufen']],
    ['sku-1', ['Panadol 500mg']],
    ['amox', ['Amoxil']],
    // a needle never matches across two fields
    ['mgsku', []],
    ['zzz', []],
  ])('%j keeps the matching rows in order', (needle, names) => {
    expect(filterByTexts(rows, texts, needle).map((r) => r.name)).toEqual(names);
  });
  it('answers the same list for an empty needle', () => {
    expect(filterByTexts(rows, texts, '')).toBe(rows);
  });
});

describe('narrow', () => {
  const list: Row[] = [
    { name: 'Panadol 500mg', code: 'SKU-1' },
    { name: 'Panadol Extra', code: 'SKU-2' },
    { name: 'Amoxil 500mg', code: 'AMX-5' },
    { name: 'Pantop', code: null },
    { name: 'Brufen', code: 'PAN-9' },
  ];
  const texts = searchTexts(list, fields);
  const names = (kept: number[], of: readonly Row[] = list) => kept.map((i) => of[i].name);

  it('keeps what a full filter keeps at every key: typing on, back, over and again', () => {
    let last: Narrowed | null = null;
    for (const needle of ['p', 'pa', 'pan', 'pana', 'pa', 'pant', 'x', 'a', 'am', '500', '500m']) {
      const step = narrow(texts, needle, last);
      expect(names(step.kept), needle).toEqual(filterByTexts(list, texts, needle).map((r) => r.name));
      last = step;
    }
  });

  it('does not take what was kept for another list', () => {
    const first = narrow(texts, 'pan', null);
    const other: Row[] = [{ name: 'Panther', code: null }, ...list];
    const otherTexts = searchTexts(other, fields);
    expect(names(narrow(otherTexts, 'pant', first).kept, other)).toEqual(['Panther', 'Pantop']);
  });
});
