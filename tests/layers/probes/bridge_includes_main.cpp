// Must not build: the bridge includes the desktop shell.
#include "main/command_worker.hpp"
