#pragma once

// A battle entity: the simulated object the world keeps by key. A physics body with angles,
// timed states (fixed hero slots and a sorted list of buffs), the attribute lists that come
// with them, typed values a skill reads and typed settings it writes, chains, followers and
// the map area it stands in. Every walk over its states is in ascending id order.
//
// Its parts: Entity.cpp its life (set-up, death, removal, the copy, the per-frame pass and the
// rest) and state (states, attributes, values and settings, chains); EntitySkills.cpp skills
// granted, kept and cast, their pass, the delayed casts of a frame and the skill events;
// EntityMotion.cpp the body and motion (moves, contacts, the body, angles, followers and areas);
// EntityScore.cpp score and statistics (score levels, level, experience, the custom counts).

#include <box2d/box2d.h>

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "battle/model/CCustomObject.h"
#include "battle/model/RecycledNodes.h"
#include "battle/model/SkillEventFunc.h"

namespace config::hero {
struct EntityConfig;
struct HeroConfig;
struct ItemConfig;
struct CollisionConfig;
struct MiniMapConfig;
struct ShadeConfig;
}  // namespace config::hero
namespace config::skill {
struct Operation;
struct FunctionSummon;
}  // namespace config::skill
namespace config::resource {
struct HeroResourceConfig;
}
namespace pto::mapeditor {
class DataInfo;
class ParamData;
}  // namespace pto::mapeditor
namespace config::mapeditor {
struct MapEditorEntityConfig;
}
namespace google::protobuf {
template <typename T>
class RepeatedPtrField;
}
class BattleManager;
class CSkill;
class Entity;

// The template of the one skill id a caller casts again and again, kept between its casts
// (see CSkill::CreateSkillBySkillConfigId).
struct SkillTemplateRef {
    CSkill* tmpl = nullptr;
    const BattleManager* battle = nullptr;
    unsigned generation = 0;
    int id = -1;
};

// How a bound skill's level is read. The skill classes install their reader; without one a
// skill reads as level 0.
using SkillLevelReader = int (*)(const CSkill*);
void SetSkillLevelReader(SkillLevelReader reader);
int GetSkillLevel(const CSkill* skill);

// Counts the times the world has freed entities. A cached entity pointer is trusted only while
// the count is the one it was taken at, so a skill or follower outliving its entity looks the
// key up again (and finds nothing) instead of reading freed memory.
namespace entity_detail {
extern unsigned g_entityFreeSerial;
}
inline unsigned EntityFreeSerial() { return entity_detail::g_entityFreeSerial; }
void NoteEntitiesFreed();

class CBuff;

// An entity as skills hold it: a key and a cached pointer, re-resolved through the world.
struct CSkillEntity {
    int key = -1;
    mutable Entity* entity = nullptr;  // a cache: refreshing it does not change the reference
    mutable unsigned serial = 0;
    CSkillEntity() = default;
    // Only for a pointer just taken from the world: the stamp says it is current. Copy a held
    // entry instead of rebuilding it from its parts, or a stale pointer passes for a fresh one.
    CSkillEntity(int k, Entity* e) : key(k), entity(e), serial(EntityFreeSerial()) {}
    // The cached pointer while it is current (asked on every hit, so inline), else a lookup.
    Entity* GetEntity(bool refresh) const {
        if (entity && !refresh && serial == EntityFreeSerial()) return entity;
        return lookUp();
    }

private:
    Entity* lookUp() const;
};

struct STATE_DETAILS {
    int id = 0;
    bool active = false;
    int value = 0;  // frames left; a negative value keeps counting down and never ends
    int64_t mask = 0;
};

struct SSettingAttribute {
    int type = 0;
    int value = 0;
};

// A follower of a summoner, moved after the physics step.
struct SFollowedEntity {
    int key = -1;
    const config::skill::FunctionSummon* row = nullptr;
    float dx = 0.0f;
    float dy = 0.0f;
    SFollowedEntity() = default;
    SFollowedEntity(int k, const config::skill::FunctionSummon* r, float x, float y) : key(k), row(r), dx(x), dy(y) {}
    Entity* GetEntity(bool refresh);

private:
    Entity* cached_ = nullptr;
    unsigned serial_ = 0;
    friend class Entity;
};

class Entity : public ISkillEventHandler {
public:
    enum Type {
        kHero = 1,
        kItem2 = 2,
        kItem4 = 4,
        kItem8 = 8,
        kItem16 = 16,
        kRebornPoint = 32,
        kMushroomProducer = 64,
        kHeroCopy = 128,
    };
    // Fixed state slots (HeroStateType) 1..9; 10 means a state of the sorted list.
    static constexpr int kFixedSlots = 9;
    static constexpr int kDeadSlot = 8;
    static constexpr int kForceMoveSlot = 7;
    static constexpr int kMovingSlot = 3;
    static constexpr int kNoAreaEventsState = 16870060;
    static constexpr int kGridSnapState = 17370060;
    static constexpr int kLevelUpSkill = 610020;
    static constexpr int kTopLevelSkill = 6710020;
    // The highest level a row id, (level - 1) * 10000 past the first level's, can name.
    static constexpr int kHighestLevel = INT32_MAX / 10000 + 1;
    // Skills cast by a skill's first update nest on the stack; content that casts itself
    // instantly would never end, so a cast deeper than this is refused with a log line.
    static constexpr int kMaxCastDepth = 32;
    // Casts that fan out (several nodes each casting again) stay bounded as a whole too.
    static constexpr int kMaxNestedCasts = 256;
    // Skills that keep running (repeats, delays) stay bounded per entity: hostile rows that
    // cast kept skills from kept skills would otherwise grow the list every frame. A kept
    // skill past either limit is refused with a log line; the bindings limit leaves room
    // for a whole-map skill of 40 functions over 1,000 entities.
    static constexpr int kMaxLiveSkills = 128;
    static constexpr int kMaxLiveBindings = 8192;
    // The casts delay nodes start for one entity in a frame stay bounded as well: rows whose
    // delayed casts feed delayed casts at once fan out within the frame, and a cast the limits
    // above refuse has already been built (its targets selected and bound). Past the bound the
    // frame's further delayed casts are refused before they are built, with one log line.
    // Twice the deepest chain of instant delayed casts (kMaxCastDepth) and above a row's 40
    // delay nodes; the sample content starts one (a revive after death).
    static constexpr int kMaxDelayedCastsPerFrame = 64;
    static constexpr float START_AREA_UPDATE_TIME = 1.0f;
    static constexpr float AREA_STAY_INTERVAL = 1.0f;
    static constexpr int kNoAngle = -123456792;
    // The editor parameter that places a unit in a camp (the scene applies it).
    static constexpr uint64_t kCampParam = 200000382;

    struct DataForInit {
        int entityType = 0;
        int uid = 0;
        int configId = 0;
        b2Vec2 position{0.0f, 0.0f};  // logic units
        int level = 1;
        int key = -1;
        int angle = 0;  // degrees
        int camp = 0;
        int summoner = -1;
        const pto::mapeditor::DataInfo* editorData = nullptr;
        const void* levelSaveData = nullptr;
        const void* bringInfo = nullptr;
        const config::hero::EntityConfig* entityConfig = nullptr;
        bool fireCreateEvent = false;
    };

    Entity();
    ~Entity() override;
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    // An item's set-up from its row; false when the entity cannot live.
    virtual bool init(const config::hero::ItemConfig* config, DataForInit& d);
    // Resets the per-life state; applies d when given (also used for a revive).
    // Logic units in a physics metre, as getXPos and getYPos have them.
    static constexpr float kLogicPerMetre = 100.0f;
    virtual void initData(const DataForInit* d);
    virtual void update(float dt);
    // The per-frame passes no kind overrides are final: the frame calls them directly. After
    // the physics step: the body's position (as getXPos has it), then the followers, which
    // most entities have none of.
    virtual void update_after_physics(float dt) final {
        takeBodyPosition();
        if (!followers_.empty()) follower_update(dt);
    }
    // The first half of update_after_physics, for a frame that has seen there are no followers.
    void takeBodyPosition() {
        if (body_) {
            const b2Vec2& p = body_->GetPosition();
            pos_.Set(p.x * kLogicPerMetre, p.y * kLogicPerMetre);
        }
    }
    bool hasFollowers() const { return !followers_.empty(); }
    virtual void deInit();
    virtual void ProcessContact(const b2Vec2& normal);
    void destory() {
        wake();
        destroy_ = true;
    }

    // Copies this entity into target (not the skills, chains or skill events).
    void Clone(Entity* target) const;

    // Grants a skill (id % 10000 = 20) or puts on a look (id % 10000 = 80); the core keeps the
    // ids in grant order. True when the skill was kept or the look applied.
    virtual bool addSkill(int skillId, int level, const void* extra);
    const std::vector<int>& grantedSkills() const { return grantedSkills_; }
    // Offers a cast skill: kept skills run once at once; instant ones go back to their pool,
    // the others join the front of the list. False when the skill is refused (or null).
    bool addSkill(CSkill* skill, bool unused);
    // Its iterators are std::list<CSkill*>'s.
    using SkillList = std::list<CSkill*, RecycledNodes<CSkill*>>;
    static_assert(std::is_same_v<SkillList::iterator, std::list<CSkill*>::iterator>);
    const SkillList& getSkillList() const { return skills_; }
private:
    // A kept skill's entry at the front of the list; apart, so that a cast that keeps none
    // saves fewer registers.
    [[gnu::noinline]] void keepSkill(CSkill* s);

public:
    // The function bindings of the running skills, summed.
    std::size_t liveBindings() const;
    // Every running skill back to its pool, the list emptied.
    void releaseSkills();
    // Storage a hero's frames would otherwise grow into, made once when it is created, its
    // own skills' instances included.
    void reserveSteadyStorage();
    virtual void skill_update(float dt) final;
    // A placed entity's editor parameters (new scheme first), the extra creation data (saved
    // level, brought equipment), the row's skill list, then old-scheme parameters, whose
    // skills come after the row's own.
    virtual void InitSkillAndAttri(const DataForInit& d);
    virtual void DealExtraData(const DataForInit&) {}
    // Editor parameters: a block whose id ends in 340 with its workshop entity row sets values
    // through the row's parameter list; any other grants skills named by the parameter rows.
    void DealCustomAttribute(const pto::mapeditor::DataInfo& data);
    void DealCustomAttribute_OldScheme(const google::protobuf::RepeatedPtrField<pto::mapeditor::ParamData>& params);
    void DealCustomAttribute_NewScheme(const google::protobuf::RepeatedPtrField<pto::mapeditor::ParamData>& params,
                                       const config::mapeditor::MapEditorEntityConfig& row);
    // The workshop entity row of a new-scheme block, null for any other.
    static const config::mapeditor::MapEditorEntityConfig* NewSchemeRow(const pto::mapeditor::DataInfo& data);
    // Restores a saved summon of this entity through the summon node of functionId, with the
    // saved record (and brought equipment) of the summoned entity.
    void Summon(int functionId, const void* levelSaveData, const void* bringInfo);
    // Counts one delayed cast of this entity in `frame`; false once the frame's bound is spent.
    bool takeDelayedCast(int frame) {
        if (frame != delayedCastFrame_) {
            delayedCastFrame_ = frame;
            delayedCasts_ = 0;
        }
        if (delayedCasts_ < kMaxDelayedCastsPerFrame) [[likely]] {
            ++delayedCasts_;
            return true;
        }
        return refuseDelayedCast();
    }
    virtual void setMoveDirectionType(int) {}
    virtual void reborn(bool) {}

    // ---- Counters.
    int getKey() const { return key_; }
    void setKey(int k) {
        wake();
        key_ = k;
    }
    int getEntityType() const { return type_; }
    int getConfigId() const { return configId_; }
    int getUid() const { return uid_; }
    // Stores the row id and finds the hero it stands for (0 for anything but a hero).
    void SetEntityUid(int uid);
    // The hero id of the look of the hero's level-1 row: what kill counts go by.
    int getRealHeroUid() const { return realHeroUid_; }
    // Draw layer and minimap presentation, from the entity row.
    int getLayer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }
    int getMinimapShowType() const { return minimapShowType_; }
    void setMinimapShowType(int t) { minimapShowType_ = t; }
    const config::hero::MiniMapConfig* getMinimapConfig() const { return minimapConfig_; }
    // Whether the body casts a shade, and the shade row's two values.
    bool hasShade() const { return shade_; }
    int getShadeA() const { return shadeA_; }
    int getShadeB() const { return shadeB_; }
    int getCamp() const { return camp_; }
    void setCamp(int c) { camp_ = c; }
    int getLevel() const { return level_; }
    void setLevel(int n);
    int getScore() const { return score_; }
    void setScore(int s);
    int getScoreLevel() const { return scoreLevel_; }
    void setScoreLevel(int l);
    int getReviveFrame() const { return reviveFrame_; }
    void setReviveFrame(int f) { reviveFrame_ = f; }
    int getBlood() const { return blood_; }
    void setBlood(int b) { blood_ = b; }
    int getExp() const { return exp_; }
    void setExp(int e);
    int getDropExp() const { return dropExp_; }
    void setDropExp(int e) { dropExp_ = e; }
    int getDrop1() const { return drop1_; }
    void setDrop1(int d) { drop1_ = d; }
    int getSummoner() const { return summoner_; }
    void setSummoner(int k) { summoner_ = k; }
    int getLockEntityKey() const { return lockEntity_; }
    void setLockEntity(int k) { lockEntity_ = k; }
    Entity* GetLockEntity() const;
    int getCustomInt(int index) const { return index >= 0 && index < 20 ? customInts_[index] : 0; }
    void setCustomIntValue(int value, int index);
    int getEffectSerial() const { return effectSerial_; }
    bool isDestroy() const { return destroy_; }
    void setDestroy(bool d) {
        wake();
        destroy_ = d;
    }
    bool isActive() const { return active_; }
    bool isDiePending() const { return diePending_; }
    bool bounceOnContact() const { return bounceOnContact_; }
    void setBounceOnContact(bool b) { bounceOnContact_ = b; }
    bool faceBounce() const { return faceBounce_; }
    bool isCollidable() const { return collidable_; }
    int getCollisionType() const { return collisionType_; }
    int getPhysicalRadius() const { return physicalRadius_; }
    int getPhysicalRectA() const { return physicalRectA_; }
    int getPhysicalRectB() const { return physicalRectB_; }
    int getForceMoveSpeed() const { return forceMoveSpeed_; }
    int getForceMoveDirection() const { return forceMoveDirection_; }
    void setSummonStickDir(int d) { summonStickDir_ = d; }
    void setSummonSpeed(int s) { summonSpeed_ = s; }
    float getBodyScale() const { return bodyScale_; }
    void setBodyScale(float s) { bodyScale_ = s; }
    void setNotifyAngle(bool n) { notifyAngle_ = n; }
    bool getNotifyAngle() const { return notifyAngle_; }
    // False for an item its row destroys once created (its look stays behind it).
    bool isPersistent() const { return persistent_; }
    // A custom shape's cell size in hundredths of a metre.
    float getCustomShapeScale() const { return customShapeScale_; }
    // The look: its two paths become body paths 0 and 1.
    void ResetRes(const config::resource::HeroResourceConfig* r);
    const config::resource::HeroResourceConfig* getResource() const { return resource_; }
    const std::string& getBodyPath(int part) const { return bodyPaths_[part == 1 ? 1 : (part >= 0 && part < 5 ? part : 0)]; }
    void setSkillText(const std::string& alive, const std::string& dead) {
        skillText_ = alive;
        deadSkillText_ = dead;
    }

    // ---- Body, position and movement.
    // Logic units (100 a metre); from the body when there is one. Inline: asked for every hit.
    float getXPos() const { return body_ ? body_->GetPosition().x * 100.0f : pos_.x; }
    float getYPos() const { return body_ ? body_->GetPosition().y * 100.0f : pos_.y; }
    b2Vec2 getVelocity() const;
    void setPos(const b2Vec2& logicPos);
    void flash(float x, float y);
    // Read only: a change of the body goes through the members here, which wake an entity at
    // rest (see atRest).
    const b2Body* getBody() const { return body_; }
    // A body of the default definition at a logic position, when there is none yet.
    void InitB2Body(const b2Vec2& logicPos, bool staticBody);
    // Retypes the body (a static one is never stepped or moved).
    void setBodyType(b2BodyType type);
    void setAnimation(int part, int animation) {
        if (part >= 0 && part <= 4) animations_[part] = animation;
    }
    int getAnimation(int part) const { return part >= 0 && part <= 4 ? animations_[part] : 0; }
    // Velocity in metres per second (an inactive body is stepped by one frame's motion).
    void move(float vx, float vy);
    // The core's walking stand-in: a whole-degree direction (also the facing) and a speed in
    // logic units per second; speed 0 stops. The hero class replaces it with its own move.
    void setMove(int angleDeg, float speed);
    virtual void setCollidable(bool on);
    // Fixtures from the collision row; after a death only a circle's radius changes.
    void InitCollision(const config::hero::CollisionConfig* collision);
    void addForceMove(int kind, int stateId, int value, int speed, int direction);

    // ---- Angles.
    static int NormalizeAngle(int a);
    void setAngle(int degrees, int part);
    int getAngle(int part = 0) const { return angles_[part >= 1 ? (part == 1 ? 1 : 0) : 0]; }
    virtual int getAngleByDirectionType(int directionType) const;
    static float GetEntityPositonAngle(const Entity* from, const Entity* to);

    // ---- States.
    void addState(int id, int value);
    // The same with the id's buff already found (CBuff::GetBuffById; null when it has none).
    void addState(int id, int value, CBuff* buff);
    // What addState does with a non-zero value and a buff of no group in fixed slot `slot`
    // (1..kFixedSlots): inline for the buff node, which adds most states.
    void addFixedSlotState(int slot, int value) {
        setSlotActive(slot - 1, true);
        fixed_[slot - 1].value = value;
    }
    // A fixed slot with a mask (-1: the slot's own); the slot itself is tested too.
    void addStateSlot(int slot, int value, int64_t mask = -1);
    void delState(int id);
    void delStateSlot(int slot);
    const STATE_DETAILS* getStateDetails(int id) const;
    bool isStateActive(int id) const {
        const STATE_DETAILS* d = getStateDetails(id);
        return d && d->active;
    }
    const STATE_DETAILS& fixedState(int slot) const { return fixed_[slot - 1]; }
    const std::vector<STATE_DETAILS>& dynamicStates() const { return states_; }
    // Ids of the active states, fixed and dynamic, ascending.
    std::vector<int> activeStates() const;
    void activeStates(std::vector<int>& into) const;  // the same, into a kept vector
    static int BuffIDToIndex(int id);

    // ---- Attributes.
    virtual void addAdditionalAttributes(int id, int value, const std::vector<SSettingAttribute>* list);
    void setAdditionalAttributes(int id, const std::vector<SSettingAttribute>* list);
    virtual void delAdditionalAttributes(int id);
    void clearAdditionalAttributes();
    // The stored lists by buff index, ascending. Held sparsely: an entity carries a few lists
    // out of a slot range as large as the buff tables.
    using AttributeSlots = std::map<int, std::vector<SSettingAttribute>>;
    const AttributeSlots& getAttriArray() const { return attributeSlots_; }
    int getAttributeSlotCount() const { return attributeSlotCount_; }

    // ---- Values and settings.
    virtual float getValueByType(int valueType, float base, const config::skill::Operation* op) const;
    static float getValueByType(int valueType, float base, const Entity* e, const CSkill* skill,
                                const config::skill::Operation* op);
    static float Operate(float v, int symbol, float value);
    virtual void setValueByType(int settingType, int v);
    void setStringAttribute(unsigned long id, std::string text);
    std::string getStringAttribute(unsigned long id) const;

    // ---- Skill events on the entity.
    void registerSkillEvent(const config::skill::SkillEventRegister* reg, int level,
                            const config::skill::HeroSkillConfig* skillRow);
    void unRegisterSkillEvent(const config::skill::SkillEventRegister* reg);
    void runSkillEvent(const config::skill::SkillEventRegister* reg, const void* data);
    bool onSkillEvent(const SkillEventArgs& args, int eventIndex, int level,
                      const config::skill::HeroSkillConfig* skillRow);

    // ---- Chains (only the end that ran the chain function records one).
    void addChain(int chainKey, int stateId, int value);
    void delChain(int stateId, int chainKey);
    void clearChain();
    const std::map<int, std::vector<int>>& getChains() const { return chains_; }

    // ---- Followers and areas.
    void addFollower(SFollowedEntity& record);
    const std::vector<SFollowedEntity>& getFollowers() const { return followers_; }
    virtual void follower_update(float dt) final;
    virtual void area_update(float dt) final;
    int getCurrentArea() const { return currentArea_; }
    const std::map<int, float>& getAreaEnterTimes() const { return areaEnterTimes_; }
    bool isMapStayArmed() const { return mapStayArmed_; }
    float getAreaTimer() const { return areaTimer_; }

    virtual void onDied() {
        wake();
        diePending_ = true;
    }
    virtual void dieLogic();

    // An entity at rest: its last update was the still pass and left nothing for the next one
    // to do (see noteRest), so the world may pass it by, in its update and after the physics
    // step, until something changes it. Every change that could give the still pass work (a
    // state, a skill, motion, the body, score, death, removal, a follower, a new life) wakes
    // it first, so that the pass it is next due is the one it would have had.
    bool atRest() const { return atRest_; }
    void wake() {
        if (atRest_) [[unlikely]]
            wakeUp();
    }

protected:
    // The body's changes for the kinds, each waking an entity at rest first; none without a body.
    // Out of the physics step (the tree changes).
    void disableBody();
    // No velocity, for an enabled body the step moves.
    void stopBody();
    // To a logic position at an angle in radians (the tree changes).
    void placeBody(const b2Vec2& logicPos, float radians);
    // The radius of the first fixture's shape, in metres.
    void setFirstShapeRadius(float metres);
    // Collides (with that category) or not; the flag follows.
    void setCollisionFilter(bool on, uint16_t category);

    bool initCommon(DataForInit& d, const config::hero::CollisionConfig* collision, bool staticBody);
    void createBody(const DataForInit& d, const config::hero::CollisionConfig* collision, bool staticBody,
                    b2World* world);
    virtual void move_update(float dt);
    // The pushed and the walking velocities, apart so the still entity's pass stays short;
    // forcedMove is false when the push sums to no direction.
    [[gnu::noinline]] bool forcedMove();
    [[gnu::noinline]] void walk();
    virtual void state_update(float dt) final;
    // A fixed slot's end, and the dynamic states' count-down; apart so the pass over slots
    // that only count down stays short.
    [[gnu::noinline]] void endSlot(int index);
    [[gnu::noinline]] void countDownStates();
    virtual bool score_update(float dt);
    // The whole pass of update, for an entity that has a step to take.
    [[gnu::noinline]] void updateSteps(float dt);
    // The level reached and what follows it; apart so the pass that finds none stays short.
    [[gnu::noinline]] void scoreLevelUp(BattleManager* bm);
    void initSkill();
    // The walk of a non-empty skill list; apart so an entity without skills skips its set-up.
    [[gnu::noinline]] void runSkills(float dt);
    // The walk from the first skill that is not idle; apart so that a list of idle skills
    // is passed without its set-up.
    [[gnu::noinline]] void runSkillsFrom(std::list<CSkill*>::iterator it, int frame, float dt);
    bool applyLook(int id);
    // addState past a buff in a fixed slot with no group; apart so that one saves no registers.
    [[gnu::noinline]] void addStateGrouped(int id, int value, CBuff* buff);
    void cancelByMask(int64_t mask, int addedId, int addedSlot, bool slotForm);
    void eraseDynamic(std::size_t i, int addedId, bool chainFirst, bool skipChain);
    void fireAngle(int part, int a);
    bool areaEventsAllowed() const;
    void areaLeaveAll(bool resetCurrent);
    // The area pass past its early returns; apart so an entity that returns stays short.
    [[gnu::noinline]] void areaPass();
    // Whether the still pass just run leaves the next one nothing to do: the area timer is
    // past its start and there are no area rules, no score to count or level to reach, no
    // removal, no follower, and the position is the body's, which no step moves.
    [[gnu::noinline]] void noteRest();
    [[gnu::noinline]] void wakeUp();  // the world's entry too
    [[gnu::noinline]] bool refuseDelayedCast();
    // A fixed slot's flag and its bit in fixedActive_, set together.
    void setSlotActive(int index, bool on) {
        if (on) wake();
        fixed_[index].active = on;
        fixedActive_ = on ? fixedActive_ | 1u << index : fixedActive_ & ~(1u << index);
    }
    bool slotActive(int slot) const { return (fixedActive_ >> (slot - 1) & 1u) != 0; }

    // What the per-frame passes read of every entity comes first, together.
    int key_ = -1;
    int type_ = 0;
    // With the key and kind, what an area selection reads of every entity it reaches.
    int camp_ = 0;
    int collisionType_ = 0;
    int physicalRadius_ = 0;
    int score_ = 0;
    int scoreLevel_ = 0;
    int reviveFrame_ = -1;
    int exp_ = 0;
    int maxExp_ = 0;
    // Bit i mirrors fixed_[i].active: the per-frame passes read one word, not the slots.
    unsigned fixedActive_ = 0;
    float speed_ = 0.0f;
    float areaTimer_ = 0.0f;
    bool destroy_ = false;
    bool diePending_ = false;
    bool skillsRunning_ = false;
    // Set by deInit: the entity is never updated again, so it keeps no skill.
    bool deInited_ = false;
    bool atRest_ = false;
    b2Vec2 pos_{0.0f, 0.0f};

private:
    // Written only by the entity's own members: every change goes through one that wakes an
    // entity at rest (the kinds use the body setters above).
    b2Body* body_ = nullptr;

protected:
    SkillList skills_;  // most recently added first
    // At least liveBindings(): a kept skill's bindings only shrink (they are made in its Init,
    // before it is kept), so the counts added as skills join bound the sum until it is walked.
    std::size_t bindingBound_ = 0;
    std::vector<STATE_DETAILS> states_;  // ascending id
    std::vector<std::pair<int, int>> skillAddFrames_;  // (skill key, frame), first add kept
    std::vector<SFollowedEntity> followers_;
    int configId_ = 0;
    int uid_ = 0;
    int realHeroUid_ = 0;
    int layer_ = 0;
    int minimapShowType_ = 0;
    const config::hero::MiniMapConfig* minimapConfig_ = nullptr;
    bool shade_ = false;
    int shadeA_ = 0;
    int shadeB_ = 0;
    // The shade flag, and with it the two values, from an item or hero row.
    void applyShade(const config::hero::ShadeConfig* shade);
    int level_ = 1;
    int blood_ = 0;
    int dropExp_ = 0;
    int drop1_ = 0;
    int summoner_ = -1;
    int lockEntity_ = -1;
    int angles_[2] = {0, 0};
    int animations_[5] = {21, 21, 21, 21, 21};
    int forceMoveSpeed_ = 0;
    int forceMoveDirection_ = 0;
    int summonStickDir_ = 0;
    int summonSpeed_ = 0;
    int effectSerial_ = 0;
    int physicalRectA_ = 0;
    int physicalRectB_ = 0;
    int customInts_[20] = {};
    float bodyScale_ = 1.0f;
    float customShapeScale_ = 50.0f;
    bool active_ = true;
    bool persistent_ = true;
    bool bounceOnContact_ = false;
    bool faceBounce_ = false;
    bool notifyAngle_ = false;
    bool defaultCollidable_ = true;
    bool collidable_ = true;
    bool needFixtures_ = true;
    std::string skillText_;
    std::string deadSkillText_;
    std::string bodyPaths_[5];
    const config::resource::HeroResourceConfig* resource_ = nullptr;
    STATE_DETAILS fixed_[kFixedSlots];
    AttributeSlots attributeSlots_;
    int attributeSlotCount_ = 0;
    std::vector<int> grantedSkills_;
    SkillList spareSkillNodes_;  // nodes of released skills, spliced back in on an add
    std::map<int, std::vector<int>> chains_;
    std::map<unsigned long, std::string> stringAttributes_;
    int currentArea_ = -1;
    // Keyed by area id: ids come from the map document and need not be small or dense.
    std::map<int, float> areaEnterTimes_;
    float mapStayTime_ = 0.0f;
    bool mapStayArmed_ = true;
    int delayedCastFrame_ = -1;
    int delayedCasts_ = 0;  // in delayedCastFrame_, one past the bound once refused
};

// The hero derives from the entity; most users of either want both.
#include "battle/model/Hero.h"
