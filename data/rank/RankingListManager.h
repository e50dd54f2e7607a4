#pragma once

// The ranking lists the logic server sends: one list per rank type in a local and a global
// scope with the own rank in each, the guild ranking, the friends' pet weapon island ranking
// and the description of the current time-limited ranking; and the custom maps' rank lists of
// the room lobby (the recommended maps and its three rank tabs), each the last page sent; and the
// worn equipment of the ranked players last looked at, by player.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/LogicLink.h"
#include "rank/rank.pb.h"

namespace pto::friends {
class SGetShowEquipInfo;
}

struct PetPower {
    int32_t uid = 0;
    int32_t fightPower = 0;
};

struct RankingInfo {
    std::string nickName;
    std::string userId;
    uint32_t headIcon = 0;
    std::string customHeadIcon;
    uint32_t rank = 0;
    uint32_t sex = 0;
    int32_t nationalFlag = 0;
    bool officialVerify = false;
    bool monthlyCard = false;
    std::vector<PetPower> petPowers;  // strongest first
    uint32_t vipLevel = 0;
    bool frozen = false;
    int64_t firstRankValue = 0;
    uint32_t secondRankField = 0;

    static RankingInfo fromRecord(const pto::rank::RankInfo& r);
};

struct GuildRankingInfo {
    uint64_t guildId = 0;
    std::string guildName;
    std::string leaderName;
    int32_t leaderNationalFlag = 0;
    uint32_t rank = 0;
    int32_t flag = 0;
    int32_t totem = 0;
    int32_t ground = 0;
    int32_t flagColor = 0;
    int32_t totemColor = 0;
    uint32_t firstRankValue = 0;
    uint32_t secondRankField = 0;

    static GuildRankingInfo fromRecord(const pto::rank::GuildRankInfo& r);
};

class RankingListManager {
public:
    static constexpr int kTypes = 76;
    static constexpr int kGuildRankType = 27;
    static constexpr int kTimedRankRedPoint = 5;
    static constexpr const char* kSeenKey = "anniversary_limitrank";
    static constexpr const char* kRewardSeenKey = "anniversary_limitrankreward";

    static RankingListManager s_Instance;

    RankingListManager();
    ~RankingListManager();
    RankingListManager(const RankingListManager&) = delete;
    RankingListManager& operator=(const RankingListManager&) = delete;

    void init();
    void unregisterHandlers();
    // Drops the time-limited description, the friends' ranking and the equipment looked at;
    // every list unreceived again and the own ranks unknown (the next account has its own); the
    // rows stay.
    void clear();
    // Every list unreceived again, own ranks unknown; the rows stay until replaced. Fires
    // RankingListUpdate (list type -1) when a list was held: a page up draws its own rank gone.
    void clearHasData();

    // Held by each ranking window while it is up. The lists stay received while one is up, so a
    // window closing leaves another drawing what the store still says it holds; the last to let
    // go marks them unreceived, so the next opening asks anew.
    class ListsHeld {
    public:
        ListsHeld() = default;
        ~ListsHeld() { release(); }
        ListsHeld(const ListsHeld&) = delete;
        ListsHeld& operator=(const ListsHeld&) = delete;
        void hold();
        void release();

    private:
        bool m_held = false;
    };
    int listHolders() const { return m_listHolders; }

    // Logs when it was not queued.
    bool sendCGetRankList(int rankType);

    const std::vector<RankingInfo>& getRankingList(int rankType, bool global) const;
    const std::vector<GuildRankingInfo>& getGuildRankingList(bool global) const {
        return global ? m_globalGuildRankList : m_localGuildRankList;
    }
    bool getHasData(int rankType, bool global) const;
    int32_t getSelfRanking(int rankType, bool global) const;
    const std::vector<RankingInfo>& petWeaponFriendRankList() const { return m_petWeaponFriendRankList; }
    const pto::rank::SGetTimeLimitedRankInfo* timeLimitedRankInfo() const { return m_timeLimitedRankInfo.get(); }
    // The custom map list of that type (kFirstMapRankType and the three after it) as last sent;
    // null before one came. They are the world's lists: a logout keeps them.
    static constexpr int kFirstMapRankType = 36;
    static constexpr int kMapRankTypes = 4;
    const pto::rank::SSendCustomMapRankList* mapRankList(int rankType) const;
    // The worn equipment of that player as the last answer about him brought it; null when none
    // of the last few players looked at is he.
    static constexpr size_t kEquipmentKept = 8;
    const pto::friends::SGetShowEquipInfo* shownEquipment(const std::string& userId) const;

    static bool sortByRank(const RankingInfo& a, const RankingInfo& b) { return a.rank < b.rank; }
    static bool sortByFirstValue(const RankingInfo& a, const RankingInfo& b) {
        return a.firstRankValue > b.firstRankValue;
    }
    static bool sortByGuildRank(const GuildRankingInfo& a, const GuildRankingInfo& b) { return a.rank < b.rank; }

    void processSSendRankList(const pto::rank::SSendRankList& m);
    void processSSendGuildRankList(const pto::rank::SSendGuildRankList& m);
    void processSPetWeaponFriendRankInfo(const pto::rank::SSendPetWeaponFriendRankInfo& m);
    void processSGetTimeLimitedRankInfo(const pto::rank::SGetTimeLimitedRankInfo& m);
    // Keeps the page, fires CustomMapRankUpdate (IntArgs: the type), then hands it to the asks.
    void processSSendCustomMapRankList(const pto::rank::SSendCustomMapRankList& m);
    // Keeps the answer by the player it names, fires ShownEquipmentUpdate (StringArgs: the
    // player), then hands it to the asks.
    void processSGetShowEquipInfo(const pto::friends::SGetShowEquipInfo& m);

private:
    struct Scope {
        std::array<std::vector<RankingInfo>, kTypes> lists;
        std::array<int32_t, kTypes> selfRank;
        std::array<bool, kTypes> hasData;
    };
    const Scope& scope(bool global) const { return global ? m_global : m_local; }
    Scope& scope(bool global) { return global ? m_global : m_local; }

    void markUnreceived();

    Scope m_local;
    Scope m_global;
    int m_listHolders = 0;
    std::vector<GuildRankingInfo> m_globalGuildRankList;
    std::vector<GuildRankingInfo> m_localGuildRankList;
    std::vector<RankingInfo> m_petWeaponFriendRankList;
    std::unique_ptr<pto::rank::SGetTimeLimitedRankInfo> m_timeLimitedRankInfo;
    std::array<std::unique_ptr<pto::rank::SSendCustomMapRankList>, kMapRankTypes> m_mapRankLists;
    // Newest last, one per player.
    std::deque<std::pair<std::string, std::shared_ptr<const pto::friends::SGetShowEquipInfo>>> m_equipment;
    std::vector<data::LogicLink::Registration> m_handlers;
};
