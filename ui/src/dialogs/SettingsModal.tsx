import { useEffect, useRef, useState, type ChangeEvent, type ReactNode } from 'react';
import {
  Building2,
  CheckCircle,
  Copy,
  Database,
  Image,
  Keyboard,
  Loader2,
  Network,
  Palette,
  Printer,
  RefreshCw,
  Settings,
  ShieldCheck,
} from 'lucide-react';
import type { LucideIcon } from 'lucide-react';
import { failureText, invokeCommand } from '../shared/invokeCommand';
import { readSystemSettings } from '../shared/useSystemSettings';
import type { NetworkConfig, SettingsMap } from '../shared/records';
import { useTranslation } from '../shared/i18n/LanguageProvider';
import { useToast } from '../shared/toast/NotificationProvider';
import { PRESET_LOGOS } from '../shared/logos';
import SignaturePad from '../shared/SignaturePad';
import Dialog, { DialogBody, DialogFooter, DialogHeader, dialogStyles as dialog } from '../components/Dialog';
import styles from './SettingsModal.module.css';
import {
  MAX_LOGO_BYTES,
  NETWORK_DEFAULTS,
  SETTINGS_TABS,
  WORKING_DEFAULTS,
  fetchReleaseInfo,
  fromReleaseInfo,
  withLicense,
  type SettingsTabId,
  type UpdateResult,
} from './settingsModel';

export interface SettingsModalProps {
  isOpen: boolean;
  onClose: () => void;
  /** Called with the whole settings map after a successful save, before onClose. */
  onSettingsSaved: (settings: Record<string, string>) => void;
}

const TAB_ICONS: Record<SettingsTabId, LucideIcon> = {
  enterprise: Building2,
  network: Network,
  appearance: Palette,
  logo: Image,
  keybinds: Keyboard,
  hardware: Printer,
  updates: ShieldCheck,
};

const CURRENCIES: [string, string][] = [
  ['Rs.', 'PKR (Rs.)'],
  ['$', 'USD ($)'],
  ['EUR', 'EUR (€)'],
  ['GBP', 'GBP (£)'],
  ['INR', 'INR (₹)'],
  ['AED', 'AED (د.إ)'],
  ['SAR', 'SAR (﷼)'],
];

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

const PRINTERS: [string, string][] = [
  ['a4_laser', 'A4 Laser / Inkjet (Normal Full Page / Memo Layout)'],
  ['80mm_thermal', '80mm Thermal Receipt Printer (POS Slip)'],
  ['pdf_export', 'Digital PDF Archival (Microsoft Print to PDF)'],
];

const KEYBINDS: [string, string, string][] = [
  ['F1', 'HLP-DOC', 'Operator Help Guide & Manual'],
  ['F2', '[01] NEW-INV', 'Create New Cash / Credit Memo'],
  ['F3', 'EDT-SRCH', 'Search / Edit Existing Bill'],
  ['F5', 'POS-MAIN', 'Universal Sale Invoicing Console'],
  ['F6', '[04] PUR-IN', 'Stock Inward / Purchases'],
  ['F7', '[02] VCH-CRV', 'Cash Vouchers (CRV / CPV)'],
  ['F8', '[07] KHT-LED', 'Party Ledger / Khata Book'],
  ['F9', '[03] STK-FND', 'Stock & Batch Finder'],
  ['F10', '[10] SYS-CFG', 'Company Setup & Network Vault'],
  ['Ctrl + P', 'PRN-JOB', 'Print Direct Invoice / Duplicate Memo'],
];

/** A select that keeps a stored value outside its options (shown as it is) until another is chosen. */
function Choice({
  value,
  options,
  onChange,
  label,
}: {
  value: string;
  options: [string, string][];
  onChange: (v: string) => void;
  label: string;
}) {
  const known = options.some(([v]) => v === value);
  return (
    <select aria-label={label} value={value} onChange={(e) => onChange(e.target.value)}>
      {!known && <option value={value}>{value}</option>}
      {options.map(([v, text]) => (
        <option key={v} value={v}>
          {text}
        </option>
      ))}
    </select>
  );
}

function Row({ label, wide, children }: { label: string; wide?: boolean; children: ReactNode }) {
  return (
    <label className={wide ? `${styles.field} ${styles.wide}` : styles.field}>
      <span>{label}</span>
      {children}
    </label>
  );
}

const setRoot = (name: 'data-theme' | 'data-font-size', value: string) =>
  document.documentElement.setAttribute(name, value);

/** The system configuration dialog, hosted by the sidebar. */
export default function SettingsModal({ isOpen, onClose, onSettingsSaved }: SettingsModalProps) {
  const { t, dir, language, setLanguage } = useTranslation();
  const toast = useToast();
  const [tab, setTab] = useState<SettingsTabId>('enterprise');
  const [settings, setSettings] = useState<SettingsMap>({ ...WORKING_DEFAULTS });
  const [network, setNetwork] = useState<NetworkConfig>({ ...NETWORK_DEFAULTS });
  // Only a record the host gave is ever saved back: the dialog never invents a network key.
  const [networkFromHost, setNetworkFromHost] = useState(false);
  const [busy, setBusy] = useState(false);
  const [testing, setTesting] = useState(false);
  const [testResult, setTestResult] = useState<{ success: boolean; message: string } | null>(null);
  const [checking, setChecking] = useState(false);
  const [update, setUpdate] = useState<UpdateResult | null>(null);
  const logoInput = useRef<HTMLInputElement>(null);

  useEffect(() => {
    if (!isOpen) return;
    let live = true;
    setBusy(true);
    void readSystemSettings().then((stored) => {
      if (!live) return;
      if (stored) setSettings((cur) => ({ ...cur, ...stored }));
      setBusy(false);
    });
    invokeCommand('get_network_config')
      .then((reply) => {
        if (!live || !reply || typeof reply !== 'object') return;
        setNetwork(reply);
        setNetworkFromHost(true);
      })
      .catch(() => {});
    return () => {
      live = false;
    };
  }, [isOpen]);

  if (!isOpen) return null;

  const put = (key: string, value: string) => setSettings((s) => ({ ...s, [key]: value }));
  const bind = (key: string) => ({
    value: settings[key] ?? '',
    onChange: (e: ChangeEvent<HTMLInputElement | HTMLTextAreaElement>) => put(key, e.target.value),
  });

  const save = async () => {
    setBusy(true);
    try {
      await invokeCommand('save_system_settings', { settings });
      if (networkFromHost) await invokeCommand('save_network_config', { config: network });
      onSettingsSaved(settings);
      toast.success('System configuration and network parameters saved successfully!', 'SETTINGS SAVED');
      onClose();
    } catch (reason) {
      toast.error('Failed to save settings: ' + failureText(reason), 'SAVE FAILED');
    } finally {
      setBusy(false);
    }
  };

  const testConnection = async () => {
    setTesting(true);
    setTestResult(null);
    try {
      await invokeCommand('test_admin_connection', {
        hostIp: network.host_ip,
        port: network.port,
        secretToken: network.secret_token,
      });
      setTestResult({ success: true, message: t('net_connection_success', 'Reached the admin terminal.') });
      toast.success('Reached the admin terminal at ' + network.host_ip, 'CONNECTION OK');
    } catch (reason) {
      const message = failureText(reason);
      setTestResult({ success: false, message });
      toast.error('Connection Failed: ' + message, 'LAN CLIENT ERROR');
    } finally {
      setTesting(false);
    }
  };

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
      await invokeCommand('purge_demo_data');
      toast.success('Sample batches, vouchers, and bills purged cleanly.', 'PURGE COMPLETE');
    } catch (reason) {
      toast.error('Failed: ' + failureText(reason), 'ERROR');
    }
  };

  const checkUpdates = async () => {
    setChecking(true);
    try {
      const release = await fetchReleaseInfo();
      if (release) {
        setUpdate({ source: 'server', info: fromReleaseInfo(release) });
      } else {
        try {
          setUpdate({ source: 'none', info: await invokeCommand('check_for_updates') });
        } catch {
          // the previous result stays
        }
      }
    } finally {
      setChecking(false);
    }
  };

  const uploadLogo = (e: ChangeEvent<HTMLInputElement>) => {
    const file = e.target.files?.[0];
    e.target.value = '';
    if (!file) return;
    if (file.size > MAX_LOGO_BYTES) {
      toast.warning('Logo file must be under 1MB in size.', 'FILE SIZE LIMIT');
      return;
    }
    const reader = new FileReader();
    reader.onload = () => {
      if (typeof reader.result !== 'string') return;
      const url = reader.result;
      setSettings((s) => ({ ...s, custom_logo_base64: url, logo_id: 'custom-uploaded' }));
      toast.success('Custom company logo uploaded successfully.', 'LOGO UPDATED');
    };
    reader.readAsDataURL(file);
  };

  const copyKey = () => {
    void navigator.clipboard?.writeText(network.secret_token).catch(() => {});
    toast.success('Network Secret Key copied to clipboard!', 'COPIED');
  };

  const overrideOn = settings.allow_expired_store_invoicing === 'true';

  return (
    <Dialog labelledBy="settings-title" onClose={onClose} className={styles.card} dir={dir}>
      <DialogHeader
        icon={<Settings size={18} />}
        title="ORVANTA — SYSTEM CONFIGURATION & NETWORK VAULT"
        titleId="settings-title"
        closeLabel="Close Settings"
        onClose={onClose}
      />

      <div className={dialog.tabsBar} role="tablist">
        {SETTINGS_TABS.map(({ id, label }) => {
          const Icon = TAB_ICONS[id];
          return (
            <button
              key={id}
              type="button"
              role="tab"
              aria-selected={tab === id}
              className={tab === id ? `${dialog.tabBtn} ${dialog.active}` : dialog.tabBtn}
              onClick={() => setTab(id)}
            >
              <Icon size={14} />
              {label}
            </button>
          );
        })}
      </div>

      <DialogBody>
        {tab === 'enterprise' && (
          <div className={styles.grid}>
            <Row label="Company / Distributor Name">
              <input {...bind('company_name')} placeholder="Distributor / Company Name" />
            </Row>
            <Row label="Phone / WhatsApp Contact(s)">
              <input {...bind('company_phone')} placeholder="Contact Phone Numbers" />
            </Row>
            <Row label="Email Address">
              <input type="email" {...bind('company_email')} placeholder="Corporate Email Address" />
            </Row>
            <Row label="NTN Number (National Tax #)">
              <input {...bind('company_ntn')} placeholder="National Tax Number (NTN)" />
            </Row>
            <Row label="STRN # (Sales Tax Registration)">
              <input {...bind('company_strn')} placeholder="Sales Tax Registration (STRN)" />
            </Row>
            <Row label="Drug Sale Licence # (DSL)">
              <input
                value={settings.company_drug_license ?? ''}
                onChange={(e) => setSettings((s) => withLicense(s, e.target.value))}
                placeholder="Drug Sale License Number"
              />
            </Row>
            <Row label="Proprietor / Pharmacist Full Name">
              <input {...bind('proprietor_name')} placeholder="Proprietor / Signatory Name" />
            </Row>
            <Row label="Base Currency Code / Symbol">
              <Choice
                label="Base Currency Code / Symbol"
                value={settings.currency_symbol ?? 'Rs.'}
                options={CURRENCIES}
                onChange={(v) => put('currency_symbol', v)}
              />
            </Row>
            <Row label="Business Address / Warehouse Dispatch Location" wide>
              <input {...bind('company_address')} placeholder="Head Office / Warehouse Commercial Address" />
            </Row>
            <Row label="Invoice Legal Terms & Expiry Notification Remarks" wide>
              <textarea
                rows={2}
                {...bind('invoice_terms')}
                placeholder="Customer has to inform 6 months before expiry date with our invoice No. for reference."
              />
            </Row>
            <Row label="Statutory DRAP Form 2-A Warranty Text" wide>
              <textarea
                rows={2}
                {...bind('statutory_warranty_text')}
                placeholder="FORM 2-A (see rule 19 and 30) warranty under section 23(1)(i) Of The Drugs Act 1976..."
              />
            </Row>
            <Row label="Urdu Nastaliq Notice Bar (Bottom Disclaimer)" wide>
              <input
                dir="rtl"
                className={styles.urdu}
                {...bind('urdu_notice_text')}
                placeholder="نوٹ: شارٹ ایکسپائری اسٹاک 6 ماہ قبل بمعہ انوائس واپس ہوگا اور اسٹاک کی کٹنگ ، بریکج اور سیلز مین سے لین دین موقع پر چیک کریں۔"
              />
            </Row>
            <Row label="Owner / Authorized Signatory Name (Printed on Invoices)" wide>
              <input {...bind('owner_signature')} placeholder="Authorized Signatory / Managing Director" />
            </Row>
            <div className={`${styles.override} ${styles.wide} ${overrideOn ? styles.overrideOn : ''}`}>
              <div>
                <strong>Allow Invoicing from Expired Store Licenses (Admin Override)</strong>
                <p>
                  Default: OFF. Restricts billing if a dispatch warehouse&apos;s Drug Sale License has expired. When
                  enabled, invoices are permitted with statutory provisional renewal notices.
                </p>
              </div>
              <select
                aria-label="Allow Invoicing from Expired Store Licenses (Admin Override)"
                value={overrideOn ? 'true' : 'false'}
                onChange={(e) => put('allow_expired_store_invoicing', e.target.value)}
              >
                <option value="false">RESTRICT EXPIRED (Strict DRAP)</option>
                <option value="true">ALLOW WITH NOTICE (Provisional)</option>
              </select>
            </div>
            <div className={styles.wide}>
              <SignaturePad
                initialSignatureBase64={settings.custom_signature_base64}
                onSaveSignature={(url) => put('custom_signature_base64', url)}
              />
            </div>
          </div>
        )}

        {tab === 'network' && (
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
                    <input
                      type="number"
                      value={network.port}
                      onChange={(e) => setNetwork((n) => ({ ...n, port: Number(e.target.value) }))}
                    />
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
                    <input
                      type="number"
                      value={network.port}
                      onChange={(e) => setNetwork((n) => ({ ...n, port: Number(e.target.value) }))}
                    />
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
        )}

        {tab === 'appearance' && (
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
        )}

        {tab === 'logo' && (
          <div className={styles.stack}>
            <p className={styles.lead}>
              Select a high-resolution vector preset logo or upload your own corporate emblem for invoices, receipts,
              and system headers.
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
        )}

        {tab === 'keybinds' && (
          <div className={styles.stack}>
            <p className={styles.lead}>
              Industry standard ERP single-stroke hotkeys configured for high-speed counter billing and inventory
              management.
            </p>
            <table className={styles.table}>
              <thead>
                <tr>
                  <th>Key</th>
                  <th>Feature Code</th>
                  <th>Function Action</th>
                  <th>Status</th>
                </tr>
              </thead>
              <tbody>
                {KEYBINDS.map(([key, code, action]) => (
                  <tr key={key}>
                    <td>
                      <kbd>{key}</kbd>
                    </td>
                    <td>{code}</td>
                    <td>{action}</td>
                    <td>Active</td>
                  </tr>
                ))}
              </tbody>
            </table>
          </div>
        )}

        {tab === 'hardware' && (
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
        )}

        {tab === 'updates' && (
          <div className={styles.panel}>
            <h4>
              <ShieldCheck size={16} /> Orvanta Enterprise Edition{' '}
              <span className={styles.badge}>v0.1.0 Production</span>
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
                    <CheckCircle size={14} /> Your software is fully up to date ({update.info.current_version}{' '}
                    Production).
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
        )}
      </DialogBody>

      <DialogFooter>
        <button type="button" className={dialog.btnSecondary} onClick={onClose}>
          Cancel
        </button>
        <button type="button" className={dialog.btnPrimary} disabled={busy} onClick={() => void save()}>
          {busy ? 'Saving...' : 'Save Settings'}
        </button>
      </DialogFooter>
    </Dialog>
  );
}
