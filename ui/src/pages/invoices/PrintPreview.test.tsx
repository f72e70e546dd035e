import { fireEvent, render, screen } from '@testing-library/react';
import PrintPreview from './PrintPreview';
import type { PrintDocument } from './model';
import { flush } from '../../testSupport/harness';
import {
  blobText,
  captureDownloads,
  onWindowScheme,
  reportDownload,
  saveInWindow,
} from '../../testSupport/windowScheme';

const memo: PrintDocument = {
  invoice_number: 'SOB-7',
  date: '2026-03-01 10:00:00',
  customer_name: 'City Pharmacy',
  customer_code: 'C-1',
  customer_phone: '',
  customer_address: '',
  customer_city: '',
  town_name: '',
  customer_license: '',
  customer_license_exp: '',
  customer_dsl: '',
  customer_cnic: '',
  customer_ntn: '',
  customer_ntc: '',
  is_filer: false,
  salesman_name: '',
  salesman_phone: '',
  booker_name: '',
  store_name: '',
  items: [],
  subtotal: 100,
  tax_amount: 0,
  further_tax_amount: 0,
  advance_tax_amount: 0,
  discount_amount: 0,
  net_amount: 100,
  payment_method: 'CASH',
  paid_amount: 100,
  due_balance: 0,
  due_date: '',
};

const outcome = () => screen.queryByTestId('print-save-outcome');

afterEach(() => vi.restoreAllMocks());

describe('the print preview\'s "Download HTML/Blob"', () => {
  it.each([
    {
      what: 'the window could not write it',
      path: '',
      failure: 'The file could not be saved: the folder /home/clerk/Downloads does not exist',
      role: 'alert',
      shown: 'Not saved: The file could not be saved: the folder /home/clerk/Downloads does not exist',
    },
    {
      what: 'the window wrote it under the next free name',
      path: '/home/clerk/Downloads/Invoice_SOB-7_City_Pharmacy (2).html',
      failure: '',
      role: 'status',
      shown: 'Saved to /home/clerk/Downloads/Invoice_SOB-7_City_Pharmacy (2).html',
    },
  ])('says nothing until the window reports, then what it said: $what', async ({ path, failure, role, shown }) => {
    const files = captureDownloads();
    render(<PrintPreview document={memo} settings={{}} onClose={() => {}} />);
    const button = screen.getByRole('button', { name: 'Download HTML/Blob' });
    const file = await saveInWindow(files, () => fireEvent.click(button));
    expect(file.name).toBe('Invoice_SOB-7_City_Pharmacy.html');
    expect(file.blob.type).toBe('text/html;charset=utf-8');
    expect(await blobText(file.blob)).toMatch(/^<!DOCTYPE html>.*City Pharmacy/s);

    // Waiting: the button says so and a second click saves nothing; nothing claims the file is saved. It
    // stays enabled, so the focus stays on it (a disabled button loses it) and the keyboard stays in the preview.
    await flush();
    const waiting = screen.getByRole('button', { name: 'Saving...' });
    expect(waiting.getAttribute('aria-disabled')).toBe('true');
    expect(waiting.hasAttribute('disabled')).toBe(false);
    const back = onWindowScheme();
    try {
      fireEvent.click(waiting);
      await flush();
    } finally {
      back();
    }
    expect(files).toHaveLength(1);
    expect(outcome()).toBeNull();
    expect(document.body.textContent).not.toMatch(/Saved/);

    reportDownload(file.url, path, failure);
    await flush();
    expect(outcome()?.getAttribute('role')).toBe(role);
    expect(outcome()?.textContent).toBe(shown);
    if (failure) expect(document.body.textContent).not.toMatch(/Saved/);
    expect(screen.getByRole('button', { name: 'Download HTML/Blob' }).hasAttribute('aria-disabled')).toBe(false);
  });

  it('an outcome reported after another document is shown is not shown with it', async () => {
    const files = captureDownloads();
    const { rerender } = render(<PrintPreview document={memo} settings={{}} onClose={() => {}} />);
    const file = await saveInWindow(files, () =>
      fireEvent.click(screen.getByRole('button', { name: 'Download HTML/Blob' })),
    );
    rerender(<PrintPreview document={{ ...memo, invoice_number: 'SOB-8' }} settings={{}} onClose={() => {}} />);
    reportDownload(file.url, '/home/clerk/Downloads/Invoice_SOB-7_City_Pharmacy.html');
    await flush();
    expect(outcome()).toBeNull();
    expect(screen.getByRole('button', { name: 'Download HTML/Blob' }).hasAttribute('disabled')).toBe(false);
  });
});
