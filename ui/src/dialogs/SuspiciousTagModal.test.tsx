import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import SuspiciousTagModal from './SuspiciousTagModal';
import { installFakeBridge } from '../testSupport/fakeBridge';

function open(detail?: unknown) {
  act(() => {
    window.dispatchEvent(new CustomEvent('open-suspicious-modal', detail === undefined ? {} : { detail }));
  });
}

describe('SuspiciousTagModal', () => {
  it('opens only with a detail, flags with the category and notes, then signals the pages', async () => {
    const invoke = installFakeBridge(async () => true);
    const events: string[] = [];
    for (const name of ['refresh-alerts', 'refresh-invoices-list', 'refresh-coding-data'])
      window.addEventListener(name, () => events.push(name));
    render(<SuspiciousTagModal />);

    open();
    expect(screen.queryByTestId('suspicious-modal')).toBeNull();
    open({ id: 'C-001', name: 'City Pharmacy' });
    expect(screen.getByText('City Pharmacy')).toBeTruthy();
    expect((screen.getByRole('combobox') as HTMLSelectElement).value).toBe('Payment Default / Cheque Bounce');
    fireEvent.change(screen.getByRole('textbox'), { target: { value: 'bounced twice  ' } });
    fireEvent.click(screen.getByText('Flag Suspicious'));
    await waitFor(() => expect(screen.queryByTestId('suspicious-modal')).toBeNull());
    expect(invoke).toHaveBeenCalledWith('toggle_suspicious_status', {
      entityType: 'CUSTOMER',
      entityId: 'C-001',
      isSuspicious: true,
      reason: '[Payment Default / Cheque Bounce] bounced twice',
    });
    expect(events).toEqual(['refresh-alerts', 'refresh-invoices-list', 'refresh-coding-data']);
  });

  it('clears without a reason and resets its form on every opening', async () => {
    const invoke = installFakeBridge(async () => true);
    render(<SuspiciousTagModal />);
    open({ type: 'SALESMAN', id: '7', name: 'Ali' });
    fireEvent.click(screen.getByRole('checkbox'));
    fireEvent.click(screen.getByText('Clear Flag'));
    await waitFor(() => expect(invoke).toHaveBeenCalled());
    expect(invoke).toHaveBeenCalledWith('toggle_suspicious_status', {
      entityType: 'SALESMAN',
      entityId: '7',
      isSuspicious: false,
    });

    open({ type: 'INVOICE', id: '12', name: 'SOB-12' });
    expect((screen.getByRole('checkbox') as HTMLInputElement).checked).toBe(true);
    fireEvent.click(screen.getByTestId('suspicious-modal')); // backdrop closes
    expect(screen.queryByTestId('suspicious-modal')).toBeNull();
  });
});
