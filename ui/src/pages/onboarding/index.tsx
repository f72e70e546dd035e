import { useState } from 'react';
import { Check } from 'lucide-react';
import { failureText, invokeCommand } from '../../shared/invokeCommand';
import { useSystemSettings } from '../../shared/useSystemSettings';
import { PRESET_LOGOS } from '../../shared/logos';
import SignaturePad from '../../shared/SignaturePad';
import Button from '../../components/Button';
import Field, { ErrorLine, Input, Select } from '../../components/Field';
import { useNavigate } from '../../shared/navigation';
import {
  BUSINESS_TYPES,
  CURRENCY_OPTIONS,
  ONBOARDING_STEPS,
  finishError,
  finishOnboarding,
  initialForm,
  prefillForm,
  signatoryOf,
  stepError,
  type OnboardingForm,
} from './model';
import styles from './onboarding.module.css';

type TextKey = { [K in keyof OnboardingForm]: OnboardingForm[K] extends string ? K : never }[keyof OnboardingForm];

/** /onboarding: company, warehouses and accounts of a new installation in one pass. */
export default function OnboardingPage() {
  const [form, setForm] = useState<OnboardingForm>(initialForm);
  const [step, setStep] = useState(1);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState('');
  const navigate = useNavigate();

  useSystemSettings((stored) => setForm((f) => prefillForm(f, stored)));

  const text = (key: TextKey) => ({
    value: form[key],
    onChange: (e: { target: { value: string } }) => setForm((f) => ({ ...f, [key]: e.target.value })),
  });
  const setStaff = (i: number, key: 'username' | 'password', value: string) =>
    setForm((f) => ({ ...f, staff: f.staff.map((b, j) => (j === i ? { ...b, [key]: value } : b)) }));

  const next = () => {
    setError('');
    const why = stepError(step, form);
    if (why) {
      setError(why);
      return;
    }
    setStep((s) => Math.min(3, s + 1));
  };

  const finish = async () => {
    const why = finishError(form);
    if (why) {
      setError(why);
      return;
    }
    setBusy(true);
    setError('');
    try {
      await finishOnboarding(form, (name, args) => invokeCommand(name as never, args as never));
      navigate('/');
    } catch (reason) {
      setError(failureText(reason));
    } finally {
      setBusy(false);
    }
  };

  const currencyKnown = CURRENCY_OPTIONS.some(([v]) => v === form.currency);

  return (
    <div className={styles.screen} data-page="onboarding">
      <div className={styles.card}>
        <div className={styles.header}>
          <h1>Distribution Enterprise Setup Wizard</h1>
          <span className={styles.badge}>{`STEP ${step} / ${ONBOARDING_STEPS.length}`}</span>
        </div>
        <div className={styles.steps}>
          {ONBOARDING_STEPS.map((label, i) => (
            <div
              key={label}
              className={`${styles.step} ${i + 1 === step ? styles.stepActive : ''} ${i + 1 < step ? styles.stepDone : ''}`}
            >
              {i + 1 < step && <Check size={12} />}
              {`${i + 1}. ${label}`}
            </div>
          ))}
        </div>

        <div className={styles.body}>
          <ErrorLine text={error} />

          {step === 1 && (
            <div className={styles.grid}>
              <Field label="Company / Distributor Name *">
                <Input {...text('companyName')} placeholder="Distributor / Company Name" />
              </Field>
              <Field label="Company Urdu Name (Optional)">
                <Input {...text('urduName')} dir="rtl" className={styles.urdu} placeholder="کریسنٹ فارما" />
              </Field>
              <Field label="Business Type">
                <Select {...text('businessType')}>
                  {!(BUSINESS_TYPES as readonly string[]).includes(form.businessType) && (
                    <option value={form.businessType}>{form.businessType}</option>
                  )}
                  {BUSINESS_TYPES.map((b) => (
                    <option key={b} value={b}>
                      {b}
                    </option>
                  ))}
                </Select>
              </Field>
              <Field label="Contact Phone / WhatsApp">
                <Input {...text('phone')} />
              </Field>
              <Field label="National Tax # (NTN)">
                <Input {...text('ntn')} placeholder="National Tax Number (NTN)" />
              </Field>
              <Field label="Sales Tax # (STRN)">
                <Input {...text('strn')} placeholder="Sales Tax Registration Number (STRN)" />
              </Field>
              <Field label="Drug Sale Licence # (DSL / Form 2-A)">
                <Input {...text('drugLicense')} placeholder="Drug Sale License Number" />
              </Field>
              <Field label="Proprietor / Pharmacist Name">
                <Input {...text('proprietor')} placeholder="Proprietor / Managing Director Name" />
              </Field>
              <Field label="Dispatch / Warehouse Commercial Address" wide>
                <Input {...text('address')} placeholder="Head Office / Warehouse Commercial Address" />
              </Field>
              <Field label="Authorized Signatory Title" wide>
                <Input
                  value={signatoryOf(form)}
                  onChange={(e) => setForm((f) => ({ ...f, signatory: e.target.value, signatoryTyped: true }))}
                />
              </Field>
              <div className={styles.wide}>
                <SignaturePad
                  initialSignatureBase64={form.signature}
                  onSaveSignature={(url) => setForm((f) => ({ ...f, signature: url }))}
                />
              </div>
              <Field label="Corporate Emblem Preset" wide as="div">
                <div className={styles.logos}>
                  {PRESET_LOGOS.slice(0, 3).map((logo) => (
                    <button
                      key={logo.id}
                      type="button"
                      aria-pressed={form.logoId === logo.id}
                      className={`${styles.logo} ${form.logoId === logo.id ? styles.logoChosen : ''}`}
                      onClick={() => setForm((f) => ({ ...f, logoId: logo.id, customLogo: '' }))}
                    >
                      <span className={styles.logoImage} dangerouslySetInnerHTML={{ __html: logo.svg }} />
                      {logo.name}
                    </button>
                  ))}
                </div>
              </Field>
            </div>
          )}

          {step === 2 && (
            <div className={styles.grid}>
              <Field label="Primary Sales Warehouse Name *">
                <Input {...text('primaryStore')} />
              </Field>
              <Field label="Returns & Expiry Quarantine Store">
                <Input {...text('quarantineStore')} placeholder="Quarantine & Claims Store Name" />
              </Field>
              <Field label="Secondary / Field Team Store">
                <Input {...text('fieldStore')} placeholder="Field Team Outlet / Store Name" />
              </Field>
              <Field label="Default Currency">
                <Select {...text('currency')}>
                  {!currencyKnown && <option value={form.currency}>{form.currency}</option>}
                  {CURRENCY_OPTIONS.map(([v, label]) => (
                    <option key={v} value={v}>
                      {label}
                    </option>
                  ))}
                </Select>
              </Field>
              <p className={`${styles.note} ${styles.wide}`}>
                <strong>FEFO Automated Inventory Routing</strong>: Inward purchase orders and sales invoices
                automatically enforce First-Expiry-First-Out stock deduction from these default warehouses.
              </p>
            </div>
          )}

          {step === 3 && (
            <div className={styles.grid}>
              <h3 className={styles.wide}>Master Administrator Account</h3>
              <Field label="Master Admin Username *">
                <Input {...text('adminUsername')} placeholder="admin" />
              </Field>
              <Field label="Master Admin Password (Min. 8 Chars) *">
                <Input type="password" {...text('adminPassword')} />
              </Field>
              <h3 className={styles.wide}>Staff &amp; Operator Logins (Pre-configured)</h3>
              <label className={`${styles.tick} ${styles.wide}`}>
                <input
                  type="checkbox"
                  checked={form.provisionStaff}
                  onChange={(e) => setForm((f) => ({ ...f, provisionStaff: e.target.checked }))}
                />
                Provision Default Staff Accounts
              </label>
              {form.provisionStaff &&
                form.staff.map((box, i) => (
                  <div key={box.title} className={`${styles.staffBox} ${i === 4 ? styles.wide : ''}`}>
                    <strong>{box.title}</strong>
                    <div className={styles.staffRow}>
                      <Field label="Username">
                        <Input value={box.username} onChange={(e) => setStaff(i, 'username', e.target.value)} />
                      </Field>
                      <Field label="Password">
                        <Input value={box.password} onChange={(e) => setStaff(i, 'password', e.target.value)} />
                      </Field>
                    </div>
                  </div>
                ))}
              <Field label="Standard Invoice Terms & Statutory Warranty" wide>
                <textarea
                  className={styles.textarea}
                  rows={2}
                  {...text('invoiceTerms')}
                  placeholder="Invoice Terms, Claims Return Policies & Statutory Warranty"
                />
              </Field>
              <Field label="Internal Operating Guidelines / SOPs" wide>
                <textarea
                  className={styles.textarea}
                  rows={2}
                  {...text('guidelines')}
                  placeholder="Standard distribution operational procedures & DRAP compliance."
                />
              </Field>
            </div>
          )}
        </div>

        <div className={styles.footer}>
          {step > 1 ? <Button onClick={() => setStep((s) => s - 1)}>Back</Button> : <span />}
          {step < 3 ? (
            <Button variant="primary" onClick={next}>
              {`Continue to Step ${step + 1}`}
            </Button>
          ) : (
            <Button variant="primary" disabled={busy} onClick={() => void finish()}>
              {busy ? 'Initializing System...' : 'Initialize & Launch Orvanta ✓'}
            </Button>
          )}
        </div>
      </div>
    </div>
  );
}
