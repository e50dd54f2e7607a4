/*
 * Moves entities and creates new ones as effects of skill functions, each driven by its config row
 * once runGate lets it through. A forced move either follows a direction at a configured speed or
 * heads for a point near an anchor entity, jumping there when the duration is 0. A summon first
 * stores a reference position in runFrom; Run then checks the limits, creates the entity and links
 * it to its summoner. Entity::Summon takes the same path with saved data. The scratch list and the
 * nesting depth are static, so all instances share them.
 */
#include "battle/model/MoveSummonFunctions.h"

#include <cmath>
#include <memory>

#include "battle/match/BattleManager.h"
#include "battle/model/KorvoMathUtils.h"
#include "config/TableConfigs.h"
#include "config/hero/EntityRecords.h"
#include "events/LogicLog.h"
#include "util/SaturatingCast.h"

using korvo_util::saturatingToInt;

// Static so that its storage is reused. A run clears it, fills it and reads the front entry at
// once, so nothing may be expected to stay in it between runs.
std::vector<CSkillEntity> CForceMoveFunction::s_vTmp;
int CSummonFunction::s_nDepth = 0;

// A null row is accepted: both values then get a null row, which Run tests before evaluating them.
CForceMoveFunction::CForceMoveFunction(const config::skill::FunctionForceMove* row)
    : CFunctionOf(row),
      m_oDuration(row ? row->Time.get() : nullptr, nullptr),
      m_oSpeed(row && row->Speed ? row->Speed->Speed.get() : nullptr, nullptr) {}

bool CForceMoveFunction::Run() {
    if (!runGate()) return false;
    Run(&m_oEntity);
    return true;
}

void CForceMoveFunction::Run(CSkillEntity* se) {
    Entity* e = se ? se->GetEntity(false) : nullptr;
    if (!e || !m_pConfig) return;
    const int T = m_oDuration.row ? saturatingToInt(getValueByType(m_oDuration, e)) : 0;
    const auto* sm = m_pConfig->Speed.get();
    // An enabled Speed block wins over Target, which is not tried even when the direction gives no
    // angle.
    if (sm && sm->Enabled) {
        const float a = static_cast<float>(GetAngleByDirectionType(sm->Direction));
        // Tested before the offset is added, since an offset could lift a no-angle value above the
        // limit.
        if (!(a > kNoAngleLimit)) return;
        // The speed is evaluated for the creator, the duration above for the entity being moved.
        const int speed = m_oSpeed.row ? saturatingToInt(getValueByType(m_oSpeed, creator())) : 0;
        e->addForceMove(m_pConfig->MoveMode, m_pConfig->StateId, T, speed,
                        saturatingToInt(a + static_cast<float>(sm->AngleOffset)));
        return;
    }
    const auto* tm = m_pConfig->Target.get();
    if (!tm || !tm->Enabled) return;
    s_vTmp.clear();
    GetEntitys(tm->Anchor, &s_vTmp);
    if (s_vTmp.empty()) return;
    const float ex = e->getXPos(), ey = e->getYPos();
    Entity* r = s_vTmp.front().GetEntity(false);
    if (!r) return;
    const float a = static_cast<float>(GetAngleByDirectionType(tm->Direction));
    const float b = a + static_cast<float>(tm->AngleOffset);
    const float dist100 = static_cast<float>(tm->Distance);
    // Distance is in hundredths of a position unit: 250 at b = 90 from a reference at (10, 5)
    // gives (10, 7.5).
    const float tx = r->getXPos() + KorvoMathUtils::cosDeg(b) * dist100 / 100.0f;
    const float ty = r->getYPos() + KorvoMathUtils::sinDeg(b) * dist100 / 100.0f;
    if (T == 0) {
        e->flash(tx, ty);
        return;
    }
    const float dx = tx - ex, dy = ty - ey;
    float angle;
    // Equal x would divide by zero. Otherwise atanDeg covers only -90 to 90, so a target to the
    // left gets half a turn more: dx = -1 and dy = -1 give 45 + 180 = 225.
    if (tx == ex) {
        angle = ty >= ey ? 90.0f : -90.0f;
    } else {
        angle = KorvoMathUtils::atanDeg(dy / dx);
        if (ex > tx) angle += 180.0f;
    }
    const float dist = std::sqrt(dx * dx + dy * dy);
    // T is widened to 64 bits so that adding 1 cannot overflow. With dist 5 and T 3 the speed is 5
    // / 4 * 30 = 37.5, passed on as 37.
    const int speed = saturatingToInt(dist / static_cast<float>(static_cast<int64_t>(T) + 1) * 30.0f);
    e->addForceMove(m_pConfig->MoveMode, m_pConfig->StateId, T, speed, saturatingToInt(angle));
}

// ---------------------------------------------------------------- summon

bool CSummonFunction::Run() { return runFrom(false); }

void Entity::Summon(int functionId, const void* levelSaveData, const void* bringInfo) {
    std::unique_ptr<CFunction> f(CFunction::CreateFunctionByFunctionId(functionId, camp_));
    if (!f) return;
    // The static_cast below is valid for this type only, so any other function stops here.
    if (f->GetFunctionType() != FUNCTION_SUMMON) {
        LogicLogInterface::Log("Entity %d: function %d is not a summon; nothing summoned", key_, functionId);
        return;
    }
    auto* s = static_cast<CSummonFunction*>(f.get());
    s->Init();
    CSkillEntity me(key_, this);
    s->SetCreatorEntity(&me);
    s->SetEntity(&me);
    // Both pointers must be set before SpecialRun: Run copies them into the init data and calls
    // InitSkillAndAttri when either is non-null.
    s->m_pLevelSaveData = levelSaveData;
    s->m_pBringInfo = bringInfo;
    s->SpecialRun();
}
bool CSummonFunction::SpecialRun() { return runFrom(true); }

bool CSummonFunction::runFrom(bool creatorAsReference) {
    if (!runGate()) return false;
    // Only the place's first entity is the reference: found without copying the place's list
    // (a skill's targets, which a summon bound on each target would copy once for each).
    CSkillEntity place;
    // Finding no reference entity still counts as a run; the result is false only when the gate
    // refuses.
    if (!FirstEntityOf(creatorAsReference ? 1 : m_pConfig ? m_pConfig->Place : 0, place)) return true;
    if (Entity* ref = place.GetEntity(false)) {
        m_fRefX = ref->getXPos();
        m_fRefY = ref->getYPos();
        Run(&m_oEntity);
    }
    return true;
}

void CSummonFunction::Run(CSkillEntity* se) {
    Entity* e = se ? se->GetEntity(false) : nullptr;
    BattleManager* bm = BattleManager::Instance();
    if (!e || !m_pConfig || !bm) return;
    const auto* row = zeph::xconf::TableConfigs::get<config::hero::EntityConfig>(m_pConfig->EntityId);
    if (!row) {
        // A summon id may come from a peer's saved data: skip it rather than trust it.
        LogicLogInterface::Log("CSummonFunction: entity %d has no row; nothing summoned", m_pConfig->EntityId);
        return;
    }
    // Both limits are tested before anything is created, so a refused summon adds no entity.
    if (s_nDepth >= kMaxSummonDepth) {
        LogicLogInterface::Log("CSummonFunction: summons nested %d deep; entity %d not summoned", s_nDepth,
                               m_pConfig->EntityId);
        return;
    }
    int live = 0;
    // A summoner of -1 marks an entity that was not summoned. Counting the map afresh means no
    // separate counter has to follow entities as they disappear.
    for (const auto& ke : bm->getEntityMap()) live += ke.entity->getSummoner() != -1 ? 1 : 0;
    if (live >= kMaxLiveSummons) {
        LogicLogInterface::Log("CSummonFunction: %d summons alive; entity %d not summoned", live, m_pConfig->EntityId);
        return;
    }
    float a = 0.0f;
    if (m_pConfig->Placement)
        a = static_cast<float>(AddAngle(GetAngleByDirectionType(m_pConfig->Placement->Direction), m_pConfig->Placement->AngleOffset));
    auto distance = [&](const config::skill::CommonValueType2* v) {
        return v ? Entity::getValueByType(v->Type, static_cast<float>(v->Base), e, m_pSkill, v->Operation.get()) : 0.0f;
    };
    const float f = distance(m_pConfig->Forward.get());
    const float s = distance(m_pConfig->Side.get());
    // Forward runs along a and Side a quarter turn further on. From a reference at (0, 0) with a =
    // 90, f = 2 and s = 1, the entity lands at (-1, 2).
    const float x = (m_fRefX + f * KorvoMathUtils::cosDeg(a)) + s * KorvoMathUtils::cosDeg(a + 90.0f);
    const float y = (m_fRefY + f * KorvoMathUtils::sinDeg(a)) + s * KorvoMathUtils::sinDeg(a + 90.0f);
    int h = 0;
    const bool facing = m_pConfig->Facing && m_pConfig->Facing->Follow;
    if (facing) h = AddAngle(GetAngleByDirectionType(m_pConfig->Facing->Direction), m_pConfig->Facing->AngleOffset);

    Entity::DataForInit d;
    d.entityType = row->EntityType;
    d.uid = row->ConfigId;
    d.configId = m_pConfig->EntityId;
    d.position = b2Vec2(x, y);
    d.level = 1;
    d.angle = h;
    // A row camp of -1 means the summoner's own camp.
    d.camp = m_pConfig->Camp == -1 ? e->getCamp() : m_pConfig->Camp;
    d.summoner = e->getKey();
    d.levelSaveData = m_pLevelSaveData;
    d.bringInfo = m_pBringInfo;
    d.entityConfig = row;
    d.fireCreateEvent = true;
    d.key = 0;
    // Kept as a number because e may be destroyed while the new entity is set up; the pointer must
    // be looked up again before further use.
    const int summonerKey = e->getKey();
    // Raised so that summons made from within the call see the greater depth. Each raise needs its
    // matching decrement, or later summons would be refused too early.
    ++s_nDepth;
    Entity* n = bm->createEntity(d);
    --s_nDepth;
    if (!n) return;
    if (m_pLevelSaveData || m_pBringInfo) {
        ++s_nDepth;
        n->InitSkillAndAttri(d);
        --s_nDepth;
    }
    // The summoner may be gone after the new entity's own skills ran.
    e = bm->findEntityByKey(summonerKey);
    // Set by key, so the link is made even when the summoner is already gone.
    n->setSummoner(summonerKey);
    // The caster takes the summoner's place, and its camp is used only when the row leaves the
    // camp at -1. The follower record and state below still go to e.
    if (m_pConfig->SummonerIsCaster && m_pCreatorEntity) {
        n->setSummoner(m_pCreatorEntity->key);
        if (m_pConfig->Camp == -1)
            if (Entity* c = m_pCreatorEntity->GetEntity(false)) n->setCamp(c->getCamp());
    }
    if (!e) return;
    const auto* follow = m_pConfig->Follow.get();
    // Either setting alone is enough for a follower record.
    if (facing || (follow && follow->Enabled)) {
        SFollowedEntity rec(n->getKey(), m_pConfig, 0.0f, 0.0f);
        e->addFollower(rec);
    }
    // Depends on StateId, not on Enabled, so a state can be added without following.
    if (follow && follow->StateId >= 1) e->addState(follow->StateId, follow->StateValue);
}
