// The atomic sale: validation, amounts, number, store licence gate, AML
// scoring and sealing, the invoice row, its lines with the stock they take,
// the vault row and the audit row, in one transaction.
#include <charconv>
#include <cmath>
#include <string>

#include "commands/audit/audit.hpp"
#include "commands/compliance/vault_writer.hpp"
#include "commands/party_names.hpp"
#include "commands/references.hpp"
#include "commands/sales/sales.hpp"
#include "database/document_number.hpp"
#include "database/stock.hpp"
#include "security/aml_engine.hpp"
#include "security/integrity_digest.hpp"
#include "security/password.hpp"
#include "util/bounds.hpp"
#include "util/errors.hpp"
#include "util/json_text.hpp"
#include "util/text.hpp"

namespace orvanta::sales {

namespace {

constexpr std::string_view kDummyReason = "OPERATOR_DUMMY_ESTIMATION_MEMO";
constexpr std::string_view kDummyFlags = "DUMMY_ESTIMATION_MEMO,MANUAL_OPERATOR_OVERRIDE";
constexpr double kDummyScore = 99.0;

bool in_amount_range(double v) { return bounds::amount_ok(v); }

void check_amount(const std::optional<double>& v, std::string_view name) {
    if (v && !in_amount_range(*v))
        throw CommandError("INVALID_AMOUNT: " + std::string(name) + " must be an amount from 0 to 1,000,000,000,000.");
}

void check_rate(const std::optional<double>& v, std::string_view name) {
    if (v && !bounds::rate_ok(*v))
        throw CommandError("INVALID_RATE: " + std::string(name) + " must be a rate from 0 to 100 percent.");
}

// Blank in the Unicode sense: nothing left once white space is trimmed.
bool blank(const std::string& s) { return text::trim_ws(s).empty(); }

// Whether two names name one party as the ledger reads them; both come
// trimmed. The ledger's own comparison is asked for, so that the sale and the
// books cannot disagree on it.
bool same_party(db::Database& db, const std::string& a, const std::string& b) {
    auto st = db.prepare("SELECT " ORVANTA_SAME_PARTY("?1", "?2"));
    st.bind(1, a).bind(2, b);
    st.step_row();
    return st.get_i64(0) != 0;
}

// The customers row the sale is for. A chosen code is that customer, looked
// up as it was stored (a code saved before today's text checks still sells),
// and a code that names none refuses the sale; so does a name sent with the
// code that is not its customer's (another window may have given the code to
// another customer since the clerk chose it). A name stored with blanks
// around it by an older build still names its customer. A walk-in name (no
// code) finds the one customer of that name, compared as the ledger compares
// names; a name several customers carry identifies none of them. A failing
// query fails the sale.
std::optional<std::int64_t> sale_customer(db::Database& db, const SaleRequest& r) {
    if (r.customer_code) {
        auto st = db.prepare("SELECT id, name FROM customers WHERE code = ?1");
        st.bind(1, *r.customer_code);
        if (!st.step())
            throw CommandError("INVALID_CUSTOMER: No customer has the code \"" + *r.customer_code +
                               "\". Choose the customer again; nothing was saved.");
        const std::int64_t id = st.get_i64(0);
        const std::string on_file = text::trim_ws(st.get_text(1));
        const std::string sent = text::trim_ws(r.customer_name);
        if (!same_party(db, on_file, sent))
            throw CommandError("INVALID_CUSTOMER: The customer with the code \"" + *r.customer_code + "\" is \"" +
                               on_file + "\", not \"" + sent + "\". Choose the customer again; nothing was saved.");
        return id;
    }
    auto st = db.prepare("SELECT id FROM customers WHERE " ORVANTA_SAME_PARTY("name", "?1") " LIMIT 2");
    st.bind(1, text::trim_ws(r.customer_name));
    if (!st.step()) return std::nullopt;
    const std::int64_t id = st.get_i64(0);
    if (st.step()) return std::nullopt;
    return id;
}

// Customer licence for the AML rules: a party with no customer on file
// counts as licensed; a failing query fails the sale (never read as licensed).
bool customer_has_licence(db::Database& db, std::optional<std::int64_t> customer_id) {
    if (!customer_id) return true;
    auto st = db.prepare(
        "SELECT CASE WHEN drug_license IS NOT NULL AND length(trim(drug_license)) > 0 THEN 1 ELSE 0 END "
        "FROM customers WHERE id = ?1");
    st.bind(1, *customer_id);
    st.step_row();
    return st.get_i64(0) != 0;
}

struct RecentActivity {
    std::int64_t count = 0;
    double total = 0.0;
};

// The party's invoices of the last 24 hours (dummy and voided included), the
// party's name compared as the ledger compares it; a failing query fails the
// sale (never read as "no activity").
RecentActivity customer_recent_activity(db::Database& db, const std::string& name) {
    auto st = db.prepare("SELECT COUNT(*), COALESCE(SUM(net_amount), 0.0) FROM invoices WHERE " ORVANTA_SAME_PARTY(
        "customer_name", "?1") " AND datetime(created_at) >= datetime('now', '-1 day')");
    st.bind(1, name);
    st.step_row();
    return {st.get_i64(0), st.get_f64(1)};
}

std::string resolve_operator_name(db::Database& db, std::int64_t user_id) {
    try {
        auto st = db.prepare("SELECT username FROM users WHERE id = ?1");
        st.bind(1, user_id);
        if (st.step() && sqlite3_column_type(st.handle(), 0) == SQLITE_TEXT) return st.get_text(0);
    } catch (const db::DbError&) {
    }
    return "admin";
}

std::int64_t resolve_created_by(db::Database& db, std::int64_t user_id) {
    try {
        auto st = db.prepare("SELECT id FROM users WHERE id = ?1");
        st.bind(1, user_id);
        if (st.step()) return st.get_i64(0);
    } catch (const db::DbError&) {
    }
    try {
        auto st = db.prepare("SELECT id FROM users LIMIT 1");
        if (st.step()) return st.get_i64(0);
    } catch (const db::DbError&) {
    }
    // No user at all: the administrator is created inside the sale, so it
    // stays only if the sale commits.
    try {
        db.prepare("INSERT INTO users (id, username, role, password_hash) VALUES (1, 'admin', 'admin', ?1)")
            .bind(1, security::hash_password(security::initial_admin_password()))
            .run();
    } catch (const db::DbError&) {
    }
    return 1;
}

// new_values of the sale's audit row: one compact JSON object.
std::string audit_new_values(const std::string& number, const std::string& customer, double net, double score,
                             const std::string& digest) {
    std::string out = "{\"invoice_number\":";
    jsontext::append_string(out, number);
    out += ",\"customer\":";
    jsontext::append_string(out, customer);
    out += ",\"net_amount\":";
    out += plain_number(net);
    out += ",\"aml_score\":";
    out += plain_number(score);
    out += ",\"integrity_hash\":";
    jsontext::append_string(out, digest);
    out += '}';
    return out;
}

void write_dummy_line(db::Statement& ins, std::int64_t invoice_id, const InvoiceItemInput& line) {
    ins.reset();
    ins.bind(1, invoice_id)
        .bind(2, line.item_id)
        .bind(3, nullptr)
        .bind(4, line.quantity)
        .bind(5, line.bonus_quantity.value_or(0))
        .bind(6, line.unit_price)
        .bind(7, line.disc1_rate.value_or(0.0))
        .bind(8, line.disc2_rate.value_or(0.0))
        .bind(9, line.total_price);
    ins.run();
}

// One row per batch drawn. The line's free bonus units are the first units
// drawn, the charged units the rest; each row's bonus_quantity is the free
// units taken from its own batch (never more than its quantity, so a bonus
// larger than the first batch runs on into the next rows), and its total is
// the line's total shared in proportion to the charged units it holds (the
// last charged row takes the remainder, so the rows add up to the line's
// total exactly). A row's charged units are thus its quantity less its
// bonus_quantity, and a line's are SUM(quantity) - SUM(bonus).
void write_stock_line(db::Database& db, db::Statement& ins, std::int64_t invoice_id, std::int64_t store_id,
                      const std::string& today, const InvoiceItemInput& line) {
    const std::int64_t bonus = line.bonus_quantity.value_or(0);
    std::vector<db::StockAllocation> drawn;
    try {
        drawn = db::deduct_stock_fefo(db, line.item_id, store_id, line.quantity + bonus, today);
    } catch (const db::DbError& e) {
        throw CommandError(e.what());
    }
    std::int64_t bonus_left = bonus;
    std::int64_t charged_left = line.quantity;
    double total_left = line.total_price;
    for (const db::StockAllocation& a : drawn) {
        const std::int64_t free_units = std::min(a.quantity, bonus_left);
        bonus_left -= free_units;
        const std::int64_t charged = a.quantity - free_units;
        charged_left -= charged;
        double row_total = 0.0;
        if (charged > 0) {
            row_total = charged_left == 0
                            ? total_left
                            : line.total_price * static_cast<double>(charged) / static_cast<double>(line.quantity);
            total_left -= row_total;
        }
        try {
            ins.reset();
            ins.bind(1, invoice_id)
                .bind(2, line.item_id)
                .bind(3, a.batch_id)
                .bind(4, a.quantity)
                .bind(5, free_units)
                .bind(6, line.unit_price)
                .bind(7, line.disc1_rate.value_or(0.0))
                .bind(8, line.disc2_rate.value_or(0.0))
                .bind(9, row_total);
            ins.run();
        } catch (const db::DbError& e) {
            throw CommandError(db::prefixed("Failed to record invoice item line: ", e));
        }
    }
}

}  // namespace

std::string plain_number(double value) {
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (res.ec != std::errc()) return "0";
    return std::string(buf, res.ptr);
}

std::string date_text(const timeutil::CivilTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", t.year, t.month, t.day);
    return buf;
}

std::string make_invoice_number(bool dummy_request, const timeutil::CivilTime& t) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s-%02d%02d%02d%02d%02d%02d", dummy_request ? "DUM" : "SOB",
                  ((t.year % 100) + 100) % 100, t.month, t.day, t.hour, t.minute, t.second);
    return buf;
}

void validate_sale(const SaleRequest& r) {
    if (r.items.empty()) throw CommandError("CANNOT SAVE EMPTY INVOICE: Please add at least 1 line item.");
    for (std::size_t i = 0; i < r.items.size(); ++i) {
        const InvoiceItemInput& l = r.items[i];
        const std::string n = "Line " + std::to_string(i + 1);
        if (!bounds::quantity_ok(l.quantity))
            throw CommandError("INVALID_QTY: " + n + " quantity must be a whole number from 1 to 1,000,000,000.");
        const std::int64_t bonus = l.bonus_quantity.value_or(0);
        if (bonus < 0 || bonus > bounds::kMaxQuantity)
            throw CommandError("INVALID_QTY: " + n + " bonus must be a whole number from 0 to 1,000,000,000.");
        if (!in_amount_range(l.unit_price))
            throw CommandError("INVALID_PRICE: " + n + " unit price must be an amount from 0 to 1,000,000,000,000.");
        if (!in_amount_range(l.total_price))
            throw CommandError("INVALID_PRICE: " + n + " total must be an amount from 0 to 1,000,000,000,000.");
        if (!bounds::rate_ok(l.disc1_rate.value_or(0.0)) || !bounds::rate_ok(l.disc2_rate.value_or(0.0)))
            throw CommandError("INVALID_RATE: " + n + " discount rates must be rates from 0 to 100 percent.");
    }
    check_amount(r.tax_amount, "Tax amount");
    check_amount(r.discount_amount, "Discount amount");
    check_amount(r.paid_amount, "Paid amount");
    check_amount(r.further_tax_amount, "Further tax amount");
    check_amount(r.advance_tax_amount, "Advance tax amount");
    check_rate(r.further_tax_rate, "Further tax rate");
    check_rate(r.advance_tax_rate, "Advance tax rate");
    using text::Field;
    text::require_field(r.customer_name, Field::Name, "INVALID_NAME", "Customer name");
    // A customer code is only looked up, never stored: the text checks of new
    // codes do not apply to it.
    text::require_optional_field(r.payment_method, Field::Code, "INVALID_CODE", "Payment method");
    text::require_optional_field(r.customer_cnic, Field::Code, "INVALID_CODE", "CNIC");
    text::require_optional_field(r.customer_ntn, Field::Code, "INVALID_CODE", "NTN");
    text::require_optional_field(r.customer_ntc, Field::Code, "INVALID_CODE", "NTC number");
    text::require_optional_field(r.customer_dsl, Field::Code, "INVALID_CODE", "Drug licence");
}

SaleAmounts compute_invoice_amounts(const SaleRequest& r) {
    SaleAmounts a;
    a.store_id = r.store_id.value_or(1);
    for (const InvoiceItemInput& l : r.items) a.subtotal += l.total_price;
    a.further_amount = r.further_tax_amount.value_or(0.0);
    a.advance_amount = r.advance_tax_amount.value_or(0.0);
    a.further_rate = r.further_tax_rate.value_or(0.0);
    a.advance_rate = r.advance_tax_rate.value_or(0.0);
    a.is_filer = r.is_filer.value_or(1);
    double net = a.subtotal + r.tax_amount;
    net += a.further_amount;
    net += a.advance_amount;
    net -= r.discount_amount;
    a.net = net > 0.0 ? net : 0.0;
    a.method = r.payment_method.value_or("CASH");
    if (r.paid_amount) a.paid = *r.paid_amount;
    else a.paid = a.method == "CASH" ? a.net : 0.0;
    a.due = bounds::due_of(a.net, a.paid);
    return a;
}

std::optional<std::string> store_licence_refusal(db::Database& db, std::int64_t store_id, std::string_view today,
                                                 bool dummy_request) {
    // A read that fails fails the sale with the engine's text: it is no
    // evidence of an expired licence, nor of the override being off.
    std::optional<std::string> licence, expiry;
    {
        auto st = db.prepare("SELECT drug_license, license_expiry FROM stores WHERE id = ?1");
        st.bind(1, store_id);
        if (st.step()) {
            if (sqlite3_column_type(st.handle(), 0) == SQLITE_TEXT) licence = st.get_text(0);
            if (sqlite3_column_type(st.handle(), 1) == SQLITE_TEXT) expiry = st.get_text(1);
        }
    }
    const bool expired = !expiry || blank(*expiry) || std::string_view(*expiry) < today;

    bool override_on = false;
    {
        auto st = db.prepare("SELECT value FROM system_config WHERE key = 'allow_expired_store_invoicing'");
        if (st.step() && sqlite3_column_type(st.handle(), 0) == SQLITE_TEXT) override_on = st.get_text(0) == "true";
    }

    if (!expired || dummy_request || override_on) return std::nullopt;
    return "STORE_LICENSE_EXPIRED: Dispatch Store (#" + std::to_string(store_id) + ") license (" +
           licence.value_or("NOT SET") + ") expired on " + expiry.value_or("EXPIRED") +
           ". Invoicing restricted by DRAP statutory regulations. Enable Admin Override in Settings if under "
           "provisional license renewal.";
}

Invoice create_invoice_atomic(const SaleRequest& r) { return create_invoice_atomic(r, timeutil::Clock::now()); }

Invoice create_invoice_atomic(const SaleRequest& r, timeutil::Clock::time_point now) {
    validate_sale(r);

    db::Database db = db::open_database();
    db::Transaction tx(db, db::Begin::Immediate);

    const SaleAmounts amt = compute_invoice_amounts(r);
    const timeutil::CivilTime local = timeutil::to_local(now);
    const std::string created_at = timeutil::rfc3339(timeutil::to_utc(now));
    const bool dummy_request = r.is_dummy && *r.is_dummy == 1;
    const std::string base_number = make_invoice_number(dummy_request, local);
    const timeutil::TimeBuckets buckets = timeutil::time_buckets(local);
    const std::string today = date_text(local);

    // What the sale names is on file, before its licence gate reads the
    // store and before anything is written (the administrator included).
    references::require_store_on_file(db, amt.store_id);
    if (r.salesman_id) references::require_salesman_on_file(db, *r.salesman_id);
    if (r.booker_id) references::require_booker_on_file(db, *r.booker_id);
    for (std::size_t i = 0; i < r.items.size(); ++i) references::require_item_on_file(db, r.items[i].item_id, i + 1);

    if (auto refusal = store_licence_refusal(db, amt.store_id, today, dummy_request)) throw CommandError(*refusal);

    // The party's name as the invoice stores it: trimmed as the ledger trims
    // what is typed, so that the party's books find the sale.
    const std::string customer = text::trim_ws(r.customer_name);
    const bool has_licence = customer_has_licence(db, sale_customer(db, r));
    const RecentActivity recent = customer_recent_activity(db, customer);
    const security::AmlRiskAssessment aml =
        security::assess_aml_risk("INVOICE", customer, amt.net, amt.method, static_cast<std::uint32_t>(local.hour),
                                  has_licence, recent.count, recent.total);
    const std::string operator_name = resolve_operator_name(db, r.user_id);

    const std::int64_t flag = (dummy_request || aml.is_flagged) ? 1 : 0;
    const std::int64_t stored_dummy = (dummy_request || aml.is_dummy) ? 1 : 0;
    std::optional<std::string> stored_reason;
    if (dummy_request) stored_reason = std::string(kDummyReason);
    else if (aml.is_flagged) stored_reason = aml.reason_narrative;
    const std::string aml_flags = dummy_request ? std::string(kDummyFlags) : aml.violation_codes.joined();
    const double stored_score = dummy_request ? kDummyScore : aml.risk_score;

    const std::int64_t created_by = resolve_created_by(db, r.user_id);

    std::string digest;
    std::string number;
    try {
        auto ins = db.prepare(
            "INSERT INTO invoices (invoice_number, customer_name, salesman_id, booker_id, store_id, total_amount, "
            "tax_amount, discount_amount, net_amount, created_by, is_posted, is_printed, is_suspicious, "
            "suspicious_reason, payment_method, paid_amount, due_balance, is_dummy, is_voided, is_flagged_aml, "
            "aml_risk_score, aml_flags, integrity_hash, created_hour, created_day, created_week, created_month, "
            "created_quarter, created_year, further_tax_amount, advance_tax_amount, further_tax_rate, "
            "advance_tax_rate, customer_cnic, customer_ntn, customer_ntc, customer_dsl, is_filer) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, 1, 0, ?11, ?12, ?13, ?14, ?15, ?16, 0, ?17, ?18, "
            "?19, ?20, ?21, ?22, ?23, ?24, ?25, ?26, ?27, ?28, ?29, ?30, ?31, ?32, ?33, ?34, ?35)");
        number = db::insert_numbered(db, base_number, "invoices.invoice_number", [&](const std::string& candidate) {
            digest = security::vault_integrity_hash(candidate, customer, amt.net, created_at, operator_name);
            ins.reset();
            ins.bind(1, candidate)
                .bind(2, customer)
                .bind(3, r.salesman_id)
                .bind(4, r.booker_id)
                .bind(5, amt.store_id)
                .bind(6, amt.subtotal)
                .bind(7, r.tax_amount)
                .bind(8, r.discount_amount)
                .bind(9, amt.net)
                .bind(10, created_by)
                .bind(11, flag)
                .bind(12, stored_reason)
                .bind(13, amt.method)
                .bind(14, amt.paid)
                .bind(15, amt.due)
                .bind(16, stored_dummy)
                .bind(17, flag)
                .bind(18, stored_score)
                .bind(19, aml_flags)
                .bind(20, digest)
                .bind(21, buckets.hour)
                .bind(22, buckets.day)
                .bind(23, buckets.week)
                .bind(24, buckets.month)
                .bind(25, buckets.quarter)
                .bind(26, buckets.year)
                .bind(27, amt.further_amount)
                .bind(28, amt.advance_amount)
                .bind(29, amt.further_rate)
                .bind(30, amt.advance_rate)
                .bind(31, r.customer_cnic)
                .bind(32, r.customer_ntn)
                .bind(33, r.customer_ntc)
                .bind(34, r.customer_dsl)
                .bind(35, amt.is_filer);
            ins.run();
        });
    } catch (const db::DbError& e) {
        throw CommandError(db::prefixed("Failed to create invoice record: ", e));
    }
    const std::int64_t invoice_id = db.last_insert_rowid();

    {
        auto line_ins = db.prepare(
            "INSERT INTO invoice_items (invoice_id, item_id, batch_id, quantity, bonus_quantity, unit_price, "
            "disc1_rate, disc2_rate, total_price) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
        for (const InvoiceItemInput& line : r.items) {
            if (stored_dummy == 1) {
                try {
                    write_dummy_line(line_ins, invoice_id, line);
                } catch (const db::DbError& e) {
                    throw CommandError(db::prefixed("Failed to record dummy invoice item line: ", e));
                }
            } else {
                write_stock_line(db, line_ins, invoice_id, amt.store_id, today, line);
            }
        }
    }

    if (stored_dummy == 1 || aml.is_flagged || aml.is_dummy) {
        compliance::VaultEntry v;
        v.reference_no = number;
        v.entity_type = "INVOICE";
        v.party_name = customer;
        v.amount = amt.net;
        v.risk_level = stored_dummy == 1 ? "DUMMY_TRIAL" : std::string(aml.risk_level);
        v.risk_score = stored_dummy == 1 ? kDummyScore : aml.risk_score;
        v.violation_codes = stored_dummy == 1 ? "MANUAL_DUMMY_ESTIMATION_MEMO" : aml_flags;
        v.reason_narrative = stored_dummy == 1
                                 ? "Operator initiated dummy/estimation memo - Isolated from main inventory"
                                 : aml.reason_narrative;
        v.operator_username = operator_name;
        v.buckets = buckets;
        v.is_reported_ctr = aml.ctr_reportable;
        v.is_reported_str = aml.str_reportable;
        v.integrity_hash = digest;
        try {
            compliance::insert_vault_row(db, v);
        } catch (const db::DbError& e) {
            throw CommandError(db::prefixed("Failed saving AML vault record: ", e));
        }
    }

    audit::Entry entry;
    entry.entity_type = "INVOICE";
    entry.entity_id = number;
    entry.action = "CREATE";
    entry.new_values = audit_new_values(number, customer, amt.net, aml.risk_score, digest);
    entry.modified_by = operator_name;
    entry.notes = "Invoice Issued & Cryptographically Signed";
    audit::write(db, entry);  // a failed audit row fails the sale

    try {
        tx.commit();
    } catch (const db::DbError& e) {
        throw CommandError(db::prefixed("Transaction failure: ", e));
    }

    // The reply is the record as stored, with the reply's own created_at.
    Invoice inv;
    inv.id = invoice_id;
    inv.invoice_number = number;
    inv.customer_name = customer;
    inv.salesman_id = r.salesman_id;
    inv.booker_id = r.booker_id;
    inv.store_id = amt.store_id;
    inv.total_amount = amt.subtotal;
    inv.tax_amount = r.tax_amount;
    inv.discount_amount = r.discount_amount;
    inv.net_amount = amt.net;
    inv.created_by = created_by;
    inv.created_at = created_at;
    inv.is_posted = 1;
    inv.is_printed = 0;
    inv.is_suspicious = flag;
    inv.suspicious_reason = stored_reason;
    inv.payment_method = amt.method;
    inv.paid_amount = amt.paid;
    inv.due_balance = amt.due;
    inv.is_dummy = stored_dummy;
    inv.is_voided = 0;
    inv.is_flagged_aml = flag;
    inv.aml_risk_score = stored_score;
    inv.aml_flags = aml_flags;
    inv.integrity_hash = digest;
    inv.created_hour = buckets.hour;
    inv.created_day = buckets.day;
    inv.created_week = buckets.week;
    inv.created_month = buckets.month;
    inv.created_quarter = buckets.quarter;
    inv.created_year = buckets.year;
    inv.further_tax_amount = amt.further_amount;
    inv.advance_tax_amount = amt.advance_amount;
    inv.further_tax_rate = amt.further_rate;
    inv.advance_tax_rate = amt.advance_rate;
    inv.customer_cnic = r.customer_cnic;
    inv.customer_ntn = r.customer_ntn;
    inv.customer_ntc = r.customer_ntc;
    inv.customer_dsl = r.customer_dsl;
    inv.is_filer = amt.is_filer;
    return inv;
}

}  // namespace orvanta::sales
