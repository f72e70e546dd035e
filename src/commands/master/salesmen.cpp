#include "bridge/failure.hpp"
#include "commands/master/internal.hpp"
#include "commands/master/master.hpp"

namespace orvanta::master {

Salesman add_salesman(const std::string& raw_name, const std::optional<std::string>& phone,
                      std::optional<double> commission_rate) {
    const std::string name = detail::trim(raw_name);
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

std::vector<Salesman> get_salesmen() {
    db::Database db = db::open_database();
    // A NULL rate reads as 0.0: the salesman stays listed (and pickable) rather
    // than vanishing from every salesman choice.
    auto st = db.prepare(
        "SELECT id, name, phone, COALESCE(commission_rate, 0.0), COALESCE(is_suspicious, 0), suspicious_reason "
        "FROM salesmen ORDER BY id ASC");
    return detail::read_list<Salesman>(st, [](const db::Statement& r) {
        Salesman s;
        s.id = r.get_i64(0);
        s.name = r.get_text(1);
        s.phone = r.get_opt_text(2);
        s.commission_rate = r.get_f64(3);
        s.is_suspicious = r.get_i64(4);
        s.suspicious_reason = r.get_opt_text(5);
        return s;
    });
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

std::vector<Booker> get_bookers() {
    db::Database db = db::open_database();
    auto st = db.prepare("SELECT id, name, phone FROM bookers ORDER BY id ASC");
    return detail::read_list<Booker>(st, [](const db::Statement& r) {
        Booker b;
        b.id = r.get_i64(0);
        b.name = r.get_text(1);
        b.phone = r.get_opt_text(2);
        return b;
    });
}

}  // namespace orvanta::master
