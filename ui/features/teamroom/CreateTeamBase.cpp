#include "ui/features/teamroom/CreateTeamBase.h"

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
constexpr int kVoiceQuitTimeoutMs = 5000;

using ui::neighbours::Neighbour;

LogicEventSystem* events() { return Singleton<LogicEventSystem>::ms_Singleton; }

bool emptyId(const std::string& id) { return id.size() <= 1; }

}  // namespace

using matchflow::find;

CreateTeamBase::CreateTeamBase(bool threePlayer) : threePlayerLayout(threePlayer) {}

CreateTeamBase::~CreateTeamBase() { CreateTeamBase::deinit(); }

bool CreateTeamBase::init() {
    if (!engine::Layer::init()) return false;
    if (auto* e = events()) {
        // Each calls the virtual reaction, so a derived room's override receives the event.
        e->FriendListChange.RegisterCallback(this, [this](const LogicEventArgs& a) { return onFriendInfoUpdate(a); });
        e->OnlinePlayerListUpdate.RegisterCallback(this,
                                                   [this](const LogicEventArgs& a) { return onLatestPlayerInfoUpdate(a); });
        e->GroupMemberInfo.RegisterCallback(this, [this](const LogicEventArgs& a) { return onGroupMemberInfo(a); });
        e->QuitGroupRoom.RegisterCallback(this, [this](const LogicEventArgs& a) { return onQuitGroupRoom(a); });
        e->ChatMessageUpdate.RegisterCallback(this, [this](const LogicEventArgs& a) { return onGetMessage(a); });
        e->JoinTeamRoom.RegisterCallback(this, [this](const LogicEventArgs& a) { return onJoinTeamRoom(a); });
        if (e->CustomInviteMsgEdit)
            e->CustomInviteMsgEdit->RegisterCallback(
                this, [this](const LogicEventArgs& a) { return onCustomInviteMsgEditComplete(a); });
        e->EnhancePanelClosed.RegisterCallback(this, [this](const LogicEventArgs& a) { return onCloseEnhancePanel(a); });
    }
    auto& social = Neighbour<ui::neighbours::SocialCalls>::get();
    for (int kind : {2, 1})
        if (social.latestPlayers(kind, false) == nullptr) social.latestPlayers(kind, true);
    worldChatLevelLimit = data::serverSettingInt(kWorldChatLevelRow, 0);
    return true;
}

void CreateTeamBase::update(float dt) {
    if (!inVoiceRoom) return;
    if (CVoiceMgr* voice = CVoiceMgr::Instance()) voice->Update(dt);
}

bool CreateTeamBase::voiceAvailable() { return CVoiceMgr::s_bOpen && CVoiceMgr::s_bOpenTalking; }

void CreateTeamBase::initChat(engine::Node* panel) {
    if (panel == nullptr) return;
    chatPanel = panel;
    matchflow::bind(panel, "Btn_Quick", [this](engine::Ref* s, TouchType t) { onClickQuickMessageButton(s, t); });
    loadQuickMessage();
    matchflow::bind(panel, "Btn_Enter", [this](engine::Ref* s, TouchType t) { onClickSendMessageButton(s, t); });
    matchflow::bind(panel, "Chat", [this](engine::Ref* s, TouchType t) { onClickMicButton(s, t); });
    matchflow::bind(panel, "Speaker", [this](engine::Ref* s, TouchType t) { onClickSpeakerButton(s, t); });
    for (const char* name : {"Chat", "Speaker"})
        if (engine::Node* b = find(panel, name)) {
            HelpFunc::SetButtonBright(b, false);
            b->setVisible(voiceAvailable());
        }
}

void CreateTeamBase::loadQuickMessage() {
    engine::Node* quick = find(chatPanel, "QuickTalk");
    if (quick == nullptr) return;
    quick->setVisible(false);
    matchflow::bind(quick, "Space", [this](engine::Ref* s, TouchType t) { onClickQuickMessageButton(s, t); });
    auto* list = find<engine::ui::ListView>(quick, "List");
    auto* cell = find<engine::ui::Widget>(quick, "Cell");
    if (list == nullptr || cell == nullptr) return;
    list->removeAllItems();
    list->setItemModel(cell);
    for (int i = 0; i < kQuickMessageCount; ++i) {
        list->pushBackDefaultItem();
        engine::ui::Widget* row = list->getItems().back();
        const int textId = kQuickMessageFirst + i;
        row->addTouchEventListener([this](engine::Ref* s, TouchType t) { onClickSendQuickMessageButton(s, t); });
        row->setTag(textId);
        row->setVisible(true);
        matchflow::setText(row, "Tag", matchflow::text(textId));
    }
}

void CreateTeamBase::onClickSendMessageButton(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    removeChildByName(kChatWindowName, true);
    if (engine::Node* chat = korvo_util::Neighbour<ui::neighbours::ChatWindowCalls>::get().makeChat(0, 3, false))
        addChild(chat, kChatWindowZOrder, kChatWindowName);
}

void CreateTeamBase::onClickQuickMessageButton(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    if (engine::Node* quick = find(chatPanel, "QuickTalk")) quick->setVisible(!quick->isVisible());
}

void CreateTeamBase::onClickSendQuickMessageButton(engine::Ref* sender, TouchType type) {
    if (type != TouchType::Ended) return;
    auto* row = dynamic_cast<engine::Node*>(sender);
    if (row == nullptr) return;
    if (!Neighbour<ui::neighbours::SocialCalls>::get().sendChatMessage(
            kTeamChannel, kTeamChannel, std::string(), std::to_string(row->getTag()),
            RoleInfoManager::s_Instance.m_selfInfo.nickName))
        matchflow::tipText(matchflow::kTextNotSent);
    matchflow::setVisible(chatPanel, "QuickTalk", false);
}

bool CreateTeamBase::onGetMessage(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const GetMessageEventArgs*>(&args);
    if (a == nullptr || a->channel != kTeamChannel) return true;
    auto* list = find<engine::ui::ListView>(chatPanel, "List");
    auto* cell = find<engine::ui::Widget>(chatPanel, "Cell");
    if (list == nullptr || cell == nullptr) return true;
    const std::string nick = a->text1 != nullptr ? *a->text1 : std::string();
    const std::string senderId = a->text4 != nullptr ? *a->text4 : std::string();
    std::string line = a->text2 != nullptr ? *a->text2 : std::string();
    const std::string name = RoleInfoManager::getSimpleName(nick) + ":";
    // Lines merge by the sender's user id: two players may share a display name.
    if (!list->getItems().empty()) {
        engine::ui::Widget* last = list->getItems().back();
        auto* content = dynamic_cast<engine::ui::Text*>(last->getChildByName("Content"));
        if (content != nullptr && !senderId.empty() && last->getStringTag() == senderId) {
            line = content->getString() + "\n" + line;
            list->removeLastItem();
        }
    }
    const bool own = !senderId.empty() && senderId == RoleInfoManager::s_Instance.m_selfInfo.userId;
    auto* nameLabel = engine::ui::Text::create(name, "", 20);
    auto* lineLabel = engine::ui::Text::create(line, "", 20);
    engine::ui::Widget* item = cell->clone();
    item->setVisible(true);
    item->setStringTag(senderId);
    const float width = item->getContentSize().width;
    if (lineLabel->getContentSize().width > width)
        lineLabel->setTextAreaSize({width, lineLabel->getContentSize().height});
    nameLabel->setTextColor(own ? engine::Color4B(255, 212, 97, 255) : engine::Color4B(138, 186, 255, 255));
    lineLabel->setTextColor(engine::Color4B(202, 252, 255, 255));
    const float lineHeight = lineLabel->getContentSize().height;
    lineLabel->setAnchorPoint({0, 0});
    lineLabel->setPosition({0, 0});
    lineLabel->setName("Content");
    nameLabel->setAnchorPoint({0, 0});
    nameLabel->setPosition({0, lineHeight});
    nameLabel->setName("UserName");
    item->setContentSize({width, lineHeight + 20});
    item->addChild(lineLabel);
    item->addChild(nameLabel);
    list->pushBackCustomItem(item);
    list->jumpToBottom();
    return true;
}

void CreateTeamBase::drawVoiceButton(const char* name, bool bright) {
    if (engine::Node* b = find(chatPanel, name)) HelpFunc::SetButtonBright(b, bright);
}

void CreateTeamBase::voiceStepsOf(const pto::room::SGroupMemberInfo& m) {
    if (m.has_mapinfo()) {
        matchflow::setVisible(chatPanel, "Chat", voiceAvailable());
        matchflow::setVisible(chatPanel, "Speaker", voiceAvailable());
    }
    CVoiceMgr* voice = CVoiceMgr::Instance();
    if (m.has_ymtalkserverinfo() && voice != nullptr) {
        const auto& info = m.ymtalkserverinfo();
        voice->SetRoomServerInfo(static_cast<int>(info.serverzone()), static_cast<int>(info.serverregion()),
                                 info.has_regionname() ? info.regionname() : std::string());
    }
    if (memberCount >= 2 && !inVoiceRoom && m.openmic() && voice != nullptr) {
        voice->SwitchMode(VoiceMode{0});
        voice->JoinTeamRoom("group_" + std::to_string(groupId), kVoiceJoinTimeoutMs);
        inVoiceRoom = true;
    }
}

bool CreateTeamBase::onJoinTeamRoom(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const IntArgs*>(&args);
    inVoiceRoom = a != nullptr && a->value == 1;
    if (inVoiceRoom) {
        auto& settings = engine::UserDefault::getInstance();
        const bool speakerDefault = voiceAvailable() && CVoiceMgr::s_bDefaultTalking;
        if (settings.getBoolForKey(kSpeakerKey, speakerDefault)) {
            if (CVoiceMgr* voice = CVoiceMgr::Instance()) {
                speakerOpen = voice->OpenSpeaker() == 0;
                if (speakerOpen && settings.getBoolForKey(kMicKey, false)) micOpen = voice->OpenMic() == 0;
            } else {
                speakerOpen = false;
            }
        }
    } else {
        micOpen = speakerOpen = false;
    }
    drawVoiceButton("Speaker", speakerOpen);
    drawVoiceButton("Chat", micOpen);
    return true;
}

void CreateTeamBase::onClickMicButton(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    if (!inVoiceRoom && memberCount <= 1) {
        matchflow::tipText(kTextAlone);
        return;
    }
    if (micClickLocked) {
        matchflow::tipText(kTextMicTooFast);
        return;
    }
    micClickLocked = true;
    scheduleOnce([this](float) { micClickLocked = false; }, kMicLockSeconds, kMicLockKey);
    if (CVoiceMgr* voice = CVoiceMgr::Instance()) {
        if (micOpen) {
            voice->CloseMic();
            micOpen = false;
        } else if (speakerOpen) {
            if (inVoiceRoom)
                micOpen = voice->OpenMic() == 0;
            else
                // Outside the voice room the server opens it: the switch follows a sent request.
                micOpen = matchflow::sendOrTip(pto::room::COpenMic());
        } else {
            matchflow::tipText(kTextSpeakerOff);
        }
    }
    drawVoiceButton("Chat", micOpen);
    engine::UserDefault::getInstance().setBoolForKey(kMicKey, micOpen);
}

void CreateTeamBase::onClickSpeakerButton(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    if (!inVoiceRoom && memberCount <= 1) {
        matchflow::tipText(kTextAlone);
        return;
    }
    if (CVoiceMgr* voice = CVoiceMgr::Instance()) {
        if (speakerOpen) {
            voice->CloseSpeaker();
            speakerOpen = false;
            if (micOpen) {
                micOpen = false;
                if (inVoiceRoom) voice->CloseMic();
                drawVoiceButton("Chat", false);
                engine::UserDefault::getInstance().setBoolForKey(kMicKey, false);
            }
        } else {
            speakerOpen = true;
            if (inVoiceRoom) speakerOpen = voice->OpenSpeaker() == 0;
        }
    }
    drawVoiceButton("Speaker", speakerOpen);
    engine::UserDefault::getInstance().setBoolForKey(kSpeakerKey, speakerOpen);
}

bool CreateTeamBase::initLayer(const pto::room::SGroupOpen* open, const std::string& layoutPath) {
    if (open != nullptr) {
        groupId = static_cast<int32_t>(open->groupid());
        mapInfo.SetMapInfo(open->mapinfo());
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
    globalInviteButton = find<engine::ui::Button>(rootNode, "Root/Wnd/Btn_Invite");
    if (globalInviteButton != nullptr) {
        globalInviteButton->addTouchEventListener([this](engine::Ref* s, TouchType t) { onClickGlobalInviteButton(s, t); });
        globalInviteLabel = dynamic_cast<engine::ui::Text*>(globalInviteButton->getChildByName("Tag"));
        if (globalInviteLabel != nullptr) globalInviteLabelText = globalInviteLabel->getString();
    }
    matchflow::bind(rootNode, "Root/Wnd/Btn_Play", [this](engine::Ref* s, TouchType t) { onClickStartGameButton(s, t); });
    ui::common::addBackKeyListener(this, [this] { leave(); });
    if (threePlayerLayout) initPlayerInfoLayerFor3P();
    return true;
}

void CreateTeamBase::deinit() {
    if (deinitDone_) return;
    deinitDone_ = true;
    if (inviteCellTemplate != nullptr) {
        inviteCellTemplate->release();
        inviteCellTemplate = nullptr;
    }
    if (auto* e = events()) {
        e->FriendListChange.UnRegisterCallback(this);
        e->OnlinePlayerListUpdate.UnRegisterCallback(this);
        e->GroupMemberInfo.UnRegisterCallback(this);
        e->QuitGroupRoom.UnRegisterCallback(this);
        e->ChatMessageUpdate.UnRegisterCallback(this);
        e->JoinTeamRoom.UnRegisterCallback(this);
        if (e->CustomInviteMsgEdit) e->CustomInviteMsgEdit->UnRegisterCallback(this);
        e->EnhancePanelClosed.UnRegisterCallback(this);
    }
    if (inVoiceRoom) {
        if (CVoiceMgr* voice = CVoiceMgr::Instance()) voice->QuitTeamRoom(kVoiceQuitTimeoutMs);
        inVoiceRoom = micOpen = speakerOpen = false;
    }
}

const pto::room::SGroupMemberInfo* CreateTeamBase::memberListOf(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const GroupMemberInfoEventArgs*>(&args);
    return a != nullptr ? a->message : nullptr;
}

bool CreateTeamBase::onGroupMemberInfo(const LogicEventArgs& args) {
    const pto::room::SGroupMemberInfo* m = memberListOf(args);
    if (m == nullptr) {
        engine::log("CreateTeamBase: a member list event without its message\n");
        return true;
    }
    groupMatchArea = static_cast<int32_t>(m->groupmatcharea());
    memberCount = m->members_size();
    roomPassword = m->has_passwd() ? m->passwd() : std::string();
    voiceStepsOf(*m);
    selfIsCaptain = false;
    const std::string& self = RoleInfoManager::s_Instance.m_selfInfo.userId;
    for (const auto& member : m->members()) {
        if (!member.iscaptain()) continue;
        if (member.userid() == self) selfIsCaptain = true;
        if (!emptyId(positionUserIds[0]) && positionUserIds[0] != member.userid()) matchflow::tipText(kTextCaptainChanged);
        positionUserIds[0] = member.userid();
    }
    matchflow::setVisible(rootNode, "Root/Wnd/Btn_Play", selfIsCaptain);
    if (threePlayerLayout) onGroupMemberInfoFor3P(args);
    return true;
}

bool CreateTeamBase::onQuitGroupRoom(const LogicEventArgs&) {
    scheduleOnce(
        [this](float) {
            engine::RefPtr<CreateTeamBase> keep(this);
            removeFromParentAndCleanup(true);
        },
        kDestroyDelay, kDestroyKey);
    return true;
}

bool CreateTeamBase::onCloseEnhancePanel(const LogicEventArgs&) {
    if (!CheckAndSendCGroupUpdate(selfMemberCard, static_cast<uint32_t>(groupId)))
        engine::log("CreateTeamBase: the carried-card update was not sent\n");
    return true;
}

int CreateTeamBase::GetMaxMemberCount() const {
    if (!threePlayerLayout) return kUnthreeMaxMembers;
    if (mapInfo.kind == SMapInfo::kMapFile) {
        const int max = Neighbour<ui::neighbours::TeamRoomCalls>::get().playLevelFirstTeamMax();
        return max > 0 ? max : 0;
    }
    return mapInfo.GetInt("V_I_Value_Camp1Count");
}

void CreateTeamBase::leave() {
    if (!matchflow::sendOrTip(pto::room::CQuitGroup())) return;
    engine::RefPtr<CreateTeamBase> keep(this);
    removeFromParentAndCleanup(true);
}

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
    // The waiting box only for a request that went out: nothing would ever close it otherwise.
    if (!matchflow::sendOrTip(pto::room::CGroupMatchUp())) return;
    PopBoxesManager::Instance()->showLinkingBox(matchflow::text(kTextLinking).c_str(), true);
}

void CreateTeamBase::onClickSwitchEquipButton(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    Neighbour<ui::neighbours::EnhanceCalls>::get().openEnhancePanel(1, 2, 0, -1, this);
    SendReadyStatus(false);
}

bool CreateTeamBase::SendReadyStatus(bool ready) {
    pto::room::CSetReadyStatus m;
    m.set_ready(ready);
    return matchflow::sendOrTip(m);
}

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
    if (!CheckEquipUpdate(cardNode)) return true;
    pto::room::CGroupUpdate m;
    m.set_groupid(id);
    // The store keeps a signed 32-bit map id; the wire field is 64 bits wide.
    m.set_mapid(static_cast<uint64_t>(static_cast<int64_t>(CTeamMgr::Instance()->m_mapId)));
    return data::LogicLink::send(m);
}
