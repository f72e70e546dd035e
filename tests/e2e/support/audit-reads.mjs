// The /audit page's reads answered with fixed rows, for tests that need vault rows on a fresh database.
/** Answers the vault, dummy-invoice and time-series reads of `page` with the given rows. */
export async function routeAuditReads(page, vault, dummies = []) {
  const replies = {
    get_aml_vault_records: vault,
    get_dummy_invoices: dummies,
    get_temporal_analytics: { dimension_type: 'HOUR', time_series: [], peak_hour: 'N/A', peak_day: 'N/A', peak_quarter: 'N/A', total_period_revenue: 0 },
  };
  for (const [cmd, value] of Object.entries(replies)) {
    await page.route(`**/__invoke/${cmd}`, (r) => r.fulfill({ json: { ok: true, value } }));
  }
}
