#include "database/schema.hpp"

#include "database/code_sequences.hpp"
#include "database/connection.hpp"
#include "database/paths.hpp"
#include "security/password.hpp"
#include "util/errors.hpp"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <map>
#include <set>
#include <thread>
#include <utility>

namespace orvanta::db {

namespace {

// Columns that later layouts added are not in these statements: the column
// additions below bring them to new and old files alike.
constexpr std::string_view kSchemaScript = R"SQL(
PRAGMA foreign_keys = ON;
PRAGMA journal_mode = WAL;

CREATE TABLE IF NOT EXISTS system_config (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL
);

-- The highest number ever stored in a family of generated codes (such as
-- customers' CUST-), so that a deleted code is never issued again.
CREATE TABLE IF NOT EXISTS code_sequences (
    family TEXT PRIMARY KEY,
    last_number INTEGER NOT NULL
);

CREATE TABLE IF NOT EXISTS users (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    username TEXT UNIQUE NOT NULL,
    password_hash TEXT NOT NULL,
    role TEXT NOT NULL CHECK (role IN ('admin', 'auditor', 'accountant', 'pharmacist', 'sales_agent', 'invoice_maker', 'warehouse_officer')),
    can_add_products INTEGER NOT NULL DEFAULT 1,
    can_add_batches INTEGER NOT NULL DEFAULT 1,
    created_at DATETIME DEFAULT CURRENT_TIMESTAMP
);

CREATE TABLE IF NOT EXISTS customers (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    code TEXT UNIQUE NOT NULL,
    name TEXT NOT NULL,
    phone TEXT,
    address TEXT,
    is_suspicious INTEGER DEFAULT 0,
    suspicious_reason TEXT,
    credit_limit REAL DEFAULT 50000.0,
    drug_license TEXT,
    ntn_strn TEXT,
    town TEXT DEFAULT 'Central',
    route TEXT DEFAULT 'R-01',
    created_at DATETIME DEFAULT CURRENT_TIMESTAMP
);

CREATE TABLE IF NOT EXISTS suppliers (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL,
    contact TEXT,
    is_suspicious INTEGER DEFAULT 0,
    suspicious_reason TEXT,
    created_at DATETIME DEFAULT CURRENT_TIMESTAMP
);

CREATE TABLE IF NOT EXISTS salesmen (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL,
    phone TEXT,
    commission_rate REAL DEFAULT 0.0,
    is_suspicious INTEGER DEFAULT 0,
    suspicious_reason TEXT
);

CREATE TABLE IF NOT EXISTS bookers (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL,
    phone TEXT
);

CREATE TABLE IF NOT EXISTS stores (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL,
    location TEXT NOT NULL,
    store_type TEXT CHECK (store_type IN ('sales', 'returns', 'general')) NOT NULL DEFAULT 'general',
    created_at DATETIME DEFAULT CURRENT_TIMESTAMP
);

CREATE TABLE IF NOT EXISTS items (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL,
    sku TEXT UNIQUE NOT NULL,
    unit TEXT NOT NULL,
    supplier_id INTEGER REFERENCES suppliers(id),
    base_price REAL NOT NULL,
    generic_name TEXT,
    strength TEXT,
    trade_price REAL DEFAULT 0.0,
    retail_price REAL DEFAULT 0.0
);

CREATE TABLE IF NOT EXISTS batches (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    item_id INTEGER REFERENCES items(id) ON DELETE CASCADE,
    store_id INTEGER REFERENCES stores(id) DEFAULT 1,
    batch_number TEXT NOT NULL,
    expiry_date DATE NOT NULL,
    quantity INTEGER NOT NULL,
    purchase_price REAL NOT NULL
);

CREATE TABLE IF NOT EXISTS invoices (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    invoice_number TEXT UNIQUE NOT NULL,
    customer_name TEXT NOT NULL,
    salesman_id INTEGER REFERENCES salesmen(id),
    booker_id INTEGER REFERENCES bookers(id),
    store_id INTEGER REFERENCES stores(id) DEFAULT 1,
    total_amount REAL NOT NULL,
    tax_amount REAL NOT NULL,
    discount_amount REAL NOT NULL,
    net_amount REAL NOT NULL,
    created_by INTEGER REFERENCES users(id),
    created_at DATETIME DEFAULT CURRENT_TIMESTAMP,
    is_posted INTEGER DEFAULT 1,
    is_printed INTEGER DEFAULT 0,
    is_suspicious INTEGER DEFAULT 0,
    suspicious_reason TEXT,
    payment_method TEXT DEFAULT 'CASH',
    paid_amount REAL DEFAULT 0.0,
    due_balance REAL DEFAULT 0.0,
    is_dummy INTEGER DEFAULT 0,
    is_voided INTEGER DEFAULT 0,
    is_flagged_aml INTEGER DEFAULT 0,
    aml_risk_score REAL DEFAULT 0.0,
    aml_flags TEXT DEFAULT '',
    integrity_hash TEXT DEFAULT '',
    created_hour INTEGER DEFAULT 0,
    created_day INTEGER DEFAULT 1,
    created_week INTEGER DEFAULT 1,
    created_month INTEGER DEFAULT 1,
    created_quarter INTEGER DEFAULT 1,
    created_year INTEGER DEFAULT 2026
);

CREATE TABLE IF NOT EXISTS invoice_items (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    invoice_id INTEGER REFERENCES invoices(id) ON DELETE CASCADE,
    item_id INTEGER REFERENCES items(id),
    batch_id INTEGER REFERENCES batches(id),
    quantity INTEGER NOT NULL,
    bonus_quantity INTEGER DEFAULT 0,
    unit_price REAL NOT NULL,
    disc1_rate REAL DEFAULT 0.0,
    disc2_rate REAL DEFAULT 0.0,
    total_price REAL NOT NULL
);

CREATE TABLE IF NOT EXISTS purchases (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    purchase_number TEXT UNIQUE NOT NULL,
    supplier_id INTEGER REFERENCES suppliers(id),
    store_id INTEGER REFERENCES stores(id),
    total_amount REAL NOT NULL,
    status TEXT NOT NULL DEFAULT 'RECEIVED',
    created_at DATETIME DEFAULT CURRENT_TIMESTAMP
);

CREATE TABLE IF NOT EXISTS purchase_items (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    purchase_id INTEGER REFERENCES purchases(id) ON DELETE CASCADE,
    item_id INTEGER REFERENCES items(id),
    batch_number TEXT NOT NULL,
    expiry_date DATE NOT NULL,
    quantity INTEGER NOT NULL,
    purchase_price REAL NOT NULL,
    total_price REAL NOT NULL
);

CREATE TABLE IF NOT EXISTS sales_returns (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    return_number TEXT UNIQUE NOT NULL,
    invoice_id INTEGER REFERENCES invoices(id),
    customer_name TEXT NOT NULL,
    salesman_id INTEGER REFERENCES salesmen(id),
    store_id INTEGER REFERENCES stores(id),
    total_amount REAL NOT NULL,
    reason TEXT NOT NULL,
    created_at DATETIME DEFAULT CURRENT_TIMESTAMP
);

CREATE TABLE IF NOT EXISTS sales_return_items (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    return_id INTEGER REFERENCES sales_returns(id) ON DELETE CASCADE,
    item_id INTEGER REFERENCES items(id),
    batch_id INTEGER REFERENCES batches(id),
    quantity INTEGER NOT NULL,
    unit_price REAL NOT NULL,
    total_price REAL NOT NULL
);

CREATE TABLE IF NOT EXISTS purchase_returns (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    return_number TEXT UNIQUE NOT NULL,
    supplier_id INTEGER REFERENCES suppliers(id),
    store_id INTEGER REFERENCES stores(id),
    total_amount REAL NOT NULL,
    reason TEXT NOT NULL,
    created_at DATETIME DEFAULT CURRENT_TIMESTAMP
);

CREATE TABLE IF NOT EXISTS purchase_return_items (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    return_id INTEGER REFERENCES purchase_returns(id) ON DELETE CASCADE,
    item_id INTEGER REFERENCES items(id),
    batch_id INTEGER REFERENCES batches(id),
    quantity INTEGER NOT NULL,
    unit_price REAL NOT NULL,
    total_price REAL NOT NULL
);

CREATE TABLE IF NOT EXISTS vouchers (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    voucher_number TEXT UNIQUE NOT NULL,
    voucher_type TEXT CHECK (voucher_type IN ('CRV', 'CPV', 'JV', 'BPV', 'BRV')) NOT NULL,
    party_name TEXT NOT NULL,
    amount REAL NOT NULL,
    description TEXT NOT NULL DEFAULT '',
    status TEXT CHECK (status IN ('POSTED', 'UNPOSTED')) NOT NULL DEFAULT 'POSTED',
    created_at DATETIME DEFAULT CURRENT_TIMESTAMP,
    is_dummy INTEGER DEFAULT 0,
    is_flagged_aml INTEGER DEFAULT 0,
    aml_risk_score REAL DEFAULT 0.0,
    aml_flags TEXT DEFAULT '',
    integrity_hash TEXT DEFAULT '',
    created_hour INTEGER DEFAULT 0,
    created_day INTEGER DEFAULT 1,
    created_week INTEGER DEFAULT 1,
    created_month INTEGER DEFAULT 1,
    created_quarter INTEGER DEFAULT 1,
    created_year INTEGER DEFAULT 2026
);

CREATE TABLE IF NOT EXISTS audit_logs (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    entity_type TEXT NOT NULL,
    entity_id TEXT NOT NULL,
    action TEXT NOT NULL,
    old_values TEXT,
    new_values TEXT,
    modified_by TEXT NOT NULL DEFAULT 'admin',
    modified_at DATETIME DEFAULT CURRENT_TIMESTAMP,
    notes TEXT
);

CREATE TABLE IF NOT EXISTS aml_audit_vault (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    reference_no TEXT NOT NULL,
    entity_type TEXT NOT NULL,
    party_name TEXT NOT NULL,
    amount REAL NOT NULL,
    risk_level TEXT NOT NULL,
    risk_score REAL NOT NULL,
    violation_codes TEXT NOT NULL,
    reason_narrative TEXT NOT NULL,
    operator_username TEXT NOT NULL,
    timestamp DATETIME DEFAULT CURRENT_TIMESTAMP,
    hour INTEGER NOT NULL DEFAULT 0,
    day INTEGER NOT NULL DEFAULT 1,
    week INTEGER NOT NULL DEFAULT 1,
    month INTEGER NOT NULL DEFAULT 1,
    quarter INTEGER NOT NULL DEFAULT 1,
    year INTEGER NOT NULL DEFAULT 2026,
    is_reported_ctr INTEGER DEFAULT 0,
    is_reported_str INTEGER DEFAULT 0,
    integrity_hash TEXT NOT NULL
);
)SQL";

const std::vector<ColumnMigration> kMigrations = {
    {"customers", "is_suspicious", "INTEGER", "0"},
    {"customers", "suspicious_reason", "TEXT", nullptr},
    {"customers", "credit_limit", "REAL", "50000.0"},
    {"customers", "drug_license", "TEXT", nullptr},
    {"customers", "ntn_strn", "TEXT", nullptr},
    {"customers", "town", "TEXT", "'Central'"},
    {"customers", "route", "TEXT", "'R-01'"},
    {"salesmen", "is_suspicious", "INTEGER", "0"},
    {"salesmen", "suspicious_reason", "TEXT", nullptr},
    {"suppliers", "is_suspicious", "INTEGER", "0"},
    {"suppliers", "suspicious_reason", "TEXT", nullptr},
    {"invoices", "is_posted", "INTEGER", "1"},
    {"invoices", "is_printed", "INTEGER", "0"},
    {"invoices", "is_suspicious", "INTEGER", "0"},
    {"invoices", "suspicious_reason", "TEXT", nullptr},
    {"invoices", "payment_method", "TEXT", "'CASH'"},
    {"invoices", "paid_amount", "REAL", "0.0"},
    {"invoices", "due_balance", "REAL", "0.0"},
    {"invoices", "is_dummy", "INTEGER", "0"},
    {"invoices", "is_voided", "INTEGER", "0"},
    {"invoices", "is_flagged_aml", "INTEGER", "0"},
    {"invoices", "aml_risk_score", "REAL", "0.0"},
    {"invoices", "aml_flags", "TEXT", "''"},
    {"invoices", "integrity_hash", "TEXT", "''"},
    {"invoices", "created_hour", "INTEGER", "0"},
    {"invoices", "created_day", "INTEGER", "1"},
    {"invoices", "created_week", "INTEGER", "1"},
    {"invoices", "created_month", "INTEGER", "1"},
    {"invoices", "created_quarter", "INTEGER", "1"},
    {"invoices", "created_year", "INTEGER", "2026"},
    {"invoice_items", "bonus_quantity", "INTEGER", "0"},
    {"invoice_items", "disc1_rate", "REAL", "0.0"},
    {"invoice_items", "disc2_rate", "REAL", "0.0"},
    {"items", "generic_name", "TEXT", nullptr},
    {"items", "strength", "TEXT", nullptr},
    {"items", "trade_price", "REAL", "0.0"},
    {"items", "retail_price", "REAL", "0.0"},
    {"vouchers", "is_dummy", "INTEGER", "0"},
    {"vouchers", "is_flagged_aml", "INTEGER", "0"},
    {"vouchers", "aml_risk_score", "REAL", "0.0"},
    {"vouchers", "aml_flags", "TEXT", "''"},
    {"vouchers", "integrity_hash", "TEXT", "''"},
    {"vouchers", "created_hour", "INTEGER", "0"},
    {"vouchers", "created_day", "INTEGER", "1"},
    {"vouchers", "created_week", "INTEGER", "1"},
    {"vouchers", "created_month", "INTEGER", "1"},
    {"vouchers", "created_quarter", "INTEGER", "1"},
    {"vouchers", "created_year", "INTEGER", "2026"},
    {"customers", "cnic", "TEXT", nullptr},
    {"customers", "ntc_no", "TEXT", nullptr},
    {"customers", "is_filer", "INTEGER", "1"},
    {"invoices", "further_tax_amount", "REAL", "0.0"},
    {"invoices", "advance_tax_amount", "REAL", "0.0"},
    {"invoices", "further_tax_rate", "REAL", "0.0"},
    {"invoices", "advance_tax_rate", "REAL", "0.0"},
    {"invoices", "customer_cnic", "TEXT", nullptr},
    {"invoices", "customer_ntn", "TEXT", nullptr},
    {"invoices", "customer_ntc", "TEXT", nullptr},
    {"invoices", "customer_dsl", "TEXT", nullptr},
    {"invoices", "is_filer", "INTEGER", "1"},
    {"stores", "drug_license", "TEXT", "'DSL-WH-2026-BRK'"},
    {"stores", "license_expiry", "DATE", "'2027-12-31'"},
    {"stores", "is_active", "INTEGER", "1"},
    {"customers", "license_expiry", "DATE", "'2027-12-31'"},
};

const std::vector<std::string>& migration_statements() {
    static const std::vector<std::string> stmts = [] {
        std::vector<std::string> out;
        out.reserve(kMigrations.size());
        for (const auto& m : kMigrations) out.push_back(migration_sql(m));
        return out;
    }();
    return stmts;
}

// Runs one column addition. nullopt when it succeeded or the column was
// already there; otherwise the failure's display text. On a current file all
// 64 fail as duplicates at every start, so this path throws nothing.
std::optional<std::string> add_column(Database& db, const std::string& sql) {
    sqlite3* h = db.handle();
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(h, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        sqlite3_finalize(st);
        if (rc == SQLITE_DONE) return std::nullopt;
        return error_text(h, rc);
    }
    sqlite3_finalize(st);
    if (std::string_view(sqlite3_errmsg(h)).starts_with("duplicate column name")) return std::nullopt;
    return error_text(h, rc, sql);
}

// A count that cannot be read counts as an empty table.
bool table_is_empty(Database& db, const char* sql) {
    try {
        Statement st = db.prepare(sql);
        if (!st.step()) return true;
        return st.get_i64(0) == 0;
    } catch (const DbError&) {
        return true;
    }
}

}  // namespace

std::string_view schema_script() { return kSchemaScript; }

const std::vector<ColumnMigration>& column_migrations() { return kMigrations; }

std::string migration_sql(const ColumnMigration& m) {
    std::string sql = "ALTER TABLE ";
    sql += m.table;
    sql += " ADD COLUMN ";
    sql += m.column;
    sql += ' ';
    sql += m.type;
    if (m.default_sql) {
        sql += " DEFAULT ";
        sql += m.default_sql;
    }
    return sql;
}

namespace {

// The secondary indexes, in the order they are made (idempotent).
constexpr const char* kIndexStatements[] = {
    // One item's batches in expiry order (entries end with the row id, so ties
    // come out by id): serves the stock of get_items, get_item_batches, the
    // cascade of delete_item and the earliest-expiry picks of a sale, each of
    // which would otherwise scan every batch.
    "CREATE INDEX IF NOT EXISTS idx_batches_item_expiry ON batches(item_id, expiry_date)",
    // Every item's stock in one pass over the index instead of the batch rows:
    // the item list's sum of batch quantities.
    "CREATE INDEX IF NOT EXISTS idx_batches_item_quantity ON batches(item_id, quantity)",
    // The lines of one invoice: details, deletion and the dummy lock read
    // them by invoice, which would otherwise scan every line.
    "CREATE INDEX IF NOT EXISTS idx_invoice_items_invoice ON invoice_items(invoice_id)",
    // One customer's invoices: the sale's last-24-hours look-up and the
    // customer's invoice list by exact name.
    "CREATE INDEX IF NOT EXISTS idx_invoices_customer ON invoices(customer_name, created_at)",
    // One record's audit trail.
    "CREATE INDEX IF NOT EXISTS idx_audit_logs_entity ON audit_logs(entity_type, entity_id)",

    // Purchases and returns: a purchase's lines (the register's line counts,
    // the cascade of a deletion), the lines of one return, the returns of one
    // invoice, and every row that names a batch (whether a batch has moved,
    // and the foreign-key check when a batch is deleted).
    "CREATE INDEX IF NOT EXISTS idx_purchase_items_purchase ON purchase_items(purchase_id)",
    "CREATE INDEX IF NOT EXISTS idx_invoice_items_batch ON invoice_items(batch_id)",
    "CREATE INDEX IF NOT EXISTS idx_sales_return_items_return ON sales_return_items(return_id)",
    "CREATE INDEX IF NOT EXISTS idx_sales_return_items_batch ON sales_return_items(batch_id)",
    "CREATE INDEX IF NOT EXISTS idx_purchase_return_items_batch ON purchase_return_items(batch_id)",
    "CREATE INDEX IF NOT EXISTS idx_sales_returns_invoice ON sales_returns(invoice_id)",

    // The cash book's date range, and the party ledger's one party, matched
    // whole without regard to ASCII case.
    "CREATE INDEX IF NOT EXISTS idx_invoices_created_at ON invoices(created_at)",
    "CREATE INDEX IF NOT EXISTS idx_vouchers_created_at ON vouchers(created_at)",
    "CREATE INDEX IF NOT EXISTS idx_invoices_customer_nocase ON invoices(customer_name COLLATE NOCASE)",
    "CREATE INDEX IF NOT EXISTS idx_vouchers_party_nocase ON vouchers(party_name COLLATE NOCASE)",

    // The dashboard, alert, report and analytics figures, read from indexes
    // that hold every column they sum, in a fraction of the pages of their
    // tables (every item's stock — low-stock count, product report, stock
    // position — reads idx_batches_item_quantity above): the voucher sums by
    // status and type; units and takings per item, in item order; the few
    // dummy memos whose lines are taken back out.
    "CREATE INDEX IF NOT EXISTS idx_vouchers_status_type ON vouchers(status, voucher_type, amount)",
    "CREATE INDEX IF NOT EXISTS idx_invoice_items_item_sales ON invoice_items(item_id, quantity, total_price)",
    "CREATE INDEX IF NOT EXISTS idx_invoices_dummy ON invoices(id) WHERE COALESCE(is_dummy, 0) <> 0",
    // Billed and due per party (the customer risk profile) and a party's
    // last 24 hours (the sale's repeat-sale total), the name matched as the
    // ledger matches it, without a look-up of every invoice. It replaces the
    // same index on the exact name, which nothing reads any more.
    "DROP INDEX IF EXISTS idx_invoices_customer_totals",
    "CREATE INDEX IF NOT EXISTS idx_invoices_party_totals ON invoices(customer_name COLLATE NOCASE, is_dummy, "
    "net_amount, due_balance, created_at)",

    // The figures of the dashboard, the alert bar and the reports at a
    // distributor's size, each from a partial index holding every column its
    // query reads (a partial index only covers a query when the columns of its
    // condition are in it too):
    // - batches that hold stock, per item: low-stock count, product report and
    //   stock position (most batches of a working file are empty);
    // - batches that hold stock in expiry order, ties by id: the expiry
    //   report, without a sort and without a look-up of every batch;
    // - their expiry day as the engine reads it: the near-expiry count;
    // - every batch by store: the store report;
    // - the real invoices by day with every time bucket and amount: the
    //   time grains and peaks, the latest days of the day series and the
    //   revenue trend (walked from the newest day), the revenue total;
    // - the real invoices by salesman: the salesman report;
    // - the few invoices the alert bar counts (unprinted, unposted,
    //   suspicious, dummy) and the posted cash sales it sums;
    // - purchase totals by supplier: the purchase total of the dashboard and
    //   of the analytics, the supplier report;
    // - the audit vault's rows by hour: the hourly series and the vault count.
    "CREATE INDEX IF NOT EXISTS idx_batches_held_item ON batches(item_id, quantity) WHERE quantity <> 0",
    "CREATE INDEX IF NOT EXISTS idx_batches_held_expiry ON batches(expiry_date, id, item_id, batch_number, "
    "quantity) WHERE quantity > 0",
    "CREATE INDEX IF NOT EXISTS idx_batches_held_expiry_day ON batches(date(expiry_date)) WHERE quantity > 0",
    "CREATE INDEX IF NOT EXISTS idx_batches_store ON batches(store_id, quantity, purchase_price)",
    // Every batch in expiry order, ties by id: a window of the batch list
    // starts at its cursor instead of sorting every batch again.
    "CREATE INDEX IF NOT EXISTS idx_batches_expiry ON batches(expiry_date)",
    "CREATE INDEX IF NOT EXISTS idx_invoices_real_days ON invoices(date(created_at), created_hour, created_week, "
    "created_month, created_quarter, created_year, net_amount, paid_amount, is_dummy, created_at) "
    "WHERE COALESCE(is_dummy, 0) = 0",
    "CREATE INDEX IF NOT EXISTS idx_invoices_real_salesman ON invoices(salesman_id, net_amount, is_dummy) "
    "WHERE COALESCE(is_dummy, 0) = 0",
    "CREATE INDEX IF NOT EXISTS idx_invoices_attention ON invoices(is_printed, is_posted, is_suspicious, is_dummy) "
    "WHERE COALESCE(is_printed, 0) = 0 OR COALESCE(is_posted, 1) = 0 OR is_suspicious = 1 OR is_dummy = 1",
    "CREATE INDEX IF NOT EXISTS idx_invoices_cash_taken ON invoices(paid_amount, is_posted, payment_method, "
    "is_dummy) WHERE is_posted = 1 AND payment_method = 'CASH' AND COALESCE(is_dummy, 0) = 0",
    "CREATE INDEX IF NOT EXISTS idx_purchases_supplier_total ON purchases(supplier_id, total_amount)",
    "CREATE INDEX IF NOT EXISTS idx_aml_audit_vault_hour ON aml_audit_vault(hour)",
    // Every item by name (ties by id) without a sort: the product report and
    // the stock position.
    "CREATE INDEX IF NOT EXISTS idx_items_name ON items(name)",
};

}  // namespace

void ensure_indexes(Database& db) {
    for (const char* sql : kIndexStatements) db.exec(sql);
}

namespace {

// Columns of our own beyond the inherited layout: a purchase line keeps the
// batch it created, so that deleting the purchase can take back exactly that
// batch. Older lines have none.
const ColumnMigration kLinkColumns[] = {
    {"purchase_items", "batch_id", "INTEGER", nullptr},
};

}  // namespace

namespace {

// Tables, columns, indexes and seed rows on an open connection. A step added
// here is a step `already_whole` must see is not needed.
std::optional<std::string> init_on(Database& db) {
    // A file from a build before code_sequences gets the table seeded once,
    // from the codes it has recorded, in the transaction that makes it.
    bool had_sequences = false;
    try {
        had_sequences =
            db.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'code_sequences'").step();
        db.exec(kSchemaScript);
    } catch (const DbError& e) {
        return prefixed("Failed to initialize database tables: ", e);
    }

    // A column that already exists is the normal case on a current file;
    // any other failure means the file is not what the commands expect.
    for (const auto& sql : migration_statements())
        if (auto err = add_column(db, sql)) return err;
    for (const ColumnMigration& m : kLinkColumns)
        if (auto err = add_column(db, migration_sql(m))) return err;

    ensure_indexes(db);

    if (!had_sequences) {
        try {
            seed_code_sequences(db);
        } catch (const DbError& e) {
            return prefixed("Failed to initialize database tables: ", e);
        }
    }

    if (table_is_empty(db, "SELECT COUNT(*) FROM users")) {
        Statement st =
            db.prepare("INSERT INTO users (id, username, password_hash, role) VALUES (1, 'admin', ?1, 'admin')");
        st.bind(1, security::hash_password(security::initial_admin_password()));
        st.run();
    }

    if (table_is_empty(db, "SELECT COUNT(*) FROM stores")) {
        static constexpr const char* kStores[] = {
            "INSERT INTO stores (name, location, store_type) VALUES "
            "('Main Sales Warehouse', 'Central Facility', 'sales')",
            "INSERT INTO stores (name, location, store_type) VALUES "
            "('Quarantine & Returns Store', 'Section B', 'returns')",
            "INSERT INTO stores (name, location, store_type) VALUES "
            "('Regional Distribution Depot', 'Regional Bay 3', 'sales')",
        };
        for (const char* sql : kStores) db.prepare(sql).run();
    }
    return std::nullopt;
}

// The name following each `lead` in `sql`.
std::vector<std::string> names_after(std::string_view sql, std::string_view lead) {
    std::vector<std::string> names;
    for (auto at = sql.find(lead); at != std::string_view::npos; at = sql.find(lead, at)) {
        at += lead.size();
        const auto end = sql.find_first_of(" (\n", at);
        names.emplace_back(sql.substr(at, end - at));
    }
    return names;
}

// Whether a start would change nothing in the file: it is in WAL mode, holds
// every table, column addition and index (and not the index replaced), and
// the seed rows the start would add. Read in one read transaction, which
// takes no lock a write takes: a start on a whole file waits for no other
// process's write, and sees all of another start's work or none of it.
// Anything that cannot be read counts as not whole.
bool already_whole(Database& db) {
    try {
        ReadState state(db);
        std::set<std::pair<std::string, std::string>> objects;  // (type, name)
        Statement schema = db.prepare("SELECT type, name FROM sqlite_schema");
        while (schema.step()) objects.emplace(schema.get_text(0), schema.get_text(1));
        // Asked only now: before its first read the connection takes the file
        // for a rollback journal's, and setting WAL would take the write lock.
        if (db.prepare("PRAGMA journal_mode").step_row().get_text(0) != "wal") return false;
        for (const std::string& table : names_after(kSchemaScript, "CREATE TABLE IF NOT EXISTS "))
            if (!objects.contains({"table", table})) return false;
        for (const char* sql : kIndexStatements) {
            for (const std::string& index : names_after(sql, "CREATE INDEX IF NOT EXISTS "))
                if (!objects.contains({"index", index})) return false;
            for (const std::string& index : names_after(sql, "DROP INDEX IF EXISTS "))
                if (objects.contains({"index", index})) return false;
        }
        std::map<std::string, std::set<std::string>> columns;
        auto has_column = [&](const ColumnMigration& m) {
            auto [at, added] = columns.try_emplace(m.table);
            if (added) {
                Statement st = db.prepare("SELECT name FROM pragma_table_info(?1)");
                st.bind(1, m.table);
                while (st.step()) at->second.insert(st.get_text(0));
            }
            return at->second.contains(m.column);
        };
        if (!std::all_of(kMigrations.begin(), kMigrations.end(), has_column) ||
            !std::all_of(std::begin(kLinkColumns), std::end(kLinkColumns), has_column))
            return false;
        return db.prepare("SELECT EXISTS (SELECT 1 FROM users) AND EXISTS (SELECT 1 FROM stores)")
                   .step_row()
                   .get_i64(0) == 1;
    } catch (const DbError&) {
        return false;
    }
}

bool refused_as_busy(const Database& db) {
    const int code = sqlite3_errcode(db.handle()) & 0xFF;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

// Runs `step`; while another terminal starting at the same moment holds the
// file, tries again for up to kStartWait. SQLite answers some of those waits
// at once instead of through the busy timeout (two connections both asking
// to switch a new file to WAL would otherwise wait on each other), and six
// starts in a row can outlast one busy timeout on a slow machine.
template <class Step>
void while_busy_retry(Database& db, Step step) {
    using Clock = std::chrono::steady_clock;
    constexpr auto kStartWait = std::chrono::seconds(60);
    const auto deadline = Clock::now() + kStartWait;
    for (int attempt = 0;; ++attempt) {
        try {
            step();
            return;
        } catch (const DbError&) {
            if (!refused_as_busy(db) || Clock::now() >= deadline) throw;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10 + 10 * std::min(attempt, 9)));
    }
}

// Opens with `open` and initializes; any failure answers its text.
template <class Open>
std::optional<std::string> init_with(Open open) {
    try {
        Database db = open();
        // Most starts find the file whole; they only read it, so a start
        // beside another process's long write answers at once.
        if (already_whole(db)) return std::nullopt;
        // The journal mode cannot change inside a transaction (the script's
        // own pragma is then a no-op): set it first.
        try {
            while_busy_retry(db, [&] { db.exec("PRAGMA journal_mode = WAL"); });
        } catch (const DbError& e) {
            return prefixed("Failed to initialize database tables: ", e);
        }
        // Tables, column additions, indexes and seeds in one write
        // transaction: processes starting together take turns, and none sees
        // (or adds twice) what another has half done.
        std::optional<Transaction> tx;
        try {
            while_busy_retry(db, [&] { tx.emplace(db, Begin::Immediate); });
        } catch (const DbError& e) {
            return prefixed("Failed to initialize database tables: ", e);
        }
        if (auto err = init_on(db)) return err;
        tx->commit();
        return std::nullopt;
    } catch (const CommandError& e) {
        return std::string(e.what());
    } catch (const DbError& e) {
        return std::string(e.what());
    } catch (const std::exception& e) {
        return std::string(e.what());
    }
}

}  // namespace

std::optional<std::string> init_database() {
    return init_with([] {
        tighten_data_dir();
        return open_database();
    });
}

std::optional<std::string> init_database_at(const std::filesystem::path& file) {
    return init_with([&] { return open_database_at(file); });
}

}  // namespace orvanta::db
