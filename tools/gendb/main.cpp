// orvanta-gendb: writes a large, realistic database for benchmarks and for
// trying the application at a distributor's real size.
//
//   orvanta-gendb --out PATH [--scale F] [--seed N] [--end YYYY-MM-DD]
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>

#include "generator.hpp"

namespace {

// Turns the command line into an Options value, passes it to generate() with a progress callback,
// and prints the returned counts as a summary. An argument error ends in usage(), whose 2 becomes
// the exit code; an exception from generation gives 1 and success gives 0. Progress and errors go
// to stderr, so stdout carries just the summary. Scale and times go through the two number
// helpers, which keeps a decimal comma out of input and output.
int usage(const char* why) {
    if (why) std::fprintf(stderr, "orvanta-gendb: %s\n", why);
    std::fprintf(stderr,
                 "usage: orvanta-gendb --out PATH [--scale F] [--seed N] [--end YYYY-MM-DD]\n"
                 "  --out    the database file to create (must not exist)\n"
                 "  --scale  size factor, 1 = 2,000 customers, 20,000 items, 200,000 batches,\n"
                 "           150,000 invoices of 1,000,000 lines, 30,000 purchases, 200,000 vouchers\n"
                 "  --seed   random seed (default 1); the same seed, scale, end date and TZ give the same rows\n"
                 "  --end    the day trading stops (local date; default today): three years before it\n");
    return 2;
}

// A whole argument as a number, read and written with a point whatever the
// process locale.
template <class Number>
bool read_number(const char* text, Number& out) {
    const char* end = text + std::strlen(text);
    const auto [ptr, ec] = std::from_chars(text, end, out);
    // from_chars stops at the first character it cannot use and still reports success, so "12x"
    // yields 12 with ptr short of end and is refused here. Empty text fails through ec.
    return ec == std::errc() && ptr == end && ptr != text;
}
std::string number_text(double value, int decimals = -1) {
    char buf[64];
    // With negative decimals the shortest text that reads back as the same value is written, so
    // 0.5 gives "0.5"; with decimals 1, 12.34 gives "12.3".
    const auto [ptr, ec] = decimals < 0
                               ? std::to_chars(buf, buf + sizeof buf, value)
                               : std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    // to_chars writes no terminating zero, so the string is cut at ptr. A value too long for the
    // buffer, such as 1e70 in fixed form, becomes "?".
    return ec == std::errc() ? std::string(buf, ptr) : std::string("?");
}

}  // namespace

int main(int argc, char** argv) {
    orvanta::gendb::Options opt;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // Taking a value also advances i, so the loop does not read it again as an option. After
        // the last argument it returns null and leaves i alone.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--help" || a == "-h") return usage(nullptr);
        if (a == "--out") {
            if (!(v = value())) return usage("--out needs a path");
            opt.out = v;
        } else if (a == "--scale") {
            if (!(v = value())) return usage("--scale needs a number");
            if (!read_number(v, opt.scale)) return usage("--scale needs a number");
        } else if (a == "--seed") {
            if (!(v = value())) return usage("--seed needs a number");
            if (!read_number(v, opt.seed)) return usage("--seed needs a number");
        } else if (a == "--end") {
            if (!(v = value())) return usage("--end needs a date");
            // Kept as text; the date is not checked in this loop.
            opt.end_date = v;
        } else {
            // The temporary string lives until usage() has returned, so the pointer stays valid.
            return usage(("unknown argument " + std::string(a)).c_str());
        }
    }
    if (opt.out.empty()) return usage("--out is required");
    const auto t0 = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(); };
    try {
        const auto c = orvanta::gendb::generate(opt, [&](std::string_view line) {
            // The view need not end in a zero, so its length is passed as the precision. At 3.2
            // seconds the prefix is "[   3.2s]".
            std::fprintf(stderr, "[%6ss] %.*s\n", number_text(elapsed(), 1).c_str(), static_cast<int>(line.size()),
                         line.data());
        });
        // Variadic arguments are not converted to match the format, so each count is cast to the
        // type %lld expects.
        std::printf(
            "%s (scale %s, seed %llu) in %s s\n"
            "  suppliers %lld, salesmen %lld, bookers %lld, customers %lld, items %lld\n"
            "  purchases %lld, batches %lld (%lld with stock)\n"
            "  invoices %lld (%lld dummy memos), lines %lld stored as %lld rows\n"
            "  sales returns %lld (%lld rows), purchase returns %lld (%lld rows)\n"
            "  vouchers %lld, AML vault rows %lld, audit rows %lld\n",
            opt.out.c_str(), number_text(opt.scale).c_str(), static_cast<unsigned long long>(opt.seed),
            number_text(elapsed(), 1).c_str(), static_cast<long long>(c.suppliers), static_cast<long long>(c.salesmen),
            static_cast<long long>(c.bookers), static_cast<long long>(c.customers), static_cast<long long>(c.items),
            static_cast<long long>(c.purchases), static_cast<long long>(c.batches),
            static_cast<long long>(c.batches_with_stock), static_cast<long long>(c.invoices),
            static_cast<long long>(c.dummy_invoices), static_cast<long long>(c.invoice_lines),
            static_cast<long long>(c.invoice_rows), static_cast<long long>(c.sales_returns),
            static_cast<long long>(c.sales_return_rows), static_cast<long long>(c.purchase_returns),
            static_cast<long long>(c.purchase_return_rows), static_cast<long long>(c.vouchers),
            static_cast<long long>(c.vault_rows), static_cast<long long>(c.audit_rows));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orvanta-gendb: %s\n", e.what());
        return 1;
    }
    return 0;
}
