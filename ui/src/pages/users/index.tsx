import { useCallback, useEffect, useState, type FormEvent } from 'react';
import { KeyRound, ShieldCheck, Trash2, UserPlus, X } from 'lucide-react';
import { failureText, invokeCommand } from '../../shared/invokeCommand';
import { useTranslation } from '../../shared/i18n/LanguageProvider';
import { useToast } from '../../shared/toast/NotificationProvider';
import styles from '../coding/masterPage.module.css';
import {
  COMPUTED_LINES,
  PERMISSION_TOTAL,
  ROLE_CHOICES,
  createdStamp,
  fieldBookerName,
  grantedCount,
  isRootAccount,
  permissionsOf,
  presetUsername,
  roleLabel,
} from './roles';

interface User {
  id: number;
  username: string;
  role: string;
  created_at: string;
}

const ROLE_CHIP: Record<string, string> = {
  admin: styles.chipDanger,
  accountant: styles.chipInfo,
  pharmacist: styles.chipSuccess,
  warehouse_officer: styles.chipWarning,
  auditor: styles.chipPurple,
};

const PRESETS: { label: string; role: string; word: string }[] = [
  { label: '+ Billing Cashier', role: 'accountant', word: 'bill' },
  { label: '+ Store Keeper', role: 'warehouse_officer', word: 'store' },
  { label: '+ Sales Booker', role: 'sales_agent', word: 'booker' },
  { label: '+ Pharmacist QA', role: 'pharmacist', word: 'pharma' },
];

const ROLE_CARDS: { title: string; text: string }[] = [
  {
    title: 'Master Administrator',
    text: 'Full control of every module: operators, company settings, invoices, stock, returns, reports and the audit vault.',
  },
  {
    title: 'Financial Accountant',
    text: 'Creates and audits invoices, processes returns and reads the financial reports and audit logs.',
  },
  {
    title: 'Qualified Pharmacist (QA)',
    text: 'Manages stock and batches, approves controlled and narcotic items, and reviews invoices and reports.',
  },
  {
    title: 'Store Keeper / Dispatch',
    text: 'Receives and dispatches stock, keeps batches and expiries up to date and handles returned goods.',
  },
];

export default function UsersPage() {
  const { t } = useTranslation();
  const toast = useToast();

  const [users, setUsers] = useState<User[]>([]);
  const [createOpen, setCreateOpen] = useState(false);
  const [resetTarget, setResetTarget] = useState<User | null>(null);
  const [newPassword, setNewPassword] = useState('');
  const [username, setUsername] = useState('');
  const [password, setPassword] = useState('');
  const [role, setRole] = useState('accountant');
  const [createError, setCreateError] = useState('');

  const loadUsers = useCallback(async () => {
    try {
      const list = await invokeCommand('get_users');
      setUsers(Array.isArray(list) ? list : []);
    } catch {
      setUsers([]);
    }
  }, []);

  useEffect(() => {
    void loadUsers();
  }, [loadUsers]);

  const label = (r: string) => t(`role_${r}`, roleLabel(r));

  function applyPreset(p: { role: string; word: string }) {
    setRole(p.role);
    setUsername(presetUsername(p.word));
    setPassword('');
  }

  async function submitCreate(e: FormEvent) {
    e.preventDefault();
    if (username.trim() === '' || password === '') {
      setCreateError(t('usr_required', 'Username and password are required.'));
      return;
    }
    const typed = username;
    const chosenRole = role;
    try {
      await invokeCommand('create_user', {
        username: typed.trim().toLowerCase(),
        passwordPass: password,
        role: chosenRole,
      });
    } catch (err) {
      setCreateError(failureText(err));
      return;
    }
    if (chosenRole === 'sales_agent') {
      try {
        await invokeCommand('add_salesman', {
          name: fieldBookerName(typed),
          phone: '0300-0000000',
          commissionRate: 1.5,
        });
      } catch {
        // The account stands on its own; the salesman row is a convenience.
      }
    }
    toast.success(
      `User '${typed}' registered with role '${label(chosenRole)}'.`,
      t('usr_registered_title', 'OPERATOR REGISTERED'),
    );
    setCreateOpen(false);
    setCreateError('');
    setUsername('');
    setPassword('');
    void loadUsers();
  }

  async function submitReset(e: FormEvent) {
    e.preventDefault();
    if (!resetTarget || newPassword.length < 4) {
      toast.warning(
        t('usr_pw_short', 'Password must be at least 4 characters.'),
        t('usr_pw_invalid_title', 'INVALID PASSWORD'),
      );
      return;
    }
    try {
      await invokeCommand('reset_user_password', { id: resetTarget.id, newPassword });
      toast.success(
        `Password for '${resetTarget.username}' updated successfully.`,
        t('usr_reset_title', 'PASSWORD RESET'),
      );
      setResetTarget(null);
      setNewPassword('');
    } catch (err) {
      toast.error(
        t('usr_reset_failed', 'Failed to reset password: ') + failureText(err),
        t('usr_reset_error_title', 'RESET ERROR'),
      );
    }
  }

  async function deleteUser(user: User) {
    const ok = await toast.confirm({
      title: t('usr_delete_title', 'Delete Staff Operator Account'),
      message: `Are you sure you want to remove user '${user.username}' (${label(user.role)})? They will immediately lose access to all ERP modules.`,
      type: 'danger',
    });
    if (!ok) return;
    try {
      await invokeCommand('delete_user', { id: user.id });
      toast.success(`User account '${user.username}' deleted.`, t('usr_deleted_title', 'USER DELETED'));
      void loadUsers();
    } catch (err) {
      toast.error(
        t('usr_delete_failed', 'Failed to delete user: ') + failureText(err),
        t('usr_delete_error_title', 'DELETE ERROR'),
      );
    }
  }

  const selectedPerms = permissionsOf(role);

  return (
    <div className={styles.page} data-page="users">
      <div className={styles.topBar}>
        <h1 className={styles.title}>
          <ShieldCheck size={18} />
          {t('usr_title', 'STAFF ROLES & ROLE-BASED ACCESS CONTROL (RBAC)')}
        </h1>
        <span className={styles.badge}>[09] USR-ADM</span>
        <span className={styles.spacer} />
        <button
          type="button"
          className={styles.btnPrimary}
          onClick={() => {
            setCreateError('');
            setCreateOpen(true);
          }}
        >
          <UserPlus size={14} />
          {t('usr_add_operator', 'Add Operator / Officer')}
        </button>
      </div>

      <section className={styles.panel}>
        <div className={styles.panelHeader}>
          <span>{t('usr_table_title', 'REGISTERED SYSTEM OPERATORS & ACCESS ROLES')}</span>
          <span className={styles.spacer} />
          <span className={styles.counter} data-testid="user-count">
            {users.length}
            {t('usr_registered_accounts', ' REGISTERED ACCOUNTS')}
          </span>
        </div>
        <div className={styles.tableWrap}>
          <table className={styles.table}>
            <thead>
              <tr>
                <th>{t('usr_col_id', 'ID')}</th>
                <th>{t('usr_col_username', 'Operator Username')}</th>
                <th>{t('usr_col_role', 'Role & System Designation')}</th>
                <th>{t('usr_col_perms', 'Permissions Granted')}</th>
                <th>{t('usr_col_created', 'Created Timestamp')}</th>
                <th>{t('col_actions', 'Actions')}</th>
              </tr>
            </thead>
            <tbody>
              {users.length === 0 && (
                <tr>
                  <td colSpan={6} className={styles.emptyRow}>
                    {t('usr_none', 'No operator accounts to show.')}
                  </td>
                </tr>
              )}
              {users.map((u) => {
                const root = isRootAccount(u);
                return (
                  <tr key={u.id} data-username={u.username}>
                    <td className={styles.mono}>#{u.id}</td>
                    <td>
                      <strong>{u.username}</strong>{' '}
                      {root && <span className={`${styles.chip} ${styles.chipDanger}`}>ROOT</span>}
                    </td>
                    <td>
                      <span className={`${styles.chip} ${ROLE_CHIP[u.role] ?? styles.chipMuted}`}>
                        {label(u.role).toUpperCase()}
                      </span>
                    </td>
                    <td>
                      {grantedCount(u.role)}/{PERMISSION_TOTAL} Privileges (
                      {u.role === 'admin' ? 'Full Control' : `${label(u.role)} Scope`})
                    </td>
                    <td className={styles.mono}>{createdStamp(u.created_at)}</td>
                    <td>
                      <div className={styles.toolbar}>
                        <button
                          type="button"
                          className={styles.btnSmall}
                          title={t('usr_reset_tip', 'Reset Login Password / PIN')}
                          onClick={() => {
                            setNewPassword('');
                            setResetTarget(u);
                          }}
                        >
                          <KeyRound size={12} /> {t('usr_reset_pin', 'Reset PIN')}
                        </button>
                        {!root && (
                          <button
                            type="button"
                            className={styles.btnIcon}
                            title={t('usr_delete_tip', 'Delete Account')}
                            aria-label={t('usr_delete_tip', 'Delete Account')}
                            onClick={() => void deleteUser(u)}
                          >
                            <Trash2 size={14} />
                          </button>
                        )}
                      </div>
                    </td>
                  </tr>
                );
              })}
            </tbody>
          </table>
        </div>
      </section>

      <section className={styles.panel}>
        <div className={styles.panelHeader}>
          {t('usr_matrix_title', 'Standard Enterprise RBAC Roles & Permissions Matrix')}
        </div>
        <div className={`${styles.panelBody} ${styles.cards}`}>
          {ROLE_CARDS.map((c) => (
            <div key={c.title} className={styles.card}>
              <div className={styles.cardTitle}>{c.title}</div>
              <div>{c.text}</div>
            </div>
          ))}
        </div>
      </section>

      {createOpen && (
        <div className={styles.backdrop}>
          <form className={styles.dialog} onSubmit={submitCreate} role="dialog" aria-modal="true" aria-label="create-user">
            <div className={styles.dialogHeader}>
              <UserPlus size={16} />
              <span className={styles.spacer}>
                {t('usr_create_title', 'Create System Operator & Role Assignment')}
              </span>
              <button type="button" className={styles.btnIcon} aria-label="Close" onClick={() => setCreateOpen(false)}>
                <X size={15} />
              </button>
            </div>
            <div className={styles.dialogBody}>
              {createError && <div className={styles.errorLine}>{createError}</div>}
              <div className={styles.toolbar}>
                <span className={styles.label}>{t('usr_presets', 'QUICK ROLE PRESETS:')}</span>
                {PRESETS.map((p) => (
                  <button key={p.word} type="button" className={styles.btnSmall} onClick={() => applyPreset(p)}>
                    {p.label}
                  </button>
                ))}
              </div>
              <label className={styles.field}>
                <span className={styles.label}>{t('usr_username_label', 'Operator Username *')}</span>
                <input
                  className={styles.input}
                  name="username"
                  value={username}
                  autoComplete="off"
                  onChange={(e) => setUsername(e.target.value)}
                />
              </label>
              <label className={styles.field}>
                <span className={styles.label}>{t('usr_password_label', 'Login Password / Security PIN *')}</span>
                <input
                  className={styles.input}
                  type="password"
                  name="password"
                  value={password}
                  autoComplete="new-password"
                  placeholder={t('usr_password_ph', 'Enter secure password (min. 4 chars)')}
                  onChange={(e) => setPassword(e.target.value)}
                />
              </label>
              <label className={styles.field}>
                <span className={styles.label}>{t('usr_role_label', 'Permission Designation & Role')}</span>
                <select className={styles.select} name="role" value={role} onChange={(e) => setRole(e.target.value)}>
                  {ROLE_CHOICES.map((r) => (
                    <option key={r} value={r}>
                      {label(r)}
                    </option>
                  ))}
                </select>
              </label>
              <div className={styles.card}>
                <div className={styles.cardTitle}>{t('usr_computed', 'Computed Role Permissions Matrix:')}</div>
                {COMPUTED_LINES.map(([text, key]) => (
                  <div key={key}>
                    {text}:{' '}
                    <strong className={selectedPerms[key] ? styles.chipSuccess : styles.chipDanger}>
                      {selectedPerms[key] ? 'Granted' : 'Restricted'}
                    </strong>
                  </div>
                ))}
              </div>
            </div>
            <div className={styles.dialogFooter}>
              <button type="button" className={styles.btn} onClick={() => setCreateOpen(false)}>
                {t('btn_cancel', 'Cancel')}
              </button>
              <button type="submit" className={styles.btnPrimary}>
                {t('usr_create_submit', 'Create Operator Account')}
              </button>
            </div>
          </form>
        </div>
      )}

      {resetTarget && (
        <div className={styles.backdrop}>
          <form className={styles.dialog} onSubmit={submitReset} role="dialog" aria-modal="true" aria-label="reset-password">
            <div className={styles.dialogHeader}>
              <KeyRound size={16} />
              <span className={styles.spacer}>
                {t('usr_reset_dialog', 'Reset Password / PIN: ')}
                {resetTarget.username}
              </span>
              <button type="button" className={styles.btnIcon} aria-label="Close" onClick={() => setResetTarget(null)}>
                <X size={15} />
              </button>
            </div>
            <div className={styles.dialogBody}>
              <label className={styles.field}>
                <span className={styles.label}>
                  {t('usr_new_password_label', 'New Password / Security PIN (Min. 4 Chars) *')}
                </span>
                <input
                  className={styles.input}
                  type="password"
                  name="newPassword"
                  value={newPassword}
                  autoComplete="new-password"
                  onChange={(e) => setNewPassword(e.target.value)}
                />
              </label>
            </div>
            <div className={styles.dialogFooter}>
              <button type="button" className={styles.btn} onClick={() => setResetTarget(null)}>
                {t('btn_cancel', 'Cancel')}
              </button>
              <button type="submit" className={styles.btnPrimary}>
                {t('usr_update_password', 'Update Password')}
              </button>
            </div>
          </form>
        </div>
      )}
    </div>
  );
}
