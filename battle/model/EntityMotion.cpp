// Entity's body and motion: walking and pushed moves, contacts, the body and angles, followers and areas.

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

// ---------------------------------------------------------------- motion

void Entity::move_update(float) {
    // An active force-move slot takes precedence over walking. When forcedMove finds no direction
    // the body is stopped, even if speed_ is non-zero.
    if (slotActive(kForceMoveSlot)) {
        if (forcedMove()) return;
    } else if (speed_ != 0.0f && body_) {
        walk();
        return;
    }
    stopBody();
}

// Adds the push and the stick as vectors, then rescales the sum to the push's own speed, so
// steering bends the path without changing the pace. With a push of 300 at 0 degrees and a stick
// of 400 at 90, the sum is (3, 4), k is 3 / 5 and the velocity becomes (1.8, 2.4), again of length
// 3.
bool Entity::forcedMove() {
    const float fs = static_cast<float>(forceMoveSpeed_) / 100.0f;
    const float ss = static_cast<float>(summonSpeed_) / 100.0f;
    const float fd = static_cast<float>(forceMoveDirection_);
    const float sd = static_cast<float>(summonStickDir_);
    b2Vec2 v(KorvoMathUtils::cosDeg(fd) * fs + KorvoMathUtils::cosDeg(sd) * ss,
             KorvoMathUtils::sinDeg(fd) * fs + KorvoMathUtils::sinDeg(sd) * ss);
    const float m = std::sqrt(v.x * v.x + v.y * v.y);
    // Push and stick can cancel out or both be zero; returning here avoids a division by zero and
    // lets move_update stop the body.
    if (m < 0.0001f) return false;
    const float k = fs / m;
    move(v.x * k, v.y * k);
    return true;
}

// Needs body_ to be set, which move_update tests before the call. speed_ is in logic units and is
// turned into metres for Box2D, along the heading in angles_[0].
void Entity::walk() {
    // The walking stand-in (see setMove).
    const float v = speed_ / kLogicPerMetre;
    const float a = static_cast<float>(angles_[0]);
    body_->SetLinearVelocity(b2Vec2(KorvoMathUtils::cosDeg(a) * v, KorvoMathUtils::sinDeg(a) * v));
}

// Takes metres per second. An enabled body gets a velocity for the physics step to carry out; a
// disabled one is not simulated, so its position is advanced here by hand.
void Entity::move(float vx, float vy) {
    if (!body_) return;
    wake();
    if (body_->IsEnabled()) {
        if (body_->GetType() == b2_staticBody) return;
        if (vx * vx + vy * vy > 0.0f) body_->SetAwake(true);
        body_->SetLinearVelocity(b2Vec2(vx, vy));
        return;
    }
    if (std::fabs(vx) < 0.0001f && std::fabs(vy) < 0.0001f) return;
    const b2Vec2 p = body_->GetPosition();
    // One thirtieth of a second of travel per call: at 3 metres per second the body shifts by 0.1
    // metres.
    body_->SetTransform(b2Vec2(p.x + vx / 30.0f, p.y + vy / 30.0f), body_->GetAngle());
    NoteTreeChange();
}

// Only records the heading and speed; the body's velocity changes when move_update next reaches
// walk. The speed stays in logic units.
void Entity::setMove(int angleDeg, float speed) {
    wake();
    setAngle(angleDeg, 0);
    speed_ = speed;
}

// Kind 1 replaces speed and direction, 2 adds to the speed within the int32 limits, 3 replaces the
// speed alone, and 4 merges two motions. Kinds 2 and 3 touch neither state nor direction.
void Entity::addForceMove(int kind, int stateId, int value, int speed, int direction) {
    switch (kind) {
        case 1:
            addState(stateId, value);
            forceMoveSpeed_ = speed;
            forceMoveDirection_ = direction;
            break;
        case 2: forceMoveSpeed_ = entitySatAdd(forceMoveSpeed_, speed); break;
        case 3: forceMoveSpeed_ = speed; break;
        case 4: {
            addState(stateId, value);
            // The merge uses the stored speed for both parts, not the speed argument: the new
            // direction counts if the moving slot is active, the old one if the force-move slot
            // is. With 300 stored, both active, and directions 0 and 90, h and v are both 3, so
            // the speed becomes 424 and the direction lies near 45 degrees.
            const float cur = static_cast<float>(forceMoveSpeed_) / 100.0f;
            const float a = slotActive(kMovingSlot) ? cur : 0.0f;
            const float b = slotActive(kForceMoveSlot) ? cur : 0.0f;
            const float fd = static_cast<float>(forceMoveDirection_);
            const float nd = static_cast<float>(direction);
            const float h = b * KorvoMathUtils::cosDeg(fd) + a * KorvoMathUtils::cosDeg(nd);
            const float v = b * KorvoMathUtils::sinDeg(fd) + a * KorvoMathUtils::sinDeg(nd);
            // A vertical sum would divide by zero in v / h, so it is set directly. A sum of zero
            // also lands here and gives 90 with speed 0.
            if (h > -0.0001f && h < 0.0001f) {
                forceMoveDirection_ = v >= 0.0f ? 90 : -90;
            } else {
                forceMoveDirection_ = saturatingToInt(KorvoMathUtils::atanDeg(v / h));
                // The arctangent covers only the right half-plane, so a leftward sum is turned by
                // 180: h = -1, v = -1 gives 45, then 225. The result is not normalised, which the
                // sine and cosine readers accept.
                if (h < 0.0f) forceMoveDirection_ += 180;
            }
            forceMoveSpeed_ = saturatingToInt(100.0f * std::sqrt(h * h + v * v));
            break;
        }
        default: break;
    }
}

// Mirrors the push direction about the contact and leaves the speed alone. For a unit normal, r is
// u plus twice m times n; as m is a length, the change is along n, which must therefore point back
// at the mover. Heading 45 degrees against normal (0, -1) gives -45.
void Entity::ProcessContact(const b2Vec2& n) {
    const float d = static_cast<float>(forceMoveDirection_);
    const b2Vec2 u(KorvoMathUtils::cosDeg(d), KorvoMathUtils::sinDeg(d));
    const float nn = n.x * n.x + n.y * n.y;
    if (!(nn > 0.0f)) return;  // a contact without a normal gives no direction
    const float k = (n.x * u.x + n.y * u.y) / nn;
    const float m = std::sqrt(k * n.x * k * n.x + k * n.y * k * n.y);
    const b2Vec2 r(2.0f * (u.x + m * n.x) - u.x, 2.0f * (u.y + m * n.y) - u.y);
    forceMoveDirection_ = saturatingToInt(KorvoMathUtils::atan2Deg(r.y, r.x));
    // Writes both angles directly, so unlike setAngle this neither fires the angle event nor turns
    // the body.
    if (faceBounce_) angles_[0] = angles_[1] = forceMoveDirection_;
}

// ---------------------------------------------------------------- body and angles

b2Vec2 Entity::getVelocity() const { return body_ ? body_->GetLinearVelocity() : b2Vec2(0.0f, 0.0f); }

// pos_ is in logic units and the body in metres, hence the factor 0.01. NoteTreeChange follows
// each transform, type or enable change in this code; keep that pairing when adding another.
void Entity::setPos(const b2Vec2& p) {
    wake();
    pos_ = p;
    if (body_) {
        body_->SetTransform(b2Vec2(p.x * 0.01f, p.y * 0.01f), body_->GetAngle());
        NoteTreeChange();
    }
}

// Creates the body only once: a later call does not move an existing body to p, and passing false
// does not turn a static body dynamic again. No fixture is added here.
void Entity::InitB2Body(const b2Vec2& p, bool staticBody) {
    wake();
    BattleManager* bm = BattleManager::Instance();
    b2World* world = bm ? bm->getB2World() : nullptr;
    if (!world) return;
    if (!body_) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(p.x / kLogicPerMetre, p.y / kLogicPerMetre);
        // A raw pointer back to this entity, so it is valid only while the entity stays alive at
        // the same address.
        def.userData.pointer = reinterpret_cast<uintptr_t>(this);
        body_ = world->CreateBody(&def);
        NoteTreeChange();
    }
    if (staticBody) setBodyType(b2_staticBody);
}

void Entity::setBodyType(b2BodyType type) {
    if (!body_) return;
    wake();
    body_->SetType(type);
    NoteTreeChange();
}

void Entity::flash(float x, float y) {
    wake();
    pos_.Set(x, y);
    if (body_) {
        body_->SetTransform(b2Vec2(x / kLogicPerMetre, y / kLogicPerMetre), body_->GetAngle());
        NoteTreeChange();
    }
}

void Entity::setCollidable(bool on) { setCollisionFilter(on, 0x0001); }

// From here on move shifts the body by transform, and stopBody leaves it alone.
void Entity::disableBody() {
    if (!body_) return;
    wake();
    body_->SetEnabled(false);
    NoteTreeChange();
}

// The tests come before wake(), so the frequent calls from move_update do not wake an entity that
// has no velocity to clear.
void Entity::stopBody() {
    if (!body_ || !body_->IsEnabled() || body_->GetType() == b2_staticBody) return;
    wake();
    body_->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
}

// Moves the body alone: pos_ keeps its value, unlike in setPos and flash. The angle is in radians,
// while setAngle takes degrees.
void Entity::placeBody(const b2Vec2& p, float radians) {
    if (!body_) return;
    wake();
    body_->SetTransform(b2Vec2(p.x * 0.01f, p.y * 0.01f), radians);
    NoteTreeChange();
}

// The radius is in metres, not logic units. Only the fixture at the head of Box2D's list is
// changed.
void Entity::setFirstShapeRadius(float metres) {
    b2Fixture* f = body_ ? body_->GetFixtureList() : nullptr;
    if (!f || !f->GetShape()) return;
    wake();
    f->GetShape()->m_radius = metres;
}

void Entity::setCollisionFilter(bool on, uint16_t category) {
    // Recorded even when there is no body or fixture yet to carry the filter.
    collidable_ = on;
    if (!body_ || !body_->GetFixtureList()) return;
    wake();
    b2Filter f;
    // Box2D needs each side's category to be in the other's mask, so category 0 matches nothing
    // and switches contacts off whatever the mask holds.
    f.categoryBits = on ? category : 0x0000;
    f.maskBits = on ? 0x0003 : 0x0001;
    f.groupIndex = 0;
    body_->GetFixtureList()->SetFilterData(f);
}

// Brings any angle into -179..180: 181 gives -179, 540 gives 180 and -180 gives 180. The 64-bit
// step keeps the subtraction from overflowing near INT32_MIN.
int Entity::NormalizeAngle(int a) {
    if (a > 180) return static_cast<int>((static_cast<int64_t>(a) - 181) % 360) - 179;
    if (a < -179) return 180 - static_cast<int>((-180 - static_cast<int64_t>(a)) % 360);
    return a;
}

void Entity::fireAngle(int part, int a) {
    if (!notifyAngle_) return;
    Int3Args e;
    e.value1 = key_;
    e.value2 = part;
    e.value3 = a;
    if (auto* es = events()) es->EntityAngleChange.FireEvent(e, true);
}

void Entity::setAngle(int degrees, int part) {
    if (part < 0 || part > 1) return;
    const int a = NormalizeAngle(degrees);
    angles_[part] = a;
    // For this collision type the body turns with whichever part was set last; for other types
    // only the stored angle changes.
    if (body_ && collisionType_ == 3) {
        wake();
        body_->SetTransform(body_->GetPosition(), static_cast<float>(a) * KorvoMathUtils::kRadPerDeg);
        NoteTreeChange();
    }
    fireAngle(part, a);
}

int Entity::getAngleByDirectionType(int d) const {
    if (d == 1) return angles_[0];
    if (d == 4) return angles_[1];
    // -1 is also an ordinary angle, so a caller cannot recognise an unknown type from the result
    // alone.
    return -1;
}

// Degrees above -90 and below 270 when the x values differ, not normalised: from (0, 0) to (-100,
// -100) gives 225. Two entities on the same point give 90, and a null one gives 0.
float Entity::GetEntityPositonAngle(const Entity* from, const Entity* to) {
    if (!from || !to) return 0.0f;
    const float fx = from->getXPos(), fy = from->getYPos(), tx = to->getXPos(), ty = to->getYPos();
    if (tx == fx) return ty >= fy ? 90.0f : -90.0f;
    float a = KorvoMathUtils::atanDeg((ty - fy) / (tx - fx));
    if (tx < fx) a += 180.0f;
    return a;
}

// ---------------------------------------------------------------- followers and areas

void Entity::addFollower(SFollowedEntity& r) {
    Entity* f = r.GetEntity(true);
    if (!f) return;
    r.dx = f->getXPos() - getXPos();
    r.dy = f->getYPos() - getYPos();
    // An orbiting follower keeps only its distance, laid along the x axis for follower_update to
    // rotate: (300, 400) is stored as (500, 0).
    if (r.row && r.row->Orbit) {
        r.dx = std::sqrt(r.dx * r.dx + r.dy * r.dy);
        r.dy = 0.0f;
    }
    wake();
    followers_.push_back(r);
}

void Entity::follower_update(float) {
    auto dropAt = [this](std::size_t i) {
        // The last record fills the gap, so order is not kept, and callers must not advance i, or
        // the moved record would miss this pass.
        followers_[i] = followers_.back();
        followers_[i].cached_ = nullptr;
        followers_.pop_back();
    };
    for (std::size_t i = 0; i < followers_.size();) {
        Entity* f = followers_[i].GetEntity(true);
        if (!f) {
            dropAt(i);
            continue;
        }
        SFollowedEntity& r = followers_[i];
        const config::skill::FunctionSummon* row = r.row;
        const auto* follow = row ? row->Follow.get() : nullptr;
        if (!follow || !follow->Enabled) {
            ++i;
            continue;
        }
        const int s = follow->StateId;
        if (s > 0) {
            const int c = s % 10;
            bool on = false;
            // Only state ids ending in 0, 1 or 2 are looked up on the leader. Any other ending
            // counts as inactive, so the follower is destroyed and dropped.
            if (c == 1 || c == 0 || c == 2) on = isStateActive(s);
            if (!on) {
                f->destory();
                dropAt(i);
                continue;
            }
        }
        const bool radial = row->Orbit;
        float dx = r.dx, dy = r.dy;
        int e = 0;
        if (row->Facing && row->Facing->Follow) {
            int a = 0;
            if (radial) {
                a = angles_[0] + row->Facing->AngleOffset;
                e = a;
            } else {
                a = getAngleByDirectionType(row->Facing->Direction) + row->Facing->AngleOffset;
            }
            f->setAngle(a, 0);
        }
        const int d = follow->GrowPerFrame;
        const float h = std::sqrt(dx * dx + dy * dy);
        // Lengthens the offset along its own direction: (300, 400) with a growth of 10 becomes
        // (306, 408). A zero offset has no direction to grow in.
        if (d != 0 && h >= 0.0001f) {
            dx = dx + static_cast<float>(d) * (dx / h);
            dy = dy + static_cast<float>(d) * (dy / h);
        }
        // An orbit turns by the full facing angle, the others by one frame's spin.
        const int g = radial ? e : follow->SpinPerFrame;
        if (g != 0) {
            const float c = KorvoMathUtils::cosDeg(static_cast<float>(g));
            const float sn = KorvoMathUtils::sinDeg(static_cast<float>(g));
            const float nx = dx * c - dy * sn;
            const float ny = dx * sn + dy * c;
            dx = nx;
            dy = ny;
        }
        // Growth and spin build up through the stored offset. An orbit must keep its unrotated
        // distance, or the full angle would be applied again on top of the last one each pass.
        if (!radial) {
            r.dx = dx;
            r.dy = dy;
        }
        if (f->body_ && body_) {
            f->wake();
            const b2Vec2 p = body_->GetPosition();
            f->body_->SetTransform(b2Vec2(dx / 100.0f + p.x, dy / 100.0f + p.y), f->body_->GetAngle());
            NoteTreeChange();
        }
        if (row->FollowScale) f->bodyScale_ = bodyScale_;
        ++i;
    }
}

bool Entity::areaEventsAllowed() const {
    if (!BattleManager::hooks().findAreaEvent) return false;
    return !isStateActive(kNoAreaEventsState);
}

// Needs findAreaEvent to be set, as it is called untested. Without resetCurrent, currentArea_
// stays, so a later pass in the same area counts as a stay, not an enter.
void Entity::areaLeaveAll(bool resetCurrent) {
    auto& find = BattleManager::hooks().findAreaEvent;
    auto* es = events();
    if (currentArea_ >= 0) {
        if (find(this, currentArea_, BattleWorldHooks::kAreaLeave) && es) {
            Int2Args a;
            a.value1 = currentArea_;
            a.value2 = key_;
            es->AreaLeave.FireEvent(a, true);
        }
        if (resetCurrent) currentArea_ = -1;
    }
    if (find(this, -1, BattleWorldHooks::kAreaLeave) && es) {
        Int2Args a;
        a.value1 = -1;
        a.value2 = key_;
        es->AreaLeave.FireEvent(a, true);
    }
}

void Entity::area_update(float) {
    // Without area rules (most battles) nothing else needs a look.
    if (!BattleManager::hooks().findAreaEvent) return;
    // These entities keep currentArea_ as it was; no leave event is fired for them here.
    if (type_ == kItem16 || slotActive(kDeadSlot)) return;
    if (!areaEventsAllowed()) return;
    areaPass();
}

void Entity::areaPass() {
    auto& find = BattleManager::hooks().findAreaEvent;
    BattleManager* bm = BattleManager::Instance();
    CBattleSceneManager* scene = CBattleSceneManager::Instance();
    if (!bm || !scene) return;
    auto* es = events();
    auto fire = [this](WorldEventSet& set, int index) {
        Int2Args a;
        a.value1 = index;
        a.value2 = key_;
        set.FireEvent(a, true);
    };
    const auto [px, py] = scene->WorldToUnitPosition(getXPos(), getYPos());
    const float now = bm->getLogicTime();
    const float interval = AREA_STAY_INTERVAL;
    bool found = false;
    for (const auto& area : scene->areas) {
        // Both edges are inclusive, so a point on a shared border lies in both areas.
        if (!(static_cast<float>(area->startx()) <= px && px <= static_cast<float>(area->endx()) &&
              static_cast<float>(area->starty()) <= py && py <= static_cast<float>(area->endy())))
            continue;
        // Capping the id keeps the index non-negative, leaving -1 free to mean no area or the
        // whole map.
        const int index = static_cast<int>(std::min<uint32_t>(area->areaid(), 0x7fffffff));
        float& enter = areaEnterTimes_[index];
        if (index == currentArea_) {
            if (now - enter >= interval && find(this, index, BattleWorldHooks::kAreaStay)) {
                // Advances by whole intervals so the remainder carries over: with an interval of 1
                // and 2.5 elapsed, one event fires, enter moves by 2 and 0.5 is kept.
                enter += interval * static_cast<float>(saturatingToInt((now - enter) / interval));
                if (es) fire(es->AreaStay, index);
            }
        } else {
            // The stay time restarts on every entry, whether or not an enter rule is found.
            enter = now;
            if (find(this, index, BattleWorldHooks::kAreaEnter) && es) fire(es->AreaEnter, index);
            if (currentArea_ >= 0 && find(this, currentArea_, BattleWorldHooks::kAreaLeave) && es)
                fire(es->AreaLeave, currentArea_);
        }
        currentArea_ = index;
        found = true;
    }
    if (!found && currentArea_ >= 0) {
        if (find(this, currentArea_, BattleWorldHooks::kAreaLeave) && es) fire(es->AreaLeave, currentArea_);
        currentArea_ = -1;
    }
    if (mapStayArmed_ && now - mapStayTime_ >= interval) {
        // Stays disarmed if no rule is found, which spares further lookups on later passes.
        mapStayArmed_ = false;
        if (find(this, -1, BattleWorldHooks::kAreaStay)) {
            mapStayTime_ = now;
            mapStayArmed_ = true;
            if (es) fire(es->AreaStay, -1);
        }
    }
}
