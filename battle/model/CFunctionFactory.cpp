// Nodes from table rows, one constructor per kind.

#include "battle/model/CDamageFunction.h"
#include "battle/model/CFunction.h"
#include "battle/model/MoveSummonFunctions.h"
#include "battle/model/SingleEffectFunctions.h"
#include "battle/model/SkillCastFunctions.h"
#include "battle/model/ViewEventFunctions.h"

namespace {
// Builds a Kind node from the row, provided the row's real type is Row. Kind is the node class and
// Row is the config class its constructor takes, so each case below has to name a matching pair.
template <class Kind, class Row>
CFunction* make(const config::skill::FunctionBase* row) {
    // The cast is checked at run time because the row arrives as a base pointer and the type value
    // comes separately, so the two can disagree.
    const auto* r = dynamic_cast<const Row*>(row);
    // A row of another class gives nullptr instead of a node built on the wrong fields. The node
    // is allocated with new and nothing here keeps a pointer to it.
    return r ? new Kind(r) : nullptr;
}
}  // namespace

// Picks the node class from type, then lets make confirm that the row fits. The result is nullptr
// for a null row, an unlisted type or a row of another class, so callers must test it. For
// example, FUNCTION_BUFF with a FunctionDamage row passes the switch but fails the cast and yields
// nullptr. A new kind needs a case here and one in GetFunctionConfigPtrDiff, with the same row
// class in both.
CFunction* CFunction::CreateFunctionByConfig(const config::skill::FunctionBase* row, FUNCTION_TYPE type) {
    namespace s = config::skill;
    if (!row) return nullptr;
    switch (type) {
        case FUNCTION_INSTRUCTION: return make<CInstructionFunction, s::FunctionInstrction>(row);
        case FUNCTION_ANIMATION: return make<CAnimationFunction, s::FunctionAnimation>(row);
        case FUNCTION_BUFF: return make<CBuffFunction, s::FunctionBuff>(row);
        case FUNCTION_DIRECTION: return make<CDirectionFunction, s::FunctionDirection>(row);
        case FUNCTION_REPEAT: return make<CRepeatFunction, s::FunctionRepeat>(row);
        case FUNCTION_SETTING: return make<CSettingFunction, s::FunctionSetting>(row);
        case FUNCTION_DELAY_SKILL: return make<CDelaySkillFunction, s::FunctionDelaySkill>(row);
        case FUNCTION_DAMAGE: return make<CDamageFunction, s::FunctionDamage>(row);
        case FUNCTION_FORCE_MOVE: return make<CForceMoveFunction, s::FunctionForceMove>(row);
        case FUNCTION_BIND_SKILL: return make<CBindSkillFunction, s::FunctionBindSkill>(row);
        case FUNCTION_RANDOM_SKILL: return make<CRandomSkillFunction, s::FunctionRandomSkill>(row);
        case FUNCTION_SIMULATOR: return make<CSimulatorFunction, s::FunctionSimulator>(row);
        case FUNCTION_SUMMON: return make<CSummonFunction, s::FunctionSummon>(row);
        case FUNCTION_HURT_TRANSFORM: return make<CHurtTransformFunction, s::FunctionHurtTransform>(row);
        case FUNCTION_XY_TRANSFORM: return make<CXYTransformFunction, s::FunctionXYTransform>(row);
        // The row class is named differently from the node here, so neither name can be derived
        // from the other.
        case FUNCTION_INIT_Z_SPEED: return make<CInitZSpeedFunction, s::FunctionZInitSpeedForHeight>(row);
        case FUNCTION_CHANGE_COLOR: return make<CChangeColorFunction, s::FunctionChangeColor>(row);
        case FUNCTION_EVENT: return make<CEventFunction, s::FunctionEvent>(row);
        case FUNCTION_RELEASE_BUTTON_OPERATION:
            return make<CReleaseButtonOperationFunction, s::FunctionReleaseButtonOperation>(row);
        case FUNCTION_CHANGE_COLOR2: return make<CChangeColor2Function, s::FunctionChangeColor2>(row);
        case FUNCTION_CHAIN: return make<CChainFunction, s::FunctionChain>(row);
        case FUNCTION_ATTACH_MODEL: return make<CAttachModelFunction, s::FunctionAttachModel>(row);
        case FUNCTION_SKILL_EVENT: return make<CSkillEventFunction, s::FunctionSkillEvent>(row);
        // A type with no case builds nothing, and no log line is written.
        default: return nullptr;
    }
}

// Gives the runtime_typeid of the row class that belongs to a type; despite the name, no pointers
// are subtracted. CMushroomMgr::Init passes the same sort of id to TableConfigs to fetch a table.
// The pairs must stay equal to those in CreateFunctionByConfig: if a type named another row class
// here, rows fetched by this id would fail the cast in make.
long CFunction::GetFunctionConfigPtrDiff(FUNCTION_TYPE type) {
    namespace s = config::skill;
    switch (type) {
        case FUNCTION_INSTRUCTION: return s::FunctionInstrction::runtime_typeid();
        case FUNCTION_ANIMATION: return s::FunctionAnimation::runtime_typeid();
        case FUNCTION_BUFF: return s::FunctionBuff::runtime_typeid();
        case FUNCTION_DIRECTION: return s::FunctionDirection::runtime_typeid();
        case FUNCTION_REPEAT: return s::FunctionRepeat::runtime_typeid();
        case FUNCTION_SETTING: return s::FunctionSetting::runtime_typeid();
        case FUNCTION_DELAY_SKILL: return s::FunctionDelaySkill::runtime_typeid();
        case FUNCTION_DAMAGE: return s::FunctionDamage::runtime_typeid();
        case FUNCTION_FORCE_MOVE: return s::FunctionForceMove::runtime_typeid();
        case FUNCTION_BIND_SKILL: return s::FunctionBindSkill::runtime_typeid();
        case FUNCTION_RANDOM_SKILL: return s::FunctionRandomSkill::runtime_typeid();
        case FUNCTION_SIMULATOR: return s::FunctionSimulator::runtime_typeid();
        case FUNCTION_SUMMON: return s::FunctionSummon::runtime_typeid();
        case FUNCTION_HURT_TRANSFORM: return s::FunctionHurtTransform::runtime_typeid();
        case FUNCTION_XY_TRANSFORM: return s::FunctionXYTransform::runtime_typeid();
        case FUNCTION_INIT_Z_SPEED: return s::FunctionZInitSpeedForHeight::runtime_typeid();
        case FUNCTION_CHANGE_COLOR: return s::FunctionChangeColor::runtime_typeid();
        case FUNCTION_EVENT: return s::FunctionEvent::runtime_typeid();
        case FUNCTION_RELEASE_BUTTON_OPERATION: return s::FunctionReleaseButtonOperation::runtime_typeid();
        case FUNCTION_CHANGE_COLOR2: return s::FunctionChangeColor2::runtime_typeid();
        case FUNCTION_CHAIN: return s::FunctionChain::runtime_typeid();
        case FUNCTION_ATTACH_MODEL: return s::FunctionAttachModel::runtime_typeid();
        case FUNCTION_SKILL_EVENT: return s::FunctionSkillEvent::runtime_typeid();
        // Zero stands for a type without a row class, so test for it before using the result as a
        // table id.
        default: return 0;
    }
}
