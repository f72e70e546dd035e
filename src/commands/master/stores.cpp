#include "bridge/failure.hpp"
#include "commands/master/internal.hpp"
#include "commands/master/master.hpp"

namespace orvanta::master {

Store add_store(const std::string& raw_name, const std::string& location, const std::string& store_type,
                const std::optional<std::string>& drug_license, const std::optional<std::string>& license_expiry) {
    const std::string name = detail::trim(raw_name);
    if (name.empty()) throw CommandError("INVALID_NAME: Store name cannot be empty.");
    detail::require_date(license_expiry, "License expiry");

    Store s;
    s.name = name;
    s.location = location;
    s.store_type = store_type;
    s.drug_license = drug_license.value_or("DSL-WH-2026-BRK");
    s.license_expiry = license_expiry.value_or("2027-12-31");
    s.is_active = 1;

    db::Database db = db::open_database();
    try {
        auto st = db.prepare(
            "INSERT INTO stores (name, location, store_type, drug_license, license_expiry, is_active) "
            "VALUES (?1, ?2, ?3, ?4, ?5, 1)");
        st.bind(1, s.name).bind(2, s.location).bind(3, s.store_type).bind(4, s.drug_license).bind(5, s.license_expiry);
        st.run();
    } catch (const db::DbError& e) {
        throw CommandError(db::prefixed("Failed to create store: ", e));
    }
    s.id = db.last_insert_rowid();
    return s;
}

std::vector<Store> get_stores() {
    db::Database db = db::open_database();
    auto st = db.prepare(
        "SELECT id, name, location, store_type, drug_license, license_expiry, COALESCE(is_active, 1) "
        "FROM stores ORDER BY id ASC");
    return detail::read_list<Store>(st, [](const db::Statement& r) {
        auto text_or_null = [&](int col) -> std::optional<std::string> {
            if (sqlite3_column_type(r.handle(), col) != SQLITE_TEXT) return std::nullopt;
            return r.get_text(col);
        };
        Store s;
        s.id = r.get_i64(0);
        s.name = r.get_text(1);
        s.location = r.get_text(2);
        s.store_type = r.get_text(3);
        s.drug_license = text_or_null(4);
        s.license_expiry = text_or_null(5);
        if (sqlite3_column_type(r.handle(), 6) == SQLITE_INTEGER) s.is_active = r.get_i64(6);
        return s;
    });
}

bool delete_store(std::int64_t id) {
    db::Database db = db::open_database();
    try {
        auto st = db.prepare("DELETE FROM stores WHERE id = ?1");
        st.bind(1, id);
        st.run();
    } catch (const db::DbError& e) {
        throw CommandError(db::prefixed("Failed to delete store: ", e));
    }
    return true;
}

}  // namespace orvanta::master
