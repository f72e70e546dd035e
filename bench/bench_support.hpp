#pragma once
// Shared pieces of the benchmarks: a data folder per benchmark file and the
// bare SQLite connection that the floors measure against.
//
// Naming: every benchmark is <Case>_<Kind>. <Case>_Command runs the command
// as a page calls it; <Case>_Floor does the SQLite work it cannot avoid,
// straight through the C API, and the runner prints the two side by side
// with their ratio. <Case>_Alone measures a piece that has no floor.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orvanta::bench {

// Points LOCALAPPDATA at the data folder named `name`, made and filled once:
// init_database, then `fill` on the first use. Every benchmark calls it
// first, since the benchmarks of other files point LOCALAPPDATA elsewhere.
// The folders are removed when the runner ends. Returns the database file.
std::filesystem::path use_data_folder(const std::string& name, void (*fill)());

// Points LOCALAPPDATA at a data folder holding a copy of the database file
// `source` (made once per name, then init_database on the copy, as at a
// start), so a generated file can be measured without being changed.
std::filesystem::path use_database_copy(const std::string& name, const std::filesystem::path& source);

// Removes every data folder made so far (the runner calls it at the end).
void remove_data_folders();

// Opened exactly as the commands open theirs: same flags, extended codes,
// busy timeout and foreign keys, straight through the C API.
sqlite3* bare_open(const std::filesystem::path& file);
void bare_exec(sqlite3* h, const char* sql);  // aborts on failure

// Steps every row of a prepared statement and reads every column through the
// C API, adding what it read to `sink` (so nothing is optimised away). Returns
// the row count.
std::int64_t read_rows(sqlite3_stmt* st, std::int64_t& sink);

// The floor of a list: opens a connection as every command does, then
// prepares `sql`, binds `args` as ?1, ?2, ..., steps every row and reads every
// column through the C API, nothing else. Returns the row count.
using BareArg = std::variant<std::int64_t, std::string_view>;
std::int64_t bare_rows(const std::filesystem::path& file, const char* sql, const std::vector<BareArg>& args = {});

// Calls the command `name` with `args` as a page does, once per iteration;
// a failure ends the run with its text. Counts the reply's size (reply_bytes).
void run_dispatch(benchmark::State& state, std::string_view name, const std::string& args);

// As the window calls it: answered once untimed first (the window has
// answered calls before, and its reply room is warm), then each reply's room
// handed back once delivered (bridge/reply_buffer.hpp).
void run_as_window(benchmark::State& state, std::string_view name, const std::string& args);

// Minor page faults of the process so far (a fresh page costs one; on a
// virtual machine that is the dominant cost of short commands).
long minor_faults();

}  // namespace orvanta::bench
