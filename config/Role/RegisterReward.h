#pragma once

namespace config {
class TableDispatch;
}

namespace config::Role {

// The reward tables and the reward module of the package (config/Role/Reward.cpp).
void registerRewardTables(TableDispatch& d);

}  // namespace config::Role
