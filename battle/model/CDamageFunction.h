#pragma once

// The one way skills hurt heroes: a damage value from six formula parameters, one critical
// roll and a per-camp multiplier, computed once per cast and dealt to every hero it is bound to.

#include "battle/model/CFunction.h"
#include "config/skill/FunctionRecords.h"

class CDamageFunction
    : public CFunctionOf<CDamageFunction, config::skill::FunctionDamage, FUNCTION_DAMAGE> {
public:
    using Param = config::skill::FunctionDamage::DamageFormulaParam;
    // Percentages are of this ratio.
    static constexpr float DECIMAL_RATIO = 100.0f;

    explicit CDamageFunction(const config::skill::FunctionDamage* row);
    void Init() override;
    bool Run() override;
    void Run(CSkillEntity* e);
    void afterCopy() { m_fDamageValue = -1.0f; }

    float GetParamValue(const Param* p, float fallback) const;
    float GetDamageValue(bool* critical);

    float m_fDamageValue = -1.0f;
    // The key of the first source entity of the last damage value worked out by any node, -1
    // when it had none: the attacker a hit names, also for a node that reuses its value.
    static int s_nDamageCreatorKey;

private:
    // The map parameters the formula reads, looked up once when the battle builds the row's
    // template (its copies carry them); a node made without a battle looks them up on use.
    struct MapParams {
        bool resolved = false;
        const SParseValueInfo* formula[6] = {};       // Attack .. DamageReduction, as GetDamageValue reads them
        const SParseValueInfo* campMultiplier[5] = {};  // by target camp 1..5
        bool pve = false;  // the map's type is 7: a hit deals at least 1
        bool anyCampMultiplier = false;  // false: every camp's multiplier is 1
    };
    // One formula parameter as the row gives it, taken out of the row once: the entity source
    // (0 for one that names none), and the value row's type and step.
    struct Term {
        const Param* row = nullptr;  // null: the parameter is left out and reads its fallback
        int source = 0;
        bool hasValue = false;
        int type = 0;
        const config::skill::Operation* op = nullptr;
        // A term that reads neither its entity nor the skill level (a type above 999, a plain
        // parameter, no level in its steps) is worked out once, with the map parameters.
        bool fixed = false;
        float value = 0.0f;
    };
    // Attack .. DamageReduction, as GetDamageValue reads them, and the sources they name (bit s
    // for source s).
    Term m_oTerms[6];
    unsigned m_nSourceMask = 0;
    // When every term is left out or fixed and reads the attacker's source, the six values
    // depend only on whether the attacker is there: the critical chance and both damages
    // are worked out once for each case (index 1: the attacker is there).
    struct Known {
        int critAt = 0;
        float plain = 0.0f;
        float critical = 0.0f;
    };
    bool m_bKnown = false;
    Known m_oKnown[2];
    static float formula(const float v[6], bool crit);
    // The hit's event on a map that shows damage; apart so that a hit without it builds none.
    [[gnu::noinline]] void showDamage(const Entity* e, bool critical, float v) const;
    Entity* sourceEntity(int source) const;
    float paramValue(const Param* p, const SParseValueInfo* pv, float fallback) const;
    static const SParseValueInfo* formulaParam(const Param* p);
    MapParams m_oMapParams;
};
