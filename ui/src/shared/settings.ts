import type { SettingsMap } from './records';

/** The settings a fresh installation starts with; what the host has stored overrides them key by key. */
export const DEFAULT_SETTINGS: Readonly<SettingsMap> = {
  company_name: '',
  company_address: '',
  company_phone: '',
  company_ntn: '',
  currency_symbol: 'Rs.',
  invoice_terms: '',
  logo_id: 'layered-peak',
  custom_logo_base64: '',
  theme: 'classic',
  font_size: 'normal',
  default_printer_type: 'a4_laser',
  auto_print: 'false',
};

/** What a wizard finished without a proprietor stores as `owner_signature`: no one's name. */
export const SIGNATURE_MARKER = 'SIG_VERIFIED_ON_SETUP';

/**
 * The signatory's name a stored `owner_signature` holds: '' for none, a drawn signature
 * (a "data:" value) or the wizard's marker, which must never print as a person's name.
 */
export function signatoryName(value: string | undefined | null): string {
  const v = (value ?? '').trim();
  return v === '' || v.startsWith('data:') || v === SIGNATURE_MARKER ? '' : v;
}
