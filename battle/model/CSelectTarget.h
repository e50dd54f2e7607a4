#pragma once

// Target selection: shared selectors per select id. A skill binds itself, its creator and
// its output list, then asks. Area selectors query the physics world around an origin and
// keep the query's report order; relation selectors give the creator, its summoner, its
// killer or its summoned entities. Entities already marked destroyed are never selected.

#include <box2d/box2d.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <vector>

#include "battle/model/CConditionManager.h"
#include "battle/model/Entity.h"

namespace config::skill {
struct CircleParameters;
struct FloatValueParameter;
struct EntityKindTypeSelect;
struct SelectNearest;
struct SelectSector;
struct SelectCircle;
struct SelectRect;
}  // namespace config::skill

struct SSelectValue;

enum SELECT_ENTITY_TYPE { kSelectCreator = 1, kSelectNearest = 3, kSelectSector = 4, kSelectCircle = 5,
                          kSelectInherit = 7, kSelectRect = 8, kSelectRelation = 9 };

class CSelectTarget {
public:
    static constexpr int kDefaultMask = 0x1111111;
    static constexpr float kWholeMapRadius = 10000.0f;

    CSelectTarget(int kind, int id, const std::vector<int>* conditions) : kind_(kind), id_(id), conditions_(conditions) {}
    virtual ~CSelectTarget() = default;

    // Null when the id has no selector. The table is built on the first call; two ids with
    // one index are logged and the smaller id keeps it.
    static CSelectTarget* GetSelectById(int selectId);
    static void ClearTable();
    // Changes whenever the table is cleared: a selector found under another value is gone.
    static unsigned TableGeneration() { return s_tableGeneration; }
    static int IndexOf(int selectId) { return selectId / 1000 + selectId % 10; }
    static std::size_t collisionCount();
    static int MaskOf(const config::skill::EntityKindTypeSelect* kinds);

    void Bind(const CSkill* skill, const CSkillEntity* creator, std::vector<CSkillEntity>* output) {
        skill_ = skill;
        creator_ = creator;
        output_ = output;
    }
    virtual void GetSelectTargets() {}
    // Trims the output with the row's conditions, in order, until it is empty.
    virtual void Filter();
    int getKind() const { return kind_; }
    int getId() const { return id_; }
    // The row's conditions Filter trims the output with; null for the selectors without any.
    const std::vector<int>* filterIds() const { return conditions_; }

protected:
    Entity* origin() const { return creator_ ? creator_->GetEntity(false) : nullptr; }
    float number(const SSelectValue& v) const;
    // The facing an area selector measures from; false when it needs a lock entity that is gone.
    bool direction(const Entity* o, int directionType, bool circleOnly, float& theta) const;

    int kind_;
    int id_;
    const CSkill* skill_ = nullptr;
    const CSkillEntity* creator_ = nullptr;
    std::vector<CSkillEntity>* output_ = nullptr;
    const std::vector<int>* conditions_;

private:
    // The conditions as CConditionManager::Find gives them, looked up again when the manager
    // or its build changes, each with its kind when it is one of the two filters nearly every
    // selection runs, whose walks Filter then runs itself.
    enum : unsigned char { kOtherFilter, kCampFilter, kKindFilter };
    struct FilterRef {
        CCondition* condition;
        unsigned char kind;
    };
    std::vector<FilterRef> filters_;
    // Out of line: Filter runs on every selection and rarely comes here.
    [[gnu::noinline]] void lookUpFilters(const CConditionManager* cm);
    // The filters looked up for the battle's manager; false without a manager or conditions.
    bool filtersReady();
    // Filter from the `first` condition on, the filters ready.
    void filterFrom(std::size_t first);
    friend class CSelectTargetCircle;
    const CConditionManager* filtersFor_ = nullptr;
    unsigned filtersGeneration_ = 0;

private:
    static inline unsigned s_tableGeneration = 1;
};

class CSelectTargetInheritance : public CSelectTarget {
public:
    CSelectTargetInheritance() : CSelectTarget(kSelectInherit, 0, nullptr) {}
};
class CSelectTargetCreator : public CSelectTarget {
public:
    CSelectTargetCreator() : CSelectTarget(kSelectCreator, 10050, nullptr) {}
    void GetSelectTargets() override;
};
class CSelectTargetSummoner : public CSelectTarget {
public:
    CSelectTargetSummoner() : CSelectTarget(kSelectCreator, 20050, nullptr) {}
    void GetSelectTargets() override;
};
class CSelectTargetKiller : public CSelectTarget {
public:
    CSelectTargetKiller() : CSelectTarget(kSelectRelation, 30050, nullptr) {}
    void GetSelectTargets() override;
};
class CSelectTargetSummoned : public CSelectTarget {
public:
    CSelectTargetSummoned() : CSelectTarget(kSelectRelation, 40050, nullptr) {}
    void GetSelectTargets() override;
};

struct SSelectValue {
    int type = 0;
    int base = 0;
    bool hasOp = false;
    int opSymbol = 0;
    int opValue = 0;
    // A type above 999 whose steps read no level reads nothing at all: its value, made once.
    bool fixed = false;
    float value = 0.0f;
};

class CSelectTargetNearest : public CSelectTarget {
public:
    explicit CSelectTargetNearest(const config::skill::SelectNearest* row);
    void GetSelectTargets() override;

private:
    SSelectValue radius_;
    int mask_;
};

class CSelectTargetSector : public CSelectTarget {
public:
    explicit CSelectTargetSector(const config::skill::SelectSector* row);
    void GetSelectTargets() override;

    // Stored as the row has it; the origin is always the bound creator.
    int getOriginType() const { return originType_; }

private:
    int originType_, directionType_, directionOffset_, centreAngle_, centreDistance_, sectorAngle_;
    SSelectValue radius_;
    int mask_;
};

class CSelectTargetCircle : public CSelectTarget {
public:
    explicit CSelectTargetCircle(const config::skill::SelectCircle* row);
    void GetSelectTargets() override;

    // Stored as the row has it; the origin is always the bound creator.
    int getOriginType() const { return originType_; }

private:
    int originType_, directionType_, centreAngle_, centreDistance_;
    SSelectValue radius_;
    int mask_;
};

class CSelectTargetRect : public CSelectTarget {
public:
    explicit CSelectTargetRect(const config::skill::SelectRect* row);
    void GetSelectTargets() override;

    // Stored as the row has it; the origin is always the bound creator.
    int getOriginType() const { return originType_; }

private:
    int originType_, directionType_, centreAngle_, centreDistance_;
    SSelectValue width_, height_;
    int mask_;
};

// Query callbacks, built on the stack for one query. Positions and sizes in logic units.
class CCircleQueryCallback : public b2QueryCallback {
public:
    CCircleQueryCallback(float r, float x, float y, std::vector<CSkillEntity>* out, int mask)
        : radius(r), cx(x), cy(y), output(out), mask(mask) {}
    void Query();
    bool ReportFixture(b2Fixture* f) override;
    float radius, cx, cy;
    std::vector<CSkillEntity>* output;
    int mask;
};

class CSectorQueryCallback : public b2QueryCallback {
public:
    CSectorQueryCallback(float r, float x, float y, int dir, int angle, std::vector<CSkillEntity>* out, int mask)
        : radius(r), cx(x), cy(y), direction(dir), sectorAngle(angle), output(out), mask(mask) {}
    void Query();
    bool ReportFixture(b2Fixture* f) override;
    float radius, cx, cy;
    int direction, sectorAngle;
    std::vector<CSkillEntity>* output;
    int mask;
};

class CRectQueryCallback : public b2QueryCallback {
public:
    CRectQueryCallback(float w, float h, float x, float y, std::vector<CSkillEntity>* out, int mask)
        : width(w), height(h), cx(x), cy(y), output(out), mask(mask) {}
    void Query();
    bool ReportFixture(b2Fixture* f) override;
    float width, height, cx, cy;
    std::vector<CSkillEntity>* output;
    int mask;
};

bool inSkillID(int skillId);

namespace select_detail {
// The order the camp filter's walk leaves (a gap takes the last target, which is tested again),
// made from the kept targets in their first order and the places of the dropped ones (bit i:
// the i-th target of at most 64 is dropped). That walk fills each gap among the first `kept`
// places, front to back, with the last kept target not yet moved; a kept one there stays.
template <class T>
void campOrder(std::vector<T>& kept, std::uint64_t dropped) {
    static_assert(std::is_trivially_destructible_v<T>, "the moved copies are never destroyed");
    const std::size_t m = kept.size();
    const std::uint64_t gaps = m >= 64 ? dropped : dropped & ((std::uint64_t{1} << m) - 1);
    if (!gaps) return;
    // Counted bit by bit: there are few, and without a popcount instruction the builtin is a call.
    std::size_t r = 0;
    for (std::uint64_t g = gaps; g; g &= g - 1) ++r;
    // Room for the moved ones, made only as they are copied in.
    alignas(T) unsigned char room[64 * sizeof(T)];
    T* const moved = reinterpret_cast<T*>(room);
    T* const list = kept.data();
    for (std::size_t j = 0; j < r; ++j) new (moved + j) T(list[m - r + j]);
    // From the back: the last gap takes the first of the moved, a kept place its own target.
    std::size_t front = m - r, back = 0;
    for (std::size_t i = m; i-- > 0;) {
        if (gaps >> i & 1)
            list[i] = moved[back++];
        else
            list[i] = list[--front];
    }
}
}  // namespace select_detail
