import { useRef, type ChangeEvent } from 'react';
import { PRESET_LOGOS } from '../../shared/logos';
import { readChosenImage } from '../../shared/imageUpload';
import { useToast } from '../../shared/toast/NotificationProvider';
import styles from '../SettingsModal.module.css';
import type { SettingsForm } from './useSettingsForm';

/** The company logo: a preset drawing, or an uploaded image under the size limit. */
export default function LogoTab({ form: { settings, setSettings } }: { form: SettingsForm }) {
  const toast = useToast();
  const logoInput = useRef<HTMLInputElement>(null);

  const uploadLogo = (e: ChangeEvent<HTMLInputElement>) =>
    readChosenImage(
      e,
      'Logo',
      (message, title) => toast.warning(message, title),
      (url) => {
        setSettings((s) => ({ ...s, custom_logo_base64: url, logo_id: 'custom-uploaded' }));
        toast.success('Custom company logo uploaded successfully.', 'LOGO UPDATED');
      },
    );

  return (
    <div className={styles.stack}>
      <p className={styles.lead}>
        Select a high-resolution vector preset logo or upload your own corporate emblem for invoices, receipts, and
        system headers.
      </p>
      <div className={styles.logoGrid}>
        {PRESET_LOGOS.map((logo) => (
          <button
            key={logo.id}
            type="button"
            aria-pressed={settings.logo_id === logo.id}
            className={settings.logo_id === logo.id ? `${styles.logoTile} ${styles.logoChosen}` : styles.logoTile}
            onClick={() => setSettings((s) => ({ ...s, logo_id: logo.id, custom_logo_base64: '' }))}
          >
            <span className={styles.logoImage} dangerouslySetInnerHTML={{ __html: logo.svg }} />
            <strong>{logo.name}</strong>
            <small>{logo.category}</small>
          </button>
        ))}
      </div>
      <div className={styles.panel}>
        <h4>Custom Corporate Logo Upload</h4>
        <p>Supports PNG, SVG, or JPEG (Max 1MB)</p>
        <input
          ref={logoInput}
          type="file"
          aria-label="Custom Corporate Logo Upload"
          accept="image/png, image/svg+xml, image/jpeg"
          onChange={uploadLogo}
        />
      </div>
    </div>
  );
}
