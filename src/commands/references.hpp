#pragma once
// What the foreign keys would refuse, said in words. A write that names a
// record no longer on file, and a delete of a record other rows still name,
// are refused by the engine only as "FOREIGN KEY constraint failed", which
// names nothing. Each check here runs inside the caller's IMMEDIATE
// transaction, before it writes a row: another window may delete (or start
// to use) the record between a check outside it and the write.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "database/connection.hpp"

namespace orvanta::references {

// A record a new row would name is not on file. Each names it as the page
// shows or sent it ("INVALID_SUPPLIER: The supplier SUP-2 is no longer on
// file. Choose the supplier again; nothing was saved."); a line's product and
// batch by the line's number (1-based; 0: a row that is no line).
void require_supplier_on_file(db::Database& db, std::int64_t supplier_id);
void require_store_on_file(db::Database& db, std::int64_t store_id);
void require_item_on_file(db::Database& db, std::int64_t item_id, std::size_t line = 0);
void require_batch_on_file(db::Database& db, std::int64_t batch_id, std::size_t line);
// "INVALID_SALESMAN: The salesman #99 is not on file. ..."; likewise the
// order booker (INVALID_BOOKER) and the invoice a return is against
// (INVALID_INVOICE).
void require_salesman_on_file(db::Database& db, std::int64_t salesman_id);
void require_booker_on_file(db::Database& db, std::int64_t booker_id);
void require_invoice_on_file(db::Database& db, std::int64_t invoice_id);

// One kind of row that names a record: its words in a refusal ("stock
// batches") and a query (?1: the record's id) that gives a row while one does.
struct Use {
    const char* words;
    const char* sql;
};

// Deletes the row of `table` whose id is `id`, in one IMMEDIATE transaction,
// unless rows of `uses` still name it: "{code}: The {label} is still named by
// {words, words and words}, so {subject} cannot be deleted; nothing was
// deleted.", the label read by `label_sql` (?1: the id; "store Used Depot").
// An id that names no row deletes nothing. A failed step throws db::DbError.
void delete_unless_in_use(db::Database& db, const char* table, std::int64_t id, const char* label_sql,
                          std::span<const Use> uses, std::string_view code, std::string_view subject = "it");

}  // namespace orvanta::references
