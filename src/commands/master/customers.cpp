#include "commands/master/internal.hpp"
#include "commands/master/master.hpp"
#include "database/code_sequences.hpp"
#include "util/bounds.hpp"
#include "util/errors.hpp"
#include "util/text.hpp"
#include "util/time.hpp"

namespace orvanta::master {

namespace {

constexpr const char* kNameError = "INVALID_NAME: Customer name must be 1\u2013120 characters.";

constexpr std::string_view kGeneratedFamily = db::kGeneratedCustomerCodes;
constexpr std::string_view kProposedFamily = db::kProposedCustomerCodes;

// Next number of a customer code family. A read failure falls back to 1, as
// the proposal is only a suggestion.
std::int64_t next_code_number(db::Database& db, std::string_view prefix) {
    try {
        return detail::next_code_number(db, "customers", "code", prefix);
    } catch (const db::DbError&) {
        return 1;
    }
}

}  // namespace

Customer add_customer(const NewCustomer& in) {
    const std::string name = text::trim_ws(in.name);
    if (name.empty() || name.size() > 120) throw CommandError(kNameError);
    using text::Field;
    text::require_field(name, Field::Name, "INVALID_NAME", "Customer name", 120);
    text::require_optional_field(in.code, Field::Code, "INVALID_CODE", "Customer code");
    text::require_optional_field(in.phone, Field::Code, "INVALID_PHONE", "Phone");
    text::require_optional_field(in.address, Field::Long, "INVALID_ADDRESS", "Address");
    text::require_optional_field(in.town, Field::Name, "INVALID_NAME", "Town");
    text::require_optional_field(in.route, Field::Code, "INVALID_CODE", "Route");
    text::require_optional_field(in.drug_license, Field::Code, "INVALID_CODE", "Drug licence");
    text::require_optional_field(in.ntn_strn, Field::Code, "INVALID_CODE", "NTN/STRN");
    text::require_optional_field(in.cnic, Field::Code, "INVALID_CODE", "CNIC");
    text::require_optional_field(in.ntc_no, Field::Code, "INVALID_CODE", "NTC number");
    detail::require_date(in.license_expiry, "License expiry");
    // A credit limit may be negative (a party on hold), never beyond the bound in size.
    if (in.credit_limit && !bounds::signed_amount_ok(*in.credit_limit))
        throw CommandError(
            "INVALID_AMOUNT: Credit limit must be an amount from -1,000,000,000,000 to 1,000,000,000,000.");

    db::Database db = db::open_database();
    // The proposal and the insert take the write lock together, so terminals
    // saving at the same moment get consecutive codes instead of one code twice.
    db::Transaction tx =
        db::with_prefix("Failed to create customer: ", [&] { return db::Transaction(db, db::Begin::Immediate); });

    std::string code;
    if (in.code) code = text::trim_ws(*in.code);
    // A code once issued is never issued again: not after its customer is
    // deleted either, or a new customer would take over the old one's flag
    // and AML history.
    if (code.empty())
        code = std::string(kGeneratedFamily) +
               detail::zero_pad(
                   db::with_prefix("Failed to create customer: ",
                                   [&] { return detail::next_code_number(db, "customers", "code", kGeneratedFamily); }),
                   3);

    Customer c;
    c.code = code;
    c.name = name;
    c.phone = in.phone;
    c.address = in.address;
    c.town = in.town.value_or("Central");
    c.route = in.route.value_or("R-01");
    c.credit_limit = in.credit_limit.value_or(50000.0);
    c.drug_license = in.drug_license;
    c.license_expiry = in.license_expiry.value_or("2027-12-31");
    c.ntn_strn = in.ntn_strn;
    c.cnic = in.cnic;
    c.ntc_no = in.ntc_no;
    c.is_filer = in.is_filer.value_or(1);

    // A code another customer holds is refused by name (two windows may be
    // offered the same proposal); the page then proposes a fresh one.
    const bool taken = db::with_prefix("Failed to create customer: ", [&] {
        auto st = db.prepare("SELECT 1 FROM customers WHERE code = ?1");
        st.bind(1, code);
        return st.step();
    });
    if (taken)
        throw CommandError("CODE_TAKEN: Another customer already has the code \"" + code +
                           "\". Choose another code; nothing was saved.");

    db::with_prefix("Failed to create customer: ", [&] {
        auto st = db.prepare(
            "INSERT INTO customers (code, name, phone, address, town, route, credit_limit, drug_license, "
            "license_expiry, ntn_strn, cnic, ntc_no, is_filer) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
        st.bind(1, c.code).bind(2, c.name).bind(3, c.phone).bind(4, c.address).bind(5, c.town).bind(6, c.route);
        st.bind(7, c.credit_limit).bind(8, c.drug_license).bind(9, c.license_expiry).bind(10, c.ntn_strn);
        st.bind(11, c.cnic).bind(12, c.ntc_no).bind(13, c.is_filer);
        st.run();
        // The id before the sequence row below, whose insert moves the
        // connection's last rowid to code_sequences.
        c.id = db.last_insert_rowid();
        for (std::string_view family : {kGeneratedFamily, kProposedFamily})
            detail::note_stored_code(db, "customers", "code", family, c.code);
    });

    detail::write_create_audit(db, "CUSTOMER", c.code, c.name, "Created Customer Profile");
    db::with_prefix("Failed to create customer: ", [&] { tx.commit(); });

    c.created_at = timeutil::rfc3339_utc_now();
    c.is_suspicious = 0;
    return c;
}

void each_customer(const RowSink<Customer>& sink, const CountHint& hint, const ListWindow& window) {
    db::Database db = db::open_database();
    const auto read = [](const db::Statement& r, Customer& c) {
        return r.read(0, c.id) && r.read(1, c.code) && r.read(2, c.name) && r.read(3, c.phone) &&
               r.read(4, c.address) && r.read(5, c.created_at) && r.read(6, c.is_suspicious) &&
               r.read(7, c.suspicious_reason) && r.read(8, c.credit_limit) && r.read(9, c.drug_license) &&
               r.read(10, c.license_expiry) && r.read(11, c.ntn_strn) && r.read(12, c.town) && r.read(13, c.route) &&
               r.read(14, c.cnic) && r.read(15, c.ntc_no) && r.read(16, c.is_filer.emplace());
    };
    if (window.whole()) {
        auto st = db.prepare(detail::kCustomersSql);
        detail::count_hint(db, "SELECT COUNT(*) FROM customers", hint);
        db::each_row<Customer>(st, read, sink);
        return;
    }
    auto st = db.prepare(std::string(detail::kCustomersHead) + (window.cursor_id ? " WHERE id > ?1" : "") +
                         detail::kCustomersOrder);
    if (window.cursor_id) st.bind(1, *window.cursor_id);
    detail::window_hint(db, "SELECT COUNT(*) FROM customers", hint, window.limit);
    each_window_row<Customer>(st, read, sink, window.limit);
}

bool delete_customer(std::int64_t id) {
    db::Database db = db::open_database();
    db::with_prefix("Failed to delete customer: ", [&] {
        auto st = db.prepare("DELETE FROM customers WHERE id = ?1");
        st.bind(1, id);
        st.run();
    });
    return true;
}

std::string get_next_customer_code() {
    db::Database db = db::open_database();
    return std::string(kProposedFamily) + detail::zero_pad(next_code_number(db, kProposedFamily), 4);
}

}  // namespace orvanta::master
