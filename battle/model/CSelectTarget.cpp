/*
 * Finds the entities a skill acts on and writes them as CSkillEntity entries into the list bound
 * in output_. A table built on the first lookup gives one shared selector object per select id, so
 * the creator, the skill and the output list have to be bound before GetSelectTargets is called.
 * Relation selectors read keys or the creator entry straight from the battle's data. Area
 * selectors work out a size and a centre, query the physics tree with a box in world units (entity
 * units divided by 100), and then narrow the list in place with the configured conditions.
 */
#include "battle/model/CSelectTarget.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>

#include "battle/match/BattleManager.h"
#include "battle/model/CConditionManager.h"
#include "battle/model/KorvoMathUtils.h"
#include "config/TableConfigs.h"
#include "config/skill/ConditionRecords.h"
#include "events/LogicLog.h"
#include "util/SaturatingCast.h"

using zeph::xconf::TableConfigs;

namespace {

// `owned` keeps the selectors alive; `byIndex` only points into it and may hold null gaps.
// `collisions` counts ids left out for a negative index as well as those that lost a shared index.
struct SelectTable {
    std::vector<std::unique_ptr<CSelectTarget>> owned;
    std::vector<CSelectTarget*> byIndex;
    std::size_t collisions = 0;
    bool built = false;
};
SelectTable& table() {
    static SelectTable t;
    return t;
}

// Copies a configured value into a plain struct; a null record gives the default SSelectValue.
// Values that need no entity or skill are worked out once here, the rest by number() at each use.
template <class P>
SSelectValue valueOf(const P* p) {
    SSelectValue v;
    if (!p) return v;
    v.type = p->Type;
    v.base = p->Base;
    if (p->Operation) {
        v.hasOp = true;
        v.opSymbol = p->Operation->Symbol;
        v.opValue = p->Operation->Operand;
    }
    // For example, type 1000 with no operation is fixed, while 1002, 1003, and types up to 999 are
    // evaluated per selection. An operation whose operand is 0 also keeps the value out of the
    // fixed group.
    v.fixed = v.type > 999 && v.type != 1002 && v.type != 1003 && !(v.hasOp && v.opValue == 0);
    if (v.fixed) {
        config::skill::Operation op;
        op.Symbol = v.opSymbol;
        op.Operand = v.opValue;
        // The two null arguments are where number() passes the origin and the skill, so a type may
        // count as fixed only if its result depends on neither.
        v.value = Entity::getValueByType(v.type, static_cast<float>(v.base), nullptr, nullptr, v.hasOp ? &op : nullptr);
    }
    return v;
}

bool live(const Entity* e) { return e && !e->isDestroy(); }
bool matches(const Entity* e, int mask) { return (e->getEntityType() & mask) != 0; }

// The body's user data holds the Entity pointer. A body with none gives null, which live()
// rejects, so callers test live() before reading the entity.
Entity* entityOf(b2Fixture* f) {
    return f ? reinterpret_cast<Entity*>(f->GetBody()->GetUserData().pointer) : nullptr;
}

b2World* physics() {
    BattleManager* bm = BattleManager::Instance();
    return bm ? bm->getB2World() : nullptr;
}

// The world's box query, answered from the battle's tree order; the callback's own test is
// called directly.
template <class Q>
void queryTree(Q* q, b2World* w, const b2AABB& box) {
    // BattleManager::Instance() is used without a test: the caller must already hold a world from
    // physics(), which is null when there is no manager.
    BattleManager::Instance()->treeOrder().query(*w, box,
                                                 [q](b2Fixture* f) { return q->Q::ReportFixture(f); });
}

// Gathers the selectors by id first and then places them by index. The two passes make the outcome
// of clashes depend on ids, not on the order in which the config tables are walked.
void build() {
    SelectTable& t = table();
    t.built = true;
    std::map<int, std::unique_ptr<CSelectTarget>> byId;
    // The first selector with an id stays and a later one is dropped. The relation selectors are
    // added before the configured ones, so a config record cannot replace them by reusing their
    // id.
    auto add = [&byId](std::unique_ptr<CSelectTarget> s) {
        const int id = s->getId();
        if (!byId.count(id)) byId.emplace(id, std::move(s));
    };
    add(std::make_unique<CSelectTargetInheritance>());
    add(std::make_unique<CSelectTargetCreator>());
    add(std::make_unique<CSelectTargetSummoner>());
    add(std::make_unique<CSelectTargetKiller>());
    add(std::make_unique<CSelectTargetSummoned>());
    for (const auto& [id, r] : TableConfigs::getTableConf_internal(config::skill::SelectNearest::runtime_typeid()))
        add(std::make_unique<CSelectTargetNearest>(static_cast<const config::skill::SelectNearest*>(r)));
    for (const auto& [id, r] : TableConfigs::getTableConf_internal(config::skill::SelectSector::runtime_typeid()))
        add(std::make_unique<CSelectTargetSector>(static_cast<const config::skill::SelectSector*>(r)));
    for (const auto& [id, r] : TableConfigs::getTableConf_internal(config::skill::SelectCircle::runtime_typeid()))
        add(std::make_unique<CSelectTargetCircle>(static_cast<const config::skill::SelectCircle*>(r)));
    for (const auto& [id, r] : TableConfigs::getTableConf_internal(config::skill::SelectRect::runtime_typeid()))
        add(std::make_unique<CSelectTargetRect>(static_cast<const config::skill::SelectRect*>(r)));
    // The map runs in rising id order, so of two ids that share an index the lower one is kept.
    // Selectors left out here are freed with byId when the function ends.
    for (auto& [id, s] : byId) {
        const int index = CSelectTarget::IndexOf(id);
        if (index < 0) {
            LogicLogInterface::Log("CSelectTarget: select id %d has a negative index; left out", id);
            ++t.collisions;
            continue;
        }
        const std::size_t i = static_cast<std::size_t>(index);
        if (i >= t.byIndex.size()) t.byIndex.resize(i + 1, nullptr);
        if (t.byIndex[i]) {
            LogicLogInterface::Log("CSelectTarget: select id %d shares index %d with %d; %d is kept", id, index,
                                   t.byIndex[i]->getId(), t.byIndex[i]->getId());
            ++t.collisions;
            continue;
        }
        // The raw pointer has to be taken before the move, which leaves `s` null; the object
        // itself stays at the same address.
        t.byIndex[i] = s.get();
        t.owned.push_back(std::move(s));
    }
}

}  // namespace

// ---------------------------------------------------------------- table

CSelectTarget* CSelectTarget::GetSelectById(int selectId) {
    SelectTable& t = table();
    if (!t.built) build();
    const int index = IndexOf(selectId);
    if (index < 0 || static_cast<std::size_t>(index) >= t.byIndex.size()) return nullptr;
    CSelectTarget* s = t.byIndex[static_cast<std::size_t>(index)];
    // Different ids can map to one index, so the id is compared as well. An id that lost its index
    // to another gets null rather than the other's selector.
    return s && s->getId() == selectId ? s : nullptr;
}

// Destroys the selectors, so pointers obtained from GetSelectById are invalid afterwards. The
// generation step marks the change, and the next lookup builds the table again from the config.
void CSelectTarget::ClearTable() {
    SelectTable& t = table();
    t.byIndex.clear();
    t.owned.clear();
    t.collisions = 0;
    t.built = false;
    ++s_tableGeneration;
}

// Does not build the table, so the count is 0 until the first GetSelectById after start or
// ClearTable.
std::size_t CSelectTarget::collisionCount() { return table().collisions; }

// Turns the kind flags into the bit mask that matches() tests against an entity's type. The bits
// do not follow the flag order: flag 1 gives 128, and flags 2 to 6 give 2 to 32. Flags 0 and 3
// together give 1 + 4 = 5. A record with none of these flags set gives 0, which matches no entity,
// whereas a null record gives the default mask.
int CSelectTarget::MaskOf(const config::skill::EntityKindTypeSelect* k) {
    if (!k) return kDefaultMask;
    const auto& f = k->Kinds;
    return (f[0] ? 1 : 0) + (f[2] ? 2 : 0) + (f[3] ? 4 : 0) + (f[4] ? 8 : 0) + (f[5] ? 16 : 0) + (f[6] ? 32 : 0) +
           (f[1] ? 128 : 0);
}

// Resolves the condition uids once and keeps them in configured order, which filterFrom and the
// circle selector rely on when they address filters by position. A null condition fails both
// casts, is stored as kOtherFilter, and is skipped later.
void CSelectTarget::lookUpFilters(const CConditionManager* cm) {
    filters_.clear();
    for (int uid : *conditions_) {
        CCondition* c = cm->Find(uid);
        const unsigned char kind = dynamic_cast<CCampCondition*>(c)              ? kCampFilter
                                   : dynamic_cast<CEntityKindTypeCondition*>(c) ? kKindFilter
                                                                                : kOtherFilter;
        filters_.push_back(FilterRef{c, kind});
    }
    // The cache is tied to both the manager's address and the generation, because a new manager
    // could be created at the address of an old one.
    filtersFor_ = cm;
    filtersGeneration_ = CConditionManager::Generation();
}

// False means there is nothing to filter with (no conditions, no output list or no condition
// manager), and callers then leave the list as the query made it. True guarantees that filters_
// matches the current manager.
bool CSelectTarget::filtersReady() {
    if (!conditions_ || conditions_->empty() || !output_) return false;
    BattleManager* bm = BattleManager::Instance();
    CConditionManager* cm = bm ? bm->getConditionManager() : nullptr;
    if (!cm) return false;
    if (filtersFor_ != cm || filtersGeneration_ != CConditionManager::Generation()) lookUpFilters(cm);
    return true;
}

void CSelectTarget::Filter() {
    if (filtersReady()) filterFrom(0);
}

// Runs the filters from position `first` on, each working on what the previous one left in
// output_. Passing a `first` equal to the number of filters does nothing.
void CSelectTarget::filterFrom(std::size_t first) {
    std::vector<CSkillEntity>& out = *output_;
    const FilterRef* const end = filters_.data() + filters_.size();
    for (const FilterRef* i = filters_.data() + first; i < end; ++i) {
        const FilterRef& f = *i;
        CCondition* const c = f.condition;
        if (c) {
            // The two kinds have no Init: their reset would only clear this binding.
            if (f.kind == kOtherFilter) c->Reset();
            // Condition objects belong to the manager and keep the creator, list and skill of
            // their last use, so they are bound again before rule() or FilterTarget() reads them.
            c->SetEntitys(creator_, output_);
            c->SetBindSkill(skill_);
        }
        // The two kinds' walks as their FilterTarget runs them.
        if (f.kind == kCampFilter) {
            CCampCondition::Rule r;
            // Without a usable rule no entity can pass, so the whole list goes and the remaining
            // filters are not run.
            if (!static_cast<const CCampCondition*>(c)->rule(creator_ ? creator_->GetEntity(false) : nullptr, r)) {
                out.clear();
                return;
            }
            condition_detail::dropUnlike<condition_detail::Field::kCamp>(out, r.camp, r.want);
        } else if (f.kind == kKindFilter) {
            // With containType 3 the entities whose type equals `value` stay; with another
            // containType those stay whose type differs from it.
            condition_detail::dropUnlike<condition_detail::Field::kKind>(out, c->value, c->containType == 3);
        } else if (c) {
            c->FilterTarget();
        }
        // An emptied list ends the walk, so the later conditions are neither reset nor bound in
        // that case.
        if (out.empty()) return;
    }
}

// Evaluates a configured number for this selection. A value that is not fixed depends on the
// current origin and skill, so it must not be kept between calls.
float CSelectTarget::number(const SSelectValue& v) const {
    if (v.fixed) return v.value;
    config::skill::Operation op;
    op.Symbol = v.opSymbol;
    op.Operand = v.opValue;
    return Entity::getValueByType(v.type, static_cast<float>(v.base), origin(), skill_, v.hasOp ? &op : nullptr);
}

// Writes an angle in degrees to `theta`. False is returned only for type 2 without a lock entity,
// and callers then end the selection; an unknown type counts as angle 0 and succeeds.
bool CSelectTarget::direction(const Entity* o, int d, bool circleOnly, float& theta) const {
    theta = 0.0f;
    switch (d) {
        case 1: theta = static_cast<float>(o->getAngle(0)); return true;
        case 2: {
            const Entity* lock = o->GetLockEntity();
            if (!lock) return false;
            const float ox = o->getXPos(), oy = o->getYPos(), lx = lock->getXPos(), ly = lock->getYPos();
            // Equal x values would divide by zero below, so straight up or down is answered
            // directly. A lock entity at the very same point gives 90.
            if (lx == ox) {
                theta = ly >= oy ? 90.0f : -90.0f;
            } else {
                // The arctangent covers only the right half-plane, so a target to the left is
                // turned by 180. From (0, 0) to (-100, 100) the ratio is -1, giving -45 and then
                // 135.
                theta = KorvoMathUtils::atanDeg((ly - oy) / (lx - ox));
                if (ox > lx) theta += 180.0f;
            }
            return true;
        }
        case 3: {
            // A hero's move direction; other entities answer their own lookup (none).
            const bool hero = o->getEntityType() == Entity::kHero || o->getEntityType() == Entity::kHeroCopy;
            theta = static_cast<float>(hero ? static_cast<const Hero*>(o)->getMoveDirection()
                                            : o->getAngleByDirectionType(3));
            return true;
        }
        case 4: theta = static_cast<float>(o->getAngle(1)); return true;
        case 8:
        case 9:
        case 10:
        case 11:
            // The stick directions of buttons 4..7 (sector and rectangle only).
            if (!circleOnly && (o->getEntityType() == Entity::kHero || o->getEntityType() == Entity::kHeroCopy))
                theta = static_cast<float>(static_cast<const Hero*>(o)->getButtonStickDir(d - 4));
            return true;
        default: return true;
    }
}

namespace {
// A circle query's values, held apart from any object the appends could reach; the tree
// order's report itself, so that it is copied once into the query.
struct Circle {
    // Radius and centre are in entity units, not in the physics world's units; the division by 100
    // happens only where the box is made.
    float radius, cx, cy;
    std::vector<CSkillEntity>* output;
    int mask;
    bool operator()(b2Fixture* f) const;
};

// The hits of a circle whose first filter is a camp rule: only the kept ones are appended,
// and the others marked by their place among the hits, from which that filter's order is made
// again (see select_detail::campOrder).
struct CampTally {
    // Counts kept and dropped hits alike, so it also numbers the bits of `dropped`.
    unsigned hits = 0;
    std::uint64_t dropped = 0;  // bit i: the i-th hit fails the rule (of the first 64)
};
struct CampCircle {
    Circle circle;
    int camp;
    bool want;
    CampTally* tally;
    bool operator()(b2Fixture* f) const;
};

// Inlined into the scan of the tree order, the most frequent query's loop. The order reports
// no null fixture; circles are by far the most common shape, so they are tested first. `onHit`
// takes each entity the circle reaches.
template <class OnHit>
[[gnu::always_inline]] inline bool circleVisit(const Circle& q, b2Fixture* f, OnHit&& onHit) {
    // The fixture is dereferenced without a test, so a caller that may pass null has to check
    // first, as CCircleQueryCallback::ReportFixture does.
    Entity* e = reinterpret_cast<Entity*>(f->GetBody()->GetUserData().pointer);
    // True means carry on with the query. Both exits return it, so a visit never stops the scan
    // early.
    if (!live(e) || !matches(e, q.mask)) return true;
    const float dx = e->getXPos() - q.cx, dy = e->getYPos() - q.cy;
    bool hit = false;
    const int type = e->getCollisionType();
    if (type == 1) {
        // Squares are compared to avoid a root, and touching is not enough: radius 100 against
        // physical radius 50 reaches 150, so a distance of 149 hits and 150 does not.
        const float reach = q.radius + static_cast<float>(e->getPhysicalRadius());
        hit = dx * dx + dy * dy < reach * reach;
    } else if (type == 3) {
        // Collision type 3 has no shape test of its own; being reported by the box query is
        // enough.
        hit = true;
    } else if (type == 2) {
        // The rectangle is grown by the radius on each side and its corners are not rounded. With
        // radius 100 and a width of 60, |dx| may be up to and including 130.
        hit = std::fabs(dx) <= q.radius + static_cast<float>(e->getPhysicalRectA()) * 0.5f &&
              std::fabs(dy) <= q.radius + static_cast<float>(e->getPhysicalRectB()) * 0.5f;
    }
    if (hit) onHit(e);
    return true;
}

[[gnu::always_inline]] inline bool Circle::operator()(b2Fixture* f) const {
    // One append for every shape: the common case then stays inline.
    return circleVisit(*this, f, [this](Entity* e) { output->push_back(CSkillEntity(e->getKey(), e)); });
}

[[gnu::always_inline]] inline bool CampCircle::operator()(b2Fixture* f) const {
    return circleVisit(circle, f, [this](Entity* e) {
        // The place is taken for each hit, kept or not. Hits that drop, keep, drop leave one entry
        // in the output, hits = 3 and dropped = binary 101. The test against 64 is needed because
        // a wider shift of a 64-bit value is undefined; the caller handles larger counts by
        // querying again.
        const unsigned i = tally->hits++;
        if ((e->getCamp() == camp) == want)
            circle.output->push_back(CSkillEntity(e->getKey(), e));
        else if (i < 64)
            tally->dropped |= std::uint64_t{1} << i;
    });
}

// Every live, active entity of the mask, in the map's order. Out of line: rare, and the common
// path then saves fewer registers.
[[gnu::noinline]] void wholeMapQuery(const Circle& q) {
    // No distance is tested and no physics world is needed. Unlike the tree query, this walk also
    // requires the entity to be active.
    const BattleManager* bm = BattleManager::ConstInstance();
    if (!bm) return;
    // A mask of exactly 1 can be served from the character map; a mask with further bits needs the
    // full entity map.
    const auto& list = q.mask == 1 ? bm->getCharacterMap() : bm->getEntityMap();
    q.output->reserve(q.output->size() + list.size());
    for (const auto& ke : list)
        if (live(ke.entity) && ke.entity->isActive() && matches(ke.entity, q.mask))
            q.output->push_back(CSkillEntity(ke.key, ke.entity));
}

// Inlined into the circle selector, which runs nearly every query.
[[gnu::always_inline]] inline void circleQuery(const Circle q) {
    // Hits are appended to whatever the list already holds; clearing it first is up to the caller.
    if (!q.output) return;
    if (q.radius >= CSelectTarget::kWholeMapRadius) {
        wholeMapQuery(q);
        return;
    }
    b2World* w = physics();
    if (!w) return;
    b2AABB box;
    // The box only preselects candidates, and circleVisit makes the exact test. A centre of 500
    // with radius 200 spans 3 to 7 in world units.
    box.lowerBound.Set(q.cx / 100.0f - q.radius / 100.0f, q.cy / 100.0f - q.radius / 100.0f);
    box.upperBound.Set(q.cx / 100.0f + q.radius / 100.0f, q.cy / 100.0f + q.radius / 100.0f);
    BattleManager::Instance()->treeOrder().query(*w, box, q);
}

// The same query of a circle below the whole map's radius, with its camp rule; false without
// a world.
bool campQuery(const CampCircle q) {
    // False tells the selector that no query ran, so the tally and the list are untouched.
    b2World* w = physics();
    if (!w) return false;
    const Circle& c = q.circle;
    b2AABB box;
    box.lowerBound.Set(c.cx / 100.0f - c.radius / 100.0f, c.cy / 100.0f - c.radius / 100.0f);
    box.upperBound.Set(c.cx / 100.0f + c.radius / 100.0f, c.cy / 100.0f + c.radius / 100.0f);
    BattleManager::Instance()->treeOrder().query(*w, box, q);
    return true;
}
}  // namespace

// ---------------------------------------------------------------- relation selectors

void CSelectTargetCreator::GetSelectTargets() {
    if (!output_) return;
    output_->clear();
    // Copies the creator entry as it stands, without looking its entity up, so it is passed on
    // even when the entity no longer resolves.
    if (creator_) output_->push_back(*creator_);
}

void CSelectTargetSummoner::GetSelectTargets() {
    if (!output_) return;
    output_->clear();
    const Entity* c = origin();
    // The entry carries only the key and a null entity pointer, so readers have to resolve it
    // rather than use `entity` directly. The killer and summoned selectors do the same.
    if (c && c->getSummoner() > 0) output_->push_back(CSkillEntity(c->getSummoner(), nullptr));
}

void CSelectTargetKiller::GetSelectTargets() {
    if (!output_) return;
    output_->clear();
    const Entity* c = origin();
    // The type test makes the cast to Hero valid. A hero copy does not pass it and so gets an
    // empty list.
    if (c && c->getEntityType() == Entity::kHero) {
        const int killer = static_cast<const Hero*>(c)->getKillerKey();
        if (killer > 0) output_->push_back(CSkillEntity(killer, nullptr));
    }
}

void CSelectTargetSummoned::GetSelectTargets() {
    if (!output_) return;
    output_->clear();
    const Entity* c = origin();
    const BattleManager* bm = BattleManager::ConstInstance();
    // The list has been cleared by now, so an origin that is not a hero selects nothing instead of
    // keeping old targets.
    if (!c || !bm || c->getEntityType() != Entity::kHero) return;
    for (const auto& ke : bm->getEntityMap())
        if (live(ke.entity) && ke.entity->getSummoner() == c->getKey()) output_->push_back(CSkillEntity(ke.key, nullptr));
}

// ---------------------------------------------------------------- area selectors

CSelectTargetNearest::CSelectTargetNearest(const config::skill::SelectNearest* r)
    : CSelectTarget(kSelectNearest, r->Id, &r->Filters), radius_(valueOf(r->Radius.get())), mask_(MaskOf(r->Kinds.get())) {}

// Queries the circle, filters, and only then picks the nearest, so the result is the nearest
// entity that passes the conditions, not the nearest one overall. The list is not cleared first,
// so entries already in it compete too.
void CSelectTargetNearest::GetSelectTargets() {
    const Entity* o = origin();
    if (!o || !output_) return;
    const float r = number(radius_);
    CCircleQueryCallback q(r, o->getXPos(), o->getYPos(), output_, mask_);
    q.Query();
    Filter();
    const CSkillEntity* best = nullptr;
    float bestD = 0.0f;
    for (const CSkillEntity& c : *output_) {
        const Entity* e = c.GetEntity(false);
        if (!e) continue;
        const float dx = e->getXPos() - o->getXPos(), dy = e->getYPos() - o->getYPos();
        const float d = dx * dx + dy * dy;
        // The strict comparison lets the earlier entry win a tie, which makes the result depend on
        // the list order left by the query and the filters.
        if (!best || d < bestD) {
            best = &c;
            bestD = d;
        }
    }
    // Also reached when the list has entries but none of them resolves to an entity; they are
    // cleared too.
    if (!best) {
        output_->clear();
        return;
    }
    // `best` points into the list that assign is about to overwrite, so the entry is copied out
    // first.
    const CSkillEntity keep = *best;
    output_->assign(1, keep);
}

CSelectTargetSector::CSelectTargetSector(const config::skill::SelectSector* r)
    : CSelectTarget(kSelectSector, r->Id, &r->Filters),
      originType_(r->EntityType),
      directionType_(r->Direction),
      directionOffset_(r->AxisOffset),
      centreAngle_(r->CentreAngleOffset),
      centreDistance_(r->CentreDistance),
      sectorAngle_(r->OpeningAngle),
      radius_(valueOf(r->Radius.get())),
      mask_(MaskOf(r->Kinds.get())) {}

namespace {
// Moves from the entity by `distance` along theta plus the offset, in degrees. From (100, 200)
// with theta 90, offset -90 and distance 300 the centre is (400, 200).
b2Vec2 centreOf(const Entity* o, float theta, int offsetAngle, int distance) {
    const float a = theta + static_cast<float>(offsetAngle);
    const float d = static_cast<float>(distance);
    return b2Vec2(o->getXPos() + d * KorvoMathUtils::cosDeg(a), o->getYPos() + d * KorvoMathUtils::sinDeg(a));
}
}  // namespace

void CSelectTargetSector::GetSelectTargets() {
    const Entity* o = origin();
    if (!o || !output_) return;
    const float r = number(radius_);
    float theta = 0.0f;
    // When the lock entity is gone the method returns with output_ as it was; it is not cleared.
    if (!direction(o, directionType_, false, theta)) return;
    // Two separate offsets start from theta: centreAngle_ shifts the sector's tip,
    // directionOffset_ turns its opening. With theta 30, centreAngle_ 0, distance 100 and
    // directionOffset_ 180, the tip lies 100 ahead and the sector faces back along 210.
    const b2Vec2 c = centreOf(o, theta, centreAngle_, centreDistance_);
    CSectorQueryCallback q(r, c.x, c.y, korvo_util::saturatingToInt(theta + static_cast<float>(directionOffset_)),
                           sectorAngle_, output_, mask_);
    q.Query();
    Filter();
}

CSelectTargetCircle::CSelectTargetCircle(const config::skill::SelectCircle* r)
    : CSelectTarget(kSelectCircle, r->Id, &r->Filters),
      originType_(r->EntityType),
      directionType_(r->Direction),
      centreAngle_(r->AngleOffset),
      centreDistance_(r->Distance),
      radius_(valueOf(r->Radius.get())),
      mask_(MaskOf(r->Kinds.get())) {}

// Gives the list that a circle query followed by Filter would give, with a shorter path when the
// first condition is a camp rule. A change to filterFrom's handling of camp or kind conditions has
// to be repeated here.
void CSelectTargetCircle::GetSelectTargets() {
    const Entity* o = origin();
    if (!o || !output_) return;
    const float r = number(radius_);
    // Direction types outside 1 to 4 become 0, for which direction() yields angle 0, so the centre
    // offset then uses centreAngle_ alone.
    const int d = directionType_ >= 1 && directionType_ <= 4 ? directionType_ : 0;
    b2Vec2 c(o->getXPos(), o->getYPos());
    if (centreDistance_ != 0) {
        float theta = 0.0f;
        if (!direction(o, d, true, theta)) return;
        c = centreOf(o, theta, centreAngle_, centreDistance_);
    } else if (d == 2 && !o->GetLockEntity()) {
        // At no distance the facing moves nothing (a zero of either sign added to the origin
        // tests every entity alike); only a lock entity that is gone still ends the selection.
        return;
    }
    const Circle q{r, c.x, c.y, output_, mask_};
    if (!filtersReady()) {
        circleQuery(q);
        return;
    }
    const FilterRef& f = filters_.front();
    // The short path needs an empty list, because earlier entries would have no marks in the tally
    // and campOrder could not place them. It also needs a radius that goes through the tree, since
    // campQuery has no whole-map branch.
    if (f.kind != kCampFilter || !output_->empty() || r >= kWholeMapRadius) {
        circleQuery(q);
        filterFrom(0);
        return;
    }
    // The camp filter first, as Filter would run it, but tested on each hit as it is found:
    // the hits it drops are never appended, and most selections end there with none kept.
    CCampCondition* const camp = static_cast<CCampCondition*>(f.condition);
    camp->SetEntitys(creator_, output_);
    camp->SetBindSkill(skill_);
    CCampCondition::Rule rule;
    // The list is known to be empty here, so returning equals the clear that filterFrom does in
    // this case.
    if (!camp->rule(o, rule)) return;  // the filter would drop every hit
    CampTally tally;
    if (!campQuery(CampCircle{q, rule.camp, rule.want, &tally})) return;
    std::vector<CSkillEntity>& out = *output_;
    // With 65 hits the last one has no bit, so the order cannot be rebuilt from the marks. The
    // kept entries are removed first, or the second query would append them twice.
    if (tally.hits > 64) {
        // Past the marks: the hits again, all of them, and the filter's own walk.
        out.clear();
        circleQuery(q);
        condition_detail::dropUnlike<condition_detail::Field::kCamp>(out, rule.camp, rule.want);
    } else {
        // The kept hits stand in the order they were found. The marks let campOrder arrange them
        // as the filter's own walk would have left them, which matters to later filters and to
        // readers of the list.
        select_detail::campOrder(out, tally.dropped);
    }
    if (out.empty()) return;
    // A kind rule next (nearly always, and nearly always keeping every target, the circle's
    // kinds being its own): bound as Filter binds it, and walked only when it drops one.
    if (filters_.size() < 2 || filters_[1].kind != kKindFilter) {
        filterFrom(1);
        return;
    }
    CCondition* const kind = filters_[1].condition;
    const bool want = kind->containType == 3;
    // Reading `entity` directly is valid because these entries were appended by the query just
    // above, from live entities.
    for (const CSkillEntity& t : out)
        if ((t.entity->getEntityType() == kind->value) != want) {
            // Nothing has been removed yet, so filterFrom can start at the kind filter itself and
            // do both its binding and its walk.
            filterFrom(1);
            return;
        }
    kind->SetEntitys(creator_, output_);
    kind->SetBindSkill(skill_);
    if (filters_.size() > 2) filterFrom(2);
}

CSelectTargetRect::CSelectTargetRect(const config::skill::SelectRect* r)
    : CSelectTarget(kSelectRect, r->Id, &r->Filters),
      originType_(r->EntityType),
      directionType_(r->Direction),
      centreAngle_(r->AngleOffset),
      centreDistance_(r->Distance),
      width_(valueOf(r->Width.get())),
      height_(valueOf(r->Height.get())),
      mask_(MaskOf(r->Kinds.get())) {}

// The direction only moves the centre. The rectangle itself is not turned: width runs along x and
// height along y whatever the angle.
void CSelectTargetRect::GetSelectTargets() {
    const Entity* o = origin();
    if (!o || !output_) return;
    const float w = number(width_);
    const float h = number(height_);
    float theta = 0.0f;
    if (!direction(o, directionType_, false, theta)) return;
    const b2Vec2 c = centreOf(o, theta, centreAngle_, centreDistance_);
    CRectQueryCallback q(w, h, c.x, c.y, output_, mask_);
    q.Query();
    Filter();
}

// ---------------------------------------------------------------- queries

void CCircleQueryCallback::Query() { circleQuery(Circle{radius, cx, cy, output, mask}); }

bool CCircleQueryCallback::ReportFixture(b2Fixture* f) {
    if (!f) return true;
    return Circle{radius, cx, cy, output, mask}(f);
}

// The box encloses the full circle whatever the opening angle; ReportFixture cuts it down to the
// sector.
void CSectorQueryCallback::Query() {
    b2World* w = physics();
    if (!w || !output) return;
    b2AABB box;
    box.lowerBound.Set(cx / 100.0f - radius / 100.0f, cy / 100.0f - radius / 100.0f);
    box.upperBound.Set(cx / 100.0f + radius / 100.0f, cy / 100.0f + radius / 100.0f);
    queryTree(this, w, box);
}

// Distance is tested first, with the entity's size added to the radius, and then the angle, which
// looks at the entity's centre alone. A large entity whose edge reaches into the sector is
// therefore left out if its centre lies outside the opening.
bool CSectorQueryCallback::ReportFixture(b2Fixture* f) {
    Entity* e = entityOf(f);
    if (!live(e) || !matches(e, mask)) return true;
    const float dx = e->getXPos() - cx, dy = e->getYPos() - cy;
    const float d2 = dx * dx + dy * dy;
    const int type = e->getCollisionType();
    // Collision type 3 is taken at once, without a distance or angle test.
    if (type == 3) {
        output->push_back(CSkillEntity(e->getKey(), e));
        return true;
    }
    if (type == 1) {
        const float reach = radius + static_cast<float>(e->getPhysicalRadius());
        if (!(d2 < reach * reach)) return true;
    } else if (type == 2) {
        if (!(std::fabs(dx) <= radius + static_cast<float>(e->getPhysicalRectA()) * 0.5f &&
              std::fabs(dy) <= radius + static_cast<float>(e->getPhysicalRectB()) * 0.5f))
            return true;
    } else {
        return true;
    }
    const float d = std::sqrt(d2);
    // An entity practically on the tip has no direction, and the division below would be by about
    // zero, so it is not selected.
    if (2.0f * d < 0.0001f) return true;
    const float ux = KorvoMathUtils::cosDeg(static_cast<float>(direction));
    const float uy = KorvoMathUtils::sinDeg(static_cast<float>(direction));
    // Law of cosines between the target and the unit vector of the direction. For direction 0 and
    // a target at (3, 4): d2 = 25, the squared distance to (1, 0) is 20, and (25 + 1 - 20) / 10 =
    // 0.6, about 53.1 degrees.
    const float angle = KorvoMathUtils::acosDeg((d2 + 1.0f - (dx - ux) * (dx - ux) - (dy - uy) * (dy - uy)) / (2.0f * d));
    // The half angle is an integer division and the limit is excluded: an opening of 107 gives 53
    // and misses a target at 53.1 degrees, while 108 gives 54 and takes it.
    if (angle < static_cast<float>(sectorAngle / 2)) output->push_back(CSkillEntity(e->getKey(), e));
    return true;
}

void CRectQueryCallback::Query() {
    b2World* w = physics();
    if (!w || !output) return;
    b2AABB box;
    // Dividing by 200 halves the side and converts the units in one step: width 400 around x = 500
    // spans 3 to 7.
    box.lowerBound.Set(cx / 100.0f - width / 200.0f, cy / 100.0f - height / 200.0f);
    box.upperBound.Set(cx / 100.0f + width / 200.0f, cy / 100.0f + height / 200.0f);
    queryTree(this, w, box);
}

// There is no further shape test, so a reported fixture counts as a hit if its entity is live and
// of a wanted kind.
bool CRectQueryCallback::ReportFixture(b2Fixture* f) {
    Entity* e = entityOf(f);
    if (live(e) && matches(e, mask)) output->push_back(CSkillEntity(e->getKey(), e));
    return true;
}

// Matches exact ids only; an id that is not in the list gives false.
bool inSkillID(int skillId) {
    static const int skillids[] = {80060020, 24060020, 24200020, 24210020};
    for (int s : skillids)
        if (s == skillId) return true;
    return false;
}
