/*
 * Holds what the team rooms share: the window, the group's identity, the captain, ready status and
 * leaving. Server notices and window events are registered in init, while initLayer takes the
 * group and map from the opening message and builds the window, so init has to come first. Chat,
 * voice and invitations are passed on to comms, which also supplies the member list that
 * drawMembers turns into selfIsCaptain, memberCount and the captain's slot. Requests go to the
 * server from the button handlers, and a room closes either after its own quit request or on the
 * group's quit notice.
 */
#include "ui/common/AskKinds.h"
#include "ui/features/teamroom/CreateTeamBase.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "ui/neighbours/ChatWindowCalls.h"

#include "data/ServerSettings.h"
#include "data/role/RoleInfoManager.h"
#include "data/team/CTeamMgr.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "events/LogicEventSystem.h"
#include "platform/VoiceMgr.h"
#include "room/room.pb.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/neighbours/ChatWindowCalls.h"
#include "ui/neighbours/EnhanceCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/SocialCalls.h"
#include "ui/neighbours/TeamRoomCalls.h"

namespace {

constexpr const char* kDestroyKey = "DestroySelf";

using ui::neighbours::Neighbour;

}  // namespace

using matchflow::find;

// The flag decides whether the three-player cards are built and drawn, and how GetMaxMemberCount
// finds its number.
CreateTeamBase::CreateTeamBase(bool threePlayer) : threePlayerLayout(threePlayer) {}

// Virtual calls no longer reach a derived class at this point, and the qualified name says so. An
// earlier deinit does no harm, as the second run returns at once.
CreateTeamBase::~CreateTeamBase() { CreateTeamBase::deinit(); }

bool CreateTeamBase::init() {
    // On failure nothing has been registered and comms has not been started.
    if (!engine::Layer::init()) return false;
    // What the server or another window tells the room unasked; each calls the virtual reaction.
    // The group's members reach every member, whoever asked.
    m_notices.onStateEvent(&LogicEventSystem::GroupMemberInfo,
                      [this](const LogicEventArgs& a) { comms.noticeMemberList(a, noticedCaptain_); });
    // The group is gone for every member, whoever left it.
    m_notices.onStateEvent(&LogicEventSystem::QuitGroupRoom, [this](const LogicEventArgs& a) { onQuitGroupRoom(a); });
    // A member joining is the group's state, whoever asked.
    m_notices.onStateEvent(&LogicEventSystem::JoinTeamRoom, [this](const LogicEventArgs& a) { onJoinTeamRoom(a); });
    m_notices.onEvent(&LogicEventSystem::CustomInviteMsgEdit,
                      [this](const LogicEventArgs& a) { onCustomInviteMsgEditComplete(a); });
    m_notices.onEvent(&LogicEventSystem::EnhancePanelClosed, [this](const LogicEventArgs& a) { onCloseEnhancePanel(a); });
    comms.init();
    return true;
}

void CreateTeamBase::drawRoom() {
    // The room keeps no member list of its own: drawMembers runs as a callback with the list it is
    // handed.
    comms.drawRoom([this](const pto::room::SGroupMemberInfo& members) { drawMembers(members); });
}

void CreateTeamBase::update(float dt) { comms.tick(dt); }

// The chat strip, voice and invitations live in the shared component.
void CreateTeamBase::initChat(engine::Node* panel) { comms.initChat(panel); }
void CreateTeamBase::loadQuickMessage() { comms.loadQuickMessage(); }
void CreateTeamBase::onClickSendMessageButton(engine::Ref* s, TouchType t) { comms.onClickSendMessageButton(s, t); }
void CreateTeamBase::onClickQuickMessageButton(engine::Ref* s, TouchType t) { comms.onClickQuickMessageButton(s, t); }
void CreateTeamBase::onClickSendQuickMessageButton(engine::Ref* s, TouchType t) {
    comms.onClickSendQuickMessageButton(s, t);
}
bool CreateTeamBase::onJoinTeamRoom(const LogicEventArgs& args) { return comms.onJoinTeamRoom(args); }
void CreateTeamBase::onClickMicButton(engine::Ref* s, TouchType t) { comms.onClickMicButton(s, t); }
void CreateTeamBase::onClickSpeakerButton(engine::Ref* s, TouchType t) { comms.onClickSpeakerButton(s, t); }
void CreateTeamBase::initFriend(engine::Node* panel) { comms.initFriend(panel); }
void CreateTeamBase::loadOnlineFans(int tab, bool refresh) { comms.loadOnlineFans(tab, refresh); }
void CreateTeamBase::onClickGlobalInviteButton(engine::Ref* s, TouchType t) { comms.onClickGlobalInviteButton(s, t); }
void CreateTeamBase::onClickTabInviteTypeButton(engine::Ref* s, TouchType t) { comms.onClickTabInviteTypeButton(s, t); }
void CreateTeamBase::onClickInviteFriendButton(engine::Ref* s, TouchType t) { comms.onClickInviteFriendButton(s, t); }
bool CreateTeamBase::onCustomInviteMsgEditComplete(const LogicEventArgs& args) {
    return comms.onCustomInviteMsgEditComplete(args);
}
bool CreateTeamBase::onFriendInfoUpdate(const LogicEventArgs& args) { return comms.onFriendInfoUpdate(args); }
bool CreateTeamBase::onLatestPlayerInfoUpdate(const LogicEventArgs& args) { return comms.onLatestPlayerInfoUpdate(args); }

void CreateTeamBase::onClickPlayerInfoButton_impl(engine::Ref* sender, TouchType type) {
    // The qualified name runs TeamRoomCommsHost's own version and passes by any override in
    // commsHooks.
    commsHooks.TeamRoomCommsHost::onInviteRowProfile(sender, type);
}

void CreateTeamBase::CommsHooks::fillInviteMap(pto::room::CGroupInvite& invite) const {
    // Going through 32 unsigned bits first fills the upper half of the wide field with zeros. An
    // id of -1 would be sent as 4294967295, where a direct cast would set all 64 bits.
    invite.mutable_mapinfo()->mutable_systemmapinfo()->set_mapid(
        static_cast<uint64_t>(static_cast<uint32_t>(room_.mapInfo.mapId)));
}

// Builds the JSON with a writer because a map name may hold quotes or other characters that need
// escaping.
std::string CreateTeamBase::worldInvitePayload() const {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    const std::string name = mapInfo.GetMapName();
    const std::string& self = RoleInfoManager::s_Instance.m_selfInfo.userId;
    w.StartObject();
    w.Key("type");
    w.Int(TeamRoomComms::kInviteMsgType);
    w.Key("value");
    // groupId is stored signed, so an id above 2147483647 is negative in memory. The cast brings
    // it back: 3000000000 is kept as -1294967296 and written as 3000000000 again.
    w.Uint(static_cast<unsigned>(groupId));
    w.Key("sender");
    w.String(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
    w.Key("maptype");
    w.Int(mapInfo.kind);
    w.Key("inviteuserid");
    w.String(self.c_str(), static_cast<rapidjson::SizeType>(self.size()));
    w.EndObject();
    // Copies the text out, since the buffer is destroyed when the function returns.
    return std::string(buffer.GetString(), buffer.GetSize());
}

// A layout that fails to load is logged and still answered with true, so a derived room must test
// rootNode before it uses the window. With a null message the group and map fields keep the values
// they had.
bool CreateTeamBase::initLayer(const pto::room::SGroupOpen* open, const std::string& layoutPath) {
    if (open != nullptr) {
        groupId = static_cast<int32_t>(open->groupid());
        // Has to precede the title text below, which takes the map's name from mapInfo.
        mapInfo.SetMapInfo(open->mapinfo());
        // The field is optional. When it is absent, showGroupId stays unchanged instead of being
        // overwritten with the message's default.
        if (open->has_showgroupid()) showGroupId = open->showgroupid();
    }
    rootNode = HelpFunc::CreateUINode(layoutPath, true);
    if (rootNode == nullptr) {
        engine::log("CreateTeamBase: %s does not load\n", layoutPath.c_str());
        return true;
    }
    addChild(rootNode, 0, kWindowName);
    matchflow::setText(rootNode, "Root/Wnd/Title/Tag", mapInfo.GetMapName());
    matchflow::bind(rootNode, "Root/Wnd/Btn_Close", [this](engine::Ref* s, TouchType t) { onClickLeaveButton(s, t); });
    comms.bindGlobalInvite(rootNode, "Root/Wnd/Btn_Invite");
    matchflow::bind(rootNode, "Root/Wnd/Btn_Play", [this](engine::Ref* s, TouchType t) { onClickStartGameButton(s, t); });
    ui::common::addBackKeyListener(this, [this] { leave(); });
    if (threePlayerLayout) initPlayerInfoLayerFor3P();
    return true;
}

void CreateTeamBase::deinit() {
    if (deinitDone_) return;
    // Set before comms is closed, so a call that comes back here during the closing returns at
    // once.
    deinitDone_ = true;
    comms.deinit();
}

// Rebuilds the captain's data from each list. Both fields are cleared first, so after a change of
// captain the old one does not linger, and a list without a captain leaves slot 0 empty and
// Btn_Play hidden.
void CreateTeamBase::drawMembers(const pto::room::SGroupMemberInfo& members) {
    const pto::room::SGroupMemberInfo* m = &members;
    groupMatchArea = static_cast<int32_t>(m->groupmatcharea());
    memberCount = m->members_size();
    // A list without a password clears the stored one.
    roomPassword = m->has_passwd() ? m->passwd() : std::string();
    selfIsCaptain = false;
    positionUserIds[0].clear();
    const std::string& self = RoleInfoManager::s_Instance.m_selfInfo.userId;
    for (const auto& member : m->members()) {
        if (!member.iscaptain()) continue;
        if (member.userid() == self) selfIsCaptain = true;
        positionUserIds[0] = member.userid();
    }
    matchflow::setVisible(rootNode, "Root/Wnd/Btn_Play", selfIsCaptain);
    if (threePlayerLayout) drawMembersFor3P(members);
}

bool CreateTeamBase::onQuitGroupRoom(const LogicEventArgs&) {
    // The window is taken down after kDestroyDelay and not inside the notice itself.
    scheduleOnce(
        [this](float) {
            // Removal may release the last reference to the room. This one keeps it alive until
            // the callback has finished.
            engine::RefPtr<CreateTeamBase> keep(this);
            removeFromParentAndCleanup(true);
        },
        kDestroyDelay, kDestroyKey);
    return true;
}

// Follows onClickSwitchEquipButton: once the panel is closed, the choice made there is compared
// with the cards drawn in the room and sent if it differs.
bool CreateTeamBase::onCloseEnhancePanel(const LogicEventArgs&) {
    if (!CheckAndSendCGroupUpdate(selfMemberCard, static_cast<uint32_t>(groupId)))
        engine::log("CreateTeamBase: the carried-card update was not sent\n");
    return true;
}

// There are three sources. Outside the three-player layout the number is fixed. A map of kind
// kMapFile asks the team room calls, with a negative answer turned into 0. Other maps give the
// camp count from their own values.
int CreateTeamBase::GetMaxMemberCount() const {
    if (!threePlayerLayout) return kUnthreeMaxMembers;
    if (mapInfo.kind == SMapInfo::kMapFile) {
        const int max = Neighbour<ui::neighbours::TeamRoomCalls>::get().playLevelFirstTeamMax();
        return max > 0 ? max : 0;
    }
    return mapInfo.GetInt("V_I_Value_Camp1Count");
}

// If the request is not sent, the room stays open so that the player can try again. Once it is
// sent, the window goes at once without waiting for the server's answer.
void CreateTeamBase::leave() {
    if (!matchflow::sendOrTip(pto::room::CQuitGroup())) return;
    // Holds the room until this function returns, because removal may drop the last reference.
    engine::RefPtr<CreateTeamBase> keep(this);
    removeFromParentAndCleanup(true);
}

// The sender is not used, which lets the activity room call this from its back key listener with a
// null sender and TouchType::Ended.
void CreateTeamBase::onClickLeaveButton(engine::Ref*, TouchType type) {
    if (type == TouchType::Ended) leave();
}

void CreateTeamBase::onClickReadyButton(engine::Ref*, TouchType type) {
    if (type == TouchType::Ended) SendReadyStatus(true);
}

void CreateTeamBase::onClickCancelReadyButton(engine::Ref*, TouchType type) {
    if (type == TouchType::Ended) SendReadyStatus(false);
}

void CreateTeamBase::onClickStartGameButton(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    ui::common::roomMatchAsk().ask(m_asker, {}, pto::room::CGroupMatchUp(), {},
                                   {.wait = matchflow::text(kTextLinking), .waitHidesItself = true});
}

void CreateTeamBase::onClickSwitchEquipButton(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    Neighbour<ui::neighbours::EnhanceCalls>::get().openEnhancePanel(1, 2, 0, -1, this);
    // A player who goes to change equipment stops counting as ready, and has to press ready again
    // afterwards.
    SendReadyStatus(false);
}

bool CreateTeamBase::SendReadyStatus(bool ready) {
    pto::room::CSetReadyStatus m;
    m.set_ready(ready);
    return matchflow::sendOrTip(m);
}

// Each cell's tag is compared with the choice for its type, and a choice of 0 is not a difference.
// With tags 11, 12 and 13 and choices 11, 0 and 15, the first is equal, the second is ignored and
// the third makes the result true. Missing cells are skipped.
bool CreateTeamBase::CheckEquipUpdate(engine::Node* cardNode) {
    if (cardNode == nullptr) return false;
    auto& enhance = Neighbour<ui::neighbours::EnhanceCalls>::get();
    for (int i = 0; i < 3; ++i) {
        engine::Node* cell = cardNode->getChildByName("Cell_" + std::to_string(i + 1));
        if (cell == nullptr) continue;
        const int chosen = enhance.mainChooseEnhance(kEnhanceTypes[i]);
        if (chosen != 0 && chosen != cell->getTag()) return true;
    }
    return false;
}

bool CreateTeamBase::CheckAndSendCGroupUpdate(engine::Node* cardNode, uint32_t id) {
    // True covers two outcomes, nothing to send and sent. Only a failed send gives false, which is
    // what onCloseEnhancePanel logs.
    if (!CheckEquipUpdate(cardNode)) return true;
    pto::room::CGroupUpdate m;
    m.set_groupid(id);
    // The store keeps a signed 32-bit map id; the wire field is 64 bits wide.
    m.set_mapid(static_cast<uint64_t>(static_cast<int64_t>(CTeamMgr::Instance()->m_mapId)));
    return data::LogicLink::send(m);
}
