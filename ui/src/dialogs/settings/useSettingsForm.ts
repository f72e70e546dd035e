// The settings dialog's working copies (the settings map and the network record), read when it opens
// and saved together, and the results its tabs show: the connection test and the update check. They
// live with the dialog, not a tab, so a tab left and opened again shows them as they were.
import { useEffect, useState, type ChangeEvent } from 'react';
import { failureText, invokeCommand } from '../../shared/invokeCommand';
import type { NetworkConfig, SettingsMap } from '../../shared/records';
import { useTranslation } from '../../shared/i18n/LanguageProvider';
import { useToast } from '../../shared/toast/NotificationProvider';
import { numberOr, numberText } from '../../shared/typedNumber';
import { readSystemSettings } from '../../shared/useSystemSettings';
import {
  NETWORK_DEFAULTS,
  WORKING_DEFAULTS,
  fetchReleaseInfo,
  fromReleaseInfo,
  portProblem,
  type UpdateResult,
} from '../settingsModel';

export function useSettingsForm({
  isOpen,
  onClose,
  onSettingsSaved,
}: {
  isOpen: boolean;
  onClose: () => void;
  onSettingsSaved: (settings: Record<string, string>) => void;
}) {
  const { t } = useTranslation();
  const toast = useToast();
  const [settings, setSettings] = useState<SettingsMap>({ ...WORKING_DEFAULTS });
  const [network, setNetwork] = useState<NetworkConfig>({ ...NETWORK_DEFAULTS });
  // The port as typed; the record's port is read from it when it is saved or tried.
  const [portText, setPortText] = useState(numberText(NETWORK_DEFAULTS.port));
  // Only a record the host gave is ever saved back: the dialog never invents a network key.
  const [networkFromHost, setNetworkFromHost] = useState(false);
  const [busy, setBusy] = useState(false);
  const [testing, setTesting] = useState(false);
  const [testResult, setTestResult] = useState<{ success: boolean; message: string } | null>(null);
  const [checking, setChecking] = useState(false);
  const [update, setUpdate] = useState<UpdateResult | null>(null);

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
        setPortText(numberText(reply.port));
        setNetworkFromHost(true);
      })
      .catch(() => {});
    return () => {
      live = false;
    };
  }, [isOpen]);

  const put = (key: string, value: string) => setSettings((s) => ({ ...s, [key]: value }));
  // A drawn image ("data:" value) is no text: its field shows empty until something is typed.
  const bind = (key: string) => ({
    value: settings[key]?.startsWith('data:') ? '' : (settings[key] ?? ''),
    onChange: (e: ChangeEvent<HTMLInputElement | HTMLTextAreaElement>) => put(key, e.target.value),
  });

  const save = async () => {
    // Checked before anything is written: the host refuses a port out of range only after the
    // settings are saved. An emptied field reads as 0; a text that is no whole number is refused.
    const port = numberOr(portText, 0, true) ?? Number.NaN;
    const badPort = networkFromHost ? portProblem(port) : '';
    if (badPort) {
      toast.error(badPort, 'SAVE FAILED');
      return;
    }
    setBusy(true);
    try {
      await invokeCommand('save_system_settings', { settings });
      if (networkFromHost) await invokeCommand('save_network_config', { config: { ...network, port } });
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
    const port = numberOr(portText, 0, true);
    if (port === null) {
      setTestResult({ success: false, message: portProblem(Number.NaN) });
      return;
    }
    setTesting(true);
    setTestResult(null);
    try {
      await invokeCommand('test_admin_connection', {
        hostIp: network.host_ip,
        port,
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

  return {
    settings,
    setSettings,
    put,
    bind,
    network,
    setNetwork,
    portText,
    setPortText,
    busy,
    save,
    testing,
    testResult,
    testConnection,
    checking,
    update,
    checkUpdates,
  };
}

export type SettingsForm = ReturnType<typeof useSettingsForm>;
