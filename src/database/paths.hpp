#pragma once
#include <filesystem>

namespace orvanta {

// The application's data folder: $LOCALAPPDATA/Orvanta, else
// $XDG_DATA_HOME/Orvanta, else ~/.local/share/Orvanta. Not created here.
std::filesystem::path data_dir();

// data_dir(), created with its parents (a failure is ignored; the caller's
// open or write then reports it). The folder itself is private (0700).
std::filesystem::path ensure_data_dir();

// Creates `dir` and its missing parents, each new folder private to the
// owner (0700), and makes `dir` itself private, tightening an existing
// folder (existing parents are left as they are); failures are ignored.
void make_private_dir(const std::filesystem::path& dir);

// Takes group and other access away from an existing file or folder (owner
// bits are left as they are); a missing path is ignored.
void tighten_mode(const std::filesystem::path& path);

// At start: the data folder 0700, and each file or folder directly in it
// (database, its journals, network.json, logs, the browser profile) without
// group or other access, whatever an older version or another tool left.
void tighten_data_dir();

}  // namespace orvanta
