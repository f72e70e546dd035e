import { fireEvent, render, screen, within } from '@testing-library/react';
import CodingPage from '.';
import { Harness, flush } from '../../testSupport/harness';
import { installFakeBridge } from '../../testSupport/fakeBridge';

describe('the coding page purge', () => {
  it.each([
    [true, 'All sample transactions, invoices, and batches purged cleanly.'],
    [
      {
        kept: [
          { table: 'invoices', id: 1, name: 'INV-2026-0001' },
          { table: 'salesmen', id: 1, name: 'Imran Saleem' },
        ],
      },
      'Sample data purged, except these sample records your own records still use: invoice INV-2026-0001; ' +
        'salesman Imran Saleem.',
    ],
  ])('answered %j says %j', async (reply, text) => {
    installFakeBridge((name) => {
      if (name === 'purge_demo_data') return reply;
      if (name === 'get_system_settings') return {};
      return [];
    });
    render(
      <Harness>
        <CodingPage />
      </Harness>,
    );
    await flush();
    fireEvent.click(screen.getByRole('button', { name: /Purge Sample Data/ }));
    fireEvent.click(within(await screen.findByRole('dialog')).getByRole('button', { name: 'Confirm' }));
    await screen.findByText(text);
    expect(screen.queryByText(reply === true ? 'SAMPLE RECORDS KEPT' : 'PURGE COMPLETE')).toBeNull();
  });
});
