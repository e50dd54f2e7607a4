#pragma once

// The kinds whose run is one change to the entity they act on.

#include <vector>

#include "battle/model/CBuff.h"
#include "battle/model/CFunction.h"
#include "config/skill/FunctionRecords.h"

namespace cs = config::skill;

class CInstructionFunction : public CFunctionOf<CInstructionFunction, cs::FunctionInstrction, FUNCTION_INSTRUCTION> {
public:
    using CFunctionOf::CFunctionOf;
    bool Run() override;
    void Run(CSkillEntity* e);
};

class CAnimationFunction : public CFunctionOf<CAnimationFunction, cs::FunctionAnimation, FUNCTION_ANIMATION> {
public:
    using CFunctionOf::CFunctionOf;
    bool Run() override;
    void Run(CSkillEntity* e);
};

class CBuffFunction : public CFunctionOf<CBuffFunction, cs::FunctionBuff, FUNCTION_BUFF> {
public:
    explicit CBuffFunction(const cs::FunctionBuff* row);
    bool Run() override;
    void Run(CSkillEntity* e);
    CSkillValue m_oValue;

private:
    // The row's state's buff, looked up again only after the buff tables are dropped. A miss
    // is asked again: the tables of a kind are built on a lookup once rows are there.
    CBuff* buff() { return buff_ && buffGeneration_ == CBuff::TableGeneration() ? buff_ : lookUpBuff(); }
    CBuff* lookUpBuff();
    CBuff* buff_ = nullptr;
    unsigned buffGeneration_ = 0;
    // The fixed slot buff_ sets on its own (of no group), 0 until it is known to be one.
    int bareSlot_ = 0;
    // The value of a fixed row, read once when the node is made.
    bool valueFixed_ = false;
    int fixedValue_ = 0;
};

class CDirectionFunction : public CFunctionOf<CDirectionFunction, cs::FunctionDirection, FUNCTION_DIRECTION> {
public:
    using CFunctionOf::CFunctionOf;
    bool Run() override;
    void Run(CSkillEntity* e);
};

class CSettingFunction : public CFunctionOf<CSettingFunction, cs::FunctionSetting, FUNCTION_SETTING> {
public:
    using CFunctionOf::CFunctionOf;
    bool Run() override;
    void Run(CSkillEntity* e);
    void afterCopy() { m_vAttributes.clear(); }
    // Halves go away from zero.
    static int RoundHalfAway(float v);

    int m_nSetValue = 0;
    int m_nRawValues[cs::kMaxFunctionEntries] = {};
    std::vector<SSettingAttribute> m_vAttributes;
};

class CBindSkillFunction : public CFunctionOf<CBindSkillFunction, cs::FunctionBindSkill, FUNCTION_BIND_SKILL> {
public:
    using CFunctionOf::CFunctionOf;
    bool Run() override;
    void Run(CSkillEntity* e);
};

class CSimulatorFunction : public CFunctionOf<CSimulatorFunction, cs::FunctionSimulator, FUNCTION_SIMULATOR> {
public:
    using CFunctionOf::CFunctionOf;
    bool Run() override;
    void Run(CSkillEntity* e);
};

class CReleaseButtonOperationFunction
    : public CFunctionOf<CReleaseButtonOperationFunction, cs::FunctionReleaseButtonOperation,
                         FUNCTION_RELEASE_BUTTON_OPERATION> {
public:
    using CFunctionOf::CFunctionOf;
    bool Run() override;
    void Run(CSkillEntity* e);
};

class CChainFunction : public CFunctionOf<CChainFunction, cs::FunctionChain, FUNCTION_CHAIN> {
public:
    using CFunctionOf::CFunctionOf;
    void Init() override;
    bool Run() override;
    void Run(CSkillEntity* e);
    static std::vector<CSkillEntity> s_vTempAttach;
};

class CAttachModelFunction : public CFunctionOf<CAttachModelFunction, cs::FunctionAttachModel, FUNCTION_ATTACH_MODEL> {
public:
    explicit CAttachModelFunction(const cs::FunctionAttachModel* row);
    bool Run() override;
    void Run(CSkillEntity* e);
    int m_nSetValue = 0;
    static std::vector<SSettingAttribute> m_pAttachs;
};

class CSkillEventFunction : public CFunctionOf<CSkillEventFunction, cs::FunctionSkillEvent, FUNCTION_SKILL_EVENT> {
public:
    using CFunctionOf::CFunctionOf;
    bool Run() override;
    void Run(CSkillEntity* e);
};
