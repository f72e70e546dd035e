// orvanta-embed: build-time generator of the embedded page table.
//
//   orvanta-embed --dist DIR --out FILE.cpp --function ns::name [--quality Q]
//       Every file under DIR becomes one brotli-compressed entry of the table
//       returned by `const orvanta::assets::Table& ns::name()`, with the
//       content-security-policy hashes of the page scripts (.js files) and of
//       each HTML page's inline script elements.
//   orvanta-embed --blob FILE --out FILE.cpp --function ns::name
//       One file's raw bytes, returned by `std::string_view ns::name()`.
#include <brotli/encode.h>
#include <openssl/evp.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + p.string());
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string compress(const std::string& data, int quality) {
    std::size_t size = BrotliEncoderMaxCompressedSize(data.size());
    if (size == 0) size = data.size() + 1024;
    std::string out(size, '\0');
    int window = BROTLI_DEFAULT_WINDOW;
    while (window < BROTLI_MAX_WINDOW_BITS && (std::size_t{1} << window) < data.size()) ++window;
    if (!BrotliEncoderCompress(quality, window, BROTLI_MODE_GENERIC, data.size(),
                               reinterpret_cast<const std::uint8_t*>(data.data()), &size,
                               reinterpret_cast<std::uint8_t*>(out.data())))
        throw std::runtime_error("brotli compression failed");
    out.resize(size);
    return out;
}

// The policy's hash source form: 'sha256-<standard Base64 of the digest>'.
std::string csp_hash(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (!EVP_Digest(bytes.data(), bytes.size(), digest, &len, EVP_sha256(), nullptr))
        throw std::runtime_error("sha256 failed");
    std::string b64(4 * ((len + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(b64.data()), digest, static_cast<int>(len));
    b64.resize(static_cast<std::size_t>(n));
    return "'sha256-" + b64 + "'";
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool starts_icase(std::string_view text, std::size_t at, std::string_view prefix) {
    if (at > text.size() || text.size() - at < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (lower(text[at + i]) != prefix[i]) return false;
    return true;
}

std::size_t find_icase(std::string_view text, std::string_view needle, std::size_t from) {
    for (std::size_t i = from; i + needle.size() <= text.size(); ++i)
        if (starts_icase(text, i, needle)) return i;
    return std::string_view::npos;
}

// The browser's input stream turns CR LF and lone CR into LF before the
// script text exists, so the hash is taken over the normalised text.
std::string normalise_newlines(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r') {
            out += '\n';
            if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The text of every script element without a src attribute, in document order.
std::vector<std::string> inline_scripts(std::string_view html) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while ((i = html.find('<', i)) != std::string_view::npos) {
        if (html.compare(i, 4, "<!--") == 0) {
            auto end = html.find("-->", i + 4);
            if (end == std::string_view::npos) break;
            i = end + 3;
            continue;
        }
        if (!starts_icase(html, i, "<script") || i + 7 >= html.size() ||
            !(is_space(html[i + 7]) || html[i + 7] == '>' || html[i + 7] == '/')) {
            ++i;
            continue;
        }
        std::size_t p = i + 7;
        bool has_src = false;
        bool closed = false;
        while (p < html.size()) {
            while (p < html.size() && (is_space(html[p]) || html[p] == '/')) ++p;
            if (p >= html.size()) break;
            if (html[p] == '>') {
                ++p;
                closed = true;
                break;
            }
            std::string name;
            while (p < html.size() && !is_space(html[p]) && html[p] != '=' && html[p] != '>' && html[p] != '/')
                name += lower(html[p++]);
            while (p < html.size() && is_space(html[p])) ++p;
            if (p < html.size() && html[p] == '=') {
                ++p;
                while (p < html.size() && is_space(html[p])) ++p;
                if (p < html.size() && (html[p] == '"' || html[p] == '\'')) {
                    char q = html[p++];
                    auto end = html.find(q, p);
                    p = end == std::string_view::npos ? html.size() : end + 1;
                } else {
                    while (p < html.size() && !is_space(html[p]) && html[p] != '>') ++p;
                }
            }
            if (name == "src") has_src = true;
        }
        if (!closed) break;
        auto end = find_icase(html, "</script", p);
        if (end == std::string_view::npos) end = html.size();
        if (!has_src) out.push_back(normalise_newlines(html.substr(p, end - p)));
        i = end;
    }
    return out;
}

// A C++ string literal holding arbitrary bytes, split over lines.
void write_literal(std::ostream& os, std::string_view bytes) {
    std::size_t col = 0;
    os << "\"";
    for (unsigned char c : bytes) {
        if (col >= 120) {
            os << "\"\n\"";
            col = 0;
        }
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?') {
            os << static_cast<char>(c);
            ++col;
        } else {
            char buf[5];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            os << buf;
            col += 4;
        }
    }
    os << "\"";
}

std::pair<std::string, std::string> split_function(const std::string& qualified) {
    auto pos = qualified.rfind("::");
    if (pos == std::string::npos) return {"", qualified};
    return {qualified.substr(0, pos), qualified.substr(pos + 2)};
}

struct Entry {
    std::string key;
    std::string data;
    std::string packed;
    std::vector<std::string> page_hashes;
};

int embed_dist(const fs::path& dist, const fs::path& out_path, const std::string& function, int quality) {
    std::vector<Entry> entries;
    for (const auto& item : fs::recursive_directory_iterator(dist)) {
        if (!item.is_regular_file()) continue;
        Entry e;
        e.key = "/" + fs::relative(item.path(), dist).generic_string();
        e.data = read_file(item.path());
        entries.push_back(std::move(e));
    }
    if (entries.empty()) throw std::runtime_error("no files under " + dist.string());
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });

    // Compress in parallel: the largest scripts dominate at the highest quality.
    unsigned workers = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    std::atomic<std::size_t> next{0};
    std::vector<std::future<void>> jobs;
    for (unsigned w = 0; w < workers; ++w)
        jobs.push_back(std::async(std::launch::async, [&] {
            for (std::size_t i; (i = next++) < entries.size();) entries[i].packed = compress(entries[i].data, quality);
        }));
    for (auto& j : jobs) j.get();

    std::vector<std::string> script_hashes;
    std::size_t packed_total = 0, raw_total = 0;
    for (auto& e : entries) {
        if (e.key.ends_with(".js")) script_hashes.push_back(csp_hash(e.data));
        if (e.key.ends_with(".html"))
            for (const auto& script : inline_scripts(e.data)) e.page_hashes.push_back(csp_hash(script));
        packed_total += e.packed.size();
        raw_total += e.data.size();
    }

    auto [ns, name] = split_function(function);
    std::ostringstream os;
    os << "// Generated by orvanta-embed from the page build; do not edit.\n"
       << "// " << entries.size() << " files, " << packed_total << " bytes packed, " << raw_total << " unpacked.\n"
       << "#include <span>\n#include <string_view>\n\n#include \"main/assets.hpp\"\n\n";
    os << "namespace {\nusing orvanta::assets::File;\n\n";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        os << "const char d" << i << "[] =\n";
        write_literal(os, entries[i].packed);
        os << ";\n";
        if (!entries[i].page_hashes.empty()) {
            os << "constexpr std::string_view h" << i << "[] = {\n";
            for (const auto& h : entries[i].page_hashes) os << "    \"" << h << "\",\n";
            os << "};\n";
        }
    }
    os << "\nconst File kFiles[] = {\n";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        os << "    {";
        write_literal(os, e.key);
        os << ", std::string_view(d" << i << ", " << e.packed.size() << "), " << e.data.size() << ", ";
        if (e.page_hashes.empty()) os << "{}";
        else os << "std::span<const std::string_view>(h" << i << ")";
        os << "},\n";
    }
    os << "};\n\n";
    if (script_hashes.empty()) {
        os << "constexpr std::span<const std::string_view> kScriptHashes{};\n";
    } else {
        os << "constexpr std::string_view kScriptHashes[] = {\n";
        for (const auto& h : script_hashes) os << "    \"" << h << "\",\n";
        os << "};\n";
    }
    os << "}  // namespace\n\n";
    if (!ns.empty()) os << "namespace " << ns << " {\n";
    os << "const orvanta::assets::Table& " << name << "();\n"
       << "const orvanta::assets::Table& " << name << "() {\n"
       << "    static const orvanta::assets::Table table{std::span<const File>(kFiles), std::span<const "
          "std::string_view>(kScriptHashes)};\n"
       << "    return table;\n}\n";
    if (!ns.empty()) os << "}  // namespace " << ns << "\n";

    std::ofstream out(out_path, std::ios::binary | std::ios::trunc);
    out << os.str();
    if (!out) throw std::runtime_error("cannot write " + out_path.string());
    std::cout << "orvanta-embed: " << entries.size() << " files, " << packed_total << " bytes packed (" << raw_total
              << " unpacked), " << script_hashes.size() << " script hashes\n";
    return 0;
}

int embed_blob(const fs::path& file, const fs::path& out_path, const std::string& function) {
    std::string data = read_file(file);
    auto [ns, name] = split_function(function);
    std::ostringstream os;
    os << "// Generated by orvanta-embed from " << file.filename().string() << "; do not edit.\n"
       << "#include <string_view>\n\n";
    if (!ns.empty()) os << "namespace " << ns << " {\n";
    os << "std::string_view " << name << "();\nstd::string_view " << name << "() {\n    static const char data[] =\n";
    write_literal(os, data);
    os << ";\n    return std::string_view(data, " << data.size() << ");\n}\n";
    if (!ns.empty()) os << "}  // namespace " << ns << "\n";
    std::ofstream out(out_path, std::ios::binary | std::ios::trunc);
    out << os.str();
    if (!out) throw std::runtime_error("cannot write " + out_path.string());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dist, blob, out, function;
    int quality = 11;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::runtime_error("missing value after " + std::string(a));
            return argv[++i];
        };
        try {
            if (a == "--dist") dist = value();
            else if (a == "--blob") blob = value();
            else if (a == "--out") out = value();
            else if (a == "--function") function = value();
            else if (a == "--quality") quality = std::stoi(value());
            else throw std::runtime_error("unknown option " + std::string(a));
        } catch (const std::exception& e) {
            std::cerr << "orvanta-embed: " << e.what() << "\n";
            return 2;
        }
    }
    if (out.empty() || function.empty() || dist.empty() == blob.empty()) {
        std::cerr
            << "usage: orvanta-embed (--dist DIR | --blob FILE) --out FILE.cpp --function ns::name [--quality 0-11]\n";
        return 2;
    }
    try {
        return dist.empty() ? embed_blob(blob, out, function) : embed_dist(dist, out, function, quality);
    } catch (const std::exception& e) {
        std::cerr << "orvanta-embed: " << e.what() << "\n";
        return 1;
    }
}
