/*
 * Holds what skill function nodes have in common: run state, lookup of the entities, angles and
 * values they refer to, condition checks, and the factory. A function id is split into a kind and
 * a row index, which select one of the battle's templates, and the node is a copy of that template
 * with its run state reset. The skill then lends the node its creator, targets, conditions and
 * itself through the setters; the node keeps plain pointers and frees none of them. Init clears
 * the creator, skill and bound entity, so those are set after it.
 */
#include "battle/model/CFunction.h"

#include "mapinfo/ParseValueMgr.h"
#include "battle/match/BattleManager.h"
#include "battle/model/CConditionManager.h"
#include "config/skill/FunctionRecords.h"
#include "config/skill/SkillValues.h"
#include "events/LogicLog.h"
#include "util/SaturatingCast.h"

CFunction::CFunction(FUNCTION_TYPE type, int entityType) : m_nEntityType(entityType), m_eFunctionType(type) {}

namespace {
// The gate below asks it for every node run: read here, not through the exported call.
int gateFrameNow() {
    const BattleManager* bm = BattleManager::ConstInstance();
    return bm ? bm->getFrameCount() : 0;
}
}  // namespace

int CFunction::currentFrame() { return gateFrameNow(); }

// Runs on a fresh copy, which still holds the template's pointers and counters. m_bPlainInit is
// left alone because it depends only on the kind.
void CFunction::resetBase() {
    m_pCreatorConditions = nullptr;
    m_pTargetConditions = nullptr;
    m_pCreatorEntity = nullptr;
    m_pTargetEntitys = nullptr;
    m_oEntity = CSkillEntity();
    m_nSkillKey = -1;
    m_nRunCount = 1;
    m_nLastRunFrame = -1;
    m_pSkill = nullptr;
    m_bAlive = true;
    m_bInterruptParent = false;
    // From 1 to 0 is an empty range, so IdleAt is false for every frame until a kind sets its own.
    m_nIdleFrom = 1;
    m_nIdleTo = 0;
}

// Targets, conditions and the skill key survive Init, unlike in resetBase.
void CFunction::Init() {
    m_pCreatorEntity = nullptr;
    m_pSkill = nullptr;
    m_oEntity = CSkillEntity();
    InitRun();
}

// With a run count of 1, the first call in frame 10 spends the run and later calls in frame 10
// still pass; the next call in frame 11 finds 0 left, marks the node dead and fails.
bool CFunction::runGate() { return runGateAt(gateFrameNow()); }

// Gives a default entry when there are no targets, so the result has to be checked before use.
CSkillEntity CFunction::GetLockTarget() const {
    if (!m_pTargetEntitys || m_pTargetEntitys->empty()) return CSkillEntity();
    const CSkillEntity& t = m_pTargetEntitys->front();
    return t;
}

namespace {
Entity* findByKey(int key) {
    BattleManager* bm = BattleManager::Instance();
    // -1 is the key for "nobody" and is never looked up.
    return bm && key != -1 ? bm->findEntityByKey(key) : nullptr;
}
}  // namespace

void CFunction::GetEntitys(int type, std::vector<CSkillEntity>* out) const {
    if (!out) return;
    switch (type) {
        case 1:
            if (m_pCreatorEntity) out->push_back(*m_pCreatorEntity);
            break;
        case 2:
            if (m_pTargetEntitys) out->insert(out->end(), m_pTargetEntitys->begin(), m_pTargetEntitys->end());
            break;
        case 3: {
            Entity* c = creator();
            if (!c) break;
            // Summoner and killer are added only if the battle still finds them, which the binding
            // overload below does not check.
            if (Entity* s = findByKey(c->getSummoner())) out->emplace_back(s->getKey(), s);
            break;
        }
        case 4: {
            Entity* c = creator();
            // Only heroes have a killer key, so the type test must come before the cast.
            if (!c || c->getEntityType() != Entity::kHero) break;
            if (Entity* k = findByKey(static_cast<Hero*>(c)->getKillerKey())) out->emplace_back(k->getKey(), k);
            break;
        }
        default: break;
    }
}

// Mirrors the cases of GetEntitys above and must change with them; out is written only when the
// result is true. Type 1 is answered by the inline caller.
bool CFunction::firstEntityOfOther(int type, CSkillEntity& out) const {
    switch (type) {
        case 2:
            if (!m_pTargetEntitys || m_pTargetEntitys->empty()) return false;
            out = m_pTargetEntitys->front();
            return true;
        case 3: {
            Entity* c = creator();
            Entity* s = c ? findByKey(c->getSummoner()) : nullptr;
            if (!s) return false;
            out = CSkillEntity(s->getKey(), s);
            return true;
        }
        case 4: {
            Entity* c = creator();
            if (!c || c->getEntityType() != Entity::kHero) return false;
            Entity* k = findByKey(static_cast<Hero*>(c)->getKillerKey());
            if (!k) return false;
            out = CSkillEntity(k->getKey(), k);
            return true;
        }
        default: return false;
    }
}

void CFunction::GetEntitys(std::vector<SEntityFunctionBinding>* out) {
    if (!out) return;
    // Taken once, before anything is added, so the bindings of one node share an order: if out
    // holds 3 entries, two targets both get order 3.
    const int order = static_cast<int>(out->size());
    auto add = [&](const CSkillEntity& e) { out->push_back(SEntityFunctionBinding{e, this, order}); };
    switch (m_nEntityType) {
        case 1:
            if (m_pCreatorEntity) add(*m_pCreatorEntity);
            break;
        case 2:
            if (m_pTargetEntitys)
                for (const CSkillEntity& t : *m_pTargetEntitys) add(t);
            break;
        case 3: {
            Entity* c = creator();
            // Bound by key alone, with no pointer and no test that the entity still exists.
            if (c && c->getSummoner() != -1) add(CSkillEntity(c->getSummoner(), nullptr));
            break;
        }
        case 4: {
            Entity* c = creator();
            if (c && c->getEntityType() == Entity::kHero) {
                const int k = static_cast<Hero*>(c)->getKillerKey();
                if (k != -1) add(CSkillEntity(k, nullptr));
            }
            break;
        }
        default: break;
    }
}

int CFunction::GetAngleByDirectionType(int type) const {
    // Type 7 is a fixed 0 and needs no creator, so it is answered before the creator test; the
    // other types give kNoAngle without one.
    if (type == 7) return 0;
    Entity* c = creator();
    if (!c) return kNoAngle;
    auto towards = [c](const Entity* b) {
        // A missing lock target, first target or killer ends up here as null and becomes kNoAngle.
        return b ? korvo_util::saturatingToInt(Entity::GetEntityPositonAngle(c, b)) : kNoAngle;
    };
    switch (type) {
        case 1: return c->getAngle(0);
        case 2: return towards(c->GetLockEntity());
        case 4: return c->getAngle(1);
        case 5: {
            if (!m_pTargetEntitys || m_pTargetEntitys->empty()) return kNoAngle;
            return towards(m_pTargetEntitys->front().GetEntity(false));
        }
        case 6: {
            if (c->getEntityType() != Entity::kHero) return kNoAngle;
            return towards(findByKey(static_cast<Hero*>(c)->getKillerKey()));
        }
        // 3 and 8..11 are the hero's stick directions: a non-hero has none, and a hero reads
        // them through its own direction lookup.
        case 3:
        case 8:
        case 9:
        case 10:
        case 11:
            if (c->getEntityType() != Entity::kHero) return kNoAngle;
            return static_cast<Hero*>(c)->getStickAngle(type);
        default: return kNoAngle;
    }
}

float CFunction::getValueByType(const CSkillValue& value, Entity* e) const {
    if (!value.row) return 0.0f;
    // Without a map parameter the base is 0, but the row's type and operation are still applied to
    // it.
    const float p = static_cast<float>(value.param ? value.param->GetValue(e) : 0);
    return Entity::getValueByType(value.row->Type, p, e, m_pSkill, value.row->Operation.get());
}

namespace {
bool conditionsHold(const std::vector<int>* ids, std::vector<CSkillEntity>* targets, const CSkillEntity* creator,
                    const CSkill* skill, bool creatorForm) {
    // No conditions means the check passes, while a condition that cannot be found, or a missing
    // battle, makes it fail. The first failure ends the loop, so later conditions are not asked.
    if (!ids || ids->empty()) return true;
    BattleManager* bm = BattleManager::Instance();
    CConditionManager* cm = bm ? bm->getConditionManager() : nullptr;
    for (int id : *ids) {
        CCondition* c = cm ? cm->GetCondition(id) : nullptr;
        if (!c) return false;
        // The condition comes from the battle's manager by id, so it is given this node's targets,
        // creator and skill just before it is asked.
        c->SetTargetEntitys(targets);
        c->SetCreateEntity(creator);
        c->SetBindSkill(skill);
        if (!(creatorForm ? c->GetCreatorResult() : c->GetTargetResult())) return false;
    }
    return true;
}
}  // namespace

bool CFunction::GetCreatorConditionsResult() const {
    return conditionsHold(m_pCreatorConditions, m_pTargetEntitys, m_pCreatorEntity, m_pSkill, true);
}

bool CFunction::GetTargetConditionsResult() const {
    return conditionsHold(m_pTargetConditions, m_pTargetEntitys, m_pCreatorEntity, m_pSkill, false);
}

// The last three digits are the code. Codes 270 and up fold to 20 and up, 70 to 79 to 10 to 19,
// and 30 to 39 to 0 to 9. For id 50271, 271 becomes 21 and the kind is 22; 273 would give 24,
// which is out of range and returns 0.
int CFunction::KindOfFunctionId(int id) {
    int code = id % 1000;
    if (code / 10 == 27)
        code -= 250;
    else if (code / 10 == 7)
        code -= 60;
    else if (code / 10 == 3)
        code -= 30;
    const int kind = code + 1;
    return kind >= 1 && kind <= FUNCTION_TYPE_COUNT ? kind : 0;
}

CFunction* CFunction::CreateFunctionByFunction(const CFunction* source) {
    if (!source) return nullptr;
    return source->copy();
}

namespace {
// The battle's template of a function id; null (with a log line) when the id names no kind or
// no row.
CFunction* templateOf(int id) {
    BattleManager* bm = BattleManager::Instance();
    const int kind = CFunction::KindOfFunctionId(id);
    // The sign needs its own test: -1000 has code 0 and would otherwise pass as kind 1.
    if (!bm || kind == 0 || id < 0) {
        LogicLogInterface::Log("CFunction: function %d names no function kind; skipped", id);
        return nullptr;
    }
    // The row index is the id without its last four digits, so the thousands digit affects neither
    // kind nor row.
    CFunction* tmpl = bm->getFunctionTemplate(kind, id / 10000);
    if (!tmpl) {
        LogicLogInterface::Log("CFunction: function %d has no row; skipped", id);
        return nullptr;
    }
    return tmpl;
}
}  // namespace

CFunction* CFunction::CreateFunctionByFunctionId(int id, int) {
    CFunction* tmpl = templateOf(id);
    if (!tmpl) return nullptr;
    // Several ids can share a template, such as 50005 and 50035, which are both kind 6 of row 5.
    // The id is therefore written before each copy, which carries it over because resetBase keeps
    // it.
    tmpl->m_nFunctionId = id;
    return CreateFunctionByFunction(tmpl);
}

CFunction* CFunction::CreateFunctionAt(int id, void* at) {
    CFunction* tmpl = templateOf(id);
    if (!tmpl) return nullptr;
    tmpl->m_nFunctionId = id;
    return tmpl->copyAt(at);
}

std::size_t CFunction::FootprintOfFunctionId(int id) { return FootprintOf(TemplateOfFunctionId(id)); }

// The template's own function id is whatever the last creation wrote, so callers pass the id again
// when they make a node from it.
CFunction* CFunction::TemplateOfFunctionId(int id) {
    const BattleManager* bm = BattleManager::ConstInstance();
    const int kind = KindOfFunctionId(id);
    if (!bm || kind == 0 || id < 0) return nullptr;
    return bm->getFunctionTemplate(kind, id / 10000);
}
