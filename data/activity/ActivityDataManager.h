#pragma once

// The running activities and the anniversary event's small records: the activity list the
// server pushes (with the panel's bulletin texts and seven-day flag), the finished but
// unclaimed sub-activities, the online-time sub-activities driven by a one-second timer on the
// lobby, the last jigsaw, blessing, cell-prize and double-reward records, the six anniversary
// red points and the lobby's three opened flags, the persisted seen flags, and the invite
// reward switch that the server's switch message sets.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/LogicLink.h"

namespace pto::activity {
class SDynamicActivityListNotice;
class SAnniversaryJigsanInfo;
class SActivityJigsawInfo;
class SActivityBulletinTextNotice;
class SActivityBulletinText;
class SSyncAnniversarySystemOpen;
}  // namespace pto::activity
namespace pto::logic {
class SSyncBlessingDonate;
class SSyncPlyBlessingDonate;
}
namespace pto::shop {
class SGetCellPrizeDrawInfo;
class SDrawCellPrize;
}  // namespace pto::shop
namespace pto::logic2 {
class SDoubleReward;
}

class ActivityDataManager {
public:
    static constexpr int kRedPoints = 6;
    static constexpr int kOnlineActivityType = 24;
    // Seen-flag words of the anniversary pages.
    static constexpr const char* kJigsawSeen = "anniversary_jigsan";
    static constexpr const char* kSlotSeen = "anniversary_slot";
    static constexpr const char* kLtdSeen = "anniversary_ltd";
    static constexpr const char* kLtdRankOverSeen = "anniversary_ltdrankover";
    static constexpr const char* kLimitRankSeen = "anniversary_limitrank";
    static constexpr const char* kLimitRankRewardSeen = "anniversary_limitrankreward";

    static ActivityDataManager* Instance();

    ActivityDataManager();
    virtual ~ActivityDataManager();
    virtual bool getIsInviteRewardEnable() const { return m_inviteRewardEnable; }
    virtual void setIsInviteRewardEnable(bool on) { m_inviteRewardEnable = on; }

    void init();
    void unregisterHandlers();
    // Logout: every record of the account goes; the invite switch is re-sent at login and stays.
    void clear();

    void processSActivityBulletinPictureNotice(const pto::activity::SDynamicActivityListNotice& message);
    // Null: re-evaluates the held record after a task change.
    void processSAnniversaryJigsanInfo(const pto::activity::SAnniversaryJigsanInfo* message);
    void processSActivityJigsawInfo(const pto::activity::SActivityJigsawInfo& message);
    void processSSyncBlessingDonate(const pto::logic::SSyncBlessingDonate& message);
    void processSGetCellPrizeDrawInfo(const pto::shop::SGetCellPrizeDrawInfo& message);
    void processSDrawCellPrize(const pto::shop::SDrawCellPrize& message);
    void processSDoubleReward(const pto::logic2::SDoubleReward& message);

    int getFinishedActivityNum() const;
    // True when the server's time of day lies outside [subBegin, subEnd] (HHMMSS); never for end 0.
    bool checkIsEndTimtout(int subBegin, int subEnd) const;
    // The online-time activities' progress by the server's time now, each one reached told to
    // the server; the lobby's own timer calls it every second it is up.
    void updateOnlineActivity(float dt);
    void setOnlineActivityStartTime(const pto::activity::SDynamicActivityListNotice* notice);
    bool isDoubleRewardOpen(int type) const;
    int getSlotRewardCount() const;
    bool getLocalAnniversaryPointData(const std::string& word, const std::string& number) const;
    void setLocalAnniversaryPointData(const std::string& word, const std::string& number, bool value);
    static std::string seenFlagKey(const std::string& word, const std::string& number);
    void setAnniversaryRedPoint(int page, int value);
    int getAnniversaryRedPoint(int page) const;
    int anniversaryRedPointSum() const;
    bool sendCDrawCellPrize();
    // The fight report's first-view guide: the report page it points at (1 to
    // kReportGuidePages), 0 while none runs. The store's, so every anniversary panel up shows
    // the same step, as a panel opened now would. Each change fires AnniversaryReportGuide.
    static constexpr int kReportGuidePages = 5;
    int reportGuidePage() const { return m_reportGuidePage; }
    // Out of range ends it.
    void moveReportGuide(int page);

    // The activity list cache the activity panel reads.
    const pto::activity::SDynamicActivityListNotice* getPictureCacheData() const { return m_listCache.get(); }
    // The panel orders each activity's sub-activities in the cache itself.
    pto::activity::SDynamicActivityListNotice* mutablePictureCacheData() { return m_listCache.get(); }
    void setActivityPictureCacheData(const pto::activity::SDynamicActivityListNotice& notice);
    void modifyActivityPictureCacheData(const pto::activity::SDynamicActivityListNotice& notice);
    void clearActivityPictureCacheData();
    void setActivityTextCacheData(const pto::activity::SActivityBulletinTextNotice& notice);
    const std::vector<std::unique_ptr<pto::activity::SActivityBulletinText>>& bulletinTexts() const {
        return m_bulletinTexts;
    }
    void setIsNeedOpenSevenDays(bool open) { m_needOpenSevenDays = open; }
    bool getIsNeedOpenSevenDays() const { return m_needOpenSevenDays; }

    const pto::activity::SAnniversaryJigsanInfo* anniversaryJigsawInfo() const { return m_anniversaryJigsaw.get(); }
    const pto::activity::SActivityJigsawInfo* activityJigsawInfo() const { return m_activityJigsaw.get(); }
    const pto::logic::SSyncBlessingDonate* blessingDonateInfo() const { return m_blessing.get(); }
    const pto::shop::SGetCellPrizeDrawInfo* cellPrizeDrawInfo() const { return m_cellPrizeDraw.get(); }
    const pto::shop::SDrawCellPrize* cellPrizeResult() const { return m_cellPrizeResult.get(); }
    const pto::logic2::SDoubleReward* doubleRewardInfo() const { return m_doubleReward.get(); }
    // The anniversary's opening state and the player's own blessing donations: account data,
    // held from the lobby's messages until replaced or logout.
    // Whether it runs is judged when the state comes (its system open and the clock within its
    // times), and told as a change of the activity list.
    void setAnniversarySystemOpen(const pto::activity::SSyncAnniversarySystemOpen& message);
    const pto::activity::SSyncAnniversarySystemOpen* anniversarySystemOpen() const { return m_systemOpen.get(); }
    bool anniversaryRunning() const { return m_anniversaryRunning; }
    void setPlyBlessingData(const pto::logic::SSyncPlyBlessingDonate& message);
    const pto::logic::SSyncPlyBlessingDonate* plyBlessingData() const { return m_plyBlessing.get(); }
    const std::unordered_map<uint32_t, int64_t>& onlineStartTimes() const { return m_onlineStartTimes; }

    // Either jigsaw shows it: the anniversary jigsaw's claimable pieces or the activity jigsaw's.
    bool jigsawRedPoint = false;
    bool activityListReceived = false;
    bool luckyDrawOpened = false;
    bool bonusPoolOpened = false;
    bool limitRankOpened = false;

private:
    // Red point 1 and the jigsaw flag from the two jigsaw sources.
    void showJigsawPoint();

    std::unordered_map<uint32_t, int64_t> m_onlineStartTimes;
    std::unique_ptr<pto::activity::SDynamicActivityListNotice> m_listCache;
    std::vector<std::unique_ptr<pto::activity::SActivityBulletinText>> m_bulletinTexts;
    bool m_needOpenSevenDays = false;
    std::unique_ptr<pto::activity::SAnniversaryJigsanInfo> m_anniversaryJigsaw;
    std::unique_ptr<pto::activity::SActivityJigsawInfo> m_activityJigsaw;
    std::unique_ptr<pto::logic::SSyncBlessingDonate> m_blessing;
    std::unique_ptr<pto::shop::SGetCellPrizeDrawInfo> m_cellPrizeDraw;
    std::unique_ptr<pto::shop::SDrawCellPrize> m_cellPrizeResult;
    std::unique_ptr<pto::logic2::SDoubleReward> m_doubleReward;
    std::unique_ptr<pto::activity::SSyncAnniversarySystemOpen> m_systemOpen;
    bool m_anniversaryRunning = false;
    std::unique_ptr<pto::logic::SSyncPlyBlessingDonate> m_plyBlessing;
    std::array<int32_t, kRedPoints> m_redPoints{};
    bool m_anniversaryJigsawRed = false;
    bool m_activityJigsawRed = false;
    int32_t m_activityJigsawPoint = 0;
    bool m_inviteRewardEnable = false;
    int m_reportGuidePage = 0;
    std::vector<data::LogicLink::Registration> m_handlers;
};
