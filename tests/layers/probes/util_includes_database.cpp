// Must not build: the lowest layer includes the database.
#include "database/connection.hpp"
