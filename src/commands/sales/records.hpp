#pragma once
// Argument records of the sales documents: invoice and sales-return lines.
#include <cstdint>
#include <optional>
#include <string>

namespace orvanta {

struct InvoiceItemInput {
    std::int64_t item_id = 0;
    std::int64_t quantity = 0;
    std::optional<std::int64_t> bonus_quantity;
    double unit_price = 0.0;
    std::optional<double> disc1_rate;
    std::optional<double> disc2_rate;
    double total_price = 0.0;
};

struct SalesReturnItemInput {
    std::int64_t item_id = 0;
    std::int64_t batch_id = 0;
    std::int64_t quantity = 0;
    double unit_price = 0.0;
};

}  // namespace orvanta
