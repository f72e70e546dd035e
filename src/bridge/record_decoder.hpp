/*
 * Works from a table that pairs each key with a converter for one member. record_field builds an
 * entry from a member pointer, taking the record type, the optional flag and the conversion from
 * the member's declared type. decode_record then matches an object's keys against the table, or an
 * array's elements by position, and decode_record_list applies it to each element of a list.
 */
#pragma once
// Decodes argument records from their object or array JSON forms, given the
// record's name and its field list in declaration order. Failure details are
// thrown as decode::DecodeError.
//
//   static constexpr std::array kFields = {
//       record_field<&Line::item_id>("item_id"),
//       record_field<&Line::bonus>("bonus_quantity"),  // std::optional: may be left out
//   };
//   Line line = decode_record<Line>(value, "Line", kFields);
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "bridge/decode.hpp"

namespace orvanta {

template <class R>
struct RecordField {
    std::string_view key;
    // Waives only absence from the object form; the array form needs an element for this field
    // too.
    bool optional;  // "integer or none" / "number or none": may be absent from the object form
    // A plain function pointer hides the member's type, so fields of different types fit in one
    // constexpr array.
    void (*convert)(R&, const decode::Json&);
};

namespace detail {

template <class T>
struct member_of;
template <class R, class T>
struct member_of<T R::*> {
    using record = R;
    using type = T;
};

template <class T>
inline constexpr bool is_optional_v = false;
template <class T>
inline constexpr bool is_optional_v<std::optional<T>> = true;

// Types are matched exactly: std::optional<std::string>, for one, has no branch, and a member of
// that type stops compilation until one is added.
template <class T>
T convert_value(const decode::Json& v) {
    if constexpr (std::is_same_v<T, std::int64_t>) return decode::as_i64(v);
    else if constexpr (std::is_same_v<T, std::optional<std::int64_t>>) return decode::as_opt_i64(v);
    else if constexpr (std::is_same_v<T, double>) return decode::as_f64(v);
    else if constexpr (std::is_same_v<T, std::optional<double>>) return decode::as_opt_f64(v);
    else if constexpr (std::is_same_v<T, std::string>) return decode::as_string(v);
    else if constexpr (std::is_same_v<T, bool>) return decode::as_bool(v);
    else if constexpr (std::is_same_v<T, std::uint16_t>) return decode::as_u16(v);
    else if constexpr (std::is_same_v<T, std::vector<std::string>>) return decode::as_string_list(v);
    else static_assert(sizeof(T) == 0, "no JSON conversion for this field type");
}

}  // namespace detail

template <auto Member>
constexpr auto record_field(std::string_view key) {
    using R = typename detail::member_of<decltype(Member)>::record;
    using T = typename detail::member_of<decltype(Member)>::type;
    return RecordField<R>{key, detail::is_optional_v<T>,
                          [](R& r, const decode::Json& v) { r.*Member = detail::convert_value<T>(v); }};
}

template <class R, std::size_t N>
R decode_record(const decode::Json& v, std::string_view name, const std::array<RecordField<R>, N>& fields) {
    // An optional field that is left out keeps the value it gets here.
    R record{};
    if (v.is_object()) {
        std::array<bool, N> set{};
        // nlohmann keeps object keys sorted by byte value: the walk order.
        for (const auto& [key, value] : v.items()) {
            // A key that matches no field is skipped without an error.
            for (std::size_t i = 0; i < N; ++i) {
                if (fields[i].key != key) continue;
                if (set[i]) throw decode::DecodeError("duplicate field `" + std::string(key) + "`");
                fields[i].convert(record, value);
                set[i] = true;
                break;
            }
        }
        // Runs after every present key was converted, so a bad value is reported before a missing
        // field. Several missing fields are reported one at a time, the first in declaration
        // order.
        for (std::size_t i = 0; i < N; ++i)
            if (!set[i] && !fields[i].optional)
                throw decode::DecodeError("missing field `" + std::string(fields[i].key) + "`");
        return record;
    }
    if (v.is_array()) {
        const std::size_t n = v.size();
        for (std::size_t i = 0; i < N; ++i) {
            // Checked as the walk goes, so a bad early element is reported before a short length.
            // Two good elements for a seven-field record give "invalid length 2, expected struct
            // ... with 7 elements".
            if (i >= n)
                throw decode::DecodeError("invalid length " + std::to_string(n) + ", expected struct " +
                                          std::string(name) + " with " + std::to_string(N) + " elements");
            fields[i].convert(record, v[i]);
        }
        if (n > N)
            throw decode::DecodeError("invalid length " + std::to_string(n) + ", expected fewer elements in array");
        return record;
    }
    // No return follows, so this path depends on invalid_type throwing.
    decode::invalid_type(v, "struct " + std::string(name));
}

template <class R, std::size_t N>
std::vector<R> decode_record_list(const decode::Json& v, std::string_view name,
                                  const std::array<RecordField<R>, N>& fields) {
    if (!v.is_array()) decode::invalid_type(v, "a sequence");
    std::vector<R> out;
    out.reserve(v.size());
    // One bad element fails the whole list, and the message does not get its index here. An empty
    // array gives an empty vector.
    for (const auto& e : v) out.push_back(decode_record<R>(e, name, fields));
    return out;
}

}  // namespace orvanta
