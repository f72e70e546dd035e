#pragma once
// Operator accounts: creation, listing, password reset, deletion and login.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "commands/users/records.hpp"

namespace orvanta::users {

// The account list's statement, shared with the benchmark that runs it bare.
inline constexpr const char* kUsersSql = "SELECT id, username, role, created_at FROM users ORDER BY id ASC";

// The seven role names; any other role text is stored as invoice_maker.
bool is_role(const std::string& role);

// Trimmed (Unicode White_Space) and lower-cased.
std::string normalize_username(const std::string& username);

User create_user(const std::string& username, const std::string& password, const std::string& role);
// The accounts by id, one by one (the same record object, refilled), for a
// reply written while the rows are read.
void for_each_user(const std::function<void(const User&)>& fn);
bool reset_user_password(std::int64_t id, const std::string& new_password);
bool delete_user(std::int64_t id);
User login(const std::string& username, const std::string& password);

}  // namespace orvanta::users
