#pragma once
// The page files compiled into the executable, and the lookup that answers a
// request path from them (used by the desktop window's scheme handler and by
// the browser-test host alike).
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace spdlog {
class logger;
}

namespace orvanta::assets {

// One file of the page build, brotli-compressed.
struct File {
    std::string_view path;                          // "/invoices/index.html": leading "/", case-sensitive
    std::string_view brotli;                        // one brotli stream
    std::size_t size = 0;                           // unpacked size
    std::span<const std::string_view> page_hashes;  // 'sha256-…' of each inline script (HTML pages only)
};

// Files sorted by path (byte order), plus the hashes of every page script file.
struct Table {
    std::span<const File> files;
    std::span<const std::string_view> script_hashes;

    const File* find(std::string_view path) const;
};

// The table generated from the page build at build time.
const Table& embedded_table();

// One answered request.
struct Response {
    int status = 200;
    std::string body;
    std::string content_type;
    std::string csp;  // set for HTML pages only
    std::string key;  // the table key that answered; empty on failure
};

// The configured content-security policy, before per-page hashes.
std::string base_policy();
// The policy sent with an HTML page: script-src gains the file hashes and then
// the page's own inline-script hashes.
std::string page_policy(const Table& table, const File& page);

// Path, query and fragment of a URI ("orvanta://localhost/a?b" → "/a?b").
std::string_view request_target(std::string_view uri);

// Percent-decodes; bytes that do not form valid UTF-8 become U+FFFD.
std::string percent_decode_lossy(std::string_view text);

// Unpacks one file; false when the stream is damaged or the size disagrees.
bool unpack(const File& file, std::string& out);

// Content type from the bytes first, then the requested path's extension.
std::string content_type(std::string_view bytes, std::string_view requested_path, std::string_view key);

// Serves a request target (path with optional query/fragment). Each fallback
// writes a debug record to `log` (the default logger when null).
Response serve(std::string_view target, const Table& table = embedded_table(), spdlog::logger* log = nullptr);

}  // namespace orvanta::assets
