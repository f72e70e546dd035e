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
