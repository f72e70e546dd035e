import { CheckCircle, Loader2, RefreshCw, ShieldCheck } from 'lucide-react';
import { dialogStyles as dialog } from '../../components/Dialog';
import styles from '../SettingsModal.module.css';
import type { SettingsForm } from './useSettingsForm';

/** The installed edition and the update check with its result. */
export default function UpdatesTab({ form: { checking, update, checkUpdates } }: { form: SettingsForm }) {
  return (
    <div className={styles.panel}>
      <h4>
        <ShieldCheck size={16} /> Orvanta Enterprise Edition <span className={styles.badge}>v0.1.0 Production</span>
      </h4>
      <p>
        <strong>Build Hash:</strong> sha256-orvanta-enterprise-2026
      </p>
      <p>
        <strong>Release Channel:</strong> Stable Windows Production Channel
      </p>
      <p>
        <strong>Database Engine:</strong> SQLite 3.45 (WAL Mode Enabled)
      </p>
      <button type="button" className={dialog.btnPrimary} disabled={checking} onClick={() => void checkUpdates()}>
        {checking ? (
          <>
            <Loader2 size={14} className={styles.spin} /> Connecting to Update Server...
          </>
        ) : (
          <>
            <RefreshCw size={14} /> Check for System Updates
          </>
        )}
      </button>
      {update && (
        <div className={styles.updateBox} role="status">
          {update.source === 'none' ? (
            <span>
              The update check could not be made: no update source answered. Installed version:{' '}
              {update.info.current_version}.
            </span>
          ) : update.info.is_latest ? (
            <span>
              <CheckCircle size={14} /> Your software is fully up to date ({update.info.current_version} Production).
            </span>
          ) : (
            <div>
              <strong>New Update Available: v{update.info.latest_version}</strong>
              <p>{update.info.release_notes}</p>
              {update.info.update_url && (
                <a href={update.info.update_url} target="_blank" rel="noopener noreferrer">
                  {' '}
                  Download &amp; Install Update
                </a>
              )}
            </div>
          )}
        </div>
      )}
    </div>
  );
}
