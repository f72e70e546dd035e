import { renderHook } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { filterByTexts, narrow, searchTexts, useSearchMatches, type Narrowed } from './useSearchFilter';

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

describe('useSearchMatches', () => {
  const needle = (s: string) => s.trim().toLowerCase();
  const code = (r: Row) => r.code;
  // The list on view follows the text at a lower priority; a pick asks for the matches of the text in
  // the box, which the list may not show yet.
  it("answers the list on view for its own text, and a later text's own matches at once", () => {
    const { result } = renderHook(() => useSearchMatches(rows, 'pan', fields, needle, true, code));
    const { shown, matchesOf } = result.current;
    expect(shown.map((r) => r.name)).toEqual(['Panadol 500mg', 'Brufen']);
    expect(matchesOf(' PAN ')).toBe(shown);
    expect(matchesOf('pan-9').map((r) => r.name)).toEqual(['Brufen']);
    expect(matchesOf('amox').map((r) => r.name)).toEqual(['Amoxil']);
    expect(matchesOf('')).toBe(rows);
    // A later key's look among the last matches leaves the list on view as it was.
    expect(result.current.shown).toBe(shown);
  });
});
