/*
 * Declares one registration function per package, all with the same name and signature and told
 * apart only by their namespace. Adding a package takes a declaration here, a definition in that
 * namespace and a call in registerAllPackages.
 */
#pragma once

namespace config {

// A forward declaration is enough because the dispatch is only passed by reference here; code that
// calls its members needs the full definition.
class TableDispatch;

// Each package declares its record classes to the dispatch by file name in its own
// config/<package>/Register.cpp; the list of all packages is in config/Packages.cpp.
void registerAllPackages(TableDispatch& d);

namespace achieve {
void registerTables(TableDispatch& d);
}
namespace activity {
void registerTables(TableDispatch& d);
}
namespace ai {
void registerTables(TableDispatch& d);
}
namespace common {
void registerTables(TableDispatch& d);
}
namespace equip {
void registerTables(TableDispatch& d);
}
namespace fight {
void registerTables(TableDispatch& d);
}
namespace genius {
void registerTables(TableDispatch& d);
}
namespace guild {
void registerTables(TableDispatch& d);
}
namespace hero {
void registerTables(TableDispatch& d);
}
namespace item {
void registerTables(TableDispatch& d);
}
namespace map {
// This is config::map, distinct from std::map as long as no scope makes both names visible
// unqualified.
void registerTables(TableDispatch& d);
}
namespace mapeditor {
void registerTables(TableDispatch& d);
}
namespace pet {
void registerTables(TableDispatch& d);
}
namespace petfight {
void registerTables(TableDispatch& d);
}
namespace petspecial {
void registerTables(TableDispatch& d);
}
namespace recharge {
void registerTables(TableDispatch& d);
}
namespace resource {
void registerTables(TableDispatch& d);
}
namespace Role {
// Reaches the profile tables only; registerAllPackages calls registerRewardTables separately.
void registerTables(TableDispatch& d);
}
namespace shop {
void registerTables(TableDispatch& d);
}
namespace skill {
void registerTables(TableDispatch& d);
}
namespace task {
void registerTables(TableDispatch& d);
}
namespace vip {
void registerTables(TableDispatch& d);
}

}  // namespace config
