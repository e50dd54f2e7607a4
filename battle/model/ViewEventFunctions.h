#pragma once

// Kinds that change nothing in the world: they fire a logic event naming an entity and
// handing over the node's row, for the views to play an effect (or, for high event ids, for
// logic handlers to react).

#include <vector>

#include "battle/model/CFunction.h"
#include "config/skill/FunctionRecords.h"

namespace vs = config::skill;

class CHurtTransformFunction
    : public CFunctionOf<CHurtTransformFunction, vs::FunctionHurtTransform, FUNCTION_HURT_TRANSFORM> {
public:
    using CFunctionOf::CFunctionOf;
    bool Run() override;
    void Run(CSkillEntity* e);
};

class CXYTransformFunction : public CFunctionOf<CXYTransformFunction, vs::FunctionXYTransform, FUNCTION_XY_TRANSFORM> {
public:
    using CFunctionOf::CFunctionOf;
    bool Run() override;
    void Run(CSkillEntity* e);
};

class CInitZSpeedFunction
    : public CFunctionOf<CInitZSpeedFunction, vs::FunctionZInitSpeedForHeight, FUNCTION_INIT_Z_SPEED> {
public:
    using CFunctionOf::CFunctionOf;
    bool Run() override;
    void Run(CSkillEntity* e);
};

class CChangeColorFunction : public CFunctionOf<CChangeColorFunction, vs::FunctionChangeColor, FUNCTION_CHANGE_COLOR> {
public:
    using CFunctionOf::CFunctionOf;
    bool Run() override;
    void Run(CSkillEntity* e);
    static std::vector<CSkillEntity> s_pCampEntity;
};

class CEventFunction : public CFunctionOf<CEventFunction, vs::FunctionEvent, FUNCTION_EVENT> {
public:
    static constexpr int kFirstLogicEventId = 1000;
    using CFunctionOf::CFunctionOf;
    bool Run() override;
    void Run(CSkillEntity* e);
};

class CChangeColor2Function
    : public CFunctionOf<CChangeColor2Function, vs::FunctionChangeColor2, FUNCTION_CHANGE_COLOR2> {
public:
    using CFunctionOf::CFunctionOf;
    bool Run() override;
    void Run(CSkillEntity* e);
};
