#include "bridge/dispatcher.hpp"

namespace orvanta {

void register_purchasing_commands(CommandTable& t) { (void)t; }

}  // namespace orvanta
