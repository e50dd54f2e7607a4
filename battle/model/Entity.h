#pragma once

// A battle entity: the simulated object the world keeps by key. This is the core the world
// needs (key, type, camp, position through its physics body, angle, blood, score, states,
// the destroy flag); the entity, hero and skill classes grow it.

#include <box2d/box2d.h>

#include <cstdint>
#include <string>
#include <vector>

namespace config::hero {
struct EntityConfig;
struct HeroConfig;
struct ItemConfig;
struct CollisionConfig;
}  // namespace config::hero
namespace pto::mapeditor {
class DataInfo;
}

class Entity {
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

    Entity() = default;
    virtual ~Entity();
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    // An item's set-up from its row; false when the entity cannot live.
    virtual bool init(const config::hero::ItemConfig* config, DataForInit& d);
    virtual void update(float dt);
    virtual void update_after_physics(float dt);
    virtual void deInit();
    virtual void ProcessContact(const b2Vec2& localNormal);

    // Grants a skill; the skill classes act on it, the core keeps the list in grant order.
    virtual void addSkill(int skillId, int level, const void* extra);
    const std::vector<int>& grantedSkills() const { return grantedSkills_; }

    int getKey() const { return key_; }
    int getEntityType() const { return type_; }
    int getConfigId() const { return configId_; }
    int getCamp() const { return camp_; }
    int getLevel() const { return level_; }
    int getScore() const { return score_; }
    void setScore(int s) { score_ = s; }
    int getReviveFrame() const { return reviveFrame_; }
    void setReviveFrame(int f) { reviveFrame_ = f; }
    int getBlood() const { return blood_; }
    void setBlood(int b) { blood_ = b; }
    int getAngle() const { return angle_; }
    bool isDestroy() const { return destroy_; }
    void setDestroy(bool d) { destroy_ = d; }
    bool bounceOnContact() const { return bounceOnContact_; }
    void setBounceOnContact(bool b) { bounceOnContact_ = b; }
    // Ids of the active states, ascending.
    const std::vector<int>& activeStates() const { return states_; }
    void addActiveState(int id);

    // Logic units; from the body when there is one.
    float getXPos() const;
    float getYPos() const;
    void setPos(const b2Vec2& logicPos);
    b2Body* getBody() const { return body_; }

    // Moves along a whole-degree direction at a speed in logic units per second; speed 0 stops.
    void setMove(int angleDeg, float speed);

protected:
    // The common end of init: fields, body, and the creation event when asked for.
    bool initCommon(DataForInit& d, const config::hero::CollisionConfig* collision, bool staticBody);
    void createBody(b2World& world, const DataForInit& d, const config::hero::CollisionConfig& c, bool staticBody);

    int key_ = -1;
    int type_ = 0;
    int configId_ = 0;
    int camp_ = 0;
    int level_ = 1;
    int score_ = 0;
    int reviveFrame_ = -1;
    int blood_ = 0;
    int angle_ = 0;
    float speed_ = 0.0f;
    bool destroy_ = false;
    bool bounceOnContact_ = false;
    b2Vec2 pos_{0.0f, 0.0f};
    b2Body* body_ = nullptr;
    std::vector<int> states_;
    std::vector<int> grantedSkills_;
};

// The hero core: an entity of type 1 (or 128, a summoned copy) with its AI type.
class Hero : public Entity {
public:
    using Entity::init;
    bool init(const config::hero::HeroConfig* config, DataForInit& d);
    int getAIType() const { return aiType_; }
    void setAIType(int t) { aiType_ = t; }
    int getHeroKind() const { return heroKind_; }

private:
    int aiType_ = 0;
    int heroKind_ = 0;
};

// Chains, mist and moving borders: objects the world keeps by key beside the entities.
class CCustomObject {
public:
    virtual ~CCustomObject() = default;
    virtual void update(float dt) {}
    virtual void deInit() {}
    int getKey() const { return key_; }
    void setKey(int k) { key_ = k; }
    bool isDestroy() const { return destroy_; }
    void setDestroy(bool d) { destroy_ = d; }

protected:
    int key_ = -1;
    bool destroy_ = false;
};
