// Tables kept in the page only (routes, towns, product groups, units, chart of accounts):
// they start from built-in rows, can be edited in place and are never stored.

export interface Column {
  key: string;
  label: string;
  numeric?: boolean;
  choices?: string[];
}

export type LocalRow = Record<string, string>;

export interface LocalTable {
  title: string;
  columns: Column[];
  rows: LocalRow[];
}

export type LocalTabKey = 'routes' | 'towns' | 'groups' | 'uom' | 'accounts';

export function initialLocalTables(): Record<LocalTabKey, LocalTable> {
  return {
    routes: {
      title: 'Delivery Routes',
      columns: [
        { key: 'code', label: 'Route Code' },
        { key: 'description', label: 'Description' },
        { key: 'booker', label: 'Order Booker' },
        { key: 'days', label: 'Delivery Days' },
        { key: 'outlets', label: 'Outlets', numeric: true },
      ],
      rows: [
        { code: 'R-01', description: 'City Centre Pharmacies', booker: 'Booker A', days: 'Mon / Thu', outlets: '38' },
        { code: 'R-02', description: 'Hospital Road Cluster', booker: 'Booker B', days: 'Tue / Fri', outlets: '24' },
        { code: 'R-03', description: 'Northern Suburbs', booker: 'Booker C', days: 'Wed / Sat', outlets: '31' },
      ],
    },
    towns: {
      title: 'Towns',
      columns: [
        { key: 'code', label: 'Town Code' },
        { key: 'town', label: 'Town' },
        { key: 'group', label: 'Town Group' },
        { key: 'region', label: 'Region' },
      ],
      rows: [
        { code: 'T-01', town: 'Central', group: 'Metro', region: 'North Region' },
        { code: 'T-02', town: 'Cantonment', group: 'Metro', region: 'North Region' },
        { code: 'T-03', town: 'Industrial Area', group: 'Outskirts', region: 'South Region' },
        { code: 'T-04', town: 'Old City', group: 'Metro', region: 'South Region' },
      ],
    },
    groups: {
      title: 'Product Groups',
      columns: [
        { key: 'code', label: 'Group Code' },
        { key: 'title', label: 'Title' },
        { key: 'category', label: 'Category' },
        { key: 'discount', label: 'Purchase Discount %', numeric: true },
      ],
      rows: [
        { code: 'G-01', title: 'Antibiotics', category: 'Ethical', discount: '5' },
        { code: 'G-02', title: 'Analgesics', category: 'OTC', discount: '3' },
        { code: 'G-03', title: 'Cardiovascular', category: 'Ethical', discount: '4' },
        { code: 'G-04', title: 'Vitamins & Supplements', category: 'OTC', discount: '2.5' },
      ],
    },
    uom: {
      title: 'Units of Measure',
      columns: [
        { key: 'code', label: 'UOM Code' },
        { key: 'description', label: 'Description' },
        { key: 'abbr', label: 'Abbreviation' },
        { key: 'factor', label: 'Packing Factor', numeric: true },
      ],
      rows: [
        { code: 'INJ', description: 'Injection', abbr: 'Inj', factor: '1' },
        { code: 'TAB', description: 'Tablet', abbr: 'Tab', factor: '1' },
        { code: 'CAP', description: 'Capsule', abbr: 'Cap', factor: '1' },
        { code: 'SYP', description: 'Syrup', abbr: 'Syp', factor: '1' },
        { code: 'SUSP', description: 'Suspension', abbr: 'Susp', factor: '1' },
        { code: 'DRP', description: 'Drops', abbr: 'Drp', factor: '1' },
        { code: 'CRM', description: 'Cream', abbr: 'Crm', factor: '1' },
        { code: 'OINT', description: 'Ointment', abbr: 'Oint', factor: '1' },
        { code: 'SACH', description: 'Sachet', abbr: 'Sach', factor: '1' },
        { code: 'VIAL', description: 'Vial', abbr: 'Vial', factor: '1' },
        { code: 'STRIP', description: 'Strip of 10', abbr: 'Strp', factor: '10' },
        { code: 'BOX', description: 'Box', abbr: 'Box', factor: '100' },
      ],
    },
    accounts: {
      title: 'Chart of Accounts',
      columns: [
        { key: 'code', label: 'Account Code' },
        { key: 'title', label: 'Account Title' },
        { key: 'category', label: 'Category' },
        { key: 'opening', label: 'Opening Balance', numeric: true },
        { key: 'side', label: 'DR / CR', choices: ['DR', 'CR'] },
      ],
      rows: [
        { code: '1001', title: 'Cash in Hand', category: 'Assets', opening: '0', side: 'DR' },
        { code: '1002', title: 'Bank Current Account', category: 'Assets', opening: '0', side: 'DR' },
        { code: '1101', title: 'Trade Debtors', category: 'Assets', opening: '0', side: 'DR' },
        { code: '2001', title: 'Trade Creditors', category: 'Liabilities', opening: '0', side: 'CR' },
        { code: '3001', title: 'Owner Capital', category: 'Equity', opening: '0', side: 'CR' },
        { code: '4001', title: 'Sales Revenue', category: 'Income', opening: '0', side: 'CR' },
      ],
    },
  };
}

export function blankRow(columns: Column[]): LocalRow {
  const row: LocalRow = {};
  for (const c of columns) row[c.key] = c.choices ? c.choices[0] : '';
  return row;
}
