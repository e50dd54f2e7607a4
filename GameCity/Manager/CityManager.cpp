/*
 * Keeps the players of a city visit and feeds them from two sides: the stick and button events,
 * and the server's messages. Local input changes the own player at once and then fires a send
 * event. Server positions are checked for finite coordinates and turned into key points, which
 * other players receive as targets while the own one gets them through tryForceFullPosition. The
 * player objects belong to this manager, in m_players while present and in m_pool for reuse. init
 * clears the own id, so it must be set afterwards for local input to find a player.
 */
#include "GameCity/Manager/CityManager.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "GameCity/CityUtils/CityMath.h"
#include "GameCity/CityUtils/CityUtils.h"
#include "GameCity/Manager/CitySceneManager.h"
#include "city/city.pb.h"
#include "config/TableConfigs.h"
#include "config/hero/EntityRecords.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "net/Message.h"

namespace {

// Returned by reference, so that Instance can fill the slot and destroyInstance can empty it.
CityManager*& cityManagerInstance() {
    static CityManager* s = nullptr;
    return s;
}

// A float from the wire can be NaN or infinite, and one such coordinate would spread through every
// direction and distance computed from it.
bool finite(const pto::city::Point& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

CityVec2 toVec(const pto::city::Point& p) { return CityVec2{p.x(), p.y()}; }

// The server's speed 0 (or absent) would divide the catch-up by 0.
int speedOf(const pto::city::Player& p) { return p.speed() < 1 ? 1 : static_cast<int>(std::min<uint32_t>(p.speed(), 1u << 30)); }

// Reduced as an integer, so a large value keeps its angle exactly.
float dirOf(uint32_t curDir) { return static_cast<float>(curDir % 360u); }

// Shifts negative results into the 0..360 range that dirOf uses: from (0,0) to (0,-5) the arc
// tangent is -90, so the heading becomes 270.
float segmentDir(CityVec2 from, CityVec2 to) {
    float dir = CityMathUtils::atan2Deg(to.y - from.y, to.x - from.x);
    if (dir < 0.0f) dir += 360.0f;
    return dir;
}

bool finitePath(const google::protobuf::RepeatedPtrField<pto::city::Point>& line) {
    for (const auto& p : line) {
        if (!finite(p)) return false;
    }
    return true;
}

// One bad path point rejects the whole player, even one that is standing and whose path would not
// be used.
bool finitePlayer(const pto::city::Player& p) { return finite(p.curpos()) && finitePath(p.targetline()); }

// The walking points of a relayed path, each heading from the one before (from `start` for the
// first); `first` is the start point, heading along the first segment.
void buildPath(CityVec2 start, const google::protobuf::RepeatedPtrField<pto::city::Point>& line, const char* what,
               CityKeyPoint& first, std::deque<CityKeyPoint>& rest) {
    // A path that is too long keeps its beginning, so the walk still starts at the right place and
    // merely ends early.
    int count = line.size();
    if (count > CityManager::kMaxTargetLine) {
        engine::log("CityManager::%s: a path of %d points is cut to %d", what, count, CityManager::kMaxTargetLine);
        count = CityManager::kMaxTargetLine;
    }
    CityVec2 from = start;
    for (int k = 0; k < count; ++k) {
        CityKeyPoint point;
        point.pos = toVec(line.Get(k));
        point.dir = segmentDir(from, point.pos);
        point.arriveStatus = MoveStatus_Move;
        rest.push_back(point);
        from = point.pos;
    }
    // From start (0,0) with the line (10,0), (10,10) the points head 0 and 90, and `first` heads 0
    // like the first segment. An empty line gives 0. `rest` is appended to, so callers pass an
    // empty list; otherwise front() would not be this path's first point.
    first = CityKeyPoint{};
    first.pos = start;
    first.dir = rest.empty() ? 0.0f : rest.front().dir;
    first.arriveStatus = MoveStatus_Move;
}

template <class T>
const T* castOrLog(pto::Message* msg, const char* what) {
    // Null stands for both a missing message and one of another class; the handlers below then do
    // nothing more.
    const T* m = pto::message_cast<T>(msg);
    if (m == nullptr) engine::log("CityManager::%s: %s ignored", what, msg == nullptr ? "no message" : "a message of another class");
    return m;
}

}  // namespace

CityManager* CityManager::Instance() {
    if (cityManagerInstance() == nullptr) cityManagerInstance() = new CityManager();
    return cityManagerInstance();
}

void CityManager::destroyInstance() {
    // The destructor still fires leave events. The slot is emptied after it, so that a subscriber
    // calling Instance() meanwhile does not make a second manager, and the scene manager goes
    // last, so it still exists during those events.
    delete cityManagerInstance();
    cityManagerInstance() = nullptr;
    CitySceneManager::destroyInstance();
}

CityManager::~CityManager() {
    // Players end with the manager; leaving is announced as at the end of a visit.
    destroyAllCityPlayer();
}

CityPlayer* CityManager::findPlayer(const std::string& userId) const {
    auto it = m_players.find(userId);
    return it == m_players.end() ? nullptr : it->second;
}

void CityManager::init() {
    if (CityEventSystem* events = cityEvents()) {
        events->CityThumbnailMove.RegisterCallback(this, [this](const CityEventArgs& a) { return onCityThumbnailMove(a); });
        events->CityClickAction.RegisterCallback(this, [this](const CityEventArgs& a) { return onCityClickAction(a); });
    } else {
        engine::log("CityManager::init: no city event system; the stick and the actions are not heard");
    }
    m_msgNumber = 0;
    m_myPlayerId.clear();
    // Players left from an earlier visit are announced as leaving before the new scene is set up.
    destroyAllCityPlayer();
    CitySceneManager::Instance()->InitCityScene(kCitySceneId);
    const auto text = engine::FileUtils::getInstance().getStringFromFile(kShadowFlagFile);
    // The text must match exactly: a missing file, or "true" followed by a line break, gives
    // false.
    CityUtils::g_bIsShadowEntity = text.has_value() && *text == "true";
}

void CityManager::deInit() {
    if (CityEventSystem* events = cityEvents()) {
        events->CityThumbnailMove.UnRegisterCallback(this);
        events->CityClickAction.UnRegisterCallback(this);
    }
    m_msgNumber = 0;
    m_myPlayerId.clear();
    // Runs after the two callbacks are removed, so no stick or button event reaches a manager
    // without players; the views still hear each leave.
    destroyAllCityPlayer();
}

void CityManager::update(float dt) {
    // A player's update must not add or drop players here: erasing the entry being visited would
    // break this walk over the map.
    for (auto& [id, player] : m_players) player->update(dt);
}

CityPlayer* CityManager::createCityPlayer(const std::string& userId, CityVec2 pos, int speed) {
    CityEventSystem* events = cityEvents();
    // A known id keeps its object, and `pos` and `speed` are not applied. The enter event is fired
    // again, so its subscribers must cope with a player they already show.
    if (CityPlayer* known = findPlayer(userId)) {
        CityEnterPlayerArgs args;
        args.userId = userId;
        args.player = known;
        if (events != nullptr) events->CityEnterPlayer.FireEvent(args, true);
        return known;
    }
    CityPlayer* player = createPlayer(kCityEntityId, userId, pos, speed);
    if (player == nullptr) {
        engine::log("CityManager::createCityPlayer: no player can be made for %s", userId.c_str());
        return nullptr;
    }
    // Stored before the event, so a subscriber that looks the id up already finds the player.
    m_players.emplace(userId, player);
    CityEnterPlayerArgs args;
    args.userId = userId;
    args.player = player;
    if (events != nullptr) {
        events->CityEnterPlayer.FireEvent(args, true);
    } else {
        engine::log("CityManager::createCityPlayer: no city event system to announce %s", userId.c_str());
    }
    return player;
}

CityPlayer* CityManager::createPlayer(int entityId, const std::string& userId, CityVec2 pos, int speed) {
    const auto* entity = zeph::xconf::TableConfigs::get<config::hero::EntityConfig>(entityId);
    if (entity == nullptr || entity->EntityType != 1) {
        engine::log("CityManager::createPlayer: entity record %d missing or not a hero", entityId);
        return nullptr;
    }
    const auto* hero = zeph::xconf::TableConfigs::get<config::hero::HeroConfig>(entity->ConfigId);
    if (hero == nullptr) {
        engine::log("CityManager::createPlayer: hero record %d missing", static_cast<int>(entity->ConfigId));
        return nullptr;
    }
    CityPlayer* player = nullptr;
    // Takes the player pooled last, if there is one. Such an object has lived under another id and
    // been through deInit, so init has to set again whatever a former use may have left. Both
    // table records are checked first, so a failure takes nothing from the pool.
    if (!m_pool.empty()) {
        player = m_pool.back();
        m_pool.pop_back();
    } else {
        player = new CityPlayer();
    }
    player->setLayer(entity->Layer);
    player->init(userId, hero, pos, speed);
    return player;
}

void CityManager::destroyCityPlayer(const std::string& userId) {
    CityLeavePlayerArgs args;
    args.userId = userId;
    auto it = m_players.find(userId);
    args.player = it == m_players.end() ? nullptr : it->second;
    // Fired before deInit, while the player is still in the map and intact. An unknown id is
    // announced too, with a null player.
    if (CityEventSystem* events = cityEvents()) events->CityLeavePlayer.FireEvent(args, true);
    // Looked up again: a subscriber may have changed the players meanwhile.
    it = m_players.find(userId);
    if (it == m_players.end()) return;
    CityPlayer* player = it->second;
    // Out of the map before it enters the pool: a player is in one of the two, never both, or it
    // would be deleted twice at the end.
    m_players.erase(it);
    player->deInit();
    m_pool.push_back(player);
}

void CityManager::destroyAllCityPlayer() {
    CityEventSystem* events = cityEvents();
    std::map<std::string, CityPlayer*> leaving;
    // The map is emptied first, so subscribers may change m_players without upsetting this walk.
    // Unlike in destroyCityPlayer, a lookup during these events no longer finds the leaving
    // player; the pointer in the event is the way to it, and it is deleted right after.
    leaving.swap(m_players);
    for (auto& [id, player] : leaving) {
        CityLeavePlayerArgs args;
        args.userId = id;
        args.player = player;
        if (events != nullptr) events->CityLeavePlayer.FireEvent(args, true);
        player->deInit();
        delete player;
    }
    clearPools();
}

void CityManager::clearPools() {
    std::vector<CityPlayer*> pooled;
    pooled.swap(m_pool);
    for (CityPlayer* player : pooled) {
        // Pooled players went through deInit when they left, so this is a second call, which
        // deInit has to tolerate.
        player->deInit();
        delete player;
    }
}

bool CityManager::onCityThumbnailMove(const CityEventArgs& args) {
    const auto* a = dynamic_cast<const CityThumbnailMoveArgs*>(&args);
    CityPlayer* me = findPlayer(m_myPlayerId);
    if (a == nullptr || me == nullptr) return true;
    // Released stick: the moving direction is set back to the facing one and the queued points are
    // dropped, so the player stands where the stop message says.
    if (a->dir == -1) {
        me->setFaceAndMoveDir(me->faceDir());
        me->setStatus(MoveStatus_Stand);
        me->clearTargetPoints();
        sendCityStop(me->getPos(), me->faceDir());
        return true;
    }
    me->setFaceAndMoveDir(static_cast<float>(a->dir));
    me->setStatus(MoveStatus_Move);
    me->clearTargetPoints();
    // Asked after the direction and status are set, so the answer can follow the new heading. The
    // server gets the current place and this single point as the path.
    const CityVec2 ahead = me->getFuturePosAfterSeconds(kSecondsAhead);
    sendCityMove(me->getPos(), {ahead});
    return true;
}

bool CityManager::onCityClickAction(const CityEventArgs& args) {
    const auto* a = dynamic_cast<const CityClickActionArgs*>(&args);
    CityPlayer* me = findPlayer(m_myPlayerId);
    if (a == nullptr || me == nullptr) return true;
    // Played here without waiting for the server. processSCityPlayAction ignores the own player,
    // so the relayed copy does not play it a second time.
    me->addNewAction(CityKeyAction{a->actionId, me->getPos(), me->faceDir()});
    sendCityPlayAction(a->actionId, me->getPos(), me->faceDir());
    return true;
}

void CityManager::sendCityMove(CityVec2 pos, const std::vector<CityVec2>& targetLine) {
    CitySendCityMoveArgs args;
    args.curPos = pos;
    args.targetLine = targetLine;
    // Without an event system nothing is sent and nothing is logged, though the own player has
    // already changed.
    if (CityEventSystem* events = cityEvents()) events->CitySendCityMove.FireEvent(args, true);
}

void CityManager::sendCityStop(CityVec2 pos, float dir) {
    CitySendCityStopArgs args;
    args.curPos = pos;
    args.dir = dir;
    if (CityEventSystem* events = cityEvents()) events->CitySendCityStop.FireEvent(args, true);
}

void CityManager::sendCityPlayAction(int actionId, CityVec2 pos, float dir) {
    CitySendPlayActionArgs args;
    args.actionId = actionId;
    args.curPos = pos;
    args.dir = dir;
    if (CityEventSystem* events = cityEvents()) events->CitySendPlayAction.FireEvent(args, true);
}

// ---- server messages

void CityManager::processSCityEnterCity(pto::Message* msg, zeph::net::PtoWatcher*) {
    if (const auto* m = castOrLog<pto::city::SEnterCity>(msg, "processSCityEnterCity")) processSCityEnterCity(*m);
}
void CityManager::processSCityPlayerEnter(pto::Message* msg, zeph::net::PtoWatcher*) {
    if (const auto* m = castOrLog<pto::city::SPlayerEnter>(msg, "processSCityPlayerEnter")) processSCityPlayerEnter(*m);
}
void CityManager::processSCityPlayerLeave(pto::Message* msg, zeph::net::PtoWatcher*) {
    if (const auto* m = castOrLog<pto::city::SPlayerLeave>(msg, "processSCityPlayerLeave")) processSCityPlayerLeave(*m);
}
void CityManager::processSCityMove(pto::Message* msg, zeph::net::PtoWatcher*) {
    if (const auto* m = castOrLog<pto::city::SMove>(msg, "processSCityMove")) processSCityMove(*m);
}
void CityManager::processSCityStop(pto::Message* msg, zeph::net::PtoWatcher*) {
    if (const auto* m = castOrLog<pto::city::SStop>(msg, "processSCityStop")) processSCityStop(*m);
}
void CityManager::processSCityPlayAction(pto::Message* msg, zeph::net::PtoWatcher*) {
    if (const auto* m = castOrLog<pto::city::SAction>(msg, "processSCityPlayAction")) processSCityPlayAction(*m);
}

void CityManager::processSCityEnterCity(const pto::city::SEnterCity& m) {
    const pto::city::Player& self = m.self();
    // The path is not checked, since none is used for the own player here. A bad place skips just
    // this player; the others are still made.
    if (finite(self.curpos())) {
        // The own player starts standing, facing 0, whatever the message says of its state.
        createCityPlayer(self.userid(), toVec(self.curpos()), speedOf(self));
    } else {
        engine::log("CityManager::processSCityEnterCity: own player %s at no finite place, skipped", self.userid().c_str());
    }
    for (const pto::city::Player& other : m.others()) {
        if (!finitePlayer(other)) {
            engine::log("CityManager::processSCityEnterCity: player %s at no finite place, skipped", other.userid().c_str());
            continue;
        }
        if (CityPlayer* player = createCityPlayer(other.userid(), toVec(other.curpos()), speedOf(other))) {
            initCityPlayerStatusWithPtoPlayer(player, other);
        }
    }
}

// Gives a player the heading and the path or place the server reports. In a state other than move
// or stand just the heading is applied and no points are passed on.
void CityManager::initCityPlayerStatusWithPtoPlayer(CityPlayer* player, const pto::city::Player& p) {
    if (player == nullptr) return;
    const float curDir = dirOf(p.curdir());
    player->setFaceAndMoveDir(curDir);
    CityKeyPoint first;
    std::deque<CityKeyPoint> list;
    if (p.state() == pto::city::PLAYER_STATE_MOVE) {
        player->setStatus(MoveStatus_Move);
        buildPath(toVec(p.curpos()), p.targetline(), "initCityPlayerStatusWithPtoPlayer", first, list);
    } else if (p.state() == pto::city::PLAYER_STATE_STAND) {
        player->setStatus(MoveStatus_Stand);
        first.pos = toVec(p.curpos());
        first.dir = curDir;
        first.arriveStatus = MoveStatus_Stand;
        // The standing place is both the start and the only target, the same shape
        // processSCityStop uses, so a known player at another spot is given somewhere to go.
        list.push_back(first);
    } else {
        return;
    }
    // The own id can also turn up among the listed players; it is corrected in place rather than
    // given targets to walk.
    if (player->getUserId() == m_myPlayerId) {
        player->tryForceFullPosition(first);
    } else {
        player->addNewTargetPoints(first, list);
    }
}

void CityManager::processSCityPlayerEnter(const pto::city::SPlayerEnter& m) {
    for (const pto::city::Player& p : m.enterplayers()) {
        if (!finitePlayer(p)) {
            engine::log("CityManager::processSCityPlayerEnter: player %s at no finite place, skipped", p.userid().c_str());
            continue;
        }
        // For an id already present this returns the existing player, which then receives the new
        // state as targets.
        if (CityPlayer* player = createCityPlayer(p.userid(), toVec(p.curpos()), speedOf(p))) {
            initCityPlayerStatusWithPtoPlayer(player, p);
        }
    }
}

void CityManager::processSCityPlayerLeave(const pto::city::SPlayerLeave& m) {
    // An id without a player still produces a leave event.
    for (const std::string& id : m.userid()) destroyCityPlayer(id);
}

void CityManager::processSCityMove(const pto::city::SMove& m) {
    CityPlayer* player = findPlayer(m.userid());
    if (player == nullptr) return;
    // Checked before the own player is told apart, so a bad path point also drops a correction of
    // the own place.
    if (!finite(m.curpos()) || !finitePath(m.targetline())) {
        engine::log("CityManager::processSCityMove: a move of %s to no finite place, skipped", m.userid().c_str());
        return;
    }
    CityKeyPoint first;
    std::deque<CityKeyPoint> list;
    buildPath(toVec(m.curpos()), m.targetline(), "processSCityMove", first, list);
    if (player->getUserId() == m_myPlayerId) {
        // Skips an answer older than m_msgNumber, which would pull the own player back to an
        // outdated place: with 7 stored, number 6 is dropped and 7 is applied.
        if (static_cast<int64_t>(m.number()) < m_msgNumber) return;
        player->tryForceFullPosition(first);
        return;
    }
    player->addNewTargetPoints(first, list);
}

void CityManager::processSCityStop(const pto::city::SStop& m) {
    CityPlayer* player = findPlayer(m.userid());
    if (player == nullptr) return;
    if (!finite(m.curpos())) {
        engine::log("CityManager::processSCityStop: a stop of %s at no finite place, skipped", m.userid().c_str());
        return;
    }
    CityKeyPoint point;
    point.pos = toVec(m.curpos());
    point.dir = dirOf(m.curdir());
    point.arriveStatus = MoveStatus_Stand;
    if (player->getUserId() == m_myPlayerId) {
        if (static_cast<int64_t>(m.number()) < m_msgNumber) return;
        player->tryForceFullPosition(point);
        return;
    }
    // Queued as a target with a standing arrival, where the own player above is corrected
    // directly.
    player->addNewTargetPoints(point, std::deque<CityKeyPoint>{point});
}

void CityManager::processSCityPlayAction(const pto::city::SAction& m) {
    CityPlayer* player = findPlayer(m.userid());
    if (player == nullptr || player->getUserId() == m_myPlayerId) return;
    // Keeps its default value when the message carries no place; the action is still played.
    CityVec2 pos;
    if (m.has_curpos()) {
        if (!finite(m.curpos())) {
            engine::log("CityManager::processSCityPlayAction: an action of %s at no finite place, skipped", m.userid().c_str());
            return;
        }
        pos = toVec(m.curpos());
    }
    // Capped before the cast, as a value above the int range could turn negative: 3000000000
    // becomes 1073741824.
    const int actionId = static_cast<int>(std::min<uint32_t>(m.action(), 1u << 30));
    // The heading is the one the player has when the message arrives; none is read from the
    // message.
    player->addNewAction(CityKeyAction{actionId, pos, player->faceDir()});
}
