#pragma once
// Builds a large, realistic database through the application's own schema:
// a distributor after three years of trading. Deterministic: the same seed,
// scale, end date and time zone give the same rows.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace orvanta::gendb {

struct Options {
    double scale = 1.0;  // 1: 2,000 customers, 20,000 items, 1,000,000 invoice lines ...
    std::uint64_t seed = 1;
    std::filesystem::path out;  // must not exist yet
    std::string end_date;       // YYYY-MM-DD (local): trading stops the day before; empty = today
};

// Row counts of what was written.
struct Counts {
    std::int64_t suppliers = 0, salesmen = 0, bookers = 0, customers = 0, items = 0;
    std::int64_t purchases = 0, batches = 0, batches_with_stock = 0;
    std::int64_t invoices = 0, dummy_invoices = 0, invoice_lines = 0, invoice_rows = 0;
    std::int64_t sales_returns = 0, sales_return_rows = 0, purchase_returns = 0, purchase_return_rows = 0;
    std::int64_t vouchers = 0, vault_rows = 0, audit_rows = 0;
};

// The target sizes at a scale (rounded, never below a small floor).
struct Targets {
    std::int64_t suppliers, salesmen, bookers, customers, items, batches, invoices, invoice_lines, purchases, vouchers,
        sales_returns, purchase_returns;
};
Targets targets_for(double scale);

// Writes the database; throws std::runtime_error with a readable text on
// failure (the partly written file is removed). `progress` hears one line per
// stage.
Counts generate(const Options& options, const std::function<void(std::string_view)>& progress = {});

}  // namespace orvanta::gendb
