import { useEffect, useRef, useState, type ReactNode } from 'react';
import Dialog, { DialogFooter, DialogHeader } from '../../components/Dialog';
import CompanyLogo from '../../shared/CompanyLogo';
import { downloadText, notSavedText, savedToText } from '../../shared/download';
import { moneyText, plainMoneyText } from '../../shared/format';
import { useTranslation } from '../../shared/i18n/LanguageProvider';
import { failureText } from '../../shared/invokeCommand';
import { numberToWordsEnglish } from '../../shared/numberToWords';
import { signatoryName } from '../../shared/settings';
import styles from './Invoices.module.css';
import {
  NOT_SET,
  dateParts,
  invoiceFileName,
  paperFigures,
  type PrintDocument,
  type PrintLine,
  type Settings,
} from './model';

export type Layout = 'pharma_memo' | 'a4' | '80mm';
type Copy = 'customer' | 'office';

const URDU_NOTICE =
  'نوٹ: شارٹ ایکسپائری اسٹاک 6 ماہ قبل بمعہ انوائس واپس ہوگا اور اسٹاک کی کٹنگ ، بریکج اور سیلز مین سے لین دین موقع پر چیک کریں۔';
const MEMO_NOTE =
  ' this warranty does not apply for unani, homeopathic, biochemic system of medicine and any loose / unsealed items if mentioned in this invoice';
const NBSP = '\u00a0\u00a0\u00a0';

const set = (v: string | undefined | null) => (v ?? '').trim() !== '';
const notData = (v: string | undefined | null) => (set(v) && !(v as string).startsWith('data:') ? (v as string) : '');
/** A rate in percent with two decimals, rounded as money is. */
const ratePercent = plainMoneyText;

/** The Form 2-A warranty paragraph. */
export function warrantyText(s: Settings): string {
  const custom = s.statutory_warranty_text ?? '';
  if (set(custom) && !custom.includes('data:')) return custom;
  const proprietor =
    notData(s.proprietor_name) || signatoryName(s.owner_signature) || notData(s.company_name) || 'Authorized Signatory';
  const place = notData(s.company_address) || (set(s.company_name) ? `${s.company_name}, Pakistan` : 'Pakistan');
  const firm = set(s.company_name) ? s.company_name : 'Distribution Agency';
  return `FORM 2-A (see rule 19 and 30) warranty under section 23(1)(i) Of The Drugs Act 1976 , I ${proprietor} , being a person resident in Pakistan carrying on Business at ${place} , under the name of ${firm} , do hereby warranty that the drugs described as above sold by me do not contravene in any way the provision of 23 of the Drugs Act 1976 and rule 1988.`;
}

function Label({ children }: { children: ReactNode }) {
  return (
    <span className={styles.paperLabel}>
      {children} {NBSP}
    </span>
  );
}

/** A labelled line of the paper: the label, a gap, then the value. */
function Line({ label, className, children }: { label: string; className?: string; children: ReactNode }) {
  return (
    <div className={className}>
      <Label>{label}</Label>
      {children}
    </div>
  );
}

/**
 * The lines table of a layout: one row of cells per line, or one row saying the document has none.
 * `words` is the column of product names, which may break inside a word to keep the table on the paper.
 */
function PaperTable({
  headers,
  lines,
  empty,
  cells,
  words,
  closing,
}: {
  headers: string[];
  lines: PrintLine[];
  empty: string;
  cells: (line: PrintLine, index: number) => ReactNode[];
  words: number;
  closing?: ReactNode;
}) {
  return (
    <table className={styles.paperTable}>
      <thead>
        <tr>
          {headers.map((h) => (
            <th key={h}>{h}</th>
          ))}
        </tr>
      </thead>
      <tbody>
        {lines.length === 0 ? (
          <tr>
            <td colSpan={headers.length}>{empty}</td>
          </tr>
        ) : (
          lines.map((l, i) => (
            <tr key={l.id}>
              {cells(l, i).map((cell, n) => (
                <td key={n} className={n === words ? styles.paperWords : undefined}>
                  {cell}
                </td>
              ))}
            </tr>
          ))
        )}
        {closing}
      </tbody>
    </table>
  );
}

/** A choice button of the preview's bars (layout, copy): the chosen one stands out. */
function Tab({ active, onClick, children }: { active: boolean; onClick: () => void; children: ReactNode }) {
  return (
    <button type="button" className={active ? styles.tabActive : styles.tab} onClick={onClick}>
      {children}
    </button>
  );
}

function Logo({ settings }: { settings: Settings }) {
  return (
    <div className={styles.paperLogo}>
      <CompanyLogo logoId={settings.logo_id} customImage={settings.custom_logo_base64} />
    </div>
  );
}

function MemoLayout({ doc, settings }: { doc: PrintDocument; settings: Settings }) {
  const d = dateParts(doc.date);
  const company = settings.company_name || 'Distribution Agency';
  const idParts = [
    set(settings.company_ntn) ? `NTN: ${settings.company_ntn}` : '',
    set(settings.company_strn) ? `STRN: ${settings.company_strn}` : '',
    set(settings.company_drug_license) ? `DSL: ${settings.company_drug_license}` : '',
  ].filter(Boolean);
  const f = paperFigures(doc);
  const closingVendor = doc.items[0]?.vendor_name || settings.company_name || 'MANUFACTURING PHARMA PRINCIPAL';
  const signature = settings.custom_signature_base64 || settings.signature_base64;
  return (
    <div className={styles.paper} data-layout="pharma_memo">
      <div className={styles.paperHead}>
        <Logo settings={settings} />
        <div>
          <div className={styles.paperCompany}>{company}</div>
          {set(settings.company_address) && <div>{settings.company_address}</div>}
          {set(settings.company_phone) && <div>Ph: {settings.company_phone}</div>}
          {idParts.length > 0 && <div>{idParts.join('  ')}</div>}
        </div>
      </div>
      <div className={styles.paperBlocks}>
        <div>
          <Line label="Code">{doc.customer_code || NOT_SET}</Line>
          <div className={styles.paperStrong}>{doc.customer_name}</div>
          {set(doc.customer_address) && <div>{doc.customer_address}</div>}
          {set(doc.customer_city || doc.town_name) && <div>{doc.customer_city || doc.town_name}</div>}
          <Line label="Licence#:">{doc.customer_dsl || doc.customer_license || NOT_SET}</Line>
          <Line label="Expiry:">{doc.customer_license_exp || NOT_SET}</Line>
          <Line label="Booker:">{doc.booker_name}</Line>
        </div>
        <div>
          <Line label="Inv. #:">{doc.invoice_number}</Line>
          <Line label="Date:">{d.date}</Line>
          <Line label="Day:">{d.day}</Line>
          <Line label="Time:">{d.time}</Line>
          <Line label="Due Date:">{doc.due_date || 'On Supply'}</Line>
          <Line label="Salesman:">{doc.salesman_name}</Line>
          <Line label="Cell #:">{doc.salesman_phone || doc.customer_phone}</Line>
        </div>
      </div>
      <div className={styles.paperTitle}>Sale Invoice</div>
      <PaperTable
        headers={[
          'Qty',
          'Bon',
          'Description',
          'Packing',
          'Batch Number',
          'Expiry',
          'Rate',
          'Gross Amount',
          'Disc1 Rate',
          'Disc2 Rate',
          'Sales Tax',
          'Total Amount',
        ]}
        lines={doc.items}
        empty="No product line items recorded on this invoice."
        words={2}
        cells={(l) => [
          l.quantity,
          l.bonus_quantity ?? 0,
          l.item_name,
          l.packing || '2*10S',
          l.batch_number,
          l.expiry_date,
          plainMoneyText(l.unit_price),
          plainMoneyText(l.quantity * l.unit_price),
          l.disc1_rate ? ratePercent(l.disc1_rate) : '',
          l.disc2_rate ? ratePercent(l.disc2_rate) : '',
          l.sales_tax ? plainMoneyText(l.sales_tax) : '',
          plainMoneyText(l.total_price),
        ]}
        closing={
          <tr className={styles.paperStrong}>
            <td colSpan={7}>{closingVendor}</td>
            <td>{plainMoneyText(f.subtotal)}</td>
            <td>0.00</td>
            <td>0.00</td>
            <td>{plainMoneyText(f.tax)}</td>
            <td>{plainMoneyText(f.net)}</td>
          </tr>
        }
      />
      <div className={styles.paperBlocks}>
        <div>
          <Line label="Total Items :">{doc.items.length}</Line>
          <Line label="Gross Amount:">{plainMoneyText(f.subtotal)}</Line>
          <Line label="Disc1:">{plainMoneyText(f.disc1)}</Line>
          <Line label="Disc2:">{plainMoneyText(f.disc2)}</Line>
          <Line label="Sales Tax:">{plainMoneyText(f.tax)}</Line>
          <Line label="Net Amount:">{moneyText(f.net)}</Line>
        </div>
        <div>
          <Line label="Total Amount:">{plainMoneyText(f.subtotal)}</Line>
          <Line label="Less:">{plainMoneyText(f.discount)}</Line>
          <Line label="A/Tax 236H:">{plainMoneyText(f.advance)}</Line>
          <Line label="Cr.Note (1):">{plainMoneyText(doc.credit_note_amount)}</Line>
          <Line label="Previous:">{plainMoneyText(doc.previous_balance)}</Line>
        </div>
      </div>
      <div className={styles.paperTotals}>
        <Line label="Net Amount:">
          <em>{numberToWordsEnglish(f.net)}</em>
        </Line>
        <Line label="Total:" className={styles.paperStrong}>
          {moneyText(f.net)}
        </Line>
      </div>
      {set(settings.invoice_terms) && <Line label="Remarks:">{settings.invoice_terms}</Line>}
      <div className={styles.paperSmall}>
        <strong>NOTE:</strong>
        {MEMO_NOTE}
      </div>
      <p className={styles.paperSmall}>{warrantyText(settings)}</p>
      <div className={styles.signRow}>
        <span>Store Incharge</span>
        <span>Checked By</span>
        <span>
          DBA
          <br />
          Prepared By
        </span>
        <span>Accounts Officer</span>
        <span>
          {signature && signature.startsWith('data:image/') && (
            <img src={signature} alt="" className={styles.signImage} />
          )}
          <br />
          For {settings.company_name || 'Company'}
        </span>
      </div>
      <div className={styles.urdu} dir="rtl">
        {settings.urdu_notice_text || URDU_NOTICE}
      </div>
      <div className={styles.paperFoot}>
        <span>
          {settings.company_name || 'Orvanta'}
          {set(settings.company_phone) ? ` - ${settings.company_phone}` : ''}
        </span>
      </div>
    </div>
  );
}

function A4Layout({
  doc,
  settings,
  copy,
  symbol,
}: {
  doc: PrintDocument;
  settings: Settings;
  copy: Copy;
  symbol: string;
}) {
  const d = dateParts(doc.date);
  const f = paperFigures(doc);
  return (
    <div className={styles.paper} data-layout="a4">
      <div className={styles.paperHead}>
        <Logo settings={settings} />
        <div style={{ flex: 1 }}>
          <div className={styles.paperCompany}>{settings.company_name || 'Pharmaceutical Distributors'}</div>
          <div>{settings.company_address || 'Registered Business Address'}</div>
          <div>
            Contact: {settings.company_phone || NOT_SET} | NTN: {settings.company_ntn || NOT_SET}
          </div>
        </div>
        <div className={styles.copyBadge}>
          <div>COMMERCIAL SALES INVOICE</div>
          <div>{copy === 'customer' ? 'ORIGINAL CUSTOMER COPY' : 'DUPLICATE OFFICE COPY'}</div>
        </div>
      </div>
      <div className={styles.paperBlocks}>
        <div>
          <div className={styles.paperStrong}>Billed To Customer:</div>
          <div>{doc.customer_name}</div>
          <div>{doc.customer_address || 'Registered Commercial Outlet'}</div>
          <div>Phone: {doc.customer_phone || 'N/A'}</div>
          <div>Licence #: {doc.customer_dsl || doc.customer_license || NOT_SET}</div>
        </div>
        <div>
          <div className={styles.paperStrong}>Dispatch &amp; Invoice Details:</div>
          <div>Invoice No: {doc.invoice_number}</div>
          <div>
            Date &amp; Time: {d.date} {d.time}
          </div>
          <div>Sales Officer: {doc.salesman_name || 'Sales Officer'}</div>
          <div>Dispatch Store: {doc.store_name || 'Main Warehouse'}</div>
        </div>
      </div>
      <PaperTable
        headers={['SR#', 'SKU CODE', 'PRODUCT DESCRIPTION', 'BATCH #', 'EXPIRY', 'QTY', 'RATE', `NET (${symbol})`]}
        lines={doc.items}
        empty="No product line items recorded on this invoice."
        words={2}
        cells={(l, i) => [
          i + 1,
          l.sku,
          l.item_name,
          l.batch_number,
          l.expiry_date,
          l.quantity,
          plainMoneyText(l.unit_price),
          plainMoneyText(l.total_price),
        ]}
      />
      <div className={styles.paperBlocks}>
        <div className={styles.paperSmall}>
          <div className={styles.paperStrong}>Commercial Terms &amp; Conditions:</div>
          <div>
            {settings.invoice_terms ||
              'Customer has to inform 6 months before expiry date with our invoice No. for reference.'}
          </div>
          <div>FORM 2-A warranty under Section 23(1)(i) of The Drugs Act 1976 applies to all pharmaceutical items.</div>
        </div>
        <div>
          <div>
            Gross Subtotal: {symbol} {moneyText(f.subtotal)}
          </div>
          {doc.discount_amount > 0 && (
            <div>
              Trade Discount: - {symbol} {moneyText(f.discount)}
            </div>
          )}
          {doc.tax_amount > 0 && (
            <div>
              Sales Tax (GST): + {symbol} {moneyText(f.tax)}
            </div>
          )}
          <div className={styles.paperStrong}>
            TOTAL AMOUNT DUE: {symbol} {moneyText(f.net)}
          </div>
        </div>
      </div>
      <div className={styles.signRow}>
        <span>Prepared By (DBA)</span>
        <span>Store Incharge</span>
        <span>Customer Receiving Stamp</span>
      </div>
    </div>
  );
}

function ThermalLayout({ doc, settings }: { doc: PrintDocument; settings: Settings }) {
  const d = dateParts(doc.date);
  const f = paperFigures(doc);
  return (
    <div className={`${styles.paper} ${styles.thermal}`} data-layout="80mm">
      <Logo settings={settings} />
      <div className={styles.paperCompany}>{settings.company_name || 'Pharmaceutical Distributors'}</div>
      {set(settings.company_address) && <div>{settings.company_address}</div>}
      <div>
        Ph: {settings.company_phone || NOT_SET} | NTN: {settings.company_ntn || NOT_SET}
      </div>
      <div>INV: {doc.invoice_number}</div>
      <div>DATE: {d.date}</div>
      <div>CUSTOMER: {doc.customer_name}</div>
      <div>SALESMAN: {doc.salesman_name || 'Direct Sales'}</div>
      <div>STORE: {doc.store_name || 'Main Warehouse'}</div>
      <PaperTable
        headers={['ITEM / BATCH', 'QTY', 'RATE', 'AMT']}
        lines={doc.items}
        empty="No items on receipt."
        words={0}
        cells={(l) => [
          <>
            {l.item_name}
            <br />
            B:{l.batch_number} Exp:{l.expiry_date}
          </>,
          l.quantity,
          plainMoneyText(l.unit_price),
          plainMoneyText(l.total_price),
        ]}
      />
      <div>SUBTOTAL: {plainMoneyText(f.subtotal)}</div>
      {doc.discount_amount > 0 && <div>DISCOUNT: - {plainMoneyText(f.discount)}</div>}
      {doc.tax_amount > 0 && <div>TAX / GST: + {plainMoneyText(f.tax)}</div>}
      <div className={styles.paperStrong}>NET PAYABLE: {plainMoneyText(f.net)}</div>
      <div>{settings.invoice_terms || 'Thank you for your business.'}</div>
      <div>*** RECORDED ***</div>
    </div>
  );
}

const LAYOUT_TEXT: Record<Layout, string> = {
  pharma_memo: 'Form 2-A Distribution Cash Memo (1:1 Specimen)',
  a4: 'A4 Dual Copy',
  '80mm': '80mm Thermal',
};

/** A standalone page holding the preview's markup, which prints itself on opening. */
export function standaloneHtml(markup: string, number: string): string {
  const title = number ? `Invoice-${number}` : 'Document';
  const esc = title.replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[c] as string);
  return (
    `<!DOCTYPE html><html lang="en"><head><meta charset="UTF-8"><title>${esc}</title>` +
    '<style>@page{size:A4 portrait;margin:6mm 8mm}body{font-family:Arial,Helvetica,sans-serif;color:#000;background:#fff;margin:0;padding:10px}' +
    '@media print{body{padding:0}}table{width:100%;border-collapse:collapse}</style></head><body>' +
    markup +
    '<script>window.onload=function(){window.print()}</script></body></html>'
  );
}

export interface PrintPreviewProps {
  document: PrintDocument | null;
  settings: Settings;
  onClose: () => void;
}

export default function PrintPreview({ document: doc, settings, onClose }: PrintPreviewProps) {
  const [layout, setLayout] = useState<Layout>('pharma_memo');
  const [copy, setCopy] = useState<Copy>('customer');
  // The outcome of the last "Download HTML/Blob": none yet, waiting for the window, or what it said.
  const { t } = useTranslation();
  const [save, setSave] = useState<{ state: 'saving' | 'saved' | 'failed'; text: string } | null>(null);
  const saveSeq = useRef(0);
  const area = useRef<HTMLDivElement>(null);
  const closeButton = useRef<HTMLButtonElement>(null);
  const symbol = settings.currency_symbol || 'Rs.';

  // A document shown takes the focus to the Close button, so the keyboard is in the preview at once:
  // Enter closes it, Ctrl+P prints it.
  useEffect(() => {
    setLayout('pharma_memo');
    setCopy('customer');
    // Another document's save outcome is not this one's.
    saveSeq.current += 1;
    setSave(null);
    closeButton.current?.focus();
  }, [doc]);

  if (!doc) return null;

  // Says it is saved only once the window has written the file, naming it; otherwise why not.
  const download = async () => {
    if (save?.state === 'saving') return;
    const markup = area.current?.innerHTML;
    if (!markup) {
      window.print();
      return;
    }
    const seq = ++saveSeq.current;
    const name = invoiceFileName(doc.invoice_number, doc.customer_name);
    setSave({ state: 'saving', text: '' });
    let outcome: { state: 'saved' | 'failed'; text: string };
    try {
      const path = await downloadText(name, standaloneHtml(markup, doc.invoice_number), 'text/html;charset=utf-8');
      outcome = { state: 'saved', text: path === null ? `Downloaded ${name}` : savedToText(t, path) };
    } catch (err) {
      outcome = { state: 'failed', text: notSavedText(t, failureText(err)) };
    }
    if (seq === saveSeq.current) setSave(outcome);
  };

  const firm = settings.company_name || 'Distribution';
  return (
    <Dialog
      label="Print Preview"
      onClose={onClose}
      className={styles.printContainer}
      backdropClassName={styles.backdrop}
      testId="print-preview"
    >
      <DialogHeader
        title={
          <>
            Print Preview &amp; Invoice Spooler <span className={styles.badge}>[INV #{doc.invoice_number}]</span>
          </>
        }
        closeLabel="Close Preview"
        onClose={onClose}
      />
      <div className={styles.layoutBar}>
        <Tab active={layout === 'pharma_memo'} onClick={() => setLayout('pharma_memo')}>
          {firm} Standard Invoice (Form 2-A)
        </Tab>
        <Tab active={layout === 'a4'} onClick={() => setLayout('a4')}>
          A4 Commercial Dual-Copy
        </Tab>
        <Tab active={layout === '80mm'} onClick={() => setLayout('80mm')}>
          80mm Thermal POS
        </Tab>
      </div>
      <div className={styles.previewBody}>
        {/* The printed form is laid out left to right in every language; its Urdu notice sets its own direction. */}
        <div ref={area} id="invoice-print-area" dir="ltr">
          {layout === 'pharma_memo' && <MemoLayout doc={doc} settings={settings} />}
          {layout === 'a4' && <A4Layout doc={doc} settings={settings} copy={copy} symbol={symbol} />}
          {layout === '80mm' && <ThermalLayout doc={doc} settings={settings} />}
        </div>
      </div>
      <DialogFooter>
        {layout === 'a4' && (
          <>
            <Tab active={copy === 'customer'} onClick={() => setCopy('customer')}>
              Customer Copy
            </Tab>
            <Tab active={copy === 'office'} onClick={() => setCopy('office')}>
              Office Copy
            </Tab>
          </>
        )}
        <span className={styles.muted}>Layout: {LAYOUT_TEXT[layout]}</span>
        {save?.state === 'saved' && (
          <span className={styles.muted} role="status" data-testid="print-save-outcome">
            {save.text}
          </span>
        )}
        {save?.state === 'failed' && (
          <span className={styles.saveFailed} role="alert" data-testid="print-save-outcome">
            {save.text}
          </span>
        )}
        <span style={{ flex: 1 }} />
        <button type="button" className={styles.btn} onClick={onClose} ref={closeButton}>
          Close
        </button>
        {/* Marked, not disabled, while the window saves: a disabled button drops the focus out of the
            preview, and Enter, Tab and Escape then reach the page behind it. A click meanwhile does nothing. */}
        <button
          type="button"
          className={styles.btn}
          onClick={() => void download()}
          aria-disabled={save?.state === 'saving' || undefined}
        >
          {save?.state === 'saving' ? 'Saving...' : 'Download HTML/Blob'}
        </button>
        <button type="button" className={styles.btn} onClick={() => window.print()}>
          Export PDF
        </button>
        <button type="button" className={styles.btnPrimary} onClick={() => window.print()}>
          Print Document (Ctrl+P)
        </button>
      </DialogFooter>
    </Dialog>
  );
}
