#include "config/Packages.h"
#include "config/XconfDefinition.h"

namespace config::petspecial {

// No record class of this package is built yet: its tables are skipped at load.
void registerTables(TableDispatch& d) {}

}  // namespace config::petspecial
