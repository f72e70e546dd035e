import { act, render, screen } from '@testing-library/react';
import { DICTIONARY } from './dictionary';
import { LanguageProvider, translate, useTranslation, LANGUAGE_STORAGE_KEY } from './LanguageProvider';

function Probe({ k, fallback }: { k: string; fallback?: string }) {
  const { t, dir, language, setLanguage } = useTranslation();
  return (
    <div>
      <span data-testid="text">{t(k, fallback)}</span>
      <span data-testid="dir">{dir}</span>
      <span data-testid="lang">{language}</span>
      <button onClick={() => setLanguage('ur')}>ur</button>
      <button onClick={() => setLanguage('en')}>en</button>
    </div>
  );
}

beforeEach(() => {
  localStorage.clear();
  document.documentElement.setAttribute('lang', 'en');
  document.documentElement.removeAttribute('dir');
});

describe('translation table', () => {
  it('has 183 English keys and 180 Urdu and Roman Urdu keys in the same order, none empty', () => {
    const en = Object.keys(DICTIONARY.en);
    expect(en).toHaveLength(183);
    const lacking = ['credit_limit_label', 'max_days_label', 'curr_balance_label'];
    for (const lang of ['ur', 'roman_ur'] as const) {
      expect(Object.keys(DICTIONARY[lang])).toEqual(en.filter((k) => !lacking.includes(k)));
      for (const text of Object.values(DICTIONARY[lang])) expect(text).not.toBe('');
    }
  });

  it('keeps the hot-key marks of the English texts', () => {
    const marks = (s: string) => s.match(/\[[^\]]*F\d+[^\]]*\]|\(F\d+\)/g) ?? [];
    for (const lang of ['ur', 'roman_ur'] as const) {
      for (const [key, text] of Object.entries(DICTIONARY[lang])) {
        expect([key, marks(text)]).toEqual([key, marks(DICTIONARY.en[key])]);
      }
    }
  });
});

describe('lookup chain', () => {
  it.each([
    ['ur', 'btn_save', undefined, 'محفوظ کریں'],
    ['roman_ur', 'credit_limit_label', undefined, 'Credit Limit:'],
    ['roman_ur', 'btn_cancel', 'x', 'Mansookh'],
    ['xx', 'btn_save', undefined, 'Save'],
    ['ur', 'nav_dummy_vault', 'Dummy Memos Vault', 'Dummy Memos Vault'],
    ['ur', 'nav_dummy_vault', '', 'nav_dummy_vault'],
    ['en', 'no_such_key', undefined, 'no_such_key'],
  ])('%s %s (fallback %s) → %s', (lang, key, fallback, expected) => {
    expect(translate(lang, key, fallback)).toBe(expected);
  });

  it('outside a provider gives the fallback or the key, never the table', () => {
    render(<Probe k="btn_save" />);
    expect(screen.getByTestId('text').textContent).toBe('btn_save');
  });
});

describe('LanguageProvider', () => {
  it('restores a stored Urdu choice onto the page root', () => {
    localStorage.setItem(LANGUAGE_STORAGE_KEY, 'ur');
    render(
      <LanguageProvider>
        <Probe k="btn_save" />
      </LanguageProvider>,
    );
    expect(document.documentElement.getAttribute('lang')).toBe('ur');
    expect(document.documentElement.getAttribute('dir')).toBe('rtl');
    expect(screen.getByTestId('dir').textContent).toBe('rtl');
    expect(screen.getByTestId('text').textContent).toBe('محفوظ کریں');
  });

  it.each(['', 'fr', 'UR'])('ignores the stored value %j', (stored) => {
    localStorage.setItem(LANGUAGE_STORAGE_KEY, stored);
    render(
      <LanguageProvider>
        <Probe k="btn_save" />
      </LanguageProvider>,
    );
    expect(screen.getByTestId('lang').textContent).toBe('en');
    expect(document.documentElement.hasAttribute('dir')).toBe(false);
  });

  it('setLanguage stores the code and mirrors it on the root', () => {
    render(
      <LanguageProvider>
        <Probe k="btn_save" />
      </LanguageProvider>,
    );
    act(() => screen.getByText('ur').click());
    expect(document.documentElement.getAttribute('dir')).toBe('rtl');
    act(() => screen.getByText('en').click());
    expect(document.documentElement.getAttribute('lang')).toBe('en');
    expect(document.documentElement.getAttribute('dir')).toBe('ltr');
    expect(localStorage.getItem(LANGUAGE_STORAGE_KEY)).toBe('en');
  });
});
