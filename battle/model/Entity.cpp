#include "battle/model/Entity.h"

#include <algorithm>

#include "battle/match/BattleManager.h"
#include "battle/model/KorvoMathUtils.h"
#include "config/hero/EntityRecords.h"
#include "events/LogicEventSystem.h"

namespace {
constexpr float kLogicPerMetre = 100.0f;
}

Entity::~Entity() = default;

bool Entity::initCommon(DataForInit& d, const config::hero::CollisionConfig* collision, bool staticBody) {
    key_ = d.key;
    type_ = d.entityType;
    configId_ = d.configId;
    camp_ = d.camp;
    level_ = d.level;
    angle_ = d.angle;
    pos_ = d.position;
    BattleManager* bm = BattleManager::Instance();
    b2World* world = bm ? bm->getB2World() : nullptr;
    if (world && collision) createBody(*world, d, *collision, staticBody);
    if (d.fireCreateEvent) {
        CreateEntityEventArgs a;
        a.entity = this;
        if (LogicEventSystem* es = Singleton<LogicEventSystem>::ms_Singleton) es->EntityCreate.FireEvent(a, true);
    }
    return true;
}

void Entity::createBody(b2World& world, const DataForInit& d, const config::hero::CollisionConfig& c, bool staticBody) {
    const config::hero::CollisionConfig* collision = &c;

    b2BodyDef def;
    def.type = staticBody ? b2_staticBody : b2_dynamicBody;
    def.position.Set(d.position.x / kLogicPerMetre, d.position.y / kLogicPerMetre);
    def.fixedRotation = true;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    body_ = world.CreateBody(&def);

    b2FixtureDef fd;
    fd.density = 1.0f;
    fd.friction = 0.0f;
    if (collision->Shape == 2 && collision->Rect) {
        b2PolygonShape box;
        // A box needs an area; a row without one gets the smallest the table can say.
        box.SetAsBox(static_cast<float>(std::max(collision->Rect->Width, 1)) / kLogicPerMetre * 0.5f,
                     static_cast<float>(std::max(collision->Rect->Height, 1)) / kLogicPerMetre * 0.5f);
        fd.shape = &box;
        body_->CreateFixture(&fd);
    } else {
        b2CircleShape circle;
        const int r = collision->Circle ? collision->Circle->Radius : 50;
        circle.m_radius = static_cast<float>(r > 0 ? r : 50) / kLogicPerMetre;
        fd.shape = &circle;
        body_->CreateFixture(&fd);
    }
}

bool Entity::init(const config::hero::ItemConfig* config, DataForInit& d) {
    if (!config) return false;
    return initCommon(d, config->Collision.get(), config->StaticBody);
}

bool Hero::init(const config::hero::HeroConfig* config, DataForInit& d) {
    if (!config) return false;
    heroKind_ = config->HeroKind;
    blood_ = config->MaxBlood;
    return initCommon(d, config->Collision.get(), config->StaticBody);
}

void Entity::update(float) {
    if (!body_) return;
    if (speed_ == 0.0f) {
        body_->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        return;
    }
    const float v = speed_ / kLogicPerMetre;
    body_->SetLinearVelocity(b2Vec2(KorvoMathUtils::cosDeg(static_cast<float>(angle_)) * v,
                                    KorvoMathUtils::sinDeg(static_cast<float>(angle_)) * v));
}

void Entity::update_after_physics(float) {
    if (body_) {
        const b2Vec2& p = body_->GetPosition();
        pos_.Set(p.x * kLogicPerMetre, p.y * kLogicPerMetre);
    }
}

void Entity::deInit() {
    if (body_) {
        if (BattleManager* bm = BattleManager::Instance(); bm && bm->getB2World()) bm->getB2World()->DestroyBody(body_);
        body_ = nullptr;
    }
}

void Entity::ProcessContact(const b2Vec2&) {}

void Entity::addSkill(int skillId, int, const void*) { grantedSkills_.push_back(skillId); }

void Entity::addActiveState(int id) {
    auto it = std::lower_bound(states_.begin(), states_.end(), id);
    if (it == states_.end() || *it != id) states_.insert(it, id);
}

float Entity::getXPos() const { return pos_.x; }
float Entity::getYPos() const { return pos_.y; }

void Entity::setPos(const b2Vec2& p) {
    pos_ = p;
    if (body_) body_->SetTransform(b2Vec2(p.x / kLogicPerMetre, p.y / kLogicPerMetre), body_->GetAngle());
}

void Entity::setMove(int angleDeg, float speed) {
    angle_ = angleDeg;
    speed_ = speed;
}
