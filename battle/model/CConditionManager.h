#pragma once

// Skill conditions: built once per battle from the seven condition tables and shared by
// every user of a uid. A user fetches one (which resets it), binds creator, targets and
// skill, and evaluates; nothing keeps a binding across fetches.

#include <vector>

#include "battle/model/Entity.h"

struct SParseValueInfo;
namespace config::skill {
struct ConditionBuff;
struct ConditionCamp;
struct ConditionEntityType;
struct ConditionSkillEntityType;
struct ConditionValueCompare;
struct ConditionTargetsCount;
struct ConditionPack;
}  // namespace config::skill

enum CONDITION_TYPE { kConditionBuff = 1, kConditionCamp = 2, kConditionEntityType = 3, kConditionValue = 4,
                      kConditionCount = 5, kConditionPack = 9 };

namespace condition_detail {
// Drops the targets `keep` refuses; a gap takes the last target, whose entity is looked up again.
template <class Keep>
inline bool dropRefused(std::vector<CSkillEntity>& list, Keep keep) {
    for (std::size_t j = 0; j < list.size();) {
        if (keep(list[j])) {
            ++j;
            continue;
        }
        if (j + 1 != list.size()) {
            list[j] = list.back();
            list[j].GetEntity(false);
        }
        list.pop_back();
    }
    return !list.empty();
}
// The same walk for the camp and kind filters, over the elements in place, cut once at the end:
// a target passes when (its field is `ref`) is `want`. The free serial is read once: nothing in
// the walk frees an entity.
enum class Field : unsigned char { kCamp, kKind };
template <Field F>
inline bool dropUnlike(std::vector<CSkillEntity>& list, int ref, bool want) {
    const unsigned serial = EntityFreeSerial();
    CSkillEntity* const first = list.data();
    CSkillEntity* p = first;
    CSkillEntity* end = first + list.size();
    while (p != end) {
        const Entity* e = p->entity && p->serial == serial ? p->entity : p->GetEntity(false);
        if (e && ((F == Field::kCamp ? e->getCamp() : e->getEntityType()) == ref) == want) {
            ++p;
            continue;
        }
        if (p != --end) {
            *p = *end;
            p->GetEntity(false);
        }
    }
    list.erase(list.begin() + (end - first), list.end());
    return end != first;
}
}  // namespace condition_detail

class CCondition {
public:
    CCondition(int type, int uid) : conditionType(type), uid_(uid) {}
    virtual ~CCondition() = default;
    virtual void Init();
    virtual bool GetCreatorResult() { return false; }
    virtual bool GetTargetResult(const CSkillEntity*) { return false; }
    // Every bound target passes, in order; an empty list passes.
    virtual bool GetTargetResult();
    // Drops the failing targets (the last one moves into each gap); true when any remain.
    virtual bool FilterTarget();
    virtual void GetEntitys(int entityType, std::vector<CSkillEntity>* out);

    void SetCreateEntity(const CSkillEntity* c) { creator = c; }
    void SetTargetEntitys(std::vector<CSkillEntity>* t) { targets = t; }
    void SetEntitys(const CSkillEntity* c, std::vector<CSkillEntity>* t) {
        creator = c;
        targets = t;
    }
    void SetBindSkill(const CSkill* s) { bindSkill = s; }
    int getUid() const { return uid_; }
    // Reset() only clears the binding (the kind has no Init of its own).
    bool PlainReset() const { return !ownInit_; }
    // What a fetch resets: Init() for a kind with scratch of its own, else just the binding
    // (asked on every fetch, so without a virtual call).
    void Reset() {
        if (ownInit_) {
            Init();
            return;
        }
        creator = nullptr;
        targets = nullptr;
    }

    int conditionType;
    int containType = 1;
    int value = -1;

protected:
    Entity* creatorEntity() const { return creator ? creator->GetEntity(false) : nullptr; }

    const CSkillEntity* creator = nullptr;
    std::vector<CSkillEntity>* targets = nullptr;
    const CSkill* bindSkill = nullptr;
    int uid_;
    bool ownInit_ = false;  // a kind that overrides Init() sets it
};

class CBuffCondition : public CCondition {
public:
    explicit CBuffCondition(const config::skill::ConditionBuff* row);
    bool GetCreatorResult() override { return holds(creator); }
    bool GetTargetResult(const CSkillEntity* t) override { return holds(t); }
    using CCondition::GetTargetResult;
    // The test, inline for a skill's creator test (asked on most casts) without the call.
    bool holds(const CSkillEntity* t) const {
        if (!t) return false;
        // GetEntity's current case written out: the call it may become otherwise costs more.
        const Entity* e = t->entity && t->serial == EntityFreeSerial() ? t->entity : t->GetEntity(false);
        if (!e) return false;
        const STATE_DETAILS* d = slot_ > 0 ? &e->fixedState(slot_) : (slot_ == 0 ? e->getStateDetails(value) : nullptr);
        if (containType == 2) return !d || !d->active;
        return d && d->active;
    }

private:
    // Where Entity::getStateDetails finds the state `value`, worked out once (every cast of
    // most skills tests one): its fixed slot, 0 for the sorted states, -1 for none.
    int slot_ = -1;
};

// The camp and kind filters are defined here so that the area selectors, which run one or
// both on every selection, call them without a virtual call (see CSelectTarget::Filter).
class CCampCondition final : public CCondition {
public:
    explicit CCampCondition(const config::skill::ConditionCamp* row);
    bool GetCreatorResult() override;
    bool GetTargetResult(const CSkillEntity* t) override;
    // The base's walks with the creator and the rule read once (every area selection runs
    // one, every cast on targets the other).
    bool GetTargetResult() override;
    bool FilterTarget() override {
        if (!targets) return false;
        Rule r;
        // Without a creator, or with a rule that gives false, the walk drops every target.
        if (!rule(creatorEntity(), r)) {
            targets->clear();
            return false;
        }
        return condition_detail::dropUnlike<condition_detail::Field::kCamp>(*targets, r.camp, r.want);
    }

    // The filter's test, public for the area selectors, which run the walk themselves.
    // A target passes when (its camp is `camp`) is `want`: whether the camp is to be the same
    // (all but value 2) is whether it is kept (contain type 3).
    struct Rule {
        bool want = false;
        int camp = 0;
        bool passes(const Entity* e) const { return e && (e->getCamp() == camp) == want; }
    };
    // False when no target can pass: no creator, or a rule that gives false.
    bool rule(const Entity* c, Rule& r) const {
        if (!c || value < 1 || value > 8) return false;
        r.want = (value != 2) == (containType == 3);
        r.camp = value == 1 || value == 2 ? c->getCamp() : value - 3;
        return true;
    }

private:
    int outcome(const Entity* tested, const Entity* other) const;  // -1: the rule gives false
};

class CEntityKindTypeCondition final : public CCondition {
public:
    explicit CEntityKindTypeCondition(const config::skill::ConditionEntityType* row);
    bool GetCreatorResult() override { return test(creatorEntity()); }
    bool GetTargetResult(const CSkillEntity* t) override { return test(t ? t->GetEntity(false) : nullptr); }
    using CCondition::GetTargetResult;
    // The base's walk with the test called directly.
    bool FilterTarget() override {
        if (!targets) return false;
        return condition_detail::dropUnlike<condition_detail::Field::kKind>(*targets, value, containType == 3);
    }

private:
    bool test(const Entity* e) const {
        if (!e) return false;
        const bool m = e->getEntityType() == value;
        return containType == 3 ? m : !m;
    }
};

class CSkillEntityTypeCondition : public CCondition {
public:
    explicit CSkillEntityTypeCondition(const config::skill::ConditionSkillEntityType* row);
    bool GetCreatorResult() override { return true; }
    bool GetTargetResult(const CSkillEntity* t) override;
    using CCondition::GetTargetResult;
};

class CCompareValueCondition : public CCondition {
public:
    explicit CCompareValueCondition(const config::skill::ConditionValueCompare* row);
    void Init() override;
    bool GetCreatorResult() override;
    bool GetTargetResult() override { return GetCreatorResult(); }
    bool GetTargetResult(const CSkillEntity* t) override;
    static float Operate(float v, int symbol, float value);

private:
    struct Side {
        int entityType = 0;
        int valueType = 0;
        const SParseValueInfo* param = nullptr;
        int opSymbol = -1;
        int opValue = 0;
        bool hasOp = false;
    };
    float sideValue(const Side& s, const CSkillEntity* e) const;
    bool GetResult(const CSkillEntity* a, const CSkillEntity* b) const;
    const CSkillEntity* first(std::vector<CSkillEntity>& list, int type);

    Side left_, right_;
    std::vector<CSkillEntity> leftTmp_, rightTmp_;
};

class CTargetsCountCondition : public CCondition {
public:
    static constexpr unsigned kDrawMark = 305418529;
    explicit CTargetsCountCondition(const config::skill::ConditionTargetsCount* row);
    bool GetCreatorResult() override { return true; }
    bool GetTargetResult() override { return true; }
    bool GetTargetResult(const CSkillEntity*) override { return true; }
    bool FilterTarget() override;

private:
    int count_ = 0;
    bool random_ = false;
};

class CConditionManager;

class CPackCondition : public CCondition {
public:
    CPackCondition(const config::skill::ConditionPack* row, CConditionManager* manager);
    bool GetCreatorResult() override;
    bool GetTargetResult() override;
    bool GetTargetResult(const CSkillEntity* t) override;
    bool FilterTarget() override;

private:
    CCondition* sub(int uid, std::vector<CSkillEntity>* list);

    const std::vector<int>* uids_;
    CConditionManager* manager_;
    int depth_ = 0;
};

class CConditionManager {
public:
    CConditionManager() = default;
    ~CConditionManager() { Clear(); }
    CConditionManager(const CConditionManager&) = delete;
    CConditionManager& operator=(const CConditionManager&) = delete;

    // One condition per row of the seven tables, placed by index in ascending uid order. A
    // uid whose index is taken (by another uid, or the same uid in another table) is logged
    // and left out: the earlier entry stays.
    void Build();
    void Clear();
    // The condition of uid after Init(); null when none was built there.
    CCondition* GetCondition(int uid) {
        CCondition* c = Find(uid);
        if (c) c->Reset();
        return c;
    }
    // The same without the reset.
    CCondition* Find(int uid) const {
        const int index = GetConditionIndexByUid(uid);
        if (index < 0 || static_cast<std::size_t>(index) >= conditions_.size()) return nullptr;
        CCondition* c = conditions_[static_cast<std::size_t>(index)];
        if (!c || c->getUid() != uid) return nullptr;  // an index shared with another uid is not this one's
        return c;
    }
    static int GetConditionIndexByUid(int uid) { return uid / 1000 + uid % 10; }
    std::size_t collisionCount() const { return collisions_; }
    // Changes whenever any manager's conditions are built or cleared.
    static unsigned Generation() { return s_generation; }

private:
    void place(CCondition* c);

    std::vector<CCondition*> conditions_;
    std::size_t collisions_ = 0;
    static inline unsigned s_generation = 1;
};

// The conditions of a uid list as Find gives them (null for a uid without one), looked up
// again only when the manager or its build changes. A user resets each before use, as
// GetCondition would.
class CConditionRefs {
public:
    const std::vector<CCondition*>& Of(const CConditionManager* cm, const std::vector<int>& uids) {
        if (cm != manager_ || generation_ != CConditionManager::Generation()) lookUp(cm, uids);
        return list_;
    }
    // The list found before, while still that of cm; null when it would be looked up again.
    const std::vector<CCondition*>* Current(const CConditionManager* cm) const {
        return cm == manager_ && generation_ == CConditionManager::Generation() ? &list_ : nullptr;
    }

private:
    // Out of line: the callers test conditions on every cast and rarely come here.
    [[gnu::noinline]] void lookUp(const CConditionManager* cm, const std::vector<int>& uids) {
        list_.clear();
        for (int uid : uids) list_.push_back(cm->Find(uid));
        manager_ = cm;
        generation_ = CConditionManager::Generation();
    }

    std::vector<CCondition*> list_;
    const CConditionManager* manager_ = nullptr;
    unsigned generation_ = 0;
};
