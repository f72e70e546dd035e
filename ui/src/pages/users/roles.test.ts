import {
  createdStamp,
  fieldBookerName,
  grantedCount,
  isRootAccount,
  permissionsOf,
  presetUsername,
  roleLabel,
} from './roles';

it.each([
  ['admin', 10],
  ['accountant', 5],
  ['sales_agent', 1],
  ['warehouse_officer', 2],
  ['pharmacist', 7],
  ['auditor', 2],
  ['invoice_maker', 2],
  ['something_else', 5], // the accountant row
])('%s holds %i permissions', (role, n) => {
  expect(grantedCount(role)).toBe(n);
});

it('labels roles and shows an unknown role unchanged', () => {
  expect(roleLabel('invoice_maker')).toBe('Invoicing Operator');
  expect(roleLabel('custodian')).toBe('custodian');
  expect(permissionsOf('custodian')).toEqual(permissionsOf('accountant'));
});

it('the root account is id 1 or the username admin', () => {
  expect(isRootAccount({ id: 1, username: 'boss' })).toBe(true);
  expect(isRootAccount({ id: 7, username: 'admin' })).toBe(true);
  expect(isRootAccount({ id: 7, username: 'ali' })).toBe(false);
});

it('both created_at forms show as date and time', () => {
  expect(createdStamp('2026-12-16 07:31:24')).toBe('2026-12-16 07:31:24');
  expect(createdStamp('2026-12-16T07:31:24.123+00:00')).toBe('2026-12-16 07:31:24');
});

it('presets give word, underscore and two digits from 10 to 99', () => {
  expect(presetUsername('booker', () => 0)).toBe('booker_10');
  expect(presetUsername('booker', () => 0.9999)).toBe('booker_99');
  expect(presetUsername('pharma')).toMatch(/^pharma_[1-9]\d$/);
});

it('the field booker name capitalises the username as typed', () => {
  expect(fieldBookerName('ali')).toBe('Ali (Field Booker)');
  expect(fieldBookerName('  ali ')).toBe('Ali (Field Booker)');
});
