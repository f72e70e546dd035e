import { Copy, Database, Network } from 'lucide-react';
import { dialogStyles as dialog } from '../../components/Dialog';
import NumberInput from '../../components/NumberInput';
import { keptSampleRows } from '../../shared/demoPurge';
import { failureText, invokeCommand } from '../../shared/invokeCommand';
import { useTranslation } from '../../shared/i18n/LanguageProvider';
import { useToast } from '../../shared/toast/NotificationProvider';
import styles from '../SettingsModal.module.css';
import { Choice, Row } from './parts';
import type { SettingsForm } from './useSettingsForm';

/** The machine's part on the network: the server's listener and sample data, or the terminal's connection. */
export default function NetworkTab({
  form: { network, setNetwork, portText, setPortText, testing, testResult, testConnection },
}: {
  form: SettingsForm;
}) {
  const { t } = useTranslation();
  const toast = useToast();

  const loadDemo = async () => {
    try {
      await invokeCommand('load_demo_pharma_data');
      toast.success('Sample database loaded across all modules successfully!', 'SAMPLE DATA LOADED');
    } catch (reason) {
      toast.error('Failed: ' + failureText(reason), 'ERROR');
    }
  };

  const purgeDemo = async () => {
    if (!window.confirm('Are you sure you want to purge all sample batches, invoices, and vouchers?')) return;
    try {
      const kept = keptSampleRows(await invokeCommand('purge_demo_data'));
      if (kept)
        toast.warning(
          'Sample data purged, except these sample records your own records still use: ' + kept + '.',
          'SAMPLE RECORDS KEPT',
        );
      else toast.success('Sample batches, vouchers, and bills purged cleanly.', 'PURGE COMPLETE');
    } catch (reason) {
      toast.error('Failed: ' + failureText(reason), 'ERROR');
    }
  };

  const copyKey = () => {
    void navigator.clipboard?.writeText(network.secret_token).catch(() => {});
    toast.success('Network Secret Key copied to clipboard!', 'COPIED');
  };

  return (
    <div className={styles.stack}>
      <p className={styles.lead}>
        Configure multi-terminal client-server architecture. In a Pakistani distribution agency, the{' '}
        <strong>Master Server (Admin PC)</strong> hosts the SQLite vault, and multiple{' '}
        <strong>LAN Terminals (Employee PCs)</strong> connect over Local Area Network (Wi-Fi/Ethernet).
      </p>
      <div className={styles.modeCards}>
        {(
          [
            [
              'server',
              t('net_mode_admin', 'Master Server Host (Admin PC)'),
              'This machine stores the main database. Other employee computers connect to this machine to issue bills and record vouchers.',
            ],
            [
              'client',
              t('net_mode_client', 'LAN Terminal Client (Employee PC)'),
              'This machine operates as an operator/billing clerk terminal and connects to the Admin Server PC over local LAN.',
            ],
          ] as const
        ).map(([mode, title, body]) => (
          <button
            key={mode}
            type="button"
            aria-pressed={network.mode === mode}
            className={network.mode === mode ? `${styles.modeCard} ${styles.modeChosen}` : styles.modeCard}
            onClick={() => setNetwork((n) => ({ ...n, mode }))}
          >
            <strong>{title}</strong>
            <span>{body}</span>
          </button>
        ))}
      </div>

      {network.mode === 'server' ? (
        <div className={styles.panel}>
          <h4>
            <Database size={14} /> Admin Server Listener Configuration
          </h4>
          <div className={styles.grid}>
            <Row label={t('net_local_ip', 'Local Network IP Address')}>
              <Choice
                label={t('net_local_ip', 'Local Network IP Address')}
                value={network.host_ip}
                options={network.available_ips.map((ip) => [ip, ip])}
                onChange={(v) => setNetwork((n) => ({ ...n, host_ip: v }))}
              />
            </Row>
            <Row label={t('net_port', 'LAN Communication Port')}>
              <NumberInput whole value={portText} onChange={setPortText} />
            </Row>
            <div className={`${styles.field} ${styles.wide}`}>
              <span>{t('net_secret_key', 'Network Authentication Key') + ' (Share with Employee PCs)'}</span>
              <div className={styles.keyRow}>
                <code className={styles.key}>{network.secret_token}</code>
                <button type="button" className={dialog.btnSecondary} onClick={copyKey}>
                  <Copy size={13} /> {t('net_copy_key', 'Copy Key')}
                </button>
              </div>
            </div>
          </div>
          <h4>Sample Data &amp; Database Maintenance</h4>
          <div className={styles.buttonRow}>
            <button type="button" className={dialog.btnSecondary} onClick={() => void loadDemo()}>
              Load Sample Data
            </button>
            <button type="button" className={dialog.btnDanger} onClick={() => void purgeDemo()}>
              Purge Sample Data
            </button>
          </div>
        </div>
      ) : (
        <div className={styles.panel}>
          <h4>
            <Network size={14} /> Terminal Connection Parameters
          </h4>
          <div className={styles.grid}>
            <Row label="Admin PC IP Address">
              <input
                value={network.host_ip}
                placeholder="192.168.1.50"
                onChange={(e) => setNetwork((n) => ({ ...n, host_ip: e.target.value }))}
              />
            </Row>
            <Row label="Port">
              <NumberInput whole value={portText} onChange={setPortText} />
            </Row>
            <Row label="Network Authentication Key" wide>
              <input
                className={styles.mono}
                value={network.secret_token}
                placeholder="Enter 24-character Network Secret from Admin PC"
                onChange={(e) => setNetwork((n) => ({ ...n, secret_token: e.target.value }))}
              />
            </Row>
          </div>
          <div className={styles.buttonRow}>
            <button
              type="button"
              className={dialog.btnPrimary}
              disabled={testing}
              onClick={() => void testConnection()}
            >
              {testing ? 'Testing...' : t('net_test_connection', 'Test Connection')}
            </button>
            {testResult && (
              <span className={testResult.success ? styles.ok : styles.bad} role="status">
                {testResult.message}
              </span>
            )}
          </div>
        </div>
      )}
    </div>
  );
}
