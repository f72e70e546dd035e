// orvanta-invoke COMMAND [JSON-ARGS]: calls a command as a page would.
#include <cstdio>
#include <iostream>
#include <string>

#include "bridge/dispatcher.hpp"
#include "database/schema.hpp"

// Opens the database setup, runs one command through dispatch_text, and maps the reply to a stream
// and exit code, so a script can tell a result from a failure. A wrong argument count returns 2
// before the database is touched.
int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: orvanta-invoke COMMAND [JSON-ARGS]\n"
                     "  Runs one command against the database in the data folder\n"
                     "  ($LOCALAPPDATA/Orvanta, else $XDG_DATA_HOME/Orvanta or ~/.local/share/Orvanta).\n"
                     "  Prints the JSON reply and exits 0, or prints the failure text on stderr and exits 1.\n";
        return 2;
    }
    if (auto err = orvanta::db::init_database()) {
        std::cerr << "Fatal: Database initialization failed: " << *err << "\n";
    }
    // Without a second argument the command receives an empty JSON object.
    auto reply = orvanta::dispatch_text(argv[1], argc == 3 ? argv[2] : "{}");
    if (reply.ok) {
        std::cout << reply.text << "\n";
        return 0;
    }
    std::cerr << reply.text << "\n";
    return 1;
}
