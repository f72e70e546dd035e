// Speed of the AML engine and of the compliance summary on a large vault,
// the latter beside the same statements run bare through the SQLite C API.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_support.hpp"
#include "commands/compliance/compliance.hpp"
#include "database/connection.hpp"
#include "database/schema.hpp"
#include "security/aml_engine.hpp"

namespace {

using orvanta::security::assess_aml_risk;

void AmlRiskClean_Alone(benchmark::State& state) {
    for (auto _ : state) {
        auto r = assess_aml_risk("INVOICE", "Al-Shifa Medical Store", 125000.0, "BANK", 14, true, 1, 40000.0);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(AmlRiskClean_Alone);

// Every argument but the entity type differs from the clean case above, and the payment method
// comes in lower case.
void AmlRiskAllRules_Alone(benchmark::State& state) {
    for (auto _ : state) {
        auto r = assess_aml_risk("INVOICE", "Demo Pharmacy", 600000.0, "cash", 2, false, 4, 1000000.0);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(AmlRiskAllRules_Alone);

// Four accented letters make the name longer in bytes than in characters, so this case times the
// engine on text that is not plain ASCII.
void AmlRiskNonAsciiName_Alone(benchmark::State& state) {
    for (auto _ : state) {
        auto r = assess_aml_risk("VOUCHER", "Ünited Médical Dépôt", 50000.0, "CASH", 10, true, 0, 0.0);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(AmlRiskNonAsciiName_Alone);

// ---- a vault of 200,000 rows in a temporary data folder ----

constexpr int kVaultRows = 200000;
// Two of the eight summary statements read this table: the plain count and the count of dummies.
constexpr int kInvoices = 20000;

// Runs once, as the fill of the "compliance" folder, before any timed loop starts.
void fill_vault() {
    auto db = orvanta::db::open_database();
    // One transaction spans all 220,000 inserts; otherwise each would be committed on its own,
    // which is far slower.
    db.exec("BEGIN");
    // Row i takes entry i % 8, so each entry lands on 25,000 rows. Entries 0 and 5 match the CTR
    // count, 1 and 6 the structuring count, 2 and 5 the off-hours count, which gives 50,000 rows
    // for each. Changing the list changes how much the LIKE filters find.
    static const char* const codes[] = {
        "CTR_HIGH_CASH_THRESHOLD",
        "SUSPECTED_SMURFING_STRUCTURING",
        "OFF_HOURS_MIDNIGHT_TRADE",
        "DUMMY_VOIDED_SIMULATION",
        "MANUAL_DUMMY_LOCK",
        "CTR_HIGH_CASH_THRESHOLD,OFF_HOURS_MIDNIGHT_TRADE",
        "RAPID_CONSECUTIVE_STRUCTURING,UNLICENSED_HIGH_VOLUME_PARTY",
        "UNLICENSED_HIGH_VOLUME_PARTY",
    };
    {
        auto ins = db.prepare(
            "INSERT INTO aml_audit_vault (reference_no, entity_type, party_name, amount, risk_level, risk_score, "
            "violation_codes, reason_narrative, operator_username, hour, day, week, month, quarter, year, "
            "is_reported_ctr, is_reported_str, integrity_hash) VALUES (?1, ?2, ?3, ?4, 'HIGH', ?5, ?6, "
            "'Narrative text of the assessment.', 'ADMIN', 10, 5, 2, 1, 1, 2026, ?7, ?8, ?9)");
        // A constant of 64 characters adds 12.8 MB over 200,000 rows, so the scans walk rows of a
        // realistic width.
        const std::string hash(64, 'F');
        for (int i = 0; i < kVaultRows; ++i) {
            // A statement that has been run must be reset before it can take new bindings.
            ins.reset();
            ins.bind(1, "SOB-" + std::to_string(100000000 + i))
                .bind(2, i % 5 == 0 ? "VOUCHER" : "INVOICE")
                .bind(3, "Party " + std::to_string(i % 997))
                .bind(4, 1000.0 + (i * 37) % 900000)
                .bind(5, static_cast<double>(25 + i % 76))
                .bind(6, codes[i % 8])
                .bind(7, std::int64_t{i % 3 == 0})
                .bind(8, std::int64_t{i % 2 == 0})
                .bind(9, hash)
                .run();
        }
    }
    {
        auto ins = db.prepare(
            "INSERT INTO invoices (invoice_number, customer_name, total_amount, tax_amount, discount_amount, "
            "net_amount, is_dummy) VALUES (?1, 'Party', 100, 0, 0, 100, ?2)");
        for (int i = 0; i < kInvoices; ++i) {
            ins.reset();
            // Every tenth invoice is a dummy, 2,000 in all.
            ins.bind(1, "INV-" + std::to_string(i)).bind(2, std::int64_t{i % 10 == 0}).run();
        }
    }
    db.exec("COMMIT");
}

// The database file of the compliance data folder.
std::filesystem::path vault() { return orvanta::bench::use_data_folder("compliance", fill_vault); }

void ComplianceSummary_Command(benchmark::State& state) {
    // Called for its side effect: LOCALAPPDATA must point at this folder, because the command
    // finds the database by itself. The first call also does the fill, outside the timing.
    vault();
    for (auto _ : state) {
        auto s = orvanta::compliance::get_aml_compliance_summary();
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(ComplianceSummary_Command)->Unit(benchmark::kMillisecond);

// The same eight statements on a connection opened with the same settings,
// read with the bare C API.
void ComplianceSummary_Floor(benchmark::State& state) {
    const auto path = vault();
    // Each statement yields one integer. The patterns start with a wildcard, so an index cannot
    // narrow the search and the whole vault is examined each time.
    static const char* const counts[] = {
        "SELECT COUNT(*) FROM invoices",
        "SELECT COUNT(*) FROM aml_audit_vault WHERE violation_codes LIKE '%CTR%' OR violation_codes LIKE '%HIGH_CASH%'",
        "SELECT COUNT(*) FROM aml_audit_vault WHERE violation_codes LIKE '%STRUCTURING%' OR violation_codes LIKE "
        "'%SMURFING%'",
        "SELECT COUNT(*) FROM aml_audit_vault WHERE violation_codes LIKE '%OFF_HOURS%'",
        "SELECT COUNT(*) FROM invoices WHERE is_dummy = 1",
        "SELECT COUNT(*) FROM aml_audit_vault WHERE is_reported_str = 1",
    };
    // Kept apart from the counts because these results are read as doubles. COALESCE turns the
    // NULL that SUM and AVG give on an empty table into 0.0.
    static const char* const numbers[] = {
        "SELECT COALESCE(SUM(amount), 0.0) FROM aml_audit_vault",
        "SELECT COALESCE(AVG(risk_score), 0.0) FROM aml_audit_vault",
    };
    for (auto _ : state) {
        // Opened inside the loop so that the floor pays for a connection in every iteration, as a
        // command does.
        sqlite3* h = orvanta::bench::bare_open(path);
        std::int64_t total = 0;
        double sum = 0;
        for (const char* sql : counts) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
            // The filled rows alone add up to 20,000 + 3 × 50,000 + 2,000 + 100,000 = 272,000.
            if (sqlite3_step(st) == SQLITE_ROW) total += sqlite3_column_int64(st, 0);
            sqlite3_finalize(st);
        }
        for (const char* sql : numbers) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
            if (sqlite3_step(st) == SQLITE_ROW) sum += sqlite3_column_double(st, 0);
            sqlite3_finalize(st);
        }
        // Comes after every statement is finalized, so the connection really closes here and the
        // next iteration starts cold.
        sqlite3_close_v2(h);
        benchmark::DoNotOptimize(total);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(ComplianceSummary_Floor)->Unit(benchmark::kMillisecond);

}  // namespace
