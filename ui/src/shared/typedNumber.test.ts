import { describe, expect, it } from 'vitest';
import { numberOr, numberText, readTypedNumber, textFor, type TypedNumber } from './typedNumber';

const num = (value: number): TypedNumber => ({ kind: 'number', value });
const notNumber: TypedNumber = { kind: 'refused', refusal: 'not_a_number' };
const notWhole: TypedNumber = { kind: 'refused', refusal: 'not_whole' };
const empty: TypedNumber = { kind: 'empty' };

describe('a typed number', () => {
  // [typed, as a decimal field reads it, as a whole-number field reads it]
  it.each<[string, TypedNumber, TypedNumber]>([
    ['727.25', num(727.25), notWhole],
    ['1,250.00', num(1250), num(1250)],
    ['1,250', num(1250), num(1250)],
    ['12,500,000.5', num(12500000.5), notWhole],
    ['1250', num(1250), num(1250)],
    ['0', num(0), num(0)],
    ['0.5', num(0.5), notWhole],
    ['.5', num(0.5), notWhole],
    ['5.', num(5), num(5)],
    ['12.0', num(12), num(12)],
    ['007', num(7), num(7)],
    [' 42 ', num(42), num(42)],
    // a decimal comma, a comma not between groups of three, several points, letters, signs
    ['727,25', notNumber, notNumber],
    ['1,2500', notNumber, notNumber],
    ['12,50', notNumber, notNumber],
    ['1250,000', notNumber, notNumber],
    ['0,500', notNumber, notNumber],
    [',250', notNumber, notNumber],
    ['1,', notNumber, notNumber],
    ['1,250,00', notNumber, notNumber],
    ['1,250.00,5', notNumber, notNumber],
    ['1.2.3', notNumber, notNumber],
    ['1.250,00', notNumber, notNumber],
    ['12a', notNumber, notNumber],
    ['-5', notNumber, notNumber],
    ['+5', notNumber, notNumber],
    ['1e3', notNumber, notNumber],
    ['0x10', notNumber, notNumber],
    ['Infinity', notNumber, notNumber],
    ['.', notNumber, notNumber],
    ['1 250', notNumber, notNumber],
    ['١٢٣', notNumber, notNumber],
    ['9'.repeat(400), notNumber, notNumber],
    ['', empty, empty],
    ['   ', empty, empty],
  ])('%j reads as %o, in a whole-number field as %o', (typed, decimal, whole) => {
    expect(readTypedNumber(typed)).toEqual(decimal);
    expect(readTypedNumber(typed, true)).toEqual(whole);
  });

  it('gives the empty meaning of a blank field, and null for a refused text', () => {
    expect([numberOr('', 1, true), numberOr('3', 1, true), numberOr('2.5', 1, true), numberOr('2,5', 0)]).toEqual([
      1,
      3,
      null,
      null,
    ]);
  });
});

describe('a number the page puts into a field', () => {
  it.each([
    [727.25, '727.25'],
    [1250, '1250'],
    [1250000.5, '1250000.5'],
    [0.0000001, '0.0000001'],
    [1e21, '1000000000000000000000'],
    [0, '0'],
  ])('%s is written %j, which reads back as the same value', (n, text) => {
    expect(numberText(n)).toBe(text);
    expect(readTypedNumber(text)).toEqual(num(n));
  });

  it('keeps the text as typed while it reads as the value, else writes the value', () => {
    expect([
      textFor('1,250', 1250),
      textFor('1250.', 1250),
      textFor('', 0),
      textFor('18', 17),
      textFor('12,5', 18),
    ]).toEqual(['1,250', '1250.', '', '17', '18']);
  });
});
