#include "bridge/failure.hpp"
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
    const std::string name = detail::trim(in.name);
    if (name.empty() || name.size() > 120) throw CommandError(kNameError);
    detail::require_date(in.license_expiry, "License expiry");

    db::Database db = db::open_database();

    std::string code;
    if (in.code) code = detail::trim(*in.code);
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

    detail::write_audit_row(db, "CUSTOMER", c.code, c.name, "Created Customer Profile");

    c.created_at = detail::utc_now_rfc3339();
    c.is_suspicious = 0;
    return c;
}

std::vector<Customer> get_customers() {
    db::Database db = db::open_database();
    auto st = db.prepare(detail::kCustomersSql);
    return detail::read_list<Customer>(st, [](const db::Statement& r) {
        Customer c;
        c.id = r.get_i64(0);
        c.code = r.get_text(1);
        c.name = r.get_text(2);
        c.phone = r.get_opt_text(3);
        c.address = r.get_opt_text(4);
        c.created_at = r.get_text(5);
        c.is_suspicious = r.get_i64(6);
        c.suspicious_reason = r.get_opt_text(7);
        c.credit_limit = r.get_opt_f64(8);
        c.drug_license = r.get_opt_text(9);
        c.license_expiry = r.get_opt_text(10);
        c.ntn_strn = r.get_opt_text(11);
        c.town = r.get_opt_text(12);
        c.route = r.get_opt_text(13);
        c.cnic = r.get_opt_text(14);
        c.ntc_no = r.get_opt_text(15);
        c.is_filer = r.get_i64(16);
        return c;
    });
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
