#pragma once

// A skill function node: one small effect made from one function table row, run by the skill
// that owns it. Nodes of a skill instance are copies of the battle's per-row templates; the
// run gate counts the frames a node may act in.

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <vector>

#include "battle/model/CSkillValue.h"
#include "battle/model/Entity.h"

namespace config::skill {
struct FunctionBase;
}
class CFunction;
class CSkill;

enum FUNCTION_TYPE {
    FUNCTION_NONE = 0,
    FUNCTION_INSTRUCTION = 1,
    FUNCTION_ANIMATION = 2,
    FUNCTION_BUFF = 3,
    FUNCTION_DIRECTION = 4,
    FUNCTION_REPEAT = 5,
    FUNCTION_SETTING = 6,
    FUNCTION_DELAY_SKILL = 7,
    FUNCTION_DAMAGE = 8,
    FUNCTION_FORCE_MOVE = 9,
    FUNCTION_BIND_SKILL = 10,
    FUNCTION_RANDOM_SKILL = 11,
    FUNCTION_SIMULATOR = 12,
    FUNCTION_SUMMON = 13,
    FUNCTION_HURT_TRANSFORM = 14,
    FUNCTION_XY_TRANSFORM = 15,
    FUNCTION_INIT_Z_SPEED = 16,
    FUNCTION_CHANGE_COLOR = 17,
    FUNCTION_EVENT = 18,
    FUNCTION_RELEASE_BUTTON_OPERATION = 19,
    FUNCTION_CHANGE_COLOR2 = 20,
    FUNCTION_CHAIN = 21,
    FUNCTION_ATTACH_MODEL = 22,
    FUNCTION_SKILL_EVENT = 23,
    FUNCTION_TYPE_COUNT = 23,
};

// One node bound to one entity inside a multi-target skill.
struct SEntityFunctionBinding {
    CSkillEntity entity;
    CFunction* function = nullptr;
    int order = 0;
};

// Aligned so that the vtable pointer and the idle frames share a line.
class alignas(32) CFunction {
public:
    static constexpr int kNoAngle = Entity::kNoAngle;
    // A sum of an angle and an offset at or below this is no angle.
    static constexpr float kNoAngleLimit = -123456784.0f;

    CFunction(FUNCTION_TYPE type, int entityType);
    virtual ~CFunction() = default;

    virtual void Init();
    // Init's run state, inline: a set-up runs it without the call for a kind with no Init of
    // its own (m_bPlainInit), and sets the rest of what Init clears itself.
    void InitRun() {
        m_nRunCount = 1;
        m_nLastRunFrame = -1;
        m_bAlive = true;
        m_bInterruptParent = false;
        m_nIdleFrom = 1;
        m_nIdleTo = 0;
    }
    virtual bool Run() = 0;
    bool GetIsInterruptParent() const { return m_bInterruptParent; }

    FUNCTION_TYPE GetFunctionType() const { return m_eFunctionType; }
    int GetEntityType() const { return m_nEntityType; }
    int GetFunctionId() const { return m_nFunctionId; }
    bool IsAlive() const { return m_bAlive; }
    bool IdleAt(int frame) const { return frame >= m_nIdleFrom && frame <= m_nIdleTo; }
    int GetRunCount() const { return m_nRunCount; }
    int GetLastRunFrame() const { return m_nLastRunFrame; }
    const CSkillEntity& GetEntity() const { return m_oEntity; }
    void SetCreatorEntity(CSkillEntity* c) { m_pCreatorEntity = c; }
    void SetTargetEntitys(std::vector<CSkillEntity>* t) { m_pTargetEntitys = t; }
    // The whole entry with its stamp: a pointer cached before the world last freed entities
    // must not pass for a current one.
    void SetEntity(const CSkillEntity* e) { m_oEntity = e ? *e : CSkillEntity(); }
    void SetSkill(CSkill* s, int key) {
        m_pSkill = s;
        m_nSkillKey = key;
    }
    void SetConditions(const std::vector<int>* creator, const std::vector<int>* target) {
        m_pCreatorConditions = creator;
        m_pTargetConditions = target;
    }
    CSkillEntity GetLockTarget() const;
    // An angle plus a configured offset, held at the int32 limits.
    static int AddAngle(int angle, int offset) {
        const int64_t v = static_cast<int64_t>(angle) + offset;
        return v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : static_cast<int>(v));
    }

    // Appends the entities of a type as seen from the creator (1 creator, 2 targets,
    // 3 summoner, 4 a hero creator's killer).
    void GetEntitys(int type, std::vector<CSkillEntity>* out) const;
    // The first entry GetEntitys(type) would append, without a list; false when it appends none.
    // The creator, asked for by most damage rows, without the call.
    bool FirstEntityOf(int type, CSkillEntity& out) const {
        if (type != 1) return firstEntityOfOther(type, out);
        if (!m_pCreatorEntity) return false;
        out = *m_pCreatorEntity;
        return true;
    }
    // One binding per entity of the node's own type, ordered after what out holds.
    void GetEntitys(std::vector<SEntityFunctionBinding>* out);
    int GetAngleByDirectionType(int type) const;
    float getValueByType(const CSkillValue& value, Entity* entity) const;
    bool GetCreatorConditionsResult() const;
    bool GetTargetConditionsResult() const;

    // ---- Factory.
    static CFunction* CreateFunctionByConfig(const config::skill::FunctionBase* row, FUNCTION_TYPE type);
    static CFunction* CreateFunctionByFunction(const CFunction* source);
    // Null for an id whose code names no kind or whose index has no template: callers check.
    static CFunction* CreateFunctionByFunctionId(int id, int unused = 0);
    // The same node made at `at`, which has FootprintOfFunctionId(id) bytes aligned to
    // kNodeAlign; the caller destroys it in place.
    static CFunction* CreateFunctionAt(int id, void* at);
    // The bytes a node of the id takes in place; 0 where CreateFunctionByFunctionId makes none.
    static std::size_t FootprintOfFunctionId(int id);
    // The battle's template of the id, for callers that make many nodes of it: null (and no
    // log line) where CreateFunctionAt makes none. With it, a node made in place is the one
    // CreateFunctionAt(id, at) makes, and its footprint FootprintOfFunctionId(id).
    static CFunction* TemplateOfFunctionId(int id);
    static CFunction* CreateFunctionAt(CFunction* tmpl, int id, void* at) {
        tmpl->m_nFunctionId = id;
        return tmpl->copyAt(at);
    }
    static std::size_t FootprintOf(const CFunction* tmpl) {
        return tmpl ? (tmpl->kindSize() + kNodeAlign - 1) / kNodeAlign * kNodeAlign : 0;
    }
    static constexpr std::size_t kNodeAlign = 32;
    static long GetFunctionConfigPtrDiff(FUNCTION_TYPE type);
    // The kind (1..23) a function id selects, 0 for none.
    static int KindOfFunctionId(int id);

protected:
    bool firstEntityOfOther(int type, CSkillEntity& out) const;
    // The gate every Run applies: true when the node may act this frame.
    bool runGate();
    // The same where the caller has the frame.
    bool runGateAt(int frame) {
        if (!m_bAlive) return false;
        if (m_nLastRunFrame == frame) return true;
        if (m_nRunCount == 0) {
            m_bAlive = false;
            return false;
        }
        m_nRunCount -= 1;
        m_nLastRunFrame = frame;
        return true;
    }
    static int currentFrame();
    Entity* entity() const { return m_oEntity.GetEntity(false); }
    Entity* creator() const { return m_pCreatorEntity ? m_pCreatorEntity->GetEntity(false) : nullptr; }
    // The copy a kind makes of itself, kind fields taken as the kind says.
    virtual CFunction* copy() const = 0;
    virtual CFunction* copyAt(void* at) const = 0;
    virtual std::size_t kindSize() const = 0;
    // Base fields back to their defaults (the kind, entity type and function id stay).
    void resetBase();

public:
    int m_nEntityType;
    FUNCTION_TYPE m_eFunctionType;
    // Frames (inclusive) in which Run() is known to do nothing but return true; a kind that
    // knows it sets them, beside the vtable pointer, so that a skipped run reads one line.
    int m_nIdleFrom = 1;
    int m_nIdleTo = 0;
    const std::vector<int>* m_pCreatorConditions = nullptr;
    const std::vector<int>* m_pTargetConditions = nullptr;
    CSkillEntity* m_pCreatorEntity = nullptr;
    std::vector<CSkillEntity>* m_pTargetEntitys = nullptr;
    CSkillEntity m_oEntity;
    int m_nFunctionId = -1;
    int m_nSkillKey = -1;
    int m_nRunCount = 1;
    int m_nLastRunFrame = -1;
    CSkill* m_pSkill = nullptr;
    bool m_bAlive = true;
    // The kind keeps CFunction::Init (set by CFunctionOf). Between the two flags Init sets, so
    // that their stores are two of bytes, not one of a constant held in a register.
    bool m_bPlainInit = false;
    bool m_bInterruptParent = false;
};

// A kind's row and its copy: a kind derives from CFunctionOf<Self, Row>.
template <class Self, class Row, FUNCTION_TYPE Type>
class CFunctionOf : public CFunction {
public:
    explicit CFunctionOf(const Row* row) : CFunction(Type, row ? row->Targets : 0), m_pConfig(row) {
        // &Self::Init names the class that declares the Init the kind runs.
        m_bPlainInit = std::is_same_v<decltype(&Self::Init), void (CFunction::*)()>;
    }
    const Row* m_pConfig;

protected:
    CFunction* copy() const override {
        auto* n = new Self(static_cast<const Self&>(*this));
        n->resetBase();
        n->afterCopy();
        return n;
    }
    CFunction* copyAt(void* at) const override {
        static_assert(alignof(Self) <= kNodeAlign);
        auto* n = new (at) Self(static_cast<const Self&>(*this));
        n->resetBase();
        n->afterCopy();
        return n;
    }
    std::size_t kindSize() const override { return sizeof(Self); }
    // Kinds that do not copy some of their fields reset them here.
    void afterCopy() {}
};
