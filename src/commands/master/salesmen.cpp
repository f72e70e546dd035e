#include "bridge/failure.hpp"
#include "commands/common/text.hpp"
#include "commands/master/internal.hpp"
#include "commands/master/master.hpp"

namespace orvanta::master {

Salesman add_salesman(const std::string& raw_name, const std::optional<std::string>& phone,
                      std::optional<double> commission_rate) {
    const std::string name = text::trim_ws(raw_name);
    if (name.empty() || name.size() > 120)
        throw CommandError("INVALID_NAME: Salesman name must be 1\u2013120 characters.");
    const double rate = commission_rate.value_or(0.0);

    db::Database db = db::open_database();
    try {
        auto st = db.prepare("INSERT INTO salesmen (name, phone, commission_rate) VALUES (?1, ?2, ?3)");
        st.bind(1, name).bind(2, phone).bind(3, rate);
        st.run();
    } catch (const db::DbError& e) {
        throw CommandError(db::prefixed("Failed to create salesman: ", e));
    }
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
    using namespace detail;
    each_row<Salesman>(
        st,
        [](sqlite3_stmt* r, Salesman& s) {
            return read_i64(r, 0, s.id) && read_text(r, 1, s.name) && read_opt(r, 2, s.phone) &&
                   read_f64(r, 3, s.commission_rate) && read_i64(r, 4, s.is_suspicious) &&
                   read_opt(r, 5, s.suspicious_reason);
        },
        sink);
}

std::vector<Salesman> get_salesmen() {
    std::vector<Salesman> out;
    each_salesman([&](const Salesman& s) { out.push_back(s); });
    return out;
}

bool delete_salesman(std::int64_t id) {
    db::Database db = db::open_database();
    try {
        auto st = db.prepare("DELETE FROM salesmen WHERE id = ?1");
        st.bind(1, id);
        st.run();
    } catch (const db::DbError& e) {
        throw CommandError(db::prefixed("Failed to delete salesman: ", e));
    }
    return true;
}

void each_booker(const RowSink<Booker>& sink) {
    db::Database db = db::open_database();
    auto st = db.prepare("SELECT id, name, phone FROM bookers ORDER BY id ASC");
    using namespace detail;
    each_row<Booker>(
        st,
        [](sqlite3_stmt* r, Booker& b) {
            return read_i64(r, 0, b.id) && read_text(r, 1, b.name) && read_opt(r, 2, b.phone);
        },
        sink);
}

std::vector<Booker> get_bookers() {
    std::vector<Booker> out;
    each_booker([&](const Booker& b) { out.push_back(b); });
    return out;
}

}  // namespace orvanta::master
