import { Printer } from 'lucide-react';
import { useTranslation } from '../../shared/i18n/LanguageProvider';
import { localeMoney } from '../../shared/numberFormat';
import { numberToWordsEnglish } from '../../shared/numberToWords';
import type { SettingsMap, Voucher } from '../../shared/records';
import Button from '../../components/Button';
import Dialog, { DialogHeader } from '../../components/Dialog';
import styles from './Vouchers.module.css';

// Shown when the company profile has not been filled in yet.
const DEFAULT_COMPANY = 'Orvanta Pharma Distribution';
const DEFAULT_ADDRESS = 'Company address not set';

const TITLE_KEYS: Record<string, [string, string]> = {
  CRV: ['v_crv_title', 'Cash Receipt Voucher (CRV)'],
  CPV: ['v_cpv_title', 'Cash Payment Voucher (CPV)'],
  BPV: ['v_bpv_title', 'Bank Payment Voucher (BPV)'],
  BRV: ['v_brv_title', 'Bank Receipt Voucher (BRV)'],
  JV: ['v_jv_title', 'Journal Voucher (JV)'],
};

/** The printable form of one voucher: company header, amount in figures and words, signature boxes. */
export default function VoucherSlip({
  voucher,
  settings,
  currency,
  onClose,
}: {
  voucher: Voucher;
  settings: SettingsMap;
  currency: string;
  onClose: () => void;
}) {
  const { t } = useTranslation();
  const [titleKey, titleText] = TITLE_KEYS[voucher.voucher_type] ?? ['', voucher.voucher_type];
  const licence = settings.drug_license || settings.drug_license_no || '';
  const line =
    (settings.company_address || DEFAULT_ADDRESS) +
    (settings.company_phone ? ` | Phone: ${settings.company_phone}` : '') +
    (settings.company_ntn ? ` | NTN: ${settings.company_ntn}` : '') +
    (licence ? ` | D.L: ${licence}` : '');
  const amount = localeMoney(voucher.amount);

  return (
    <Dialog
      label="voucher-slip"
      onClose={onClose}
      className={styles.printContainer}
      backdropClassName={styles.slipBackdrop}
      testId="voucher-slip"
    >
      <DialogHeader title={`Accounting Voucher Slip — ${voucher.voucher_number}`} onClose={onClose}>
        <Button variant="primary" onClick={() => window.print()}>
          <Printer size={14} /> Print Slip (A4 / Half Page)
        </Button>
      </DialogHeader>
      <div className={styles.slip}>
        <div className={styles.slipHeader}>
          <div className={styles.slipCompany}>{settings.company_name || DEFAULT_COMPANY}</div>
          <div className={styles.slipCompanyLine}>{line}</div>
        </div>
        <div className={styles.slipTitleRow}>
          <span className={styles.slipTitle}>{titleKey ? t(titleKey, titleText) : titleText}</span>
          <div>
            <div>
              <b>Voucher #:</b> {voucher.voucher_number}
            </div>
            <div>
              <b>Date &amp; Time:</b> {voucher.created_at}
            </div>
          </div>
        </div>
        <div className={styles.slipDetails}>
          <div>
            <b>Account Head:</b> {voucher.party_name}
          </div>
          <div>
            <b>Voucher Status:</b> {voucher.status === 'POSTED' ? 'POSTED & VERIFIED' : 'UNPOSTED / DRAFT'}
          </div>
          <div className={styles.slipSpan}>
            <b>Narration / Ref:</b> {voucher.description || 'General accounting journal ledger transaction'}
          </div>
        </div>
        <div className={styles.slipAmountBox}>
          <div>
            <div>Amount in Words:</div>
            <div className={styles.slipWords} data-testid="amount-words">
              {numberToWordsEnglish(voucher.amount)}
            </div>
          </div>
          <div>
            <div>Total Amount:</div>
            <div className={styles.slipTotal}>
              {currency} {amount}
            </div>
          </div>
        </div>
        <div className={styles.slipSigns}>
          <div className={styles.slipSign}>{t('rep_prepared_by', 'Prepared By (Cashier/User)')}</div>
          <div className={styles.slipSign}>Accounts Checked By</div>
          <div className={styles.slipSign}>Manager Approved By</div>
          <div className={styles.slipSign}>{t('rep_authorized_sig', 'Party / Authorized Signature')}</div>
        </div>
      </div>
    </Dialog>
  );
}
