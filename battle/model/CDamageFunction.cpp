/*
 * Works out the damage of one function row and deals it to the hero the node is bound to. The
 * constructor ties the row's six parameters to the current map and computes early whatever cannot
 * vary; copies carry those results. GetDamageValue does the rest at hit time and keeps its answer
 * in m_fDamageValue, which Init and afterCopy set back to -1. Run passes the frame gate, asks for
 * the value and hands it to the hero with the attacker's key. That key travels through a static
 * shared by all damage nodes, so it is read right after the value is obtained.
 */
#include "battle/model/CDamageFunction.h"

#include <string>

#include "mapinfo/ParseValueMgr.h"
#include "battle/match/BattleManager.h"
#include "battle/model/RandNum.h"
#include "events/LogicEventSystem.h"
#include "util/SaturatingCast.h"

using korvo_util::saturatingToInt;

int CDamageFunction::s_nDamageCreatorKey = -1;

void CDamageFunction::Init() {
    CFunction::Init();
    // Any negative value means "not worked out", so a damage of 0 is kept and reused while a
    // negative result is computed and rolled anew on the next call.
    m_fDamageValue = -1.0f;
}

namespace {
// Without its row a critical hit deals the plain damage (the whole ratio), not a hundredth of it.
constexpr float kFallback[6] = {0.0f, 0.0f, 0.0f, 0.0f, CDamageFunction::DECIMAL_RATIO, 0.0f};
// Indexed by the target's camp minus one.
const std::string kCampMultiplierNames[] = {"A_I_Value_attackteam1", "A_I_Value_attackteam2", "A_I_Value_attackteam3",
                                            "A_I_Value_attackteam4", "A_I_Value_attackteam5"};
}  // namespace

CDamageFunction::CDamageFunction(const config::skill::FunctionDamage* row) : CFunctionOf(row) {
    if (!row) return;
    // This order is the index shared by m_oTerms, the map's formula entries, kFallback and the v
    // arrays; a change here must be made in all of them.
    const Param* params[6] = {row->Attack.get(),     row->Defence.get(),       row->CritChance.get(),
                              row->DefenceIgnore.get(), row->CritDamage.get(), row->DamageReduction.get()};
    for (int i = 0; i < 6; ++i) {
        Term& t = m_oTerms[i];
        const Param* q = params[i];
        t.row = q;
        if (!q) continue;
        // Only sources 1..4 name an entity (FirstEntityOf finds none for any other).
        t.source = q->Source >= 1 && q->Source <= 4 ? q->Source : 0;
        // A parameter that names no entity sets bit 0, which the lookup loop skips by starting at
        // source 1; its slot stays null and the term reads its fallback.
        m_nSourceMask |= 1u << t.source;
        if (!q->Value) continue;
        t.hasValue = true;
        t.type = q->Value->Type;
        t.op = q->Value->Operation.get();
    }
    // Without a battle the terms are still filled in, but resolved stays false and GetDamageValue
    // looks the map parameters up itself.
    const BattleManager* bm = BattleManager::ConstInstance();
    if (!bm) return;
    for (int i = 0; i < 6; ++i) m_oMapParams.formula[i] = formulaParam(params[i]);
    for (int c = 0; c < 5; ++c) {
        const SParseValueInfo* pv = bm->getMapInfo().GetParseValue(kCampMultiplierNames[c]);
        m_oMapParams.campMultiplier[c] = pv;
        if (pv && pv != &SParseValueInfo::ParseValueEmpty) m_oMapParams.anyCampMultiplier = true;
    }
    m_oMapParams.pve = bm->getMapInfo().GetMapType() == 7;
    m_oMapParams.resolved = true;
    for (int i = 0; i < 6; ++i) {
        Term& t = m_oTerms[i];
        const SParseValueInfo* pv = m_oMapParams.formula[i];
        if (!t.hasValue || !CSkillValue::fixed(t.type, t.op, pv)) continue;
        t.fixed = true;
        // Null entity and skill can be passed because a fixed term reads neither.
        t.value = Entity::getValueByType(t.type, static_cast<float>(pv ? pv->value : 0), nullptr, nullptr, t.op);
    }
    if (row->Source < 1 || row->Source > 4) return;
    // One term from another source rules the shortcut out, even a fixed one: whether it reads its
    // value or its fallback depends on a different entity. Left-out terms do not matter, since
    // they read the fallback in both cases.
    for (const Term& t : m_oTerms)
        if (t.row && (t.source != row->Source || (t.hasValue && !t.fixed))) return;
    for (int present = 0; present < 2; ++present) {
        float v[6];
        for (int i = 0; i < 6; ++i) {
            const Term& t = m_oTerms[i];
            v[i] = !t.row || !present ? kFallback[i] : t.hasValue ? t.value : 0.0f;
        }
        Known& k = m_oKnown[present];
        k.critAt = saturatingToInt(v[2]);
        k.plain = formula(v, false);
        k.critical = formula(v, true);
    }
    m_bKnown = true;
}

// Attack 200, defence 50, ignore 20, critical damage 150 and reduction 10 give 200 - 50 * 0.8 =
// 160, then 160 * 0.9 = 144 plain or 160 * 1.5 * 0.9 = 216 critical. Nothing is clamped: defence
// above attack can make the result negative.
float CDamageFunction::formula(const float v[6], bool crit) {
    const float A = v[0], B = v[1], D = v[3], G = v[4], F = v[5];
    const float k = crit ? G / DECIMAL_RATIO : 1.0f;
    const float inner = A - B * (1.0f - D / DECIMAL_RATIO);
    return (1.0f - F / DECIMAL_RATIO) * (inner * k);
}

const SParseValueInfo* CDamageFunction::formulaParam(const Param* p) {
    const BattleManager* bm = BattleManager::ConstInstance();
    return bm && p && p->Value && p->Value->Value ? bm->getMapInfo().GetParseValue(p->Value->Value.get(), -1) : nullptr;
}

float CDamageFunction::GetParamValue(const Param* p, float fallback) const {
    return paramValue(p, formulaParam(p), fallback);
}

Entity* CDamageFunction::sourceEntity(int source) const {
    CSkillEntity first;
    return FirstEntityOf(source, first) ? first.GetEntity(false) : nullptr;
}

// The order of the checks matters: a missing parameter or entity reads the fallback, but an entity
// without a value row reads 0. GetDamageValue's own loop follows the same rules and has to stay in
// step.
float CDamageFunction::paramValue(const Param* p, const SParseValueInfo* pv, float fallback) const {
    if (!p) return fallback;
    Entity* e = sourceEntity(p->Source);
    if (!e) return fallback;
    if (!p->Value) return 0.0f;
    const float base = static_cast<float>(pv ? pv->GetValue(e) : 0);
    return Entity::getValueByType(p->Value->Type, base, e, m_pSkill, p->Value->Operation.get());
}

float CDamageFunction::GetDamageValue(bool* critical) {
    // A kept value returns without a new roll and leaves *critical untouched, so the caller sets
    // its flag beforehand.
    if (m_fDamageValue >= 0.0f) return m_fDamageValue;
    CSkillEntity creator;
    const bool found = FirstEntityOf(m_pConfig->Source, creator);
    s_nDamageCreatorKey = found ? creator.key : -1;
    if (!found) return -1.0f;
    // The source entry can exist while its entity is gone; the calculation then goes on with a
    // null attacker.
    Entity* attacker = creator.GetEntity(false);
    int roll = 0;
    bool crit = false;
    float d = 0.0f;
    if (m_bKnown) {
        const Known& k = m_oKnown[attacker ? 1 : 0];
        // Both branches draw exactly one number, so the shortcut does not shift the random
        // sequence for later draws.
        RandNum::Instance().__NextInt(0, 1, 100, &roll);
        crit = roll <= k.critAt;
        d = crit ? k.critical : k.plain;
    } else {
        // The entity of each source the parameters name, found once for all six.
        Entity* sources[5] = {};
        for (int src = 1; src <= 4; ++src)
            if (m_nSourceMask & (1u << src)) sources[src] = src == m_pConfig->Source ? attacker : sourceEntity(src);
        float v[6];
        for (int i = 0; i < 6; ++i) {
            const Term& t = m_oTerms[i];
            Entity* e = t.row ? sources[t.source] : nullptr;
            if (!e) {
                v[i] = kFallback[i];
            } else if (!t.hasValue) {
                v[i] = 0.0f;
            } else if (t.fixed) {
                v[i] = t.value;
            } else {
                const SParseValueInfo* pv = m_oMapParams.resolved ? m_oMapParams.formula[i] : formulaParam(t.row);
                const float base = static_cast<float>(pv ? pv->GetValue(e) : 0);
                v[i] = Entity::getValueByType(t.type, base, e, m_pSkill, t.op);
            }
        }
        RandNum::Instance().__NextInt(0, 1, 100, &roll);
        crit = roll <= saturatingToInt(v[2]);
        d = formula(v, crit);
    }
    if (critical) *critical = crit;
    m_fDamageValue = d;
    const BattleManager* bm = BattleManager::ConstInstance();
    const bool pve = m_oMapParams.resolved ? m_oMapParams.pve : bm && bm->getMapInfo().GetMapType() == 7;
    // The floor of 1 comes before the camp multiplier: 0.4 becomes 1 here, and a multiplier of 50
    // then makes it 0.5.
    if (d < 1.0f && pve) m_fDamageValue = 1.0f;
    Entity* target = entity();
    if (!attacker) return m_fDamageValue;
    if (m_pConfig->CritSetting != 1) attacker->setValueByType(m_pConfig->CritSetting, crit ? 1 : 0);
    const int ac = attacker->getCamp();
    if (target && ac >= 1 && ac <= 5) {
        float m = 1.0f;
        // When the map defines no multiplier, camp 0 skips the lookup below and m stays 1.
        const int tc = m_oMapParams.anyCampMultiplier || !m_oMapParams.resolved ? target->getCamp() : 0;
        if (tc >= 1 && tc <= 5 && bm) {
            const SParseValueInfo* pv = m_oMapParams.resolved ? m_oMapParams.campMultiplier[tc - 1]
                                                              : bm->getMapInfo().GetParseValue(kCampMultiplierNames[tc - 1]);
            // A map without the parameter leaves the damage as it is.
            if (pv && pv != &SParseValueInfo::ParseValueEmpty)
                m = static_cast<float>(pv->GetValue(attacker)) / 100.0f;
        }
        // The multiplier becomes part of the kept value, so it belongs to the target this node was
        // bound to at the first calculation.
        m_fDamageValue *= m;
    }
    // Written last so that the attacker receives the damage after floor and multiplier; a setting
    // of 1 writes nothing.
    if (m_pConfig->DamageSetting != 1) attacker->setValueByType(m_pConfig->DamageSetting, saturatingToInt(m_fDamageValue));
    return m_fDamageValue;
}

bool CDamageFunction::Run() {
    const BattleManager* bm = BattleManager::ConstInstance();
    // True only says the gate let the node act; it is also returned when the bound entity is no
    // hero and nothing was dealt.
    if (!runGateAt(bm ? bm->getFrameCount() : 0)) return false;
    Run(&m_oEntity);
    return true;
}

void CDamageFunction::Run(CSkillEntity* se) {
    Entity* e = se ? se->GetEntity(false) : nullptr;
    if (!e || e->getEntityType() != Entity::kHero || !m_pConfig) return;
    bool critical = false;
    const float v = GetDamageValue(&critical);
    // Negative means no source was found or the formula fell below zero, and no hurt is added; 0
    // is still passed on.
    if (v >= 0.0f) {
        static_cast<Hero*>(e)->addHurtFromEnemy(saturatingToInt(v), s_nDamageCreatorKey, m_pConfig->BreakCombo);
    }
    if (m_pConfig->ShowDamage) showDamage(e, critical, v);
}

void CDamageFunction::showDamage(const Entity* e, bool critical, float v) const {
    const BattleManager* bm = BattleManager::ConstInstance();
    if (bm && bm->getMapInfo().GetMapType() == 7) {
        Int3Args a;
        a.value1 = e->getKey();
        a.value2 = critical ? 1 : 0;
        a.value3 = saturatingToInt(v);
        if (LogicEventSystem* es = Singleton<LogicEventSystem>::ms_Singleton) es->HeroDamaged->FireEvent(a, true);
    }
}
