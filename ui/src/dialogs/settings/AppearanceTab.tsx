import { useTranslation } from '../../shared/i18n/LanguageProvider';
import styles from '../SettingsModal.module.css';
import { Choice, Row } from './parts';
import type { SettingsForm } from './useSettingsForm';

const THEMES: [string, string][] = [
  ['classic', 'Executive Classic (Porcelain & Slate Navy Header)'],
  ['dark', 'Obsidian Executive Dark'],
  ['contrast', 'Midnight Carbon (Deep Charcoal & Sapphire Blue)'],
  ['light', 'Porcelain Pure Light'],
];

const FONT_SIZES: [string, string][] = [
  ['compact', 'Compact (High Information Density - 11px)'],
  ['normal', 'Standard Desktop (13px)'],
  ['large', 'Enlarged / High Readability (15px)'],
];

const LANGUAGES: [string, string][] = [
  ['en', 'English (Default)'],
  ['ur', 'اردو (Urdu)'],
  ['roman_ur', 'Roman Urdu (Urdu in English Alphabets)'],
];

const setRoot = (name: 'data-theme' | 'data-font-size', value: string) =>
  document.documentElement.setAttribute(name, value);

/** The language (applied at once), and the theme and text size (shown at once, kept on save). */
export default function AppearanceTab({ form: { settings, put } }: { form: SettingsForm }) {
  const { language, setLanguage } = useTranslation();
  return (
    <div className={styles.grid}>
      <Row label="System Language / زبان" wide>
        <Choice label="System Language" value={language} options={LANGUAGES} onChange={setLanguage} />
      </Row>
      <Row label="Color Theme Mode" wide>
        <Choice
          label="Color Theme Mode"
          value={settings.theme ?? 'classic'}
          options={THEMES}
          onChange={(v) => {
            put('theme', v);
            setRoot('data-theme', v);
          }}
        />
      </Row>
      <Row label="UI Font Size & Density" wide>
        <Choice
          label="UI Font Size & Density"
          value={settings.font_size ?? 'normal'}
          options={FONT_SIZES}
          onChange={(v) => {
            put('font_size', v);
            setRoot('data-font-size', v);
          }}
        />
      </Row>
      <div className={`${styles.panel} ${styles.wide}`}>
        <h4>Native Display Diagnostics</h4>
        <p>Optimized for standalone Windows POS displays with zero memory leak allocations.</p>
      </div>
    </div>
  );
}
