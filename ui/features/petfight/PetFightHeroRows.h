#pragma once

// The hero roster row that speaks for a hero card: of the rows with an entity, switched on and
// linked to that card, the last one in table order. Worked out once for all cards.

#include <map>

#include "config/TableConfigs.h"
#include "config/hero/HeroRosterRecords.h"
#include "config/skill/EnhanceRecords.h"

namespace petfight {

inline std::map<int, const config::hero::HeroSelectConfig*> lastHeroRows() {
    std::map<int, const config::hero::HeroSelectConfig*> out;
    for (const auto& [id, conf] :
         zeph::xconf::TableConfigs::getTableConf_internal(config::hero::HeroSelectConfig::runtime_typeid())) {
        const auto* r = static_cast<const config::hero::HeroSelectConfig*>(conf);
        if (r != nullptr && r->Entity != nullptr && r->Enabled && r->Enhance != nullptr) out[r->Enhance->Id] = r;
    }
    return out;
}

}  // namespace petfight
