#include "bridge/dispatcher.hpp"

namespace orvanta {

void register_settings_commands(CommandTable& t) { (void)t; }

}  // namespace orvanta
