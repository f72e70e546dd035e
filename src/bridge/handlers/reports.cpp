#include "bridge/dispatcher.hpp"

namespace orvanta {

void register_report_commands(CommandTable& t) { (void)t; }

}  // namespace orvanta
