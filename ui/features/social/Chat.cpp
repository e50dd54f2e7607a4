/*
 * Runs the chat window: a public tab with four channels and a private tab of conversations, drawn
 * through one table from lists that the chat store owns. The click handlers change m_tab,
 * m_publicTab and m_target[1], and the drawing code reads them; drawChat brings the window in line
 * with the stores and update does the per-frame work. Translate buttons name their line by a text
 * key, not a pointer, since the store may drop a line while its row is still shown. The destructor
 * saves the unsent text and the open tab, which initLayer restores when asked for tab -1.
 */
#include "ui/features/social/Chat.h"

#include <cstdint>

#include "data/clock/CTimeMgr.h"
#include "data/country/QuaryDataManager.h"
#include "data/LogicLink.h"
#include "data/equip/EquiDataMgr.h"
#include "data/recharge/RechargeManager.h"
#include "data/role/RoleInfoManager.h"
#include "data/team/CTeamMgr.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/media/Label.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextField.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSystem.h"
#include "guild/guild.pb.h"
#include "mapinfo/SMapInfo.h"
#include "room/room.pb.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/features/activities/ActivityCommon.h"
#include "ui/features/social/ChatShared.h"
#include "ui/neighbours/LobbyCalls.h"
#include "ui/neighbours/LobbyMatchCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/WindowNames.h"

using engine::ui::TouchEventType;
using namespace chatwindow;

namespace {

constexpr float kStackX = 26.f;
constexpr float kStackTop = 400.f;
constexpr float kStackStep = 66.f;
constexpr float kFreshDelay = 0.1f;
constexpr int kVoiceIconZ = 10;
// These are the channel numbers getChatTypeByPublicType returns. They differ from the sub-tab
// indexes 0 to 3 used by the buttons and getMessagesByTab, so the two must not be mixed.
constexpr int kChannelWorld = 2;
constexpr int kChannelPrivate = 3;
constexpr int kChannelTeam = 4;
constexpr int kChannelGuild = 5;

// Callers compare this with 1: a group of one member does not count as a team.
int groupMembers() { return CTeamMgr::Instance()->getGroupMemberNum(); }

void acceptInvite(const SGlobalMsgCell::JsonInfo& invite) {
    // The group id goes out as a uint32: a value outside it would join the group it wraps onto.
    if (invite.value < 0 || invite.value > int64_t{UINT32_MAX}) {
        engine::log("Chat: an invitation names group %lld, which no group has; not joined",
                    static_cast<long long>(invite.value));
        return;
    }
    ui::neighbours::Neighbour<ui::neighbours::LobbyMatchCalls>::get().acceptMapInvite(
        invite.maptype, static_cast<int>(invite.value), invite.inviteuserid, invite.istestmap, invite.mapid,
        invite.mapversion);
}

// For a share of this kind the payload's value is the match id. The version is asked for at the
// moment of sending, not taken from the shared line.
void watchMatch(const SGlobalMsgCell::JsonInfo& share) {
    pto::room::CMatchObserve m;
    m.set_matchid(static_cast<uint64_t>(share.value));
    m.set_obuserid(share.userid);
    m.set_version(ui::neighbours::Neighbour<ui::neighbours::LobbyMatchCalls>::get().matchVersion());
    activities::sendOrTip(m, "Chat", "CMatchObserve");
}

// A control character separates the parts of a key. An id that contained it would give more than
// four parts, and the lookups below would refuse the key instead of finding a wrong line.
constexpr char kKeySep = '\x1f';

// Empty parts are kept, so n separators always give n + 1 parts. An empty key gives a single empty
// part, which fails the callers' test for four.
std::vector<std::string> splitKey(const std::string& key) {
    std::vector<std::string> parts(1);
    for (char c : key) {
        if (c == kKeySep)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

// The whole text has to be a number: "12" gives 12, while "12x", an empty text and a value outside
// 64 bits are refused with out left as it was. errno is cleared first because strtoll sets it on
// overflow but does not reset it.
bool toInt64(const std::string& s, int64_t& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno != 0 || end == nullptr || *end != '\0') return false;
    out = v;
    return true;
}

}  // namespace

namespace chatwindow {

// A key holds the list index, the line's number and its time in seconds and microseconds, for
// example 3, 17, 1000 and 250 joined by the separator. A line the store does not hold gives an
// empty key, and the translate handlers ignore an empty tag.
std::string channelLineKey(const CChatDataMgr& chat, const SGlobalMsgCell& line) {
    const int list = chat.listIndexOf(&line);
    if (list < 0) return {};
    return std::to_string(list) + kKeySep + std::to_string(line.chatNo) + kKeySep + std::to_string(line.time.tv_sec) +
           kKeySep + std::to_string(line.time.tv_usec);
}

// The reverse of channelLineKey. The list index is checked against 0 to 4 before it is narrowed
// and handed to the store. Null means a malformed key or a line that is no longer found, so
// callers have to test the result.
SGlobalMsgCell* channelLineOf(CChatDataMgr& chat, const std::string& key) {
    const auto parts = splitKey(key);
    int64_t list = 0, no = 0, sec = 0, usec = 0;
    if (parts.size() != 4 || !toInt64(parts[0], list) || !toInt64(parts[1], no) || !toInt64(parts[2], sec) ||
        !toInt64(parts[3], usec) || list < 0 || list > 4)
        return nullptr;
    return chat.findChannelLine(static_cast<int>(list), no, sec, usec);
}

// The conversation comes first because the same sender and time identify a line only within it.
// privateLineOf expects this order of parts.
std::string privateLineKey(const std::string& conversation, const SChatDataCell& line) {
    return conversation + kKeySep + line.senderId + kKeySep + std::to_string(line.time.tv_sec) + kKeySep +
           std::to_string(line.time.tv_usec);
}

SChatDataCell* privateLineOf(CChatDataMgr& chat, const std::string& key) {
    const auto parts = splitKey(key);
    int64_t sec = 0, usec = 0;
    if (parts.size() != 4 || !toInt64(parts[2], sec) || !toInt64(parts[3], usec)) return nullptr;
    return chat.findPrivateLine(parts[0], parts[1], sec, usec);
}

}  // namespace chatwindow

// The object is handed to the autorelease pool, so the caller must add it to a parent or retain it
// to keep it. On failure it is deleted here and the caller gets null.
Chat* Chat::create() {
    Chat* c = new Chat();
    if (c->init()) {
        c->autorelease();
        return c;
    }
    delete c;
    return nullptr;
}

// Sets up what does not need the layout: the voice events, the voice service and the per-frame
// update. The widgets come later in initLayer, so update can run while they are still null and
// tests for them.
bool Chat::init() {
    if (!engine::Layer::init()) return false;
    // The voice service's word on this window's recording and playback.
    m_notices.onEvent(&LogicEventSystem::VoiceUploadFile, [this](const LogicEventArgs& a) { onUploadFile(a); });
    m_notices.onEvent(&LogicEventSystem::VoicePlayRecordedFile, [this](const LogicEventArgs& a) { onDownloadFile(a); });
    m_notices.onEvent(&LogicEventSystem::ChatSpare3, [this](const LogicEventArgs& a) { OnPlayStart(a); });
    startVoice();
    scheduleUpdate();
    return true;
}

Chat::~Chat() {
    // Without a layout there was nothing to edit, and saving then would overwrite the stored draft
    // with an empty one. The private tab is stored as -1 in place of a channel index, which is how
    // initLayer tells the two apart on restoring.
    if (m_root != nullptr) {
        store().setLastChatInfo(m_inputField != nullptr ? m_inputField->getString() : std::string(),
                                m_tab == CHAT_TAB_PRIVATE ? -1 : m_publicTab, m_target[1]);
    }
    if (m_tmpLabel != nullptr) m_tmpLabel->release();
    m_tmpLabel = nullptr;
    cancelAudio();
    deinit();
}

void Chat::deinit() {
    // The window going draws and hears nothing more; the lobby hears that it closed.
    m_going = true;
    m_notices.close();
    StringArgs closed;
    closed.text = kPanelName;
    if (LogicEventSystem* e = events()) e->PanelClosed.FireEvent(closed, true);
}

// A second call on a built window changes nothing and returns true, even with other arguments. Tab
// 0 opens the public side, 1 the private side and -1 whatever was saved at the last close;
// publicSubTab is the channel asked for, which defaultPublicTab may override.
bool Chat::initLayer(int tab, int publicSubTab, bool hideInvitations) {
    if (m_root != nullptr) return true;
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("Chat: %s does not load; the window stays closed", kLayout);
        return false;
    }
    addChild(m_root, 0, "Chat");
    m_hideInvitations = hideInvitations;
    auto close = [this](engine::Ref* s, TouchEventType t) { onClickCloseButton(s, t); };
    for (const char* path : {"Root/Wnd/Btn_Close", "Root/Space", "Root/Msg/Space"}) nodes::bindTouchAt(m_root, path, close);
    nodes::bindTouchAt(m_root, "Root/Wnd/Message/Btn_Remove", [this](engine::Ref* s, TouchEventType t) { onClearButton(s, t); });
    nodes::bindTouchAt(m_root, "Root/Wnd/History/Btn_NewChat",
                       [this](engine::Ref* s, TouchEventType t) { onClickCreateNewChatButton(s, t); });

    engine::Node* bar = nodes::child(m_root, "Root/Wnd/Message/Input");
    m_sendButton = nodes::child(bar, "Btn_Enter");
    m_sendLabel = nodes::child(m_sendButton, "Tag");
    nodes::bindTouch(m_sendButton, [this](engine::Ref* s, TouchEventType t) { onClickSendButton(s, t); });
    nodes::bindTouchAt(bar, "Btn_Tab", [this](engine::Ref* s, TouchEventType t) { onClickChangeChatModeButton(s, t); });
    engine::Node* quick = nodes::child(bar, "Btn_Quick");
    auto toggle = [this](engine::Ref* s, TouchEventType t) { onClickOpenQuickChatPanelButton(s, t); };
    nodes::bindTouch(quick, toggle);
    updateQuickMessages();
    nodes::showAt(quick, "Bubble", false);
    nodes::showAt(quick, "Space", false);
    nodes::bindTouchAt(quick, "Space", toggle);
    nodes::bindTouchAt(bar, "Input/Speaker", [this](engine::Ref* s, TouchEventType t) { onClickVoiceMessageButton(s, t); });
    nodes::bindTouchAt(m_root, "Root/Wnd/Message/Useable/Cell_1",
                       [this](engine::Ref* s, TouchEventType t) { onClickGoldenHornButton(s, t); });
    nodes::bindTouchAt(m_root, "Root/Wnd/Message/Useable/Cell_2",
                       [this](engine::Ref* s, TouchEventType t) { onClickSilverHornButton(s, t); });
    nodes::showAt(m_root, "Root/Wnd/Message/Tips", false);

    std::string unsent;
    ChatTabType chosen = tab == 1 ? CHAT_TAB_PRIVATE : CHAT_TAB_PUBLIC;
    int sub = publicSubTab;
    if (tab == -1) {
        int saved = 0;
        // This fills three things at once: the unsent text, the saved channel and the private
        // partner. A saved -1 opens the private tab with channel 0 behind it; a saved 1 opens the
        // public tab asking for channel 1.
        store().getLastChatInfo(unsent, saved, m_target[1]);
        chosen = saved == -1 ? CHAT_TAB_PRIVATE : CHAT_TAB_PUBLIC;
        sub = saved == -1 ? 0 : saved;
    } else if (tab != 0 && tab != 1) {
        chosen = static_cast<ChatTabType>(tab);
    }

    m_inputField = nodes::childAs<engine::ui::TextField>(bar, "Input/Field");
    if (m_inputField != nullptr) {
        m_inputField->setTextVerticalAlignment(engine::ui::TextVAlignment::Center);
        if (!unsent.empty()) m_inputField->setString(unsent);
        // A pending equipment share replaces the restored draft, so it is applied after it.
        const std::string& share = EquiDataMgr::Instance()->getShareEquipChatMsg();
        if (!share.empty()) m_inputField->setString(share);
    }

    initChatList();
    // The channel asked for is remembered before the team rule can replace it, so that drawChat
    // can return to it when the team is left.
    m_askedPublicTab = sub;
    if (chosen == CHAT_TAB_PUBLIC) sub = defaultPublicTab();
    initTab(chosen, sub);
    // Opened after the table and tabs exist; update also tests it before asking for a redraw.
    m_redraw.open();
    if (engine::Timeline* birth = engine::LayoutLoader::createTimeline(kLayout)) {
        m_root->runAction(birth);
        birth->play("Birth", false);
    }
    ui::common::addBackKeyListener(this, [this] { removeFromParentAndCleanup(true); });
    return true;
}

void Chat::initChatList() {
    if (m_root == nullptr) return;
    if (engine::Node* icon = HelpFunc::CreateUINode(kVoiceIconLayout, true)) {
        if (engine::Node* message = nodes::child(m_root, "Root/Wnd/Message")) {
            message->addChild(icon, kVoiceIconZ, "VoiceIcon");
            icon->setVisible(false);
            m_voiceIcon = icon;
        }
    }
    engine::Node* templateRow = nodes::child(m_root, "Root/Wnd/Message/Page/Cell");
    nodes::show(templateRow, false);
    auto* list = nodes::childAs<engine::ui::ListView>(m_root, "Root/Wnd/Message/Page/List");
    if (list != nullptr && list->getParent() != nullptr) {
        // The layout's own list serves only as a placeholder: it is hidden and emptied, and a
        // table of the same size, anchor and position takes its place under the same parent.
        // Without the list there is no table, and freshTableView does nothing.
        list->setVisible(false);
        list->removeAllItems();
        m_table = engine::ui::TableView::create(this, list->getContentSize());
        m_table->setTag(0);
        m_table->setDirection(engine::ui::TableView::Direction::Vertical);
        // The table has to honour its anchor point, or the anchor and position copied from the
        // list would put it in a different place.
        m_table->setIgnoreAnchorPointForPosition(false);
        m_table->setAnchorPoint(list->getAnchorPoint());
        m_table->setPosition(list->getPosition());
        m_table->setDelegate(this);
        m_table->setVerticalFillOrder(engine::ui::TableView::VerticalFillOrder::TopDown);
        list->getParent()->addChild(m_table);
    }
    initChatCellInfo(templateRow);
    initTmpLabel();
}

void Chat::initTab(ChatTabType tab, int publicSubTab) {
    if (m_root == nullptr) return;
    engine::Node* tabBar = nodes::child(m_root, "Root/Wnd/TabBar");
    for (int i = 0; i < 2; ++i) {
        engine::Node* b = nodes::child(tabBar, "Btn_" + std::to_string(i + 1));
        if (b == nullptr) continue;
        // The tag is what onClickTabButton casts back to a tab, so Btn_1 stands for 0 and Btn_2
        // for 1. The channel buttons below work the same way: Cell_1 to Cell_4 carry 0 to 3.
        b->setTag(i);
        nodes::bindTouch(b, [this](engine::Ref* s, TouchEventType t) { onClickTabButton(s, t); });
    }
    m_connectionList = nodes::childAs<engine::ui::ListView>(m_root, "Root/Wnd/History/List");
    if (auto* model = nodes::childAs<engine::ui::Widget>(m_root, "Root/Wnd/History/Cell")) {
        model->setVisible(false);
        if (m_connectionList != nullptr) m_connectionList->setItemModel(model);
    }
    for (int i = 0; i < 4; ++i) {
        engine::Node* back = nodes::child(m_root, "Root/Wnd/Public/Cell_" + std::to_string(i + 1) + "/Back");
        if (back == nullptr) continue;
        back->setTag(i);
        nodes::bindTouch(back, [this](engine::Ref* s, TouchEventType t) { onClickPublicTabButton(s, t); });
    }
    drawPublicTabs();
    changeTab(tab);
    changePublicTab(publicSubTab);
    nodes::showAt(m_root, "Root/Wnd/TabBar/Btn_2/Point", store().NewMessageCount() != 0);
    // The first fill of the table waits a tenth of a second after the tabs are set. changeTab and
    // changePublicTab do not reload the public list themselves, so without this step it would
    // depend on a later redraw.
    scheduleOnce(
        [this](float) {
            freshTableView(true);
            if (m_tab == CHAT_TAB_PRIVATE) showChatContent("");
            updateMessageInput();
        },
        kFreshDelay, "delayFreshTableView");
}

// Sets the tab's widgets and partner; picking the tab already open returns at once. Audio is
// cancelled while m_tab still names the old tab. The selected button is the one not bright, and
// the caller reloads the table for the public side.
void Chat::changeTab(ChatTabType tab) {
    if (tab == m_tab) return;
    cancelAudio();
    m_tab = tab;
    HelpFunc::SetButtonBright(nodes::child(m_root, "Root/Wnd/TabBar/Btn_1"), tab != CHAT_TAB_PUBLIC);
    HelpFunc::SetButtonBright(nodes::child(m_root, "Root/Wnd/TabBar/Btn_2"), tab != CHAT_TAB_PRIVATE);
    const bool priv = tab == CHAT_TAB_PRIVATE;
    nodes::show(m_connectionList, priv);
    nodes::showAt(m_root, "Root/Wnd/History/Btn_NewChat", priv);
    nodes::showAt(m_root, "Root/Wnd/Public", tab == CHAT_TAB_PUBLIC);
    nodes::showAt(m_root, "Root/Wnd/History/Tips", priv && store().chatInfos.empty());
    updateSendButtonState();
    if (tab == CHAT_TAB_PUBLIC) {
        // Channel 2 is the list of invitations, which the player reads but cannot write to, so its
        // input stays disabled. changePublicTab applies the same rule.
        enableChatButtons(m_publicTab != 2);
        showRemoveButton(false);
    } else if (priv) {
        // The first conversation is a default, not the player's choice: with m_picked false,
        // drawChat may move to another one when the order of the list changes.
        m_picked = false;
        if (!store().chatInfos.empty()) {
            m_target[1] = store().chatInfos.front()->userId;
            showChatContent("");
        }
        enableChatButtons(!m_target[1].empty());
    }
    updateMessageInput();
    showHornView();
    showGoldenHornMessages();
}

// Changes the channel and its buttons but not the table's rows; onClickPublicTabButton and
// drawChat reload the table afterwards, and a new caller has to do the same.
void Chat::changePublicTab(int subTab) {
    if (subTab == m_publicTab) return;
    cancelAudio();
    m_publicTab = subTab;
    for (int i = 0; i < 4; ++i)
        HelpFunc::SetButtonBright(nodes::child(m_root, "Root/Wnd/Public/Cell_" + std::to_string(i + 1) + "/Back"),
                                  i != subTab);
    enableChatButtons(subTab != 2);
    updateSendButtonState();
    showHornView();
    showGoldenHornMessages();
}

// Reloads the rows and then settles the scroll position, because the offset has to be set against
// the new content height. An offset of 0 shows the bottom, where the newest line is; older lines
// lie at negative offsets.
void Chat::freshTableView(bool toNewest) {
    if (m_table == nullptr) return;
    if (m_tab == CHAT_TAB_PRIVATE && store().chatInfos.empty()) {
        m_table->reloadData();
        return;
    }
    const engine::Vec2 offset = m_table->getContentOffset();
    const float view = m_table->getViewSize().height;
    if (toNewest) {
        m_table->reloadData();
        // Content shorter than the view keeps the place the reload gave it, since an offset of 0
        // would push the few lines to the bottom.
        if (m_table->getContainerSize().height > view) m_table->setContentOffset(engine::Vec2(offset.x, 0), false);
        return;
    }
    const float before = m_table->getContainerSize().height;
    m_table->reloadData();
    const float after = m_table->getContainerSize().height;
    if (after <= view) return;
    // At its newest line: a list that was shorter than its view has a positive offset, which
    // would leave a gap above the lines once they fill it; the newest line stays at the bottom.
    if (offset.y > -0.0001f)
        m_table->setContentOffset(engine::Vec2(offset.x, 0), false);
    else
        m_table->setContentOffset(engine::Vec2(offset.x, offset.y + before - after), false);
}

// The result points into the store, which keeps ownership, and is never null: an unknown index
// falls back to the world list. Pointers to its lines must not be kept across a change to the
// store.
std::vector<std::unique_ptr<SGlobalMsgCell>>* Chat::getMessagesByTab(int subTab) {
    SGlobalMsg& lists = store().globalMsg;
    switch (subTab) {
        case 1: return &lists.guildMsgs;
        case 2: return &lists.worldInviteMsgs;
        case 3: return &lists.teamMsgs;
        default: return &lists.worldMsgs;
    }
}

int Chat::getChatTypeByPublicType(int subTab) {
    switch (subTab) {
        case 0:
        // The invitations have a list of their own but belong to the world channel, so sub-tabs 0
        // and 2 share a number.
        case 2: return kChannelWorld;
        case 1: return kChannelGuild;
        case 3: return kChannelTeam;
        default: return kChannelPrivate;
    }
}

SChatInfo* Chat::currentConversation() { return store().FindChatInfo(m_target[1]); }

// An empty id means the partner already in m_target[1], while a given id counts as the player's
// choice and stops drawChat from replacing it. With markRead false the store is left unchanged,
// which is what a draw needs.
void Chat::showChatContent(const std::string& userId, bool markRead) {
    if (m_tab != CHAT_TAB_PRIVATE) return;
    const std::string id = userId.empty() ? m_target[1] : userId;
    if (!userId.empty()) {
        m_noneChosen = false;
        m_picked = true;
    }
    showRemoveButton(!id.empty());
    if (!id.empty()) {
        m_target[1] = id;
        freshTableView(true);
    }
    enableChatButtons(!id.empty());
    if (markRead)
        loadConnectionInfos(id);
    else
        drawConnections(id);
}

void Chat::loadConnectionInfos(const std::string& userId, bool) {
    // Before the list is drawn: the store tells the markers, this window's too, when lines were new.
    if (!userId.empty()) store().markConversationRead(userId);
    drawConnections(userId);
}

void Chat::drawConnections(const std::string& userId) {
    // Rows are reused: with 3 rows and 5 conversations two are added, and with 7 rows two are
    // taken from the end. Row i then shows conversation i, and since rows change hands this way,
    // every value is written again.
    auto& infos = store().chatInfos;
    if (m_connectionList != nullptr) {
        while (m_connectionList->getItems().size() < infos.size()) m_connectionList->pushBackDefaultItem();
        while (m_connectionList->getItems().size() > infos.size()) m_connectionList->removeLastItem();
    }
    nodes::showAt(m_root, "Root/Wnd/History/Tips", infos.empty() && m_tab == CHAT_TAB_PRIVATE);
    for (size_t i = 0; i < infos.size() && m_connectionList != nullptr; ++i) {
        engine::Node* item = m_connectionList->getItem(i);
        if (item == nullptr) continue;
        item->setVisible(true);
        SChatInfo& info = *infos[i];
        const bool selected = !userId.empty() && info.userId == userId;
        // A conversation without lines passes null for its time and text. The pointers reach into
        // the store's cell and are meant for this call alone.
        const SChatDataCell* last = info.cells.empty() ? nullptr : &info.cells.back();
        loadConnectionCell(item, info.userId, info.name, info.headIcon, info.customHeadIcon,
                           last != nullptr ? &last->time : nullptr, info.NewMessageCount(),
                           last != nullptr ? last->text.c_str() : nullptr, info.monthlyCard, selected, info.extraValue,
                           info.extraFlag);
    }
    nodes::showAt(m_root, "Root/Wnd/TabBar/Btn_2/Point", store().NewMessageCount() != 0);
}

void Chat::showRemoveButton(bool show) {
    nodes::showAt(m_root, "Root/Wnd/Message/Btn_Remove", show);
    nodes::showAt(m_root, "Root/Wnd/Message/_Line_1", show);
}

void Chat::chooseChatPlayerByUserId(const std::string& userId) {
    // Rows are matched by the user id in their string tag, not by position, so the marks stay
    // right when the order changes.
    if (m_connectionList == nullptr) return;
    for (engine::Node* item : m_connectionList->getItems())
        nodes::showAt(item, "Select", item->getStringTag() == userId);
}

void Chat::showChatHistoryPage(bool show) {
    nodes::showAt(m_root, "Root/Msg", show);
    nodes::showAt(m_root, "Root/Wnd/Page/Friend", false);
    nodes::showAt(m_root, "Root/Wnd/Page/History", true);
    HelpFunc::SetButtonBright(nodes::child(m_root, "Root/Wnd/TabBar/Tab_1"), false);
    HelpFunc::SetButtonBright(nodes::child(m_root, "Root/Wnd/TabBar/Tab_2"), true);
}

void Chat::enableButton(engine::Node* button, bool on) { brighten(button, on); }

void Chat::clearTextField() {
    if (m_inputField == nullptr) return;
    m_inputField->setString("");
}

// Puts the one shared voice icon in place of a line's own: the given widget is hidden and update
// moves the icon over it. Null ends this and brings the hidden widget back. Moving from one line
// to another first restores the earlier one, which would otherwise stay invisible.
void Chat::followVoiceIcon(engine::Node* widget) {
    if (m_voiceIcon == nullptr) return;
    m_voiceIcon->setVisible(widget != nullptr);
    if (widget == nullptr) {
        if (m_followedVoice != nullptr) m_followedVoice->setVisible(true);
        m_followedVoice = nullptr;
        m_voiceIcon->stopAllActions();
        return;
    }
    if (m_followedVoice != nullptr && m_followedVoice != widget) {
        m_voiceIcon->stopAllActions();
        m_followedVoice->setVisible(true);
    }
    widget->setVisible(false);
    m_followedVoice = widget;
}

void Chat::update(float dt) {
    if (m_voiceStarted) updateVoice(dt);
    // The own lines' card backdrop follows the clock: drawn again once the card's end is passed
    // (or a time sync moved it), as a window opened then draws them.
    if (!m_going && m_redraw.isOpen() && (RechargeManager::s_Instance.getMonthCardLeftTime() >= 1) != m_ownMonthCardDrawn)
        m_redraw.redraw();
    // New lines that came into the conversation shown are read: the store is told here, not in
    // the draw that showed them, so what its notice makes others do is no draw's.
    if (m_tab == CHAT_TAB_PRIVATE && !m_going) {
        const SChatInfo* shown = currentConversation();
        if (shown != nullptr && shown->NewMessageCount() != 0) store().markConversationRead(shown->userId);
    }
    // A one-shot countdown: at 0 or below it is off, so the golden line is looked at once per
    // setting of the timer.
    if (m_goldenRecheckIn > 0.f) {
        m_goldenRecheckIn -= dt;
        if (m_goldenRecheckIn <= 0.f) showGoldenHornMessages();
    }
    if (m_voiceIcon != nullptr && m_followedVoice != nullptr && m_table != nullptr) {
        const engine::Vec2 at = m_followedVoice->convertToWorldSpace(engine::Vec2());
        engine::Node* parent = m_table->getParent();
        const engine::Rect box = m_table->getBoundingBox();
        const engine::Vec2 local = parent != nullptr ? parent->convertToNodeSpace(at) : at;
        // The test runs in the space of the table's parent, because that is where the bounding box
        // is measured. A line scrolled out of the table ends the following and gets its own icon
        // back, so the shared icon does not float outside the list.
        if (box.containsPoint(local)) {
            const engine::Vec2 origin = parent != nullptr ? parent->convertToWorldSpace(engine::Vec2()) : engine::Vec2();
            m_voiceIcon->setPosition(engine::Vec2(at.x - origin.x, at.y - origin.y));
        } else {
            m_voiceIcon->setVisible(false);
            m_followedVoice->setVisible(true);
            m_followedVoice = nullptr;
            m_voiceIcon->stopAllActions();
        }
    }
    updateSendButtonState();
}

// --- buttons

void Chat::onClickCloseButton(engine::Ref*, TouchEventType type) {
    // The removal may destroy the window, and its destructor then saves the draft, so nothing may
    // follow this call.
    if (released(type)) removeFromParentAndCleanup(true);
}

void Chat::onClickTabButton(engine::Ref* sender, TouchEventType type) {
    if (!released(type)) return;
    changeTab(static_cast<ChatTabType>(nodes::tagOf(sender)));
    // The tab shown now draws as a window opened on it would: the public one on the team's
    // channel while in a team, until the player picks another.
    m_redraw.redraw();
    freshTableView(true);
}

void Chat::onClickPublicTabButton(engine::Ref* sender, TouchEventType type) {
    if (!released(type)) return;
    // Set before the channel changes, so that from here on drawChat leaves the channel alone even
    // when a team is joined or left.
    m_publicPicked = true;
    changePublicTab(nodes::tagOf(sender));
    freshTableView(true);
}

void Chat::onClickHotButton(engine::Ref* sender, TouchEventType type) {
    auto* n = dynamic_cast<engine::Node*>(sender);
    if (released(type) && n != nullptr) showChatContent(n->getStringTag());
}

void Chat::onClearButton(engine::Ref*, TouchEventType type) {
    if (!released(type)) return;
    // The partner's id is copied before its slot is cleared, because the store still needs it.
    // m_noneChosen is set before the removal too, so a redraw in answer to it does not select the
    // first conversation again; the empty id at the end draws the list with no row selected.
    const int index = m_tab == CHAT_TAB_PRIVATE ? 1 : 0;
    const std::string id = m_target[index];
    m_target[index].clear();
    if (index == 1) m_noneChosen = true;
    store().RemoveChatInfo(id);
    freshTableView(true);
    loadConnectionInfos("");
}

void Chat::onClickPrivateTranslateButton(engine::Ref* sender, TouchEventType type) {
    auto* n = dynamic_cast<engine::Node*>(sender);
    if (!released(type) || n == nullptr || n->getStringTag().empty()) return;
    // The key is looked up at the press, so a line that has left the store gives null and the
    // press does nothing.
    if (SChatDataCell* line = privateLineOf(store(), n->getStringTag())) line->Translate();
}

void Chat::onClickGlobalTranslateButton(engine::Ref* sender, TouchEventType type) {
    auto* n = dynamic_cast<engine::Node*>(sender);
    if (!released(type) || n == nullptr || n->getStringTag().empty()) return;
    if (SGlobalMsgCell* line = channelLineOf(store(), n->getStringTag())) line->Translate();
}

void Chat::onClickEnterGroupButton(engine::Ref* sender, TouchEventType type) {
    if (!released(type)) return;
    const int index = nodes::tagOf(sender);
    auto* list = getMessagesByTab(m_publicTab);
    // The tag is a row index taken when the row was drawn, and the list may have shrunk since, so
    // it is checked against the present size.
    if (index < 0 || static_cast<size_t>(index) >= list->size()) return;
    const SGlobalMsgCell* line = (*list)[static_cast<size_t>(index)].get();
    if (line == nullptr || !line->jsonInfo) return;
    // The boxes act on what the line said at the touch, whatever the list does meanwhile: a line
    // rolled off the channel is no invitation withdrawn.
    const SGlobalMsgCell::JsonInfo payload = *line->jsonInfo;
    // The payload's type decides what its value means: 1 is a team's group id, 2 a guild id and 3
    // a match id. Guild requests go out at once, watching a match asks first, and a team
    // invitation asks only when it comes from another match area.
    switch (payload.type) {
        case 2: {
            pto::guild::CGuildJoinInfoRequire m;
            m.set_guildid(static_cast<uint64_t>(payload.value));
            activities::sendOrTip(m, "Chat", "CGuildJoinInfoRequire");
            break;
        }
        case 1:
            if (line->groupMatchArea == QuaryDataManager::s_Instance.m_iMatchArea) {
                acceptInvite(payload);
                break;
            }
            {
                // The join holds while the player is not in that team already; a workshop map's
                // invitation is not answered at once: its Yes opens the map's window.
                BoxRecheck notIn = [group = payload.value]() -> std::string {
                    return CTeamMgr::Instance()->m_groupId == group ? "the player is in that team already" : "";
                };
                // The subject names what the question is about and carries a check that returns an
                // empty text while the question still holds, and a reason once it does not. Both
                // lambdas hold copies, so they do not depend on the chat line.
                PopBoxesManager::Instance()->showConfirmBox(
                    payload.maptype == SMapInfo::kCustom
                        ? BoxSubject::opening(this, ui::neighbours::windows::kCustomMapInfo, notIn)
                        : BoxSubject{this, "groupid", std::to_string(payload.value), notIn},
                    textOf(kTextTeamConfirm).c_str(), [payload] { acceptInvite(payload); }, nullptr);
            }
            break;
        case 3:
            // The watch holds while the lobby searches no match of its own.
            PopBoxesManager::Instance()->showConfirmBox(
                {this, "matchid", std::to_string(payload.value),
                 []() -> std::string {
                     return ui::neighbours::Neighbour<ui::neighbours::LobbyCalls>::get().isMatching()
                                ? "a match search has started since"
                                : "";
                 }},
                textOf(kTextWatchConfirm).c_str(), [payload] { watchMatch(payload); }, nullptr);
            break;
        default: break;
    }
}

void Chat::onClickMsgHistoryButton(engine::Ref*, TouchEventType type) {
    if (released(type)) showChatHistoryPage(false);
}

// --- events

// The channel a window opened now shows: the team's while in a team, else the one asked for (the
// team's asked for without a team is the world's).
int Chat::defaultPublicTab() const {
    // With two or more members the answer is 3, whatever was asked for. Alone, a request for 3
    // becomes 0, while a request for 1 stays 1.
    if (groupMembers() > 1) return 3;
    return m_askedPublicTab == 3 ? 0 : m_askedPublicTab;
}

void Chat::drawChat() {
    // Order matters from here: the channel and the partner are settled first, since the line
    // counts, the rows and the buttons below depend on them.
    if (m_going) return;
    m_ownMonthCardDrawn = RechargeManager::s_Instance.getMonthCardLeftTime() >= 1;
    // Until the player picks a channel, the public tab shows the one it would open on now: a team
    // joined or left moves it (a voice line being recorded keeps it until it ends).
    if (m_tab == CHAT_TAB_PUBLIC && !m_publicPicked && !m_recording && m_publicTab != defaultPublicTab())
        changePublicTab(defaultPublicTab());
    // Until the player chooses one the tab shows the list's first conversation, as it does when
    // it opens; one the list no longer holds (a logout emptied it) is no partner to send to, and
    // the first is shown then too, unless the player removed the one shown.
    if ((!m_picked || currentConversation() == nullptr) && !m_noneChosen) {
        m_target[1] = store().chatInfos.empty() ? std::string() : store().chatInfos.front()->userId;
        m_picked = false;
    }
    // The lines of the tab shown: lines that came start a private conversation at its newest;
    // otherwise the table keeps the player's place (the own lines' marks may have changed).
    size_t lines = 0;
    if (m_tab == CHAT_TAB_PRIVATE) {
        if (const SChatInfo* c = currentConversation()) lines = c->cells.size();
    } else if (const auto* shown = getMessagesByTab(m_publicTab)) {
        lines = shown->size();
    }
    // This text sums up what the table shows. When a thirteenth line joins a conversation of
    // twelve, the count changes and the private tab jumps to the newest line; when nothing in it
    // differs, the scroll position is kept.
    const std::string held = std::to_string(m_tab) + "|" + std::to_string(m_publicTab) + "|" + m_target[1] + "|" +
                             std::to_string(lines) + "|" + std::to_string(store().chatInfos.size());
    const bool came = held != m_linesDrawn;
    m_linesDrawn = held;
    if (m_tab == CHAT_TAB_PRIVATE && came) {
        // showChatContent reloads the table only for a known partner, so with none the old lines
        // have to be cleared here.
        if (m_target[1].empty()) freshTableView(true);
        // A draw changes no store: the lines it shows are marked read by the window's own update.
        showChatContent("", false);
    } else {
        freshTableView(false);
        // The items show every conversation's last line, unread count and time as they are now.
        if (m_tab == CHAT_TAB_PRIVATE) drawConnections(m_target[1]);
    }
    // The golden line plays its entrance again with every line that came on any channel (or
    // another tab), not on another store's change.
    size_t every = 0;
    for (int sub = 0; sub <= 3; ++sub)
        if (const auto* channel = getMessagesByTab(sub)) every += channel->size();
    for (const auto& c : store().chatInfos) every += c->cells.size();
    const SGlobalMsgCell* golden = store().globalMsg.goldenHornMsg.get();
    // The time of the golden line is part of the key, so a replacement is noticed even when the
    // number of lines is the same; "-" stands for no golden line.
    const std::string goldenHeld =
        std::to_string(m_tab) + "|" + std::to_string(every) + "|" +
        (golden != nullptr ? std::to_string(CTimeMgr::Instance()->GetTimeStamp(&golden->time)) : "-");
    if (goldenHeld != m_goldenDrawn) {
        // Stored before the call, so a redraw without new lines does not start the entrance again.
        m_goldenDrawn = goldenHeld;
        showGoldenHornMessages();
    }
    nodes::showAt(m_root, "Root/Wnd/TabBar/Btn_2/Point", store().NewMessageCount() != 0);
    showHornView();
    updateQuickMessages();
    drawPublicTabs();
}

// The public channels' buttons, stacked: the guild's with a guild, the team's with a team.
void Chat::drawPublicTabs() {
    // The entries follow the sub-tab order: world, guild, invitations, team.
    const bool visible[4] = {true, RoleInfoManager::s_Instance.m_selfInfo.guildId > 0, !m_hideInvitations,
                             groupMembers() > 1};
    int k = 0;
    for (int i = 0; i < 4; ++i) {
        engine::Node* button = nodes::child(m_root, "Root/Wnd/Public/Cell_" + std::to_string(i + 1));
        if (button == nullptr) continue;
        button->setVisible(visible[i]);
        // k counts the visible buttons only, so hidden ones leave no gap. With a guild and
        // invitations but no team the heights are 400, 334 and 268; without the guild the
        // invitations move up to 334.
        if (visible[i]) button->setPosition(engine::Vec2(kStackX, kStackTop - kStackStep * static_cast<float>(k++)));
    }
}

