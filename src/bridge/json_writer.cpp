#include "bridge/json_writer.hpp"

#include "util/json_text.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace orvanta::json {

void write_string(std::string& out, std::string_view text) { jsontext::append_string(out, text); }

void write_int(std::string& out, std::int64_t value) {
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, res.ptr);
}

namespace {

// Appends the float form of a finite value; no allocation besides `out`.
void append_float(std::string& out, double value) {
    if (std::signbit(value)) out += '-';
    const double mag = std::fabs(value);
    if (mag == 0.0) {
        out += "0.0";
        return;
    }
    // Shortest round-trip digits in scientific form: d[.ddd]e[+-]X
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, mag, std::chars_format::scientific);
    const char* const sci_end = res.ptr;
    const char* epos = buf;
    while (epos != sci_end && *epos != 'e') ++epos;
    char digits[32];
    int n = 0;
    for (const char* q = buf; q != epos; ++q)
        if (*q != '.') digits[n++] = *q;
    while (n > 1 && digits[n - 1] == '0') --n;
    int exp = 0;
    const char* q = epos + 1;
    const bool neg_exp = q != sci_end && *q == '-';
    if (q != sci_end && (*q == '-' || *q == '+')) ++q;
    for (; q != sci_end; ++q) exp = exp * 10 + (*q - '0');
    if (neg_exp) exp = -exp;

    if (exp >= -5 && exp <= 15) {
        if (exp >= n - 1) {
            out.append(digits, static_cast<size_t>(n));
            out.append(static_cast<size_t>(exp - n + 1), '0');
            out += ".0";
        } else if (exp >= 0) {
            out.append(digits, static_cast<size_t>(exp + 1));
            out += '.';
            out.append(digits + exp + 1, static_cast<size_t>(n - exp - 1));
        } else {
            out += "0.";
            out.append(static_cast<size_t>(-exp - 1), '0');
            out.append(digits, static_cast<size_t>(n));
        }
    } else {
        out += digits[0];
        if (n > 1) {
            out += '.';
            out.append(digits + 1, static_cast<size_t>(n - 1));
        }
        out += 'e';
        out += exp < 0 ? '-' : '+';
        char ebuf[8];
        const auto er = std::to_chars(ebuf, ebuf + sizeof ebuf, exp < 0 ? -exp : exp);
        out.append(ebuf, er.ptr);
    }
}

}  // namespace

std::string float_text(double value) {
    std::string out;
    append_float(out, value);
    return out;
}

void write_float(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    append_float(out, value);
}

void write_value(std::string& out, const std::map<std::string, std::string>& m) {
    ObjectWriter w(out);
    for (const auto& [k, v] : m) w.key(k, v);
    w.end();
}

}  // namespace orvanta::json
