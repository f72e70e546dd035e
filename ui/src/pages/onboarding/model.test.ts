import {
  finishError,
  finishOnboarding,
  initialForm,
  prefillForm,
  profileSettings,
  signatoryOf,
  stepError,
  type Invoke,
} from './model';

/** A small host: users and stores by name, the settings map, and the calls in order. */
function fakeHost(opts: { failCreateFor?: string; failSettings?: boolean } = {}) {
  const users = new Map<string, { id: number; role: string }>([['admin', { id: 1, role: 'admin' }]]);
  const stores = new Map<string, number>([['Main Sales Warehouse', 1]]);
  const salesmen: string[] = [];
  let settings: Record<string, string> = {};
  let nextUser = 2;
  let nextStore = 2;
  const calls: string[] = [];
  const invoke: Invoke = async (name, args = {}) => {
    calls.push(name);
    // The fake host reads whatever the page sent.
    // eslint-disable-next-line @typescript-eslint/no-explicit-any
    const a = args as Record<string, any>;
    switch (name) {
      case 'complete_onboarding': {
        const existing = users.get(a.adminUsername);
        const id = existing ? existing.id : nextUser++;
        users.set(a.adminUsername, { id, role: 'admin' });
        return { id, username: a.adminUsername, role: 'admin', created_at: '' };
      }
      case 'get_users':
        return [...users].map(([username, u]) => ({ id: u.id, username, role: u.role, created_at: '' }));
      case 'create_user':
        if (a.username === opts.failCreateFor) throw 'INVALID_USERNAME: Username must be 1–32 characters.';
        if (users.has(a.username)) throw 'USERNAME_EXISTS: A user with this username already exists.';
        users.set(a.username, { id: nextUser++, role: a.role });
        return {};
      case 'add_salesman':
        salesmen.push(a.name);
        return {};
      case 'save_system_settings':
        if (opts.failSettings) throw 'database is locked';
        settings = { ...settings, ...a.settings };
        return true;
      case 'get_stores':
        return [...stores].map(([n, id]) => ({ id, name: n }));
      case 'add_store':
        stores.set(a.name + (stores.has(a.name) ? ' (dup)' : ''), nextStore++);
        return {};
      default:
        throw `Command ${name} not found`;
    }
  };
  return { invoke, users, stores, salesmen, calls, settings: () => settings };
}

describe('onboarding finish', () => {
  beforeEach(() => vi.spyOn(console, 'warn').mockImplementation(() => {}));

  it('run twice gives the same users, stores and ids', async () => {
    const host = fakeHost();
    const form = { ...initialForm(), adminPassword: 'strong-pass', adminUsername: '  Admin ' };
    await finishOnboarding(form, host.invoke);
    const users = JSON.stringify([...host.users]);
    const stores = JSON.stringify([...host.stores]);
    expect(host.users.get('admin')).toEqual({ id: 1, role: 'admin' });
    expect([...host.users.keys()]).toEqual(['admin', 'billing1', 'store1', 'sales1', 'pharma1', 'accountant1']);
    expect([...host.stores.keys()]).toEqual([
      'Main Sales Warehouse',
      'Quarantine & Returns Store',
      'Field Team 03 Store',
    ]);
    expect(host.salesmen).toEqual(['Field Sales Officer (sales1)']);

    await finishOnboarding(form, host.invoke);
    expect(JSON.stringify([...host.users])).toBe(users);
    expect(JSON.stringify([...host.stores])).toBe(stores);
    expect(host.salesmen).toHaveLength(1);
    expect(host.settings().first_run_completed).toBe('true');
    expect(host.settings().onboarding_completed).toBe('true');
  });

  it('skips empty boxes, goes on after a refused account and without staff makes none', async () => {
    const host = fakeHost({ failCreateFor: '' });
    const form = initialForm();
    form.adminPassword = 'strong-pass';
    form.staff[0].password = '';
    form.staff[1].username = '   ';
    form.quarantineStore = '  ';
    await finishOnboarding(form, host.invoke);
    // Box 1 had no password; box 2 was refused and ended the staff step.
    expect([...host.users.keys()]).toEqual(['admin']);
    expect(host.calls.filter((c) => c === 'create_user')).toHaveLength(1);
    expect([...host.stores.keys()]).toEqual(['Main Sales Warehouse', 'Field Team 03 Store']);
    expect(host.settings().company_name).toBe(form.companyName);

    const none = fakeHost();
    await finishOnboarding({ ...initialForm(), adminPassword: 'strong-pass', provisionStaff: false }, none.invoke);
    expect(none.calls).not.toContain('create_user');
    expect(none.calls).not.toContain('add_salesman');
  });

  it('a failed profile save stops before the stores', async () => {
    const host = fakeHost({ failSettings: true });
    await expect(finishOnboarding({ ...initialForm(), adminPassword: 'strong-pass' }, host.invoke)).rejects.toBe(
      'database is locked',
    );
    expect(host.calls).not.toContain('add_store');
    expect(host.users.size).toBe(6);
  });

  it('checks the steps and the finish', () => {
    const form = initialForm();
    expect(stepError(1, { ...form, companyName: '  ' })).toBe('Company / Distributor name is required.');
    expect(stepError(2, { ...form, primaryStore: '' })).toBe('Primary sales warehouse name is required.');
    expect(finishError({ ...form, adminPassword: 'seven77' })).toBe(
      'Master administrator password is required (minimum 8 characters).',
    );
    expect(finishError({ ...form, adminPassword: 'eight888', companyName: ' ' })).toBe('Company name is required.');
    expect(Object.keys(profileSettings(form))).toHaveLength(27);
  });

  it('starts from the stored profile where it is not empty', () => {
    const form = prefillForm(initialForm(), {
      company_name: 'Stored Co',
      company_ntn: '',
      company_drug_license: 'DSL-9',
      currency_symbol: 'Rs.',
      terms_of_service: 'T',
      onboarding_staff_password_2: 'changed-pass',
    });
    expect(form.companyName).toBe('Stored Co');
    expect(form.ntn).toBe('NTN-BRK-7492014-9');
    expect(form.drugLicense).toBe('DSL-9');
    expect(form.currency).toBe('Rs.');
    expect(form.invoiceTerms).toBe('T');
    expect(form.staff[1].password).toBe('changed-pass');
    expect(form.staff[0].password).toBe('mure5806');
  });

  it.each([
    ['SIG_VERIFIED_ON_SETUP', 'For Al-Noor Pharma Distributors (Authorised Signatory)'],
    ['data:image/png;base64,iVBORw0KGgo=', 'For Al-Noor Pharma Distributors (Authorised Signatory)'],
    ['', 'For Al-Noor Pharma Distributors (Authorised Signatory)'],
    ['Ali Raza', 'Ali Raza'],
  ])('a stored owner_signature %j gives the signatory %j', (stored, signatory) => {
    const form = prefillForm(initialForm(), { company_name: 'Al-Noor Pharma Distributors', owner_signature: stored });
    expect(signatoryOf(form)).toBe(signatory);
    expect(profileSettings(form).owner_signature).toBe(signatory);
  });

  it('after the wizard saves the company it named, never the sample firm', async () => {
    // What the wizard leaves: a company name, no signatory typed (the drawn signature in its place).
    const stored = {
      company_name: 'Al-Noor Pharma Distributors',
      owner_signature: 'data:image/png;base64,iVBORw0KGgo=',
      first_run_completed: 'true',
    };
    const host = fakeHost();
    const form = { ...prefillForm(initialForm(), stored), adminPassword: 'strong-pass' };
    await finishOnboarding(form, host.invoke);
    const saved = host.settings();
    expect(saved.owner_signature).toBe('For Al-Noor Pharma Distributors (Authorised Signatory)');
    expect(saved.company_urdu_name).toBe('');
    expect(saved.company_email).toBe('');
    for (const value of Object.values(saved)) expect(value).not.toMatch(/crescent|کریسنٹ/i);

    // The signatory follows the name until the clerk types another; stored texts come back.
    const renamed = { ...form, companyName: 'Noor Medicos ' };
    expect(signatoryOf(renamed)).toBe('For Noor Medicos (Authorised Signatory)');
    expect(signatoryOf({ ...renamed, signatory: 'M. Saleem, Proprietor', signatoryTyped: true })).toBe(
      'M. Saleem, Proprietor',
    );
    const kept = prefillForm(initialForm(), { company_urdu_name: 'النور', company_email: 'a@noor.example' });
    expect([kept.urduName, kept.email]).toEqual(['النور', 'a@noor.example']);
  });
});
