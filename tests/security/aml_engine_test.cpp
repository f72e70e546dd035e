/*
 * Checks assess_aml_risk purely by its arguments and its returned AmlRiskAssessment: the hour, the
 * licence state and the recent history are all passed in, so no clock or stored data is involved.
 * A table of cases drives one loop that compares codes, level, score and flags, then runs the same
 * inputs as a voucher. A second test fixes the exact wording of the narratives, which the table
 * does not hold. Codes are compared in sequence, so the order in which rules report is part of
 * what is checked here.
 */
#include "security/aml_engine.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using orvanta::security::AmlRiskAssessment;
using orvanta::security::assess_aml_risk;

namespace {

// One row: eight inputs, then the expected result. The rows are filled by position, so a field
// added in the middle shifts every value after it, and two swapped bools at the end would still
// compile.
struct Case {
    const char* label;
    const char* party;
    double amount;
    const char* method;
    unsigned hour;
    bool licensed;
    // Earlier transactions, not counting the one being assessed: a count of 3 is reported in the
    // narrative as 4 consecutive transactions.
    long long recent_count;
    // Sum of those earlier transactions, again without the current amount. With 400000 here, an
    // amount of 100000 reaches the 500000 limit and 99999.99 does not.
    double recent_total;
    // Expected codes in reporting order; an empty list means that no rule fires.
    std::vector<std::string> codes;
    // Follows from the score. The rows fix LOW at 0, MEDIUM at 25 and 35, HIGH from 40 to 60, and
    // CRITICAL at 70 and 100.
    const char* level;
    // Sum of the weights of the rules that fire, capped at 100. Smurfing with off hours gives 35 +
    // 25 = 60; the row where five rules fire would give 55 + 45 + 40 + 25 + 25 = 190 and is held
    // at 100.
    double score;
    // In these rows flagged goes with at least one code, dummy and ctr each with their own code,
    // and str with a level of HIGH or CRITICAL. Two MEDIUM rules can therefore add up to str: off
    // hours and unlicensed make 50.
    bool flagged, dummy, ctr, str;
};

// Weight 55, enough for HIGH alone, whatever the amount. A keyword must stand as a whole word, and
// digits and non-ASCII letters count as parts of a word, while punctuation and symbols such as a
// dash end it.
const char* kDummy = "DUMMY_VOIDED_SIMULATION";
// Weight 45, for cash from 500000 inclusive. It takes the place of the smurfing code instead of
// adding to it. The method is compared without regard to case but is not trimmed, so a leading
// blank keeps it from counting as cash.
const char* kCtr = "CTR_HIGH_CASH_THRESHOLD";
// Weight 35, for cash from 390000 inclusive up to but not including 500000, so 499999.99 still
// falls in the band. Cheque and bank amounts in the same band do not fire.
const char* kSmurf = "SUSPECTED_SMURFING_STRUCTURING";
// Weight 40, when there are at least three earlier transactions and their total plus the current
// amount reaches 500000. Both conditions must hold: two earlier ones totalling nine million do not
// fire, and an amount of -1 pulls a total of 500000 back under the limit.
const char* kRapid = "RAPID_CONSECUTIVE_STRUCTURING";
// Weight 25, for hours 23 and 0 to 5; 6 and 22 are the nearest hours that stay clear.
const char* kOff = "OFF_HOURS_MIDNIGHT_TRADE";
// Weight 25, for an unlicensed party from 100000 inclusive, by any of the methods tried. Negative
// amounts do not count by their size: -600000 fires nothing.
const char* kUnlic = "UNLICENSED_HIGH_VOLUME_PARTY";

// A plain party at noon, licensed, with no history: only the column under test moves.
// One case a line, as a table.
// clang-format off
const Case kCases[] = {
    {"nothing fires", "City Pharmacy", 1000, "CASH", 12, true, 0, 0, {}, "LOW", 0, false, false, false, false},
    // keyword rule: whole words of the lower-cased name, "9999" anywhere
    {"keyword word", "Dummy Traders", 10, "BANK", 12, true, 0, 0, {kDummy}, "HIGH", 55, true, true, false, true},
    {"keyword upper case", "DEMO TRADERS", 10, "BANK", 12, true, 0, 0, {kDummy}, "HIGH", 55, true, true, false, true},
    {"keyword after punctuation", "Al-Test/Store", 10, "BANK", 12, true, 0, 0, {kDummy}, "HIGH", 55, true, true, false, true},
    {"keyword sample", "sample", 10, "BANK", 12, true, 0, 0, {kDummy}, "HIGH", 55, true, true, false, true},
    {"keyword trial with digits around blank", "Trial 2", 10, "BANK", 12, true, 0, 0, {kDummy}, "HIGH", 55, true, true, false, true},
    {"keyword inside word Latest", "Latest Pharmacy", 10, "BANK", 12, true, 0, 0, {}, "LOW", 0, false, false, false, false},
    {"keyword inside word Contest", "Contest Medical Store", 10, "BANK", 12, true, 0, 0, {}, "LOW", 0, false, false, false, false},
    {"keyword inside word Industrial", "Industrial Traders", 10, "BANK", 12, true, 0, 0, {}, "LOW", 0, false, false, false, false},
    {"keyword glued to digit", "test1 Store", 10, "BANK", 12, true, 0, 0, {}, "LOW", 0, false, false, false, false},
    {"keyword glued to non-ASCII letter", "Testé Store", 10, "BANK", 12, true, 0, 0, {}, "LOW", 0, false, false, false, false},
    {"keyword beside non-ASCII symbol", "Demo\xE2\x80\x94House", 10, "BANK", 12, true, 0, 0, {kDummy}, "HIGH", 55, true, true, false, true},
    {"keyword in non-ASCII name", "TEST Ünited", 10, "BANK", 12, true, 0, 0, {kDummy}, "HIGH", 55, true, true, false, true},
    {"9999 inside a word", "Store99990", 10, "BANK", 12, true, 0, 0, {kDummy}, "HIGH", 55, true, true, false, true},
    // cash thresholds
    {"cash at 500000", "City Pharmacy", 500000, "CASH", 12, true, 0, 0, {kCtr}, "HIGH", 45, true, false, true, true},
    {"cash lower-case method", "City Pharmacy", 500000, "cash", 12, true, 0, 0, {kCtr}, "HIGH", 45, true, false, true, true},
    {"cash long s upper-cases to CASH", "City Pharmacy", 500000, "ca\xC5\xBFh", 12, true, 0, 0, {kCtr}, "HIGH", 45, true, false, true, true},
    {"cash just below 500000", "City Pharmacy", 499999.99, "Cash", 12, true, 0, 0, {kSmurf}, "MEDIUM", 35, true, false, false, false},
    {"cash at 390000", "City Pharmacy", 390000, "CASH", 12, true, 0, 0, {kSmurf}, "MEDIUM", 35, true, false, false, false},
    {"cash just below 390000", "City Pharmacy", 389999.99, "CASH", 12, true, 0, 0, {}, "LOW", 0, false, false, false, false},
    {"bank at 600000", "City Pharmacy", 600000, "BANK", 12, true, 0, 0, {}, "LOW", 0, false, false, false, false},
    {"cheque in band", "City Pharmacy", 400000, "CHEQUE", 12, true, 0, 0, {}, "LOW", 0, false, false, false, false},
    {"blank before CASH", "City Pharmacy", 600000, " CASH", 12, true, 0, 0, {}, "LOW", 0, false, false, false, false},
    // velocity
    {"two earlier never", "City Pharmacy", 100, "BANK", 12, true, 2, 9e6, {}, "LOW", 0, false, false, false, false},
    {"three earlier reaching 500000", "City Pharmacy", 100000, "BANK", 12, true, 3, 400000, {kRapid}, "HIGH", 40, true, false, false, true},
    {"three earlier below 500000", "City Pharmacy", 99999.99, "BANK", 12, true, 3, 400000, {}, "LOW", 0, false, false, false, false},
    {"negative amount lowers total", "City Pharmacy", -1, "BANK", 12, true, 5, 500000, {}, "LOW", 0, false, false, false, false},
    // hours
    {"hour 5", "City Pharmacy", 10, "BANK", 5, true, 0, 0, {kOff}, "MEDIUM", 25, true, false, false, false},
    {"hour 6", "City Pharmacy", 10, "BANK", 6, true, 0, 0, {}, "LOW", 0, false, false, false, false},
    {"hour 22", "City Pharmacy", 10, "BANK", 22, true, 0, 0, {}, "LOW", 0, false, false, false, false},
    {"hour 23", "City Pharmacy", 10, "BANK", 23, true, 0, 0, {kOff}, "MEDIUM", 25, true, false, false, false},
    {"hour 0", "City Pharmacy", 10, "BANK", 0, true, 0, 0, {kOff}, "MEDIUM", 25, true, false, false, false},
    // licence
    {"unlicensed at 100000", "City Pharmacy", 100000, "BANK", 12, false, 0, 0, {kUnlic}, "MEDIUM", 25, true, false, false, false},
    {"unlicensed just below", "City Pharmacy", 99999.99, "BANK", 12, false, 0, 0, {}, "LOW", 0, false, false, false, false},
    {"licensed at 100000", "City Pharmacy", 100000, "BANK", 12, true, 0, 0, {}, "LOW", 0, false, false, false, false},
    {"unlicensed zero amount", "City Pharmacy", 0, "CASH", 12, false, 0, 0, {}, "LOW", 0, false, false, false, false},
    {"negative cash unlicensed", "City Pharmacy", -600000, "CASH", 12, false, 0, 0, {}, "LOW", 0, false, false, false, false},
    {"cheque at 500000", "City Pharmacy", 500000, "CHEQUE", 12, true, 0, 0, {}, "LOW", 0, false, false, false, false},
    // levels from combinations
    {"cash 500000 at 23:00", "City Pharmacy", 500000, "CASH", 23, true, 0, 0, {kCtr, kOff}, "CRITICAL", 70, true, false, true, true},
    {"off hours and unlicensed", "City Pharmacy", 100000, "BANK", 3, false, 0, 0, {kOff, kUnlic}, "HIGH", 50, true, false, false, true},
    {"smurfing and off hours", "City Pharmacy", 400000, "CASH", 23, true, 0, 0, {kSmurf, kOff}, "HIGH", 60, true, false, false, true},
    {"all rules", "Demo Store", 600000, "CASH", 2, false, 4, 1000000, {kDummy, kCtr, kRapid, kOff, kUnlic}, "CRITICAL", 100, true, true, true, true},
};
// clang-format on

}  // namespace

// Uses EXPECT checks throughout, so one failing row does not hide the rows after it.
TEST(AmlEngine, RuleTable) {
    for (const Case& c : kCases) {
        // Puts the row's label into each failure message; without it a mismatch in this loop would
        // not tell which row it came from.
        SCOPED_TRACE(c.label);
        AmlRiskAssessment r =
            assess_aml_risk("INVOICE", c.party, c.amount, c.method, c.hour, c.licensed, c.recent_count, c.recent_total);
        // Copied into a plain vector so that it can be compared with the expected list and printed
        // on failure.
        std::vector<std::string> codes(r.violation_codes.begin(), r.violation_codes.end());
        EXPECT_EQ(codes, c.codes);
        EXPECT_EQ(r.risk_level, c.level);
        // An exact comparison of doubles is sound because the expected scores are whole numbers,
        // which a double holds exactly.
        EXPECT_EQ(r.risk_score, c.score);
        EXPECT_EQ(r.is_flagged, c.flagged);
        EXPECT_EQ(r.is_dummy, c.dummy);
        EXPECT_EQ(r.ctr_reportable, c.ctr);
        EXPECT_EQ(r.str_reportable, c.str);
        // The same inputs as a voucher give the same result.
        AmlRiskAssessment v =
            assess_aml_risk("VOUCHER", c.party, c.amount, c.method, c.hour, c.licensed, c.recent_count, c.recent_total);
        // Equal narratives also show that the text does not mention the kind of document.
        EXPECT_EQ(v.reason_narrative, r.reason_narrative);
        EXPECT_EQ(v.risk_score, r.risk_score);
    }
}

// Texts are compared whole, so a change in wording, spacing or number format fails here.
TEST(AmlEngine, Narratives) {
    // With no rule fired the narrative is a fixed sentence, not an empty string.
    EXPECT_EQ(assess_aml_risk("INVOICE", "City", 10, "BANK", 12, true, 0, 0).reason_narrative,
              "Standard commercial transaction compliant with regulatory limits.");
    // The current transaction is included in both figures: 3 + 1 = 4, and 400000 + 100000 =
    // 500000.00, which just meets the limit.
    EXPECT_EQ(assess_aml_risk("INVOICE", "City", 100000, "BANK", 12, true, 3, 400000).reason_narrative,
              "Party has 4 consecutive transactions in 24h totaling Rs. 500000.00.");
    // The hour is padded to two digits and the minutes are fixed at 00, since only an hour is
    // passed in.
    EXPECT_EQ(assess_aml_risk("INVOICE", "City", 10, "BANK", 5, true, 0, 0).reason_narrative,
              "Financial entry recorded during unusual off-trading hours (05:00).");
    EXPECT_EQ(assess_aml_risk("INVOICE", "City", 10, "BANK", 0, true, 0, 0).reason_narrative,
              "Financial entry recorded during unusual off-trading hours (00:00).");
    EXPECT_EQ(assess_aml_risk("INVOICE", "City", 10, "BANK", 23, true, 0, 0).reason_narrative,
              "Financial entry recorded during unusual off-trading hours (23:00).");
    // Fixed-point amount, correctly rounded, no grouping whatever the locale.
    EXPECT_EQ(assess_aml_risk("INVOICE", "City", 750000, "CASH", 12, true, 0, 0).reason_narrative,
              "Cash transaction of Rs. 750000.00 exceeds statutory AML reporting threshold (Rs. 500,000).");
    // 1000000.125 is exact in binary and so a true tie; it goes to the even digit, .12, where
    // rounding half up would give .13.
    EXPECT_EQ(assess_aml_risk("INVOICE", "City", 1000000.125, "CASH", 12, true, 0, 0).reason_narrative,
              "Cash transaction of Rs. 1000000.12 exceeds statutory AML reporting threshold (Rs. 500,000).");

    // Fires five rules at once; smurfing stays out because 600000 is above its band.
    AmlRiskAssessment all = assess_aml_risk("INVOICE", "Demo Store", 600000, "CASH", 2, false, 4, 1000000);
    // One sentence per rule, in the order of the codes, joined by " | ". The figures again include
    // the current entry: 4 + 1 = 5 and 1000000 + 600000 = 1600000.00.
    EXPECT_EQ(all.reason_narrative,
              "Transaction identified as simulated dummy / test entry. Locked into AML audit vault. | "
              "Cash transaction of Rs. 600000.00 exceeds statutory AML reporting threshold (Rs. 500,000). | "
              "Party has 5 consecutive transactions in 24h totaling Rs. 1600000.00. | "
              "Financial entry recorded during unusual off-trading hours (02:00). | "
              "High-volume transaction executed for counter party lacking verified Drug Sale License or NTN.");
    // The joined form separates the codes by a comma without a blank.
    EXPECT_EQ(all.violation_codes.joined(),
              "DUMMY_VOIDED_SIMULATION,CTR_HIGH_CASH_THRESHOLD,RAPID_CONSECUTIVE_STRUCTURING,"
              "OFF_HOURS_MIDNIGHT_TRADE,UNLICENSED_HIGH_VOLUME_PARTY");
}
