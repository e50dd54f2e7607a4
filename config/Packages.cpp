/*
 * Runs the packages' registrations one after another against a single dispatch. A package missing
 * from this list compiles and links, yet its tables are never declared to the dispatch by this
 * call.
 */
#include "config/Packages.h"

#include "config/Role/RegisterReward.h"

namespace config {

void registerAllPackages(TableDispatch& d) {
    achieve::registerTables(d);
    activity::registerTables(d);
    ai::registerTables(d);
    common::registerTables(d);
    equip::registerTables(d);
    fight::registerTables(d);
    genius::registerTables(d);
    guild::registerTables(d);
    hero::registerTables(d);
    item::registerTables(d);
    map::registerTables(d);
    mapeditor::registerTables(d);
    pet::registerTables(d);
    petfight::registerTables(d);
    petspecial::registerTables(d);
    recharge::registerTables(d);
    resource::registerTables(d);
    Role::registerTables(d);
    // Role has a second entry for its reward tables, since its registerTables covers only the
    // profile ones.
    Role::registerRewardTables(d);
    shop::registerTables(d);
    skill::registerTables(d);
    task::registerTables(d);
    vip::registerTables(d);
}

}  // namespace config
