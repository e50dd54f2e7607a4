/*
 * Keeps the lobby's chat strip up to date and passes its touches to the lobby. SetChatRoot wires
 * the listeners once and schedules a repeating task on the strip's node, and that task calls
 * refreshChatRoot with whatever chat store exists at the time.
 */
#include "ui/store/ChatStrip.h"

#include <string>

#include "data/chat/CChatDataMgr.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Node.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "ui/neighbours/LobbyMatchCalls.h"
#include "ui/neighbours/Neighbour.h"

namespace storeview {

namespace {

constexpr const char* kTaskKey = "LastChatUpdate";
constexpr float kRefreshSeconds = 0.5f;
constexpr int kStripTag = 2;

ui::neighbours::LobbyMatchCalls& lobby() { return ui::neighbours::Neighbour<ui::neighbours::LobbyMatchCalls>::get(); }

// Any guild line newer than the one the player last saw.
bool guildMarkOn(CChatDataMgr& store) {
    // An id below 1 means no guild, so old guild lines cannot light the mark.
    if (static_cast<int64_t>(RoleInfoManager::s_Instance.m_selfInfo.guildId) < 1) return false;
    const int64_t seen = store.GetGuildCheckTime();
    const auto& lines = store.globalMsg.guildMsgs;
    // Walks from the back of the list, where a newer line is likely found soonest, but goes
    // through all of it before answering no.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if ((*it)->timeMs() > seen) return true;
    return false;
}

}  // namespace

// The node must not be null; children that are missing are skipped.
void refreshChatRoot(CChatDataMgr& store, engine::Node* chatRoot) {
    if (auto* text = dynamic_cast<engine::ui::Text*>(chatRoot->getChildByName("Text")))
        text->setString(store.globalMsg.GetLatestMessage());
    const int unread = store.NewMessageCount();
    const bool guild = guildMarkOn(store);
    engine::Node* button = chatRoot->getChildByName("Btn_Chat");
    engine::Node* point = button != nullptr ? button->getChildByName("Point") : nullptr;
    if (point == nullptr) return;
    // Either kind lights the point, but guild lines are not added to the number.
    point->setVisible(unread > 0 || guild);
    if (unread > 0)
        if (auto* num = dynamic_cast<engine::ui::Text*>(point->getChildByName("Num"))) num->setString(std::to_string(unread));
}

void SetChatRoot(CChatDataMgr&, engine::Node* chatRoot, bool keepTags) {
    if (chatRoot == nullptr || !lobby().isLobbyScene()) return;
    if (!keepTags) chatRoot->setTag(kStripTag);
    // The listener sits on the very widget it captures, so the raw pointer lasts as long as the
    // listener does.
    if (auto* strip = dynamic_cast<engine::ui::Widget*>(chatRoot))
        strip->addTouchEventListener([strip](engine::Ref*, engine::ui::TouchEventType type) {
            if (type == engine::ui::TouchEventType::Ended) lobby().touchGlobalChat(strip);
        });
    if (engine::Node* button = chatRoot->getChildByName("Btn_Chat")) {
        if (!keepTags) button->setTag(kStripTag);
        // Unlike the strip, which reports only the end of a touch, the button passes on every
        // phase.
        if (auto* b = dynamic_cast<engine::ui::Widget*>(button))
            b->addTouchEventListener([b](engine::Ref*, engine::ui::TouchEventType type) { lobby().touchChat(b, type); });
        // Hidden until the task's first run decides.
        if (engine::Node* point = button->getChildByName("Point")) point->setVisible(false);
    }
    // The store is looked up at each run: the strip may outlive it at shutdown.
    chatRoot->schedule(
        [chatRoot](float) {
            if (CChatDataMgr* store = CChatDataMgr::existing()) refreshChatRoot(*store, chatRoot);
        },
        kRefreshSeconds, kTaskKey);
}

}  // namespace storeview
