/*
 * Turns the savers' text output into a record of what they claimed to have saved, then holds a
 * database file against that record. Reported::take reads one line for each result and can be
 * called repeatedly, adding to the same sets and maps; check_database comes afterwards, opens the
 * file through Db and runs its queries there. The comparison works on text, since Db hands back
 * column values as strings. Failures go to GoogleTest and are mostly non-fatal, so one run can
 * show several kinds of damage at once.
 */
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
    std::set<std::string> customers;                                // codes
    std::map<std::int64_t, std::pair<std::string, long>> batches;   // id → number, quantity
    std::set<std::int64_t> locks;                                   // invoice ids
    std::map<std::string, std::pair<std::string, long>> purchases;  // number → batch number, quantity
    std::set<std::string> vouchers;                                 // numbers
    std::map<std::string, std::pair<std::int64_t, long>> returns;   // number → batch id, quantity
    std::map<std::string, long> sales;                              // invoice number → quantity
    std::vector<std::string> failures;                              // "op text"
    // Counts success lines rather than distinct records: a repeated number still raises it, and an
    // F line does not.
    std::size_t saves = 0;

    // Takes the whole lines of `output`; a last line without its newline was
    // cut by the kill and is not a report.
    void take(const std::string& output) {
        std::size_t start = 0;
        // Each call starts afresh and keeps no remainder: from "C A1\nC A" it takes A1 and drops
        // "C A", so a later call cannot complete that line.
        for (std::size_t nl; (nl = output.find('\n', start)) != std::string::npos; start = nl + 1) {
            std::istringstream line(output.substr(start, nl - start));
            std::string kind;
            line >> kind;
            if (kind == "C") {
                std::string code;
                line >> code;
                // insert reports false in .second when the code is already there. The check is
                // non-fatal, so reading goes on and the line still counts as a save.
                EXPECT_TRUE(customers.insert(code).second) << "code reported twice: " << code;
                ++saves;
            } else if (kind == "B") {
                std::int64_t id = 0;
                std::string number;
                long qty = 0;
                // Fields are split at whitespace, so "B 7 X1 50" becomes batches[7] = {"X1", 50}.
                // On a repeated id emplace keeps the first entry.
                line >> id >> number >> qty;
                EXPECT_TRUE(batches.emplace(id, std::make_pair(number, qty)).second) << "batch id twice: " << id;
                ++saves;
            } else if (kind == "L") {
                std::int64_t id = 0;
                line >> id;
                // Unlike the other kinds, a repeated id is accepted here without a failure; the
                // set simply holds it once.
                locks.insert(id);
                ++saves;
            } else if (kind == "P") {
                std::string number, batch;
                long qty = 0;
                // A purchase names its batch by number, while a return line names it by database
                // id; the queries in check_database join accordingly.
                line >> number >> batch >> qty;
                EXPECT_TRUE(purchases.emplace(number, std::make_pair(batch, qty)).second) << "number twice: " << number;
                ++saves;
            } else if (kind == "V") {
                std::string number;
                line >> number;
                EXPECT_TRUE(vouchers.insert(number).second) << "voucher number twice: " << number;
                ++saves;
            } else if (kind == "R") {
                std::string number;
                std::int64_t batch = 0;
                long qty = 0;
                line >> number >> batch >> qty;
                EXPECT_TRUE(returns.emplace(number, std::make_pair(batch, qty)).second) << "number twice: " << number;
                ++saves;
            } else if (kind == "S") {
                std::string number;
                long qty = 0;
                line >> number >> qty;
                EXPECT_TRUE(sales.emplace(number, qty).second) << "invoice number twice: " << number;
                ++saves;
            } else if (kind == "F") {
                std::string rest;
                // getline goes on from where the kind ended, so the stored text keeps the blank
                // that followed the F.
                std::getline(line, rest);
                failures.push_back(rest);
            }
        }
    }
};

// Holds one SQLite connection for the object's lifetime and turns SQL errors into test failures,
// so callers need not check return codes.
class Db {
public:
    explicit Db(const std::string& path) {
        // Without SQLITE_OPEN_CREATE a missing file is a failure instead of a new empty database.
        // Write access lets SQLite roll back a journal that a killed process left behind.
        if (sqlite3_open_v2(path.c_str(), &h_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << path;
        // Waits up to 10 seconds for another connection's lock before a query gives up as busy.
        sqlite3_busy_timeout(h_, 10000);
    }
    ~Db() { sqlite3_close_v2(h_); }
    // Every row of a query, each as its column texts (NULL as "<null>").
    std::vector<std::vector<std::string>> rows(const std::string& sql) {
        std::vector<std::vector<std::string>> out;
        sqlite3_stmt* st = nullptr;
        // A statement that does not compile gives an empty result, the same as a query without
        // rows; the recorded failure is what tells the two apart.
        if (sqlite3_prepare_v2(h_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(h_) << " in " << sql;
            return out;
        }
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                // The text belongs to SQLite and lasts only until the next step or finalize, so it
                // is copied into the row at once. NULL comes back as a null pointer.
                const auto* t = sqlite3_column_text(st, i);
                row.push_back(t ? reinterpret_cast<const char*>(t) : "<null>");
            }
            out.push_back(std::move(row));
        }
        // The loop ends on completion or on an error such as a busy database; only SQLITE_DONE
        // means that the rows are complete. After an error the rows read so far are still
        // returned.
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

// Formats rows for a failure message, one to a line. With 12 rows and the default max it prints
// ten and then "… 2 more"; no rows give an empty string.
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
    // The queries below run one after another without a common transaction, so the savers must
    // have stopped: a write in between could make matching records look torn.
    Db db(path);
    auto has_table = [&](const char* name) {
        return db.one(std::string("SELECT COUNT(*) FROM sqlite_master WHERE name = '") + name + "'") == "1";
    };
    auto has_column = [&](const char* table, const char* column) {
        return db.one(std::string("SELECT COUNT(*) FROM pragma_table_info('") + table + "') WHERE name = '" + column +
                      "'") == "1";
    };
    // Batches a purchase received (the purchase line names them).
    const bool purchase_batches = has_column("purchase_items", "batch_id");
    // This subquery is used inside IN and NOT IN. NULLs are filtered out because one NULL in the
    // list would keep NOT IN from ever being true and hide batches without an audit row. The
    // fallback is an empty list: no batch then counts as purchased, and each needs its own create
    // row.
    const std::string purchased =
        purchase_batches ? "SELECT batch_id FROM purchase_items WHERE batch_id IS NOT NULL" : "SELECT NULL WHERE 0";
    // Documents whose parts are written together: a purchase with its lines
    // and batches, a voucher with its audit row, a return with its lines.
    std::string documents;
    // Every piece starts with UNION ALL, yields a label and an identifier, and ends in a blank, so
    // any selection of them can be appended to the query below. A purchase line whose batch_id is
    // NULL is reported too, since NULL equals no id.
    if (purchase_batches)
        documents +=
            "UNION ALL SELECT 'purchase without lines', purchase_number FROM purchases p WHERE NOT EXISTS (SELECT 1 "
            "FROM purchase_items pi WHERE pi.purchase_id = p.id) "
            "UNION ALL SELECT 'purchase line without its batch', purchase_id FROM purchase_items pi WHERE NOT EXISTS "
            "(SELECT 1 FROM batches b WHERE b.id = pi.batch_id AND b.batch_number = pi.batch_number) ";
    // Naming a table that does not exist would stop the whole combined query from compiling, so
    // this piece is added only when the table is there.
    if (has_table("vouchers"))
        documents +=
            "UNION ALL SELECT 'voucher without audit row', voucher_number FROM vouchers v WHERE NOT EXISTS (SELECT 1 "
            "FROM audit_logs a WHERE a.entity_type = 'VOUCHER' AND a.action = 'CREATE' AND a.entity_id = "
            "v.voucher_number) ";
    // A sale is written with its lines and its audit row (the fixture's
    // invoices, written directly, have none).
    documents +=
        "UNION ALL SELECT 'sale without lines', invoice_number FROM invoices i WHERE NOT EXISTS (SELECT 1 FROM "
        "invoice_items ii WHERE ii.invoice_id = i.id) "
        "UNION ALL SELECT 'sale without audit row', invoice_number FROM invoices i WHERE invoice_number NOT LIKE "
        "'SOB-STRESS-%' AND NOT EXISTS (SELECT 1 FROM audit_logs a WHERE a.entity_type = 'INVOICE' AND a.action = "
        "'CREATE' AND a.entity_id = i.invoice_number) ";
    // Added without a condition, so sales_returns and sales_return_items must exist for the
    // combined query to run.
    documents +=
        "UNION ALL SELECT 'return without lines', return_number FROM sales_returns r WHERE NOT EXISTS (SELECT 1 FROM "
        "sales_return_items ri WHERE ri.return_id = r.id) ";
    EXPECT_EQ(db.one("PRAGMA integrity_check"), "ok");
    auto fk = db.rows("PRAGMA foreign_key_check");
    EXPECT_TRUE(fk.empty()) << "foreign keys:" << joined(fk);

    std::set<std::string> codes;
    for (auto& r : db.rows("SELECT code FROM customers")) codes.insert(r[0]);
    // Checked in one direction only: a customer may be committed just before the kill cuts off its
    // report, so unreported codes in the table are no error.
    for (const auto& c : reported.customers) EXPECT_TRUE(codes.contains(c)) << "reported customer lost: " << c;
    // Customers, batches and locks are each looked up from both sides, so a half-written save
    // shows whichever part is missing. Batches received by a purchase are exempt from the audit
    // row rule. An empty result means that no pair is broken.
    auto lone = db.rows(
        "SELECT 'customer without audit row', code FROM customers c WHERE NOT EXISTS (SELECT 1 FROM audit_logs a "
        "WHERE a.entity_type = 'CUSTOMER' AND a.action = 'CREATE' AND a.entity_id = c.code) "
        "UNION ALL SELECT 'audit row without customer', entity_id FROM audit_logs a WHERE a.entity_type = "
        "'CUSTOMER' AND a.action = 'CREATE' AND a.entity_id NOT IN (SELECT code FROM customers) "
        "UNION ALL SELECT 'batch without audit row', batch_number FROM batches b WHERE NOT EXISTS (SELECT 1 FROM "
        "audit_logs a WHERE a.entity_type = 'BATCH' AND a.action = 'CREATE' AND a.entity_id = b.batch_number) "
        "AND b.id NOT IN (" +
        purchased +
        ") "
        "UNION ALL SELECT 'audit row without batch', entity_id FROM audit_logs a WHERE a.entity_type = 'BATCH' "
        "AND a.action = 'CREATE' AND a.entity_id NOT IN (SELECT batch_number FROM batches) "
        "UNION ALL SELECT 'lock without vault row', invoice_number FROM invoices i WHERE COALESCE(is_dummy, 0) = 1 "
        "AND NOT EXISTS (SELECT 1 FROM aml_audit_vault v WHERE v.reference_no = i.invoice_number AND "
        "v.violation_codes = 'MANUAL_DUMMY_LOCK') "
        "UNION ALL SELECT 'vault row without lock', reference_no FROM aml_audit_vault v WHERE violation_codes = "
        "'MANUAL_DUMMY_LOCK' AND NOT EXISTS (SELECT 1 FROM invoices i WHERE i.invoice_number = v.reference_no AND "
        "COALESCE(i.is_dummy, 0) = 1) " +
        documents);
    EXPECT_TRUE(lone.empty()) << "half-written saves:" << joined(lone);

    // Maps batch id to its number and the text of its create row. The LEFT JOIN keeps a batch
    // without such a row, with "<null>" as text, so it fails on its quantity below instead of
    // being called lost.
    std::map<std::int64_t, std::pair<std::string, std::string>> batches;
    // What a batch received, from its create row: sales may since have drawn
    // on it (the stock check below accounts for that).
    for (auto& r : db.rows("SELECT b.id, b.batch_number, a.new_values FROM batches b LEFT JOIN audit_logs a ON "
                           "a.entity_type = 'BATCH' AND a.action = 'CREATE' AND a.entity_id = b.batch_number"))
        batches[std::stoll(r[0])] = {r[1], r[2]};
    for (const auto& [id, b] : reported.batches) {
        auto it = batches.find(id);
        if (it == batches.end()) {
            ADD_FAILURE() << "reported batch lost: " << id;
            continue;
        }
        EXPECT_EQ(it->second.first, b.first) << "batch " << id;
        // The comma closes the number: a reported 5 looks for "Qty: 5," and so does not match
        // "Qty: 50,".
        EXPECT_TRUE(it->second.second.starts_with("Qty: " + std::to_string(b.second) + ","))
            << "batch " << id << " received " << it->second.second;
    }
    for (const auto& [number, batch] : reported.purchases) {
        // The joins need purchase, line and batch together, so 0 means that a part is missing or
        // differs, and 2 that the line was stored twice.
        EXPECT_EQ(db.one("SELECT COUNT(*) FROM purchases p JOIN purchase_items pi ON pi.purchase_id = p.id JOIN "
                         "batches b ON b.id = pi.batch_id WHERE p.purchase_number = '" +
                         number + "' AND b.batch_number = '" + batch.first +
                         "' AND pi.quantity = " + std::to_string(batch.second)),
                  "1")
            << "reported purchase lost or changed: " << number;
    }
    for (const auto& number : reported.vouchers)
        EXPECT_EQ(db.one("SELECT COUNT(*) FROM vouchers WHERE voucher_number = '" + number + "'"), "1")
            << "reported voucher lost: " << number;
    for (const auto& [number, line] : reported.returns)
        EXPECT_EQ(db.one("SELECT COUNT(*) FROM sales_returns r JOIN sales_return_items ri ON ri.return_id = r.id "
                         "WHERE r.return_number = '" +
                         number + "' AND ri.batch_id = " + std::to_string(line.first) +
                         " AND ri.quantity = " + std::to_string(line.second)),
                  "1")
            << "reported return lost: " << number;
    for (const auto& [number, qty] : reported.sales)
        EXPECT_EQ(db.one("SELECT COALESCE(SUM(ii.quantity), 0) FROM invoices i JOIN invoice_items ii ON ii.invoice_id "
                         "= i.id WHERE i.invoice_number = '" +
                         number + "'"),
                  std::to_string(qty))
            << "reported sale lost or changed: " << number;
    for (auto id : reported.locks)
        EXPECT_EQ(db.one("SELECT COALESCE(is_dummy, 0) FROM invoices WHERE id = " + std::to_string(id)), "1")
            << "reported lock lost: invoice " << id;

    // Stock: what each batch received (its create row, or its purchase
    // line) less what live invoices took from it (free units included), plus
    // what sales returns put back, less what went back to the supplier; a
    // locked invoice gave its units back.
    auto stock = db.rows(
        "SELECT b.id, b.quantity, COALESCE((SELECT a.new_values FROM audit_logs a WHERE a.entity_type = 'BATCH' AND "
        "a.action = 'CREATE' AND a.entity_id = b.batch_number), 'Qty: ' || (SELECT pi.quantity FROM purchase_items "
        "pi WHERE b.id IN (" +
        purchased +
        ") AND pi.batch_number = b.batch_number)), "
        "(SELECT COALESCE(SUM(ii.quantity), 0) FROM invoice_items ii JOIN invoices i ON i.id = ii.invoice_id "
        "WHERE ii.batch_id = b.id AND COALESCE(i.is_dummy, 0) = 0), "
        "(SELECT COALESCE(SUM(ri.quantity), 0) FROM sales_return_items ri WHERE ri.batch_id = b.id), "
        "(SELECT COALESCE(SUM(pr.quantity), 0) FROM purchase_return_items pr WHERE pr.batch_id = b.id) FROM batches b");
    for (const auto& r : stock) {
        const std::string& created = r[2];  // "Qty: N, Expiry: ..."
        // Without a create row or purchase line the text is "<null>". The fatal assertion then
        // leaves the function, because the number parsing below would throw on such text.
        ASSERT_TRUE(created.starts_with("Qty: ")) << "batch " << r[0] << " has no receipt: " << created;
        // Skips the five characters of "Qty: "; stol stops at the first non-digit, so "Qty: 100,
        // Expiry: ..." gives 100.
        const long received = std::stol(created.substr(5));
        // With 100 received, 30 sold, 5 returned by customers and 10 sent back to the supplier,
        // the batch must hold 65.
        EXPECT_EQ(std::stol(r[1]), received - std::stol(r[3]) + std::stol(r[4]) - std::stol(r[5]))
            << "batch " << r[0] << " stock does not add up";
    }
}

}  // namespace orvanta::stress
