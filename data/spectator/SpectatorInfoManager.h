#pragma once

// Live spectating: the matches open for watching, the players watching the match on screen
// and the praises they gave.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data/LogicLink.h"
#include "room/room.pb.h"

class SpectatorInfoManager {
public:
    static constexpr int kPraiseToastText = 723;

    static SpectatorInfoManager s_Instance;

    SpectatorInfoManager() = default;
    ~SpectatorInfoManager();
    SpectatorInfoManager(const SpectatorInfoManager&) = delete;
    SpectatorInfoManager& operator=(const SpectatorInfoManager&) = delete;

    void init();
    void unregisterHandlers();
    void clear();

    // Keeps an existing entry of the same user id as it is.
    void addOBPlayerInfo(const pto::room::OBPlayerInfo& info);
    void removeOBPlayerInfo(std::string userId);

    void processSMatchObListResponse(const pto::room::SMatchObListResponse& message);
    void processSMatchObservePlayerEnter(const pto::room::SMatchObservePlayerEnter& message);
    void processSMatchObservePlayerLeave(const pto::room::SMatchObservePlayerLeave& message);
    void processSMatchObservePraise(const pto::room::SMatchObservePraise& message);

    // A list the server sent since the last clear; false after a logout's clear, whose
    // ObListUpdate empties an open live window but opens none.
    bool hasList() const { return m_hasList; }

    std::vector<pto::room::SMatchObListResponse_OBInfo> m_obList;
    std::map<std::string, pto::room::OBPlayerInfo> m_obPlayers;
    int32_t m_obPraiseCount = 0;

private:
    bool m_hasList = false;
    std::vector<data::LogicLink::Registration> m_handlers;
};
