import { describe, expect, it } from 'vitest';
import { filterByTexts, searchTexts } from './useSearchFilter';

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
