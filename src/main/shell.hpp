#pragma once
#include <string>

namespace orvanta::shell {

// Exit codes of the process.
inline constexpr int kExitClosed = 0;
inline constexpr int kExitFatal = 101;

// Builds the window over the embedded pages and runs the event loop until the
// window is closed. `profile_folder` empty leaves WebKit's default location.
int run_window(const std::string& profile_folder);

}  // namespace orvanta::shell
