#pragma once

// The group (team room) the player is in: the last group-open and member-info messages with
// the values screens read from them, and one logic event per team message of the room package.

#include <cstdint>
#include <memory>
#include <vector>

#include "data/LogicLink.h"

namespace pto::room {
class SGroupOpen;
class SGroupMemberInfo;
class SQuitGroup;
class SGroupInvite;
class SErrorCode;
class SSetBetItem;
class SGroupReject;
}  // namespace pto::room

// Text ids of the reasons a player may give when refusing an invitation.
extern const int g_iRefuseReason[2];

class CTeamMgr {
public:
    static constexpr int kQuitToastText = 527;
    static constexpr int kRejectToastText = 40361;
    static constexpr int kDefaultMapType = 2;

    // Constructed and registered on first use.
    static CTeamMgr* Instance();

    CTeamMgr();
    virtual ~CTeamMgr();

    bool Init();
    void Deinit();
    void Clear();
    void clearGroupOpenInfo();

    virtual const pto::room::SGroupMemberInfo* getSGroupMemberInfo() const { return m_memberInfo.get(); }
    virtual int getGroupMemberNum() const { return m_memberNum; }
    const pto::room::SGroupOpen* getSGroupOpen() const { return m_groupOpen.get(); }

    // The server ended the player's group since its last group-open: no room opens on it.
    bool groupEnded() const { return m_groupEnded; }
    static void ClearTeamMessages();
    static int GetRefuseReason(int index);
    bool checkInMainSceneSysGame() const;

    void processSGroupMemberInfo(const pto::room::SGroupMemberInfo& message);
    void processSQuitGroup(const pto::room::SQuitGroup& message);
    void processSGroupOpen(const pto::room::SGroupOpen& message);
    void processSGroupInvite(const pto::room::SGroupInvite& message);
    void processSErrorCode(const pto::room::SErrorCode& message);
    void processSSetBetItem(const pto::room::SSetBetItem& message);
    void processSGroupReject(const pto::room::SGroupReject& message);

    int32_t m_groupId = -1;
    int32_t m_mapId = -1;
    int32_t m_groupMatchArea = -1;
    int32_t m_showGroupId = 0;
    std::unique_ptr<pto::room::SGroupOpen> m_groupOpen;
    std::unique_ptr<pto::room::SGroupMemberInfo> m_memberInfo;
    int32_t m_memberNum = 0;
    // Written by the team room screen when the map is switched.
    int32_t m_mapType = kDefaultMapType;

private:
    bool m_groupEnded = false;
    std::vector<data::LogicLink::Registration> m_handlers;
};
