import { useCallback, useEffect, useRef, useState } from 'react';
import { AlertCircle, Building2, CheckCircle } from 'lucide-react';
import { failureText, invokeCommand, isDesktopShell } from '../shared/invokeCommand';
import { APP_EVENTS } from '../shared/events';
import { useSystemSettings, type SettingsMap } from '../shared/useSystemSettings';
import { SIGNATURE_MARKER, signatoryName } from '../shared/settings';
import type { FirstRunWizardData } from '../shared/records';
import { useToast } from '../shared/toast/NotificationProvider';
import SignaturePad from '../shared/SignaturePad';
import Dialog from '../components/Dialog';
import styles from './FirstRunWizardModal.module.css';

export const WIZARD_STEPS = ['Company Profile', 'Legal & Contact', 'Invoice Terms & TOS', 'Owner Signature'] as const;

export const BUSINESS_CATEGORIES: readonly { value: string; label: string }[] = [
  { value: 'Pharmaceutical & FMCG', label: 'Pharmaceutical & FMCG Combined' },
  { value: 'Pharmaceutical Only', label: 'Pharmaceutical Only (Pharma Distributor)' },
  { value: 'FMCG & Consumer Goods', label: 'FMCG & Consumer Goods' },
  { value: 'General Wholesale Trading', label: 'General Wholesale Trading / Cash & Carry' },
];

export interface WizardFields {
  companyName: string;
  urduName: string;
  businessType: string;
  ntn: string;
  drugLicense: string;
  phone: string;
  address: string;
  invoiceTerms: string;
  guidelines: string;
  signature: string;
}

export const EMPTY_WIZARD: WizardFields = {
  companyName: '',
  urduName: '',
  businessType: 'Pharmaceutical & FMCG',
  ntn: '',
  drugLicense: '',
  phone: '',
  address: '',
  invoiceTerms: '',
  guidelines: '',
  signature: '',
};

const firstFilled = (s: SettingsMap, keys: string[]) => keys.map((k) => s[k]).find((v) => !!v);

/** The fields prefilled from the stored settings: a stored text replaces a starting value only when it is not empty. */
export function prefillWizard(start: WizardFields, s: SettingsMap): WizardFields {
  const pick = (current: string, value: string | undefined) => (value ? value : current);
  return {
    companyName: pick(start.companyName, s.company_name),
    urduName: pick(start.urduName, s.company_urdu_name),
    businessType: pick(start.businessType, s.business_type),
    ntn: pick(start.ntn, s.company_ntn),
    drugLicense: pick(start.drugLicense, firstFilled(s, ['drug_license', 'drug_license_no', 'company_drug_license'])),
    phone: pick(start.phone, s.company_phone),
    address: pick(start.address, s.company_address),
    invoiceTerms: pick(start.invoiceTerms, firstFilled(s, ['invoice_terms', 'terms_of_service'])),
    guidelines: pick(start.guidelines, s.company_guidelines),
    // The pad takes only a drawn signature: a stored name or the setup marker is no image.
    signature: pick(
      start.signature,
      firstFilled(s, ['custom_signature_base64', 'signature_base64']) ??
        (s.owner_signature?.startsWith('data:') ? s.owner_signature : undefined),
    ),
  };
}

/**
 * What finishing the wizard stores. `owner_signature` is written only while it holds no name
 * (empty, a drawn signature or the marker): a signatory's name typed in the settings survives a
 * second run of the wizard.
 */
export function wizardWrites(
  fields: WizardFields,
  stored: SettingsMap,
): { data: FirstRunWizardData; settings: SettingsMap | null } {
  const keptName = signatoryName(stored.owner_signature);
  const data: FirstRunWizardData = {
    company_name: fields.companyName,
    company_urdu_name: fields.urduName,
    business_type: fields.businessType,
    ntn_strn: fields.ntn,
    drug_license: fields.drugLicense,
    phone: fields.phone,
    address: fields.address,
    owner_signature: keptName || fields.signature || SIGNATURE_MARKER,
    invoice_terms: fields.invoiceTerms,
    guidelines: fields.guidelines,
  };
  if (!fields.signature) return { data, settings: null };
  const settings: SettingsMap = {
    custom_signature_base64: fields.signature,
    signature_base64: fields.signature,
    drug_license: fields.drugLicense,
    drug_license_no: fields.drugLicense,
    company_drug_license: fields.drugLicense,
    invoice_terms: fields.invoiceTerms,
    terms_of_service: fields.invoiceTerms,
  };
  if (!keptName) settings.owner_signature = fields.signature;
  return { data, settings };
}

export const isSetUp = (s: SettingsMap) => s.first_run_completed === 'true' || s.onboarding_completed === 'true';

/** Reloads the document; a seam for tests. */
export const windowReload = { run: () => window.location.reload() };

/** The dialog a fresh installation opens with, over every page, until the company profile is stored. */
export default function FirstRunWizardModal() {
  const toast = useToast();
  const [open, setOpen] = useState(false);
  const [step, setStep] = useState(1);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState('');
  const [fields, setFields] = useState<WizardFields>(EMPTY_WIZARD);
  const busyRef = useRef(false);
  const storedRef = useRef<SettingsMap>({});

  useSystemSettings((stored) => {
    storedRef.current = stored;
    setFields((cur) => prefillWizard(cur, stored));
    // Outside the desktop shell there is no installation to set up.
    if (!isSetUp(stored) && isDesktopShell()) setOpen(true);
  });

  useEffect(() => {
    const onOpen = () => setOpen(true);
    window.addEventListener(APP_EVENTS.openFirstRunWizard, onOpen);
    return () => window.removeEventListener(APP_EVENTS.openFirstRunWizard, onOpen);
  }, []);

  const set = useCallback(
    (key: keyof WizardFields) => (e: { target: { value: string } }) =>
      setFields((f) => ({ ...f, [key]: e.target.value })),
    [],
  );

  if (!open) return null;

  const next = () => {
    if (step === 1 && !fields.companyName.trim()) {
      const msg = 'Please enter your Distributor / Company Name to proceed.';
      setError(msg);
      toast.warning(msg, 'REQUIRED FIELD');
      return;
    }
    setError('');
    setStep((s) => Math.min(4, s + 1));
  };

  const finish = async () => {
    if (busyRef.current) return;
    if (!fields.companyName.trim()) {
      const msg = 'Please enter your Distributor / Company Name on Step 1.';
      setStep(1);
      setError(msg);
      toast.warning(msg, 'REQUIRED FIELD');
      return;
    }
    busyRef.current = true;
    setBusy(true);
    try {
      const writes = wizardWrites(fields, storedRef.current);
      await invokeCommand('complete_first_run_wizard', { data: writes.data });
      if (writes.settings) await invokeCommand('save_system_settings', { settings: writes.settings });
      toast.success('System setup completed successfully! Welcome to Orvanta.', 'SYSTEM INITIALIZED');
      setOpen(false);
      windowReload.run();
    } catch (reason) {
      const msg = 'Setup Error: ' + failureText(reason);
      setError(msg);
      toast.error(msg, 'INITIALIZATION FAILED');
    } finally {
      busyRef.current = false;
      setBusy(false);
    }
  };

  return (
    <Dialog
      labelledBy="first-run-title"
      onClose={() => {}}
      closeOnBackdrop={false}
      className={styles.box}
      backdropClassName={styles.overlay}
    >
      <div className={styles.header}>
        <Building2 size={26} className={styles.headerIcon} />
        <div className={styles.headerText}>
          <h2 id="first-run-title" className={styles.title}>
            First-Run System Setup Wizard
          </h2>
          <p className={styles.subtitle}>
            Configure your distributor profile, legal registration, owner signature &amp; invoice policies.
          </p>
        </div>
        <span className={styles.badge}>{`Step ${step} of 4`}</span>
      </div>

      <div className={styles.tabs}>
        {WIZARD_STEPS.map((label, i) => (
          <div key={label} className={i + 1 === step ? `${styles.tab} ${styles.tabActive}` : styles.tab}>
            {`${i + 1}. ${label}`}
          </div>
        ))}
      </div>

      <div className={styles.body}>
        {error && (
          <div className={styles.error} role="alert">
            <AlertCircle size={16} />
            <span>{error}</span>
          </div>
        )}

        {step === 1 && (
          <div className={styles.stack}>
            <label className={styles.field}>
              <span>Distributor / Agency Name (English) *</span>
              <input value={fields.companyName} onChange={set('companyName')} placeholder="Distributor / Agency Name" />
            </label>
            <label className={styles.field}>
              <span>Urdu Business Name / Tagline (برائے رسید و بلنگ)</span>
              <input
                dir="rtl"
                className={styles.urdu}
                value={fields.urduName}
                onChange={set('urduName')}
                placeholder="زینتھ فارما ڈسٹری بیوٹرز"
              />
            </label>
            <label className={styles.field}>
              <span>Primary Business Category</span>
              <select value={fields.businessType} onChange={set('businessType')}>
                {!BUSINESS_CATEGORIES.some((c) => c.value === fields.businessType) && (
                  <option value={fields.businessType}>{fields.businessType}</option>
                )}
                {BUSINESS_CATEGORIES.map((c) => (
                  <option key={c.value} value={c.value}>
                    {c.label}
                  </option>
                ))}
              </select>
            </label>
          </div>
        )}

        {step === 2 && (
          <div className={styles.grid}>
            <label className={styles.field}>
              <span>Drug Sale License # (D.L. No)</span>
              <input value={fields.drugLicense} onChange={set('drugLicense')} placeholder="Drug Sale License Number" />
            </label>
            <label className={styles.field}>
              <span>NTN / STRN Registration</span>
              <input value={fields.ntn} onChange={set('ntn')} placeholder="National Tax Number (NTN)" />
            </label>
            <label className={`${styles.field} ${styles.wide}`}>
              <span>Billing Helpline / WhatsApp Number</span>
              <input value={fields.phone} onChange={set('phone')} placeholder="Helpline / WhatsApp Number" />
            </label>
            <label className={`${styles.field} ${styles.wide}`}>
              <span>Warehouse / Head Office Address</span>
              <input
                value={fields.address}
                onChange={set('address')}
                placeholder="Warehouse / Head Office Commercial Address"
              />
            </label>
          </div>
        )}

        {step === 3 && (
          <div className={styles.stack}>
            <label className={styles.field}>
              <span>Invoice Memo Terms &amp; Return Policy (Prints on Cash Memos)</span>
              <textarea rows={3} value={fields.invoiceTerms} onChange={set('invoiceTerms')} />
            </label>
            <label className={styles.field}>
              <span>Internal Trade Guidelines &amp; Compliance</span>
              <textarea rows={3} value={fields.guidelines} onChange={set('guidelines')} />
            </label>
          </div>
        )}

        {step === 4 && (
          <div className={styles.stack}>
            <SignaturePad
              initialSignatureBase64={fields.signature}
              onSaveSignature={(url) => setFields((f) => ({ ...f, signature: url }))}
            />
            <p className={styles.note}>
              This signature will automatically appear on printed cash memos, claim documents, and voucher receipts.
            </p>
          </div>
        )}
      </div>

      <div className={styles.footer}>
        {step > 1 ? (
          <button type="button" className={styles.secondary} onClick={() => setStep((s) => Math.max(1, s - 1))}>
            Back
          </button>
        ) : (
          <span />
        )}
        {step < 4 ? (
          <button type="button" className={styles.primary} onClick={next}>
            Next Step
          </button>
        ) : (
          <button type="button" className={styles.primary} onClick={() => void finish()} disabled={busy}>
            <CheckCircle size={16} />
            {busy ? 'Initializing ERP...' : 'Complete Setup & Launch Orvanta'}
          </button>
        )}
      </div>
    </Dialog>
  );
}
