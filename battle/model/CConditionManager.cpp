/*
 * Evaluates skill conditions against a bound creator and target list, and owns the condition
 * objects. Build turns table rows into conditions and place files them in a sparse vector by uid.
 * A user then fetches one, binds it, and either asks for a yes or no or lets FilterTarget shrink
 * the user's own list. A pack stores only uids and fetches its members from the same manager,
 * handing its binding on. Because the objects are shared, a binding lasts only until the next
 * fetch of that uid.
 */
#include "battle/model/CConditionManager.h"

#include <cmath>
#include <map>

#include "mapinfo/SMapInfo.h"
#include "battle/match/BattleManager.h"
#include "battle/model/RandNum.h"
#include "config/TableConfigs.h"
#include "config/skill/ConditionRecords.h"
#include "events/LogicLog.h"

using zeph::xconf::TableConfigs;

// ---------------------------------------------------------------- base

void CCondition::Init() {
    // The bound skill is not cleared here: it stays until SetBindSkill is called again, so a user
    // that needs one binds it after the fetch.
    creator = nullptr;
    targets = nullptr;
}

// No bound list passes here, whereas FilterTarget returns false for it, since no target remains.
bool CCondition::GetTargetResult() {
    if (!targets) return true;
    for (const CSkillEntity& t : *targets)
        if (!GetTargetResult(&t)) return false;
    return true;
}

// Works on the caller's list and does not keep its order: with B refused, A B C D becomes A D C,
// and D is tested next in B's place.
bool CCondition::FilterTarget() {
    if (!targets) return false;
    return condition_detail::dropRefused(*targets, [this](CSkillEntity& t) { return GetTargetResult(&t); });
}

// Appends without clearing: type 1 gives the creator, 2 the bound targets, 3 the creator's
// summoner. Another type, or a missing source, adds nothing, so callers must expect an empty list.
void CCondition::GetEntitys(int type, std::vector<CSkillEntity>* out) {
    if (!out) return;
    if (type == 1) {
        if (creator) out->push_back(*creator);
    } else if (type == 2) {
        if (targets) out->insert(out->end(), targets->begin(), targets->end());
    } else if (type == 3) {
        const Entity* c = creatorEntity();
        if (c && c->getSummoner() != -1) out->push_back(CSkillEntity(c->getSummoner(), nullptr));
    }
}

// ---------------------------------------------------------------- kinds

CBuffCondition::CBuffCondition(const config::skill::ConditionBuff* row) : CCondition(kConditionBuff, row->Id) {
    containType = row->Contain;
    value = row->StateId;
    // The last digit tells where the state is kept. 30001 ends in 1 and asks for fixed slot 30001
    // / 10000 = 3; an ending of 0 or 2 means the sorted states. With another digit, or a slot out
    // of range, slot_ stays -1 and no state is ever found, so contain type 2 holds for a living
    // entity and other types fail.
    const int c = value % 10;
    if (c == 1) {
        const int slot = value / 10000;
        if (slot >= 1 && slot <= Entity::kFixedSlots) slot_ = slot;
    } else if (c == 0 || c == 2) {
        slot_ = 0;
    }
}

CCampCondition::CCampCondition(const config::skill::ConditionCamp* row) : CCondition(kConditionCamp, row->Id) {
    containType = row->Contain;
    value = row->Relation;
}

// Values 3 to 8 name camps 0 to 5 directly, so value 5 tests for camp 2 and ignores `other`. An
// unknown value gives -1 instead of 0 or 1, which keeps the contain type from inverting it into a
// pass.
int CCampCondition::outcome(const Entity* tested, const Entity* other) const {
    bool m = false;
    if (value == 1)
        m = tested->getCamp() == other->getCamp();
    else if (value == 2)
        m = tested->getCamp() != other->getCamp();
    else if (value >= 3 && value <= 8)
        m = tested->getCamp() == value - 3;
    else
        return -1;
    return (containType == 3 ? m : !m) ? 1 : 0;
}

bool CCampCondition::GetTargetResult(const CSkillEntity* t) {
    const Entity* e = t ? t->GetEntity(false) : nullptr;
    const Entity* c = creatorEntity();
    if (!e || !c) return false;
    return outcome(e, c) == 1;
}

// Must agree with outcome(). For a creator of camp 1, value 2 and contain type 3, the rule becomes
// "camp is 1" wanted false, so targets of other camps pass. An empty list passes before the
// creator is looked at.
bool CCampCondition::GetTargetResult() {
    if (!targets || targets->empty()) return true;
    Rule r;
    if (!rule(creatorEntity(), r)) return false;
    for (const CSkillEntity& t : *targets)
        if (!r.passes(t.GetEntity(false))) return false;
    return true;
}

// The roles are swapped: the creator is the one tested, and only against the first target.
bool CCampCondition::GetCreatorResult() {
    const Entity* c = creatorEntity();
    if (!c || !targets || targets->empty()) return false;
    const Entity* t = (*targets)[0].GetEntity(false);
    if (!t) return false;
    return outcome(c, t) == 1;
}

CEntityKindTypeCondition::CEntityKindTypeCondition(const config::skill::ConditionEntityType* row)
    : CCondition(kConditionEntityType, row->Id) {
    containType = row->Contain;
    value = row->Kind;
}

// Shares its conditionType with CEntityKindTypeCondition, so that field alone does not tell which
// class a condition is.
CSkillEntityTypeCondition::CSkillEntityTypeCondition(const config::skill::ConditionSkillEntityType* row)
    : CCondition(kConditionEntityType, row->Id) {
    containType = row->Contain;
    value = row->Relation;
}

// Value 3 asks whether the target is the creator's summoner and fails outright when either entity
// is missing. Value 1 asks whether the target is the creator, by key; there a missing side is only
// a mismatch, which passes under a contain type other than 3.
bool CSkillEntityTypeCondition::GetTargetResult(const CSkillEntity* t) {
    bool m = false;
    if (value == 3) {
        const Entity* e = t ? t->GetEntity(false) : nullptr;
        const Entity* c = creatorEntity();
        if (!e || !c) return false;
        m = e->getKey() == c->getSummoner();
    } else if (value == 1) {
        m = t && creator && t->key == creator->key;
    } else {
        return containType == 3;
    }
    return containType == 3 ? m : !m;
}

CCompareValueCondition::CCompareValueCondition(const config::skill::ConditionValueCompare* row)
    : CCondition(kConditionValue, row->Id) {
    // Makes a fetch call Init(). Without it the scratch lists would keep the entities of an
    // earlier use, and first() would return those.
    ownInit_ = true;
    containType = row->Compare;
    const BattleManager* bm = BattleManager::ConstInstance();
    auto fill = [bm](Side& s, const config::skill::ConditionValueCompare::CompareValue* v) {
        if (!v) return;
        s.entityType = v->Owner;
        s.valueType = v->Type;
        // The parameter is looked up once, at build time. Without a battle manager it stays null
        // and the side's parameter value is 0.
        s.param = bm ? bm->getMapInfo().GetParseValue(v->Value.get(), -1) : nullptr;
        if (v->Operation) {
            s.hasOp = true;
            s.opSymbol = v->Operation->Symbol;
            s.opValue = v->Operation->Operand;
        }
    };
    fill(left_, row->Left.get());
    fill(right_, row->Right.get());
}

void CCompareValueCondition::Init() {
    CCondition::Init();
    leftTmp_.clear();
    rightTmp_.clear();
}

// An unknown symbol leaves v unchanged. Division is not guarded here; GetResult skips a zero
// divisor before it calls.
float CCompareValueCondition::Operate(float v, int symbol, float value) {
    switch (symbol) {
        case 0: return v + value;
        case 1: return v - value;
        case 2: return v * value;
        case 3: return v / value;
        default: return v;
    }
}

// Value type 1001 is the parameter itself in hundredths, 250 giving 2.5, and needs no entity. The
// other types need one and return -1 without it.
float CCompareValueCondition::sideValue(const Side& s, const CSkillEntity* se) const {
    const Entity* e = se ? se->GetEntity(false) : nullptr;
    const int pv = s.param ? s.param->GetValue(e) : 0;
    if (s.valueType == 1001) return static_cast<float>(pv) / 100.0f;
    if (!e) return -1.0f;
    return Entity::getValueByType(s.valueType, static_cast<float>(pv), e, bindSkill, nullptr);
}

bool CCompareValueCondition::GetResult(const CSkillEntity* a, const CSkillEntity* b) const {
    float l = sideValue(left_, a);
    if ((!b || !b->GetEntity(false)) && right_.valueType != 1001) return false;
    float r = sideValue(right_, b);
    // -1 stands for "no value" and fails the comparison. The check comes before the operations, so
    // a side that an operation brings to -1 is still compared.
    if (l == -1.0f || r == -1.0f) return false;
    // A divisor of 0 would carry inf or NaN into the comparison; it leaves the side as it is.
    auto apply = [](float v, const Side& s) {
        if (!s.hasOp) return v;
        // Operands are in hundredths too: a side of 200 with symbol 2 and operand 150 becomes 200
        // * 1.5 = 300.
        const float y = static_cast<float>(s.opValue) / 100.0f;
        if (s.opSymbol == 3 && y == 0.0f) return v;
        return Operate(v, s.opSymbol, y);
    };
    l = apply(l, left_);
    r = apply(r, right_);
    // Equal and unequal (3 and 4) allow a difference of 0.0001 for float rounding; the ordered
    // comparisons are exact.
    switch (containType) {
        case 3: return std::fabs(l - r) <= 0.0001f;
        case 4: return std::fabs(l - r) > 0.0001f;
        case 5: return l > r;
        case 6: return l >= r;
        case 7: return l < r;
        case 8: return l <= r;
        default: return false;
    }
}

// The pointer leads into the list and holds only until that list next grows or is cleared. During
// a filter walk the list gains entries for each target tested, but its first stays right because
// the creator does not change.
const CSkillEntity* CCompareValueCondition::first(std::vector<CSkillEntity>& list, int type) {
    GetEntitys(type, &list);
    return list.empty() ? nullptr : &list[0];
}

bool CCompareValueCondition::GetCreatorResult() {
    const CSkillEntity* a = first(leftTmp_, left_.entityType);
    const CSkillEntity* b = first(rightTmp_, right_.entityType);
    return GetResult(a, b);
}

// Entity type 2 marks the side that the tested target fills; the other side comes from the creator
// or its summoner. When neither side is about the target there is nothing to refuse, so it passes.
bool CCompareValueCondition::GetTargetResult(const CSkillEntity* t) {
    const bool l = left_.entityType == 2, r = right_.entityType == 2;
    if (!l && !r) return true;
    if (l && r) return GetResult(t, t);
    if (l) return GetResult(t, first(rightTmp_, right_.entityType));
    return GetResult(first(leftTmp_, left_.entityType), t);
}

CTargetsCountCondition::CTargetsCountCondition(const config::skill::ConditionTargetsCount* row)
    : CCondition(kConditionCount, row->Id), count_(row->MaxCount < 0 ? 0 : row->MaxCount), random_(row->Random) {}

// Cuts the list to count_ targets. A list already short enough is left alone and uses no random
// draws; a count of 0 empties it, also without a draw.
bool CTargetsCountCondition::FilterTarget() {
    if (!targets) return false;
    std::vector<CSkillEntity>& list = *targets;
    const int n = static_cast<int>(list.size());
    if (count_ >= n) return !list.empty();
    if (random_ && count_ > 0) {
        // With 5 targets and a count of 2, places 0 and 1 are each swapped with a place drawn from
        // all 5, then the list is cut to 2. A draw outside the list leaves its place as it was.
        for (int i = 0; i < count_; ++i) {
            int j = 0;
            RandNum::Instance().__NextInt(kDrawMark, 0, n, &j);
            if (j < 0 || j >= n) continue;
            std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
        }
    }
    list.resize(static_cast<std::size_t>(count_));
    return !list.empty();
}

// Keeps a pointer to the row's uid list, so the row must outlive the pack.
CPackCondition::CPackCondition(const config::skill::ConditionPack* row, CConditionManager* manager)
    : CCondition(kConditionPack, row->Id), uids_(&row->Conditions), manager_(manager) {}

// Fetching resets the shared member before it is bound, so its result must be used before the same
// uid is fetched again. Null means no such condition, and the pack's methods skip it as if it
// passed.
CCondition* CPackCondition::sub(int uid, std::vector<CSkillEntity>* list) {
    CCondition* c = manager_->GetCondition(uid);
    if (!c) return nullptr;
    c->SetEntitys(creator, list);
    c->SetBindSkill(bindSkill);
    return c;
}

namespace {
// A pack that names itself, directly or through another pack, would recurse without end.
struct PackGuard {
    int& depth;
    bool ok;
    // `ok` is taken before the depth rises, so only the outermost entry gets true. The destructor
    // lowers the depth for refused entries as well, which keeps the count balanced on every return
    // path.
    PackGuard(int& d, int uid) : depth(d), ok(d == 0) {
        if (!ok) LogicLogInterface::Log("CPackCondition %d contains itself; evaluated as false", uid);
        ++depth;
    }
    ~PackGuard() { --depth; }
};
}  // namespace

// All members must pass; the first failure ends the walk, and an empty pack passes.
bool CPackCondition::GetCreatorResult() {
    PackGuard g(depth_, uid_);
    if (!g.ok) return false;
    if (!uids_) return true;
    for (int uid : *uids_) {
        CCondition* c = sub(uid, targets);
        if (c && !c->GetCreatorResult()) return false;
    }
    return true;
}

bool CPackCondition::GetTargetResult() {
    PackGuard g(depth_, uid_);
    if (!g.ok) return false;
    if (!uids_) return true;
    for (int uid : *uids_) {
        CCondition* c = sub(uid, targets);
        if (c && !c->GetTargetResult()) return false;
    }
    return true;
}

bool CPackCondition::GetTargetResult(const CSkillEntity* t) {
    PackGuard g(depth_, uid_);
    if (!g.ok) return false;
    if (!uids_) return true;
    // One list per evaluation (not shared across packs), so a pack inside a pack cannot
    // empty its parent's list.
    std::vector<CSkillEntity> one;
    if (t) one.push_back(*t);
    for (int uid : *uids_) {
        // Members get the target as a list and are asked through their list form. They still point
        // at this local list afterwards, so they must be fetched again before any further use.
        CCondition* c = sub(uid, &one);
        if (c && !c->GetTargetResult()) return false;
    }
    return true;
}

// Members filter the same list one after another, so their order matters: a count of 1 placed
// before a camp filter may keep a target that the camp filter then drops, leaving none. Their own
// results are ignored; what remains decides.
bool CPackCondition::FilterTarget() {
    PackGuard g(depth_, uid_);
    if (!g.ok) return false;
    if (!uids_) return targets && !targets->empty();
    for (int uid : *uids_)
        if (CCondition* c = sub(uid, targets)) c->FilterTarget();
    return targets && !targets->empty();
}

// ---------------------------------------------------------------- manager

void CConditionManager::Clear() {
    // Deletes the conditions, so pointers found earlier are dead. The raised generation makes
    // CConditionRefs look its list up again.
    for (CCondition* c : conditions_) delete c;
    conditions_.clear();
    collisions_ = 0;
    ++s_generation;
}

// Takes ownership: the condition is either stored or deleted here. The index is uid / 1000 + uid %
// 10, so 12003 (12 + 3) and 15000 (15 + 0) both want index 15, and the one placed first stays.
void CConditionManager::place(CCondition* c) {
    const int index = GetConditionIndexByUid(c->getUid());
    if (index < 0) {
        LogicLogInterface::Log("CConditionManager: condition %d has a negative index; left out", c->getUid());
        ++collisions_;
        delete c;
        return;
    }
    const std::size_t i = static_cast<std::size_t>(index);
    if (i >= conditions_.size()) conditions_.resize(i + 1, nullptr);
    if (conditions_[i]) {
        LogicLogInterface::Log("CConditionManager: condition %d shares index %d with %d; %d is kept", c->getUid(),
                               index, conditions_[i]->getUid(), conditions_[i]->getUid());
        ++collisions_;
        delete c;
        return;
    }
    conditions_[i] = c;
}

void CConditionManager::Build() {
    Clear();
    // Every row of every table, by ascending uid; a uid in two tables keeps the first table's.
    std::multimap<int, CCondition*> all;
    auto take = [&all]<class Row>(auto make) {
        for (const auto& [id, rec] : TableConfigs::getTableConf_internal(Row::runtime_typeid()))
            all.emplace(id, make(static_cast<const Row*>(rec)));
    };
    take.template operator()<config::skill::ConditionBuff>([](auto* r) -> CCondition* { return new CBuffCondition(r); });
    take.template operator()<config::skill::ConditionCamp>([](auto* r) -> CCondition* { return new CCampCondition(r); });
    take.template operator()<config::skill::ConditionEntityType>(
        [](auto* r) -> CCondition* { return new CEntityKindTypeCondition(r); });
    take.template operator()<config::skill::ConditionSkillEntityType>(
        [](auto* r) -> CCondition* { return new CSkillEntityTypeCondition(r); });
    take.template operator()<config::skill::ConditionValueCompare>(
        [](auto* r) -> CCondition* { return new CCompareValueCondition(r); });
    take.template operator()<config::skill::ConditionTargetsCount>(
        [](auto* r) -> CCondition* { return new CTargetsCountCondition(r); });
    // Packs resolve their uids when evaluated, not here, so they may name conditions that are
    // placed after them.
    take.template operator()<config::skill::ConditionPack>(
        [this](auto* r) -> CCondition* { return new CPackCondition(r, this); });
    for (auto& [uid, c] : all) place(c);
    ++s_generation;
}
