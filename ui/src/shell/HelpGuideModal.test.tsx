import { fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import HelpGuideModal from './HelpGuideModal';
import { installFakeBridge } from '../testSupport/fakeBridge';
import { flush } from '../testSupport/harness';

function Host() {
  const [open, setOpen] = useState(true);
  return (
    <>
      <button onClick={() => setOpen(true)}>reopen</button>
      <HelpGuideModal isOpen={open} onClose={() => setOpen(false)} />
    </>
  );
}

beforeEach(() => {
  installFakeBridge(async (name: string) =>
    name === 'get_system_settings' ? { company_name: '', owner_signature: 'M. Aslam (Proprietor)' } : [{}, {}, {}],
  );
});

describe('HelpGuideModal', () => {
  it('shows the strip, the nine tabs, and the stored signatory on the signature tab', async () => {
    render(<Host />);
    await flush();
    expect(screen.getByText('ORVANTA — OPERATOR MANUAL & SYSTEM HELP GUIDE')).toBeTruthy();
    expect(screen.getByText('Agency:').parentElement!.textContent).toBe('Agency: ORVANTA ENTERPRISE');
    expect(screen.getByText('Currency:').parentElement!.textContent).toBe('Currency: PKR');
    expect(screen.getByText('SKUs:', { exact: false }).textContent).toBe('SKUs: 3');
    expect(screen.getAllByRole('tab').map((t) => t.textContent!.trim())).toEqual([
      'Invoicing [F2/F5]',
      'FEFO Stock [F9]',
      'LAN Network (Admin/Staff)',
      'Right-Click Menus',
      'Vouchers [F7]',
      'Claims & Returns',
      'Khata Book [F8]',
      'Signature & Print',
      'Hotkeys [F1-F10]',
    ]);
    fireEvent.click(screen.getByText('Signature & Print'));
    expect(screen.getByText(/Authorized Signatory: M\. Aslam \(Proprietor\)/)).toBeTruthy();
  });

  it('keeps its tab across closing; only the backdrop, the cross and Done close it', async () => {
    render(<Host />);
    await flush();
    fireEvent.click(screen.getByText('Hotkeys [F1-F10]'));
    fireEvent.click(screen.getByRole('tablist'));
    fireEvent.click(screen.getByText('Single-stroke function keys for high-speed POS billing:'));
    expect(screen.queryByRole('dialog')).not.toBeNull();
    fireEvent.click(screen.getByText('Done / Close Guide'));
    expect(screen.queryByRole('dialog')).toBeNull();
    fireEvent.click(screen.getByText('reopen'));
    await flush();
    expect(screen.getByText('Ctrl + P')).toBeTruthy();
    expect(screen.getAllByRole('row').map((r) => r.firstElementChild!.textContent)).toEqual([
      'Key',
      'F1',
      'F2',
      'F3',
      'F5',
      'F6',
      'F7',
      'F8',
      'F9',
      'F10',
      'Ctrl + P',
    ]);
    fireEvent.click(screen.getByLabelText('Close Guide'));
    expect(screen.queryByRole('dialog')).toBeNull();
    fireEvent.click(screen.getByText('reopen'));
    await flush();
    fireEvent.click(screen.getByRole('dialog').parentElement!);
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});
