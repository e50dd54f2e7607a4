#pragma once

// Stores and systems the lobby reaches that are not built yet (the workshop store is in
// data/Neighbours.h): the enhance store's workshop gate, the friend and chat stores, the activity store, the city manager and
// the battle data. Each lands with its own issue and installs itself (util/Neighbour.h); the
// defaults know nothing and do nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "util/Seams.h"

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
    virtual bool workShopCanOpen() { SEAM_DEFAULT(); return false; }
    // The fight level at which the workshop opens.
    virtual int workShopOpenLevel() { SEAM_DEFAULT(); return 0; }
    virtual void UpdateEnhanceOpenInfo(bool flag) { SEAM_DEFAULT(); }
    // What the automatic test run uses to re-choose the equipped cards.
    virtual int slotTypeCount() { SEAM_DEFAULT(); return 0; }
    virtual bool IsSkinType(int type) { SEAM_DEFAULT(); return false; }
    // The config id of the main card chosen for a type (not its skill id); 0 when none.
    virtual int GetMainChooseCardId(int type) { SEAM_DEFAULT(); return 0; }
    virtual std::vector<int32_t> getEnchanceSlaveIds(int enhanceId) { SEAM_DEFAULT(); return {}; }
    virtual void setEnchanceSlave(int enhanceId, int slot, int slaveId) { SEAM_DEFAULT(); }
    // The config ids of the usable cards of a type, in the store's order.
    virtual std::vector<int32_t> GetOpenEnhanceInfos(int type) { SEAM_DEFAULT(); return {}; }
    virtual void ChooseEnhance(int id, int pos, bool flag) { SEAM_DEFAULT(); }
};

// CFriendDataMgr and CChatDataMgr, as far as the lobby's start-up uses them.
class SocialStoreNeighbour {
public:
    virtual ~SocialStoreNeighbour() = default;
    virtual void GetFriendsInfoFromServer(int type, const std::string& text) { SEAM_DEFAULT(); }
    virtual void GetHistoryChatRecords() { SEAM_DEFAULT(); }
    virtual void loadChatData() { SEAM_DEFAULT(); }
    virtual void CheckNewFriendTip() { SEAM_DEFAULT(); }
    virtual void CreativePlayerInfoInit() { SEAM_DEFAULT(); }
    virtual int NewMessageCount() { SEAM_DEFAULT(); return 0; }
    // The newest team-channel message; false when there is none.
    virtual bool newestTeamMessage(std::string& senderName, std::string& text, int& chatType) {
        SEAM_DEFAULT();
        return false;
    }
    virtual int unreadMailCount() { SEAM_DEFAULT(); return 0; }
};

// ActivityDataManager and the activity panel's caches.
class ActivityStoreNeighbour {
public:
    virtual ~ActivityStoreNeighbour() = default;
    // A second of the lobby's: the online-time activities count it.
    virtual void updateOnlineActivity() { SEAM_DEFAULT(); }
    virtual void setActivityTextCacheData(const pto::activity::SActivityBulletinTextNotice& notice) {
        SEAM_DEFAULT();
    }
    // The map the current activity game-open record links to; 0 when none.
    virtual int activityMapId() { SEAM_DEFAULT(); return 0; }
    // The anniversary panel's stores.
    virtual void setPlyBlessingData(const std::string& bytes) { SEAM_DEFAULT(); }
    virtual void setAnniversarySystemOpen(bool open, uint64_t startMs, uint64_t endMs) { SEAM_DEFAULT(); }
    // The anniversary pages' seen marks kept on the device, and their red points.
    virtual bool getLocalAnniversaryPointData(const std::string& key, const std::string& value) {
        SEAM_DEFAULT();
        return false;
    }
    virtual void setAnniversaryRedPoint(int index, int value) { SEAM_DEFAULT(); }
};

// CityManager.
class CityNeighbour {
public:
    virtual ~CityNeighbour() = default;
    virtual void init() { SEAM_DEFAULT(); }
    virtual void setMyPlayerId(const std::string& id) { SEAM_DEFAULT(); }
    virtual void processSCityEnterCity(const pto::city::SEnterCity& message) { SEAM_DEFAULT(); }
};

// BattleDataManager, which the battle scene reads: the stage above which a battle entry is
// taken (the lobby clears it to -1 at a match start), the start time and the custom map.
class BattleDataNeighbour {
public:
    virtual ~BattleDataNeighbour() = default;
    virtual void setBattleStage(int stage) { SEAM_DEFAULT(); }
    virtual void setStartTime(int64_t seconds) { SEAM_DEFAULT(); }
    virtual void setDefineMapInfo(const std::string& bytes) { SEAM_DEFAULT(); }
};

}  // namespace data
