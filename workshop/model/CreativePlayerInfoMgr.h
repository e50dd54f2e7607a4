#pragma once

// The workshop's creator profiles: the player's own and a few other players' records, maps,
// dynamics and subscriptions, the others kept by user id, and the last page of the subscribed authors' dynamics, filled
// from the profile the workshop manager keeps. Each profile taken fires CreatorProfileUpdate
// naming its creator; the page opens only through the ask of the window that asked for it.
// One object, made on first use; main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/LogicLink.h"
#include "events/LogicEventSet.h"
#include "mapeditor/mapeditor.pb.h"

class CreativePlayerInfoMgr : public ILogicEventHandler {
public:
    struct CreativePlayerInfo {
        CreativePlayerInfo() = default;
        CreativePlayerInfo(std::string userId, std::string name, uint32_t headIcon, std::string customHeadIcon,
                           std::string bulletin, int32_t playTimes, int32_t fans, int32_t collects, int32_t level,
                           uint32_t exp, int32_t vipLevel, bool frozen)
            : userId(std::move(userId)), name(std::move(name)), headIcon(headIcon),
              customHeadIcon(std::move(customHeadIcon)), bulletin(std::move(bulletin)), playTimes(playTimes),
              fans(fans), collects(collects), level(level), exp(exp), vipLevel(vipLevel), frozen(frozen) {}
        std::string userId;
        std::string name;
        uint32_t headIcon = 0;
        std::string customHeadIcon;
        std::string bulletin;
        int32_t playTimes = 0;
        int32_t fans = 0;
        int32_t collects = 0;
        int32_t level = 1;
        uint32_t exp = 0;
        int32_t vipLevel = 0;
        bool frozen = false;
    };
    static constexpr int32_t kDefaultPrivacy = 3;
    // Another creator's profile as last taken.
    struct OtherCreator {
        CreativePlayerInfo info;
        int32_t privacy = kDefaultPrivacy;
        std::vector<pto::mapeditor::DetailMapInfo> maps;
        std::vector<pto::mapeditor::PublishInfo> dynamics;
        std::vector<pto::mapeditor::SubscribeInfo> subscribes;
    };
    // Enough for a page and the ones opened from it; the oldest goes first.
    static constexpr size_t kKeptOthers = 4;

    static CreativePlayerInfoMgr& Instance();
    ~CreativePlayerInfoMgr() override;

    void init();
    // Logout: the lists, both records and the kept page go.
    void clearData();

    bool processSCreativePlayerInfo(const LogicEventArgs& args);
    void processAllSubscribePublishInfo(const pto::mapeditor::SSendSubscribePublishInfo& msg);
    void processSSetMapVisible(const pto::mapeditor::SSetMapVisible& msg);

    // Each returns whether the connection queued it; nothing is sent without an own dynamic
    // about the map.
    bool requestSubscribePublishInfo(int page);
    bool deleteDynamicByDeleteComment(uint64_t mapId);
    bool modifyDynamicByModifyComment(uint64_t mapId, const std::string& text, int score);
    bool isSubscribedPlayer(const std::string& userId) const;

    virtual int getPrivateSetting() const { return m_iPrivateSetting; }
    virtual void setPrivateSetting(int v) { m_iPrivateSetting = v; }
    // The kept profile of that creator; an empty one when none is kept.
    const OtherCreator& other(const std::string& userId) const;
    // That creator's kept profile, made (as the newest) when none is kept.
    OtherCreator& keepOther(const std::string& userId);
    // The creator whose profile was taken last; empty when none is kept.
    std::string latestOtherId() const;

    std::vector<pto::mapeditor::DetailMapInfo> m_vecOwnReleaseMaps;
    int32_t m_iPrivateSetting = kDefaultPrivacy;
    std::unique_ptr<pto::mapeditor::SSendSubscribePublishInfo> m_pSubscribePublishInfo;
    CreativePlayerInfo m_ownInfo;
    std::vector<pto::mapeditor::PublishInfo> m_vecOwnDynamics;
    std::vector<pto::mapeditor::SubscribeInfo> m_vecOwnSubscribes;
    // Oldest first.
    std::vector<OtherCreator> m_others;

private:
    CreativePlayerInfoMgr() = default;
    const pto::mapeditor::PublishInfo* ownDynamicAbout(uint64_t mapId) const;
    static void fireTaken(const std::string& userId);

    data::LogicLink::Registration m_subscribeHandler;
    data::LogicLink::Registration m_visibleHandler;
};
