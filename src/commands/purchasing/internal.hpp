#pragma once
// Helpers shared by the purchasing bodies.
#include <cstdint>
#include <string>
#include <string_view>

#include "database/connection.hpp"
#include "util/time.hpp"

namespace orvanta::purchasing::detail {

// "%Y%m%d%H%M%S" of a civil time: the clock part of every document number.
std::string number_clock(const timeutil::CivilTime& t);

// "INVALID_QTY: Line {n} quantity must be 1 to 1,000,000,000." unless in range.
void require_line_quantity(std::int64_t quantity, std::size_t line);
// "INVALID_PRICE: Line {n} {what} must be ..." unless finite, 0 to 10^12.
void require_line_price(double price, std::size_t line, std::string_view what);

// Refuses a line whose batch exists but holds another item or lies in another
// store; a batch id that names no batch is left to the caller's own path.
void require_batch_of(db::Database& db, std::int64_t batch_id, std::int64_t item_id, std::int64_t store_id,
                      std::size_t line);

}  // namespace orvanta::purchasing::detail
