#include "bridge/dispatcher.hpp"

namespace orvanta {

void register_user_commands(CommandTable& t) {
    (void)t;
}

}  // namespace orvanta
