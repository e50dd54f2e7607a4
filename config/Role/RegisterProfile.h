#pragma once

namespace config {
class TableDispatch;
}

namespace config::Role {

// The profile tables of the package (config/Role/Profile.cpp).
void registerProfileTables(TableDispatch& d);

}  // namespace config::Role
