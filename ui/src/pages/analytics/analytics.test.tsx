import { render, screen, waitFor } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import AnalyticsPage, { summaryFigures } from './index';
import { Harness } from '../../testSupport/harness';
import { installFakeBridge } from '../../testSupport/fakeBridge';

const profile = (name: string, high: boolean, returns: number, due: number) => ({
  customer_name: name,
  total_invoices: 1,
  total_amount_billed: 100,
  total_returns_count: returns,
  total_returns_amount: 0,
  pending_outstanding_balance: due,
  is_high_return_risk: high,
  has_pending_balance: due > 0,
  risk_alert_message: '',
});

describe('analytics page', () => {
  it('shows the summary with the stored currency', async () => {
    installFakeBridge({
      get_analytics_summary: {
        top_selling_items: [
          { item_name: 'Amoxil', sku: 'SKU-1', total_quantity_sold: 12, total_revenue_generated: 1234.5 },
        ],
        customer_returns_analysis: [profile('City', true, 2, 0), profile('Town', false, 0, 55)],
        monthly_revenue_trend: [],
        fast_moving_items_count: 6,
        slow_moving_items_count: 2,
      },
      get_system_settings: { currency_symbol: 'PKR' },
    });
    render(
      <Harness>
        <AnalyticsPage />
      </Harness>,
    );
    await waitFor(() => expect(screen.getByTestId('FAST MOVING PRODUCTS').textContent).toBe('6 SKUs'));
    expect(screen.getByTestId('HIGH RETURN RISK STORES').textContent).toBe('1 Parties');
    expect(screen.getByTestId('AUDIT VERIFIED').textContent).toBe('PKR 0.00');
    const customers = screen.getByTestId('customer-risk').textContent ?? '';
    expect(customers).toContain('HIGH RETURN RISK');
    expect(customers).toContain('LOW RISK');
    expect(customers).toContain('0 Claims');
  });

  it('reads a reply without the summary fields as zeros', () => {
    expect(summaryFigures({} as never)).toMatchObject({ fast: 0, slow: 0, highRisk: 0, products: [], customers: [] });
    expect(summaryFigures(null).products).toEqual([]);
  });
});
