/*
 * Answers page requests from a table of brotli-compressed files. A full URI is first cut down to
 * its target; serving then decodes the path, tries a fixed series of table keys and unpacks the
 * first file that works. The unpacked bytes and the names decide the content type, and an HTML
 * page also gets a policy extended with script hashes. No state is kept between requests.
 */
#include "main/assets.hpp"

#include <brotli/decode.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "main/app_config.hpp"
#include "util/text.hpp"

namespace orvanta::assets {

// Binary search, so it finds entries reliably only while `files` is sorted by path. The search
// stops at the first path not less than the wanted one, hence the equality test. The pointer
// refers into the table's own storage.
const File* Table::find(std::string_view path) const {
    auto it = std::lower_bound(files.begin(), files.end(), path,
                               [](const File& f, std::string_view p) { return f.path < p; });
    return (it != files.end() && it->path == path) ? &*it : nullptr;
}

namespace {

// `sources` is an owned string because the page policy appends hashes to it.
struct Directive {
    std::string_view name;
    std::string sources;
};

std::array<Directive, 6> configured_directives() {
    using namespace orvanta::app;
    return {{
        {"default-src", "'self'"},
        {"script-src", "'self' 'unsafe-inline'"},
        {"style-src", "'self' 'unsafe-inline' " + std::string(kFontStyleOrigin)},
        {"font-src", "'self' " + std::string(kFontFileOrigin)},
        {"img-src", "'self' data: https:"},
        {"connect-src", "'self' " + std::string(kUpdateServerOrigin) + " " + std::string(kCodeHostingApiOrigin)},
    }};
}

std::string join(const std::array<Directive, 6>& directives) {
    std::string out;
    for (const auto& d : directives) {
        if (!out.empty()) out += "; ";
        out += d.name;
        out += ' ';
        out += d.sources;
    }
    return out;
}

// Folds only `text`, and only ASCII letters, so `prefix` must be given in lower case.
bool starts_with_icase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        unsigned char a = static_cast<unsigned char>(text[i]);
        if (a >= 'A' && a <= 'Z') a = static_cast<unsigned char>(a - 'A' + 'a');
        if (a != static_cast<unsigned char>(prefix[i])) return false;
    }
    return true;
}

// HTML by its first tag, as browsers sniff it: the tag name must end in a
// blank or ">".
bool looks_like_html(std::string_view b) {
    // A UTF-8 byte order mark and leading blanks may stand before the first tag.
    if (b.substr(0, 3) == "\xEF\xBB\xBF") b.remove_prefix(3);
    while (!b.empty() && (b[0] == ' ' || b[0] == '\t' || b[0] == '\n' || b[0] == '\r' || b[0] == '\f'))
        b.remove_prefix(1);
    static constexpr std::string_view kTags[] = {
        "<!doctype html", "<html",  "<head", "<script", "<iframe", "<h1", "<div", "<font", "<table", "<a",
        "<style",         "<title", "<b",    "<body",   "<br",     "<p",  "<!--"};
    for (std::string_view tag : kTags) {
        if (!starts_with_icase(b, tag)) continue;
        // Text that ends right after the tag name has no closing character to check, and reading
        // one would run past the end.
        if (b.size() == tag.size()) continue;
        char next = b[tag.size()];
        // Rejects longer names: "<body>" matches the entry "<b" first, but the next character is
        // "o", so the loop goes on to "<body".
        if (next == ' ' || next == '>' || next == '\t' || next == '\n' || next == '\r' || next == '\f') return true;
    }
    return false;
}

// Returns an empty view when no signature matches, which sends the caller on to the file names.
std::string_view sniff(std::string_view b) {
    auto has = [&](std::size_t at, std::string_view magic) {
        // The size test comes first because substr throws when the offset lies beyond the end.
        return b.size() >= at + magic.size() && b.substr(at, magic.size()) == magic;
    };
    if (has(0, "\x89PNG\r\n\x1A\n")) return "image/png";
    // The length is explicit because the signature starts with a zero byte. Without it the view
    // would be empty and match every file.
    if (has(0, std::string_view("\x00\x00\x01\x00", 4))) return "image/vnd.microsoft.icon";
    if (has(0, "\xFF\xD8\xFF")) return "image/jpeg";
    if (has(0, "GIF87a") || has(0, "GIF89a")) return "image/gif";
    // RIFF is a shared container format; the kind of content stands at offset 8, after a four-byte
    // size.
    if (has(0, "RIFF") && has(8, "WEBP")) return "image/webp";
    if (has(0, "wOF2") || has(0, "wOFF")) return "application/font-woff";
    if (has(0, "OTTO")) return "font/otf";
    if (has(0, std::string_view("\x00\x01\x00\x00\x00", 5))) return "font/ttf";
    if (looks_like_html(b)) return "text/html";
    return {};
}

// Looks only at the last path segment: "a.b/c" has no extension, "app.min.js" gives "js", and a
// name whose only dot comes first, such as ".hidden", gives none.
std::string_view extension(std::string_view path) {
    auto slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    return name.substr(dot + 1);
}

std::string_view type_by_extension(std::string_view ext) {
    static constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
        {"html", "text/html"},
        {"htm", "text/html"},
        {"js", "text/javascript"},
        {"mjs", "text/javascript"},
        {"css", "text/css"},
        {"txt", "text/plain"},
        {"json", "application/json"},
        {"map", "application/json"},
        {"svg", "image/svg+xml"},
        {"png", "image/png"},
        {"ico", "image/vnd.microsoft.icon"},
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"gif", "image/gif"},
        {"webp", "image/webp"},
        {"woff2", "application/font-woff"},
        {"woff", "application/font-woff"},
        {"ttf", "font/ttf"},
        {"otf", "font/otf"},
        {"wasm", "application/wasm"},
        {"webmanifest", "application/manifest+json"},
    };
    // The comparison is case-sensitive, so "PNG" finds no type here.
    for (auto [e, type] : kTypes)
        if (e == ext) return type;
    return {};
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string base_policy() { return join(configured_directives()); }

std::string page_policy(const Table& table, const File& page) {
    auto directives = configured_directives();
    for (auto& d : directives) {
        if (d.name != "script-src") continue;
        // Browsers that support hashes ignore 'unsafe-inline' once a hash is listed, so an inline
        // script then runs only if its hash is among these.
        for (std::string_view h : table.script_hashes) (d.sources += ' ') += h;
        for (std::string_view h : page.page_hashes) (d.sources += ' ') += h;
    }
    return join(directives);
}

std::string_view request_target(std::string_view uri) {
    auto scheme = uri.find("://");
    if (scheme == std::string_view::npos) return uri;
    std::string_view rest = uri.substr(scheme + 3);
    auto start = rest.find_first_of("/?#");
    if (start == std::string_view::npos) return {};
    return rest.substr(start);
}

std::string percent_decode_lossy(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text. "%41" becomes 4 * 16 + 1 = 65, the letter A, while
        // a cut-off "%4" or a malformed "%zz" is kept as written.
        if (text[i] == '%' && i + 2 < text.size()) {
            int h = hex_value(text[i + 1]), l = hex_value(text[i + 2]);
            if (h >= 0 && l >= 0) {
                bytes += static_cast<char>(h * 16 + l);
                i += 2;
                continue;
            }
        }
        bytes += text[i];
    }
    // Checked only after all bytes are decoded, since one character may be spread over several
    // escapes.
    return text::utf8_lossy(bytes);
}

bool unpack(const File& file, std::string& out) {
    out.assign(file.size, '\0');
    // Passed in as the room available and handed back as the bytes written. A longer stream makes
    // the decoder fail; a shorter one is caught by comparing with `file.size`.
    std::size_t decoded = file.size;
    auto result = BrotliDecoderDecompress(file.brotli.size(), reinterpret_cast<const std::uint8_t*>(file.brotli.data()),
                                          &decoded, reinterpret_cast<std::uint8_t*>(out.data()));
    if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded != file.size) {
        out.clear();
        return false;
    }
    return true;
}

std::string content_type(std::string_view bytes, std::string_view requested_path, std::string_view key) {
    if (auto t = sniff(bytes); !t.empty()) return std::string(t);
    std::string_view ext = extension(requested_path);
    if (auto t = type_by_extension(ext); !t.empty()) return std::string(t);
    if (ext.empty() && key.ends_with(".html")) return "text/html";
    // Reached when the requested name ends in something unknown: "v1.2" answered by "/v1.2.html"
    // takes its type from the key.
    if (auto t = type_by_extension(extension(key)); !t.empty()) return std::string(t);
    return "application/octet-stream";
}

Response serve(std::string_view target, const Table& table, spdlog::logger* log) {
    if (!log) log = spdlog::default_logger_raw();

    // Cut before decoding, so an escaped "%3F" stays part of the path instead of starting a query.
    std::string_view raw = target.substr(0, target.find_first_of("?#"));
    if (raw.ends_with('/')) raw.remove_suffix(1);
    std::string path = percent_decode_lossy(raw);
    if (path.empty()) path = "index.html";
    else if (path.front() == '/') path.erase(0, 1);

    // For "/invoices/" the keys tried are "/invoices", "/invoices.html", "/invoices/index.html"
    // and "/index.html". An unknown path therefore gets the index page with status 200.
    const std::string candidates[] = {path, path + ".html", path + "/index.html", "index.html"};
    Response r;
    for (std::size_t i = 0; i < std::size(candidates); ++i) {
        const File* file = table.find("/" + candidates[i]);
        // A file that fails to unpack counts as absent, and the next key is tried.
        if (file && unpack(*file, r.body)) {
            r.key = std::string(file->path);
            r.content_type = content_type(r.body, path, r.key);
            if (r.key.ends_with(".html")) r.csp = page_policy(table, *file);
            return r;
        }
        if (i + 1 < std::size(candidates)) log->debug("Asset `{}` not found; fallback to {}", path, candidates[i + 1]);
    }
    log->error("Asset `{}` not found and no fallback page exists", path);
    // Reached only when even the index page is absent or cannot be unpacked; `key` and `csp` stay
    // empty.
    r.status = 404;
    r.body = "Asset `" + path + "` not found";
    r.content_type = "text/plain";
    return r;
}

}  // namespace orvanta::assets
