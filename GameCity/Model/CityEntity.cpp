/*
 * Moves avatars over the city map and holds the looks that their views read. addNewTargetPoints
 * fills m_targets with a path; update then plays a waiting action, turns the face toward m_moveDir
 * and walks, while targetCheck_update takes reached points off the queue. m_current points into
 * that queue, so code that removes its front or empties it must also set m_current to null. Speeds
 * are pixels per second, directions are degrees, and steps taken through move end inside the scene
 * bounds.
 */
#include "GameCity/Model/CityEntity.h"

#include <algorithm>
#include <cmath>

#include "GameCity/CityUtils/CityAssert.h"
#include "GameCity/CityUtils/CityMath.h"
#include "GameCity/Manager/CitySceneManager.h"
#include "config/hero/EntityRecords.h"
#include "config/resource/ResourceRecords.h"
#include "util/SaturatingCast.h"

namespace {

// std::clamp is undefined when a minimum lies above its maximum, so the scene bounds must be in
// order before an avatar is placed or moved.
CityVec2 clampToScene(CityVec2 p) {
    const auto& b = CitySceneManager::Instance()->GetSceneBoundPixelSize();
    p.x = std::clamp(p.x, b.minX, b.maxX);
    p.y = std::clamp(p.y, b.minY, b.maxY);
    return p;
}

// The edges count as inside. A NaN coordinate fails the comparisons and gives false, so
// tryForceFullPosition refuses such a point.
bool insideScene(CityVec2 p) {
    const auto& b = CitySceneManager::Instance()->GetSceneBoundPixelSize();
    return b.minX <= p.x && p.x <= b.maxX && b.minY <= p.y && p.y <= b.maxY;
}

// Matches anywhere in the path, not just at its end, and is case-sensitive.
bool contains3DModel(const std::string& path) {
    return path.find(".c3t") != std::string::npos || path.find(".c3b") != std::string::npos;
}

// getWeaponPath returns a reference, so its answer for an index other than 0 or 1 must be a string
// that outlives the call.
const std::string kNoPath;

}  // namespace

float CityEntity::getFaceDir(CityBodyType) { return m_faceDir; }
const config::resource::HeroResourceConfig* CityEntity::getBodyResConfig() { return m_resData.resConfig; }
const std::string& CityEntity::getBodyPath(CityBodyType type) { return m_resData.getBodyPath(type); }
const std::string& CityEntity::getWeaponPath(int i) {
    if (i != 0 && i != 1) return kNoPath;
    return m_resData.weaponPaths[i];
}
int CityEntity::getAnimDirCount() { return m_resData.animDirCount; }
int CityEntity::getAnimation(CityBodyType) { return m_status == MoveStatus_Stand ? kAnimStand : kAnimMove; }
float CityEntity::getBodyScale() { return static_cast<float>(m_resData.bodyScale); }
void CityEntity::setBodyScale(int scale) { m_resData.bodyScale = scale; }
bool CityEntity::getHasShade() { return m_resData.hasShade; }
int CityEntity::getShadeOffset() { return m_resData.shadeOffset; }
int CityEntity::getShadeSize() { return m_resData.shadeSize; }

// Speed, looks and view stay as they are. m_current is reset along with the queue because its
// element has just been destroyed.
void CityEntity::initData() {
    m_targets.clear();
    m_actions.clear();
    m_current = nullptr;
    m_pos = CityVec2{};
}

void CityEntity::init(const config::hero::ItemConfig*, CityVec2 pos, int speed) {
    m_pos = clampToScene(pos);
    m_speed = speed;
    // A tenth above the walking speed, 110 for a speed of 100. addNewTargetPoints divides by it to
    // time a catch-up segment.
    m_catchUpSpeed = korvo_util::saturatingToInt(static_cast<float>(speed) * 1.1f);
    m_faceDir = 0.0f;
    m_moveDir = 0.0f;
    m_status = MoveStatus_Stand;
    m_alive = true;
    m_current = nullptr;
}

// The view is not owned, so its pointer is dropped here and no later action can reach it. Both
// queues keep their entries until they are cleared, which CityPlayer::init does through initData.
void CityEntity::deInit() {
    m_alive = false;
    m_view = nullptr;
    m_current = nullptr;
}

// Copies the paths but keeps the record by pointer, so the record must stay alive as long as
// getBodyResConfig may be asked for it. On null the earlier looks stay whole.
void CityEntity::ResetRes(const config::resource::HeroResourceConfig* record) {
    if (record == nullptr) {
        CITY_ASSERT("GameCity/Model/CityEntity", "ResetRes");
        return;
    }
    m_resData.bodyPaths[0] = record->BodyPath;
    m_resData.bodyPaths[1] = record->SecondBodyPath;
    m_resData.weaponPaths[0] = record->RightHandResource;
    m_resData.weaponPaths[1] = record->LeftHandResource;
    m_resData.resConfig = record;
    // The first body path alone decides between 2D and 3D; it must already hold the new record's
    // path here.
    m_resData.viewBodyType = contains3DModel(m_resData.bodyPaths[0]) ? CityViewBody_3D : CityViewBody_2D;
}

void CityEntity::clampPositionToBound() { m_pos = clampToScene(m_pos); }

// A straight line along m_moveDir that ignores the queued points and the scene bounds: speed 100
// and direction 90 give 200 pixels upward after 2 seconds.
CityVec2 CityEntity::getFuturePosAfterSeconds(int seconds) const {
    const float reach = static_cast<float>(seconds) * static_cast<float>(m_speed);
    return CityVec2{m_pos.x + reach * CityMathUtils::cosDeg(m_moveDir),
                    m_pos.y + reach * CityMathUtils::sinDeg(m_moveDir)};
}

void CityEntity::clearTargetPoints() {
    m_targets.clear();
    m_current = nullptr;
}

void CityEntity::update(float dt) {
    if (!m_alive) return;
    action_update(dt);
    faceDir_update(dt);
    move_update(dt);
}

void CityEntity::action_update(float) {
    if (m_actions.empty()) return;
    const int actionId = m_actions.front().actionId;
    // Taken off the queue even without a view, so an action that arrives before setView is dropped
    // instead of being played late.
    m_actions.pop_front();
    if (m_view != nullptr) m_view->playAction(actionId);
}

// Turns by at most m_turnRate * dt per call: at 360 degrees a second and a dt of 0.05 that is 18
// degrees, so a difference of 45 leaves 27. Differences of 60 or more are not animated.
void CityEntity::faceDir_update(float dt) {
    // No wrap at 360: a turn across it is a large difference and snaps.
    const float d = m_moveDir - m_faceDir;
    const float size = CityMathUtils::abs(d);
    if (size <= 0.0001f || size >= 60.0f) {
        m_faceDir = m_moveDir;
        return;
    }
    const float turn = m_turnRate * dt;
    if (turn < size) {
        m_faceDir += d > 0.0f ? turn : -turn;
    } else {
        m_faceDir = m_moveDir;
    }
}

// Loops because one frame may reach several close points. It returns with the queue empty or with
// m_current set and the status at Move, so Stand afterwards means that nothing is left to walk to.
void CityEntity::targetCheck_update(float) {
    for (;;) {
        if (m_current == nullptr) {
            if (m_targets.empty()) return;
            m_current = &m_targets.front();
        }
        m_moveDir = m_current->dir;
        // A stopping point is reached from further away: an offset of (6, 7) gives 85, which is
        // below 100 for a stop but not below 25 for a point walked through.
        const float radius = m_current->arriveStatus == MoveStatus_Stand ? kStopArriveRadius : kWalkArriveRadius;
        // Squared, so the check of every avatar every frame needs no square root.
        const float dx = m_current->pos.x - m_pos.x;
        const float dy = m_current->pos.y - m_pos.y;
        if (dx * dx + dy * dy >= radius * radius) {
            m_status = MoveStatus_Move;
            return;
        }
        m_status = m_current->arriveStatus == MoveStatus_Stand ? MoveStatus_Stand : MoveStatus_Move;
        m_targets.pop_front();
        m_current = nullptr;
    }
}

// targetCheck_update comes first so that the turn and the step below already use the direction and
// target of the point now being walked to.
void CityEntity::move_update(float dt) {
    targetCheck_update(dt);
    faceDir_update(dt);
    if (m_status == MoveStatus_Stand) return;
    float dx = 0.0f;
    float dy = 0.0f;
    if (m_current != nullptr) {
        getMoveDeltaXY(*m_current, dt, dx, dy);
    } else {
        // The path has run out but its last point was to be left walking: the avatar goes on along
        // m_moveDir until a new path, a stop or the scene edge.
        const float step = static_cast<float>(m_speed) * dt;
        dx = step * CityMathUtils::cosDeg(m_moveDir);
        dy = step * CityMathUtils::sinDeg(m_moveDir);
    }
    move(dx, dy);
}

void CityEntity::getMoveDeltaXY(CityKeyPoint& point, float dt, float& dx, float& dy) {
    if (point.moveType == 1) {
        // The time left is stored in the queued point itself, which is why it is passed by
        // non-const reference. With 2 seconds in total, 1.5 left and a dt of 0.5, p becomes 0.5
        // and the delta leads to the middle of the segment.
        point.remainTime = std::max(0.0f, point.remainTime - dt);
        const float p = point.totalTime > 0.0f ? 1.0f - point.remainTime / point.totalTime : 1.0f;
        dx = point.startPos.x + p * (point.pos.x - point.startPos.x) - m_pos.x;
        dy = point.startPos.y + p * (point.pos.y - point.startPos.y) - m_pos.y;
        return;
    }
    const float d = CityMathUtils::CalcDistance(m_pos, point.pos);
    if (!(d > 0.0f)) {
        dx = dy = 0.0f;
        return;
    }
    // The ratio first: a point far outside the map makes the distance overflow, and the
    // product before the division would be inf / inf.
    const float ratio = std::min(d, static_cast<float>(m_speed) * dt) / d;
    dx = (point.pos.x - m_pos.x) * ratio;
    dy = (point.pos.y - m_pos.y) * ratio;
}

void CityEntity::move(float dx, float dy) {
    // A step that overflowed would carry the position past every clamp.
    if (!std::isfinite(dx) || !std::isfinite(dy)) return;
    if (m_current != nullptr) {
        const CityVec2 to = m_current->pos;
        // Cuts the step on each axis at the target, so a long frame cannot overshoot: from x 95
        // toward 100 a dx of 10 becomes 5.
        if ((dx > 0.0f && to.x < m_pos.x + dx) || (dx < 0.0f && to.x > m_pos.x + dx)) dx = to.x - m_pos.x;
        if ((dy > 0.0f && to.y < m_pos.y + dy) || (dy < 0.0f && to.y > m_pos.y + dy)) dy = to.y - m_pos.y;
    }
    m_pos.x += dx;
    m_pos.y += dy;
    clampPositionToBound();
}

bool CityEntity::tryForceFullPosition(const CityKeyPoint& point) {
    if (!insideScene(point.pos)) return false;
    // The distance is compared with one second of walking. Written as a negated test so that a NaN
    // distance also means no snap.
    if (!(CityMathUtils::CalcDistance(m_pos, point.pos) > static_cast<float>(m_speed))) return false;
    m_pos = point.pos;
    m_faceDir = m_moveDir = point.dir;
    m_status = point.arriveStatus == MoveStatus_Stand ? MoveStatus_Stand : MoveStatus_Move;
    return true;
}

void CityEntity::addNewTargetPoints(const CityKeyPoint& first, const std::deque<CityKeyPoint>& rest) {
    // Must precede the new points: m_current would otherwise still refer to the old path.
    clearTargetPoints();
    tryForceFullPosition(first);
    const float d = CityMathUtils::CalcDistance(m_pos, first.pos);
    if (d > kWalkArriveRadius) {
        // A speed below 1 would divide by 0; the manager never passes one.
        const float speed = static_cast<float>(std::max(1, m_speed));
        const float catchUp = static_cast<float>(std::max(1, m_catchUpSpeed));
        // The time the avatar needs to close the gap; the segment aims at where someone walking on
        // from the first point would be by then, not at the point itself.
        const float t = d / speed;
        const float reach = t * speed;
        CityKeyPoint ahead;
        ahead.pos = CityVec2{first.pos.x + reach * CityMathUtils::cosDeg(first.dir),
                             first.pos.y + reach * CityMathUtils::sinDeg(first.dir)};
        ahead.dir = first.dir;
        ahead.arriveStatus = first.arriveStatus;
        ahead.startPos = m_pos;
        // With speed 100, catch-up speed 110 and the first point 50 pixels straight ahead, t is
        // 0.5 and the aim lies 100 pixels away, so the segment takes 100 / 110, about 0.91
        // seconds. The larger time keeps the avatar from exceeding its catch-up speed.
        const float time = std::max(t, CityMathUtils::CalcDistance(m_pos, ahead.pos) / catchUp);
        // A first point so far off the map that the segment overflows cannot be timed: the
        // path is walked without it.
        if (!std::isfinite(time) || !std::isfinite(ahead.pos.x) || !std::isfinite(ahead.pos.y)) {
            for (const CityKeyPoint& p : rest) m_targets.push_back(p);
            return;
        }
        ahead.remainTime = time;
        ahead.totalTime = time;
        ahead.moveType = 1;
        m_targets.push_back(ahead);
    }
    for (const CityKeyPoint& p : rest) m_targets.push_back(p);
}

void CityEntity::addNewAction(const CityKeyAction& action) {
    m_actions.clear();
    m_actions.push_back(action);
}

// ---- CityPlayer

void CityPlayer::init(const std::string& userId, const config::hero::HeroConfig* hero, CityVec2 pos, int speed) {
    // Has to run before CityEntity::init, since it puts the position back to zero.
    initData();
    CityEntity::init(nullptr, pos, speed);
    if (hero != nullptr) {
        ResetRes(hero->Resource);
        m_resData.bodyScale = hero->BodyScale;
        m_resData.animDirCount = hero->AnimDirCount;
        const config::hero::ShadeConfig* shade = hero->Shade.get();
        m_resData.hasShade = shade != nullptr && shade->Enabled;
        // Without an enabled shade the offset and size keep their former values, so readers must
        // ask getHasShade first.
        if (m_resData.hasShade) {
            m_resData.shadeOffset = shade->BodyOffset;
            m_resData.shadeSize = shade->Scale;
        }
    }
    m_userId = userId;
}

void CityPlayer::deInit() {
    CityEntity::deInit();
    m_userId.clear();
}
