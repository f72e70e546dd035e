// Must not build: the database includes a command.
#include "commands/users/users.hpp"
