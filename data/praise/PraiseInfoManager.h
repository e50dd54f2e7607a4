#pragma once

// Who praised a player, as the profile screen pages through it: every page received, ten
// lines each, kept by page number until the data is cleared.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/LogicLink.h"
#include "friends/friends.pb.h"

struct PraiseLineInfo {
    std::string userId;
    std::string nickName;
    int32_t praiseNum = 0;
    int32_t headIcon = 1;
    std::string customHeadIcon;
    int32_t vipLevel = 0;
    bool frozen = false;
};

struct PraisePageInfo {
    static constexpr int kLines = 10;
    std::array<PraiseLineInfo, kLines> lines;
    int32_t count = 0;
};

class PraiseInfoManager {
public:
    static constexpr int kTextNotSent = 3004;
    static PraiseInfoManager s_Instance;

    PraiseInfoManager() = default;
    ~PraiseInfoManager();
    PraiseInfoManager(const PraiseInfoManager&) = delete;
    PraiseInfoManager& operator=(const PraiseInfoManager&) = delete;

    void init();
    void unregisterHandlers();
    // Drops every page and the total, and tells the open praise list.
    void clear();

    // False when the request was not queued (tip 3004 shown).
    bool sendGetPraiseList(const std::string& userId, int rankBegin, int rankEnd);
    void processSSendPraiseList(const pto::friends::SSendPraiseList& m);

    bool getHaveInfoByPage(int64_t page) const;
    const PraisePageInfo* getPraiseInfoByPage(int64_t page) const;
    int32_t totalNum() const { return m_totalNum; }

private:
    std::map<int64_t, std::unique_ptr<PraisePageInfo>> m_pages;
    int32_t m_totalNum = 0;
    data::LogicLink::Registration m_handler;
};
