// The settings dialog's working copies and the update check, apart from the view.
import type { NetworkConfig, SettingsMap, UpdateInfo } from '../shared/records';
import { DEFAULT_LOGO_ID } from '../shared/logos';

export const SETTINGS_TABS = [
  { id: 'enterprise', label: 'Enterprise Info' },
  { id: 'network', label: 'Network & Multi-Terminal' },
  { id: 'appearance', label: 'Themes & Language' },
  { id: 'logo', label: 'Corporate Logo' },
  { id: 'keybinds', label: 'POS Keybinds' },
  { id: 'hardware', label: 'Hardware & Printers' },
  { id: 'updates', label: 'Updates & Security' },
] as const;

export type SettingsTabId = (typeof SETTINGS_TABS)[number]['id'];

export const WORKING_DEFAULTS: Readonly<SettingsMap> = {
  company_name: '',
  company_address: '',
  company_phone: '',
  company_ntn: '',
  invoice_terms: '',
  custom_logo_base64: '',
  currency_symbol: 'Rs.',
  logo_id: DEFAULT_LOGO_ID,
  theme: 'classic',
  font_size: 'normal',
  default_printer_type: 'a4_laser',
  auto_print: 'false',
  allow_expired_store_invoicing: 'false',
};

/**
 * Until the host answers, the dialog holds no network key of its own: a key is only ever one the host
 * made for this installation (or one the operator typed in terminal mode).
 */
export const NETWORK_DEFAULTS: Readonly<NetworkConfig> = {
  mode: 'server',
  host_ip: '127.0.0.1',
  port: 7860,
  secret_token: '',
  is_listening: true,
  available_ips: ['127.0.0.1'],
};

export const LICENSE_KEYS = ['drug_license', 'drug_license_no', 'company_drug_license'] as const;

/** An edit of the drug sale licence number sets every key of its group. */
export function withLicense(settings: SettingsMap, value: string): SettingsMap {
  const next = { ...settings };
  for (const key of LICENSE_KEYS) next[key] = value;
  return next;
}

/** Why the LAN port cannot be saved, or '' when it can: a whole number from 1 to 65535. */
export function portProblem(port: number): string {
  return Number.isInteger(port) && port >= 1 && port <= 65535
    ? ''
    : 'The LAN port must be a whole number from 1 to 65535.';
}

export const INSTALLED_VERSION = '0.1.0';
export const UPDATE_SERVER = 'https://updates.brisknell.com';
export const MAKER_SITE = 'https://brisknell.com';
export const FALLBACK_BUILD_DIGEST = '9F2C7A41D06B3E85C1A4F7720D9B6E13A58C4F02B7D61E9A3C05F8B24E71D6A0';
export const FALLBACK_RELEASE_NOTE = 'Production release of the Orvanta distribution suite.';

/** Where an update result came from: the update server answered, or nothing did. */
export type UpdateSource = 'server' | 'none';

export interface UpdateResult {
  source: UpdateSource;
  info: UpdateInfo;
}

/** An https address, or null: no other kind of link is ever offered for a download. */
export function httpsOnly(address: unknown): string | null {
  if (typeof address !== 'string' || address === '') return null;
  try {
    return new URL(address).protocol === 'https:' ? address : null;
  } catch {
    return null;
  }
}

const text = (v: unknown): string => (typeof v === 'string' ? v : '');

/** The update server's release description as an update result. Its digest is shown, never reported as checked. */
export function fromReleaseInfo(r: Record<string, unknown>, makerSite = MAKER_SITE): UpdateInfo {
  const version = text(r.version);
  return {
    is_latest: version === INSTALLED_VERSION,
    current_version: INSTALLED_VERSION,
    latest_version: version || INSTALLED_VERSION,
    release_channel: 'Stable Windows Production Channel',
    build_hash: text(r.sha256) || FALLBACK_BUILD_DIGEST,
    release_notes: text(r.releaseNotes) || FALLBACK_RELEASE_NOTE,
    signature_verified: false,
    update_url: httpsOnly(text(r.downloadUrl) || makerSite),
  };
}

/** One request to the update server; null when it cannot be reached, refuses or answers no object. */
export async function fetchReleaseInfo(timeoutMs = 8000): Promise<Record<string, unknown> | null> {
  const abort = new AbortController();
  const timer = setTimeout(() => abort.abort(), timeoutMs);
  try {
    const response = await fetch(`${UPDATE_SERVER}/api/release-info`, {
      signal: abort.signal,
      referrerPolicy: 'no-referrer',
      credentials: 'omit',
    });
    if (!response.ok) return null;
    const body: unknown = await response.json();
    return body && typeof body === 'object' && !Array.isArray(body) ? (body as Record<string, unknown>) : null;
  } catch {
    return null;
  } finally {
    clearTimeout(timer);
  }
}
