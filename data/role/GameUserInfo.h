#pragma once

#include <string>

// The role as reported to the platform SDK.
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
