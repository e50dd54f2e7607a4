/*
 * Fills the config tables with minimal rows for battle cases: a row helper goes through addRow,
 * sets the few fields its arguments cover and leaves the rest as addRow made them. Buff, selector,
 * skill, event and summon helpers return the row so a case can set further fields, while condition
 * helpers return nothing and their rows are known by uid. The small builders side, literal and
 * kinds make sub-objects held by unique_ptr. Returned row pointers are borrowed from the registry,
 * so callers must not delete them or keep them past the release.
 */
#pragma once

// Synthetic skill-side rows registered in the table registry, so that each case is built
// from a few rows rather than files. The rows live until the fixture releases the tables.

#include <initializer_list>
#include <memory>
#include <vector>

#include "WorldFixture.h"
#include "config/skill/BuffRecords.h"
#include "config/skill/ConditionRecords.h"
#include "config/skill/FunctionRecords.h"
#include "config/skill/SkillRecords.h"

namespace battletest::rows {

inline config::skill::BuffConfig* buff(int id, std::initializer_list<int> groups = {}) {
    auto* r = addRow<config::skill::BuffConfig>(id);
    r->Teams = groups;
    return r;
}
// Differs from buff only in the row type.
inline config::skill::HighFrequencyBuffConfig* fastBuff(int id, std::initializer_list<int> groups = {}) {
    auto* r = addRow<config::skill::HighFrequencyBuffConfig>(id);
    r->Teams = groups;
    return r;
}
inline config::skill::InsideBuffConfig* insideBuff(int id, int slot, std::initializer_list<int> groups = {}) {
    auto* r = addRow<config::skill::InsideBuffConfig>(id);
    r->StateType = slot;
    r->Teams = groups;
    return r;
}
// The nine hero slots as the content has them: id slot * 10000 + 61, slot's own row.
inline void heroSlots() {
    // Slot 3, for example, gets id 30061 and StateType 3, with no groups. Ids 10061 to 90061 are
    // taken after this call.
    for (int s = 1; s <= 9; ++s) insideBuff(s * 10000 + 61, s);
}

inline void buffCondition(int uid, int contain, int stateId) {
    auto* r = addRow<config::skill::ConditionBuff>(uid);
    r->Contain = contain;
    r->StateId = stateId;
}
inline void campCondition(int uid, int contain, int relation) {
    auto* r = addRow<config::skill::ConditionCamp>(uid);
    r->Contain = contain;
    r->Relation = relation;
}
inline void kindCondition(int uid, int contain, int kind) {
    auto* r = addRow<config::skill::ConditionEntityType>(uid);
    r->Contain = contain;
    r->Kind = kind;
}
inline void relationCondition(int uid, int contain, int relation) {
    auto* r = addRow<config::skill::ConditionSkillEntityType>(uid);
    r->Contain = contain;
    r->Relation = relation;
}
inline void countCondition(int uid, int count, bool random) {
    auto* r = addRow<config::skill::ConditionTargetsCount>(uid);
    r->MaxCount = count;
    r->Random = random;
}
// Stores only the uids and creates no conditions; the case adds those rows itself.
inline void packCondition(int uid, std::initializer_list<int> uids) {
    addRow<config::skill::ConditionPack>(uid)->Conditions = uids;
}
// owner: 1 creator, 2 targets; type: value type; literal: the number in hundredths.
inline std::unique_ptr<config::skill::ConditionValueCompare::CompareValue> side(int owner, int type, int literal) {
    auto s = std::make_unique<config::skill::ConditionValueCompare::CompareValue>();
    s->Owner = owner;
    s->Type = type;
    s->Value = std::make_unique<config::skill::ParseValue>();
    s->Value->Kind = 1;
    // The number is written as text without scaling: 250 becomes "250" and means 2.5. This differs
    // from the literal template, which multiplies by 100.
    s->Value->Value = std::to_string(literal);
    return s;
}
// Takes over both sides, so each needs its own side() call and a named pointer must be moved in,
// which leaves it null.
inline void compareCondition(int uid, int compare, std::unique_ptr<config::skill::ConditionValueCompare::CompareValue> l,
                             std::unique_ptr<config::skill::ConditionValueCompare::CompareValue> r) {
    auto* c = addRow<config::skill::ConditionValueCompare>(uid);
    c->Compare = compare;
    c->Left = std::move(l);
    c->Right = std::move(r);
}

// P needs int-like Type and Base fields. Only whole numbers fit through the argument: 5 is stored
// as 500, and a fraction such as 2.5 needs Base set to 250 afterwards. The product is an int, so
// base must stay within about 21 million either way.
template <class P>
std::unique_ptr<P> literal(int base) {
    auto p = std::make_unique<P>();
    p->Type = 0;
    p->Base = base * 100;  // hundredths: x = base
    return p;
}
inline std::unique_ptr<config::skill::EntityKindTypeSelect> kinds(std::initializer_list<int> on) {
    auto k = std::make_unique<config::skill::EntityKindTypeSelect>();
    // Clearing first means exactly the listed kinds end up on, whatever the defaults are; an empty
    // list turns all of them off.
    k->Kinds.fill(false);
    // Entries are zero-based positions and must lie inside Kinds, as the index is not checked.
    // Repeats do no harm.
    for (int i : on) k->Kinds[static_cast<std::size_t>(i)] = true;
    return k;
}
inline config::skill::SelectCircle* selectCircle(int id, int radius, std::initializer_list<int> filters = {}) {
    auto* r = addRow<config::skill::SelectCircle>(id);
    r->Direction = 1;
    r->Radius = literal<config::skill::CircleParameters>(radius);
    r->Filters = filters;
    return r;
}
inline config::skill::SelectSector* selectSector(int id, int radius, int opening) {
    auto* r = addRow<config::skill::SelectSector>(id);
    r->Direction = 1;
    // The opening is stored as given, while the radius is scaled: arguments 5 and 90 give a radius
    // Base of 500 and an OpeningAngle of 90.
    r->OpeningAngle = opening;
    r->Radius = literal<config::skill::CircleParameters>(radius);
    return r;
}
inline config::skill::SelectRect* selectRect(int id, int w, int h) {
    auto* r = addRow<config::skill::SelectRect>(id);
    r->Direction = 1;
    r->Width = literal<config::skill::FloatValueParameter>(w);
    r->Height = literal<config::skill::FloatValueParameter>(h);
    return r;
}
// Unlike the other selectors here, Direction is left as addRow made it.
inline config::skill::SelectNearest* selectNearest(int id, int radius) {
    auto* r = addRow<config::skill::SelectNearest>(id);
    r->Radius = literal<config::skill::CircleParameters>(radius);
    return r;
}

inline config::skill::HeroSkillConfig* skill(int id) { return addRow<config::skill::HeroSkillConfig>(id); }
// Holds plain pointers in the order given and owns none of them, so the skill rows must be made
// first, usually with skill(), and outlive this row.
inline config::skill::SkillEventRegister* eventRegister(int id, bool passTargets,
                                                        std::vector<const config::skill::HeroSkillConfig*> skills) {
    auto* r = addRow<config::skill::SkillEventRegister>(id);
    r->PassTargets = passTargets;
    r->Skills = std::move(skills);
    return r;
}

inline config::skill::FunctionSummon* summonRow(int id, bool follow, int stateId, int spin, int grow, bool orbit) {
    auto* r = addRow<config::skill::FunctionSummon>(id);
    // The Follow block is made when following is on or any of its numbers is non-zero. With follow
    // false and spin 5 the row gets a block that is present but disabled; with all four at false
    // or zero, Follow is not touched, so a case can tell "no block" from "block switched off".
    if (follow || stateId || spin || grow) {
        r->Follow = std::make_unique<config::skill::FunctionSummon::FollowConfig>();
        r->Follow->Enabled = follow;
        r->Follow->StateId = stateId;
        r->Follow->SpinPerFrame = spin;
        r->Follow->GrowPerFrame = grow;
    }
    r->Orbit = orbit;
    return r;
}

}  // namespace battletest::rows
