#include "main/save_destination.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace orvanta::shell {
namespace {

// "name (9999).csv" is the last name tried: a folder holding them all is full of copies.
constexpr int kMostCopies = 9999;

// A write that failed with less than this free beside the file itself is taken as a full disk.
constexpr std::uint64_t kFullMargin = 1 << 20;

std::string file_part(std::string_view name) {
    if (const auto slash = name.find_last_of('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
    if (name.empty() || name == "." || name == "..") return "download";
    return std::string(name);
}

std::string in_folder(const std::string& folder, const std::string& name) {
    return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

// The bytes free to the user on the folder's disk and whether it is mounted read-only; false when unknown.
bool free_bytes(const std::string& folder, std::uint64_t& bytes, bool& read_only) {
    struct statvfs fs {};
    if (::statvfs(folder.c_str(), &fs) != 0) return false;
    const std::uint64_t block = fs.f_frsize ? fs.f_frsize : fs.f_bsize;
    const std::uint64_t blocks = fs.f_bavail;
    bytes = block != 0 && blocks > UINT64_MAX / block ? UINT64_MAX : blocks * block;
    read_only = (fs.f_flag & ST_RDONLY) != 0;
    return true;
}

// The folder's own failure, if it is gone or not a folder (0 when it is a folder).
int folder_state(const std::string& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return errno;
    return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

}  // namespace

std::string numbered_name(std::string_view name, int n) {
    if (n <= 1) return std::string(name);
    // A leading dot starts a hidden name, not an extension.
    const auto dot = name.find_last_of('.');
    const auto cut = dot == std::string_view::npos || dot == 0 ? name.size() : dot;
    return std::string(name.substr(0, cut)) + " (" + std::to_string(n) + ")" + std::string(name.substr(cut));
}

std::string folder_failure(const std::string& folder, int err) {
    switch (err) {
        case ENOENT: return "The file could not be saved: the folder " + folder + " does not exist";
        case ENOTDIR: return "The file could not be saved: " + folder + " is not a folder";
        case EACCES:
        case EPERM: return "The file could not be saved: there is no permission to write in the folder " + folder;
        case EROFS: return "The file could not be saved: the folder " + folder + " is read-only";
        case ENOSPC:
        case EDQUOT: return "The file could not be saved: the disk holding the folder " + folder + " is full";
        default:
            return "The file could not be saved in the folder " + folder + ": " +
                   std::error_code(err, std::generic_category()).message();
    }
}

SaveTarget reserve_file(const std::string& folder, std::string_view name, std::uint64_t length) {
    if (const int err = folder_state(folder)) return {{}, folder_failure(folder, err)};
    std::uint64_t free = 0;
    bool read_only = false;
    if (free_bytes(folder, free, read_only)) {
        if (read_only) return {{}, folder_failure(folder, EROFS)};
        if (length > free) return {{}, folder_failure(folder, ENOSPC)};
    }
    const std::string base = file_part(name);
    for (int n = 1; n <= kMostCopies; ++n) {
        const std::string path = in_folder(folder, numbered_name(base, n));
        int fd = -1;
        do {
            fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0) {
            ::close(fd);
            return {path, {}};
        }
        if (errno != EEXIST) return {{}, folder_failure(folder, errno)};
    }
    return {{},
            "The file could not be saved: the folder " + folder + " already holds " + base +
                " and every numbered copy of it up to " + numbered_name(base, kMostCopies)};
}

void release_reserved(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0) ::unlink(path.c_str());
}

std::string unwritten_reason(const std::string& folder, std::uint64_t length, std::string_view reported) {
    if (const int err = folder_state(folder)) return folder_failure(folder, err);
    std::uint64_t free = 0;
    bool read_only = false;
    const bool known = free_bytes(folder, free, read_only);
    if (known && read_only) return folder_failure(folder, EROFS);
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return folder_failure(folder, errno);
    if (known && (free < kFullMargin || length > free - kFullMargin)) return folder_failure(folder, ENOSPC);
    return "The file could not be saved in the folder " + folder + ": " + std::string(reported);
}

}  // namespace orvanta::shell
