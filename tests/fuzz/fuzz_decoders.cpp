// The argument decoders over any JSON value: each one gives its value or
// fails with its detail (an "invalid args" text through the argument reader);
// no other exception escapes and nothing reads out of bounds.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "bridge/args.hpp"
#include "bridge/decode.hpp"
#include "bridge/payload.hpp"
#include "bridge/records/inputs.hpp"

namespace {

using orvanta::decode::Json;

template <class F>
void expect_value_or_detail(const char* what, F f) {
    try {
        f();
    } catch (const orvanta::decode::DecodeError& e) {
        if (std::string_view(e.what()).empty()) {
            std::fprintf(stderr, "%s failed without a detail\n", what);
            std::abort();
        }
    }
}

template <class F>
void expect_value_or_invalid_args(F f) {
    try {
        f();
    } catch (const orvanta::ArgumentError& e) {
        if (!std::string_view(e.what()).starts_with("invalid args `")) {
            std::fprintf(stderr, "argument failure without its prefix: %s\n", e.what());
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Json v = Json::parse(text, nullptr, false);
    if (v.is_discarded()) return -1;

    using namespace orvanta::decode;
    (void)describe(v);
    expect_value_or_detail("as_string", [&] { as_string(v); });
    expect_value_or_detail("as_i64", [&] { as_i64(v); });
    expect_value_or_detail("as_f64", [&] { as_f64(v); });
    expect_value_or_detail("as_bool", [&] { as_bool(v); });
    expect_value_or_detail("as_u16", [&] { as_u16(v); });
    expect_value_or_detail("as_string_list", [&] { as_string_list(v); });
    expect_value_or_detail("as_string_map", [&] { as_string_map(v); });
    expect_value_or_detail("as_opt_i64", [&] { as_opt_i64(v); });
    expect_value_or_detail("as_opt_f64", [&] { as_opt_f64(v); });

    namespace in = orvanta::inputs;
    expect_value_or_detail("invoice item", [&] { in::decode_invoice_item(v); });
    expect_value_or_detail("purchase item", [&] { in::decode_purchase_item(v); });
    expect_value_or_detail("sales return item", [&] { in::decode_sales_return_item(v); });
    expect_value_or_detail("purchase return item", [&] { in::decode_purchase_return_item(v); });
    expect_value_or_detail("wizard data", [&] { in::decode_first_run_wizard_data(v); });
    expect_value_or_detail("invoice items", [&] { in::decode_invoice_items(v); });
    expect_value_or_detail("purchase items", [&] { in::decode_purchase_items(v); });
    expect_value_or_detail("sales return items", [&] { in::decode_sales_return_items(v); });
    expect_value_or_detail("purchase return items", [&] { in::decode_purchase_return_items(v); });

    // The argument reader over the value as a call's payload: every key it
    // holds (and one it does not) read as each kind of argument.
    const orvanta::Payload payload = orvanta::Payload::from_json(v);
    const orvanta::ArgReader args("fuzz_command", payload);
    std::vector<std::string> keys{"missing"};
    if (v.is_object())
        for (const auto& [key, value] : v.items()) keys.push_back(key);
    for (const auto& key : keys) {
        expect_value_or_invalid_args([&] { args.text(key); });
        expect_value_or_invalid_args([&] { args.opt_text(key); });
        expect_value_or_invalid_args([&] { args.integer(key); });
        expect_value_or_invalid_args([&] { args.opt_integer(key); });
        expect_value_or_invalid_args([&] { args.number(key); });
        expect_value_or_invalid_args([&] { args.opt_number(key); });
        expect_value_or_invalid_args([&] { args.boolean(key); });
        expect_value_or_invalid_args([&] { args.port(key); });
        expect_value_or_invalid_args([&] { args.string_map(key); });
        expect_value_or_invalid_args([&] { args.record(key, in::decode_invoice_items); });
        expect_value_or_invalid_args([&] { args.record(key, in::decode_first_run_wizard_data); });
    }
    return 0;
}
