#pragma once
// Operator account records.
#include <cstdint>
#include <optional>
#include <string>

namespace orvanta {

// One account; the password digest is never part of it.
struct User {
    std::int64_t id = 0;
    std::string username;
    std::string role;
    std::string created_at;
};

}  // namespace orvanta
