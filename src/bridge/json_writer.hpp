#pragma once
// Compact JSON writer with the exact number and escape forms the pages rely on.
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "util/json_text.hpp"

namespace orvanta::json {

namespace detail {
// One value written at `p`, which has room for it (see room()); the end.
inline constexpr std::size_t kIntRoom = 20;    // "-9223372036854775808"
inline constexpr std::size_t kFloatRoom = 32;  // "-1.2345678901234567e-308", "0.0000…" and "null"
char* put_int(char* p, std::int64_t value);
char* put_float(char* p, double value);  // the form of write_float
}  // namespace detail

void write_string(std::string& out, std::string_view text);
void write_int(std::string& out, std::int64_t value);
// Shortest round-trip digits; integral values keep ".0"; NaN/inf become null.
void write_float(std::string& out, double value);
std::string float_text(double value);  // same digits, for texts such as "floating point `5.0`"

inline void write_value(std::string& out, std::int64_t v) { write_int(out, v); }
inline void write_value(std::string& out, int v) { write_int(out, v); }
inline void write_value(std::string& out, double v) { write_float(out, v); }
inline void write_value(std::string& out, bool v) { out += v ? "true" : "false"; }
inline void write_value(std::string& out, const std::string& v) { write_string(out, v); }
inline void write_value(std::string& out, std::string_view v) { write_string(out, v); }
inline void write_value(std::string& out, const char* v) { write_string(out, v); }
inline void write_value(std::string& out, std::nullptr_t) { out += "null"; }

// A record is written by its free write_json(out, record), found next to the
// record's type (bridge/records/).
template <class T>
concept JsonRecord = requires(const T& r, std::string& out) {
    write_json(out, r);
};

template <JsonRecord T>
void write_value(std::string& out, const T& record) {
    write_json(out, record);
}

template <class T>
void write_value(std::string& out, const std::optional<T>& v) {
    if (v) write_value(out, *v);
    else out += "null";
}

template <class T>
void write_value(std::string& out, const std::vector<T>& list) {
    out += '[';
    bool first = true;
    for (const auto& e : list) {
        if (!first) out += ',';
        first = false;
        write_value(out, e);
    }
    out += ']';
}

// A string-to-string map (the settings map) as an object.
void write_value(std::string& out, const std::map<std::string, std::string>& m);

// Writes a JSON array element by element, as a list is read.
class ListWriter {
public:
    explicit ListWriter(std::string& out) : out_(out) { out_ += '['; }
    template <class T>
    void item(const T& value) {
        if (!first_) out_ += ',';
        first_ = false;
        write_value(out_, value);
    }
    void end() { out_ += ']'; }

private:
    std::string& out_;
    bool first_ = true;
};

namespace detail {

// The plain values a field writes in one piece: numbers, flags and texts,
// and their optionals.
template <class T>
inline constexpr bool kPlain =
    std::is_same_v<T, std::int64_t> || std::is_same_v<T, int> || std::is_same_v<T, double> || std::is_same_v<T, bool> ||
    std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>;
template <class T>
inline constexpr bool kPlain<std::optional<T>> = kPlain<T>;

// The most characters put() may write for the value.
inline std::size_t room(std::int64_t) { return kIntRoom; }
inline std::size_t room(int) { return kIntRoom; }
inline std::size_t room(double) { return kFloatRoom; }
inline std::size_t room(bool) { return 5; }
inline std::size_t room(std::string_view v) { return 6 * v.size() + 2; }
template <class T>
std::size_t room(const std::optional<T>& v) {
    return v ? room(*v) : 4;
}

inline char* put(char* p, std::int64_t v) { return put_int(p, v); }
inline char* put(char* p, int v) { return put_int(p, v); }
inline char* put(char* p, double v) { return put_float(p, v); }
inline char* put(char* p, bool v) {
    std::memcpy(p, v ? "true" : "false", v ? 4 : 5);
    return p + (v ? 4 : 5);
}
inline char* put(char* p, std::string_view v) { return jsontext::put_string(p, v); }
inline char* put(char* p, const std::string& v) { return jsontext::put_string(p, v); }
template <class T>
char* put(char* p, const std::optional<T>& v) {
    if (v) return put(p, *v);
    std::memcpy(p, "null", 4);
    return p + 4;
}

}  // namespace detail

// Writes one object field by field, in call order. Keys are the program's
// own field names, which need no escaping; a key taken from data goes
// through key() instead.
class ObjectWriter {
public:
    explicit ObjectWriter(std::string& out) : out_(out) { out_ += '{'; }
    template <class T>
    ObjectWriter& field(std::string_view key, const T& value) {
        // A plain value goes in with its `,"key":` in one append: the
        // writer's hot path on long lists.
        if constexpr (detail::kPlain<T>) {
            if (key.size() + 4 + detail::room(value) <= kPieceRoom) {
                char piece[kPieceRoom];
                char* p = piece;
                if (!first_) *p++ = ',';
                first_ = false;
                *p++ = '"';
                std::memcpy(p, key.data(), key.size());
                p += key.size();
                *p++ = '"';
                *p++ = ':';
                p = detail::put(p, value);
                out_.append(piece, static_cast<std::size_t>(p - piece));
                return *this;
            }
        }
        char buf[80];
        std::size_t n = 0;
        if (!first_) buf[n++] = ',';
        first_ = false;
        if (key.size() + 4 <= sizeof buf) {
            buf[n++] = '"';
            key.copy(buf + n, key.size());
            n += key.size();
            buf[n++] = '"';
            buf[n++] = ':';
            out_.append(buf, n);
        } else {
            out_.append(buf, n);
            out_ += '"';
            out_.append(key);
            out_.append("\":");
        }
        write_value(out_, value);
        return *this;
    }
    template <class T>
    ObjectWriter& key(std::string_view data_key, const T& value) {
        if (!first_) out_ += ',';
        first_ = false;
        write_string(out_, data_key);
        out_ += ':';
        write_value(out_, value);
        return *this;
    }
    void end() { out_ += '}'; }

private:
    static constexpr std::size_t kPieceRoom = 1024;
    std::string& out_;
    bool first_ = true;
};

template <class T>
std::string to_json(const T& value) {
    std::string out;
    out.reserve(128);
    write_value(out, value);
    return out;
}

}  // namespace orvanta::json
