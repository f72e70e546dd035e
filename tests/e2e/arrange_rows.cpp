// orvanta-e2e-sql FILE SQL: arranges rows for a browser test in the database file a running
// test host serves. The script runs on the program's own engine and connection settings (the
// host's busy wait, foreign keys), in one IMMEDIATE transaction: it waits for a write the host
// has under way, and a statement that fails leaves none of the script's rows behind.
// Exit 0 when committed; otherwise the failure text on standard error and exit 1.
#include <filesystem>
#include <iostream>
#include <system_error>

#include "database/connection.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: orvanta-e2e-sql FILE SQL\n";
        return 2;
    }
    const std::filesystem::path file = argv[1];
    // The engine would create a missing file; a test names one the host made.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        std::cerr << "no database file at " << file.string() << "\n";
        return 1;
    }
    try {
        auto db = orvanta::db::open_database_at(file);
        orvanta::db::Transaction tx(db, orvanta::db::Begin::Immediate);
        db.exec(argv[2]);
        tx.commit();
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
