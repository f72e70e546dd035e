// The onboarding page's form and its finishing sequence, apart from the view.
import { PRESET_LOGOS } from '../../shared/logos';
import type { SettingsMap } from '../../shared/records';
import { signatoryName } from '../../shared/settings';

export interface StaffBox {
  title: string;
  username: string;
  password: string;
  role: string;
}

export interface OnboardingForm {
  companyName: string;
  urduName: string;
  businessType: string;
  address: string;
  phone: string;
  email: string;
  ntn: string;
  strn: string;
  drugLicense: string;
  proprietor: string;
  currency: string;
  logoId: string;
  customLogo: string;
  primaryStore: string;
  quarantineStore: string;
  fieldStore: string;
  guidelines: string;
  invoiceTerms: string;
  /** What the clerk typed (or the store held) for the signatory; see signatoryOf. */
  signatory: string;
  signatoryTyped: boolean;
  signature: string;
  adminUsername: string;
  adminPassword: string;
  provisionStaff: boolean;
  staff: StaffBox[];
}

export const BUSINESS_TYPES = [
  'Pharmaceutical Distribution',
  'FMCG & Consumer Goods Wholesale',
  'Medical Devices & Surgical Supplies',
  'General Trading & Distribution',
] as const;

export const CURRENCY_OPTIONS: [string, string][] = [
  ['PKR', 'PKR (Pakistani Rupee - Rs.)'],
  ['USD', 'USD ($ - US Dollar)'],
  ['EUR', 'EUR (€ - Euro)'],
  ['GBP', 'GBP (£ - British Pound)'],
  ['AED', 'AED (UAE Dirham)'],
  ['SAR', 'SAR (Saudi Riyal)'],
];

export const ONBOARDING_STEPS = ['Company & Compliance', 'Warehouses', 'Master Admin'] as const;

/** The staff logins offered for provisioning; each default password may be replaced by a setting of the same name. */
export const STAFF_DEFAULTS: readonly StaffBox[] = [
  {
    title: '1. Billing Cashier / Invoicing Operator',
    username: 'billing1',
    password: 'mure5806',
    role: 'invoice_maker',
  },
  {
    title: '2. Inventory / Store Dispatch Manager',
    username: 'store1',
    password: 'plank7093',
    role: 'warehouse_officer',
  },
  { title: '3. Field Sales Officer / Order Booker', username: 'sales1', password: 'grove6158', role: 'sales_agent' },
  { title: '4. Qualified Pharmacist / QA Compliance', username: 'pharma1', password: 'vintor8067', role: 'pharmacist' },
  {
    title: '5. Head Financial Accountant / Audit Lead',
    username: 'accountant1',
    password: 'dex5970',
    role: 'accountant',
  },
];

export const STORE_PLAN = [
  { field: 'primaryStore', location: 'Main Distribution Bay 1', storeType: 'sales' },
  { field: 'quarantineStore', location: 'Quarantine Section B', storeType: 'returns' },
  { field: 'fieldStore', location: 'Regional Outlet C', storeType: 'sales' },
] as const;

export function initialForm(): OnboardingForm {
  return {
    companyName: 'Crescent Pharma Distributors',
    // A sample that names a firm would print the sample firm for this one: the Urdu name starts
    // empty and the signatory follows the company name (signatoryOf).
    urduName: '',
    businessType: 'Pharmaceutical Distribution',
    address: 'Plot 21, Industrial Estate, Main Boulevard',
    phone: '042-3500 0000, 0300-0000000',
    // No input shows it, so no sample is saved for it: only a stored address goes back.
    email: '',
    ntn: 'NTN-BRK-7492014-9',
    strn: 'STRN-BRK-327787612',
    drugLicense: 'DML-BRK-49807',
    proprietor: 'Managing Partner (Qualified Person)',
    currency: 'PKR',
    logoId: PRESET_LOGOS[1].id,
    customLogo: '',
    primaryStore: 'Main Sales Warehouse',
    quarantineStore: 'Quarantine & Returns Store',
    fieldStore: 'Field Team 03 Store',
    guidelines: 'Dispatch against approved orders only; verify batch and expiry at loading.',
    invoiceTerms:
      'Customer has to inform 6 months before expiry date with our invoice No. for reference. Credit terms are as agreed in the distribution contract.',
    signatory: '',
    signatoryTyped: false,
    signature: '',
    adminUsername: 'admin',
    adminPassword: '',
    provisionStaff: true,
    staff: STAFF_DEFAULTS.map((b) => ({ ...b })),
  };
}

const firstFilled = (s: SettingsMap, keys: string[]) => keys.map((k) => s[k]).find((v) => !!v);

/** The form with the stored profile put over its starting values, where a stored text is not empty. */
export function prefillForm(form: OnboardingForm, s: SettingsMap): OnboardingForm {
  const pick = (current: string, value: string | undefined) => (value ? value : current);
  const storedSignatory = signatoryName(s.owner_signature);
  return {
    ...form,
    companyName: pick(form.companyName, s.company_name),
    urduName: pick(form.urduName, s.company_urdu_name),
    businessType: pick(form.businessType, s.business_type),
    address: pick(form.address, s.company_address),
    phone: pick(form.phone, s.company_phone),
    email: pick(form.email, s.company_email),
    ntn: pick(form.ntn, s.company_ntn),
    strn: pick(form.strn, s.company_strn),
    drugLicense: pick(form.drugLicense, firstFilled(s, ['drug_license', 'drug_license_no', 'company_drug_license'])),
    proprietor: pick(form.proprietor, s.proprietor_name),
    currency: pick(form.currency, s.currency_symbol),
    logoId: pick(form.logoId, s.logo_id),
    customLogo: pick(form.customLogo, s.custom_logo_base64),
    guidelines: pick(form.guidelines, s.company_guidelines),
    invoiceTerms: pick(form.invoiceTerms, firstFilled(s, ['invoice_terms', 'terms_of_service'])),
    signatory: storedSignatory || form.signatory,
    signatoryTyped: !!storedSignatory || form.signatoryTyped,
    signature: pick(form.signature, firstFilled(s, ['custom_signature_base64', 'signature_base64'])),
    staff: form.staff.map((box, i) => ({
      ...box,
      password: s[`onboarding_staff_password_${i + 1}`] || box.password,
    })),
  };
}

/**
 * The signatory printed on invoices: the text the clerk typed or the store held, else the company's
 * own, "For <company name> (Authorised Signatory)", following the name as it is typed.
 */
export function signatoryOf(f: OnboardingForm): string {
  return f.signatoryTyped ? f.signatory : `For ${f.companyName.trim()} (Authorised Signatory)`;
}

/** The check before leaving a step; the text to show, or '' to move on. */
export function stepError(step: number, form: OnboardingForm): string {
  if (step === 1 && !form.companyName.trim()) return 'Company / Distributor name is required.';
  if (step === 2 && !form.primaryStore.trim()) return 'Primary sales warehouse name is required.';
  return '';
}

/** The check before finishing; the text to show, or ''. */
export function finishError(form: OnboardingForm): string {
  if (form.adminPassword.length < 8) return 'Master administrator password is required (minimum 8 characters).';
  if (!form.companyName.trim()) return 'Company name is required.';
  return '';
}

/** The 27 settings the finish stores. */
export function profileSettings(f: OnboardingForm): SettingsMap {
  return {
    company_name: f.companyName,
    company_urdu_name: f.urduName,
    business_type: f.businessType,
    company_address: f.address,
    company_phone: f.phone,
    company_email: f.email,
    company_ntn: f.ntn,
    company_strn: f.strn,
    drug_license: f.drugLicense,
    drug_license_no: f.drugLicense,
    company_drug_license: f.drugLicense,
    proprietor_name: f.proprietor,
    currency_symbol: f.currency,
    logo_id: f.logoId,
    custom_logo_base64: f.customLogo,
    company_guidelines: f.guidelines,
    invoice_terms: f.invoiceTerms,
    terms_of_service: f.invoiceTerms,
    owner_signature: signatoryOf(f),
    custom_signature_base64: f.signature,
    signature_base64: f.signature,
    onboarding_completed: 'true',
    first_run_completed: 'true',
    theme: 'classic',
    font_size: 'normal',
    default_printer_type: 'a4_laser',
    auto_print: 'false',
  };
}

export type Invoke = (name: string, args?: Record<string, unknown>) => Promise<unknown>;

const names = (reply: unknown, key: 'username' | 'name'): Set<string> =>
  new Set(
    Array.isArray(reply)
      ? reply.map((r) => (r && typeof r === 'object' ? String((r as Record<string, unknown>)[key] ?? '') : ''))
      : [],
  );

/**
 * The finishing sequence. A run may be repeated: accounts that exist are left as they are (the
 * administrator's password and role are set in place, its id kept) and a store whose name exists
 * is not added again. Throws the failure of the administrator or the profile step; staff, salesman
 * and store failures are only logged.
 */
export async function finishOnboarding(form: OnboardingForm, invoke: Invoke): Promise<void> {
  await invoke('complete_onboarding', {
    companyName: form.companyName,
    adminUsername: form.adminUsername.trim().toLowerCase(),
    adminPassword: form.adminPassword,
  });

  if (form.provisionStaff) {
    let existing = new Set<string>();
    try {
      existing = names(await invoke('get_users', {}), 'username');
    } catch {
      // unknown: each creation then reports an existing name itself
    }
    try {
      for (const [i, box] of form.staff.entries()) {
        if (!box.username || !box.password) continue;
        const username = box.username.trim().toLowerCase();
        if (existing.has(username)) continue;
        await invoke('create_user', { username, passwordPass: box.password, role: box.role });
        if (i === 2) {
          try {
            await invoke('add_salesman', {
              name: `Field Sales Officer (${box.username})`,
              phone: '0300-1234567',
              commissionRate: 1.5,
            });
          } catch {
            // the salesman is a convenience; the account stands without it
          }
        }
      }
    } catch (reason) {
      console.warn('Staff accounts creation note:', reason);
    }
  }

  await invoke('save_system_settings', { settings: profileSettings(form) });

  try {
    let stores = new Set<string>();
    try {
      stores = names(await invoke('get_stores', {}), 'name');
    } catch {
      // unknown: every planned store is added
    }
    for (const plan of STORE_PLAN) {
      const name = form[plan.field];
      if (plan.field !== 'primaryStore' && !name.trim()) continue;
      if (stores.has(name)) continue;
      await invoke('add_store', { name, location: plan.location, storeType: plan.storeType });
      stores.add(name);
    }
  } catch (reason) {
    console.warn('Stores initialization note:', reason);
  }
}
