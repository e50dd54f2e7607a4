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

    using CFunctionOf::CFunctionOf;
    void Init() override;
    bool Run() override;
    void Run(CSkillEntity* e);
    void afterCopy() { m_fDamageValue = -1.0f; }

    float GetParamValue(const Param* p, float fallback) const;
    float GetDamageValue(bool* critical);

    float m_fDamageValue = -1.0f;
    static std::vector<CSkillEntity> s_pDamageCreator;
};
