import { Printer } from 'lucide-react';
import { plainMoneyText } from '../../shared/format';
import { useTranslation } from '../../shared/i18n/LanguageProvider';
import { Ltr } from '../../components/BidiText';
import NumberInput from '../../components/NumberInput';
import styles from './Invoices.module.css';
import type { PaymentMethod, PrintDocument } from './model';
import type { InvoiceComposer } from './useInvoiceComposer';

/** The memo's settlement: the payment method and its details, the dummy switch, the figures and posting. */
export default function SettlementPanel({
  composer,
  onPrint,
}: {
  composer: InvoiceComposer;
  onPrint: (doc: PrintDocument) => void;
}) {
  const { t } = useTranslation();
  const {
    symbol,
    figures,
    rates,
    identity,
    discountText,
    setDiscountText,
    settlementRefused,
    lines,
    method,
    setMethod,
    paidText,
    setPaidText,
    chequeNo,
    setChequeNo,
    bankName,
    setBankName,
    dummy,
    setDummy,
    saving,
    post,
    lastSaved,
    lastDoc,
  } = composer;
  return (
    <section className={styles.card}>
      <div className={styles.cardTitle}>Financial Settlement</div>
      <div className={styles.row}>
        <div className={styles.field}>
          <label>{t('label_settlement_method', 'Settlement Method')}</label>
          <select
            aria-label="Settlement Method"
            value={method}
            onChange={(e) => setMethod(e.target.value as PaymentMethod)}
          >
            <option value="CASH">{t('pm_cash', 'Cash Payment')}</option>
            <option value="CREDIT">{t('pm_credit', 'Credit Account / Receivable')}</option>
            <option value="CHEQUE">{t('pm_cheque', 'Bank Cheque')}</option>
            <option value="ONLINE">{t('pm_online', 'Online Transfer / Raast / IBFT')}</option>
            <option value="SPLIT">{t('pm_split', 'Split Partial Settlement')}</option>
          </select>
        </div>
        {method === 'CHEQUE' && (
          <>
            <input
              placeholder="Cheque # (e.g. CHQ-99214)"
              value={chequeNo}
              onChange={(e) => setChequeNo(e.target.value)}
            />
            <input aria-label="Bank name" value={bankName} onChange={(e) => setBankName(e.target.value)} />
          </>
        )}
        {method === 'SPLIT' && (
          <div className={styles.field}>
            <label>Cash Received Amount:</label>
            <NumberInput aria-label="Cash Received Amount" placeholder="0" value={paidText} onChange={setPaidText} />
          </div>
        )}
        <label className={styles.check}>
          <input type="checkbox" checked={dummy} onChange={(e) => setDummy(e.target.checked)} />{' '}
          <Ltr>Dummy / Estimation Memo (ڈمی بل)</Ltr>
        </label>
      </div>
      {dummy && (
        <div className={styles.muted}>
          Trial memo only: Excluded from business sales &amp; warehouse stock. Recorded in Admin AML Audit Vault.
        </div>
      )}
      <div className={styles.figures} data-testid="memo-figures">
        <div>
          <span>Gross Subtotal:</span>
          <span>
            {symbol} {plainMoneyText(figures.subtotal)}
          </span>
        </div>
        <div>
          <span>Sales Tax / GST ({rates.gst}%):</span>
          <span>
            + {symbol} {plainMoneyText(figures.gst)}
          </span>
        </div>
        {rates.further > 0 && (
          <div>
            <span>Further Tax Sec 3(1A) ({rates.further}%):</span>
            <span>
              + {symbol} {plainMoneyText(figures.further)}
            </span>
          </div>
        )}
        {rates.advance > 0 && (
          <div>
            <span>
              Advance WHT Sec 236{identity.filer ? 'G' : 'H'} ({rates.advance}%):
            </span>
            <span>
              + {symbol} {plainMoneyText(figures.advance)}
            </span>
          </div>
        )}
        <div>
          <span>Special Discount:</span>
          <NumberInput aria-label="Special Discount" placeholder="0" value={discountText} onChange={setDiscountText} />
        </div>
        <div className={styles.net}>
          <span>
            <Ltr>Net Payable (کل رقم):</Ltr>
          </span>
          <span data-testid="net-payable">
            {symbol} {plainMoneyText(figures.net)}
          </span>
        </div>
      </div>
      <div className={styles.row}>
        <button
          type="button"
          className={styles.btnPrimary}
          disabled={saving || lines.length === 0 || settlementRefused}
          onClick={() => void post()}
          data-testid="post-invoice"
        >
          {saving ? 'Posting...' : dummy ? 'Post Dummy / Trial Memo [F5]' : 'Post & Issue Cash Memo [F5]'}
        </button>
        {lastSaved && lastDoc && (
          <button type="button" className={styles.btn} onClick={() => onPrint(lastDoc)}>
            <Printer size={14} /> Print Duplicate Memo ({lastSaved.invoice_number})
          </button>
        )}
      </div>
    </section>
  );
}
