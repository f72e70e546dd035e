#pragma once
// Shared by the crash and concurrency runs: the saver's report lines and the
// checks of what a database holds after a run.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace orvanta::stress {

// What the savers reported as saved (a call that answered success).
struct Reported {
    std::set<std::string> customers;                               // codes
    std::map<std::int64_t, std::pair<std::string, long>> batches;  // id → number, quantity
    std::set<std::int64_t> locks;                                  // invoice ids
    std::vector<std::string> failures;                             // "op text"
    std::size_t saves = 0;

    // Takes the whole lines of `output`; a last line without its newline was
    // cut by the kill and is not a report.
    void take(const std::string& output) {
        std::size_t start = 0;
        for (std::size_t nl; (nl = output.find('\n', start)) != std::string::npos; start = nl + 1) {
            std::istringstream line(output.substr(start, nl - start));
            std::string kind;
            line >> kind;
            if (kind == "C") {
                std::string code;
                line >> code;
                EXPECT_TRUE(customers.insert(code).second) << "code reported twice: " << code;
                ++saves;
            } else if (kind == "B") {
                std::int64_t id = 0;
                std::string number;
                long qty = 0;
                line >> id >> number >> qty;
                EXPECT_TRUE(batches.emplace(id, std::make_pair(number, qty)).second) << "batch id twice: " << id;
                ++saves;
            } else if (kind == "L") {
                std::int64_t id = 0;
                line >> id;
                locks.insert(id);
                ++saves;
            } else if (kind == "F") {
                std::string rest;
                std::getline(line, rest);
                failures.push_back(rest);
            }
        }
    }
};

class Db {
public:
    explicit Db(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &h_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << path;
        sqlite3_busy_timeout(h_, 10000);
    }
    ~Db() { sqlite3_close_v2(h_); }
    // Every row of a query, each as its column texts (NULL as "<null>").
    std::vector<std::vector<std::string>> rows(const std::string& sql) {
        std::vector<std::vector<std::string>> out;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(h_) << " in " << sql;
            return out;
        }
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const auto* t = sqlite3_column_text(st, i);
                row.push_back(t ? reinterpret_cast<const char*>(t) : "<null>");
            }
            out.push_back(std::move(row));
        }
        if (rc != SQLITE_DONE) ADD_FAILURE() << sqlite3_errmsg(h_) << " in " << sql;
        sqlite3_finalize(st);
        return out;
    }
    std::string one(const std::string& sql) {
        auto r = rows(sql);
        return r.empty() || r[0].empty() ? "<none>" : r[0][0];
    }

private:
    sqlite3* h_ = nullptr;
};

inline std::string joined(const std::vector<std::vector<std::string>>& rows, std::size_t max = 10) {
    std::string out;
    for (std::size_t i = 0; i < rows.size() && i < max; ++i) {
        out += "\n  ";
        for (const auto& v : rows[i]) out += v + " | ";
    }
    if (rows.size() > max) out += "\n  … " + std::to_string(rows.size() - max) + " more";
    return out;
}

// The database is sound and holds every reported save whole; nothing is half
// written (a record without its audit row or the reverse, a lock without its
// vault row, stock that does not add up).
inline void check_database(const std::string& path, const Reported& reported) {
    Db db(path);
    EXPECT_EQ(db.one("PRAGMA integrity_check"), "ok");
    auto fk = db.rows("PRAGMA foreign_key_check");
    EXPECT_TRUE(fk.empty()) << "foreign keys:" << joined(fk);

    std::set<std::string> codes;
    for (auto& r : db.rows("SELECT code FROM customers")) codes.insert(r[0]);
    for (const auto& c : reported.customers) EXPECT_TRUE(codes.contains(c)) << "reported customer lost: " << c;
    auto lone = db.rows(
        "SELECT 'customer without audit row', code FROM customers c WHERE NOT EXISTS (SELECT 1 FROM audit_logs a "
        "WHERE a.entity_type = 'CUSTOMER' AND a.action = 'CREATE' AND a.entity_id = c.code) "
        "UNION ALL SELECT 'audit row without customer', entity_id FROM audit_logs a WHERE a.entity_type = "
        "'CUSTOMER' AND a.action = 'CREATE' AND a.entity_id NOT IN (SELECT code FROM customers) "
        "UNION ALL SELECT 'batch without audit row', batch_number FROM batches b WHERE NOT EXISTS (SELECT 1 FROM "
        "audit_logs a WHERE a.entity_type = 'BATCH' AND a.action = 'CREATE' AND a.entity_id = b.batch_number) "
        "UNION ALL SELECT 'audit row without batch', entity_id FROM audit_logs a WHERE a.entity_type = 'BATCH' "
        "AND a.action = 'CREATE' AND a.entity_id NOT IN (SELECT batch_number FROM batches) "
        "UNION ALL SELECT 'lock without vault row', invoice_number FROM invoices i WHERE COALESCE(is_dummy, 0) = 1 "
        "AND NOT EXISTS (SELECT 1 FROM aml_audit_vault v WHERE v.reference_no = i.invoice_number AND "
        "v.violation_codes = 'MANUAL_DUMMY_LOCK') "
        "UNION ALL SELECT 'vault row without lock', reference_no FROM aml_audit_vault v WHERE violation_codes = "
        "'MANUAL_DUMMY_LOCK' AND NOT EXISTS (SELECT 1 FROM invoices i WHERE i.invoice_number = v.reference_no AND "
        "COALESCE(i.is_dummy, 0) = 1)");
    EXPECT_TRUE(lone.empty()) << "half-written saves:" << joined(lone);

    std::map<std::int64_t, std::pair<std::string, std::string>> batches;
    for (auto& r : db.rows("SELECT id, batch_number, quantity FROM batches")) batches[std::stoll(r[0])] = {r[1], r[2]};
    for (const auto& [id, b] : reported.batches) {
        auto it = batches.find(id);
        if (it == batches.end()) {
            ADD_FAILURE() << "reported batch lost: " << id;
            continue;
        }
        EXPECT_EQ(it->second.first, b.first) << "batch " << id;
        EXPECT_EQ(it->second.second, std::to_string(b.second)) << "batch " << id;
    }
    for (auto id : reported.locks)
        EXPECT_EQ(db.one("SELECT COALESCE(is_dummy, 0) FROM invoices WHERE id = " + std::to_string(id)), "1")
            << "reported lock lost: invoice " << id;

    // Stock: what each batch received (its create row) less what live
    // invoices took from it; a locked invoice gave its units back.
    auto stock = db.rows(
        "SELECT b.id, b.quantity, a.new_values, (SELECT COALESCE(SUM(ii.quantity), 0) FROM invoice_items ii "
        "JOIN invoices i ON i.id = ii.invoice_id WHERE ii.batch_id = b.id AND COALESCE(i.is_dummy, 0) = 0) "
        "FROM batches b JOIN audit_logs a ON a.entity_type = 'BATCH' AND a.action = 'CREATE' AND "
        "a.entity_id = b.batch_number");
    for (const auto& r : stock) {
        const std::string& created = r[2];  // "Qty: N, Expiry: ..."
        ASSERT_TRUE(created.starts_with("Qty: ")) << created;
        const long received = std::stol(created.substr(5));
        EXPECT_EQ(std::stol(r[1]), received - std::stol(r[3])) << "batch " << r[0] << " stock does not add up";
    }
}

}  // namespace orvanta::stress
