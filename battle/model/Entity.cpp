/*
 * Runs a battle entity from creation to removal: its physics body, its states, the settings they
 * apply and the chains tied to them. States live in fixed slots, tracked by the bits of
 * fixedActive_, and in a list sorted by id. The state step counts them down, and a state that ends
 * there has its settings reversed and its chains cut. Both can start or end other states, so
 * entries are taken out before such calls or looked up again after them. An idle entity takes a
 * shorter update and may be marked at rest.
 */
#include "battle/model/Entity.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "battle/match/BattleManager.h"
#include "battle/match/LogicWorkshopMgr.h"
#include "battle/model/CBattleSceneManager.h"
#include "battle/model/CBuff.h"
#include "battle/model/CSkill.h"
#include "battle/model/EntityParts.h"
#include "battle/model/KorvoMathUtils.h"
#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "config/hero/EntityRecords.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "config/resource/ResourceRecords.h"
#include "config/skill/BuffRecords.h"
#include "config/skill/FunctionRecords.h"
#include "config/skill/SkillRecords.h"
#include "config/skill/SkillValues.h"
#include "events/LogicLog.h"
#include "events/Singleton.h"
#include "mapeditor/mapeditor.pb.h"
#include "util/SaturatingCast.h"
#include "util/TextNumber.h"

using entity_detail::entitySatAdd;
using korvo_util::saturatingToInt;
using zeph::xconf::TableConfigs;

namespace {
// Group bits of the fixed slots, slot 1 first. Adding a state with a mask cancels the active
// states that share a bit with it, the dead slot excepted.
constexpr int64_t kFixedMasks[Entity::kFixedSlots] = {3, 1, 2, 1, 4, 8, 32, 982, 512};


int skillLevelOfNothing(const CSkill*) { return 0; }
SkillLevelReader g_skillLevel = &skillLevelOfNothing;

// An id's band is the id divided by 10000, so a table whose largest key is 120032 gives 12. The
// last entry is enough because the keys are ordered, and an empty table gives 0.
int largestBand(long typeId) {
    const auto& t = TableConfigs::getTableConf_internal(typeId);
    return t.empty() ? 0 : std::max(0, t.rbegin()->first / 10000);
}

bool positive(int v) { return static_cast<float>(v) > 0.0001f; }

// The attribute types that add to a running number rather than set it.
bool isAccumulating(int type) { return type == 8 || type == 9 || type == 10 || type == 15 || (type >= 101 && type <= 120); }
}  // namespace

// A null reader puts the default back, which keeps g_skillLevel callable at all times; the default
// answers level 0 for every skill.
void SetSkillLevelReader(SkillLevelReader reader) { g_skillLevel = reader ? reader : &skillLevelOfNothing; }
int GetSkillLevel(const CSkill* skill) { return skill ? g_skillLevel(skill) : 0; }

namespace entity_detail {
unsigned g_entityFreeSerial = 1;
}  // namespace entity_detail
namespace {
unsigned& s_entityFreeSerial = entity_detail::g_entityFreeSerial;
}  // namespace

// Must be called whenever entities are freed. Cached pointers are trusted only while their serial
// equals this one, so without the step a cache could hand back a freed entity.
void NoteEntitiesFreed() { ++s_entityFreeSerial; }

// Stores the result together with the current serial, null included, so a caller can tell later
// whether any entity has been freed since this lookup.
Entity* CSkillEntity::lookUp() const {
    BattleManager* bm = BattleManager::Instance();
    entity = bm ? bm->findEntityByKey(key) : nullptr;
    serial = s_entityFreeSerial;
    return entity;
}

// Only a found entity is served from the cache. A null result is looked up again on each call, so
// a follower that appears later is still found.
Entity* SFollowedEntity::GetEntity(bool refresh) {
    if (cached_ && !refresh && serial_ == s_entityFreeSerial) return cached_;
    BattleManager* bm = BattleManager::Instance();
    cached_ = bm ? bm->findEntityByKey(key) : nullptr;
    serial_ = s_entityFreeSerial;
    return cached_;
}

// ---------------------------------------------------------------- construction and life

Entity::Entity() {
    // The ids are built so that the last digit is 1 and the band is the slot number: slot 3 gets
    // 30061. delState and getStateDetails get the slot back from the id by dividing by 10000.
    for (int s = 1; s <= kFixedSlots; ++s) fixed_[s - 1] = {s * 10000 + 61, false, 0, kFixedMasks[s - 1]};
    const int hf = largestBand(config::skill::HighFrequencyBuffConfig::runtime_typeid());
    const int plain = largestBand(config::skill::BuffConfig::runtime_typeid());
    // Room for the three ranges that BuffIDToIndex lays out one after another: fixed slots,
    // high-frequency buffs, plain buffs. The tables must be loaded before an entity is
    // constructed, or the ranges come out too small.
    attributeSlotCount_ = kFixedSlots + 1 + hf + 1 + plain + 1;
    Entity::initData(nullptr);
}

Entity::~Entity() = default;

void Entity::initData(const DataForInit* d) {
    wake();
    lockEntity_ = -1;
    summoner_ = d ? d->summoner : -1;
    exp_ = dropExp_ = drop1_ = 0;
    diePending_ = bounceOnContact_ = faceBounce_ = false;
    skillAddFrames_.clear();
    angles_[0] = angles_[1] = 0;
    for (int& a : animations_) a = 21;
    for (int i = 0; i < kFixedSlots; ++i) setSlotActive(i, false);
    for (int& c : customInts_) c = 0;
    states_.clear();
    attributeSlots_.clear();
    grantedSkills_.clear();
    releaseSkills();
    skillsRunning_ = false;
    // Followers are looked up afresh, because a pointer kept from earlier may be out of date.
    // Those whose row says DieWithLeader are destroyed; the others live on and are merely
    // forgotten.
    for (SFollowedEntity& f : followers_) {
        Entity* e = f.GetEntity(true);
        if (e && f.row && f.row->DieWithLeader) e->destory();
    }
    followers_.clear();
    // Has to run while key_ still holds the old key, since that key is what each chain is given to
    // identify the entity it loses.
    clearChain();
    currentArea_ = -1;
    areaEnterTimes_.clear();
    mapStayTime_ = 0.0f;
    areaTimer_ = 0.0f;
    // Without data this is a reset only: type, uid, key, level and camp keep their values.
    if (!d) return;
    // Set ahead of SetEntityUid, which reads type_ to decide whether to look up a hero row.
    type_ = d->entityType;
    SetEntityUid(d->uid);
    configId_ = d->configId;
    setLevel(d->level);
    key_ = d->key;
    setAngle(d->angle, 0);
    setAngle(d->angle, 1);
    camp_ = d->camp;
    if (const config::hero::EntityConfig* ec = d->entityConfig) {
        layer_ = ec->Layer;
        minimapShowType_ = ec->MiniMapShowType;
        minimapConfig_ = ec->MiniMap.get();
    }
}

void Entity::SetEntityUid(int uid) {
    uid_ = uid;
    // Stays 0 for anything but a hero, and for a hero whose row or resource is missing.
    realHeroUid_ = 0;
    if (type_ != kHero) return;
    const auto* row = zeph::xconf::TableConfigs::get<config::hero::HeroConfig>(uid);
    if (row && row->Resource) realHeroUid_ = row->Resource->OwnerId;
}

void Entity::applyShade(const config::hero::ShadeConfig* shade) {
    shade_ = shade && shade->Enabled;
    // A disabled or missing shade leaves the two shade numbers as they were, so they mean
    // something only while shade_ is true.
    if (!shade_) return;
    shadeA_ = shade->BodyOffset;
    shadeB_ = shade->Scale;
}

bool Entity::initCommon(DataForInit& d, const config::hero::CollisionConfig* collision, bool staticBody) {
    initData(&d);
    type_ = d.entityType;
    pos_ = d.position;
    BattleManager* bm = BattleManager::Instance();
    b2World* world = bm ? bm->getB2World() : nullptr;
    // An entity without a world or a collision row is still valid: it keeps pos_ but has no body,
    // which is why other methods test body_ before using it.
    if (world && collision) createBody(d, collision, staticBody, world);
    return true;
}

void Entity::createBody(const DataForInit& d, const config::hero::CollisionConfig* collision, bool staticBody,
                        b2World* world) {

    wake();
    b2BodyDef def;
    def.type = staticBody ? b2_staticBody : b2_dynamicBody;
    def.position.Set(d.position.x / kLogicPerMetre, d.position.y / kLogicPerMetre);
    def.fixedRotation = true;
    // Leads from the body back to this entity. It has to be cleared before the body is destroyed,
    // as deInit and Clone do.
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    body_ = world->CreateBody(&def);
    NoteTreeChange();
    InitCollision(collision);
}

void Entity::InitCollision(const config::hero::CollisionConfig* collision) {
    if (!collision || !body_) return;
    wake();
    if (!needFixtures_) {
        // After a death the body keeps its fixtures: a circle only takes the new radius.
        if (collision->Shape != 3 && collision->Shape != 2) {
            const int r = collision->Circle ? collision->Circle->Radius : 50;
            physicalRadius_ = r > 0 ? r : 50;
            b2Fixture* f = body_->GetFixtureList();
            if (f && f->GetType() == b2Shape::e_circle)
                setFirstShapeRadius(static_cast<float>(physicalRadius_) / kLogicPerMetre);
        }
        return;
    }
    b2FixtureDef fd;
    fd.density = 1.0f;
    fd.friction = 0.0f;
    if (collision->Shape == 3 && collision->Custom) {
        collisionType_ = 3;
        // For a custom shape the circle's radius serves as the cell size in hundredths: 150 gives
        // cells 1.5 wide in physics units. A radius below 1 keeps the scale already set.
        if (collision->Circle && collision->Circle->Radius >= 1)
            customShapeScale_ = static_cast<float>(collision->Circle->Radius);
        std::vector<b2PolygonShape> shapes;
        CustomShapeUtils::GenPolygonsForCustomShape(collision->Custom->ShapeText, customShapeScale_ / 100.0f, shapes);
        // Box2D copies the shape in CreateFixture, so the local list may go out of scope
        // afterwards. A text that fails to parse leaves the list empty and the body without
        // fixtures.
        for (const b2PolygonShape& p : shapes) {
            fd.shape = &p;
            body_->CreateFixture(&fd);
        }
        NoteTreeChange();
        setAngle(angles_[0], 0);  // custom shapes turn with their facing
    } else if (collision->Shape == 2 && collision->Rect) {
        collisionType_ = 2;
        physicalRectA_ = collision->Rect->Width;
        physicalRectB_ = collision->Rect->Height;
        b2PolygonShape box;
        // A box needs an area; a row without one gets the smallest the table can say.
        box.SetAsBox(static_cast<float>(std::max(collision->Rect->Width, 1)) / kLogicPerMetre * 0.5f,
                     static_cast<float>(std::max(collision->Rect->Height, 1)) / kLogicPerMetre * 0.5f);
        fd.shape = &box;
        body_->CreateFixture(&fd);
        NoteTreeChange();
    } else {
        // Also reached by shape 3 without a custom row and shape 2 without a rectangle. A missing
        // circle row or a radius of zero or less becomes 50.
        collisionType_ = 1;
        b2CircleShape circle;
        const int r = collision->Circle ? collision->Circle->Radius : 50;
        physicalRadius_ = r > 0 ? r : 50;
        circle.m_radius = static_cast<float>(physicalRadius_) / kLogicPerMetre;
        fd.shape = &circle;
        body_->CreateFixture(&fd);
        NoteTreeChange();
    }
}

bool Entity::init(const config::hero::ItemConfig* config, DataForInit& d) {
    if (!config) return false;
    wake();
    ResetRes(config->Resource);
    bodyScale_ = static_cast<float>(config->BodyScale);
    skillText_ = config->Skills;
    applyShade(config->Shade.get());
    notifyAngle_ = config->ReportAngle;
    persistent_ = config->Persistent;
    // This call resets the entity through initData and then makes the body, so whatever depends on
    // states, key or body has to follow it.
    if (!initCommon(d, config->Collision.get(), config->StaticBody)) return false;
    setCollidable(config->Collidable);
    active_ = config->BodyActive;
    if (!active_) disableBody();
    // The row's skills (and a placed item's editor parameters), unless restored from saved data.
    if (!d.levelSaveData && !d.bringInfo) InitSkillAndAttri(d);
    // Entering the whole map.
    if (areaEventsAllowed() && BattleManager::hooks().findAreaEvent(this, -1, BattleWorldHooks::kAreaEnter)) {
        Int2Args a;
        a.value1 = -1;
        a.value2 = key_;
        if (auto* es = events()) es->AreaEnter.FireEvent(a, true);
    }
    // Snapped to the centre of its map cell.
    if (body_ && isStateActive(kGridSnapState)) {
        // initData has switched off every state, so this one is active only if a later step of
        // init added it. Testing it earlier would miss the state and skip the snap.
        CBattleSceneManager* scene = CBattleSceneManager::Instance();
        const auto [u, v] = scene->WorldToUnitPosition(getXPos(), getYPos());
        const auto [wx, wy] = scene->UnitToWorldPosition(saturatingToInt(u), saturatingToInt(v));
        placeBody(b2Vec2(wx, wy), body_->GetAngle());
    }
    if (d.fireCreateEvent) {
        CreateEntityEventArgs c;
        c.entity = this;
        if (auto* es = events()) es->EntityCreate.FireEvent(c, true);
    }
    // Marked only after the creation event, so listeners are told of the entity before it is
    // flagged for destruction.
    if (!persistent_) destroy_ = true;
    return true;
}

void Entity::deInit() {
    wake();
    deInited_ = true;
    releaseSkills();
    // Leaving the areas comes before the body is given up and the area records are cleared below.
    if (type_ != kHero && areaEventsAllowed()) areaLeaveAll(false);
    if (body_) {
        // Destroying a body ends its contacts, and Box2D reports those to the contact listener
        // during the call. A null pointer keeps the listener from reaching this entity while it is
        // being taken down.
        body_->GetUserData().pointer = 0;
        if (BattleManager* bm = BattleManager::Instance(); bm && bm->getB2World()) {
            bm->getB2World()->DestroyBody(body_);
            bm->treeOrder().changed();
        }
        // Without a world there is nothing to destroy: Box2D bodies belong to their world, so the
        // pointer is simply dropped.
        body_ = nullptr;
    }
    currentArea_ = -1;
    areaEnterTimes_.clear();
    mapStayTime_ = 0.0f;
}

void Entity::Clone(Entity* t) const {
    if (!t || t == this) return;
    // Resets the target first, which cuts its own chains and followers while it still has its old
    // key. Chains are not copied afterwards, so the target ends up with none.
    t->initData(nullptr);
    t->type_ = type_;
    BattleManager* bm = BattleManager::Instance();
    b2World* world = bm ? bm->getB2World() : nullptr;
    // The target's old body cannot be reused, because its type and place may differ; a new one is
    // made from the source body and points back to the target.
    if (t->body_ && world) {
        t->body_->GetUserData().pointer = 0;
        world->DestroyBody(t->body_);
        NoteTreeChange();
    }
    t->body_ = nullptr;
    if (body_ && world) {
        b2BodyDef def;
        def.type = body_->GetType();
        def.position = body_->GetPosition();
        def.userData.pointer = reinterpret_cast<uintptr_t>(t);
        t->body_ = world->CreateBody(&def);
        NoteTreeChange();
    }
    t->pos_ = pos_;
    // The copy carries the same key as its source, so a lookup by key cannot tell the two apart.
    t->key_ = key_;
    t->configId_ = configId_;
    t->uid_ = uid_;
    t->realHeroUid_ = realHeroUid_;
    t->shade_ = shade_;
    t->shadeA_ = shadeA_;
    t->shadeB_ = shadeB_;
    t->layer_ = layer_;
    t->minimapShowType_ = minimapShowType_;
    t->minimapConfig_ = minimapConfig_;
    std::copy(std::begin(angles_), std::end(angles_), std::begin(t->angles_));
    std::copy(std::begin(animations_), std::end(animations_), std::begin(t->animations_));
    std::copy(std::begin(bodyPaths_), std::end(bodyPaths_), std::begin(t->bodyPaths_));
    t->resource_ = resource_;
    t->bodyScale_ = bodyScale_;
    t->forceMoveSpeed_ = forceMoveSpeed_;
    t->forceMoveDirection_ = forceMoveDirection_;
    std::copy(std::begin(fixed_), std::end(fixed_), std::begin(t->fixed_));
    t->fixedActive_ = fixedActive_;
    t->states_ = states_;
    t->attributeSlots_ = attributeSlots_;
    t->attributeSlotCount_ = attributeSlotCount_;
    t->effectSerial_ = effectSerial_;
    t->camp_ = camp_;
    t->level_ = level_;
    t->summoner_ = summoner_;
    t->lockEntity_ = lockEntity_;
    t->exp_ = exp_;
    t->dropExp_ = dropExp_;
    t->drop1_ = drop1_;
    t->score_ = score_;
    t->scoreLevel_ = scoreLevel_;
    t->reviveFrame_ = reviveFrame_;
    t->blood_ = blood_;
    t->collisionType_ = collisionType_;
    t->physicalRadius_ = physicalRadius_;
    t->physicalRectA_ = physicalRectA_;
    t->physicalRectB_ = physicalRectB_;
    t->maxExp_ = maxExp_;
    t->diePending_ = diePending_;
    t->defaultCollidable_ = defaultCollidable_;
    t->collidable_ = collidable_;
    t->notifyAngle_ = notifyAngle_;
    t->active_ = active_;
    t->persistent_ = persistent_;
    t->bounceOnContact_ = bounceOnContact_;
    t->faceBounce_ = faceBounce_;
    t->skillText_ = skillText_;
    t->deadSkillText_ = deadSkillText_;
    t->destroy_ = destroy_;
    t->summonStickDir_ = summonStickDir_;
    t->summonSpeed_ = summonSpeed_;
    t->speed_ = speed_;
    t->skillAddFrames_ = skillAddFrames_;
    t->followers_ = followers_;
    // The rows are copied but not the keys. With the keys kept, a later initData on the copy would
    // find and destroy the source's followers whose row says DieWithLeader.
    for (SFollowedEntity& f : t->followers_) f.key = 0;
    std::copy(std::begin(customInts_), std::end(customInts_), std::begin(t->customInts_));
    t->stringAttributes_ = stringAttributes_;
    t->needFixtures_ = needFixtures_;
    t->customShapeScale_ = customShapeScale_;
    t->currentArea_ = currentArea_;
    t->areaEnterTimes_ = areaEnterTimes_;
    t->mapStayTime_ = mapStayTime_;
    t->mapStayArmed_ = mapStayArmed_;
    t->areaTimer_ = areaTimer_;
    t->skillsRunning_ = skillsRunning_;
}

// ---------------------------------------------------------------- per frame

void Entity::update(float dt) {
    // Most of a map's entities stand still with nothing active, running or counting down: of
    // the steps only the skill flag, the score and the area timer are left for them, taken
    // here without the full pass's set-up.
    const bool moves = speed_ != 0.0f || (body_ && body_->IsEnabled() && body_->GetType() != b2_staticBody);
    // These conditions mirror the steps the short path leaves out: moving, skills, dying and
    // counting down states. A step added to updateSteps needs its own condition here, or idle
    // entities would miss it.
    if (fixedActive_ != 0 || moves || diePending_ || !skills_.empty() || !states_.empty()) [[unlikely]] {
        updateSteps(dt);
        return;
    }
    skillsRunning_ = true;
    skillAddFrames_.clear();
    const bool levelled = Entity::score_update(dt);
    // initData sets the timer to zero, so area checks begin only after START_AREA_UPDATE_TIME has
    // been gathered in steps of dt.
    if (areaTimer_ >= START_AREA_UPDATE_TIME)
        area_update(dt);
    else
        areaTimer_ += dt;
    if (!levelled && areaTimer_ >= START_AREA_UPDATE_TIME) noteRest();
}

void Entity::noteRest() {
    // Each of these means that a later update could still have work to do, so the entity must not
    // be marked: an area hook, a score, a pending or finished removal, or followers.
    if (BattleManager::hooks().findAreaEvent || score_ > 0 || destroy_ || deInited_ || !followers_.empty()) return;
    if (body_) {
        // The position takeBodyPosition would store, to the bit.
        const b2Vec2& p = body_->GetPosition();
        // Compared as bits because == would take a stored 0 and a body's -0 for equal, though
        // storing the new position would change pos_.
        if (std::bit_cast<uint32_t>(pos_.x) != std::bit_cast<uint32_t>(p.x * kLogicPerMetre) ||
            std::bit_cast<uint32_t>(pos_.y) != std::bit_cast<uint32_t>(p.y * kLogicPerMetre))
            return;
    }
    atRest_ = true;
}

void Entity::wakeUp() {
    // The mark is dropped before the manager is told, so the entity already counts as awake during
    // that call.
    atRest_ = false;
    if (BattleManager* bm = BattleManager::Instance()) bm->noteAwake(this);
}

void Entity::updateSteps(float dt) {
    // Hero, the one class that refines the move and score steps, has its own update: these
    // two are the entity's own, called directly.
    Entity::move_update(dt);
    // The order matters: a death flagged while moving or using skills is handled in the same
    // frame, before the states count down.
    skill_update(dt);
    if (diePending_) dieLogic();
    state_update(dt);
    Entity::score_update(dt);
    if (areaTimer_ >= START_AREA_UPDATE_TIME)
        area_update(dt);
    else
        areaTimer_ += dt;
}

void Entity::dieLogic() {
    // Walked by index, not by iterator, since reversing a setting may add or remove states and
    // move the list.
    for (std::size_t i = 0; i < states_.size(); ++i) delAdditionalAttributes(states_[i].id);
    states_.clear();
    // The value -1 never counts down to 0, so the dead state does not run out by itself. The mask
    // -1 selects the slot's own group mask.
    addStateSlot(kDeadSlot, -1, -1);
    clearChain();
    setCollidable(false);
    initSkill();
    diePending_ = false;
    needFixtures_ = false;
    if (areaEventsAllowed()) areaLeaveAll(true);
}

// ---------------------------------------------------------------- states

int Entity::BuffIDToIndex(int id) {
    // The last digit tells the kind: 2 is a high-frequency buff, 0 a plain one, anything else a
    // fixed slot. If the largest high-frequency band is 12, id 50061 gives 5, 50062 gives 5 + 9 =
    // 14 and 50060 gives 5 + 9 + 12 = 26, so the kinds do not collide.
    const int c = id % 10;
    if (c == 2) return id / 10000 + 9;
    if (c == 0) {
        const int hf = largestBand(config::skill::HighFrequencyBuffConfig::runtime_typeid());
        return id / 10000 + 9 + hf;
    }
    return id / 10000;
}

std::vector<int> Entity::activeStates() const {
    std::vector<int> ids;
    activeStates(ids);
    return ids;
}

void Entity::activeStates(std::vector<int>& ids) const {
    ids.clear();
    for (const STATE_DETAILS& f : fixed_)
        if (f.active) ids.push_back(f.id);
    for (const STATE_DETAILS& s : states_) ids.push_back(s.id);
    // Fixed and listed ids are gathered separately, so the sort is what gives callers one
    // ascending order.
    std::sort(ids.begin(), ids.end());
}

void Entity::eraseDynamic(std::size_t i, int addedId, bool chainFirst, bool skipChain) {
    const int id = states_[i].id;
    // A state that is being added again keeps its chains, as it goes straight back on; only its
    // old entry and settings are removed.
    if (chainFirst && !skipChain && id != addedId) delChain(id, -1);
    delAdditionalAttributes(id);
    if (!chainFirst && !skipChain && id != addedId) delChain(id, -1);
    // The attribute removal may have changed the list (a setting that adds or drops a
    // state): find the entry again by id.
    auto it = std::lower_bound(states_.begin(), states_.end(), id,
                               [](const STATE_DETAILS& s, int v) { return s.id < v; });
    if (it != states_.end() && it->id == id) states_.erase(it);
}

void Entity::cancelByMask(int64_t mask, int addedId, int addedSlot, bool slotForm) {
    // The active slots in slot order, the dead one left alone; a cancelled one may start or
    // end others, so the slots past it are read again.
    constexpr unsigned kNotDead = ~(1u << (kDeadSlot - 1));
    // Bit i stands for slot i + 1, so the dead slot's bit is kDeadSlot - 1.
    for (unsigned m = fixedActive_ & kNotDead; m != 0;) {
        const int i = std::countr_zero(m);
        STATE_DETAILS& f = fixed_[i];
        if ((f.mask & mask) == 0) {
            m &= m - 1;
            continue;
        }
        // Switched off before its settings are reversed and its chains cut, so calls that come
        // back here no longer see it as active.
        setSlotActive(i, false);
        f.value = 0;
        delAdditionalAttributes(f.id);
        // The state being added is recognised by slot or by id, depending on the caller, and its
        // chains are spared.
        if (slotForm ? i + 1 != addedSlot : f.id != addedId) delChain(f.id, -1);
        m = fixedActive_ & kNotDead & ~0u << (i + 1);
    }
    for (std::size_t i = 0; i < states_.size();) {
        const STATE_DETAILS& d = states_[i];
        if (d.active && (d.mask & mask) != 0) {
            const std::size_t before = states_.size();
            eraseDynamic(i, addedId, !slotForm, false);
            // When the list has shrunk, the next entry now stands at i and must not be skipped.
            // Otherwise i moves on, so the loop cannot stay on one entry.
            if (states_.size() < before) continue;
        }
        ++i;
    }
}

// The buff is looked up only for a value other than 0, since 0 means removal and needs just the
// id.
void Entity::addState(int id, int value) { addState(id, value, value != 0 ? CBuff::GetBuffById(id) : nullptr); }

void Entity::addState(int id, int value, CBuff* buff) {
    if (value == 0) {
        delState(id);
        return;
    }
    if (!buff) return;
    // Most states a skill adds are a fixed slot's, of no group.
    const int slot = buff->getSlot();
    // A buff without a slot or with a group needs the longer way, which cancels rivals or uses the
    // sorted list. The rest only switch a slot on.
    if (slot == CBuff::kNoSlot || !buff->NoTeam()) {
        addStateGrouped(id, value, buff);
        return;
    }
    if (slot < 1 || slot > kFixedSlots) return;
    addFixedSlotState(slot, value);
}

void Entity::addStateGrouped(int id, int value, CBuff* buff) {
    const int64_t mask = buff->GetTeam();
    // Cancelling has to come before the state is set. The mask matches the state's own entry too,
    // so the other order would remove what was just added.
    if (mask != 0) cancelByMask(mask, id, 0, false);
    if (buff->getSlot() != CBuff::kNoSlot) {
        const int slot = buff->getSlot();
        if (slot < 1 || slot > kFixedSlots) return;
        setSlotActive(slot - 1, true);
        fixed_[slot - 1].value = value;
        return;
    }
    const int c = id % 10;
    if (c != 0 && c != 2) return;
    // Searched only after the cancelling above, which may have moved the entries. The list must
    // stay sorted by id, because every lookup in it is a binary search; inserting at the found
    // place keeps it so.
    auto it = std::lower_bound(states_.begin(), states_.end(), id,
                               [](const STATE_DETAILS& s, int v) { return s.id < v; });
    if (it != states_.end() && it->id == id) {
        it->active = true;
        it->value = value;
    } else {
        wake();
        states_.insert(it, STATE_DETAILS{id, true, value, mask});
    }
}

void Entity::addStateSlot(int slot, int value, int64_t mask) {
    if (slot < 1 || slot > kFixedSlots) return;
    // A mask of -1 means the slot's own group mask, whereas 0 cancels nothing.
    if (mask == -1) mask = fixed_[slot - 1].mask;
    if (mask != 0) cancelByMask(mask, fixed_[slot - 1].id, slot, true);
    setSlotActive(slot - 1, true);
    fixed_[slot - 1].value = value;
}

void Entity::delState(int id) {
    if (id < 1) return;
    const int c = id % 10;
    if (c == 1) {
        const int slot = id / 10000;
        if (slot >= 1 && slot <= kFixedSlots) {
            setSlotActive(slot - 1, false);
            fixed_[slot - 1].value = 0;
        }
    } else if (c == 0 || c == 2) {
        auto it = std::lower_bound(states_.begin(), states_.end(), id,
                                   [](const STATE_DETAILS& s, int v) { return s.id < v; });
        if (it != states_.end() && it->id == id) states_.erase(it);
    }
    // The entry is already gone here, so a setting that ends the same state again finds no entry.
    // Both calls return at once when nothing is stored for the id.
    delAdditionalAttributes(id);
    delChain(id, -1);
}

// Switches the slot off and nothing more: unlike delState, it neither reverses settings nor cuts
// chains.
void Entity::delStateSlot(int slot) {
    if (slot < 1 || slot > kFixedSlots) return;
    setSlotActive(slot - 1, false);
    fixed_[slot - 1].value = 0;
}

// A fixed slot's entry is returned even when inactive, so callers must check active; a listed
// state that is absent gives null. A pointer into the list holds only until a state is added or
// removed.
const STATE_DETAILS* Entity::getStateDetails(int id) const {
    const int c = id % 10;
    if (c == 1) {
        const int slot = id / 10000;
        return slot >= 1 && slot <= kFixedSlots ? &fixed_[slot - 1] : nullptr;
    }
    if (c != 0 && c != 2) return nullptr;
    auto it = std::lower_bound(states_.begin(), states_.end(), id,
                               [](const STATE_DETAILS& s, int v) { return s.id < v; });
    return it != states_.end() && it->id == id ? &*it : nullptr;
}

void Entity::state_update(float) {
    // The active slots in slot order; an ended one may start or end others, so the slots
    // past it are read again.
    for (unsigned m = fixedActive_; m != 0;) {
        const int i = std::countr_zero(m);
        int& v = fixed_[i].value;
        // The value is the number of updates left. A state set to 3 goes to 2, 1 and 0 and ends on
        // the fourth update; a negative value only moves further from 0 and so never ends here.
        if (v != 0) {
            if (v != INT32_MIN) --v;  // the longest-running state stays there
            m &= m - 1;
            continue;
        }
        endSlot(i);
        m = fixedActive_ & ~0u << (i + 1);
    }
    if (!states_.empty()) countDownStates();
}

void Entity::endSlot(int i) {
    // Off first, then the reversal and the chains: either may set this same slot again, and that
    // new state must not be switched off afterwards.
    setSlotActive(i, false);
    delAdditionalAttributes(fixed_[i].id);
    delChain(fixed_[i].id, -1);
}

void Entity::countDownStates() {
    for (std::size_t i = 0; i < states_.size();) {
        if (states_[i].value != 0) {
            if (states_[i].value != INT32_MIN) --states_[i].value;
            ++i;
            continue;
        }
        // The id is copied out because the entry is erased before the two calls below that need
        // it.
        const int id = states_[i].id;
        states_.erase(states_.begin() + static_cast<std::ptrdiff_t>(i));
        delAdditionalAttributes(id);
        delChain(id, -1);
        // The entry that followed is now at i, unless the removal changed the list before
        // it; continue at the first id past the one just ended.
        i = static_cast<std::size_t>(std::lower_bound(states_.begin(), states_.end(), id + 1,
                                                      [](const STATE_DETAILS& s, int v) { return s.id < v; }) -
                                     states_.begin());
    }
}

// ---------------------------------------------------------------- attributes

void Entity::addAdditionalAttributes(int id, int value, const std::vector<SSettingAttribute>* list) {
    if (!list) return;
    const int index = BuffIDToIndex(id);
    bool stored = false;
    const std::vector<SSettingAttribute> copy = *list;  // list may be the stored one
    if (id > 0) {
        addState(id, value);
        if (index >= 0 && index < attributeSlotCount_) {
            // The list stored earlier is reversed before the new one applies, so renewing a state
            // does not count it twice. With exp at 105 after a setting of 5, renewal goes back to
            // 100 and then to 105 again.
            if (attributeSlots_.count(index)) delAdditionalAttributes(id);
            attributeSlots_[index] = copy;
            stored = true;
        } else {
            LogicLogInterface::Log("Entity %d: state %d has no attribute slot (index %d of %d)", key_, id, index,
                                   attributeSlotCount_);
        }
    }
    for (std::size_t i = 0; i < copy.size(); ++i) {
        const SSettingAttribute& a = copy[i];
        switch (a.type) {
            case 1001: {
                Int3Args e;
                e.value1 = key_;
                e.value2 = a.value;
                e.value3 = effectSerial_;
                if (stored) {
                    // Looked up again: an earlier setting may have removed the list.
                    auto it = attributeSlots_.find(index);
                    // The stored value becomes the serial of this attachment. A setting of 300
                    // attached as serial 7 is kept as 7, and the removal event later sends 7 to
                    // name exactly this attachment.
                    if (it != attributeSlots_.end() && i < it->second.size()) it->second[i].value = effectSerial_;
                }
                ++effectSerial_;
                if (auto* es = events()) es->EntityModelAttach.FireEvent(e, true);
                break;
            }
            case 1: case 13: case 18: case 19: case 34: case 50: setValueByType(a.type, a.value); break;
            // These types add to a running number, so the sum is formed here and setValueByType
            // receives the total. The types above are passed on as they are.
            case 8: setValueByType(8, entitySatAdd(exp_, a.value)); break;
            case 9: setValueByType(9, entitySatAdd(dropExp_, a.value)); break;
            case 10: setValueByType(10, entitySatAdd(score_, a.value)); break;
            case 15: setValueByType(15, entitySatAdd(drop1_, a.value)); break;
            default:
                if (a.type >= 101 && a.type <= 120) setValueByType(a.type, entitySatAdd(customInts_[a.type - 101], a.value));
                break;
        }
    }
}

void Entity::setAdditionalAttributes(int id, const std::vector<SSettingAttribute>* list) {
    if (!list) return;
    const int index = BuffIDToIndex(id);
    if (index < 0 || index >= attributeSlotCount_) return;
    // Only stores the list, without applying it; a later delAdditionalAttributes still reverses
    // these settings, so they must already be in effect.
    attributeSlots_[index] = *list;
}

void Entity::delAdditionalAttributes(int id) {
    const int index = BuffIDToIndex(id);
    auto slot = attributeSlots_.find(index);
    if (slot == attributeSlots_.end()) return;
    // Taken out first: a reversed setting may add or remove states and come back here.
    const std::vector<SSettingAttribute> list = std::move(slot->second);
    attributeSlots_.erase(slot);
    for (const SSettingAttribute& a : list) {
        if (a.type == 1) {
            setValueByType(1, -1);
        } else if (isAccumulating(a.type)) {
            int cur = 0;
            switch (a.type) {
                case 8: cur = exp_; break;
                case 9: cur = dropExp_; break;
                case 10: cur = score_; break;
                case 15: cur = drop1_; break;
                default: cur = customInts_[a.type - 101]; break;
            }
            // Negated in 64 bits, because the negative of the smallest int does not fit an int.
            setValueByType(a.type, entitySatAdd(cur, -static_cast<int64_t>(a.value)));
        } else if (a.type == 13) {
            // Goes back to the entity's default, not to whatever held before the state began.
            setCollidable(defaultCollidable_);
        } else if (a.type == 18) {
            bounceOnContact_ = false;
        } else if (a.type == 19) {
            faceBounce_ = false;
        } else if (a.type == 34) {
            PlaySoundEventArgs e;
            e.value1 = key_;
            e.value2 = a.value;
            e.flag = false;
            if (auto* es = events()) es->PlaySound.FireEvent(e, true);
        } else if (a.type == 1001) {
            Int2Args e;
            e.value1 = key_;
            // For a stored list this is the serial written by addAdditionalAttributes, no longer
            // the configured value.
            e.value2 = a.value;
            if (auto* es = events()) es->EntityModelRemove.FireEvent(e, true);
        }
    }
}

void Entity::clearAdditionalAttributes() {
    // Covers the listed states only; fixed slots and their settings stay as they are.
    for (std::size_t i = 0; i < states_.size(); ++i) delAdditionalAttributes(states_[i].id);
    states_.clear();
}

// ---------------------------------------------------------------- values and settings

float Entity::Operate(float v, int symbol, float value) {
    switch (symbol) {
        case 0: return v + value;
        case 1: return v - value;
        case 2: return v * value;
        // Dividing by zero leaves the value unchanged, so no infinity gets into later sums.
        case 3: return value == 0.0f ? v : v / value;
        default: return v;
    }
}

float Entity::getValueByType(int type, float base, const config::skill::Operation* op) const {
    // Table values are in hundredths. Type 8 with base 50 and 300 exp gives 0.5 * 300 = 150, and a
    // step with Symbol 0 and Operand 200 then adds 2, giving 152.
    const float x = base / 100.0f;
    float r = x;
    switch (type) {
        case 4: {
            const Entity* lock = GetLockEntity();
            if (!lock) {
                // Without a locked entity the distance is reported as -1, whatever the base; the
                // step at the end still applies to it.
                r = -1.0f;
            } else {
                const float dx = lock->getXPos() - getXPos();
                const float dy = lock->getYPos() - getYPos();
                r = x * std::sqrt(dx * dx + dy * dy);
            }
            break;
        }
        case 8: r = x * static_cast<float>(exp_); break;
        case 9: r = x * static_cast<float>(dropExp_); break;
        case 10: r = x * static_cast<float>(score_); break;
        case 13: r = x * static_cast<float>(physicalRadius_); break;
        // Reads the same number that settings write under type 15.
        case 17: r = x * static_cast<float>(drop1_); break;
        default:
            if (type >= 101 && type <= 120) r = x * static_cast<float>(customInts_[type - 101]);
            break;
    }
    if (op) r = Operate(r, op->Symbol, static_cast<float>(op->Operand) / 100.0f);
    return r;
}

float Entity::getValueByType(int type, float base, const Entity* e, const CSkill* skill,
                             const config::skill::Operation* op) {
    if (type <= 999 && e) {
        // A step with an Operand other than 0 needs no level, so the entity's own reading does the
        // whole work.
        if (!op || op->Operand != 0) return e->getValueByType(type, base, op);
        // The row is constant shared data, so the level is put into a temporary step. It counts in
        // hundredths like any operand: level 30 acts as 0.3.
        config::skill::Operation tmp;
        tmp.Symbol = op->Symbol;
        tmp.Operand = GetSkillLevel(skill);
        return e->getValueByType(type, base, &tmp);
    }
    // The level is read only by the steps below that use it.
    const bool usesLevel = type == 1002 || type == 1003 || (op && op->Operand == 0);
    const int level = usesLevel ? GetSkillLevel(skill) : 0;
    float v = base / 100.0f;
    // A skill of level 0 has no per-level share: the value stays as configured rather than
    // becoming infinite.
    if (type == 1003 && level != 0) v = v * (100.0f / static_cast<float>(level));
    if (type == 1002) v = v * (static_cast<float>(level) / 100.0f);
    if (op) v = Operate(v, op->Symbol, static_cast<float>(op->Operand != 0 ? op->Operand : level) / 100.0f);
    return v;
}

// Sets the value outright. Callers that want to add must pass the finished total, as the settings
// code does.
void Entity::setValueByType(int type, int v) {
    switch (type) {
        case 1: lockEntity_ = v; break;
        case 8: setExp(v); break;
        case 9: dropExp_ = v; break;
        case 10: setScore(v); break;
        case 13: setCollidable(positive(v)); break;
        case 15: drop1_ = v; break;
        case 18: bounceOnContact_ = positive(v); break;
        case 19: faceBounce_ = positive(v); break;
        case 34: {
            PlaySoundEventArgs e;
            e.value1 = key_;
            e.value2 = v;
            e.flag = true;
            if (auto* es = events()) es->PlaySound.FireEvent(e, true);
            break;
        }
        case 50: {
            const auto* r = TableConfigs::get<config::resource::HeroResourceConfig>(v);
            // An unknown resource id changes nothing and sends no event.
            if (!r) break;
            ResetRes(r);
            Int2Args e;
            e.value1 = key_;
            e.value2 = v;
            if (auto* es = events()) es->EntityResReset.FireEvent(e, true);
            break;
        }
        default:
            if (type >= 101 && type <= 120) setCustomIntValue(v, type - 101);
            break;
    }
}

void Entity::ResetRes(const config::resource::HeroResourceConfig* r) {
    if (!r) return;
    bodyPaths_[0] = r->BodyPath;
    bodyPaths_[1] = r->SecondBodyPath;
    // Only the pointer is kept, so the row has to outlive the entity.
    resource_ = r;
}

void Entity::setStringAttribute(unsigned long id, std::string text) {
    // Map files and workshop maps name their texts by workshop string row.
    const BattleManager* bm = BattleManager::ConstInstance();
    if (bm && (bm->getMapInfo().kind == SMapInfo::kMapFile || bm->getMapInfo().GetMapType() == 7))
        if (const auto* r = TableConfigs::get<config::common::WorkshopStringConfig>(util::textToInt(text)))
            text = r->Text;
    // Text for which no workshop row was found is stored as it was given.
    stringAttributes_[id] = std::move(text);
}

std::string Entity::getStringAttribute(unsigned long id) const {
    auto it = stringAttributes_.find(id);
    if (it != stringAttributes_.end()) return it->second;
    // The bound keeps the cast to int from changing the id; a larger id has no default and gives
    // an empty text.
    if (id <= 0x7fffffffUL)
        if (const auto* r = TableConfigs::get<config::mapeditor::TextTypeParamConfig>(static_cast<int>(id)))
            return r->DefaultText;
    return std::string();
}

// ---------------------------------------------------------------- chains

void Entity::addChain(int chainKey, int stateId, int value) {
    // One state may be held by several chains. Group cancelling spares the chains of the state
    // being added, so the keys recorded earlier stay beside the new one.
    addState(stateId, value);
    chains_[stateId].push_back(chainKey);
}

void Entity::delChain(int stateId, int chainKey) {
    auto it = chains_.find(stateId);
    if (it == chains_.end()) return;
    BattleManager* bm = BattleManager::Instance();
    auto chainOf = [bm](int k) -> CChain* {
        CCustomObject* o = bm ? bm->findCustomObjectByKey(k) : nullptr;
        // The kind is checked before the cast because a key may belong to another sort of custom
        // object, or to none any more; such keys are skipped.
        return o && o->getKind() == kCustomChain ? static_cast<CChain*>(o) : nullptr;
    };
    if (chainKey == -1) {
        // Taken out first, so the chains' calls back into this entity find nothing to walk.
        std::vector<int> keys = std::move(it->second);
        chains_.erase(it);
        for (int k : keys)
            if (CChain* c = chainOf(k)) c->destory(key_);
        return;
    }
    std::vector<int>& keys = it->second;
    auto pos = std::find(keys.begin(), keys.end(), chainKey);
    // An unknown key ends the call. A known one is overwritten by the last and the list shortened,
    // so the order of the keys is not kept.
    if (pos == keys.end()) return;
    *pos = keys.back();
    keys.pop_back();
    if (CChain* c = chainOf(chainKey)) c->destory(key_);
}

void Entity::clearChain() {
    std::map<int, std::vector<int>> all;
    // The map is emptied before any chain is told, so a chain that calls back into delChain finds
    // nothing and cannot disturb this walk. Without a battle manager the keys are just dropped.
    all.swap(chains_);
    BattleManager* bm = BattleManager::Instance();
    if (!bm) return;
    for (auto& [state, keys] : all)
        for (int k : keys) {
            CCustomObject* o = bm->findCustomObjectByKey(k);
            if (o && o->getKind() == kCustomChain) static_cast<CChain*>(o)->destory(key_);
        }
}

