/*
 * Runs the chat strip, voice switches and invite panel of a team room, asking the room through
 * host_ for what it does not hold itself, such as the member count, group id and map. init fetches
 * missing player lists, initChat and initFriend attach to the layout's nodes, tick keeps the
 * world-invite countdown and voice going, and deinit lets go of the table, cell template and voice
 * room. The invite table holds no rows: inviteTab names the list, and each table callback looks it
 * up again. Voice state lives in inVoiceRoom, micOpen and speakerOpen, which the member list, the
 * join result and the two buttons all change.
 */
#include "ui/features/teamroom/TeamRoomComms.h"

#include <algorithm>
#include <chrono>

#include "data/ServerSettings.h"
#include "data/role/RoleInfoManager.h"
#include "data/team/CTeamMgr.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/ui/Controls.h"
#include "ui/common/AskKinds.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "guild/guild.pb.h"
#include "platform/VoiceMgr.h"
#include "room/room.pb.h"
#include "ui/common/HelpFunc.h"
#include "ui/features/matchflow/CustomInviteMsgHUD.h"
#include "ui/features/matchflow/InviteFriendView.h"
#include "ui/features/matchflow/InviteLists.h"
#include "ui/neighbours/ChatWindowCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/store/RoleWidgets.h"
#include "ui/store/PlayerAsks.h"

namespace {

using matchflow::find;
using matchflow::text;
using ui::neighbours::Neighbour;

ui::neighbours::SocialCalls& social() { return Neighbour<ui::neighbours::SocialCalls>::get(); }

TeamRoomComms::MonotonicClock s_clock = nullptr;
int64_t monotonicMs() {
    // A replacement clock wins when one is set. The default is the steady clock, so changing the
    // device's time neither shortens nor stretches the repeat guard on invitations.
    if (s_clock != nullptr) return s_clock();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string tabPath(const char* prefix, int i) { return prefix + std::to_string(i); }

}  // namespace

void TeamRoomCommsHost::onInviteRowProfile(engine::Ref* sender, matchflow::TouchType type) {
    if (type != matchflow::TouchType::Ended) return;
    auto* n = dynamic_cast<engine::Node*>(sender);
    // The string tag is the player's id, put on the button by tableCellAtIndex. A button without
    // one asks for nothing.
    if (n != nullptr && !n->getStringTag().empty()) storeview::askRoleCard(m_roleCardAsker, n->getStringTag());
}

// Returns the clock that was in use, so a caller can put it back later. Null restores the steady
// clock.
TeamRoomComms::MonotonicClock TeamRoomComms::setMonotonicClock(MonotonicClock clock) {
    return std::exchange(s_clock, clock);
}

bool TeamRoomComms::voiceAvailable() { return CVoiceMgr::s_bOpen && CVoiceMgr::s_bOpenTalking; }

TeamRoomComms::~TeamRoomComms() { deinit(); }

void TeamRoomComms::init() {
    // A list is requested when the store holds none at all. An empty list is an answer already
    // received and is not asked for again.
    for (int kind : {2, 1})
        if (social().latestPlayers(kind, false) == nullptr) social().latestPlayers(kind, true);
    // If the setting is missing the limit is 0, which turns nobody away by level.
    worldChatLevelLimit = data::serverSettingInt(kWorldChatLevelRow, 0);
}

// May run more than once, as the destructor calls it too: each resource is cleared after it is let
// go, so a second run finds nothing to do.
void TeamRoomComms::deinit() {
    // The table lives in the window's tree, which may outlast this component by a moment.
    if (inviteTableView != nullptr) {
        inviteTableView->setDataSource(nullptr);
        inviteTableView->setDelegate(nullptr);
        inviteTableView = nullptr;
    }
    if (inviteCellTemplate != nullptr) {
        // Balances the retain in initFriend.
        inviteCellTemplate->release();
        inviteCellTemplate = nullptr;
    }
    if (inVoiceRoom) {
        if (CVoiceMgr* voice = CVoiceMgr::Instance()) voice->QuitTeamRoom(kVoiceQuitTimeoutMs);
        // The switches describe the room just left, so they fall with it. The saved settings are
        // not touched, and the next join reads them again.
        inVoiceRoom = micOpen = speakerOpen = false;
    }
}

void TeamRoomComms::tick(float dt) {
    const int64_t cool = social().worldInviteCoolTime();
    if (globalInviteButton != nullptr) HelpFunc::SetButtonBright(globalInviteButton, cool < 1);
    // The cool time is in milliseconds and is cut to whole seconds: 4500 shows 4, and the last 999
    // show 0 with the button still dim. Afterwards the label gets back the text bindGlobalInvite
    // remembered.
    if (globalInviteLabel != nullptr)
        globalInviteLabel->setString(cool >= 1 ? std::to_string(cool / 1000) : globalInviteLabelText);
    if (!inVoiceRoom) return;
    if (CVoiceMgr* voice = CVoiceMgr::Instance()) voice->Update(dt);
}

bool TeamRoomComms::groupEnded(const char* room) {
    if (!CTeamMgr::Instance()->groupEnded()) return false;
    engine::log("%s: the group has ended; no room opens on it\n", room);
    return true;
}

// ---- chat strip ----

void TeamRoomComms::initChat(engine::Node* panel) {
    if (panel == nullptr) return;
    // Stored before loadQuickMessage, which searches for its nodes under chatPanel.
    chatPanel = panel;
    matchflow::bind(panel, "Btn_Quick", [this](engine::Ref* s, TouchType t) { onClickQuickMessageButton(s, t); });
    loadQuickMessage();
    matchflow::bind(panel, "Btn_Enter", [this](engine::Ref* s, TouchType t) { onClickSendMessageButton(s, t); });
    matchflow::bind(panel, "Chat", [this](engine::Ref* s, TouchType t) { onClickMicButton(s, t); });
    matchflow::bind(panel, "Speaker", [this](engine::Ref* s, TouchType t) { onClickSpeakerButton(s, t); });
    for (const char* name : {"Chat", "Speaker"})
        if (engine::Node* b = find(panel, name)) {
            // Both switches start dim because no voice room has been joined yet; onJoinTeamRoom
            // lights them according to what really opened.
            HelpFunc::SetButtonBright(b, false);
            b->setVisible(voiceAvailable());
        }
}

void TeamRoomComms::loadQuickMessage() {
    engine::Node* quick = find(chatPanel, "QuickTalk");
    if (quick == nullptr) return;
    quick->setVisible(false);
    // Space shares the toggle with Btn_Quick, so a tap on it while the list is open closes the
    // list.
    matchflow::bind(quick, "Space", [this](engine::Ref* s, TouchType t) { onClickQuickMessageButton(s, t); });
    auto* list = find<engine::ui::ListView>(quick, "List");
    auto* cell = find<engine::ui::Widget>(quick, "Cell");
    if (list == nullptr || cell == nullptr) return;
    list->removeAllItems();
    list->setItemModel(cell);
    for (int i = 0; i < kQuickMessageCount; ++i) {
        list->pushBackDefaultItem();
        engine::ui::Widget* row = list->getItems().back();
        // The phrases have consecutive text ids. The id doubles as the row's tag, which is what
        // onClickSendQuickMessageButton sends, so the row needs no other link to its phrase.
        const int textId = kQuickMessageFirst + i;
        row->addTouchEventListener([this](engine::Ref* s, TouchType t) { onClickSendQuickMessageButton(s, t); });
        row->setTag(textId);
        row->setVisible(true);
        matchflow::setText(row, "Tag", text(textId));
    }
}

void TeamRoomComms::onClickSendMessageButton(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    engine::Node* window = host_.commsWindow();
    // An earlier chat window is removed first, so repeated taps leave one window under this name.
    // If makeChat returns none, the old one is gone all the same.
    window->removeChildByName(kChatWindowName, true);
    if (engine::Node* chat = Neighbour<ui::neighbours::ChatWindowCalls>::get().makeChat(0, 3, false))
        window->addChild(chat, kChatWindowZOrder, kChatWindowName);
}

void TeamRoomComms::onClickQuickMessageButton(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    if (engine::Node* quick = find(chatPanel, "QuickTalk")) quick->setVisible(!quick->isVisible());
}

void TeamRoomComms::onClickSendQuickMessageButton(engine::Ref* sender, TouchType type) {
    if (type != TouchType::Ended) return;
    auto* row = dynamic_cast<engine::Node*>(sender);
    if (row == nullptr) return;
    // A refused line is the chat store's to explain (blank, level, no connection): no tip here.
    if (!social().sendChatMessage(kTeamChannel, kTeamChannel, std::string(), std::to_string(row->getTag()),
                                  RoleInfoManager::s_Instance.m_selfInfo.nickName))
        engine::log("TeamRoomComms: quick message not sent\n");
    matchflow::setVisible(chatPanel, "QuickTalk", false);
}

void TeamRoomComms::drawRoom(const std::function<void(const pto::room::SGroupMemberInfo&)>& members) {
    // Replays the last member list held by the team manager, so a redraw needs no new message from
    // the server. With none held yet, the callback is not run.
    if (const pto::room::SGroupMemberInfo* held = CTeamMgr::Instance()->getSGroupMemberInfo()) members(*held);
    for (const char* name : {"Chat", "Speaker"}) matchflow::setVisible(chatPanel, name, voiceAvailable());
    drawChat();
    redrawFans();
}

void TeamRoomComms::noticeMemberList(const LogicEventArgs& args, std::string& captain) {
    const auto* a = dynamic_cast<const GroupMemberInfoEventArgs*>(&args);
    if (a == nullptr || a->message == nullptr) return;
    // Runs before the captain is looked at, so voice and buttons follow the list even when no
    // member is marked as captain.
    onMemberList(*a->message);
    for (const auto& member : a->message->members()) {
        if (!member.iscaptain()) continue;
        // The toast needs a previous captain to compare with. On the first list the stored id is
        // still empty, so it is filled in silently; an id of one character counts as unset as
        // well.
        if (captain.size() > 1 && captain != member.userid()) matchflow::tipText(kTextCaptainChanged);
        captain = member.userid();
    }
}

void TeamRoomComms::drawChat() {
    auto* list = find<engine::ui::ListView>(chatPanel, "List");
    // The cell is checked before the list is cleared: without it appendChatLine adds nothing, and
    // the strip would be left blank.
    if (list == nullptr || find<engine::ui::Widget>(chatPanel, "Cell") == nullptr) return;
    // The strip is rebuilt from the store's messages, and passing each through appendChatLine
    // merges neighbouring lines the same way every time. Messages the store cannot deliver are
    // skipped.
    list->removeAllItems();
    std::string nick, line;
    const int count = social().channelMessageCount(kTeamChannel);
    for (int i = 0; i < count; ++i)
        if (social().channelMessage(kTeamChannel, i, nick, line))
            appendChatLine(social().channelMessageSenderId(kTeamChannel, i), nick, line);
}

void TeamRoomComms::appendChatLine(const std::string& senderId, const std::string& nick, std::string line) {
    auto* list = find<engine::ui::ListView>(chatPanel, "List");
    auto* cell = find<engine::ui::Widget>(chatPanel, "Cell");
    if (list == nullptr || cell == nullptr) return;
    const std::string name = RoleInfoManager::getSimpleName(nick) + ":";
    // Lines merge by the sender's user id: two players may share a display name.
    if (!list->getItems().empty()) {
        engine::ui::Widget* last = list->getItems().back();
        auto* content = dynamic_cast<engine::ui::Text*>(last->getChildByName("Content"));
        if (content != nullptr && !senderId.empty() && last->getStringTag() == senderId) {
            // The last item is replaced by a taller one holding both texts: "hi" followed by "go"
            // from the same sender becomes one item reading "hi" over "go". Another player's line
            // in between starts a new item.
            line = content->getString() + "\n" + line;
            list->removeLastItem();
        }
    }
    // The own colour by user id as well: the second text is whatever the sender put there.
    const bool own = !senderId.empty() && senderId == RoleInfoManager::s_Instance.m_selfInfo.userId;
    auto* nameLabel = engine::ui::Text::create(name, "", 20);
    auto* lineLabel = engine::ui::Text::create(line, "", 20);
    engine::ui::Widget* item = cell->clone();
    item->setVisible(true);
    // The tag is what the next line compares its sender with to decide on merging.
    item->setStringTag(senderId);
    const float width = item->getContentSize().width;
    if (lineLabel->getContentSize().width > width)
        lineLabel->setTextAreaSize({width, lineLabel->getContentSize().height});
    nameLabel->setTextColor(own ? engine::Color4B(255, 212, 97, 255) : engine::Color4B(138, 186, 255, 255));
    lineLabel->setTextColor(engine::Color4B(202, 252, 255, 255));
    // Measured after the width limit has been applied. The item is 20 units taller than the text
    // to make room for the name: a text 40 high gives an item of 60 with the name at 40.
    const float lineHeight = lineLabel->getContentSize().height;
    lineLabel->setAnchorPoint({0, 0});
    lineLabel->setPosition({0, 0});
    // The merge step finds the old text by this name, so the two have to agree.
    lineLabel->setName("Content");
    nameLabel->setAnchorPoint({0, 0});
    nameLabel->setPosition({0, lineHeight});
    nameLabel->setName("UserName");
    item->setContentSize({width, lineHeight + 20});
    item->addChild(lineLabel);
    item->addChild(nameLabel);
    list->pushBackCustomItem(item);
    list->jumpToBottom();
}

// ---- voice ----

void TeamRoomComms::drawVoiceButton(const char* name, bool bright) {
    if (engine::Node* b = find(chatPanel, name)) HelpFunc::SetButtonBright(b, bright);
}

void TeamRoomComms::onMemberList(const pto::room::SGroupMemberInfo& m) {
    if (host_.voiceButtonsOnEveryList() || m.has_mapinfo()) {
        matchflow::setVisible(chatPanel, "Chat", voiceAvailable());
        matchflow::setVisible(chatPanel, "Speaker", voiceAvailable());
    }
    CVoiceMgr* voice = CVoiceMgr::Instance();
    // The server's zone and region are handed over before the join below, so a list that carries
    // both takes effect in one pass.
    if (m.has_ymtalkserverinfo() && voice != nullptr) {
        const auto& info = m.ymtalkserverinfo();
        voice->SetRoomServerInfo(static_cast<int>(info.serverzone()), static_cast<int>(info.serverregion()),
                                 info.has_regionname() ? info.regionname() : std::string());
    }
    // A voice room is joined from the second member on, once the group's microphone flag is set,
    // and not while already in one.
    if (host_.commsMemberCount() >= 2 && !inVoiceRoom && m.openmic() && voice != nullptr) {
        voice->SwitchMode(VoiceMode{0});
        voice->JoinTeamRoom("group_" + std::to_string(host_.commsGroupId()), kVoiceJoinTimeoutMs);
        // Set at once rather than on the result, so another member list arriving meanwhile does
        // not join again. onJoinTeamRoom corrects it if the join failed.
        inVoiceRoom = true;
    }
}

bool TeamRoomComms::onJoinTeamRoom(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const IntArgs*>(&args);
    // The value 1 means joined. Any other value, or arguments of another type, counts as not being
    // in the room.
    inVoiceRoom = a != nullptr && a->value == 1;
    if (inVoiceRoom) {
        auto& settings = engine::UserDefault::getInstance();
        const bool speakerDefault = voiceAvailable() && CVoiceMgr::s_bDefaultTalking;
        // The player's saved choice is applied on joining. The speaker falls back to the voice
        // manager's default when nothing is saved, the microphone to off.
        if (settings.getBoolForKey(kSpeakerKey, speakerDefault)) {
            if (CVoiceMgr* voice = CVoiceMgr::Instance()) {
                speakerOpen = voice->OpenSpeaker() == 0;
                // The microphone is tried after the speaker has opened, in keeping with the
                // buttons, which refuse it while the speaker is off. A return of 0 from the voice
                // manager means success.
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

void TeamRoomComms::onClickMicButton(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    // Alone and outside a voice room there is nobody to talk to. Being in one already lets the
    // player through even after the others have left.
    if (!inVoiceRoom && host_.commsMemberCount() <= 1) {
        matchflow::tipText(kTextAlone);
        return;
    }
    if (micClickLocked) {
        matchflow::tipText(kTextMicTooFast);
        return;
    }
    // Taken before anything is switched, so a tap answered with the speaker tip also starts the
    // wait. The timer runs on the room's window and gives the button back after kMicLockSeconds.
    micClickLocked = true;
    host_.commsWindow()->scheduleOnce([this](float) { micClickLocked = false; }, kMicLockSeconds, kMicLockKey);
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
    // Saved as it ended up, so a microphone that failed to open is remembered as off.
    engine::UserDefault::getInstance().setBoolForKey(kMicKey, micOpen);
}

void TeamRoomComms::onClickSpeakerButton(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    if (!inVoiceRoom && host_.commsMemberCount() <= 1) {
        matchflow::tipText(kTextAlone);
        return;
    }
    if (CVoiceMgr* voice = CVoiceMgr::Instance()) {
        if (speakerOpen) {
            voice->CloseSpeaker();
            speakerOpen = false;
            // The microphone does not stay on without the speaker. Its button and saved setting go
            // with it, or the next join would turn it back on once the speaker opens.
            if (micOpen) {
                micOpen = false;
                if (inVoiceRoom) voice->CloseMic();
                drawVoiceButton("Chat", false);
                engine::UserDefault::getInstance().setBoolForKey(kMicKey, false);
            }
        } else {
            // Outside the voice room this just records the wish. It is saved below, and
            // onJoinTeamRoom reads it to open the speaker; inside the room the real result
            // replaces it.
            speakerOpen = true;
            if (inVoiceRoom) speakerOpen = voice->OpenSpeaker() == 0;
        }
    }
    drawVoiceButton("Speaker", speakerOpen);
    engine::UserDefault::getInstance().setBoolForKey(kSpeakerKey, speakerOpen);
}

// ---- invite panel ----

void TeamRoomComms::bindGlobalInvite(engine::Node* root, const std::string& path) {
    globalInviteButton = find<engine::ui::Button>(root, path);
    if (globalInviteButton == nullptr) return;
    globalInviteButton->addTouchEventListener([this](engine::Ref* s, TouchType t) { onClickGlobalInviteButton(s, t); });
    globalInviteLabel = dynamic_cast<engine::ui::Text*>(globalInviteButton->getChildByName("Tag"));
    // Kept because tick overwrites the label with the countdown and needs the original wording
    // afterwards.
    if (globalInviteLabel != nullptr) globalInviteLabelText = globalInviteLabel->getString();
}

void TeamRoomComms::drawTabs(int selected) {
    for (int i = 1; i <= kTabCount; ++i) {
        engine::Node* tab = find(invitePanel, tabPath("TabBar/Tab_", i));
        if (tab == nullptr) continue;
        // The selected tab is the dim one with its Tag shown; the others are bright, as they can
        // be pressed.
        HelpFunc::SetButtonBright(tab, i != selected);
        matchflow::setVisible(tab, "Tag", i == selected);
    }
}

void TeamRoomComms::initFriend(engine::Node* panel) {
    if (panel == nullptr) return;
    invitePanel = panel;
    // Loaded once and retained, because the layout it comes from is not kept and the table clones
    // this cell for as long as the panel lives. A second call reuses it instead of retaining
    // another.
    if (inviteCellTemplate == nullptr) {
        engine::Node* layout = HelpFunc::CreateUINode(kInviteCellLayout, false);
        inviteCellTemplate = find<engine::ui::Widget>(layout, "Root/Cell");
        if (inviteCellTemplate != nullptr)
            inviteCellTemplate->retain();
        else
            engine::log("TeamRoomComms: %s has no Root/Cell\n", kInviteCellLayout);
    }
    if (engine::Node* bar = find(panel, "TabBar")) bar->setLocalZOrder(5);
    for (int i = 1; i <= kTabCount; ++i) {
        auto* tab = find<engine::ui::Widget>(panel, tabPath("TabBar/Tab_", i));
        if (tab == nullptr) continue;
        tab->addTouchEventListener([this](engine::Ref* s, TouchType t) { onClickTabInviteTypeButton(s, t); });
        tab->setTag(i);
    }
    drawTabs(inviteTab);
    if (engine::Node* holder = find(panel, "List")) {
        // The layout's List is a placeholder: it gives the table its size and position and is
        // itself hidden.
        holder->setVisible(false);
        inviteTableView = engine::ui::TableView::create(this, holder->getContentSize());
        inviteTableView->setDelegate(this);
        inviteTableView->setTag(0);
        inviteTableView->setIgnoreAnchorPointForPosition(false);
        inviteTableView->setAnchorPoint({0, 0});
        inviteTableView->setPosition(holder->getPosition());
        inviteTableView->setDirection(engine::ui::TableView::Direction::Vertical);
        inviteTableView->setVerticalFillOrder(engine::ui::TableView::VerticalFillOrder::TopDown);
        panel->addChild(inviteTableView);
    }
    // Comes last so the table exists when the rows are loaded. Zero lets the opening rule choose
    // the tab.
    loadOnlineFans(0, true);
}

void TeamRoomComms::onClickTabInviteTypeButton(engine::Ref* sender, TouchType type) {
    if (type != TouchType::Ended) return;
    auto* tab = dynamic_cast<engine::Node*>(sender);
    if (tab == nullptr || tab->getTag() == inviteTab) return;
    const int chosen = tab->getTag();
    // From here on redrawFans leaves the tab alone; before this it may move it as the lists fill.
    tabChosen_ = true;
    // Drawn here because loadOnlineFans does not redraw the tab bar for a tab named by its caller.
    drawTabs(chosen);
    loadOnlineFans(chosen, true);
}

// A tab of 0 lets the opening rule choose, -1 keeps the current tab, and other values name the tab
// to show.
void TeamRoomComms::loadOnlineFans(int tab, bool refresh) {
    // Compared before inviteTab is overwritten. From tab 1, asking for 2 scrolls to the top, while
    // -1 also differs from 1 but is not a choice, so the place is kept.
    const bool changed = tab != inviteTab;
    const bool chosen = tab != -1;
    const int t = tab == -1 ? inviteTab : tab;
    const Rows* list = nullptr;
    if (t != 0) {
        inviteTab = t;
        list = GetFriends(refresh);
    } else {
        // The rule may have to ask for a list first. The callback comes back here without
        // refreshing, so the answer is used instead of asked for again.
        inviteTab = matchflow::chooseInviteTab(m_asker, refresh, list, [this] { loadOnlineFans(0, false); });
        if (inviteTab != 1) drawTabs(inviteTab);
    }
    // The hint of the shown tab appears when its list is missing or empty; the hints of the other
    // tabs are hidden.
    for (int i = 1; i <= kTabCount; ++i)
        matchflow::setVisible(invitePanel, tabPath("Tips_", i), i == inviteTab && (list == nullptr || list->empty()));
    freshTableView(changed && chosen);
}

const TeamRoomComms::Rows* TeamRoomComms::GetFriends(bool refresh) {
    return matchflow::inviteList(inviteTab, refresh);
}

// Looked up on each call and not stored, because the store may replace a list between two table
// callbacks.
const TeamRoomComms::Rows* TeamRoomComms::currentRows() const {
    return InviteFriendView::rowsOfTab(inviteTab);
}

void TeamRoomComms::freshTableView(bool resetScroll) {
    InviteFriendView::reloadKeepingPlace(inviteTableView, resetScroll);
}

engine::Size TeamRoomComms::cellSizeForTable(engine::ui::TableView*) {
    return inviteCellTemplate != nullptr ? inviteCellTemplate->getContentSize() : engine::Size();
}

long TeamRoomComms::numberOfCellsInTableView(engine::ui::TableView*) {
    const Rows* rows = currentRows();
    return rows != nullptr ? static_cast<long>(rows->size()) : 0;
}

engine::ui::TableViewCell* TeamRoomComms::tableCellAtIndex(engine::ui::TableView* table, long idx) {
    // A recycled cell already holds its row from an earlier use; a new one gets a clone of the
    // template. Either way the row is filled below from the list as it is now.
    engine::ui::TableViewCell* cell = table->dequeueCell();
    if (cell == nullptr) {
        cell = engine::ui::TableViewCell::create();
        if (inviteCellTemplate != nullptr) {
            engine::ui::Widget* copy = inviteCellTemplate->clone();
            copy->setPosition({0, 0});
            copy->setTouchEnabled(false);
            copy->setVisible(true);
            cell->addChild(copy, 1, "Cell");
        }
    }
    engine::Node* row = cell->getChildByName("Cell");
    const Rows* rows = currentRows();
    // The list may have shrunk since the table counted it. Such a cell goes back unfilled instead
    // of reading past the end.
    if (row == nullptr || rows == nullptr || idx < 0 || static_cast<size_t>(idx) >= rows->size()) return cell;
    const ui::neighbours::FriendRow& r = (*rows)[static_cast<size_t>(idx)];
    // The row keeps the player's id, never a pointer into a list the store may replace.
    row->setStringTag(r.userId);
    row->setTag(static_cast<int>(idx));
    matchflow::setVisible(row, "VIP", r.vipMark);
    if (engine::Node* player = row->getChildByName("Player"))
        storeview::setRoleInfoView(RoleInfoManager::s_Instance, player, r.userId,
                                   RoleInfoManager::getSimpleName(r.name), r.headIcon, r.customHeadIcon,
                                   r.vipMark, r.sex, r.nationalFlag, r.fightLevel, r.fightStar, 1,
                                   r.onlineStatus, r.verified, false, r.vipLevel, r.frozen);
    if (auto* hot = find<engine::ui::Widget>(row, "Btn_Hot")) {
        hot->setVisible(true);
        hot->setStringTag(r.userId);
        hot->addTouchEventListener([this](engine::Ref* s, TouchType t) { host_.onInviteRowProfile(s, t); });
    }
    if (auto* invite = find<engine::ui::Widget>(row, "Btn_Invite")) {
        invite->setVisible(r.onlineStatus == kInvitableStatus);
        invite->setStringTag(r.userId);
        invite->addTouchEventListener([this](engine::Ref* s, TouchType t) { onClickInviteFriendButton(s, t); });
        // Read from the invitation record, not from the cell, so the label stays right when cells
        // are recycled or the list is rebuilt.
        matchflow::setText(invite, "Tag", text(lastInviteTimes.count(r.userId) != 0 ? kTextInvited : kTextInvite));
    }
    return cell;
}

void TeamRoomComms::onClickInviteFriendButton(engine::Ref* sender, TouchType type) {
    if (type != TouchType::Ended) return;
    if (host_.commsRoomFull()) {
        matchflow::tipText(kTextRoomFull);
        return;
    }
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (button == nullptr) return;
    const std::string id = button->getStringTag();
    const Rows* rows = currentRows();
    // The list may have changed since the row was drawn, so the id on the button is checked
    // against the current rows before anything is sent.
    const bool listed = rows != nullptr && std::any_of(rows->begin(), rows->end(),
                                                       [&](const ui::neighbours::FriendRow& r) { return r.userId == id; });
    if (id.empty() || !listed) {
        engine::log("TeamRoomComms: the invited player is no longer listed\n");
        return;
    }
    const int64_t t = monotonicMs();
    // A second tap within kRepeatGuardMs is dropped without a tip. The comparison is strict, so at
    // exactly that distance the invitation goes out again.
    if (auto it = lastInviteTimes.find(id); it != lastInviteTimes.end() && it->second > t - kRepeatGuardMs) return;
    const RoleInfo& self = RoleInfoManager::s_Instance.m_selfInfo;
    pto::room::CGroupInvite invite;
    invite.set_userid(id);
    invite.set_groupid(host_.commsGroupId());
    host_.fillInviteMap(invite);
    invite.set_headicon(self.headIcon);
    invite.set_customheadicon(self.customHeadIcon);
    invite.set_nickname(self.nickName);
    invite.set_nationalflag(self.nationalFlag);
    invite.set_fightlevel(self.fightLevel);
    invite.set_fightstar(self.fightStar);
    invite.set_sex(self.sex);
    invite.set_viplevel(static_cast<uint32_t>(self.vipLevel));
    invite.set_frozen(self.vipFrozen);
    invite.set_groupmatcharea(static_cast<uint32_t>(host_.commsGroupMatchArea()));
    // A refused send leaves the row as it was: not invited, and free to try again at once.
    if (!matchflow::sendOrTip(invite)) return;
    // The entry is not removed when the guard runs out: the player can be invited again, but the
    // row goes on showing the invited text.
    lastInviteTimes[id] = t;
    matchflow::setText(button, "Tag", text(kTextInvited));
}

void TeamRoomComms::onClickGlobalInviteButton(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    if (static_cast<int64_t>(RoleInfoManager::s_Instance.m_selfInfo.fightLevel) < worldChatLevelLimit) {
        matchflow::tipText(kTextLevelLow);
        return;
    }
    if (host_.commsRoomFull()) {
        matchflow::tipText(kTextRoomFull);
        return;
    }
    // No tip here, since tick already dims the button and shows the seconds left.
    if (social().worldInviteCoolTime() != 0) return;
    if (CustomInviteMsgHUD* editor = CustomInviteMsgHUD::Open(host_.commsWindow(), kInviteMsgType))
        inviteEditor_ = editor->editorNumber();
}

bool TeamRoomComms::onCustomInviteMsgEditComplete(const LogicEventArgs& args) {
    // Only the text of the editor this room opened.
    const auto* edited = dynamic_cast<const EditedTextArgs*>(&args);
    // Number 0 marks text from no editor. It is refused separately, so it cannot match an
    // inviteEditor_ of 0.
    if (edited == nullptr || edited->editor == 0 || edited->editor != inviteEditor_) return true;
    // Asked for when the text is finished, not when the editor opens, so the invitation describes
    // the room as it is at sending. An empty payload stops it.
    const std::string payload = host_.worldInvitePayload();
    if (payload.empty()) {
        engine::log("TeamRoomComms: no map to invite to\n");
        return true;
    }
    // The toast only for a line the chat store took; a refusal shows the store's own tip.
    if (!social().sendChatMessage(kWorldChannel, kInviteChatType, std::string(), edited->text, payload)) {
        engine::log("TeamRoomComms: world invitation not sent\n");
        return true;
    }
    matchflow::tipText(kTextPosted);
    return true;
}

bool TeamRoomComms::onFriendInfoUpdate(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const FriendInfoUpdateEventArgs*>(&args);
    // The lowest bit of kind marks the changes this panel follows: 1 and 3 redraw, 2 does not.
    if (a != nullptr && (a->kind & 1) != 0) redrawFans();
    return true;
}

bool TeamRoomComms::onLatestPlayerInfoUpdate(const LogicEventArgs&) {
    redrawFans();
    return true;
}

// The tab the opening's rule lands on for what the stores hold now, asking nothing: online mutual
// friends, else the players met lately (also while the opening's request for them is out), else
// the lately played with.
int TeamRoomComms::ruledTab() {
    const Rows* mutual = social().mutualFriends(false);
    // A list of mutual friends is not enough for tab 1; at least one of them has to be online.
    if (mutual != nullptr && !mutual->empty() && social().onlineMutualFriendCount() > 0) return 1;
    const Rows* met = social().latestPlayers(3, false);
    // Null and empty differ here. An empty list is an answer and moves on to tab 3, while a
    // missing one holds tab 2 as long as its request is out, which avoids jumping to 3 and back.
    if (met != nullptr ? !met->empty() : ui::common::metPlayersAsk().out(m_asker)) return 2;
    return 3;
}

// The shown tab's rows as the friend store holds them; until the player picks a tab, the tab the
// opening's rule lands on now, as a copy opened now would.
void TeamRoomComms::redrawFans() {
    // Without a panel there is no tab to move, so inviteTab keeps its value until initFriend has
    // run.
    if (!tabChosen_ && invitePanel != nullptr) inviteTab = ruledTab();
    drawTabs(inviteTab);
    const Rows* list = currentRows();
    for (int i = 1; i <= kTabCount; ++i)
        matchflow::setVisible(invitePanel, tabPath("Tips_", i), i == inviteTab && (list == nullptr || list->empty()));
    // An update from the store is not a choice by the player, so the table keeps its scroll
    // position.
    freshTableView(false);
}
