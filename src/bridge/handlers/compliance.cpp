#include "bridge/dispatcher.hpp"

namespace orvanta {

void register_compliance_commands(CommandTable& t) {
    (void)t;
}

}  // namespace orvanta
