import styles from '../SettingsModal.module.css';

const KEYBINDS: [string, string, string][] = [
  ['F1', 'HLP-DOC', 'Operator Help Guide & Manual'],
  ['F2', '[01] NEW-INV', 'Create New Cash / Credit Memo'],
  ['F3', 'EDT-SRCH', 'Search / Edit Existing Bill'],
  ['F5', 'POS-MAIN', 'Universal Sale Invoicing Console'],
  ['F6', '[04] PUR-IN', 'Stock Inward / Purchases'],
  ['F7', '[02] VCH-CRV', 'Cash Vouchers (CRV / CPV)'],
  ['F8', '[07] KHT-LED', 'Party Ledger / Khata Book'],
  ['F9', '[03] STK-FND', 'Stock & Batch Finder'],
  ['F10', '[10] SYS-CFG', 'Company Setup & Network Vault'],
  ['Ctrl + P', 'PRN-JOB', 'Print Direct Invoice / Duplicate Memo'],
];

/** The hot keys, as a table to read. */
export default function KeybindsTab() {
  return (
    <div className={styles.stack}>
      <p className={styles.lead}>
        Industry standard ERP single-stroke hotkeys configured for high-speed counter billing and inventory management.
      </p>
      <table className={styles.table}>
        <thead>
          <tr>
            <th>Key</th>
            <th>Feature Code</th>
            <th>Function Action</th>
            <th>Status</th>
          </tr>
        </thead>
        <tbody>
          {KEYBINDS.map(([key, code, action]) => (
            <tr key={key}>
              <td>
                <kbd>{key}</kbd>
              </td>
              <td>{code}</td>
              <td>{action}</td>
              <td>Active</td>
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}
