/*
 * Connects the account and audit commands to the functions that carry them out. Arguments are read
 * by name into locals, in a fixed order, and passed on by position; results come back as JSON
 * text. The user list alone is streamed row by row instead of being encoded from a finished
 * result.
 */
#include "bridge/records/users.hpp"
#include "bridge/dispatcher.hpp"
#include "bridge/json_writer.hpp"
#include "bridge/list_reply.hpp"
#include "commands/audit/audit.hpp"
#include "commands/users/users.hpp"

namespace orvanta {

void register_user_commands(CommandTable& t) {
    t.add("create_user", [](const ArgReader& a) {
        auto username = a.text("username");
        auto password = a.text("passwordPass");
        auto role = a.text("role");
        return json::to_json(users::create_user(username, password, role));
    });
    // for_each_user is given a sink and each row is written as it arrives, so no vector of users
    // is built here. With no rows the reply is [].
    t.add("get_users", [](const ArgReader&) { return list_reply<User>(users::for_each_user); });
    t.add("reset_user_password", [](const ArgReader& a) {
        auto id = a.integer("id");
        auto password = a.text("newPassword");
        return json::to_json(users::reset_user_password(id, password));
    });
    t.add("delete_user", [](const ArgReader& a) {
        auto id = a.integer("id");
        return json::to_json(users::delete_user(id));
    });
    t.add("login", [](const ArgReader& a) {
        auto username = a.text("username");
        auto password = a.text("passwordPass");
        return json::to_json(users::login(username, password));
    });
    t.add("get_audit_history", [](const ArgReader& a) {
        auto type = a.text("entityType");
        // Read as text, unlike the integer id of the user commands, so a numeric id has to arrive
        // in text form.
        auto id = a.text("entityId");
        return json::to_json(audit::get_audit_history(type, id));
    });
    t.add("log_audit_entry", [](const ArgReader& a) {
        auto type = a.text("entityType");
        auto id = a.text("entityId");
        auto action = a.text("action");
        // These four come from the same reader and share one type, so swapping two of them in the
        // call below would still compile.
        auto old_values = a.opt_text("oldValues");
        auto new_values = a.opt_text("newValues");
        auto modified_by = a.opt_text("modifiedBy");
        auto notes = a.opt_text("notes");
        return json::to_json(audit::log_audit_entry(type, id, action, old_values, new_values, modified_by, notes));
    });
}

}  // namespace orvanta
