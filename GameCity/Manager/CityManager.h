#pragma once

// The model of one visit to the city: the own user id, every player present by user id, the
// server's city messages applied to them, the own stick and action buttons turned into own
// movement and into requests the city scene sends, and every arrival and departure announced
// on the city event bus.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "GameCity/CityEvent/CityEventSystem.h"
#include "GameCity/Model/CityEntity.h"

namespace pto {
class Message;
}
namespace pto::city {
class Player;
class SEnterCity;
class SPlayerEnter;
class SPlayerLeave;
class SMove;
class SStop;
class SAction;
}  // namespace pto::city
namespace zeph::net {
class PtoWatcher;
}

class CityManager : public ICityEventHandler {
public:
    static constexpr int kCitySceneId = 353020090;
    static constexpr int kCityEntityId = 410000;
    static constexpr const char* kShadowFlagFile = "temp/ShadowIsEntity.txt";
    // A relayed path longer than this is cut: no walk in the city needs more points.
    static constexpr int kMaxTargetLine = 64;
    static constexpr int kSecondsAhead = 5;

    static CityManager* Instance();
    // Deletes the manager and the scene bounds.
    static void destroyInstance();

    void init();
    void deInit();
    void update(float dt);

    void setMyPlayerId(const std::string& id) { m_myPlayerId = id; }
    const std::string& getMyPlayerId() const { return m_myPlayerId; }
    // The number of the last own city message; the scene counts it up.
    int64_t getMsgNumber() const { return m_msgNumber; }
    void setMsgNumber(int64_t number) { m_msgNumber = number; }

    // In user-id order, so a visit replays the same way.
    const std::map<std::string, CityPlayer*>& players() const { return m_players; }
    const std::vector<CityPlayer*>& pool() const { return m_pool; }
    CityPlayer* findPlayer(const std::string& userId) const;

    // Null (nothing stored or announced, a log line) when no player can be made.
    CityPlayer* createCityPlayer(const std::string& userId, CityVec2 pos, int speed);
    CityPlayer* createPlayer(int entityId, const std::string& userId, CityVec2 pos, int speed);
    void destroyCityPlayer(const std::string& userId);
    void destroyAllCityPlayer();
    void clearPools();

    bool onCityThumbnailMove(const CityEventArgs& args);
    bool onCityClickAction(const CityEventArgs& args);
    void sendCityMove(CityVec2 pos, const std::vector<CityVec2>& targetLine);
    void sendCityStop(CityVec2 pos, float dir);
    void sendCityPlayAction(int actionId, CityVec2 pos, float dir);

    // The transport's handler form: null or a message of another class is ignored (log line).
    void processSCityEnterCity(pto::Message* msg, zeph::net::PtoWatcher* watcher);
    void processSCityPlayerEnter(pto::Message* msg, zeph::net::PtoWatcher* watcher);
    void processSCityPlayerLeave(pto::Message* msg, zeph::net::PtoWatcher* watcher);
    void processSCityMove(pto::Message* msg, zeph::net::PtoWatcher* watcher);
    void processSCityStop(pto::Message* msg, zeph::net::PtoWatcher* watcher);
    void processSCityPlayAction(pto::Message* msg, zeph::net::PtoWatcher* watcher);

    void processSCityEnterCity(const pto::city::SEnterCity& m);
    void processSCityPlayerEnter(const pto::city::SPlayerEnter& m);
    void processSCityPlayerLeave(const pto::city::SPlayerLeave& m);
    void processSCityMove(const pto::city::SMove& m);
    void processSCityStop(const pto::city::SStop& m);
    void processSCityPlayAction(const pto::city::SAction& m);

    void initCityPlayerStatusWithPtoPlayer(CityPlayer* player, const pto::city::Player& p);

    ~CityManager() override;

private:
    CityManager() = default;

    std::string m_myPlayerId;
    std::map<std::string, CityPlayer*> m_players;
    std::vector<CityPlayer*> m_pool;
    int64_t m_msgNumber = 0;
};
