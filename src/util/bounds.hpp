#pragma once
// The value ranges every document and master-data command accepts. Each
// command words its own refusal; these only say what is in range.
#include <cmath>
#include <cstdint>

namespace orvanta::bounds {

inline constexpr std::int64_t kMinQuantity = 1;
inline constexpr std::int64_t kMaxQuantity = 1'000'000'000;
inline constexpr double kMinAmount = 0.0;
inline constexpr double kMaxAmount = 1'000'000'000'000.0;

// A unit count on a line, a batch or a movement: 1 to 1,000,000,000.
constexpr bool quantity_ok(std::int64_t q) { return q >= kMinQuantity && q <= kMaxQuantity; }

// A price, rate base or money amount: finite, 0 to 1,000,000,000,000.
inline bool amount_ok(double v) { return std::isfinite(v) && v >= kMinAmount && v <= kMaxAmount; }

// A figure that may be negative where it is kept so (a trade or retail price,
// a credit limit): finite and at most 1,000,000,000,000 in size.
inline bool signed_amount_ok(double v) { return std::isfinite(v) && std::fabs(v) <= kMaxAmount; }

// A rate in percent (discount, tax, commission): finite and at most 100 in
// size; `allow_negative` for the rates kept below 0.
inline constexpr double kMaxRate = 100.0;
inline bool rate_ok(double v, bool allow_negative = false) {
    return std::isfinite(v) && v <= kMaxRate && v >= (allow_negative ? -kMaxRate : 0.0);
}

// The least amount still owed on an invoice: a due below half a paisa is the
// rounding of the figures' additions, and counts as settled (the queries that
// test a stored due write the same figure).
inline constexpr double kLeastDue = 0.005;
inline double due_of(double net, double paid) {
    const double due = net - paid;
    return due >= kLeastDue ? due : 0.0;
}

}  // namespace orvanta::bounds
