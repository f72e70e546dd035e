#include "bridge/dispatcher.hpp"

namespace orvanta {

// Each area registers the handlers of its commands; a command is registered
// only once its body exists.
void register_user_commands(CommandTable&);
void register_master_commands(CommandTable&);
void register_compliance_commands(CommandTable&);
void register_sales_commands(CommandTable&);
void register_purchasing_commands(CommandTable&);
void register_report_commands(CommandTable&);
void register_settings_commands(CommandTable&);

const CommandTable& command_table() {
    static const CommandTable table = [] {
        CommandTable t;
        register_user_commands(t);
        register_master_commands(t);
        register_compliance_commands(t);
        register_sales_commands(t);
        register_purchasing_commands(t);
        register_report_commands(t);
        register_settings_commands(t);
        return t;
    }();
    return table;
}

}  // namespace orvanta
