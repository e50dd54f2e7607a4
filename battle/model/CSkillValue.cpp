/*
 * Binds a skill value's row to its map parameter once, at construction, and tells whether the
 * value stays the same on every reading.
 */
#include "battle/model/CSkillValue.h"

#include "mapinfo/ParseValueMgr.h"
#include "mapinfo/SMapInfo.h"
#include "battle/match/BattleManager.h"
#include "config/skill/SkillValues.h"

CSkillValue::CSkillValue(const config::skill::CommonValueType3* r, const SParseValueInfo* p) : row(r), param(p) {
    if (param || !row || !row->Value) return;
    if (const BattleManager* bm = BattleManager::ConstInstance()) param = bm->getMapInfo().GetParseValue(row->Value.get(), -1);
}

bool CSkillValue::fixed() const { return row && fixed(row->Type, row->Operation.get(), param); }

// An Operand of 0 stands for the skill's level, so such a step rules out a fixed value.
bool CSkillValue::fixed(int type, const config::skill::Operation* op, const SParseValueInfo* param) {
    return type > 999 && (!param || param->kind == SParseValueInfo::kInt) && type != 1002 && type != 1003 &&
           !(op && op->Operand == 0);
}
