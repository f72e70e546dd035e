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

}  // namespace orvanta::bounds
