/*
 * Holds the sign-in state in public fields that the two message handlers write, reached through a
 * shared static instance, with the handler registrations kept privately between init and
 * unregisterHandlers.
 */
#pragma once

// The seven-day sign-in: days signed, whether today can be signed, and each day's reward.

#include <cstdint>
#include <vector>

#include "activity/activity.pb.h"
#include "data/LogicLink.h"

class SevenDaysInfoManager {
public:
    // Compared with the code of SResultCode; the two constants below are text ids for getTextByID,
    // not result codes.
    static constexpr int kSigned = 1000;
    static constexpr int kSignedText = 16;
    static constexpr int kFailedText = 17;

    static SevenDaysInfoManager s_pSevenDaysInfoManager;

    SevenDaysInfoManager() = default;
    ~SevenDaysInfoManager();

    void init();
    void unregisterHandlers();
    void clear();

    void processSSevenDayActivityInfo(const pto::activity::SSevenDayActivityInfo& message);
    void processSResultCode(const pto::activity::SResultCode& message);

    std::vector<pto::activity::SSevenDayActivityInfo_DayReward> m_dayRewards;
    int32_t m_signTimes = 0;
    bool m_todayCanSign = false;

private:
    std::vector<data::LogicLink::Registration> m_handlers;
};
