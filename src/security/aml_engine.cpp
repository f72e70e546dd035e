/*
 * Scores one transaction for money-laundering risk by running a fixed set of rules over its party
 * name, payment method, amount, hour and recent history. Each rule that fires adds points, a
 * violation code and a sentence to the narrative. The total then decides the risk level and the
 * flags. Name and method checks take an ASCII path without ICU and fall back to ICU case mapping
 * for other text. No state is kept between calls, so the caller supplies the earlier count and
 * total.
 */
#include "security/aml_engine.hpp"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <charconv>
#include <cstdio>

#include "security/integrity_digest.hpp"

namespace orvanta::security {

namespace {

// The narrative strings spell out the 390k and 500k limits as text, so a changed value here needs
// the matching wording changed too.
constexpr double kCtrThreshold = 500000.0;
constexpr double kStructuringFloor = 390000.0;
constexpr double kVelocityThreshold = 500000.0;
constexpr std::int64_t kVelocityMinCount = 2;  // more than this many earlier transactions
constexpr std::uint32_t kFirstTradingHour = 6;
constexpr std::uint32_t kLastTradingHour = 22;
constexpr double kUnlicensedThreshold = 100000.0;

constexpr std::string_view kWordKeywords[] = {"dummy", "test", "sample", "demo", "trial"};
constexpr std::string_view kAnywhereKeyword = "9999";

bool is_ascii(std::string_view s) {
    // Bytes are read as unsigned because plain char may be signed, and then a byte of 0x80 or more
    // would be negative and pass the test.
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool ascii_alnum(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Letter or decimal digit (Unicode general categories L* and Nd).
bool is_word_char(UChar32 cp) {
    if (cp < 0x80) return ascii_alnum(static_cast<unsigned char>(cp));
    return u_isalnum(cp);
}

// True when `word` (ASCII bytes, any case when `fold`) is one of the keywords.
bool is_keyword(std::string_view word, bool fold) {
    // Keywords run from 4 letters (demo) to 6 (sample). These bounds also keep the copy inside
    // buf, so a longer keyword needs both widened.
    if (word.size() < 4 || word.size() > 6) return false;
    char buf[6];
    for (std::size_t i = 0; i < word.size(); ++i) buf[i] = fold ? ascii_lower(word[i]) : word[i];
    const std::string_view w(buf, word.size());
    for (std::string_view k : kWordKeywords)
        if (w == k) return true;
    return false;
}

// One pass over the name: words are maximal runs of letters and digits;
// a keyword must be a whole word. With `fold`, ASCII letters of `name` are
// compared case-insensitively (the caller has not lower-cased it).
bool matches_keywords(std::string_view name, bool fold) {
    const auto* p = reinterpret_cast<const uint8_t*>(name.data());
    const int32_t n = static_cast<int32_t>(name.size());
    int32_t i = 0;
    int32_t word_start = -1;
    while (i < n) {
        const int32_t at = i;
        UChar32 cp;
        // Advances i past the whole code point, so `at` still marks where it began. Malformed
        // UTF-8 yields a negative cp, which ends the current word.
        U8_NEXT(p, i, n, cp);
        const bool inside = cp >= 0 && is_word_char(cp);
        if (inside && word_start < 0) word_start = at;
        if (!inside && word_start >= 0) {
            if (is_keyword(name.substr(word_start, at - word_start), fold)) return true;
            word_start = -1;
        }
    }
    // The loop closes a word only at a following separator, so one that runs to the end of the
    // name is tested here. "Acme Test" matches this way, while "Testing" and "test1" do not.
    if (word_start >= 0 && is_keyword(name.substr(word_start), fold)) return true;
    return name.find(kAnywhereKeyword) != std::string_view::npos;
}

bool is_cash(std::string_view method) {
    // The four-byte length test holds only for ASCII. "caſh" with a long s takes five bytes yet
    // upper-cases to CASH, so it must go through ICU.
    if (is_ascii(method)) {
        if (method.size() != 4) return false;
        static constexpr char kCash[] = "CASH";
        for (std::size_t i = 0; i < 4; ++i) {
            char c = method[i];
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            if (c != kCash[i]) return false;
        }
        return true;
    }
    // Full Unicode mapping: some non-ASCII letters upper-case to ASCII ones.
    icu::UnicodeString u =
        icu::UnicodeString::fromUTF8(icu::StringPiece(method.data(), static_cast<int32_t>(method.size())));
    u.toUpper(icu::Locale::getRoot());
    std::string upper;
    u.toUTF8String(upper);
    return upper == "CASH";
}

void append_fixed2(std::string& out, double v) { out += format_fixed(v, 2); }

}  // namespace

std::string ViolationCodes::joined() const {
    std::string out;
    for (std::size_t i = 0; i < size_; ++i) {
        if (i) out += ',';
        out += codes_[i];
    }
    return out;
}

bool is_simulation_party(std::string_view party_name) {
    if (is_ascii(party_name)) return matches_keywords(party_name, true);
    icu::UnicodeString u =
        icu::UnicodeString::fromUTF8(icu::StringPiece(party_name.data(), static_cast<int32_t>(party_name.size())));
    u.toLower(icu::Locale::getRoot());
    std::string lower;
    u.toUTF8String(lower);
    return matches_keywords(lower, false);
}

AmlRiskAssessment assess_aml_risk(std::string_view /*entity_type*/, std::string_view party_name, double amount,
                                  std::string_view payment_method, std::uint32_t hour, bool party_has_license,
                                  std::int64_t recent_count, double recent_total) {
    AmlRiskAssessment r;
    const bool cash = is_cash(payment_method);
    int score = 0;
    std::string& text = r.reason_narrative;
    // Call this before appending a rule's sentence: it writes the " | " separator, and skips it
    // only while the narrative is empty.
    auto fire = [&](int points, std::string_view code) {
        score += points;
        r.violation_codes.push_back(code);
        if (text.empty()) text.reserve(512);  // room for every reason at once
        else text += " | ";
    };

    if (is_simulation_party(party_name)) {
        r.is_dummy = true;
        fire(55, kCodeDummy);
        text += "Transaction identified as simulated dummy / test entry. Locked into AML audit vault.";
    }
    if (cash && amount >= kCtrThreshold) {
        fire(45, kCodeCtr);
        text += "Cash transaction of Rs. ";
        append_fixed2(text, amount);
        text += " exceeds statutory AML reporting threshold (Rs. 500,000).";
    } else if (cash && amount >= kStructuringFloor && amount < kCtrThreshold) {
        fire(35, kCodeSmurfing);
        text += "Transaction value is structured just beneath mandatory CTR threshold (390k-500k).";
    }
    // The current payment counts towards the total. With 3 earlier ones worth 450,000 and an
    // amount of 60,000, the sum is 510,000 and the text reports 4 transactions.
    if (recent_count > kVelocityMinCount && recent_total + amount >= kVelocityThreshold) {
        fire(40, kCodeRapid);
        char count[24];
        // recent_count > 2, so the successor is computed without overflow as unsigned.
        auto [end, ec] = std::to_chars(count, count + sizeof count, static_cast<std::uint64_t>(recent_count) + 1);
        (void)ec;
        text += "Party has ";
        text.append(count, end);
        text += " consecutive transactions in 24h totaling Rs. ";
        append_fixed2(text, recent_total + amount);
        text += '.';
    }
    // Both ends are inclusive: hours 6 and 22 pass, while 23 and 0 to 5 fire.
    if (hour < kFirstTradingHour || hour > kLastTradingHour) {
        fire(25, kCodeOffHours);
        char buf[40];
        int n = std::snprintf(buf, sizeof buf, "(%02u:00).", hour);
        text += "Financial entry recorded during unusual off-trading hours ";
        text.append(buf, static_cast<std::size_t>(n));
    }
    if (!party_has_license && amount >= kUnlicensedThreshold) {
        fire(25, kCodeUnlicensed);
        text += "High-volume transaction executed for counter party lacking verified Drug Sale License or NTN.";
    }

    // The smallest rule weight is 25, so LOW means that no rule fired. A licensed party's cash
    // payment of 600,000 at 23:00 scores 45 + 25 = 70, which is CRITICAL.
    if (score >= 70) r.risk_level = "CRITICAL";
    else if (score >= 40) r.risk_level = "HIGH";
    else if (score >= 20) r.risk_level = "MEDIUM";
    else r.risk_level = "LOW";
    if (r.violation_codes.empty()) text = kDefaultNarrative;
    // Rules can add up to 190 (55 + 45 + 40 + 25 + 25), so the reported score is capped at 100.
    r.risk_score = score > 100 ? 100.0 : static_cast<double>(score);
    r.is_flagged = score >= 20 || r.is_dummy;
    r.ctr_reportable = cash && amount >= kCtrThreshold;
    r.str_reportable = score >= 40;
    return r;
}

}  // namespace orvanta::security
