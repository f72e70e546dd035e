#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta::db {

// One column added to a table by a later layout: ALTER TABLE {table} ADD
// COLUMN {column} {type} [DEFAULT {default_sql}].
struct ColumnMigration {
    const char* table;
    const char* column;
    const char* type;
    const char* default_sql;  // nullptr: no DEFAULT clause
};

// The script of pragmas and CREATE TABLE IF NOT EXISTS statements.
std::string_view schema_script();

// The column additions, in the order they run.
const std::vector<ColumnMigration>& column_migrations();

// The ALTER TABLE statement of one column addition.
std::string migration_sql(const ColumnMigration& m);

// Creates the secondary indexes (idempotent); they change no file format.
class Database;
void ensure_indexes(Database& db);

// Creates the tables, adds missing columns and seeds the first rows.
// Returns the failure text, or nullopt on success.
std::optional<std::string> init_database();
// The same on an explicit file (tools that build a database elsewhere).
std::optional<std::string> init_database_at(const std::filesystem::path& file);

}  // namespace orvanta::db
