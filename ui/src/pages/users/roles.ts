// Role labels and the display-only permission matrix of the users page. Nothing in the system
// enforces these flags; they describe what each role is meant to do.

export const ROLE_LABELS: Readonly<Record<string, string>> = {
  admin: 'Master Admin',
  accountant: 'Financial Accountant',
  sales_agent: 'Sales Booker',
  warehouse_officer: 'Store Keeper',
  pharmacist: 'Qualified Pharmacist (QA)',
  auditor: 'Compliance Auditor',
  invoice_maker: 'Invoicing Operator',
};

/** Roles offered when creating an account, in this order (invoice_maker is not offered). */
export const ROLE_CHOICES = [
  'admin',
  'accountant',
  'sales_agent',
  'warehouse_officer',
  'pharmacist',
  'auditor',
] as const;

export interface Permissions {
  canManageUsers: boolean;
  canManageSettings: boolean;
  canCreateInvoice: boolean;
  canEditInvoice: boolean;
  canDeleteInvoice: boolean;
  canViewReports: boolean;
  canViewAuditLogs: boolean;
  canManageInventory: boolean;
  canProcessReturns: boolean;
  canApproveNarcotics: boolean;
}

const PERMISSION_KEYS: (keyof Permissions)[] = [
  'canManageUsers',
  'canManageSettings',
  'canCreateInvoice',
  'canEditInvoice',
  'canDeleteInvoice',
  'canViewReports',
  'canViewAuditLogs',
  'canManageInventory',
  'canProcessReturns',
  'canApproveNarcotics',
];

function row(flags: string): Permissions {
  const out = {} as Permissions;
  PERMISSION_KEYS.forEach((k, i) => {
    out[k] = flags[i] === 'Y';
  });
  return out;
}

const MATRIX: Readonly<Record<string, Permissions>> = {
  admin: row('YYYYYYYYYY'),
  accountant: row('NNYYNYYNYN'),
  sales_agent: row('NNYNNNNNNN'),
  warehouse_officer: row('NNNNNNNYYN'),
  pharmacist: row('NNYYNYYYYY'),
  auditor: row('NNNNNYYNNN'),
  invoice_maker: row('NNYNNNNNYN'),
};

/** The number of permission flags in a matrix row. */
export const PERMISSION_TOTAL = PERMISSION_KEYS.length;

export function roleLabel(role: string): string {
  return ROLE_LABELS[role] ?? role;
}

/** A role's matrix row; a role outside the table uses the accountant row. */
export function permissionsOf(role: string): Permissions {
  return MATRIX[role] ?? MATRIX.accountant;
}

export function grantedCount(role: string): number {
  const p = permissionsOf(role);
  return PERMISSION_KEYS.filter((k) => p[k]).length;
}

/** The lines of the create dialog's computed matrix: label and flag. */
export const COMPUTED_LINES: readonly [string, keyof Permissions][] = [
  ['Manage Users', 'canManageUsers'],
  ['Edit Settings', 'canManageSettings'],
  ['Create Invoices', 'canCreateInvoice'],
  ['Audit Invoices', 'canEditInvoice'],
  ['Financial Reports', 'canViewReports'],
  ['View Audit Logs', 'canViewAuditLogs'],
  ['Manage Stock', 'canManageInventory'],
  ['Process Returns', 'canProcessReturns'],
];

export function isRootAccount(user: { id: number; username: string }): boolean {
  return user.id === 1 || user.username === 'admin';
}

/** The stored created_at as date and time: first 19 characters, the T of the RFC 3339 form made a blank. */
export function createdStamp(createdAt: string): string {
  return createdAt.slice(0, 19).replace('T', ' ');
}

/** A preset username: the word, "_" and a whole number from 10 to 99. */
export function presetUsername(word: string, random: () => number = Math.random): string {
  return `${word}_${10 + Math.floor(random() * 90)}`;
}

/** The salesman name made for a new sales_agent: the typed username without surrounding blanks,
 *  first character upper-cased, then " (Field Booker)". */
export function fieldBookerName(usernameTyped: string): string {
  const name = usernameTyped.trim();
  return name.charAt(0).toUpperCase() + name.slice(1) + ' (Field Booker)';
}
