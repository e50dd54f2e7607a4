/*
 * Moves the mist and the moving border frame by frame and casts skills on entities by where they
 * stand. A logic event's JSON text only changes targets, effects and the glide's start frame;
 * update then does the work, closing the gap to the target over the frames that are left. The mist
 * computes its rectangles directly, while the border gives Box2D walls a velocity and reads its
 * rectangle back from their positions. Commands reach an object only after its init has registered
 * the handler, and teardown removes that registration.
 */
#include "battle/model/CMist.h"

#include <cJSON.h>

#include <cmath>
#include <functional>
#include <memory>

#include "battle/match/BattleManager.h"
#include "battle/model/CSelectTarget.h"
#include "engine/base/DoorKeyRing.h"
#include "events/LogicLog.h"
#include "events/Singleton.h"

namespace {

// Without a battle manager the frame is 0, a value PassesFrameGap accepts for every gap.
int frameNow() {
    const BattleManager* bm = BattleManager::ConstInstance();
    return bm ? bm->getFrameCount() : 0;
}

void queryRect(const MistRect& r, float w, float h, std::vector<CSkillEntity>* out) {
    CRectQueryCallback q(w, h, r.x, r.y, out, 1);
    q.Query();
}

// Removes from list every entry whose key is in other; the last entry takes a freed slot.
void removeKeysOf(std::vector<CSkillEntity>& list, const std::vector<CSkillEntity>& other) {
    // The index stays put after a removal, because the entry moved into the slot has not been
    // tested yet. The order of the list is not kept.
    for (std::size_t i = 0; i < list.size();) {
        bool found = false;
        for (const CSkillEntity& o : other) found = found || o.key == list[i].key;
        if (!found) {
            ++i;
            continue;
        }
        list[i] = list.back();
        list.pop_back();
    }
}

// A skill of 0 or less means no effect. Each entity is looked up at the moment of its cast, and
// entries whose lookup gives null are skipped.
void castOn(const std::vector<CSkillEntity>& list, int skill) {
    if (skill <= 0) return;
    for (const CSkillEntity& se : list)
        if (Entity* e = se.GetEntity(true)) e->addSkill(skill, 0, nullptr);
}

void pruneBirthPlaces(const MistRect& r) {
    BattleManager* bm = BattleManager::Instance();
    if (!bm) return;
    b2AABB box;
    // x and y are the centre of the rectangle, so x = 100 with width 40 spans 80 to 120.
    box.lowerBound.Set(r.x - r.width / 2.0f, r.y - r.height / 2.0f);
    box.upperBound.Set(r.x + r.width / 2.0f, r.y + r.height / 2.0f);
    bm->RemoveInValidRandomBirthPlaceOut(box);
}

// Parses a command and hands each member of each object of the root's first child (an
// array) to apply, in order. False, with a log line, when the text has another shape.
bool forEachMember(const std::string& text, const char* who, const std::function<void(const cJSON*)>& apply) {
    std::unique_ptr<cJSON, void (*)(cJSON*)> doc(cJSON_Parse(text.c_str()), cJSON_Delete);
    // The first child is taken by position and its name is never read, so
    // {"k":[{"effectFrame":30}]} works with any name in place of k.
    const cJSON* list = doc ? doc->child : nullptr;
    if (!list || !cJSON_IsArray(list)) {
        LogicLogInterface::Log("%s: command ignored, its first member is not an array: %.80s", who,
                               text.c_str());
        return false;
    }
    // All elements are checked before the first apply, so a rejected command leaves the object's
    // state untouched.
    for (const cJSON* o = list->child; o; o = o->next) {
        if (!cJSON_IsObject(o)) {
            LogicLogInterface::Log("%s: command ignored, an element of its list is not an object", who);
            return false;
        }
    }
    for (const cJSON* o = list->child; o; o = o->next)
        for (const cJSON* m = o->child; m; m = m->next) apply(m);
    return true;
}

// On false, out is left unwritten; callers then keep the old centre and still take the new width.
bool senderPosition(int key, b2Vec2* out) {
    BattleManager* bm = BattleManager::Instance();
    const Entity* e = bm ? bm->findEntityByKey(key) : nullptr;
    if (!e) return false;
    *out = b2Vec2(e->getXPos(), e->getYPos());
    return true;
}

bool is(const cJSON* m, const char* name) { return m->string && std::string(m->string) == name; }
}  // namespace

// With g = 30, frame 90 passes and frame 100 does not. The two special values are handled first,
// and the 0 case also keeps the modulo from dividing by zero.
bool PassesFrameGap(int frame, int g) {
    if (g == -1) return true;
    if (g == 0) return frame == 0;
    return frame % g == 0;
}

// ---------------------------------------------------------------- mist

CMist::~CMist() {
    // The registered callback holds a raw this, so it has to be removed before the object is gone.
    if (auto* es = events()) es->EntityFunctionLogic.UnRegisterCallback(engine::doors::key(), this);
}

void CMist::init(const config::hero::MistConfig* c) {
    config = c;
    if (auto* es = events())
        es->EntityFunctionLogic.RegisterCallback(engine::doors::key(),
            this, [this](const LogicEventArgs& a) { return onEntityLogicFunctionEvent(a); });
    CCustomObject::init();
}

// Only widths are compared, and the tolerance absorbs the rounding left by the glide's float
// steps.
bool CMist::IsInnerAnimate() const { return std::fabs(currentInner.width - innerTarget.width) > 0.01f; }
bool CMist::IsOutAnimate() const { return std::fabs(currentOuter.width - outerTarget.width) > 0.01f; }

// Applies the members in text order, each to one setting. False means another event's id or a text
// that forEachMember rejected.
bool CMist::onEntityLogicFunctionEvent(const LogicEventArgs& base) {
    const auto& a = static_cast<const EntityFunctionEventArgs&>(base);
    if (a.eventId != kEventId) return false;
    return forEachMember(a.param, "Mist", [&](const cJSON* m) {
        const int v = m->valueint;
        b2Vec2 p;
        if (is(m, "effectFrame")) {
            effectFrames = v;
            // This starts the glide's countdown again from the current frame, whichever member
            // sets the target.
            startFrame = frameNow();
        } else if (is(m, "effectFrameGap")) {
            effectFrameGap = v;
        } else if (is(m, "outEffect")) {
            outEffect = v;
        } else if (is(m, "innerEffect")) {
            innerEffect = v;
        } else if (is(m, "safeEffect")) {
            safeEffect = v;
        } else if (is(m, "edgeWidth")) {
            edge.width = static_cast<float>(v);
            if (senderPosition(a.entityKey, &p)) edge.x = p.x, edge.y = p.y;
        } else if (is(m, "edgeHeight")) {
            edge.height = static_cast<float>(v);
        } else if (is(m, "autoOut")) {
            // Copies the inner target as it is at this point: an innerWidth earlier in the text is
            // included, a later one is not. Placed first, it sends the outer rectangle to the
            // previous inner target.
            outerTarget = innerTarget;
        } else if (is(m, "innerWidth")) {
            innerTarget.width = static_cast<float>(v);
            if (senderPosition(a.entityKey, &p)) innerTarget.x = p.x, innerTarget.y = p.y;
        } else if (is(m, "innerHeight")) {
            innerTarget.height = static_cast<float>(v);
        }
    });
}

void CMist::update(float dt) {
    CCustomObject::update(dt);
    if (!active_) return;
    const int frame = frameNow();
    if (PassesFrameGap(frame, effectFrameGap) && (safeEffect != 0 || innerEffect != 0 || outEffect != 0)) {
        safeList.clear();
        innerList.clear();
        outList.clear();
        queryRect(currentInner, currentInner.width, currentInner.height, &safeList);
        queryRect(currentOuter, currentOuter.width, currentOuter.height, &innerList);
        queryRect(edge, edge.width, edge.height, &outList);
        // This must come before innerList loses the safe entities; in the other order, those
        // inside the safe area would stay in outList and get outEffect too.
        removeKeysOf(outList, innerList);
        removeKeysOf(innerList, safeList);
        castOn(safeList, safeEffect);
        castOn(innerList, innerEffect);
        castOn(outList, outEffect);
    }
    if (startFrame == -1) return;
    // Frames left in the glide. The sum is made in 64 bits so that a large effectFrames cannot
    // overflow it.
    const int64_t n = static_cast<int64_t>(startFrame) + effectFrames - frame;
    // Stops the division below from meeting zero once the time is up; an effectFrames of 0
    // therefore moves nothing.
    if (n < 1) return;
    const float fn = static_cast<float>(n);
    auto glide = [fn](MistRect& cur, const MistRect& to) {
        // Dividing the remaining distance by the remaining frames gives equal steps: 900 to go
        // with n = 9 moves 100, then 800 with n = 8 moves 100 again, and n = 1 lands on the
        // target.
        cur.x += (to.x - cur.x) / fn;
        cur.y += (to.y - cur.y) / fn;
        cur.width += (to.width - cur.width) / fn;
        cur.height += (to.height - cur.height) / fn;
    };
    glide(currentOuter, outerTarget);
    glide(currentInner, innerTarget);
    if (PassesFrameGap(frame, effectFrameGap)) pruneBirthPlaces(currentInner);
}

// ---------------------------------------------------------------- moving border

CMoveEdge::CMoveEdge() : CCustomObject(kCustomBorder) {
    BattleManager* bm = BattleManager::Instance();
    b2World* world = bm ? bm->getB2World() : nullptr;
    // With no world the walls stay null, and update returns early on that.
    if (!world) return;
    const b2Vec2 shapes[4][4] = {
        {{-20, -200}, {0, -200}, {-20, 200}, {0, 200}},
        {{0, -200}, {20, -200}, {0, 200}, {20, 200}},
        {{-2000, -20}, {200, -20}, {-200, 0}, {200, 0}},
        {{-200, 0}, {200, 0}, {-200, 20}, {200, 20}},
    };
    // Bodies sit on the middle of each side, at a hundredth of the rectangle's units: centre 18000
    // and width 40000 put the left wall at x = -20.
    const b2Vec2 places[4] = {
        {(current.x - current.width / 2.0f) / 100.0f, current.y / 100.0f},
        {(current.x + current.width / 2.0f) / 100.0f, current.y / 100.0f},
        {current.x / 100.0f, (current.y - current.height / 2.0f) / 100.0f},
        {current.x / 100.0f, (current.y + current.height / 2.0f) / 100.0f},
    };
    for (int i = 0; i < 4; ++i) {
        b2BodyDef def;
        def.type = b2_kinematicBody;
        def.angle = 0.0f;
        def.allowSleep = true;
        def.awake = true;
        def.fixedRotation = false;
        def.bullet = false;
        def.enabled = true;
        def.gravityScale = 1.0f;
        b2Body* b = world->CreateBody(&def);
        b2PolygonShape poly;
        // Set builds the convex hull itself, so the corners need not be listed in winding order.
        poly.Set(shapes[i], 4);
        poly.m_radius = 0.01f;
        b2FixtureDef fd;
        fd.shape = &poly;
        fd.density = 10.0f;
        fd.filter.categoryBits = 0xFFFF;
        fd.filter.maskBits = 6;
        fd.filter.groupIndex = 0;
        b->CreateFixture(&fd);
        b->SetTransform(places[i], b->GetAngle());
        walls_[i] = b;
    }
    NoteTreeChange();
    for (b2Body* w : walls_) w->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
}

CMoveEdge::~CMoveEdge() { deInit(); }

void CMoveEdge::init(const config::hero::MoveEdgeConfig* c) {
    config = c;
    if (auto* es = events())
        es->EntityFunctionLogic.RegisterCallback(engine::doors::key(),
            this, [this](const LogicEventArgs& a) { return onEntityLogicFunctionEvent(a); });
    CCustomObject::init();
}

// Also called by the destructor. A repeated call finds the wall pointers null and skips the
// bodies.
void CMoveEdge::deInit() {
    BattleManager* bm = BattleManager::Instance();
    b2World* world = bm ? bm->getB2World() : nullptr;
    // Left, bottom, top, right.
    for (int i : {0, 2, 3, 1}) {
        if (!walls_[i]) continue;
        // DestroyBody can report ended contacts to a listener, which then finds no user data on
        // the wall.
        walls_[i]->GetUserData().pointer = 0;
        if (world) world->DestroyBody(walls_[i]);
        walls_[i] = nullptr;
    }
    NoteTreeChange();
    if (auto* es = events()) es->EntityFunctionLogic.UnRegisterCallback(engine::doors::key(), this);
}

bool CMoveEdge::IsInnerAnimate() const { return std::fabs(current.width - innerTarget.width) > 0.01f; }

bool CMoveEdge::onEntityLogicFunctionEvent(const LogicEventArgs& base) {
    const auto& a = static_cast<const EntityFunctionEventArgs&>(base);
    if (a.eventId != kEventId) return false;
    return forEachMember(a.param, "Border", [&](const cJSON* m) {
        const int v = m->valueint;
        b2Vec2 p;
        if (is(m, "effectFrame")) {
            effectFrames = v;
            startFrame = frameNow();
        } else if (is(m, "effectFrameGap")) {
            effectFrameGap = v;
        } else if (is(m, "edgeWidth")) {
            edgeRect.width = static_cast<float>(v);
            // The jump waits for update, so innerWidth and innerHeight later in the same text
            // still count.
            snapPending = true;
            if (senderPosition(a.entityKey, &p)) edgeRect.x = p.x, edgeRect.y = p.y;
        } else if (is(m, "edgeHeight")) {
            edgeRect.height = static_cast<float>(v);
        } else if (is(m, "innerWidth")) {
            innerTarget.width = static_cast<float>(v);
            if (senderPosition(a.entityKey, &p)) innerTarget.x = p.x, innerTarget.y = p.y;
        } else if (is(m, "innerHeight")) {
            innerTarget.height = static_cast<float>(v);
        } else if (is(m, "effectWidth")) {
            // Read as a double, so this member keeps its fraction; the others are cut to integers.
            effectWidth = static_cast<float>(m->valuedouble);
        } else if (is(m, "effectSkill")) {
            effectSkill = v;
        }
    });
}

// Moves one wall for one frame. An enabled wall gets a velocity for the physics step to carry out;
// a disabled one takes no part in the step, so its position is advanced here by a thirtieth of v.
// The horizontal flag picks the component that decides whether there is any movement.
void CMoveEdge::setWallVelocity(b2Body* w, const b2Vec2& v, bool horizontal) {
    if (!w) return;
    if (w->IsEnabled()) {
        if (w->GetType() == b2_staticBody) return;
        w->SetLinearVelocity(v);
        if (v.LengthSquared() > 0.0f) w->SetAwake(true);
        return;
    }
    const float along = horizontal ? v.x : v.y;
    if (along > -0.0001f && along < 0.0001f) return;
    const b2Vec2 p = w->GetPosition();
    w->SetTransform(b2Vec2(p.x + v.x / 30.0f, p.y + v.y / 30.0f), w->GetAngle());
    NoteTreeChange();
}

void CMoveEdge::stopMove() {
    for (b2Body* w : walls_)
        if (w && w->IsEnabled() && w->GetType() != b2_staticBody) w->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
}

void CMoveEdge::update(float dt) {
    CCustomObject::update(dt);
    if (!active_ || !walls_[0]) return;
    const int frame = frameNow();
    if (snapPending) {
        const MistRect& t = innerTarget;
        const b2Vec2 places[4] = {
            {(t.x - t.width / 2.0f) / 100.0f, t.y / 100.0f},
            {(t.x + t.width / 2.0f) / 100.0f, t.y / 100.0f},
            {t.x / 100.0f, (t.y - t.height / 2.0f) / 100.0f},
            {t.x / 100.0f, (t.y + t.height / 2.0f) / 100.0f},
        };
        for (int i = 0; i < 4; ++i) walls_[i]->SetTransform(places[i], walls_[i]->GetAngle());
        NoteTreeChange();
        snapPending = false;
    }
    if (effectSkill != 0 && PassesFrameGap(frame, effectFrameGap)) {
        outerList.clear();
        innerList.clear();
        // The band straddles the border, half of effectWidth on each side: width 1000 with
        // effectWidth 10 queries 1010 and 990, leaving 5 units in and 5 out.
        queryRect(current, current.width + effectWidth, current.height + effectWidth, &outerList);
        queryRect(current, current.width - effectWidth, current.height - effectWidth, &innerList);
        removeKeysOf(outerList, innerList);
        castOn(outerList, effectSkill);
    }
    const int64_t n = static_cast<int64_t>(startFrame) + effectFrames - frame;
    if (startFrame == -1 || n <= 0) {
        // A kinematic body keeps its velocity until told otherwise, so the walls would drift on
        // past the target.
        stopMove();
        return;
    }
    b2Body* left = walls_[0];
    b2Body* right = walls_[1];
    b2Body* bottom = walls_[2];
    b2Body* top = walls_[3];
    // The physics step moves the walls, so the rectangle is measured from them before the
    // remaining distance is worked out.
    current.width = (right->GetPosition().x - left->GetPosition().x) * 100.0f;
    current.x = (right->GetPosition().x + left->GetPosition().x) * 0.5f * 100.0f;
    current.height = (top->GetPosition().y - bottom->GetPosition().y) * 100.0f;
    current.y = (top->GetPosition().y + bottom->GetPosition().y) * 0.5f * 100.0f;
    const float fn = static_cast<float>(n);
    const float dx = current.x - innerTarget.x;
    const float dw = current.width - innerTarget.width;
    const float dy = current.y - innerTarget.y;
    const float dh = current.height - innerTarget.height;
    // Distance per frame, times 30 frames a second, over 100 for body units. Width and height
    // differences are halved because two opposite walls share them.
    const float a = dx / fn * 30.0f / 100.0f;
    const float b = dw / fn * 0.5f * 30.0f / 100.0f;
    const float c = dy / fn * 30.0f / 100.0f;
    const float d = dh / fn * 0.5f * 30.0f / 100.0f;
    // The left side is x - width / 2, hence b - a, and the right one is -a - b. Shrinking from
    // 4000 to 1000 around a fixed centre with n = 30 gives b = 15, so left moves at +15 and right
    // at -15.
    setWallVelocity(left, b2Vec2(b - a, 0.0f), true);
    setWallVelocity(bottom, b2Vec2(0.0f, d - c), false);
    setWallVelocity(top, b2Vec2(0.0f, -c - d), false);
    setWallVelocity(right, b2Vec2(-a - b, 0.0f), true);
    if (PassesFrameGap(frame, effectFrameGap)) pruneBirthPlaces(current);
}
