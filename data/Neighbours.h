#pragma once

// Stores and services the stores call that are not built yet: one small interface each, with
// only the calls the stores make and a do-nothing default. Each neighbour installs its own
// implementation when it lands (null puts the default back).

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "logic/logic.pb.h"
#include "util/Neighbour.h"

namespace pto::common {
class UserInfo;
class SPetWeaponInfo;
}
namespace pto::mapeditor {
class DetailMapInfo;
class SUpdateMapRank;
class WorkshopMapInfo_MapInfo;
}
namespace pto::recharge {
class SSlotMachineData;
}

namespace data {

using korvo_util::Neighbour;

// One of the own player's cards as the enhance store keeps it.
struct OwnEnhanceCard {
    int id = 0;
    bool hasOwned = false;
    bool owned = false;
    std::vector<pto::logic::KDA> kda;
};

// The pieces and attach effects of one own card.
struct OwnEnhancePieces {
    bool owned = false;
    int32_t ownedPieces = 0;
    int32_t neededPieces = 0;
    // SiteLevel of each AttachEffect entry, in order.
    std::vector<int32_t> attachSiteLevels;
};

// The enhance store and the hero upgrade store.
class EnhanceNeighbour {
public:
    virtual ~EnhanceNeighbour() = default;
    virtual void updateEnhancePieces(int itemId, int count) {}
    virtual void updateEnhanceInfoArray() {}
    virtual void convItemShowEnhanceGet(int enhanceId, bool show) {}
    // The own cards of one enhance type (102: hero cards), in the store's order.
    virtual std::vector<OwnEnhanceCard> getEnhanceInfosByType(int type) { return {}; }
    virtual int getHeroStarFromEnhanceId(int enhanceId, bool owned) { return 0; }
    // The own record of one card, when the player has one.
    virtual std::optional<OwnEnhanceCard> findEnhanceInfoByID(int enhanceId) { return std::nullopt; }
    virtual std::optional<OwnEnhancePieces> findEnhancePiecesByID(int enhanceId) { return std::nullopt; }
};

// Friends and custom avatars.
class SocialNeighbour {
public:
    virtual ~SocialNeighbour() = default;
    virtual void updateFriendsInfo(const pto::common::UserInfo& info) {}
    virtual void sendCShowCustomHeadIconInfo(const std::string& userId) {}
};

// The task store.
class TaskNeighbour {
public:
    virtual ~TaskNeighbour() = default;
    virtual void setDailyTaskResetLimitNum(unsigned limit) {}
    // The item ids of the reward items of every task kept for that assign-task type.
    virtual std::vector<int> getAssignTaskRewardItems(int type) { return {}; }
    // One kept task of an assign-task type: state 0 open, 1 running, 2 claimable, 3 claimed.
    struct AssignTask {
        int taskId = 0;
        int64_t progress = 0;
        int64_t goal = 0;
        int state = 0;
        std::vector<std::pair<int, int>> rewards;  // item id, count
    };
    virtual std::vector<AssignTask> getAssignTasksByType(int type) { return {}; }
    // Asks for a finished task's reward; false when the request was not sent.
    virtual bool sendGetTaskPrize(int taskId) { return false; }
    // Server seconds of the next weekly refresh of the tasks.
    virtual double getNextRefreshStamp() { return 0; }
};

// The achievement store.
class AchievementNeighbour {
public:
    virtual ~AchievementNeighbour() = default;
    // The id of the last award received; 0 before any.
    virtual int64_t lastAwardId() { return 0; }
};

// The lottery store's slot machine data and the pet egg store's draw plans.
class LotteryNeighbour {
public:
    virtual ~LotteryNeighbour() = default;
    // Null until the slot machine data arrived.
    virtual const pto::recharge::SSlotMachineData* slotMachineData() { return nullptr; }
    // The ItemId of every drop item of the plan of that open type (an empty plan when none came).
    virtual std::vector<int> petEggPlanItems(int openType) { return {}; }
};

// The pet fighting model.
class PetFightingNeighbour {
public:
    virtual ~PetFightingNeighbour() = default;
    // A pet-fighting battle has been started.
    virtual bool isBattleStarted() { return false; }
    // The reached (map, stage) of a difficulty.
    virtual std::pair<int, int> getHurdlesProgress(int difficulty) { return {0, 0}; }
    // Whether the pet-fighting tutorial is under way.
    virtual void setGuideFlag(bool inGuide) {}
    // The idle stay: its start in server milliseconds (0 or less: not staying).
    virtual int64_t stayStartMs() { return 0; }
    virtual int getPrizeMaxCount() { return 0; }
    // The stay stage's loot steps in seconds, in order; false when the stage row or its timing
    // record is missing.
    virtual bool stayLootSteps(std::vector<int64_t>& steps) { return false; }
    // The pet-fighting event period holding the current server time: its id (-1 when none)
    // and the first item of its item list (0 when the list is empty).
    struct ActivePeriod {
        int id = -1;
        int firstItem = 0;
    };
    virtual ActivePeriod inPetFightingActive() { return {}; }
};

// PetWeaponDataManager, as far as the lobby's team-panel point reads it.
class PetWeaponNeighbour {
public:
    virtual ~PetWeaponNeighbour() = default;
    // The weapon record; null when none has arrived.
    virtual const pto::common::SPetWeaponInfo* weaponInfo() { return nullptr; }
    virtual bool hasPendingPets() { return false; }
    virtual int64_t getTotalExpNow() { return 0; }
    virtual int64_t getExpLimit() { return 0; }
};

// HeroUpgradeDataManager's luck bonus: the end (server milliseconds) of the first hero upgrade
// record with an active bonus; false when there is none.
class HeroLuckNeighbour {
public:
    virtual ~HeroLuckNeighbour() = default;
    virtual bool heroLuckEndMs(int64_t& endMs) { return false; }
};

// The activity panel's flags that outlive its window.
class ActivityPanelNeighbour {
public:
    virtual ~ActivityPanelNeighbour() = default;
    virtual void setIsNeedOpenSevenDays(bool open) {}
};

// The pet weapon island and pet egg stores, which keep their own tutorial steps.
class PetGuideNeighbour {
public:
    virtual ~PetGuideNeighbour() = default;
    virtual void setPetWeaponGuideStep(int step) {}
    virtual void setPetEggGuideStep(int step) {}
};

// Device data and voice, kept behind this interface so that the stores need no platform code.
class DeviceNeighbour {
public:
    virtual ~DeviceNeighbour() = default;
    virtual int getCountryIndex() { return 0; }
    virtual void setVoiceOpenInfo(bool initOpen, bool openIM, bool openTalking, bool flag) {}
    // Recharge regions and the SDK's values.
    virtual bool isJapaneseRecharge() { return false; }
    virtual int getJapaneseRechargeRegion() { return 20001; }
    virtual int getSDKRegion() { return 1; }
    virtual std::string getSDKVersion() { return {}; }
    virtual std::string getSDKMemo(const std::string& text, const std::string& price) { return {}; }
    // Three numbers joined by dots.
    virtual std::string getVersionString() { return {}; }
    virtual std::string getPackageName() { return {}; }
    virtual std::string overseaAndroidPackageName() { return {}; }
    // Hands a pay document (or the server's pay text) to the platform SDK.
    virtual void pay(const std::string& document) {}
};

// The background picture download queue.
class DownloadNeighbour {
public:
    virtual ~DownloadNeighbour() = default;
    virtual bool isDownloaded(const std::string& url) { return false; }
    virtual void addDownload(const std::string& url) {}
};

// The chat store: its team-channel and battle messages.
class ChatNeighbour {
public:
    virtual ~ChatNeighbour() = default;
    virtual void clearTeamMessages() {}
    // The battle chat lines (cleared when a battle scene is left).
    virtual void clearBattleMessages() {}
};

// The friend store's mutual friends, by user id in list order (empty without a list).
class FriendListNeighbour {
public:
    virtual ~FriendListNeighbour() = default;
    virtual std::vector<std::string> mutualFriendIds() { return {}; }
};

// Whether the voice service is open with talking on (the open-microphone rule of room requests).
class VoiceStateNeighbour {
public:
    virtual ~VoiceStateNeighbour() = default;
    virtual bool isTalkingOpen() { return false; }
};

// The workshop store: the all-values of the room filters' map style (the team and official
// all-values are fixed).
class WorkshopNeighbour {
public:
    virtual ~WorkshopNeighbour() = default;
    virtual int mapStyleAll() { return 0; }
    // What the lobby asks of the workshop (WorkshopMgr).
    virtual void Init() {}
    // Loads the level data text (a map's own data) or the current map's data; false on failure.
    virtual bool InitGameData(const std::string& levelData) { return false; }
    virtual bool InitGameData() { return false; }
    virtual bool InitCurMapInfoByMapId(uint64_t mapId, int version) { return false; }
    virtual bool InitCurMapInfoForTest(uint64_t mapId, int version) { return false; }
    virtual bool InitCurMapInfo(int serverIndex) { return false; }
    virtual int GetSrvMapIndexById(uint64_t mapId) { return -1; }
    // The current map's id; 0 when none.
    virtual uint64_t currentMapId() { return 0; }
    // Copies the current map's detail record; false when there is none.
    virtual bool GetCurMapData(pto::mapeditor::DetailMapInfo& out) { return false; }
    virtual void SendGetMapInfoCmd(uint64_t mapId, int roomId) {}
    virtual void OnUploadComplete(bool success, int textId) {}
    virtual int GetLevelByConfigId(int configId) { return 0; }
    // Rows of the PvE level table; an index outside it has no level.
    virtual int levelCount() { return 0; }
    virtual void InitPVEData(int index) {}
    virtual void InitPVEPlay(int index) {}
    // The current map's description and detailed description (the battle's how-to-play).
    virtual std::string GetCurMapDesc() { return {}; }
    virtual std::string GetCurMapDetailDesc() { return {}; }
    // The data editor's current level, serialised; false when the workshop has no data editor.
    virtual bool saveEditorLevel(std::string& bytes) { return false; }
    // The collect list of the local map index, and storing a map found elsewhere into the index.
    virtual int collectMapCount() { return 0; }
    virtual bool GetDetailCollectMapInfo(int index, pto::mapeditor::WorkshopMapInfo_MapInfo& out) { return false; }
    virtual void AddCustomMapInfo(const pto::mapeditor::DetailMapInfo& map) {}
    // WorkshopMgr::s_bIsOpenCreativeWorkshop.
    virtual bool isOpenCreativeWorkshop() { return false; }
    // The store's list of server map ids: its length, and the map at an index in its newest
    // version as a detail record (false when the index has no map or it does not convert).
    virtual int srvMapCount() { return 0; }
    virtual bool srvMapDetail(int index, pto::mapeditor::DetailMapInfo& out) { return false; }
    virtual void DeinitCurMapInfo() {}
    // The current map's name; empty without a current map.
    virtual std::string GetCurMapName() { return {}; }
    // The map-rank notice waiting to be shown, owned by the store; null when none.
    virtual const pto::mapeditor::SUpdateMapRank* pendingMapRank() { return nullptr; }
    // Drops the pending notice (the store deletes it).
    virtual void clearPendingMapRank() {}
};

// The custom avatar store: the local file of a player's custom avatar, empty while it is not
// downloaded (asking for it starts the download).
class CustomAvatarNeighbour {
public:
    virtual ~CustomAvatarNeighbour() = default;
    virtual std::string localCustomHeadIconPath(const std::string& owner) { return {}; }
};

// The pet fighting model's pet detail, opened from an item cell with the pet's enhance id.
class PetDetailNeighbour {
public:
    virtual ~PetDetailNeighbour() = default;
    virtual void onClickPetDetailForDimensional(int enhanceId) {}
};

// The package's edition as the device manager knows it (the phone-binding entry's rule).
class PackageNeighbour {
public:
    virtual ~PackageNeighbour() = default;
    virtual bool isOfficialPackage() { return false; }
    virtual int sdkRegion() { return 0; }
};

}  // namespace data
