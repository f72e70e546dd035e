#pragma once
// Where a file the pages save is written: a new file in the Downloads folder,
// never one that is already there, and why not in words a clerk can act on.
#include <cstdint>
#include <string>
#include <string_view>

namespace orvanta::shell {

// Exactly one of the two is set.
struct SaveTarget {
    std::string path;     // the new, empty file now reserved for the save
    std::string failure;  // why nothing could be reserved
};

// The n-th file of a name: the name itself for n = 1, else "name (n).ext"
// (the number before the last extension).
std::string numbered_name(std::string_view name, int n);

// Creates a new empty file in `folder` named `name` (its last path part;
// "download" when it has none) or, when that is taken, the first free of
// "name (2).ext", "name (3).ext"…. Each is created exclusively, so a file that
// exists, or appears meanwhile, is never opened. A file of `length` bytes
// (0 when unknown) that cannot fit in the free space fails at once.
SaveTarget reserve_file(const std::string& folder, std::string_view name, std::uint64_t length);

// Removes the file reserved for a save that then failed, if it is still
// empty: the next save takes its name again. A file with anything in it stays.
void release_reserved(const std::string& path);

// The failure text for the system error `err` met writing into `folder`.
std::string folder_failure(const std::string& folder, int err);

// Why a file of `length` bytes was not written into `folder`, looked for
// after the fact (the folder gone, read-only or not writable, the disk too
// full); the writer's own `reported` text where none of these holds.
std::string unwritten_reason(const std::string& folder, std::uint64_t length, std::string_view reported);

}  // namespace orvanta::shell
