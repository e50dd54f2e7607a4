/*
 * Forwards the package's common entry point to its profile tables.
 */
#include "config/Packages.h"
#include "config/Role/RegisterProfile.h"
#include "config/XconfDefinition.h"

namespace config::Role {

void registerTables(TableDispatch& d) { registerProfileTables(d); }

}  // namespace config::Role
