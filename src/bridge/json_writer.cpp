/*
 * Turns numbers, texts and string maps into JSON characters. The put functions write into room
 * supplied by the caller and return the new end, without a terminator; the write functions wrap
 * them with a local buffer and append the result to the growing text.
 */
#include "bridge/json_writer.hpp"

#include "util/json_text.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace orvanta::json {

void write_string(std::string& out, std::string_view text) { jsontext::append_string(out, text); }

namespace detail {

char* put_int(char* p, std::int64_t value) { return std::to_chars(p, p + 20, value).ptr; }

char* put_float(char* p, double value) {
    if (!std::isfinite(value)) {
        std::memcpy(p, "null", 4);
        return p + 4;
    }
    // The sign bit is tested rather than value < 0, so negative zero comes out as -0.0.
    if (std::signbit(value)) *p++ = '-';
    const double mag = std::fabs(value);
    if (mag == 0.0) {
        std::memcpy(p, "0.0", 3);
        return p + 3;
    }
    // Shortest round-trip digits in scientific form: d[.ddd]e[+-]X
    char buf[64];
    // For 1234.5 this gives 1.2345e+03: the loops below collect the digits 12345, so n is 5, and
    // exp is 3.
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

    const auto put = [&p](const char* from, int count) {
        std::memcpy(p, from, static_cast<std::size_t>(count));
        p += count;
    };
    const auto zeros = [&p](int count) {
        std::memset(p, '0', static_cast<std::size_t>(count));
        p += count;
    };
    // Values from 1e-5 up to but not including 1e16 are written without an exponent.
    if (exp >= -5 && exp <= 15) {
        if (exp >= n - 1) {
            // For 1200 the digits are 12 and exp is 3, so two zeros and .0 follow: 1200.0.
            put(digits, n);
            zeros(exp - n + 1);
            put(".0", 2);
        } else if (exp >= 0) {
            // For 1234.5 the first exp + 1 = 4 digits go before the point, giving 1234.5.
            put(digits, exp + 1);
            *p++ = '.';
            put(digits + exp + 1, n - exp - 1);
        } else {
            put("0.", 2);
            // For 0.00012 exp is -4, so three zeros stand between the point and the digits 12.
            zeros(-exp - 1);
            put(digits, n);
        }
    } else {
        *p++ = digits[0];
        if (n > 1) {
            *p++ = '.';
            put(digits + 1, n - 1);
        }
        *p++ = 'e';
        *p++ = exp < 0 ? '-' : '+';
        // The exponent is written again without padding, so 1e-07 becomes 1e-7.
        p = std::to_chars(p, p + 8, exp < 0 ? -exp : exp).ptr;
    }
    return p;
}

}  // namespace detail

void write_int(std::string& out, std::int64_t value) {
    char buf[detail::kIntRoom];
    // The returned end gives the length, as the buffer has no terminator.
    out.append(buf, detail::put_int(buf, value));
}

std::string float_text(double value) {
    char buf[detail::kFloatRoom];
    return std::string(buf, detail::put_float(buf, value));
}

void write_float(std::string& out, double value) {
    char buf[detail::kFloatRoom];
    out.append(buf, detail::put_float(buf, value));
}

void write_value(std::string& out, const std::map<std::string, std::string>& m) {
    ObjectWriter w(out);
    // Map keys are data, so they go through key(), which escapes them. They come out in sorted
    // order, and an empty map gives {}.
    for (const auto& [k, v] : m) w.key(k, v);
    w.end();
}

}  // namespace orvanta::json
