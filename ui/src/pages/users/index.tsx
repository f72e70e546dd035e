import { useCallback, useEffect, useState, type FormEvent } from 'react';
import { KeyRound, ShieldCheck, UserPlus } from 'lucide-react';
import Button from '../../components/Button';
import DataTable, { type Column } from '../../components/DataTable';
import DeleteButton from '../../components/DeleteButton';
import Field, { FieldLabel, Input, Select } from '../../components/Field';
import FormDialog from '../../components/FormDialog';
import { InfoCard, Page, PageHeader, Toolbar, cardGridClass } from '../../components/Page';
import { Counter, Panel, PanelBody, Spacer, TableWrap } from '../../components/Panel';
import StatusChip, { toneText, type ChipTone } from '../../components/StatusChip';
import type { User } from '../../shared/records';
import { failureText, invokeCommand } from '../../shared/invokeCommand';
import { useTranslation } from '../../shared/i18n/LanguageProvider';
import { useToast } from '../../shared/toast/NotificationProvider';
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

const ROLE_TONE: Record<string, ChipTone> = {
  admin: 'danger',
  accountant: 'info',
  pharmacist: 'success',
  warehouse_officer: 'warning',
  auditor: 'purple',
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

  const columns: Column<User>[] = [
    { key: 'id', header: t('usr_col_id', 'ID'), kind: 'mono', cell: (u) => `#${u.id}` },
    {
      key: 'username',
      header: t('usr_col_username', 'Operator Username'),
      cell: (u) => (
        <>
          <strong>{u.username}</strong> {isRootAccount(u) && <StatusChip tone="danger">ROOT</StatusChip>}
        </>
      ),
    },
    {
      key: 'role',
      header: t('usr_col_role', 'Role & System Designation'),
      cell: (u) => <StatusChip tone={ROLE_TONE[u.role] ?? 'muted'}>{label(u.role).toUpperCase()}</StatusChip>,
    },
    {
      key: 'perms',
      header: t('usr_col_perms', 'Permissions Granted'),
      cell: (u) => (
        <>
          <bdi>
            {grantedCount(u.role)}/{PERMISSION_TOTAL} Privileges (
            {u.role === 'admin' ? 'Full Control' : `${label(u.role)} Scope`})
          </bdi>
        </>
      ),
    },
    {
      key: 'created',
      header: t('usr_col_created', 'Created Timestamp'),
      kind: 'mono',
      cell: (u) => createdStamp(u.created_at),
    },
    {
      key: 'actions',
      header: t('col_actions', 'Actions'),
      cell: (u) => (
        <Toolbar>
          <Button
            variant="small"
            title={t('usr_reset_tip', 'Reset Login Password / PIN')}
            onClick={() => {
              setNewPassword('');
              setResetTarget(u);
            }}
          >
            <KeyRound size={12} /> {t('usr_reset_pin', 'Reset PIN')}
          </Button>
          {!isRootAccount(u) && (
            <DeleteButton label={t('usr_delete_tip', 'Delete Account')} onClick={() => void deleteUser(u)} />
          )}
        </Toolbar>
      ),
    },
  ];

  return (
    <Page name="users">
      <PageHeader
        icon={ShieldCheck}
        title={t('usr_title', 'STAFF ROLES & ROLE-BASED ACCESS CONTROL (RBAC)')}
        badge="[09] USR-ADM"
      >
        <Button
          variant="primary"
          onClick={() => {
            setCreateError('');
            setCreateOpen(true);
          }}
        >
          <UserPlus size={14} />
          {t('usr_add_operator', 'Add Operator / Officer')}
        </Button>
      </PageHeader>

      <Panel
        header={
          <>
            <span>{t('usr_table_title', 'REGISTERED SYSTEM OPERATORS & ACCESS ROLES')}</span>
            <Spacer />
            <Counter testId="user-count">
              {users.length}
              {t('usr_registered_accounts', ' REGISTERED ACCOUNTS')}
            </Counter>
          </>
        }
      >
        <TableWrap>
          <DataTable
            columns={columns}
            rows={users}
            rowKey={(u) => u.id}
            rowAttributes={(u) => ({ 'data-username': u.username })}
            emptyText={t('usr_none', 'No operator accounts to show.')}
          />
        </TableWrap>
      </Panel>

      <Panel header={t('usr_matrix_title', 'Standard Enterprise RBAC Roles & Permissions Matrix')}>
        <PanelBody className={cardGridClass}>
          {ROLE_CARDS.map((c) => (
            <InfoCard key={c.title} title={c.title}>
              <div>{c.text}</div>
            </InfoCard>
          ))}
        </PanelBody>
      </Panel>

      {createOpen && (
        <FormDialog
          icon={UserPlus}
          title={t('usr_create_title', 'Create System Operator & Role Assignment')}
          label="create-user"
          onSubmit={submitCreate}
          onClose={() => setCreateOpen(false)}
          submitLabel={t('usr_create_submit', 'Create Operator Account')}
          error={createError}
        >
          <Toolbar>
            <FieldLabel>{t('usr_presets', 'QUICK ROLE PRESETS:')}</FieldLabel>
            {PRESETS.map((p) => (
              <Button key={p.word} variant="small" onClick={() => applyPreset(p)}>
                <bdi>{p.label}</bdi>
              </Button>
            ))}
          </Toolbar>
          <Field label={t('usr_username_label', 'Operator Username *')}>
            <Input name="username" value={username} autoComplete="off" onChange={(e) => setUsername(e.target.value)} />
          </Field>
          <Field label={t('usr_password_label', 'Login Password / Security PIN *')}>
            <Input
              type="password"
              name="password"
              value={password}
              autoComplete="new-password"
              placeholder={t('usr_password_ph', 'Enter secure password (min. 4 chars)')}
              onChange={(e) => setPassword(e.target.value)}
            />
          </Field>
          <Field label={t('usr_role_label', 'Permission Designation & Role')}>
            <Select name="role" value={role} onChange={(e) => setRole(e.target.value)}>
              {ROLE_CHOICES.map((r) => (
                <option key={r} value={r}>
                  {label(r)}
                </option>
              ))}
            </Select>
          </Field>
          <InfoCard title={t('usr_computed', 'Computed Role Permissions Matrix:')}>
            {COMPUTED_LINES.map(([text, key]) => (
              <div key={key}>
                {text}:{' '}
                <strong className={toneText(selectedPerms[key] ? 'success' : 'danger')}>
                  {selectedPerms[key] ? 'Granted' : 'Restricted'}
                </strong>
              </div>
            ))}
          </InfoCard>
        </FormDialog>
      )}

      {resetTarget && (
        <FormDialog
          icon={KeyRound}
          title={
            <>
              {t('usr_reset_dialog', 'Reset Password / PIN: ')}
              {resetTarget.username}
            </>
          }
          label="reset-password"
          onSubmit={submitReset}
          onClose={() => setResetTarget(null)}
          submitLabel={t('usr_update_password', 'Update Password')}
        >
          <Field label={t('usr_new_password_label', 'New Password / Security PIN (Min. 4 Chars) *')}>
            <Input
              type="password"
              name="newPassword"
              value={newPassword}
              autoComplete="new-password"
              onChange={(e) => setNewPassword(e.target.value)}
            />
          </Field>
        </FormDialog>
      )}
    </Page>
  );
}
