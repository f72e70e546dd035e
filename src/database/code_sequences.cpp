#include "database/code_sequences.hpp"

#include <algorithm>
#include <charconv>

#include "database/connection.hpp"

namespace orvanta::db {

std::optional<std::int64_t> code_number(std::string_view code, std::string_view prefix) {
    if (code.size() <= prefix.size() || code.substr(0, prefix.size()) != prefix) return std::nullopt;
    const std::string_view digits = code.substr(prefix.size());
    std::int64_t n = 0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (ec != std::errc() || ptr != digits.data() + digits.size() || digits.front() == '-' || digits.front() == '+')
        return std::nullopt;
    return n;
}

std::string sequence_family(std::string_view table, std::string_view column, std::string_view prefix) {
    std::string family(table);
    family += '.';
    family += column;
    family += ' ';
    family += prefix;
    return family;
}

namespace {

// The highest number of the family among the texts `sql` selects, given the
// prefix as ?1 and the prefix with its last byte raised as ?2 (the range of
// texts that start with it).
std::int64_t highest_number(Database& db, const char* sql, std::string_view prefix) {
    std::string upper_bound(prefix);
    upper_bound.back() = static_cast<char>(upper_bound.back() + 1);
    Statement st = db.prepare(sql);
    st.bind(1, prefix).bind(2, upper_bound);
    std::int64_t best = 0;
    std::string text;
    while (st.step()) {
        if (!st.read(0, text)) continue;
        if (const auto n = code_number(text, prefix)) best = std::max(best, *n);
    }
    return best;
}

}  // namespace

void seed_code_sequences(Database& db) {
    for (std::string_view prefix : {kGeneratedCustomerCodes, kProposedCustomerCodes}) {
        // Audit rows name a customer by its code, as the pages send it.
        const std::int64_t best =
            std::max(highest_number(db, "SELECT code FROM customers WHERE code >= ?1 AND code < ?2", prefix),
                     highest_number(db,
                                    "SELECT entity_id FROM audit_logs WHERE entity_type = 'CUSTOMER' COLLATE NOCASE "
                                    "AND entity_id >= ?1 AND entity_id < ?2",
                                    prefix));
        if (best == 0) continue;
        db.prepare(
              "INSERT INTO code_sequences (family, last_number) VALUES (?1, ?2) "
              "ON CONFLICT (family) DO UPDATE SET last_number = max(last_number, excluded.last_number)")
            .bind(1, sequence_family("customers", "code", prefix))
            .bind(2, best)
            .run();
    }
}

}  // namespace orvanta::db
