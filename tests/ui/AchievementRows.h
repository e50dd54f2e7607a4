#pragma once

// The achievement tables' rows the achievement window's tests make: an achievement of a kind
// (listed, target 10, named "A<id>", its progress optionally linked to another's record) and a
// level award row with its score threshold.

#include <string>

#include "config/TableConfigs.h"
#include "config/achieve/AchieveRecords.h"

namespace achievementrows {

inline const config::achieve::AchievementConfig* achievement(int id, int kind, int weight,
                                                             const config::achieve::AchievementConfig* link = nullptr) {
    auto* r = new config::achieve::AchievementConfig;
    r->Id = id;
    r->Kind = kind;
    r->Weight = weight;
    r->Listed = true;
    r->TargetValue = 10;
    r->Name = "A" + std::to_string(id);
    r->ProgressSource = link;
    zeph::xconf::TableConfigs::registerConf(config::achieve::AchievementConfig::runtime_typeid(), r);
    return r;
}

inline void award(int level, int threshold) {
    auto* r = new config::achieve::AchievementAwardConfig;
    r->Id = level * 10000 + 163;
    r->Level = level;
    r->MaxScore = threshold;
    zeph::xconf::TableConfigs::registerConf(config::achieve::AchievementAwardConfig::runtime_typeid(), r);
}

}  // namespace achievementrows
