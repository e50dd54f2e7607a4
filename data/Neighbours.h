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
    virtual void updateEnhancePieces(int itemId, int count) { SEAM_DEFAULT(); }
    virtual void updateEnhanceInfoArray() { SEAM_DEFAULT(); }
    virtual void convItemShowEnhanceGet(int enhanceId, bool show) { SEAM_DEFAULT(); }
    // The own cards of one enhance type (102: hero cards), in the store's order.
    virtual std::vector<OwnEnhanceCard> getEnhanceInfosByType(int type) { SEAM_DEFAULT(); return {}; }
    virtual int getHeroStarFromEnhanceId(int enhanceId, bool owned) { SEAM_DEFAULT(); return 0; }
    // The own record of one card, when the player has one.
    virtual std::optional<OwnEnhanceCard> findEnhanceInfoByID(int enhanceId) {
        SEAM_DEFAULT();
        return std::nullopt;
    }
    virtual std::optional<OwnEnhancePieces> findEnhancePiecesByID(int enhanceId) {
        SEAM_DEFAULT();
        return std::nullopt;
    }
};

// Friends and custom avatars.
class SocialNeighbour {
public:
    virtual ~SocialNeighbour() = default;
    virtual void updateFriendsInfo(const pto::common::UserInfo& info) { SEAM_DEFAULT(); }
    virtual void sendCShowCustomHeadIconInfo(const std::string& userId) { SEAM_DEFAULT(); }
    // Whether the own account follows that player now.
    virtual bool follows(const std::string& userId) { SEAM_DEFAULT(); return false; }
};

// The task store.
class TaskNeighbour {
public:
    virtual ~TaskNeighbour() = default;
    virtual void setDailyTaskResetLimitNum(unsigned limit) { SEAM_DEFAULT(); }
    // The item ids of the reward items of every task kept for that assign-task type.
    virtual std::vector<int> getAssignTaskRewardItems(int type) { SEAM_DEFAULT(); return {}; }
    // One kept task of an assign-task type: state 0 open, 1 running, 2 claimable, 3 claimed.
    struct AssignTask {
        int taskId = 0;
        int64_t progress = 0;
        int64_t goal = 0;
        int state = 0;
        std::vector<std::pair<int, int>> rewards;  // item id, count
    };
    virtual std::vector<AssignTask> getAssignTasksByType(int type) { SEAM_DEFAULT(); return {}; }
    // Asks for a finished task's reward; false when the request was not sent.
    virtual bool sendGetTaskPrize(int taskId) { SEAM_DEFAULT(); return false; }
    // Server seconds of the next weekly refresh of the tasks.
    virtual double getNextRefreshStamp() { SEAM_DEFAULT(); return 0; }
};

// The achievement store.
class AchievementNeighbour {
public:
    virtual ~AchievementNeighbour() = default;
    // The id of the last award received; 0 before any.
    virtual int64_t lastAwardId() { SEAM_DEFAULT(); return 0; }
};

// The lottery store's slot machine data and the pet egg store's draw plans.
class LotteryNeighbour {
public:
    virtual ~LotteryNeighbour() = default;
    // Null until the slot machine data arrived.
    virtual const pto::recharge::SSlotMachineData* slotMachineData() { SEAM_DEFAULT(); return nullptr; }
    // The ItemId of every drop item of the plan of that open type (an empty plan when none came).
    virtual std::vector<int> petEggPlanItems(int openType) { SEAM_DEFAULT(); return {}; }
};

// The pet fighting model.
class PetFightingNeighbour {
public:
    virtual ~PetFightingNeighbour() = default;
    // A pet-fighting battle has been started.
    virtual bool isBattleStarted() { SEAM_DEFAULT(); return false; }
    // The reached (map, stage) of a difficulty.
    virtual std::pair<int, int> getHurdlesProgress(int difficulty) { SEAM_DEFAULT(); return {0, 0}; }
    // Whether the server reports the pet-fighting tutorial step as passed.
    virtual void setGuideFlag(bool passed) { SEAM_DEFAULT(); }
    // The idle stay: its start in server milliseconds (0 or less: not staying).
    virtual int64_t stayStartMs() { SEAM_DEFAULT(); return 0; }
    virtual int getPrizeMaxCount() { SEAM_DEFAULT(); return 0; }
    // The stay stage's loot steps in seconds, in order; false when the stage row or its timing
    // record is missing.
    virtual bool stayLootSteps(std::vector<int64_t>& steps) { SEAM_DEFAULT(); return false; }
    // The pet-fighting event period holding the current server time: its id (-1 when none)
    // and the first item of its item list (0 when the list is empty).
    struct ActivePeriod {
        int id = -1;
        int firstItem = 0;
    };
    virtual ActivePeriod inPetFightingActive() { SEAM_DEFAULT(); return {}; }
};

// PetWeaponDataManager, as far as the lobby's team-panel point reads it.
class PetWeaponNeighbour {
public:
    virtual ~PetWeaponNeighbour() = default;
    // The weapon record; null when none has arrived.
    virtual const pto::common::SPetWeaponInfo* weaponInfo() { SEAM_DEFAULT(); return nullptr; }
    virtual bool hasPendingPets() { SEAM_DEFAULT(); return false; }
    virtual int64_t getTotalExpNow() { SEAM_DEFAULT(); return 0; }
    virtual int64_t getExpLimit() { SEAM_DEFAULT(); return 0; }
};

// The battle pass's super-box window is open (CBattlePassDataMgr): no card popup meanwhile.
class SuperBoxCalls {
public:
    virtual ~SuperBoxCalls() = default;
    virtual bool isSuperBoxOpen() { SEAM_DEFAULT(); return false; }
};

// HeroUpgradeDataManager's luck bonus: the end (server milliseconds) of the first hero upgrade
// record with an active bonus; false when there is none.
class HeroLuckNeighbour {
public:
    virtual ~HeroLuckNeighbour() = default;
    virtual bool heroLuckEndMs(int64_t& endMs) { SEAM_DEFAULT(); return false; }
};

// The activity panel's flags that outlive its window.
class ActivityPanelNeighbour {
public:
    virtual ~ActivityPanelNeighbour() = default;
    virtual void setIsNeedOpenSevenDays(bool open) { SEAM_DEFAULT(); }
};

// The pet weapon island and pet egg stores, which keep their own tutorial steps.
class PetGuideNeighbour {
public:
    virtual ~PetGuideNeighbour() = default;
    virtual void setPetWeaponGuideStep(int step) { SEAM_DEFAULT(); }
    virtual void setPetEggGuideStep(int step) { SEAM_DEFAULT(); }
};

// Device data and voice, kept behind this interface so that the stores need no platform code.
class DeviceNeighbour {
public:
    virtual ~DeviceNeighbour() = default;
    virtual int getCountryIndex() { SEAM_DEFAULT(); return 0; }
    virtual void setVoiceOpenInfo(bool initOpen, bool openIM, bool openTalking, bool flag) { SEAM_DEFAULT(); }
    // Recharge regions and the SDK's values.
    virtual bool isJapaneseRecharge() { SEAM_DEFAULT(); return false; }
    virtual int getJapaneseRechargeRegion() { SEAM_DEFAULT(); return 20001; }
    virtual int getSDKRegion() { SEAM_DEFAULT(); return 1; }
    virtual std::string getSDKVersion() { SEAM_DEFAULT(); return {}; }
    virtual std::string getSDKMemo(const std::string& text, const std::string& price) {
        SEAM_DEFAULT();
        return {};
    }
    // Three numbers joined by dots.
    virtual std::string getVersionString() { SEAM_DEFAULT(); return {}; }
    virtual std::string getPackageName() { SEAM_DEFAULT(); return {}; }
    virtual std::string overseaAndroidPackageName() { SEAM_DEFAULT(); return {}; }
    // Hands a pay document (or the server's pay text) to the platform SDK.
    virtual void pay(const std::string& document) { SEAM_DEFAULT(); }
    // Hands a recording to the voice engine for its text; 0 when accepted, -1 without a voice
    // manager or engine.
    virtual int speechToText(const std::string& path, int timeoutMs) { SEAM_DEFAULT(); return -1; }
    // The device's texts a report carries.
    virtual std::string buildVersion() { SEAM_DEFAULT(); return {}; }
    virtual std::string detailVersionName() { SEAM_DEFAULT(); return {}; }
    virtual std::string phoneBrand() { SEAM_DEFAULT(); return {}; }
    virtual std::string phoneModel() { SEAM_DEFAULT(); return {}; }
    // The host's external files directory; empty when the host cannot be asked.
    virtual std::string externalDir() { SEAM_DEFAULT(); return {}; }
};

// The background picture download queue.
class DownloadNeighbour {
public:
    virtual ~DownloadNeighbour() = default;
    virtual bool isDownloaded(const std::string& url) { SEAM_DEFAULT(); return false; }
    virtual void addDownload(const std::string& url) { SEAM_DEFAULT(); }
};

// The chat store: its team-channel and battle messages (data/chat answers it).
class ChatNeighbour {
public:
    virtual ~ChatNeighbour() = default;
    virtual void clearTeamMessages() { SEAM_DEFAULT(); }
    // The battle chat lines (cleared when a battle scene is left).
    virtual void clearBattleMessages() { SEAM_DEFAULT(); }
};

// The friend store's mutual friends, by user id in list order (empty without a list).
class FriendListNeighbour {
public:
    virtual ~FriendListNeighbour() = default;
    virtual std::vector<std::string> mutualFriendIds() { SEAM_DEFAULT(); return {}; }
};

// Whether the voice service is open with talking on (the open-microphone rule of room requests).
class VoiceStateNeighbour {
public:
    virtual ~VoiceStateNeighbour() = default;
    virtual bool isTalkingOpen() { SEAM_DEFAULT(); return false; }
};

// The workshop store: the all-values of the room filters' map style (the team and official
// all-values are fixed).
// One version of a workshop map, as a window holds it: the map's id and which version (its test
// version, or a release by number, 0 the newest; a test pick of 0 takes any test version). The
// workshop looks it up at each use, so a window keeps it instead of the workshop's current map.
struct WorkshopMapPick {
    uint64_t mapId = 0;
    bool test = false;
    int version = 0;
    bool operator==(const WorkshopMapPick&) const = default;
};

class WorkshopNeighbour {
public:
    virtual ~WorkshopNeighbour() = default;
    virtual int mapStyleAll() { SEAM_DEFAULT(); return 0; }
    // What the lobby asks of the workshop (WorkshopMgr).
    virtual void Init() { SEAM_DEFAULT(); }
    // What the scene manager runs: the frame step and the teardown at logout and shutdown.
    virtual void update(float dt) { SEAM_DEFAULT(); }
    virtual void Deinit() { SEAM_DEFAULT(); }
    // Loads the level data text (a map's own data) or the current map's data; false on failure.
    virtual bool InitGameData(const std::string& levelData) { SEAM_DEFAULT(); return false; }
    virtual bool InitGameData() { SEAM_DEFAULT(); return false; }
    virtual bool InitCurMapInfoByMapId(uint64_t mapId, int version) { SEAM_DEFAULT(); return false; }
    virtual bool InitCurMapInfoForTest(uint64_t mapId, int version) { SEAM_DEFAULT(); return false; }
    virtual bool InitCurMapInfo(int serverIndex) { SEAM_DEFAULT(); return false; }
    // The index holds that version of the map.
    virtual bool holdsMap(const WorkshopMapPick& pick) { SEAM_DEFAULT(); return false; }
    virtual int GetSrvMapIndexById(uint64_t mapId) { SEAM_DEFAULT(); return -1; }
    // The current map's id; 0 when none.
    virtual uint64_t currentMapId() { SEAM_DEFAULT(); return 0; }
    // Copies the current map's detail record; false when there is none.
    virtual bool GetCurMapData(pto::mapeditor::DetailMapInfo& out) { SEAM_DEFAULT(); return false; }
    // True when the request was queued (a refusal shows the network tip).
    virtual bool SendGetMapInfoCmd(uint64_t mapId, int roomId) { SEAM_DEFAULT(); return false; }
    virtual void OnUploadComplete(bool success, int textId) { SEAM_DEFAULT(); }
    virtual int GetLevelByConfigId(int configId) { SEAM_DEFAULT(); return 0; }
    // Rows of the PvE level table; an index outside it has no level.
    virtual int levelCount() { SEAM_DEFAULT(); return 0; }
    virtual void InitPVEData(int index) { SEAM_DEFAULT(); }
    virtual void InitPVEPlay(int index) { SEAM_DEFAULT(); }
    // The current map's description and detailed description (the battle's how-to-play).
    virtual std::string GetCurMapDesc() { SEAM_DEFAULT(); return {}; }
    virtual std::string GetCurMapDetailDesc() { SEAM_DEFAULT(); return {}; }
    // The data editor's current level, serialised; false when the workshop has no data editor.
    virtual bool saveEditorLevel(std::string& bytes) { SEAM_DEFAULT(); return false; }
    // The collect list of the local map index, and storing a map found elsewhere into the index.
    virtual int collectMapCount() { SEAM_DEFAULT(); return 0; }
    virtual bool GetDetailCollectMapInfo(int index, pto::mapeditor::WorkshopMapInfo_MapInfo& out) {
        SEAM_DEFAULT();
        return false;
    }
    virtual void AddCustomMapInfo(const pto::mapeditor::DetailMapInfo& map) { SEAM_DEFAULT(); }
    // WorkshopMgr::s_bIsOpenCreativeWorkshop.
    virtual bool isOpenCreativeWorkshop() { SEAM_DEFAULT(); return false; }
    // The store's list of server map ids: its length, and the map at an index in its newest
    // version as a detail record (false when the index has no map or it does not convert).
    virtual int srvMapCount() { SEAM_DEFAULT(); return 0; }
    virtual bool srvMapDetail(int index, pto::mapeditor::DetailMapInfo& out) { SEAM_DEFAULT(); return false; }
    virtual void DeinitCurMapInfo() { SEAM_DEFAULT(); }
    // The current map's name; empty without a current map.
    virtual std::string GetCurMapName() { SEAM_DEFAULT(); return {}; }
    // The map-rank notice waiting to be shown, owned by the store; null when none.
    virtual const pto::mapeditor::SUpdateMapRank* pendingMapRank() { SEAM_DEFAULT(); return nullptr; }
    // Drops the pending notice (the store deletes it).
    virtual void clearPendingMapRank() { SEAM_DEFAULT(); }
    // The cover manager's start-up, logout and frame step, and the creator store's logout.
    virtual void coverInit() { SEAM_DEFAULT(); }
    virtual void coverClearData() { SEAM_DEFAULT(); }
    virtual void coverUpdate(float dt) { SEAM_DEFAULT(); }
    virtual void creatorClearData() { SEAM_DEFAULT(); }
};

// The custom avatar store: the local file of a player's custom avatar, empty while it is not
// downloaded (asking for it starts the download).
class CustomAvatarNeighbour {
public:
    virtual ~CustomAvatarNeighbour() = default;
    virtual std::string localCustomHeadIconPath(const std::string& owner) { SEAM_DEFAULT(); return {}; }
};

// The pet fighting model's pet detail, opened from an item cell with the pet's enhance id.
class PetDetailNeighbour {
public:
    virtual ~PetDetailNeighbour() = default;
    virtual void onClickPetDetailForDimensional(int enhanceId) { SEAM_DEFAULT(); }
};

// The package's edition as the device manager knows it (the phone-binding entry's rule).
class PackageNeighbour {
public:
    virtual ~PackageNeighbour() = default;
    virtual bool isOfficialPackage() { SEAM_DEFAULT(); return false; }
    virtual int sdkRegion() { SEAM_DEFAULT(); return 0; }
};

}  // namespace data
