/*
 * Lets a spectator praise, share and chat, and lists the other observers, drawing on the chat
 * store and SpectatorInfoManager. attach runs first and stores the nodes the handlers need; the
 * share panel and observer list are loaded on their first press and afterwards only shown and
 * hidden. Button presses send through the social calls or LogicLink, and the confirmation of a
 * chat or share line comes back through its own asker. Both tables use this object as data source
 * and delegate, so chatCount and observerCount must be set before a reload asks for rows. update
 * runs down the two pauses that the press handlers check.
 */
#include "battle/ui/SpectatorSocial.h"

#include <iterator>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "battle/ui/ResultSupport.h"
#include "battle/ui/WatchLinks.h"
#include "battle/view/ViewLinks.h"
#include "data/LogicLink.h"
#include "data/role/RoleInfoManager.h"
#include "data/spectator/SpectatorInfoManager.h"
#include "engine/base/Log.h"
#include "engine/ui/TextField.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventArgs.h"
#include "session/NetworkStatusManager.h"
#include "session/ReplaySystem.h"
#include "ui/common/AskKinds.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/neighbours/SocialCalls.h"
#include "ui/store/RoleWidgets.h"
#include "util/Neighbour.h"
#include "util/SaturatingCast.h"
#include "util/TextFormatUtil.h"

using engine::Node;
using engine::ui::TouchEventType;
using resultui::bindTouch;
using resultui::child;
using resultui::setText;

namespace {

ui::neighbours::SocialCalls& social() { return korvo_util::Neighbour<ui::neighbours::SocialCalls>::get(); }

template <class V>
std::string textWith(int id, const V& value) {
    return TextFormatUtil::getSingleton()->formatText(resultui::text(id), value);
}
void toast(const std::string& s) { MessageTip::CreateTips(s); }

// Trims spaces only; tabs and line breaks stay. For "  hi " first is 2 and the last non-space is
// 3, so substr(2, 2) gives "hi"; a text of spaces alone gives an empty string.
std::string trimSpaces(const std::string& s) {
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Serves twice: as the hint in the empty share field, and as the text onClickShare sends when
// nothing was typed.
std::string sharePlaceholder() {
    return textWith(SpectatorSocial::kTextSharePlaceholder, SpectatorSystem::getInstance()->GetWatchedName());
}

// The template copy a new cell shows, at (0, 0), without touch.
engine::ui::TableViewCell* newCell(engine::ui::TableView* table, const Node* templ) {
    engine::ui::TableViewCell* cell = table->dequeueCell();
    // A recycled cell already holds its "Cell" copy and still shows its former row, so the caller
    // has to set everything that differs between rows.
    if (cell != nullptr) return cell;
    cell = engine::ui::TableViewCell::create();
    if (templ == nullptr) return cell;
    Node* copy = templ->clone();
    copy->setPosition(0.f, 0.f);
    if (auto* w = dynamic_cast<engine::ui::Widget*>(copy)) w->setTouchEnabled(false);
    // The templates are hidden once their panel is set up, so the copy has to be made visible
    // itself.
    copy->setVisible(true);
    cell->addChild(copy, 0, "Cell");
    return cell;
}

}  // namespace

SpectatorSocial::~SpectatorSocial() {
    // The tables outlive nothing of this window, but may be held by a pending action.
    if (chatTable != nullptr) {
        // Both tables hold a plain pointer to this object, so it is taken out of them before it
        // goes.
        chatTable->setDataSource(nullptr);
        chatTable->setDelegate(nullptr);
    }
    if (observerTable != nullptr) {
        observerTable->setDataSource(nullptr);
        observerTable->setDelegate(nullptr);
    }
}

// Puts a table exactly where the layout's list node sits: same parent, size, anchor and position.
// The list node itself is only a placeholder, which the callers hide. Gives null when there is no
// list, no parent or no table.
engine::ui::TableView* SpectatorSocial::makeTable(Node* list, int tag) {
    if (list == nullptr || list->getParent() == nullptr) return nullptr;
    auto* table = engine::ui::TableView::create(this, list->getContentSize());
    if (table == nullptr) return nullptr;
    // The tag must be set before reloadData, because the data source methods tell the tables apart
    // by it alone.
    table->setTag(tag);
    table->setIgnoreAnchorPointForPosition(false);
    table->setAnchorPoint(list->getAnchorPoint());
    table->setPosition(list->getPosition());
    table->setDirection(engine::ui::TableView::Direction::Vertical);
    table->setDelegate(this);
    table->setVerticalFillOrder(engine::ui::TableView::VerticalFillOrder::TopDown);
    list->getParent()->addChild(table);
    table->reloadData();
    return table;
}

// On failure the caller's pointer stays null, so the next press tries the load again.
Node* SpectatorSocial::loadPanel(const char* layout) {
    Node* panel = HelpFunc::CreateUINode(layout, false);
    if (panel == nullptr) {
        engine::log("BattleHUD_Spectator: %s failed to load", layout);
        return nullptr;
    }
    window.addChild(panel);
    HelpFunc::ResetRootSize(panel);
    HelpFunc::RePosAsMM(panel);
    if (Node* root = panel->getChildByName("Root")) {
        HelpFunc::ResetRootSize(root);
        HelpFunc::RePosAsMM(root);
    }
    return panel;
}

void SpectatorSocial::attach(Node* root) {
    rootNode = root;
    chatPanel = child(rootNode, "Root/Node_MB/ChatPanel");
    bindTouch(child(chatPanel, "Btn_Enter"), [this](engine::Ref* s, TouchEventType t) { onClickChatEnter(s, t); });
    bindTouch(child(chatPanel, "Btn_All"), [this](engine::Ref* s, TouchEventType t) { onClickOpenSpectator(s, t); });
    chatInput = dynamic_cast<engine::ui::TextField*>(child(chatPanel, "Input/Field"));
    // The list node only marks the table's place and the cell node is the template that newCell
    // clones, so neither is shown itself.
    resultui::show(child(chatPanel, "List"), false);
    resultui::show(child(chatPanel, "Cell"), false);
    // chatPanel must be set by now: the reload inside makeTable may ask for the cell size, which
    // is read from the template under that panel.
    chatTable = makeTable(child(chatPanel, "List"), kChatTableTag);
    bindTouch(child(rootNode, "Root/Node_RT/Btn_Share"), [this](engine::Ref* s, TouchEventType t) { onClickOpenShare(s, t); });
    bindTouch(child(rootNode, "Root/Node_RT/Btn_Like"), [this](engine::Ref* s, TouchEventType t) { onClickLike(s, t); });
}

void SpectatorSocial::update(float dt) {
    if (shareCooldown > 0.f) shareCooldown -= dt;
    if (Node* like = child(rootNode, "Root/Node_RT/Btn_Like")) {
        Node* time = like->getChildByName("Time");
        Node* particle = like->getChildByName("Particle_1");
        // Starts each frame from the look without a pause and overrides it below while one runs.
        // The frame that takes the pause to zero or under still shows the number; the next one
        // brings the particle back.
        resultui::show(time, false);
        resultui::show(particle, true);
        if (praiseCooldown > 0.f) {
            praiseCooldown -= dt;
            resultui::show(time, true);
            setText(time, std::to_string(korvo_util::saturatingToInt(praiseCooldown)));
            resultui::show(particle, false);
        }
    }
}

void SpectatorSocial::hideWindows() {
    resultui::show(sharePanel, false);
    resultui::show(observerListWnd, false);
}

// ---------------------------------------------------------------------------------------------
// Praise

void SpectatorSocial::onClickLike(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    if (praiseCooldown > 0.f) {
        toast(textWith(kTextPraisePause, korvo_util::saturatingToInt(praiseCooldown)));
        return;
    }
    // A praise the connection did not take starts no pause: the player may press again.
    if (!data::LogicLink::send(pto::room::CMatchObservePraise())) {
        toast(resultui::text(kTextNotSent));
        return;
    }
    // Starts only after a successful send. update counts these 5 seconds down, and a press in that
    // time gets a message with the time left.
    praiseCooldown = kPraisePause;
}

void SpectatorSocial::onUpdateOBPraise() {
    setText(child(rootNode, "Root/Node_RT/Btn_Like/Num"), std::to_string(SpectatorInfoManager::s_Instance.m_obPraiseCount));
}

// ---------------------------------------------------------------------------------------------
// Share

std::string SpectatorSocial::shareExtra(int64_t matchId, const std::string& userId) {
    // For match 42 and user u1 the result is {"type":3,"value":42,"userid":"u1"}. The writer
    // escapes quotes and backslashes in the id, so it cannot break the JSON.
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("type");
    w.Int(3);
    w.Key("value");
    w.Int64(matchId);
    w.Key("userid");
    w.String(userId.c_str(), static_cast<rapidjson::SizeType>(userId.size()));
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

void SpectatorSocial::onClickOpenShare(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // Built once and then only hidden, so the field keeps what was typed when the panel is closed
    // and opened again.
    if (sharePanel == nullptr) {
        sharePanel = loadPanel(kShareLayout);
        if (sharePanel == nullptr) return;
        HelpFunc::RePosAsMM(child(sharePanel, "Root/Wnd"));
        bindTouch(child(sharePanel, "Root/Wnd/Btn_Close"),
                  [this](engine::Ref* s, TouchEventType t) { onClickCloseShare(s, t); });
        bindTouch(child(sharePanel, "Root/Wnd/Btn_Enter"),
                  [this](engine::Ref* s, TouchEventType t) { onClickShare(s, t); });
        if (auto* field = dynamic_cast<engine::ui::TextField*>(child(sharePanel, "Root/Wnd/Input/Field"))) {
            field->setString("");
            field->setPlaceHolder(sharePlaceholder());
        }
        ui::common::addBackKeyListener(sharePanel, [this] { sharePanel->setVisible(false); });
    }
    sharePanel->setVisible(true);
}

void SpectatorSocial::onClickCloseShare(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) resultui::show(sharePanel, false);
}

void SpectatorSocial::onClickShare(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    if (shareCooldown > 0.f) {
        toast(textWith(kTextSharePause, korvo_util::saturatingToInt(shareCooldown)));
        return;
    }
    // One share at a time: the pause starts when the store confirms it.
    if (ui::common::chatLineAsk().out(m_shareAsker)) return;
    const SpectatorSystem* spectate = SpectatorSystem::getInstance();
    const auto* net = NetworkStatusManager::getSingleton();
    // Without a network manager the share carries match id 0.
    const int64_t matchId = net != nullptr ? static_cast<int64_t>(net->m_ullMatchId) : 0;
    const std::string extra = shareExtra(matchId, spectate->GetWatchedPlayer());
    auto* field = dynamic_cast<engine::ui::TextField*>(child(sharePanel, "Root/Wnd/Input/Field"));
    std::string text = trimSpaces(field != nullptr ? field->getString() : std::string());
    if (text.empty()) text = sharePlaceholder();
    // The id is taken before the send and given to the asker along with it, so that onShared runs
    // for this line and not for a chat line sent meanwhile.
    const int id = social().nextChatMessageId();
    if (!ui::common::chatLineAsk().ask(
            m_shareAsker, id, [&] { return social().sendChatMessage(kShareChannel, kChatType, "", text, extra); },
            [this](const IntArgs&) { onShared(); }, {.sayRefused = false}))
        toast(resultui::text(kTextNotSent));
}

void SpectatorSocial::onShared() {
    toast(resultui::text(kTextShared));
    ViewScene::get().playSoundById(kShareSound);
    // The 30 seconds count from the confirmation, not from the press. Until then the asker's
    // pending state holds back a second share.
    shareCooldown = kSharePause;
    resultui::show(sharePanel, false);
}

// ---------------------------------------------------------------------------------------------
// Observer chat

// The field keeps the text until the echo of the newest line sent; a line not sent asks
// nothing, so no later message's confirmation clears it.
void SpectatorSocial::sendChat(const std::string& text) {
    const int id = social().nextChatMessageId();
    if (!ui::common::chatLineAsk().ask(
            m_chatAsker, id, [&] { return social().sendChatMessage(kObserverChannel, kChatType, "", text, ""); },
            [this](const IntArgs&) { clearTextField(); }, {.sayRefused = false}))
        toast(resultui::text(kTextNotSent));
}

void SpectatorSocial::onClickChatEnter(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended || chatInput == nullptr) return;
    const std::string t = chatInput->getString();
    const int64_t now = Watch::get().monotonicMs();
    // chatSentOnce is needed because lastChatTime starts at 0: with the clock at 400, the first
    // line would otherwise look like one sent 400 ms ago and be dropped. After that a press
    // exactly 1000 ms later is still ignored, and one at 1001 ms passes.
    if (t.empty() || (chatSentOnce && now - lastChatTime <= kChatGapMs)) return;
    // Noted before the send, so a line that fails to go out also counts towards the gap.
    lastChatTime = now;
    chatSentOnce = true;
    // Offset 0 is the end with the newest line, and a negative y means the reader has scrolled
    // away from it. The small tolerance keeps rounding noise from counting as scrolled. An already
    // short chat has nowhere to scroll and sends at once.
    if (chatTable != nullptr && chatTable->getContainerSize().height > chatTable->getViewSize().height &&
        chatTable->getContentOffset().y <= -0.0001f) {
        chatTable->setContentOffset(engine::Vec2(chatTable->getContentOffset().x, 0.f), true);
        // The text is captured by value, so the line sent after the 0.15 seconds is the one that
        // was in the field at the press.
        window.scheduleOnce([this, t](float) { sendChat(t); }, kChatScrollDelay, "ObServeMessage");
        return;
    }
    sendChat(t);
}

void SpectatorSocial::clearTextField() {
    if (chatInput == nullptr) return;
    chatInput->setString("");
}

void SpectatorSocial::drawChat() {
    // The lines as the store holds them now: a line it holds may be replaced (the same message
    // again, a history that came after a reconnect) while their number stays. Only a change of
    // their number scrolls back to the newest.
    const int count = social().channelMessageCount(kObserverChannel);
    const bool moved = count != chatCount;
    // Stored before the reload, which asks numberOfCellsInTableView for it. It is kept even
    // without a table. Going from 12 to 13 lines scrolls to the newest, while 13 to 13 redraws in
    // place.
    chatCount = count;
    if (chatTable == nullptr) return;
    chatTable->reloadData();
    if (moved) chatTable->setContentOffset(engine::Vec2(chatTable->getContentOffset().x, 0.f), false);
}

// ---------------------------------------------------------------------------------------------
// Observer list

void SpectatorSocial::onClickOpenSpectator(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    if (observerListWnd == nullptr) {
        observerListWnd = loadPanel(kListLayout);
        if (observerListWnd == nullptr) return;
        if (Node* wnd = child(observerListWnd, "Root/Wnd")) {
            HelpFunc::RePosAsRT(wnd, false);
            if (Watch::get().isWideScreen()) wnd->setPositionX(wnd->getPositionX() - 50.f);
        }
        for (const char* close : {"Root/Wnd/Top/Btn_Close", "Root/Space"})
            bindTouch(child(observerListWnd, close),
                      [this](engine::Ref* s, TouchEventType t) { onClickCloseSpectator(s, t); });
        Node* list = child(observerListWnd, "Root/Wnd/Page/Player/List");
        Node* templ = child(observerListWnd, "Root/Wnd/Page/Player/Cell");
        resultui::show(list, false);
        resultui::show(templ, false);
        resultui::show(child(templ, "Cell_2"), false);
        // Bound on the template before makeTable can clone it, as the rows bind no handler of
        // their own; tableCellAtIndex only stamps the button with the watcher's id.
        bindTouch(child(templ, "Cell_1/Btn_Follow"),
                  [this](engine::Ref* s, TouchEventType t) { onClickFollowSpectator(s, t); });
        // observerCount is still 0 on the first load, so this reload makes no rows; the call to
        // onUpdateOBPlayerInfos at the end fills the list.
        observerTable = makeTable(list, kObserverTableTag);
        ui::common::addBackKeyListener(observerListWnd, [this] { observerListWnd->setVisible(false); });
    }
    // Must come before the update, which leaves the table alone while the window is hidden.
    observerListWnd->setVisible(true);
    onUpdateOBPlayerInfos();
}

void SpectatorSocial::onClickCloseSpectator(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) resultui::show(observerListWnd, false);
}

// The viewer number in the chat panel is refreshed on every call, the table only while its window
// is visible. Opening the window calls this again, so changes missed while hidden are caught up
// then.
void SpectatorSocial::onUpdateOBPlayerInfos() {
    const int count = static_cast<int>(SpectatorInfoManager::s_Instance.m_obPlayers.size());
    setText(child(chatPanel, "Viewer"), textWith(kTextViewers, count));
    if (observerListWnd == nullptr || !observerListWnd->isVisible() || observerTable == nullptr) return;
    observerCount = count;
    // Read before reloadData, so that the reader's place can be put back afterwards.
    const engine::Vec2 offset = observerTable->getContentOffset();
    observerTable->reloadData();
    const float cellHeight = tableCellSizeForIndex(observerTable, 0).height;
    // The old place is restored only when the rows overflow the view. In a view 400 high with rows
    // of 90, five rows take 450 and restore it, while four take 360 and keep the position the
    // reload gave. The first load has no earlier place to keep.
    if (!observerFirstLoad && observerTable->getViewSize().height < cellHeight * static_cast<float>(observerCount))
        observerTable->setContentOffset(offset, false);
    observerFirstLoad = false;
}

void SpectatorSocial::onClickFollowSpectator(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    auto* n = dynamic_cast<Node*>(sender);
    if (n == nullptr) return;
    // The row's watcher by the id it was drawn for, while the store still holds it.
    const std::string id = n->getStringTag();
    if (id.empty() || SpectatorInfoManager::s_Instance.m_obPlayers.count(id) == 0) return;
    toggleFollow(id);
}

// Returns copies, so the result stays valid when the store changes.
std::vector<pto::room::OBPlayerInfo> SpectatorSocial::getObservers() const {
    std::vector<pto::room::OBPlayerInfo> out;
    for (const auto& entry : SpectatorInfoManager::s_Instance.m_obPlayers) out.push_back(entry.second);
    return out;
}

// The operation is 2 to stop following and 1 to start. Button looks are not touched here;
// showFollowState sets them when a row is next drawn.
void SpectatorSocial::toggleFollow(const std::string& id) { social().operateFriend(id, social().isFollowing(id) ? 2 : 1); }

void SpectatorSocial::showFollowState(Node* button, const std::string& userId) {
    const bool following = social().isFollowing(userId);
    resultui::show(child(button, "Normal"), !following);
    resultui::show(child(button, "Press"), following);
    // The two marks below sit inside "Press", which is hidden here, so they need no update.
    if (!following) return;
    const bool mutual = social().isMutualFriend(userId);
    resultui::show(child(button, "Press/1"), !mutual);
    resultui::show(child(button, "Press/2"), mutual);
}

// ---------------------------------------------------------------------------------------------
// The two table views

engine::Size SpectatorSocial::tableCellSizeForIndex(engine::ui::TableView* table, long) {
    const Node* templ = nullptr;
    if (table != nullptr && table->getTag() == kChatTableTag) templ = child(chatPanel, "Cell");
    else if (table != nullptr && table->getTag() == kObserverTableTag) templ = child(observerListWnd, "Root/Wnd/Page/Player/Cell");
    return templ != nullptr ? templ->getContentSize() : engine::Size();
}

long SpectatorSocial::numberOfCellsInTableView(engine::ui::TableView* table) {
    if (table == nullptr) return 0;
    // Gives the count noted at the last update, not the store's live number, so the row number
    // changes together with a reload.
    if (table->getTag() == kChatTableTag) return chatCount;
    if (table->getTag() == kObserverTableTag) return observerCount;
    return 0;
}

engine::ui::TableViewCell* SpectatorSocial::tableCellAtIndex(engine::ui::TableView* table, long idx) {
    if (table != nullptr && table->getTag() == kChatTableTag) {
        engine::ui::TableViewCell* cell = newCell(table, child(chatPanel, "Cell"));
        std::string sender, text;
        if (social().channelMessage(kObserverChannel, static_cast<int>(idx), sender, text))
            setText(child(cell, "Cell/Word"), RoleInfoManager::getSimpleName(sender) + ":" + text);
        return cell;
    }
    if (table != nullptr && table->getTag() == kObserverTableTag) {
        engine::ui::TableViewCell* cell = newCell(table, child(observerListWnd, "Root/Wnd/Page/Player/Cell"));
        // The store's watchers in its order, as they are when the row is drawn.
        const auto& watchers = SpectatorInfoManager::s_Instance.m_obPlayers;
        // observerCount can be older than the store: if watchers left since it was noted, the last
        // indexes have no entry, and going on would step past the end.
        if (idx < 0 || static_cast<size_t>(idx) >= watchers.size()) return cell;
        const pto::room::OBPlayerInfo& o = std::next(watchers.begin(), idx)->second;
        Node* row = child(cell, "Cell/Cell_1");
        // A watcher without a vip level is drawn as level 0, and one without the frozen field as
        // not frozen.
        storeview::setRoleInfoView(
            RoleInfoManager::s_Instance, row, o.userid(), o.nickname(), o.headicon(), o.customheadicon(),
            o.monthlycard(), static_cast<int>(o.sex()), o.nationalflag(), static_cast<int>(o.fightlevel()),
            static_cast<int>(o.fightstar()), 1, 3, false, false,
            o.has_viplevel() ? static_cast<int>(o.viplevel()) : 0, o.has_frozen() && o.frozen());
        if (Node* follow = child(row, "Btn_Follow")) {
            follow->setTag(static_cast<int>(idx));
            // The follow press reads this id and not the row index, since the index may belong to
            // another watcher by then.
            follow->setStringTag(o.userid());
            const bool self = o.userid() == RoleInfoManager::s_Instance.m_selfInfo.userId;
            // Set both ways, because a recycled row may have hidden the button for the player's
            // own entry.
            follow->setVisible(!self);
            if (!self) showFollowState(follow, o.userid());
        }
        return cell;
    }
    return engine::ui::TableViewCell::create();
}
