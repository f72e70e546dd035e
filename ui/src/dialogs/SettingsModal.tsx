import { useState } from 'react';
import { Building2, Image, Keyboard, Network, Palette, Printer, Settings, ShieldCheck } from 'lucide-react';
import type { LucideIcon } from 'lucide-react';
import { useTranslation } from '../shared/i18n/LanguageProvider';
import Dialog, { DialogBody, DialogFooter, DialogHeader, dialogStyles as dialog } from '../components/Dialog';
import styles from './SettingsModal.module.css';
import { SETTINGS_TABS, type SettingsTabId } from './settingsModel';
import AppearanceTab from './settings/AppearanceTab';
import EnterpriseTab from './settings/EnterpriseTab';
import HardwareTab from './settings/HardwareTab';
import KeybindsTab from './settings/KeybindsTab';
import LogoTab from './settings/LogoTab';
import NetworkTab from './settings/NetworkTab';
import UpdatesTab from './settings/UpdatesTab';
import { useSettingsForm } from './settings/useSettingsForm';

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

/** The system configuration dialog, hosted by the sidebar: its tabs over one working copy, saved together. */
export default function SettingsModal({ isOpen, onClose, onSettingsSaved }: SettingsModalProps) {
  const { dir } = useTranslation();
  const [tab, setTab] = useState<SettingsTabId>('enterprise');
  const form = useSettingsForm({ isOpen, onClose, onSettingsSaved });

  if (!isOpen) return null;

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
        {tab === 'enterprise' && <EnterpriseTab form={form} />}
        {tab === 'network' && <NetworkTab form={form} />}
        {tab === 'appearance' && <AppearanceTab form={form} />}
        {tab === 'logo' && <LogoTab form={form} />}
        {tab === 'keybinds' && <KeybindsTab />}
        {tab === 'hardware' && <HardwareTab form={form} />}
        {tab === 'updates' && <UpdatesTab form={form} />}
      </DialogBody>

      <DialogFooter>
        <button type="button" className={dialog.btnSecondary} onClick={onClose}>
          Cancel
        </button>
        <button type="button" className={dialog.btnPrimary} disabled={form.busy} onClick={() => void form.save()}>
          {form.busy ? 'Saving...' : 'Save Settings'}
        </button>
      </DialogFooter>
    </Dialog>
  );
}
