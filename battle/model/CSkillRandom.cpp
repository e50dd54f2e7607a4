/*
 * Offers skills three at a time by weighted draw, records the pick and lets each pick shift the
 * weights of later draws. Init builds the plan list from table rows, GetRandomSkill appends a trio
 * copied from it to the offers, and ConformSkill stores the chosen offer's index and runs its
 * change plans on the list. Trio number n starts at offer n * 3, so the number of recorded picks
 * locates the trio that waits for an answer. Level-ups that arrive while one waits are counted and
 * drawn later.
 */
#include "battle/model/CSkillRandom.h"

#include <algorithm>

#include "mapinfo/ParseValueMgr.h"
#include "battle/match/BattleManager.h"
#include "battle/model/Hero.h"
#include "battle/model/RandNum.h"
#include "config/TableConfigs.h"
#include "config/hero/EntityRecords.h"
#include "config/hero/RandomSkillRecords.h"
#include "config/skill/SkillRecords.h"
#include "config/skill/SkillValues.h"
#include "events/LogicLog.h"
#include "events/Singleton.h"
#include "util/SaturatingCast.h"
#include "util/TextNumber.h"

using zeph::xconf::TableConfigs;

namespace {

// A table value read without an entity, through the map parameters when the world has them.
int parseValue(const config::skill::ParseValue* pv) {
    if (!pv) return 0;
    const BattleManager* bm = BattleManager::ConstInstance();
    if (bm) {
        const SParseValueInfo* p = bm->getMapInfo().GetParseValue(pv, -1);
        return p ? p->GetValue(nullptr) : 0;
    }
    // With no battle there are no map parameters to resolve against, so only a Kind 1 value can be
    // read, straight from its text; other kinds give 0.
    return pv->Kind == 1 ? util::textToInt(pv->Value) : 0;
}

bool hasTag(const std::vector<int>* tags, int tag) {
    return tags && std::find(tags->begin(), tags->end(), tag) != tags->end();
}
}  // namespace

// An empty padding slot of an offer has no skill and answers -1.
int SSkillPlanConfig::skillId() const { return skill ? skill->Id : -1; }

CSkillRandom::CSkillRandom(int) { m_vSkillPlans.reserve(64); }

// Rebuilds the plans with their table weights, which drops every change made so far; offers and
// picks stay. A null row leaves the object as it was.
void CSkillRandom::Init(const config::hero::EntityRandomSkill* row) {
    if (!row) return;
    m_pConfig = row;
    m_nConfigId = row->Id;
    m_nEntityId = row->Entity ? row->Entity->ConfigId : -1;
    m_vSkillPlans.clear();
    const int first = row->FirstPlan ? row->FirstPlan->Id : 0;
    for (int i = 0; i < row->PlanCount; ++i) {
        // Plan ids step by 10000 from the first: 1001 with a count of 3 reads 1001, 11001 and
        // 21001. The sum is 64-bit so that a high id ends the loop instead of overflowing.
        const int64_t id = static_cast<int64_t>(first) + static_cast<int64_t>(i) * 10000;
        if (id > INT32_MAX) break;
        const auto* p = TableConfigs::get<config::hero::EntityRandomSkillPlans>(static_cast<int>(id));
        if (!p) continue;
        // Tags and change plans are pointers into the table row, so the row must outlive the plan;
        // the weight is resolved here once.
        m_vSkillPlans.push_back({p->Skill, parseValue(p->Weight.get()), &p->Tags, &p->ChangePlans});
    }
}

void CSkillRandom::GetSelectedSkillsID(std::vector<int>* out) const {
    if (!out) return;
    out->clear();
    for (int i : m_vSelectedSkills)
        if (i >= 0 && static_cast<std::size_t>(i) < m_vCanSelectSkills.size() && m_vCanSelectSkills[i].skill)
            out->push_back(m_vCanSelectSkills[i].skill->Id);
}

// Weights are gathered in plan order, so a drawn index addresses the plan directly.
void CSkillRandom::GetRandomSkill() {
    std::vector<int> weights;
    weights.reserve(m_vSkillPlans.size());
    for (const SSkillPlanConfig& p : m_vSkillPlans) weights.push_back(p.weight);
    std::vector<int> picks;
    CWeightRandom::WeightRandom(weights, picks, 3, false);
    std::size_t added = 0;
    for (int i : picks) {
        if (added == 3) break;
        if (i < 0 || static_cast<std::size_t>(i) >= m_vSkillPlans.size()) continue;
        m_vCanSelectSkills.push_back(m_vSkillPlans[static_cast<std::size_t>(i)]);
        ++added;
    }
    // A short draw is padded with empty slots, because the offset arithmetic elsewhere needs
    // exactly three entries per draw.
    for (; added < 3; ++added) m_vCanSelectSkills.push_back(SSkillPlanConfig{});
}

// Returns the chosen skill id, or -1 when the choice points outside the offers. Picking an empty
// slot also returns -1, yet it is recorded and counted.
int CSkillRandom::ConformSkill(int choice) {
    const int n = static_cast<int>(m_vSelectedSkills.size());
    m_nSelectedCount = n;
    // The choice counts from 1: with two picks made, choice 3 gives 2 * 3 + 3 - 1 = 8, the last
    // slot of the third trio.
    const int64_t index = static_cast<int64_t>(n) * 3 + choice - 1;
    if (index + 1 <= 0 || index >= static_cast<int64_t>(m_vCanSelectSkills.size())) return -1;
    m_vSelectedSkills.push_back(static_cast<int>(index));
    const SSkillPlanConfig entry = m_vCanSelectSkills[static_cast<std::size_t>(index)];
    const int id = entry.skillId();
    if (entry.changePlanIds)
        for (int planId : *entry.changePlanIds)
            RunOperation(TableConfigs::get<config::hero::EntityRandomSkillChangePlans>(planId));
    ++m_nSelectedCount;
    if (m_pAttachEntity) {
        ConformRandomSkillEventArgs a;
        a.entityKey = m_pAttachEntity->getKey();
        a.skill = id;
        if (auto* es = events()) es->ConformRandomSkill.FireEvent(a, true);
    }
    return id;
}

float CSkillRandom::Operate2(float x, const config::skill::Operation2* op) const {
    if (!op) return x;
    // A change without a value object changes by nothing.
    float p = 0.0f;
    if (const config::skill::CommonValueType3* v = op->Value.get()) {
        p = static_cast<float>(parseValue(v->Value.get()));
        // Type 1001 is a percentage: 150 becomes 1.5, so symbol 2 turns a weight of 200 into 300.
        if (v->Type == 1001) {
            p = p / 100.0f;
            if (v->Operation)
                p = Entity::Operate(p, v->Operation->Symbol, static_cast<float>(v->Operation->Operand));
        } else if (v->Type <= 999 && m_pAttachEntity) {
            // Types up to 999 are worked out from the attached entity; while none is attached, the
            // parsed number is used as it stands.
            p = m_pAttachEntity->getValueByType(v->Type, p, v->Operation.get());
        }
    }
    float r = x;
    switch (op->Symbol) {
        case 0:
            r = x + p;
            break;
        case 1:
            r = x - p;
            break;
        case 2:
            r = x * p;
            break;
        case 3:
            r = x / p;
            break;
        default:
            break;
    }
    // A weight never drops below zero, however much is subtracted.
    return r < 0.0f ? 0.0f : r;
}

// A positive SkillId changes the first plan with that skill and nothing else; otherwise every plan
// carrying the tag changes. Changes build on the current weight, so their order matters.
void CSkillRandom::RunOperation(const config::hero::EntityRandomSkillChangePlans* plan) {
    if (!plan) return;
    auto apply = [&](SSkillPlanConfig& p) {
        p.weight = korvo_util::saturatingToInt(Operate2(static_cast<float>(p.weight), plan->Operation.get()));
    };
    if (plan->SkillId > 0) {
        for (SSkillPlanConfig& p : m_vSkillPlans)
            if (p.skillId() == plan->SkillId) {
                apply(p);
                return;
            }
        return;
    }
    for (SSkillPlanConfig& p : m_vSkillPlans)
        if (hasTag(p.tags, plan->Tag)) apply(p);
}

void CSkillRandom::AddEnhanceSkill(int id) {
    m_nEnhanceSkillId = id;
    // The list of plans does not change while change plans run (only weights do).
    for (std::size_t i = 0; i < m_vSkillPlans.size(); ++i) {
        if (m_vSkillPlans[i].skillId() != id || !m_vSkillPlans[i].changePlanIds) continue;
        const std::vector<int> ids = *m_vSkillPlans[i].changePlanIds;
        for (int planId : ids)
            RunOperation(TableConfigs::get<config::hero::EntityRandomSkillChangePlans>(planId));
    }
}

// Applies the changes at once to the current weights, so it belongs after Init, which would reset
// them. The list is kept by pointer.
void CSkillRandom::SetPreOperation(
    const std::vector<const config::hero::EntityRandomSkillChangePlans*>* plans) {
    m_pPreOperations = plans;
    if (!plans) return;
    for (const auto* p : *plans) RunOperation(p);
}

void CSkillRandom::fireOffer(std::size_t first) const {
    if (!m_pAttachEntity || first + 3 > m_vCanSelectSkills.size()) return;
    auto icon = [&](std::size_t i) {
        const auto* s = m_vCanSelectSkills[first + i].skill;
        return s ? s->Icon : std::string();
    };
    auto text = [&](std::size_t i) {
        const auto* s = m_vCanSelectSkills[first + i].skill;
        return s ? s->Description2 : std::string();
    };
    HeroScoreLevelupEventArgs a(m_pAttachEntity->getKey(), m_nSelectedCount, icon(0), icon(1), icon(2),
                                text(0), text(1), text(2));
    if (auto* es = events()) es->HeroScoreLevelup.FireEvent(a, true);
}

void CSkillRandom::fireClose(int level) const {
    if (!m_pAttachEntity) return;
    HeroScoreLevelupEventArgs a(m_pAttachEntity->getKey(), level, HeroScoreLevelupEventArgs::kRemovePanel, "",
                                "", "", "", "");
    if (auto* es = events()) es->HeroScoreLevelup.FireEvent(a, true);
}

void CSkillRandom::FireScoreLevelUpEvent() {
    // A score level of 3 needs two picks made. With only one, an earlier trio is still open, so
    // this level-up is counted for FireUnfinishedEvent instead of drawn.
    if (m_pAttachEntity && m_pAttachEntity->getScoreLevel() - 1 != m_nSelectedCount) {
        ++m_nUnfinishedCount;
        return;
    }
    GetRandomSkill();
    fireOffer(m_vCanSelectSkills.size() - 3);
}

void CSkillRandom::ReFireScoreLevelUpEvent() const {
    // Shows the waiting trio again without a new draw.
    if (offerPending()) fireOffer(m_vSelectedSkills.size() * 3);
}

// Meant to follow an answered offer: ConformSkill looks at picks * 3, which is the trio drawn here
// only if no older one is waiting. With nothing queued, the panel is closed.
void CSkillRandom::FireUnfinishedEvent() {
    if (m_nUnfinishedCount >= 1) {
        --m_nUnfinishedCount;
        GetRandomSkill();
        fireOffer(m_vCanSelectSkills.size() - 3);
        return;
    }
    fireClose(m_nSelectedCount);
}

void CSkillRandom::OnHeroDie() const {
    // Closes the panel only; the trio stays, so ReFireScoreLevelUpEvent can bring it back.
    if (offerPending()) fireClose(m_nSelectedCount);
}

void CSkillRandom::Copy(const CSkillRandom* o) {
    if (!o || o == this) return;
    Entity* attach = m_pAttachEntity;
    *this = *o;
    // The plans, offers and picks come from the other object, but this one stays bound to its own
    // entity.
    m_pAttachEntity = attach;
}

// Restores saved state: Init sets table weights, then the change plans of each saved pick are
// replayed in order. The level is taken as given, not counted from the picks.
void CSkillRandom::InitWithInfo(int configId, int level, const std::vector<int>* offered,
                                const std::vector<int>* picks, int unfinished, int enhanceSkillId) {
    if (const auto* row = TableConfigs::get<config::hero::EntityRandomSkill>(configId)) Init(row);
    m_nSelectedCount = level;
    m_nEnhanceSkillId = enhanceSkillId;
    m_vCanSelectSkills.clear();
    if (offered)
        for (int id : *offered) {
            if (!TableConfigs::get<config::skill::HeroSkillConfig>(id)) continue;
            for (const SSkillPlanConfig& p : m_vSkillPlans)
                if (p.skillId() == id) {
                    m_vCanSelectSkills.push_back(p);
                    break;
                }
        }
    m_vSelectedSkills.clear();
    if (picks)
        for (int index : *picks) {
            // Saved offers whose skills no longer match a plan make the rebuilt list shorter.
            if (index < 0 || static_cast<std::size_t>(index) >= m_vCanSelectSkills.size()) {
                LogicLogInterface::Log(
                    "random skills: saved pick %d lies outside the %zu rebuilt offers; left out", index,
                    m_vCanSelectSkills.size());
                continue;
            }
            m_vSelectedSkills.push_back(index);
            if (const std::vector<int>* ids =
                    m_vCanSelectSkills[static_cast<std::size_t>(index)].changePlanIds)
                for (int planId : *ids)
                    RunOperation(TableConfigs::get<config::hero::EntityRandomSkillChangePlans>(planId));
        }
    m_nUnfinishedCount = unfinished;
}

void CSkillRandom::clear() {
    m_nSelectedCount = 0;
    m_vCanSelectSkills.clear();
    m_vSelectedSkills.clear();
    m_vSpecialSkills.clear();
    m_nUnfinishedCount = 0;
    m_nEnhanceSkillId = 0;
    m_pPreOperations = nullptr;
    // Reloading the same row brings back the table weights.
    Init(m_pConfig);
    fireClose(0);
}
