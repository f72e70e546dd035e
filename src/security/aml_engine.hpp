#pragma once
// Rule-based anti-money-laundering assessment of one invoice or voucher.
// Pure: no database, clock or setting; the caller supplies hour and history.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvanta::security {

// Rule codes, in rule order.
inline constexpr std::string_view kCodeDummy = "DUMMY_VOIDED_SIMULATION";
inline constexpr std::string_view kCodeCtr = "CTR_HIGH_CASH_THRESHOLD";
inline constexpr std::string_view kCodeSmurfing = "SUSPECTED_SMURFING_STRUCTURING";
inline constexpr std::string_view kCodeRapid = "RAPID_CONSECUTIVE_STRUCTURING";
inline constexpr std::string_view kCodeOffHours = "OFF_HOURS_MIDNIGHT_TRADE";
inline constexpr std::string_view kCodeUnlicensed = "UNLICENSED_HIGH_VOLUME_PARTY";

inline constexpr std::string_view kDefaultNarrative =
    "Standard commercial transaction compliant with regulatory limits.";

// The codes of the rules that fired, in rule order; views of static texts.
class ViolationCodes {
public:
    void push_back(std::string_view code) { codes_[size_++] = code; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::string_view operator[](std::size_t i) const { return codes_[i]; }
    const std::string_view* begin() const { return codes_.data(); }
    const std::string_view* end() const { return codes_.data() + size_; }
    // The codes joined by "," (the form stored on documents and vault rows).
    std::string joined() const;

private:
    std::array<std::string_view, 6> codes_{};
    std::size_t size_ = 0;
};

struct AmlRiskAssessment {
    std::string_view risk_level;  // "LOW", "MEDIUM", "HIGH" or "CRITICAL" (static text)
    ViolationCodes violation_codes;
    std::string reason_narrative;
    double risk_score = 0.0;  // capped at 100
    bool is_flagged = false;
    bool is_dummy = false;
    bool ctr_reportable = false;
    bool str_reportable = false;
};

// entity_type ("INVOICE" or "VOUCHER") is accepted for the callers' sake and
// read by no rule. Cannot fail.
AmlRiskAssessment assess_aml_risk(std::string_view entity_type, std::string_view party_name, double amount,
                                  std::string_view payment_method, std::uint32_t hour, bool party_has_license,
                                  std::int64_t recent_count, double recent_total);

// True when the party name names a simulated entry: one of the words "dummy",
// "test", "sample", "demo", "trial" (case-insensitive, a word being a run of
// letters and digits) or "9999" anywhere.
bool is_simulation_party(std::string_view party_name);

}  // namespace orvanta::security
