#include "battle/model/CDamageFunction.h"

#include <string>

#include "mapinfo/ParseValueMgr.h"
#include "battle/match/BattleManager.h"
#include "battle/model/RandNum.h"
#include "events/LogicEventSystem.h"
#include "util/SaturatingCast.h"

using korvo_util::saturatingToInt;

std::vector<CSkillEntity> CDamageFunction::s_pDamageCreator;

void CDamageFunction::Init() {
    CFunction::Init();
    m_fDamageValue = -1.0f;
}

namespace {
const std::string kCampMultiplierNames[] = {"A_I_Value_attackteam1", "A_I_Value_attackteam2", "A_I_Value_attackteam3",
                                            "A_I_Value_attackteam4", "A_I_Value_attackteam5"};
}  // namespace

CDamageFunction::CDamageFunction(const config::skill::FunctionDamage* row) : CFunctionOf(row) {
    const BattleManager* bm = BattleManager::ConstInstance();
    if (!bm || !row) return;
    const Param* params[6] = {row->Attack.get(),     row->Defence.get(),       row->CritChance.get(),
                              row->DefenceIgnore.get(), row->CritDamage.get(), row->DamageReduction.get()};
    for (int i = 0; i < 6; ++i) m_oMapParams.formula[i] = formulaParam(params[i]);
    for (int c = 0; c < 5; ++c) m_oMapParams.campMultiplier[c] = bm->getMapInfo().GetParseValue(kCampMultiplierNames[c]);
    m_oMapParams.resolved = true;
}

const SParseValueInfo* CDamageFunction::formulaParam(const Param* p) {
    const BattleManager* bm = BattleManager::ConstInstance();
    return bm && p && p->Value && p->Value->Value ? bm->getMapInfo().GetParseValue(p->Value->Value.get(), -1) : nullptr;
}

float CDamageFunction::GetParamValue(const Param* p, float fallback) const {
    return paramValue(p, formulaParam(p), fallback, nullptr);
}

Entity* CDamageFunction::sourceEntity(int source, SourceEntities* seen) const {
    const bool keep = seen && source >= 0 && source < 5;
    if (keep && seen->found[source]) return seen->entity[source];
    CSkillEntity first;
    Entity* e = FirstEntityOf(source, first) ? first.GetEntity(false) : nullptr;
    if (keep) {
        seen->entity[source] = e;
        seen->found[source] = true;
    }
    return e;
}

float CDamageFunction::paramValue(const Param* p, const SParseValueInfo* pv, float fallback,
                                  SourceEntities* seen) const {
    if (!p) return fallback;
    Entity* e = sourceEntity(p->Source, seen);
    if (!e) return fallback;
    if (!p->Value) return 0.0f;
    const float base = static_cast<float>(pv ? pv->GetValue(e) : 0);
    return Entity::getValueByType(p->Value->Type, base, e, m_pSkill, p->Value->Operation.get());
}

float CDamageFunction::GetDamageValue(bool* critical) {
    if (m_fDamageValue >= 0.0f) return m_fDamageValue;
    s_pDamageCreator.clear();
    GetEntitys(m_pConfig->Source, &s_pDamageCreator);
    if (s_pDamageCreator.empty()) return -1.0f;
    SourceEntities seen;
    auto param = [this, &seen](int i, const Param* p, float fallback) {
        return paramValue(p, m_oMapParams.resolved ? m_oMapParams.formula[i] : formulaParam(p), fallback, &seen);
    };
    const float A = param(0, m_pConfig->Attack.get(), 0.0f);
    const float B = param(1, m_pConfig->Defence.get(), 0.0f);
    const float C = param(2, m_pConfig->CritChance.get(), 0.0f);
    const float D = param(3, m_pConfig->DefenceIgnore.get(), 0.0f);
    // Without its row a critical hit deals the plain damage (the whole ratio), not a
    // hundredth of it.
    const float G = param(4, m_pConfig->CritDamage.get(), DECIMAL_RATIO);
    const float F = param(5, m_pConfig->DamageReduction.get(), 0.0f);
    int roll = 0;
    RandNum::Instance().__NextInt(0, 1, 100, &roll);
    const bool crit = roll <= saturatingToInt(C);
    if (critical) *critical = crit;
    const float k = crit ? G / DECIMAL_RATIO : 1.0f;
    const float inner = A - B * (1.0f - D / DECIMAL_RATIO);
    const float d = (1.0f - F / DECIMAL_RATIO) * (inner * k);
    m_fDamageValue = d;
    const BattleManager* bm = BattleManager::ConstInstance();
    const bool pve = bm && bm->getMapInfo().GetMapType() == 7;
    if (d < 1.0f && pve) m_fDamageValue = 1.0f;
    Entity* attacker = s_pDamageCreator.front().GetEntity(false);
    Entity* target = entity();
    if (!attacker) return m_fDamageValue;
    if (m_pConfig->CritSetting != 1) attacker->setValueByType(m_pConfig->CritSetting, crit ? 1 : 0);
    const int ac = attacker->getCamp();
    if (target && ac >= 1 && ac <= 5) {
        float m = 1.0f;
        const int tc = target->getCamp();
        if (tc >= 1 && tc <= 5 && bm) {
            const SParseValueInfo* pv = m_oMapParams.resolved ? m_oMapParams.campMultiplier[tc - 1]
                                                              : bm->getMapInfo().GetParseValue(kCampMultiplierNames[tc - 1]);
            // A map without the parameter leaves the damage as it is.
            if (pv && pv != &SParseValueInfo::ParseValueEmpty)
                m = static_cast<float>(pv->GetValue(attacker)) / 100.0f;
        }
        m_fDamageValue *= m;
    }
    if (m_pConfig->DamageSetting != 1) attacker->setValueByType(m_pConfig->DamageSetting, saturatingToInt(m_fDamageValue));
    return m_fDamageValue;
}

bool CDamageFunction::Run() {
    if (!runGate()) return false;
    Run(&m_oEntity);
    return true;
}

void CDamageFunction::Run(CSkillEntity* se) {
    Entity* e = se ? se->GetEntity(false) : nullptr;
    if (!e || e->getEntityType() != Entity::kHero || !m_pConfig) return;
    bool critical = false;
    const float v = GetDamageValue(&critical);
    if (v >= 0.0f) {
        const int attacker = s_pDamageCreator.empty() ? -1 : s_pDamageCreator.front().key;
        static_cast<Hero*>(e)->addHurtFromEnemy(saturatingToInt(v), attacker, m_pConfig->BreakCombo);
    }
    const BattleManager* bm = m_pConfig->ShowDamage ? BattleManager::ConstInstance() : nullptr;
    if (bm && bm->getMapInfo().GetMapType() == 7) {
        Int3Args a;
        a.value1 = e->getKey();
        a.value2 = critical ? 1 : 0;
        a.value3 = saturatingToInt(v);
        if (LogicEventSystem* es = Singleton<LogicEventSystem>::ms_Singleton) es->HeroDamaged->FireEvent(a, true);
    }
}
