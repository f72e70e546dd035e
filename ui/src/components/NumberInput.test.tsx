import { fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { Harness } from '../testSupport/harness';
import { LANGUAGE_STORAGE_KEY } from '../shared/i18n/LanguageProvider';
import NumberInput from './NumberInput';

function Bound({ whole = false }: { whole?: boolean }) {
  const [text, setText] = useState('');
  return (
    <Harness>
      <form>
        <NumberInput name="amount" whole={whole} value={text} onChange={setText} />
      </form>
    </Harness>
  );
}

const field = () => screen.getByRole('textbox') as HTMLInputElement;
const note = () => screen.queryByTestId('number-refusal');

afterEach(() => localStorage.clear());

describe('the shared number field', () => {
  it('is a text field the web view reads no number from, with a keypad hint', () => {
    render(<Bound />);
    expect([field().type, field().inputMode, field().dir]).toEqual(['text', 'decimal', 'ltr']);
  });

  // [typed, whole-number field, the refusal shown (null: none)]
  it.each<[string, boolean, string | null]>([
    ['1,250.00', false, null],
    ['', false, null],
    ['727,25', false, 'Not a number (e.g. 1,250.50)'],
    ['12', true, null],
    ['12.5', true, 'Whole number only'],
    ['1.2.3', true, 'Not a number (e.g. 1,250)'],
    ['1,5', true, 'Not a number (e.g. 1,250)'],
    ['1,5', false, 'Not a number (e.g. 1,250.50)'],
  ])('%j (whole: %s) stays as typed and says %j; a refused text fails the form', (typed, whole, refusal) => {
    render(<Bound whole={whole} />);
    fireEvent.change(field(), { target: { value: typed } });
    expect(field().value).toBe(typed);
    expect(note()?.textContent ?? null).toBe(refusal);
    expect(field().checkValidity()).toBe(refusal === null);
    expect(field().getAttribute('aria-invalid')).toBe(refusal === null ? null : 'true');
  });

  it('says so in Urdu too, the figure kept whole, left to right', async () => {
    localStorage.setItem(LANGUAGE_STORAGE_KEY, 'ur');
    render(<Bound />);
    fireEvent.change(field(), { target: { value: '727,25' } });
    const shown = await screen.findByText((_t, el) => el?.getAttribute('data-testid') === 'number-refusal');
    // The translation table has no entry for it: the English text shows, as one left-to-right run.
    expect(shown.textContent).toBe('Not a number (e.g. 1,250.50)');
    expect(shown.getAttribute('dir')).toBe('ltr');
  });
});
