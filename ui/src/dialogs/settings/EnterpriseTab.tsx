import { withLicense } from '../settingsModel';
import { signatoryName } from '../../shared/settings';
import SignaturePad from '../../shared/SignaturePad';
import styles from '../SettingsModal.module.css';
import { Choice, Row } from './parts';
import type { SettingsForm } from './useSettingsForm';

const CURRENCIES: [string, string][] = [
  ['Rs.', 'PKR (Rs.)'],
  ['$', 'USD ($)'],
  ['EUR', 'EUR (€)'],
  ['GBP', 'GBP (£)'],
  ['INR', 'INR (₹)'],
  ['AED', 'AED (د.إ)'],
  ['SAR', 'SAR (﷼)'],
];

/** The company's identity, licences, printed texts, the expired-store override and the signature. */
export default function EnterpriseTab({ form: { settings, setSettings, put, bind } }: { form: SettingsForm }) {
  const overrideOn = settings.allow_expired_store_invoicing === 'true';
  return (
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
        <input
          {...bind('owner_signature')}
          value={signatoryName(settings.owner_signature)}
          placeholder="Authorized Signatory / Managing Director"
        />
      </Row>
      <div className={`${styles.override} ${styles.wide} ${overrideOn ? styles.overrideOn : ''}`}>
        <div>
          <strong>Allow Invoicing from Expired Store Licenses (Admin Override)</strong>
          <p>
            Default: OFF. Restricts billing if a dispatch warehouse&apos;s Drug Sale License has expired. When enabled,
            invoices are permitted with statutory provisional renewal notices.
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
  );
}
