#pragma once

// The kinds that cast further skills: repeatedly, after a delay, or one picked by weight.
// They are how skills last over time.

#include <map>
#include <vector>

#include "battle/model/CFunction.h"
#include "config/skill/FunctionRecords.h"

// Casts skill id on behalf of creator: offered to it when it has nodes, else released.
// Returns the instance (already offered or released), null when the id has no skill.
class CSkill;
bool CastSkillOn(Entity* creator, int skillId, const std::vector<CSkillEntity>* targets, int level);

class CRepeatFunction : public CFunctionOf<CRepeatFunction, config::skill::FunctionRepeat, FUNCTION_REPEAT> {
public:
    explicit CRepeatFunction(const config::skill::FunctionRepeat* row);
    void Init() override;
    bool Run() override;
    void Run(CSkillEntity* e);
    void afterCopy();

    CSkillValue m_oInterval;
    CSkillValue m_oCount;
    int m_nStartFrame = 0;
    bool m_bHasHitMap = false;

private:
    int interval(Entity* e);
    // The interval read on the last frame, with what it was computed from.
    bool m_bIntervalKept = false;
    int m_nKeptParam = 0;
    int m_nKeptLevel = 0;
    int m_nKeptInterval = 0;

public:
    std::map<int, bool> m_pHitEntitys;  // key -> met again after it was first added

    static std::vector<CSkillEntity> s_pTempSkillEntityArray;
    static std::vector<CSkillEntity> s_pTempTargetEntityCopyArray;
};

class CDelaySkillFunction
    : public CFunctionOf<CDelaySkillFunction, config::skill::FunctionDelaySkill, FUNCTION_DELAY_SKILL> {
public:
    explicit CDelaySkillFunction(const config::skill::FunctionDelaySkill* row);
    void Init() override;
    bool Run() override;
    void Run(CSkillEntity* e);
    float DelayWithoutEntity() const { return getValueByType(m_oDelay, nullptr); }

    CSkillValue m_oDelay;
    int m_nStartFrame = 0;
    static std::vector<CSkillEntity> s_pTempSkillEntityArray;
};

class CRandomSkillFunction
    : public CFunctionOf<CRandomSkillFunction, config::skill::FunctionRandomSkill, FUNCTION_RANDOM_SKILL> {
public:
    explicit CRandomSkillFunction(const config::skill::FunctionRandomSkill* row);
    bool Run() override;
    void Run(CSkillEntity* e);

    int m_nTotalWeight = 0;
    CSkillValue m_oWeights[config::skill::kMaxFunctionEntries];
};
