import { useEffect, useState, type ReactNode } from 'react';
import {
  BarChart3,
  BookOpen,
  CircleCheck,
  DollarSign,
  Keyboard,
  MousePointer2,
  Network,
  Package,
  PenTool,
  Receipt,
  RotateCcw,
} from 'lucide-react';
import type { LucideIcon } from 'lucide-react';
import { invokeCommand } from '../shared/invokeCommand';
import { readSystemSettings, type SettingsMap } from '../shared/useSystemSettings';
import { signatoryName } from '../shared/settings';
import { useTranslation } from '../shared/i18n/LanguageProvider';
import Dialog, { DialogBody, DialogFooter, DialogHeader, dialogStyles as dialog } from '../components/Dialog';
import styles from './HelpGuideModal.module.css';

type TabId =
  'billing' | 'inventory' | 'network' | 'context' | 'vouchers' | 'returns' | 'reports' | 'signature' | 'shortcuts';

const TABS: { id: TabId; title: string; icon: LucideIcon }[] = [
  { id: 'billing', title: 'Invoicing [F2/F5]', icon: Receipt },
  { id: 'inventory', title: 'FEFO Stock [F9]', icon: Package },
  { id: 'network', title: 'LAN Network (Admin/Staff)', icon: Network },
  { id: 'context', title: 'Right-Click Menus', icon: MousePointer2 },
  { id: 'vouchers', title: 'Vouchers [F7]', icon: DollarSign },
  { id: 'returns', title: 'Claims & Returns', icon: RotateCcw },
  { id: 'reports', title: 'Khata Book [F8]', icon: BarChart3 },
  { id: 'signature', title: 'Signature & Print', icon: PenTool },
  { id: 'shortcuts', title: 'Hotkeys [F1-F10]', icon: Keyboard },
];

const SHORTCUTS: [string, string, string][] = [
  ['F1', 'Help Guide & Manual', 'Open this operator help and tutorial dialog'],
  ['F2', 'New Cash Memo', 'Create new sale invoice with clean empty form'],
  ['F3', 'Search / Edit Bills', 'Inspect, modify, or reprint previously posted invoices'],
  ['F5', 'Universal Invoicing', 'Main sales invoicing and counter billing screen'],
  ['F6', 'Purchase Inward', 'Record supplier stock receiving and manufacturing bills'],
  ['F7', 'Voucher Entry', 'Issue Cash Receipt (CRV) and Cash Payment (CPV) vouchers'],
  ['F8', 'Party Khata Ledger', 'View customer debit/credit ledgers and account balances'],
  ['F9', 'Stock & Batch Finder', 'Search inventory stock, expiry dates, and warehouse racks'],
  ['F10', 'Settings & Network Vault', 'Configure company profile, multi-terminal LAN, and themes'],
  ['Ctrl + P', 'Print / Save PDF', 'Direct print preview or export invoice to PDF file'],
];

interface StripValues {
  agency: string;
  currency: string;
  signatory: string;
  items: number;
  customers: number;
  salesmen: number;
  vouchers: number;
}

const INITIAL_STRIP: StripValues = {
  agency: '',
  currency: 'PKR',
  signatory: '',
  items: 0,
  customers: 0,
  salesmen: 0,
  vouchers: 0,
};

function textOr(value: unknown, fallback: string): string {
  return typeof value === 'string' && value !== '' ? value : fallback;
}

/** Reads the five strip sources at once; a failed or malformed reply counts as no data. */
export async function loadStrip(): Promise<StripValues> {
  const [settings, items, customers, salesmen, vouchers] = await Promise.allSettled([
    readSystemSettings(),
    invokeCommand('get_items'),
    invokeCommand('get_customers'),
    invokeCommand('get_salesmen'),
    invokeCommand('get_vouchers'),
  ]);
  const map: Partial<SettingsMap> = (settings.status === 'fulfilled' && settings.value) || {};
  const count = (r: PromiseSettledResult<unknown>) =>
    r.status === 'fulfilled' && Array.isArray(r.value) ? r.value.length : 0;
  return {
    agency: textOr(map.company_name, 'ORVANTA ENTERPRISE'),
    currency: textOr(map.currency_symbol, 'PKR'),
    signatory: textOr(signatoryName(map.owner_signature), 'Authorized Signatory'),
    items: count(items),
    customers: count(customers),
    salesmen: count(salesmen),
    vouchers: count(vouchers),
  };
}

function Panel({
  icon: Icon,
  heading,
  tone,
  children,
}: {
  icon: LucideIcon;
  heading: string;
  tone: 'primary' | 'secondary' | 'warning';
  children: ReactNode;
}) {
  return (
    <div className={styles.panel}>
      <h4 className={`${styles.panelHeading} ${styles[tone]}`}>
        <Icon size={15} /> {heading}
      </h4>
      <ul className={styles.bullets}>{children}</ul>
    </div>
  );
}

function Bullet({ lead, children }: { lead?: string; children: ReactNode }) {
  return (
    <li>
      {lead && <strong>{lead}: </strong>}
      {children}
    </li>
  );
}

function TabContent({ tab, strip }: { tab: TabId; strip: StripValues }) {
  switch (tab) {
    case 'billing':
      return (
        <Panel icon={Receipt} heading="Sale Invoicing & Counter Billing Protocol:" tone="primary">
          <Bullet lead="F2 / F5">Opens the sale invoicing workspace from any screen.</Bullet>
          <Bullet lead="Smart Multi-Token Search">
            Type partial words into the customer or product pickers; they match across name, SKU, formula, strength, DSL
            number and city, with the matches highlighted.
          </Bullet>
          <Bullet lead="Automatic FEFO Expiry Batch Allocation">
            The earliest-expiring valid batches are taken first, so expired stock is never dispatched.
          </Bullet>
          <Bullet lead="Pakistani Statutory DRAP Form 2-A Layout">
            Printed invoices carry the statutory warranty clauses at the foot (Section 23(1)(i) of the Drugs Act 1976
            and its 1988 rules) and five signature blocks.
          </Bullet>
          <Bullet lead="Fixed Minimum Grid Rows">
            Invoices with few or no lines are padded with empty grid rows to keep the pre-printed memo's shape.
          </Bullet>
          <Bullet lead="Digital HTML/Blob & PDF Export">
            Press Ctrl + P, or use "Download HTML/Blob" and "Export PDF" in the print preview, to archive and share
            memos offline.
          </Bullet>
        </Panel>
      );
    case 'inventory':
      return (
        <Panel icon={Package} heading="Stock Matrix & FEFO Expiry Management:" tone="secondary">
          <Bullet lead="F9">Opens the stock and batches page.</Bullet>
          <Bullet lead="Batch Tracking">
            Each product can hold several active batches, each with its own expiry and location.
          </Bullet>
          <Bullet lead="View Batches Button">
            The "Batches" button on a product row, or the right-click menu, lists that product's batches.
          </Bullet>
          <Bullet lead="Near-Expiry Safeguard">Batches expiring within 90 days are flagged on the alert bar.</Bullet>
        </Panel>
      );
    case 'network':
      return (
        <Panel icon={Network} heading="Multi-Terminal LAN Setup (Admin PC & Employee Terminals):" tone="primary">
          <Bullet>A distribution agency often bills from several computers at once; set them up in two steps.</Bullet>
          <li className={styles.stepBox}>
            <strong>1. Master Server Setup (Admin PC):</strong> open "Settings (F10) → Network & Multi-Terminal", choose
            "Master Server Host (Admin PC)", note the "Local Network IP Address" (for example 192.168.1.50) and copy the
            network key with "Copy Key".
          </li>
          <li className={styles.stepBox}>
            <strong>2. LAN Terminal Setup (Employee PC):</strong> open the same settings tab on the employee PC, choose
            "LAN Terminal Client (Employee PC)", enter the admin PC's address, port 7860 and the key, then press "Test
            Connection".
          </li>
        </Panel>
      );
    case 'context':
      return (
        <Panel icon={MousePointer2} heading="Right-Click Specialized Context Menus:" tone="secondary">
          <Bullet lead="Inventory Table">
            Right-click a row for "Inspect Active Batches", "Open Khata Ledger" or "Create Sale Memo".
          </Bullet>
          <Bullet lead="Saved Invoices Table">
            Right-click an invoice for "Re-Print Duplicate Memo", "Edit / Modify Invoice" or "Open Customer Khata
            Ledger".
          </Bullet>
          <Bullet lead="Customer / Salesman Coding">
            Jump straight to the party's ledger or issue a cash receipt voucher.
          </Bullet>
        </Panel>
      );
    case 'vouchers':
      return (
        <Panel icon={DollarSign} heading="Cash & Bank Voucher Management (CRV / CPV / BPV / BRV):" tone="primary">
          <Bullet lead="F7">Opens the voucher page.</Bullet>
          <Bullet lead="CRV (Cash Receipt Voucher)">
            Records recoveries and cash collected by order bookers and salesmen.
          </Bullet>
          <Bullet lead="CPV (Cash Payment Voucher)">Records petty cash, delivery fuel and warehouse expenses.</Bullet>
          <Bullet lead="BPV / BRV (Bank Vouchers)">Records cheques, bank transfers and pay orders.</Bullet>
        </Panel>
      );
    case 'returns':
      return (
        <Panel icon={RotateCcw} heading="Sales & Purchase Claims / Credit Notes:" tone="warning">
          <Bullet lead="Customer Sales Returns">Issue credit notes for damaged, expired or returned stock.</Bullet>
          <Bullet lead="Supplier Debit Notes">
            Send expired or slow-moving stock back to the manufacturers for credit.
          </Bullet>
        </Panel>
      );
    case 'reports':
      return (
        <Panel icon={BarChart3} heading="Khata Book Ledger & Financial Audit Statements:" tone="secondary">
          <Bullet lead="F8">Opens the "Party Khata Ledger".</Bullet>
          <Bullet lead="Salesman Commission Statements">Commissions calculated net of returns and discounts.</Bullet>
          <Bullet lead="Stock & Sales Report (SSR)">Opening stock, purchases in, sales out and closing stock.</Bullet>
          <Bullet lead="Daily Stock Position (DSP)">The current warehouse stock at a glance.</Bullet>
        </Panel>
      );
    case 'signature':
      return (
        <Panel icon={PenTool} heading="Digital Vector Signature Pad & POS Printer Integration:" tone="secondary">
          <Bullet lead="Canvas Signature">
            Draw the signature in "Settings (F10)" with a mouse, pen or touch screen.
          </Bullet>
          <Bullet lead="Automatic Print Placement">
            The saved signature prints on thermal receipts and A4 invoices under the line "Authorized Signatory:{' '}
            {strip.signatory}".
          </Bullet>
        </Panel>
      );
    case 'shortcuts':
      return (
        <div>
          <div className={styles.shortcutIntro}>
            <Keyboard size={15} /> Single-stroke function keys for high-speed POS billing:
          </div>
          <table className={styles.shortcutTable}>
            <thead>
              <tr>
                <th>Key</th>
                <th>Function Screen</th>
                <th>Operational Purpose</th>
              </tr>
            </thead>
            <tbody>
              {SHORTCUTS.map(([key, screen, purpose]) => (
                <tr key={key}>
                  <td className={styles.keyCell}>{key}</td>
                  <td>{screen}</td>
                  <td>{purpose}</td>
                </tr>
              ))}
            </tbody>
          </table>
        </div>
      );
  }
}

export default function HelpGuideModal({ isOpen, onClose }: { isOpen: boolean; onClose: () => void }) {
  const { dir } = useTranslation();
  const [tab, setTab] = useState<TabId>('billing');
  const [strip, setStrip] = useState<StripValues>(INITIAL_STRIP);

  useEffect(() => {
    if (!isOpen) return;
    let live = true;
    void loadStrip().then((values) => {
      if (live) setStrip(values);
    });
    return () => {
      live = false;
    };
  }, [isOpen]);

  if (!isOpen) return null;

  return (
    <Dialog label="Operator Manual" onClose={onClose} dir={dir}>
      <DialogHeader
        icon={<BookOpen size={17} className={styles.headerIcon} />}
        title="ORVANTA — OPERATOR MANUAL & SYSTEM HELP GUIDE"
        closeLabel="Close Guide"
        onClose={onClose}
      />
      <div className={styles.statusStrip}>
        <div className={styles.stripStart}>
          <span className={styles.onlineVault}>
            <CircleCheck size={12} /> ONLINE VAULT
          </span>
          <span>|</span>
          <span>
            <strong>Agency:</strong> {strip.agency}
          </span>
          <span>|</span>
          <span>
            <strong>Currency:</strong> {strip.currency}
          </span>
        </div>
        <div className={styles.stripCounts}>
          <span>
            SKUs: <strong>{strip.items}</strong>
          </span>
          <span>
            Customers: <strong>{strip.customers}</strong>
          </span>
          <span>
            Salesmen: <strong>{strip.salesmen}</strong>
          </span>
          <span>
            Vouchers: <strong>{strip.vouchers}</strong>
          </span>
        </div>
      </div>
      <div className={dialog.tabsBar} role="tablist">
        {TABS.map((item) => (
          <button
            key={item.id}
            type="button"
            role="tab"
            aria-selected={tab === item.id}
            className={`${dialog.tabBtn} ${tab === item.id ? dialog.active : ''}`}
            onClick={() => setTab(item.id)}
          >
            <item.icon size={13} /> {item.title}
          </button>
        ))}
      </div>
      <DialogBody>
        <TabContent tab={tab} strip={strip} />
      </DialogBody>
      <DialogFooter>
        <button type="button" className={dialog.btnPrimary} onClick={onClose}>
          Done / Close Guide
        </button>
      </DialogFooter>
    </Dialog>
  );
}
