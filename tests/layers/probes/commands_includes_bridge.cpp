// Must not build: a command includes the bridge.
#include "bridge/dispatcher.hpp"
