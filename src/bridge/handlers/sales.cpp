#include "bridge/dispatcher.hpp"

namespace orvanta {

void register_sales_commands(CommandTable& t) { (void)t; }

}  // namespace orvanta
