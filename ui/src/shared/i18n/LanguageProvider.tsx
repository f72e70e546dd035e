import { createContext, useCallback, useContext, useEffect, useMemo, useState, type ReactNode } from 'react';
import { DICTIONARY, type ENGLISH, type LanguageCode } from './dictionary';
import type { PageTexts } from './pageTexts';

export const LANGUAGE_STORAGE_KEY = 'orvanta_language';

export type Direction = 'ltr' | 'rtl';

/** Every known key with its English text. */
export type EnglishTexts = typeof ENGLISH & PageTexts;
export type TextKey = keyof EnglishTexts;

/**
 * The fallback a key may be given: a known key only its English text; a key unknown at compile
 * time (built from a variable) any text; a literal key that is not registered none at all.
 */
export type Fallback<K extends string> = K extends TextKey
  ? EnglishTexts[K]
  : Record<never, never> extends Record<K, 1>
    ? string
    : never;

/** Looks a key up; a known key's fallback must be its English text. */
export type Translate = <K extends string>(key: K, fallback?: Fallback<K>) => string;

export interface TranslationValue {
  language: string;
  setLanguage: (code: string) => void;
  t: Translate;
  dir: Direction;
}

function isLanguageCode(value: unknown): value is LanguageCode {
  return value === 'en' || value === 'ur' || value === 'roman_ur';
}

export function directionOf(language: string): Direction {
  return language === 'ur' ? 'rtl' : 'ltr';
}

/** Lookup chain: the language's table, then English, then the fallback, then the key itself. */
export function translate(language: string, key: string, fallback?: string): string {
  const table = isLanguageCode(language) ? DICTIONARY[language] : DICTIONARY.en;
  const own = table[key];
  if (own) return own;
  const english = DICTIONARY.en[key];
  if (english) return english;
  if (fallback) return fallback;
  return key;
}

const OUTSIDE_PROVIDER: TranslationValue = {
  language: 'en',
  setLanguage: () => {},
  t: (key, fallback) => (fallback ? fallback : key),
  dir: 'ltr',
};

const LanguageContext = createContext<TranslationValue | null>(null);

function mirrorOnRoot(code: string): void {
  const root = document.documentElement;
  root.setAttribute('lang', code);
  root.setAttribute('dir', directionOf(code));
}

export function LanguageProvider({ children }: { children: ReactNode }) {
  const [language, setLanguageState] = useState<string>('en');

  useEffect(() => {
    try {
      const stored = window.localStorage.getItem(LANGUAGE_STORAGE_KEY);
      if (isLanguageCode(stored)) {
        setLanguageState(stored);
        mirrorOnRoot(stored);
      }
    } catch {
      // Storage unavailable: stay in English.
    }
  }, []);

  const setLanguage = useCallback((code: string) => {
    setLanguageState(code);
    try {
      window.localStorage.setItem(LANGUAGE_STORAGE_KEY, code);
      mirrorOnRoot(code);
    } catch {
      // The language then holds until the next load only.
    }
  }, []);

  const value = useMemo<TranslationValue>(
    () => ({
      language,
      setLanguage,
      t: (key, fallback) => translate(language, key, fallback),
      dir: directionOf(isLanguageCode(language) ? language : 'en'),
    }),
    [language, setLanguage],
  );

  return <LanguageContext.Provider value={value}>{children}</LanguageContext.Provider>;
}

export function useTranslation(): TranslationValue {
  return useContext(LanguageContext) ?? OUTSIDE_PROVIDER;
}

export { DICTIONARY };
export type { LanguageCode };
