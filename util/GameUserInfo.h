#pragma once

#include <string>

// The role as reported to the platform SDK: eight texts and one number, in the order the SDK
// takes them. Shared by the role store, which fills it, and the platform layer, which sends it.
struct GameUserInfo {
    std::string roleName;
    std::string roleId;
    std::string roleLevel;
    std::string zoneId;
    std::string serverName;
    std::string vipLevel;
    std::string guildId;
    std::string balance;
    int createTime = 0;
};
