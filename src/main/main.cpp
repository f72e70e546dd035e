// orvanta: the desktop program. Prepares the web view's profile folder and
// the database, then runs the one window until it is closed.
#include <spdlog/spdlog.h>
#include <iostream>

#include "database/schema.hpp"
#include "main/logging.hpp"
#include "main/profile.hpp"
#include "main/session_bus.hpp"
#include "main/shell.hpp"

int main() {
    // Before any library looks for the buses: under Xvfb there is none to find.
    orvanta::shell::skip_absent_session_bus();
    const std::string profile = orvanta::shell::prepare_profile_folder();

    if (auto failure = orvanta::db::init_database())
        std::cerr << "Fatal: Database initialization failed: " << *failure << std::endl;

    orvanta::shell::setup_logging();
    try {
        return orvanta::shell::run_window(profile);
    } catch (const std::exception& e) {
        std::cerr << "Fatal: running the application failed: " << e.what() << std::endl;
        return orvanta::shell::kExitFatal;
    }
}
