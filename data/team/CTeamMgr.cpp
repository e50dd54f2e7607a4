/*
 * Holds the player's group state: the last member list, the last group-open message with the ids
 * taken from it, and the open invitations. Server messages update this state first and then fire
 * an event, so listeners can query the manager while handling it. Errors, bet items and incoming
 * invites are passed on without being stored. Leaving a group marks it as ended but keeps its ids;
 * Clear wipes them.
 */
#include "data/team/CTeamMgr.h"

#include "config/TableConfigs.h"
#include "config/fight/GameModeRecords.h"
#include "data/Neighbours.h"
#include "data/StoreEvents.h"
#include "data/StoreSlots.h"
#include "data/StoreTips.h"
#include "data/role/RoleInfoManager.h"
#include "data/text/TextConfigLoader.h"
#include "engine/base/DoorKeyRing.h"
#include "room/room.pb.h"
#include "util/TextFormatUtil.h"

const int g_iRefuseReason[2] = {40351, 40352};

namespace {

const char* text(int id) { return TextConfigLoader::s_pInstance.getTextByID(id); }

// The const_cast only fits the message into the untyped argument. Listeners must know the message
// type from the event they subscribed to.
void firePointer(StoreEventSet LogicEventSystem::*set, const void* message) {
    PointEventArgs args;
    args.pointer = const_cast<void*>(message);
    data::fireEvent(set, args);
}

}  // namespace

// The static's initializer runs once, and Init finishes before a caller gets the pointer. Init
// must therefore not call Instance itself, as re-entering the initializer is undefined behavior.
// The object is never deleted here.
CTeamMgr* CTeamMgr::Instance() {
    static CTeamMgr* instance = [] {
        auto* made = new CTeamMgr();
        made->Init();
        return made;
    }();
    return instance;
}

CTeamMgr::CTeamMgr() = default;

CTeamMgr::~CTeamMgr() { Deinit(); }

bool CTeamMgr::Init() {
    // A repeated Init would otherwise register the handlers a second time.
    Deinit();
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &CTeamMgr::processSGroupMemberInfo));
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &CTeamMgr::processSQuitGroup));
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &CTeamMgr::processSGroupOpen));
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &CTeamMgr::processSGroupInvite));
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &CTeamMgr::processSErrorCode));
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &CTeamMgr::processSSetBetItem));
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &CTeamMgr::processSGroupReject));
    return true;
}

void CTeamMgr::Deinit() {
    for (auto& r : m_handlers) data::LogicLink::off(engine::doors::key(), r);
    m_handlers.clear();
}

void CTeamMgr::Clear() {
    m_memberInfo.reset();
    m_mapType = kDefaultMapType;
    // The next account must not be "in a group" nor recover the old group's id.
    clearGroupOpenInfo();
    m_memberNum = 0;
    m_groupEnded = false;
    clearInvitations();
}

// The pointer leads into the invitation list and holds only until that list changes.
const pto::room::SGroupInvite* CTeamMgr::invitationOf(const std::string& inviterId) const {
    for (const auto& i : m_invitations)
        if (i.inviterid() == inviterId) return &i;
    return nullptr;
}

// Keeps one invitation per inviter: a newer one replaces the old in place, so the list order
// stays. The event fires in both cases, since the content changed.
void CTeamMgr::listInvitation(const pto::room::SGroupInvite& invite) {
    bool listed = false;
    for (auto& i : m_invitations)
        if (i.inviterid() == invite.inviterid()) {
            i = invite;
            listed = true;
        }
    if (!listed) m_invitations.push_back(invite);
    data::fireEvent(&LogicEventSystem::TeamInvitesChange);
}

// The event fires even when no invitation matched.
void CTeamMgr::dropInvitation(const std::string& inviterId) {
    std::erase_if(m_invitations, [&](const auto& i) { return i.inviterid() == inviterId; });
    data::fireEvent(&LogicEventSystem::TeamInvitesChange);
}

void CTeamMgr::clearInvitations() {
    m_invitations.clear();
    data::fireEvent(&LogicEventSystem::TeamInvitesChange);
}

// Resets the stored message together with the values copied from it. -1 stands for no id, but
// m_showGroupId uses 0.
void CTeamMgr::clearGroupOpenInfo() {
    m_groupOpen.reset();
    m_groupId = -1;
    m_mapId = -1;
    m_groupMatchArea = -1;
    m_showGroupId = 0;
}

void CTeamMgr::ClearTeamMessages() { data::Neighbour<data::ChatNeighbour>::get().clearTeamMessages(); }

int CTeamMgr::GetRefuseReason(int index) {
    // The cast turns a negative index into a large number, so one comparison covers both ends: -1
    // becomes 4294967295 and yields 0.
    return static_cast<unsigned>(index) < 2u ? g_iRefuseReason[index] : 0;
}

bool CTeamMgr::checkInMainSceneSysGame() const {
    if (!m_groupOpen) return false;
    // Unset protobuf submessages read as default instances, so this chain needs no presence
    // checks. The resulting id still has to match a config row to pass the next test.
    const auto mapId = static_cast<int32_t>(m_groupOpen->mapinfo().systemmapinfo().mapid());
    const auto* rec = zeph::xconf::TableConfigs::get<config::fight::GameOpenConfig>(mapId);
    if (rec == nullptr || rec->RoomType != 2) return false;
    const int t = rec->MapType;
    return t == 1 || t == 2 || t == 6 || t == 8;
}

void CTeamMgr::processSGroupMemberInfo(const pto::room::SGroupMemberInfo& message) {
    // The manager keeps its own copy, while the event below points at the received message. The
    // count is set before the event so that listeners read the new value.
    m_memberInfo = std::make_unique<pto::room::SGroupMemberInfo>(message);
    m_memberNum = message.members_size();
    GroupMemberInfoEventArgs args;
    args.message = &message;
    data::fireEvent(&LogicEventSystem::GroupMemberInfo, args);
}

// The toast appears only if the message names a user. m_groupOpen and the ids taken from it stay
// as they were; m_groupEnded records that the group is over.
void CTeamMgr::processSQuitGroup(const pto::room::SQuitGroup& message) {
    if (message.has_userid()) data::showTip(engine::doors::key(), text(kQuitToastText));
    ClearTeamMessages();
    m_memberNum = 0;
    m_groupEnded = true;
    // The lobby hides the room's growth-task tip on the event.
    const std::string userId = message.has_userid() ? message.userid() : std::string();
    // The argument points at the local string, so a listener has to copy the text to keep it.
    // Without a user id it is an empty string, not a null pointer.
    QuitGroupRoomEventArgs args;
    args.text = &userId;
    data::fireEvent(&LogicEventSystem::QuitGroupRoom, args);
}

// Only fields present in the message overwrite the stored ids, so an absent group id leaves the
// previous one in force. State is complete before the two events fire, the team view's first.
void CTeamMgr::processSGroupOpen(const pto::room::SGroupOpen& message) {
    m_groupOpen = std::make_unique<pto::room::SGroupOpen>(message);
    m_groupEnded = false;
    if (message.has_groupid()) m_groupId = static_cast<int32_t>(message.groupid());
    if (message.has_groupmatcharea()) m_groupMatchArea = static_cast<int32_t>(message.groupmatcharea());
    if (message.has_showgroupid()) m_showGroupId = static_cast<int32_t>(message.showgroupid());
    if (message.has_mapinfo()) {
        const auto& map = message.mapinfo();
        // A system map takes precedence over a custom one; with neither, m_mapId keeps its value.
        if (map.has_systemmapinfo())
            m_mapId = static_cast<int32_t>(map.systemmapinfo().mapid());
        else if (map.has_custommapinfo())
            m_mapId = static_cast<int32_t>(map.custommapinfo().mapid());
    }
    // In a group now: the invitations listed before are answered by it.
    clearInvitations();
    GroupOpenEventArgs args;
    args.message = &message;
    data::fireEvent(&LogicEventSystem::GroupOpenTeamView, args);
    data::fireEvent(&LogicEventSystem::GroupOpen, args);
}

// The invite is announced but not listed; it enters m_invitations through listInvitation.
void CTeamMgr::processSGroupInvite(const pto::room::SGroupInvite& message) {
    GroupInviteEventArgs args;
    args.message = &message;
    data::fireEvent(&LogicEventSystem::GroupInvite, args);
}

void CTeamMgr::processSErrorCode(const pto::room::SErrorCode& message) {
    firePointer(&LogicEventSystem::TeamErrorCode, &message);
}

void CTeamMgr::processSSetBetItem(const pto::room::SSetBetItem& message) {
    firePointer(&LogicEventSystem::SetBetItem, &message);
}

void CTeamMgr::processSGroupReject(const pto::room::SGroupReject& message) {
    if (data::StoreSlots::sceneType() != data::kSceneLobby) return;
    std::string reason;
    // A nonzero reason id wins over free text. Id 0 counts as none, so id 0 with content shows the
    // content, and with neither there is no tip.
    if (message.has_rejectreasonid() && message.rejectreasonid() != 0)
        reason = text(static_cast<int>(message.rejectreasonid()));
    else if (message.has_rejectreasoncontent())
        reason = message.rejectreasoncontent();
    else
        return;
    const std::string name = RoleInfoManager::getSimpleName(message.rejectname());
    data::showTip(engine::doors::key(), TextFormatUtil::getSingleton()->formatText(text(kRejectToastText), name, reason));
}
