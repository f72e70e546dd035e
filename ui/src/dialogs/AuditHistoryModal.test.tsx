import { act, fireEvent, render, screen } from '@testing-library/react';
import AuditHistoryModal from './AuditHistoryModal';
import { installFakeBridge } from '../testSupport/fakeBridge';

function open(detail?: unknown) {
  act(() => {
    window.dispatchEvent(
      detail === undefined ? new CustomEvent('open-audit-history') : new CustomEvent('open-audit-history', { detail }),
    );
  });
}

it('opens on the event, loads that record history and closes on the backdrop', async () => {
  const invoke = installFakeBridge(async () => [
    {
      id: 2,
      entity_type: 'ITEM',
      entity_id: 'AMX-500',
      action: 'CREATE',
      old_values: null,
      new_values: 'Name: Amoxil, TP: 10.00, RP: 11.50',
      modified_by: 'ADMIN',
      modified_at: '2026-12-16 07:00:00',
      notes: 'Created Product SKU',
    },
  ]);
  render(<AuditHistoryModal />);
  expect(screen.queryByText('Complete Edit History & Audit Log')).toBeNull();

  open();
  expect(screen.queryByText('Complete Edit History & Audit Log')).toBeNull();

  open({ type: 'ITEM', id: 'AMX-500' });
  expect(screen.getByText('Complete Edit History & Audit Log')).toBeTruthy();
  expect(screen.getByText('ITEM: AMX-500')).toBeTruthy();
  expect(await screen.findByText('Name: Amoxil, TP: 10.00, RP: 11.50')).toBeTruthy();
  expect(invoke).toHaveBeenCalledWith('get_audit_history', { entityType: 'ITEM', entityId: 'AMX-500' });

  fireEvent.click(screen.getByTestId('audit-history'));
  expect(screen.queryByText('Complete Edit History & Audit Log')).toBeNull();
});

it('a detail without a type asks for an invoice; a failure shows its text', async () => {
  const invoke = installFakeBridge(async () => Promise.reject('Failed to open SQLite database: disk I/O error'));
  render(<AuditHistoryModal />);
  open({ id: 'SOB-1' });
  expect(screen.getByText('INVOICE: SOB-1')).toBeTruthy();
  expect(await screen.findByText('Failed to open SQLite database: disk I/O error')).toBeTruthy();
  expect(invoke).toHaveBeenCalledWith('get_audit_history', { entityType: 'INVOICE', entityId: 'SOB-1' });
});
