/*
 * Shows a strip of up to three notices (new fan, new message, growth task) for the news pending in
 * CFriendDataMgr. The pending bits live in that store; the strip keeps only m_kinds, the kinds it
 * may show, and shownNews() combines the two. A look button opens its window in the lobby and
 * then, like a close button, goes through closeCellOf(), which dismisses the cell's bit. Once no
 * bit of its kinds is left, the strip removes itself from its parent.
 */
#include "ui/features/social/NewFans.h"

#include "data/friend/CFriendDataMgr.h"
#include "engine/base/Log.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/social/Chat.h"
#include "ui/features/social/Friend.h"
#include "ui/neighbours/LobbyFeatureCalls.h"
#include "ui/neighbours/LobbyMatchCalls.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/WindowOpening.h"

namespace {

using engine::ui::TouchEventType;

constexpr const char* kNoticeCells[] = {"Root/Cell", "Root/Cell_2", "Root/Cell_3"};
// Parallel to kNoticeCells and to the looks array in initLayer(): the same index must mean the
// same notice in all three, or a button would dismiss another cell's news.
constexpr int kNoticeBits[] = {NewFans::kNewFan, NewFans::kNewMessage, NewFans::kNewGrowupTask};
constexpr int kNoticeLookZ = 300;
constexpr int kNoticeGrowupZ = 200;

engine::Node* noticeLobby() {
    return ui::neighbours::Neighbour<ui::neighbours::LobbyMatchCalls>::get().lobbyNode();
}

}  // namespace

NewFans* NewFans::create() { return engine::createObject<NewFans>(); }

bool NewFans::initLayer(int kinds) {
    m_kinds = kinds & kEveryNews;
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("NewFans: %s does not load; no notice\n", kLayout);
        // A missing layout still counts as success: the layer exists without cells, and
        // drawCells() returns early on the null root.
        return true;
    }
    addChild(m_root, 0, kClassName);
    using Handler = void (NewFans::*)(engine::Ref*, TouchEventType);
    const Handler looks[] = {&NewFans::onClickShowDetailPanelButton, &NewFans::onClickShowChatPanelButton,
                             &NewFans::onClickShowGrowupTaskPanelButton};
    auto bind = [this](engine::Node* n, Handler fn) {
        nodes::bindTouch(n, [this, fn](engine::Ref* s, TouchEventType t) { (this->*fn)(s, t); });
    };
    for (size_t i = 0; i < 3; ++i) {
        engine::Node* cell = nodes::child(m_root, kNoticeCells[i]);
        bind(nodes::child(cell, "Btn_Close"), &NewFans::onClickCloseButton);
        bind(nodes::child(cell, "Btn_Look"), looks[i]);
    }
    bind(nodes::child(m_root, "Root/Mask/Space"), &NewFans::onClickCloseButton);
    m_redraw.open();
    return true;
}

// Pending news of other kinds is masked out. With a fan and a message pending, a strip made for
// messages alone shows one cell and leaves once the message is dismissed.
int NewFans::shownNews() const { return CFriendDataMgr::Instance()->newsPending() & m_kinds; }

void NewFans::drawCells() {
    if (m_root == nullptr) return;
    const int shown = shownNews();
    for (size_t i = 0; i < 3; ++i) nodes::showAt(m_root, kNoticeCells[i], (shown & kNoticeBits[i]) != 0);
}

// Posts to the shared store and leaves m_kinds alone, so a bit outside m_kinds does not show up in
// this strip.
void NewFans::showType(int bits) { CFriendDataMgr::Instance()->postNews(bits); }

void NewFans::hideType(int bits) {
    CFriendDataMgr::Instance()->dismissNews(bits);
    leaveWhenEmpty();
}

void NewFans::leaveWhenEmpty() {
    // Removal can release the last reference to the strip, so this has to stay the final step of
    // hideType() and closeCellOf(), and closeCellOf() the final step of the click handlers.
    if (shownNews() == 0) removeFromParent();
}

void NewFans::closeCellOf(engine::Ref* sender) {
    auto* button = dynamic_cast<engine::Node*>(sender);
    // The pressed button's parent tells which notice is meant, so close and look buttons can share
    // this path. A button in Root/Cell_2 matches index 1 and dismisses kNewMessage.
    engine::Node* cell = button != nullptr ? button->getParent() : nullptr;
    bool news = false;
    for (size_t i = 0; i < 3; ++i) {
        if (cell == nullptr || cell != nodes::child(m_root, kNoticeCells[i])) continue;
        news = true;
        CFriendDataMgr::Instance()->dismissNews(kNoticeBits[i]);
    }
    // The mask is the strip's own: its press hides it and keeps the news.
    if (!news && cell != nullptr) nodes::show(cell, false);
    leaveWhenEmpty();
}

void NewFans::onClickCloseButton(engine::Ref* sender, TouchEventType type) {
    if (type == TouchEventType::Ended) closeCellOf(sender);
}

void NewFans::onClickShowDetailPanelButton(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // Without a lobby no window opens, yet the notice is still dismissed below.
    if (engine::Node* lobby = noticeLobby()) {
        Friend* window = ui::neighbours::openWindow<Friend>(
            this,
            [](int tab) -> Friend* {
                Friend* w = Friend::create();
                // Null tells the caller below that there is nothing to add; the list is loaded
                // only after the layer has been set up.
                if (w == nullptr || !w->initLayer()) return nullptr;
                w->loadFriendsList(tab);
                return w;
            },
            Friend::kTabNewFans);
        if (window != nullptr) lobby->addChild(window, kNoticeLookZ, kClassName);
    }
    closeCellOf(sender);
}

void NewFans::onClickShowChatPanelButton(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    if (engine::Node* lobby = noticeLobby()) {
        // An open chat panel is replaced, so the lobby never gets a second one from here.
        lobby->removeChildByName("ChatPanel", true);
        Chat* chat = ui::neighbours::openWindow<Chat>(
            this,
            [](int kind, int channel, bool compact) -> Chat* {
                Chat* made = Chat::create();
                return made != nullptr && made->initLayer(kind, channel, compact) ? made : nullptr;
            },
            1, 0, false);
        if (chat != nullptr) lobby->addChild(chat, kNoticeLookZ, "ChatPanel");
    }
    closeCellOf(sender);
}

void NewFans::onClickShowGrowupTaskPanelButton(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    engine::Node* lobby = noticeLobby();
    // Unlike the chat panel, a growth window that is already open is left as it is.
    if (lobby != nullptr && lobby->getChildByName("GrowupHUD") == nullptr) {
        if (engine::Node* hud = ui::neighbours::WindowMakers::make("GrowupHUD")) {
            // The window joins the lobby before initPanel() runs and is taken out again if that
            // fails, so no half-built panel stays on screen.
            lobby->addChild(hud, kNoticeGrowupZ, "GrowupHUD");
            if (!ui::neighbours::Neighbour<ui::neighbours::LobbyFeatureCalls>::get().initPanel("GrowupHUD", hud, -1))
                hud->removeFromParent();
        }
    }
    closeCellOf(sender);
}
