#include "commands/references.hpp"

#include <vector>

#include "util/errors.hpp"

namespace orvanta::references {

namespace {

bool on_file(db::Database& db, const char* query, std::int64_t id) {
    auto st = db.prepare(query);
    st.bind(1, id);
    return st.step();
}

// Another window deleted what the page listed.
[[noreturn]] void gone(const char* code, const std::string& what, const char* choose) {
    throw CommandError(std::string(code) + ": The " + what + " is no longer on file. Choose the " + choose +
                       " again; nothing was saved.");
}

// An id the page may never have listed (one of a record that was never coded).
[[noreturn]] void absent(const char* code, const std::string& what, const char* choose) {
    throw CommandError(std::string(code) + ": The " + what + " is not on file. Choose the " + choose +
                       " again; nothing was saved.");
}

// "of line 2 (item #7)": a document's line by its number, the row it names beside it.
std::string of_line(std::size_t line, const std::string& what) {
    return "of line " + std::to_string(line) + " (" + what + ")";
}

}  // namespace

void require_supplier_on_file(db::Database& db, std::int64_t supplier_id) {
    if (!on_file(db, "SELECT 1 FROM suppliers WHERE id = ?1", supplier_id))
        gone("INVALID_SUPPLIER", "supplier SUP-" + std::to_string(supplier_id), "supplier");
}

void require_store_on_file(db::Database& db, std::int64_t store_id) {
    if (!on_file(db, "SELECT 1 FROM stores WHERE id = ?1", store_id))
        gone("INVALID_STORE", "store #" + std::to_string(store_id), "store");
}

void require_item_on_file(db::Database& db, std::int64_t item_id, std::size_t line) {
    if (!on_file(db, "SELECT 1 FROM items WHERE id = ?1", item_id)) {
        const std::string id = "#" + std::to_string(item_id);
        gone("INVALID_ITEM", "product " + (line == 0 ? id : of_line(line, "item " + id)), "product");
    }
}

void require_batch_on_file(db::Database& db, std::int64_t batch_id, std::size_t line) {
    if (!on_file(db, "SELECT 1 FROM batches WHERE id = ?1", batch_id))
        gone("INVALID_BATCH", "batch " + of_line(line, "batch #" + std::to_string(batch_id)), "batch");
}

void require_salesman_on_file(db::Database& db, std::int64_t salesman_id) {
    if (!on_file(db, "SELECT 1 FROM salesmen WHERE id = ?1", salesman_id))
        absent("INVALID_SALESMAN", "salesman #" + std::to_string(salesman_id), "salesman");
}

void require_booker_on_file(db::Database& db, std::int64_t booker_id) {
    if (!on_file(db, "SELECT 1 FROM bookers WHERE id = ?1", booker_id))
        absent("INVALID_BOOKER", "order booker #" + std::to_string(booker_id), "order booker");
}

void require_invoice_on_file(db::Database& db, std::int64_t invoice_id) {
    if (!on_file(db, "SELECT 1 FROM invoices WHERE id = ?1", invoice_id))
        absent("INVALID_INVOICE", "invoice #" + std::to_string(invoice_id), "invoice");
}

void delete_unless_in_use(db::Database& db, const char* table, std::int64_t id, const char* label_sql,
                          std::span<const Use> uses, std::string_view code, std::string_view subject) {
    db::Transaction tx(db, db::Begin::Immediate);
    std::string label;
    {
        auto st = db.prepare(label_sql);
        st.bind(1, id);
        if (!st.step()) return;  // nothing to delete
        if (!st.read(0, label)) label = "#" + std::to_string(id);
    }
    std::vector<const char*> named;
    for (const Use& use : uses)
        if (on_file(db, use.sql, id)) named.push_back(use.words);
    if (!named.empty()) {
        std::string list;
        for (std::size_t i = 0; i < named.size(); ++i) {
            if (i > 0) list += i + 1 == named.size() ? " and " : ", ";
            list += named[i];
        }
        throw CommandError(std::string(code) + ": The " + label + " is still named by " + list + ", so " +
                           std::string(subject) + " cannot be deleted; nothing was deleted.");
    }
    db.prepare(std::string("DELETE FROM ") + table + " WHERE id = ?1").bind(1, id).run();
    tx.commit();
}

}  // namespace orvanta::references
