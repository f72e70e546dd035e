#include "bridge/dispatcher.hpp"

namespace orvanta {

void register_master_commands(CommandTable& t) {
    (void)t;
}

}  // namespace orvanta
