#pragma once

// Stores and services the stores call that are not built yet: one small interface each, with
// only the calls the stores make and a do-nothing default. Each neighbour installs its own
// implementation when it lands (null puts the default back).

#include <string>
#include <vector>

#include "logic/logic.pb.h"

namespace pto::common {
class UserInfo;
}

namespace data {

template <class I>
class Neighbour {
public:
    static I& get() { return installed_ != nullptr ? *installed_ : fallback(); }
    static void install(I* impl) { installed_ = impl; }

private:
    static I& fallback() {
        static I none;
        return none;
    }
    static inline I* installed_ = nullptr;
};

// One of the own player's cards as the enhance store keeps it.
struct OwnEnhanceCard {
    int id = 0;
    bool hasOwned = false;
    bool owned = false;
    std::vector<pto::logic::KDA> kda;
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
};

// The pet fighting model.
class PetFightingNeighbour {
public:
    virtual ~PetFightingNeighbour() = default;
    // A pet-fighting battle has been started.
    virtual bool isBattleStarted() { return false; }
};

// Device data and voice, kept behind this interface so that the stores need no platform code.
class DeviceNeighbour {
public:
    virtual ~DeviceNeighbour() = default;
    virtual int getCountryIndex() { return 0; }
    virtual void setVoiceOpenInfo(bool initOpen, bool openIM, bool openTalking, bool flag) {}
};

// The background picture download queue.
class DownloadNeighbour {
public:
    virtual ~DownloadNeighbour() = default;
    virtual bool isDownloaded(const std::string& url) { return false; }
    virtual void addDownload(const std::string& url) {}
};

// The chat store: its team-channel messages.
class ChatNeighbour {
public:
    virtual ~ChatNeighbour() = default;
    virtual void clearTeamMessages() {}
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
