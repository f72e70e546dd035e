// Must not build: security includes the database above it.
#include "database/connection.hpp"
