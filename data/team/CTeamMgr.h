#pragma once

// The group (team room) the player is in: the last group-open and member-info messages with
// the values screens read from them, and one logic event per team message of the room package;
// the team invitations the lobby lists, one per inviter (TeamInvitesChange on every change of
// them; a group opened or a logout ends them).

#include <cstdint>
#include <memory>
#include <string>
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

    // The invitations listed, in the order their inviters first invited.
    const std::vector<pto::room::SGroupInvite>& invitations() const { return m_invitations; }
    // The inviter's invitation, or null.
    const pto::room::SGroupInvite* invitationOf(const std::string& inviterId) const;
    // Lists an invitation, in place of the inviter's earlier one.
    void listInvitation(const pto::room::SGroupInvite& invite);
    void dropInvitation(const std::string& inviterId);
    void clearInvitations();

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
    std::vector<pto::room::SGroupInvite> m_invitations;
    std::vector<data::LogicLink::Registration> m_handlers;
};
