#pragma once

// The one way skills hurt heroes: a damage value from six formula parameters, one critical
// roll and a per-camp multiplier, computed once per cast and dealt to every hero it is bound to.

#include <vector>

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
    static std::vector<CSkillEntity> s_pDamageCreator;

private:
    // The map parameters the formula reads, looked up once when the battle builds the row's
    // template (its copies carry them); a node made without a battle looks them up on use.
    struct MapParams {
        bool resolved = false;
        const SParseValueInfo* formula[6] = {};       // Attack .. DamageReduction, as GetDamageValue reads them
        const SParseValueInfo* campMultiplier[5] = {};  // by target camp 1..5
    };
    // The entity each source names, found once for all the parameters of one damage value.
    struct SourceEntities {
        Entity* entity[5] = {};
        bool found[5] = {};
    };
    Entity* sourceEntity(int source, SourceEntities* seen) const;
    float paramValue(const Param* p, const SParseValueInfo* pv, float fallback, SourceEntities* seen) const;
    static const SParseValueInfo* formulaParam(const Param* p);
    MapParams m_oMapParams;
};
