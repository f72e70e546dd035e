#include "bridge/failure.hpp"
#include "commands/common/text.hpp"
#include "commands/common/time.hpp"
#include "commands/master/internal.hpp"
#include "commands/master/master.hpp"

namespace orvanta::master {

namespace {

constexpr const char* kNameError = "INVALID_NAME: Customer name must be 1\u2013120 characters.";

// Next number of a code family: the highest number already used plus one, so
// a delete never makes a proposal repeat a code that is still stored. A read
// failure falls back to 1, as the proposal is only a suggestion.
std::int64_t next_code_number(db::Database& db, std::string_view prefix) {
    try {
        return detail::highest_code_number(db, "customers", "code", prefix) + 1;
    } catch (const db::DbError&) {
        return 1;
    }
}

}  // namespace

Customer add_customer(const NewCustomer& in) {
    const std::string name = text::trim_ws(in.name);
    if (name.empty() || name.size() > 120) throw CommandError(kNameError);
    detail::require_date(in.license_expiry, "License expiry");

    db::Database db = db::open_database();

    std::string code;
    if (in.code) code = text::trim_ws(*in.code);
    if (code.empty()) code = "CUST-" + detail::zero_pad(next_code_number(db, "CUST-"), 3);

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

    try {
        auto st = db.prepare(
            "INSERT INTO customers (code, name, phone, address, town, route, credit_limit, drug_license, "
            "license_expiry, ntn_strn, cnic, ntc_no, is_filer) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
        st.bind(1, c.code).bind(2, c.name).bind(3, c.phone).bind(4, c.address).bind(5, c.town).bind(6, c.route);
        st.bind(7, c.credit_limit).bind(8, c.drug_license).bind(9, c.license_expiry).bind(10, c.ntn_strn);
        st.bind(11, c.cnic).bind(12, c.ntc_no).bind(13, c.is_filer);
        st.run();
    } catch (const db::DbError& e) {
        throw CommandError(db::prefixed("Failed to create customer: ", e));
    }
    c.id = db.last_insert_rowid();

    detail::write_create_audit(db, "CUSTOMER", c.code, c.name, "Created Customer Profile");

    c.created_at = timefmt::utc_now_rfc3339();
    c.is_suspicious = 0;
    return c;
}

void each_customer(const RowSink<Customer>& sink, const CountHint& hint) {
    db::Database db = db::open_database();
    auto st = db.prepare(detail::kCustomersSql);
    detail::count_hint(db, "SELECT COUNT(*) FROM customers", hint);
    using namespace detail;
    each_row<Customer>(
        st,
        [](sqlite3_stmt* r, Customer& c) {
            return read_i64(r, 0, c.id) && read_text(r, 1, c.code) && read_text(r, 2, c.name) &&
                   read_opt(r, 3, c.phone) && read_opt(r, 4, c.address) && read_text(r, 5, c.created_at) &&
                   read_i64(r, 6, c.is_suspicious) && read_opt(r, 7, c.suspicious_reason) &&
                   read_opt(r, 8, c.credit_limit) && read_opt(r, 9, c.drug_license) &&
                   read_opt(r, 10, c.license_expiry) && read_opt(r, 11, c.ntn_strn) && read_opt(r, 12, c.town) &&
                   read_opt(r, 13, c.route) && read_opt(r, 14, c.cnic) && read_opt(r, 15, c.ntc_no) &&
                   sqlite3_column_type(r, 16) == SQLITE_INTEGER && (c.is_filer = sqlite3_column_int64(r, 16), true);
        },
        sink);
}

std::vector<Customer> get_customers() {
    std::vector<Customer> out;
    each_customer([&](const Customer& c) { out.push_back(c); });
    return out;
}

bool delete_customer(std::int64_t id) {
    db::Database db = db::open_database();
    try {
        auto st = db.prepare("DELETE FROM customers WHERE id = ?1");
        st.bind(1, id);
        st.run();
    } catch (const db::DbError& e) {
        throw CommandError(db::prefixed("Failed to delete customer: ", e));
    }
    return true;
}

std::string get_next_customer_code() {
    db::Database db = db::open_database();
    return "26-05-" + detail::zero_pad(next_code_number(db, "26-05-"), 4);
}

}  // namespace orvanta::master
