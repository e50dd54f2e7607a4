// Entity's score and statistics: score levels, level, experience and the custom counts.

#include "battle/model/Entity.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "battle/match/BattleManager.h"
#include "battle/match/LogicWorkshopMgr.h"
#include "battle/model/CBattleSceneManager.h"
#include "battle/model/CBuff.h"
#include "battle/model/CSkill.h"
#include "battle/model/EntityParts.h"
#include "battle/model/KorvoMathUtils.h"
#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "config/hero/EntityRecords.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "config/resource/ResourceRecords.h"
#include "config/skill/BuffRecords.h"
#include "config/skill/FunctionRecords.h"
#include "config/skill/SkillRecords.h"
#include "config/skill/SkillValues.h"
#include "events/LogicLog.h"
#include "events/Singleton.h"
#include "mapeditor/mapeditor.pb.h"
#include "util/SaturatingCast.h"
#include "util/TextNumber.h"

using entity_detail::entitySatAdd;
using korvo_util::saturatingToInt;
using zeph::xconf::TableConfigs;

// ---------------------------------------------------------------- score, level and counts

bool Entity::score_update(float) {
    // Climbs at most one level a call and returns true when it did. With levels at 0, 100 and 300,
    // a score of 350 at level 0 needs two calls to reach level 2; a third returns false, as no row
    // is left.
    BattleManager* bm = BattleManager::Instance();
    if (!bm) return false;
    const std::vector<int32_t>& t = bm->getScoreLevels();
    const int n = static_cast<int>(t.size());
    if (scoreLevel_ + 1 >= n || score_ < t[static_cast<std::size_t>(scoreLevel_ + 1)]) return false;
    scoreLevelUp(bm);
    return true;
}

// The caller must have checked that a next row exists, since the raised level indexes the table
// below. It is raised first, so the skill and hooks that follow see the new level.
void Entity::scoreLevelUp(BattleManager* bm) {
    const std::vector<int32_t>& t = bm->getScoreLevels();
    const int n = static_cast<int>(t.size());
    ++scoreLevel_;
    const BattleWorldHooks& h = BattleManager::hooks();
    if (scoreLevel_ == n - 1) {
        addSkill(kTopLevelSkill, 0, nullptr);
        if (h.onTopLevel) h.onTopLevel(key_, bm->getFrameCount());
    }
    // A death from here on costs only what lies above the level reached.
    if (h.setPlayOldScore) h.setPlayOldScore(key_, t[static_cast<std::size_t>(scoreLevel_)]);
    if (h.setPlayScore) h.setPlayScore(key_, score_);
    HeroScoreChangeEventArgs a;
    a.entityKey = key_;
    a.level = scoreLevel_;
    a.score = score_;
    // Zero because only the level moved, not the score.
    a.change = 0;
    if (auto* es = events()) es->HeroScoreChange.FireEvent(a, true);
}

void Entity::setScore(int s) {
    wake();
    const int old = score_;
    score_ = s;
    // Other types just store the score, with no hook or event.
    if (type_ != kHero) return;
    if (const auto& set = BattleManager::hooks().setPlayScore) set(key_, s);
    HeroScoreChangeEventArgs a;
    a.entityKey = key_;
    a.level = scoreLevel_;
    a.score = score_;
    // Subtracted in 64 bits and held at the int32 limits, so a jump from -1 to INT32_MAX reports
    // INT32_MAX instead of wrapping.
    a.change = entitySatAdd(s, -static_cast<int64_t>(old));
    if (auto* es = events()) es->HeroScoreChange.FireEvent(a, true);
}

// Passing -1 derives the level from the current score. Neither path fires an event or grants the
// top-level skill, unlike scoreLevelUp.
void Entity::setScoreLevel(int l) {
    wake();
    if (l != -1) {
        // Saved data can carry any number; the level one above it must still name a row.
        scoreLevel_ = std::clamp(l, 0, kHighestLevel - 1);
        if (scoreLevel_ != l)
            LogicLogInterface::Log("Entity %d: score level %d outside 0..%d; held at %d", key_, l, kHighestLevel - 1,
                                   scoreLevel_);
        return;
    }
    const BattleManager* bm = BattleManager::ConstInstance();
    scoreLevel_ = 0;
    if (!bm) return;
    const std::vector<int32_t>& t = bm->getScoreLevels();
    // Climbs until the next threshold is not reached or the rows end: with 0, 100 and 300, a score
    // of 120 gives level 1.
    while (static_cast<std::size_t>(scoreLevel_ + 1) < t.size() && score_ >= t[static_cast<std::size_t>(scoreLevel_ + 1)])
        ++scoreLevel_;
}

void Entity::setLevel(int n) {
    // Only a step of exactly one grants the skill, so 3 to 5 does not. level_ is written
    // afterwards, so a cast run at once still sees the old level.
    if (n != 1 && n == level_ + 1) addSkill(kLevelUpSkill, 0, nullptr);
    level_ = n;
}

void Entity::setExp(int e) {
    exp_ = e;
    HeroExpChangeArgs a;
    // The event carries the key alone, without the new value.
    a.entityKey = key_;
    if (auto* es = events()) es->HeroExpChange.FireEvent(a, true);
}

void Entity::setCustomIntValue(int value, int index) {
    // Valid indexes are 0 to 19; others are dropped without an event.
    if (index < 0 || index >= 20) return;
    customInts_[index] = value;
    Int3Args a;
    a.value1 = key_;
    a.value2 = index;
    a.value3 = value;
    if (auto* es = events()) es->EntityCustomValueUpdate.FireEvent(a, true);
}

// Looks the key up on each call instead of holding a pointer; -1 means no lock.
Entity* Entity::GetLockEntity() const {
    if (lockEntity_ == -1) return nullptr;
    BattleManager* bm = BattleManager::Instance();
    return bm ? bm->findEntityByKey(lockEntity_) : nullptr;
}
