import { render } from '@testing-library/react';
import BidiText, { bidiParts } from './BidiText';

describe('bidiParts', () => {
  it.each([
    [
      'Urdu with a code in brackets',
      'قریب الختم میعاد (<90d)',
      [
        ['قریب الختم میعاد', false],
        [' ', false],
        ['(<90d)', true],
      ],
    ],
    [
      'Urdu with a time range',
      'غیر اوقات کے لین دین (11 PM - 6 AM)',
      [
        ['غیر اوقات کے لین دین', false],
        [' ', false],
        ['(11 PM - 6 AM)', true],
      ],
    ],
    ['English only', 'Near Expiry (<90d)', [['Near Expiry (<90d)', true]]],
    [
      'English with an Urdu gloss in brackets: the brackets stay around the Urdu',
      'Net Payable (کل رقم):',
      [
        ['Net Payable', true],
        [' (', false],
        ['کل رقم', false],
        ['):', false],
      ],
    ],
    [
      'a figure after a bracketed Urdu gloss',
      'Net Balance Receivable (بقایا): Rs. 1,000.00',
      [
        ['Net Balance Receivable', true],
        [' (', false],
        ['بقایا', false],
        ['): ', false],
        ['Rs. 1,000.00', true],
      ],
    ],
    [
      'a code between Urdu words',
      'کھاتہ بک لیجر [F8] دیکھیں',
      [
        ['کھاتہ بک لیجر', false],
        [' ', false],
        ['[F8]', true],
        [' ', false],
        ['دیکھیں', false],
      ],
    ],
    ['Urdu only', 'اسٹاک و بیچز', [['اسٹاک و بیچز', false]]],
    [
      'signs without letters or figures stay as they are',
      'اسٹاک - بیچز',
      [
        ['اسٹاک', false],
        [' - ', false],
        ['بیچز', false],
      ],
    ],
    ['empty', '', []],
  ])('%s', (_name, text, expected) => {
    expect(bidiParts(text).map((p) => [p.text, p.ltr])).toEqual(expected);
  });

  it('keeps the whole text, in order', () => {
    const { container } = render(<BidiText>{'غیر اوقات کے لین دین (11 PM - 6 AM)'}</BidiText>);
    expect(container.textContent).toBe('غیر اوقات کے لین دین (11 PM - 6 AM)');
    expect(container.querySelector('bdi[dir="ltr"]')?.textContent).toBe('(11 PM - 6 AM)');
  });
});
