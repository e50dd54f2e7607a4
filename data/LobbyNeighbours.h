#pragma once

// Stores and systems the lobby reaches that are not built yet (the workshop store is in
// data/Neighbours.h): the enhance store's workshop gate, the friend and chat stores, the activity store, the city manager and
// the battle data. Each lands with its own issue and installs itself (util/Neighbour.h); the
// defaults know nothing and do nothing.

#include <cstdint>
#include <string>
#include <vector>

namespace pto::mapeditor {
class DetailMapInfo;
}
namespace pto::city {
class SEnterCity;
}
namespace pto::activity {
class SActivityBulletinTextNotice;
}

namespace data {

// CEnhanceMgr, as far as the lobby uses it.
class EnhanceStoreNeighbour {
public:
    virtual ~EnhanceStoreNeighbour() = default;
    virtual bool workShopCanOpen() { return false; }
    // The fight level at which the workshop opens.
    virtual int workShopOpenLevel() { return 0; }
    virtual void UpdateEnhanceOpenInfo(bool flag) {}
    // What the automatic test run uses to re-choose the equipped cards.
    virtual int slotTypeCount() { return 0; }
    virtual bool IsSkinType(int type) { return false; }
    // The main card chosen for a type; 0 when none.
    virtual int GetMainChooseId(int type) { return 0; }
    virtual std::vector<int32_t> getEnchanceSlaveIds(int enhanceId) { return {}; }
    virtual void setEnchanceSlave(int enhanceId, int slot, int slaveId) {}
    // The config ids of the usable cards of a type, in the store's order.
    virtual std::vector<int32_t> GetOpenEnhanceInfos(int type) { return {}; }
    virtual void ChooseEnhance(int id, int pos, bool flag) {}
};

// CFriendDataMgr and CChatDataMgr, as far as the lobby's start-up uses them.
class SocialStoreNeighbour {
public:
    virtual ~SocialStoreNeighbour() = default;
    virtual void GetFriendsInfoFromServer(int type, const std::string& text) {}
    virtual void GetHistoryChatRecords() {}
    virtual void loadChatData() {}
    virtual void CheckNewFriendTip() {}
    virtual void CreativePlayerInfoInit() {}
    virtual int NewMessageCount() { return 0; }
    // The newest team-channel message; false when there is none.
    virtual bool newestTeamMessage(std::string& senderName, std::string& text, int& chatType) { return false; }
    virtual int unreadMailCount() { return 0; }
};

// ActivityDataManager and the activity panel's caches.
class ActivityStoreNeighbour {
public:
    virtual ~ActivityStoreNeighbour() = default;
    virtual void startOnlineActivityTimer() {}
    virtual void endOnlineActivityTimer() {}
    virtual void setActivityTextCacheData(const pto::activity::SActivityBulletinTextNotice& notice) {}
    // The map the current activity game-open record links to; 0 when none.
    virtual int activityMapId() { return 0; }
    // The anniversary panel's stores.
    virtual void setPlyBlessingData(const std::string& bytes) {}
    virtual void setAnniversarySystemOpen(bool open, uint64_t startMs, uint64_t endMs) {}
};

// CityManager.
class CityNeighbour {
public:
    virtual ~CityNeighbour() = default;
    virtual void init() {}
    virtual void setMyPlayerId(const std::string& id) {}
    virtual void processSCityEnterCity(const pto::city::SEnterCity& message) {}
};

// GameScene's battle stage and BattleDataManager.
class BattleDataNeighbour {
public:
    virtual ~BattleDataNeighbour() = default;
    virtual void setBattleStage(int stage) {}
    virtual void setStartTime(int64_t seconds) {}
    virtual void setDefineMapInfo(const std::string& bytes) {}
};

}  // namespace data
