import styles from '../SettingsModal.module.css';
import { Choice, Row } from './parts';
import type { SettingsForm } from './useSettingsForm';

const PRINTERS: [string, string][] = [
  ['a4_laser', 'A4 Laser / Inkjet (Normal Full Page / Memo Layout)'],
  ['80mm_thermal', '80mm Thermal Receipt Printer (POS Slip)'],
  ['pdf_export', 'Digital PDF Archival (Microsoft Print to PDF)'],
];

/** The invoice printer profile and whether posting prints at once. */
export default function HardwareTab({ form: { settings, put } }: { form: SettingsForm }) {
  return (
    <div className={styles.grid}>
      <Row label="Default Invoice Printer Profile" wide>
        <Choice
          label="Default Invoice Printer Profile"
          value={settings.default_printer_type ?? 'a4_laser'}
          options={PRINTERS}
          onChange={(v) => put('default_printer_type', v)}
        />
      </Row>
      <Row label="Auto-Print Upon Posting" wide>
        <Choice
          label="Auto-Print Upon Posting"
          value={settings.auto_print ?? 'false'}
          options={[
            ['false', 'Show Print Preview Modal (Recommended)'],
            ['true', 'Direct Silent Print to Default Windows Spooler'],
          ]}
          onChange={(v) => put('auto_print', v)}
        />
      </Row>
    </div>
  );
}
