#pragma once

// The kinds that change where entities are: forced moves (pushed at a speed, moved to a point,
// teleported) and summons of new entities near a reference entity.

#include <vector>

#include "battle/model/CFunction.h"
#include "config/skill/FunctionRecords.h"

class CForceMoveFunction
    : public CFunctionOf<CForceMoveFunction, config::skill::FunctionForceMove, FUNCTION_FORCE_MOVE> {
public:
    explicit CForceMoveFunction(const config::skill::FunctionForceMove* row);
    bool Run() override;
    void Run(CSkillEntity* e);

    CSkillValue m_oDuration;
    CSkillValue m_oSpeed;
    static std::vector<CSkillEntity> s_vTmp;
};

class CSummonFunction : public CFunctionOf<CSummonFunction, config::skill::FunctionSummon, FUNCTION_SUMMON> {
public:
    // Summons made while a summon runs (a summoned entity whose skills summon again) nest at
    // most this deep; deeper ones are skipped, so a looping row cannot exhaust the stack.
    static constexpr int kMaxSummonDepth = 8;
    // Summoned entities alive in the world at once: hostile rows that summon every frame would
    // otherwise fill the world (and the physics pair lists) without bound. Further summons are
    // skipped with a log line.
    static constexpr int kMaxLiveSummons = 256;

    using CFunctionOf::CFunctionOf;
    bool Run() override;
    // As Run, but the reference point is the creator's position (restoring saved summons).
    bool SpecialRun();
    void Run(CSkillEntity* e);
    static int CurrentDepth() { return s_nDepth; }

    float m_fRefX = 0.0f;
    float m_fRefY = 0.0f;
    const void* m_pLevelSaveData = nullptr;
    const void* m_pBringInfo = nullptr;

private:
    bool runFrom(bool creatorAsReference);
    static int s_nDepth;
};
