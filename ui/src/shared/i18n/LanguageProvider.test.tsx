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

describe('fixed texts in three languages', () => {
  it.each([
    ['app_title', 'Orvanta', 'اوروانٹا', 'Orvanta'],
    ['app_subtitle', 'Enterprise Edition', 'انٹرپرائز ایڈیشن', 'Enterprise Edition'],
    ['nav_language', 'Language', 'زبان (Language)', 'Zuban (Language)'],
    ['alerts_title', 'ALERTS', 'الرٹس و اطلاعات', 'ALERTS & ILAAN'],
    ['btn_save', 'Save', 'محفوظ کریں', 'Mehfooz Karein'],
    ['btn_cancel', 'Cancel', 'منسوخ', 'Mansookh'],
    ['col_debit', 'Debit', 'نام (ڈیبٹ)', 'Debit (Naam)'],
    ['col_credit', 'Credit', 'جمع (کریڈٹ)', 'Credit (Jama)'],
    [
      'no_recent_transactions',
      'No transactions recorded. Press [F2] to issue the first cash memo.',
      'کوئی ریکارڈ موجود نہیں۔ نیا کیش میمو بنانے کے لیے [F2] دبائیں۔',
      'Koi record mojood nahi. Naya bill bananay ke liye [F2] dabayein.',
    ],
    [
      'aml_dummy_badge',
      'ISOLATED DUMMY RECORD — EXCLUDED FROM BUSINESS LEDGER',
      'علیحدہ ڈمی میمو — مین بزنس کھاتہ سے الگ',
      'ISOLATED DUMMY RECORD — MAIN BUSINESS LEDGER SE ALAG',
    ],
    [
      'ctx_view_edit_bill',
      'View / Inspect Invoice Details',
      'بل کی تفصیل دیکھیں و ایڈٹ کریں',
      'Bill Ki Tafseel Dekhein & Edit Karein',
    ],
    [
      'ctx_print_duplicate',
      'Print Duplicate Cash Memo',
      'ڈپلیکیٹ کیش میمو پرنٹ کریں',
      'Duplicate Cash Memo Print Karein',
    ],
    ['ctx_view_audit', 'View Financial Audit Trail', 'مالیاتی آڈٹ ٹریل دیکھیں', 'Audit & Tabdeeli Ki History Dekhein'],
    ['ctx_toggle_post', 'Toggle Post / Un-Post State', 'بل پوسٹ / ان پوسٹ کریں', 'Bill Post / Un-Post Karein'],
    [
      'ctx_flag_suspicious',
      'Flag Suspicious / AML Violation',
      'مشکوک ٹرانزیکشن مارک کریں',
      'Mashkook Bill Mark Karein',
    ],
    ['ctx_isolate_dummy', 'Lock & Isolate as Dummy Memo', 'بطور ڈمی میمو محفوظ کریں', 'Bataur Dummy Memo Lock Karein'],
    ['ctx_copy_invoice', 'Copy Invoice Number', 'انوائس نمبر کاپی کریں', 'Invoice Number Copy Karein'],
    ['ctx_open_khata', 'Open Customer Account Ledger', 'کھاتہ / پارٹی لیجر کھولیں', 'Khata / Party Ledger Kholein'],
    [
      'ctx_quick_crv',
      'Quick Cash Receipt Voucher (CRV)',
      'فوری کیش وصولی واؤچر (CRV)',
      'Fori Cash Wasooli Voucher (CRV)',
    ],
    [
      'ctx_view_stock_batches',
      'View Live Stock Batches (FEFO)',
      'اسٹاک کارڈ اور بیچز دیکھیں',
      'Stock Card & Batches Dekhein',
    ],
    [
      'ctx_stock_inward',
      'Record Stock Inward (F6)',
      'مال آمد / خریداری درج کریں (F6)',
      'Maal Aamad / Khareedari Darj Karein (F6)',
    ],
    ['ctx_copy_sku', 'Copy Product SKU & Details', 'پروڈکٹ ایس کے یو کاپی کریں', 'Product SKU & Naam Copy Karein'],
    ['btn_khata_book', 'Party Ledger [F8]', 'کھاتہ بک لیجر [F8]', 'Khata Book Ledger [F8]'],
  ])('%s', (key, en, ur, roman) => {
    expect([DICTIONARY.en[key], DICTIONARY.ur[key], DICTIONARY.roman_ur[key]]).toEqual([en, ur, roman]);
  });

  it('Urdu texts are in Urdu script and Roman Urdu texts in Latin letters', () => {
    const arabicScript = /[\u0600-\u06FF]/;
    for (const [key, text] of Object.entries(DICTIONARY.ur))
      expect([key, arabicScript.test(text)]).toEqual([key, true]);
    for (const [key, text] of Object.entries(DICTIONARY.roman_ur))
      expect([key, arabicScript.test(text)]).toEqual([key, false]);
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
