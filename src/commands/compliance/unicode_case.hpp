#pragma once
// Full Unicode upper-casing (root locale) for the compliance commands.
#include <string>
#include <string_view>

namespace orvanta::compliance::detail {

std::string unicode_upper(std::string_view text);

}  // namespace orvanta::compliance::detail
