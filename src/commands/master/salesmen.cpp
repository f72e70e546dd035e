#include "commands/master/internal.hpp"
#include "commands/master/master.hpp"
#include "commands/references.hpp"
#include "util/bounds.hpp"
#include "util/errors.hpp"
#include "util/text.hpp"

namespace orvanta::master {

Salesman add_salesman(const std::string& raw_name, const std::optional<std::string>& phone,
                      std::optional<double> commission_rate) {
    const std::string name = text::trim_ws(raw_name);
    if (name.empty() || name.size() > 120)
        throw CommandError("INVALID_NAME: Salesman name must be 1\u2013120 characters.");
    text::require_field(name, text::Field::Name, "INVALID_NAME", "Salesman name", 120);
    text::require_optional_field(phone, text::Field::Code, "INVALID_PHONE", "Phone");
    const double rate = commission_rate.value_or(0.0);
    if (!bounds::rate_ok(rate, true))
        throw CommandError("INVALID_RATE: Commission rate must be a rate from -100 to 100 percent.");

    db::Database db = db::open_database();
    db::with_prefix("Failed to create salesman: ", [&] {
        auto st = db.prepare("INSERT INTO salesmen (name, phone, commission_rate) VALUES (?1, ?2, ?3)");
        st.bind(1, name).bind(2, phone).bind(3, rate);
        st.run();
    });
    Salesman s;
    s.id = db.last_insert_rowid();
    s.name = name;
    s.phone = phone;
    s.commission_rate = rate;
    return s;
}

void each_salesman(const RowSink<Salesman>& sink) {
    db::Database db = db::open_database();
    // A NULL rate reads as 0.0: the salesman stays listed (and pickable) rather
    // than vanishing from every salesman choice.
    auto st = db.prepare(
        "SELECT id, name, phone, COALESCE(commission_rate, 0.0), COALESCE(is_suspicious, 0), suspicious_reason "
        "FROM salesmen ORDER BY id ASC");
    db::each_row<Salesman>(
        st,
        [](const db::Statement& r, Salesman& s) {
            return r.read(0, s.id) && r.read(1, s.name) && r.read(2, s.phone) && r.read(3, s.commission_rate) &&
                   r.read(4, s.is_suspicious) && r.read(5, s.suspicious_reason);
        },
        sink);
}

namespace {

// Every row whose foreign key names a salesman.
constexpr references::Use kSalesmanUses[] = {
    {"invoices", "SELECT 1 FROM invoices WHERE salesman_id = ?1 LIMIT 1"},
    {"sales returns", "SELECT 1 FROM sales_returns WHERE salesman_id = ?1 LIMIT 1"},
};

}  // namespace

bool delete_salesman(std::int64_t id) {
    db::Database db = db::open_database();
    db::with_prefix("Failed to delete salesman: ", [&] {
        references::delete_unless_in_use(db, "salesmen", id,
                                         "SELECT 'salesman ' || COALESCE(name, '#' || id) FROM salesmen WHERE id = ?1",
                                         kSalesmanUses, "SALESMAN_IN_USE", "the salesman");
    });
    return true;
}

void each_booker(const RowSink<Booker>& sink) {
    db::Database db = db::open_database();
    auto st = db.prepare("SELECT id, name, phone FROM bookers ORDER BY id ASC");
    db::each_row<Booker>(
        st,
        [](const db::Statement& r, Booker& b) { return r.read(0, b.id) && r.read(1, b.name) && r.read(2, b.phone); },
        sink);
}

}  // namespace orvanta::master
