#pragma once
#include <filesystem>

namespace orvanta {

// The application's data folder: $LOCALAPPDATA/Orvanta, else
// $XDG_DATA_HOME/Orvanta, else ~/.local/share/Orvanta. Not created here.
std::filesystem::path data_dir();

// data_dir(), created with its parents (a failure is ignored; the caller's
// open or write then reports it).
std::filesystem::path ensure_data_dir();

}  // namespace orvanta
