#include "battle/model/CSkillValue.h"

#include "mapinfo/SMapInfo.h"
#include "battle/match/BattleManager.h"
#include "config/skill/SkillValues.h"

CSkillValue::CSkillValue(const config::skill::CommonValueType3* r, const SParseValueInfo* p) : row(r), param(p) {
    if (param || !row || !row->Value) return;
    if (const BattleManager* bm = BattleManager::ConstInstance()) param = bm->getMapInfo().GetParseValue(row->Value.get(), -1);
}
