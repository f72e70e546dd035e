#pragma once
// Argument records of the purchase documents: purchase and purchase-return
// lines.
#include <cstdint>
#include <optional>
#include <string>

namespace orvanta {

struct PurchaseItemInput {
    std::int64_t item_id = 0;
    std::string batch_number;
    std::string expiry_date;
    std::int64_t quantity = 0;
    double purchase_price = 0.0;
};

struct PurchaseReturnItemInput {
    std::int64_t item_id = 0;
    std::int64_t batch_id = 0;
    std::int64_t quantity = 0;
    double unit_price = 0.0;
};

}  // namespace orvanta
