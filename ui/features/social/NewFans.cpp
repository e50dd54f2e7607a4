#include "ui/features/social/NewFans.h"

#include "engine/base/Log.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/social/Chat.h"
#include "ui/features/social/Friend.h"
#include "ui/neighbours/LobbyFeatureCalls.h"
#include "ui/neighbours/LobbyMatchCalls.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"

namespace {

using engine::ui::TouchEventType;

constexpr const char* kNoticeCells[] = {"Root/Cell", "Root/Cell_2", "Root/Cell_3"};
constexpr int kNoticeBits[] = {NewFans::kNewFan, NewFans::kNewMessage, NewFans::kNewGrowupTask};
constexpr int kNoticeLookZ = 300;
constexpr int kNoticeGrowupZ = 200;

engine::Node* noticeLobby() {
    return ui::neighbours::Neighbour<ui::neighbours::LobbyMatchCalls>::get().lobbyNode();
}

}  // namespace

NewFans* NewFans::create() { return engine::createObject<NewFans>(); }

bool NewFans::initLayer() {
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("NewFans: %s does not load; no notice\n", kLayout);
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
        nodes::show(cell, false);
        bind(nodes::child(cell, "Btn_Close"), &NewFans::onClickCloseButton);
        bind(nodes::child(cell, "Btn_Look"), looks[i]);
    }
    bind(nodes::child(m_root, "Root/Mask/Space"), &NewFans::onClickCloseButton);
    return true;
}

void NewFans::showType(int bits) {
    for (size_t i = 0; i < 3; ++i)
        if ((bits & kNoticeBits[i]) != 0) nodes::showAt(m_root, kNoticeCells[i], true);
}

void NewFans::hideType(int bits) {
    for (size_t i = 0; i < 3; ++i)
        if ((bits & kNoticeBits[i]) != 0) nodes::showAt(m_root, kNoticeCells[i], false);
    leaveWhenEmpty();
}

void NewFans::leaveWhenEmpty() {
    for (const char* path : kNoticeCells)
        if (nodes::shown(nodes::child(m_root, path))) return;
    removeFromParent();
}

void NewFans::closeCellOf(engine::Ref* sender) {
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (button != nullptr) nodes::show(button->getParent(), false);
    leaveWhenEmpty();
}

void NewFans::onClickCloseButton(engine::Ref* sender, TouchEventType type) {
    if (type == TouchEventType::Ended) closeCellOf(sender);
}

void NewFans::onClickShowDetailPanelButton(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    if (engine::Node* lobby = noticeLobby()) {
        Friend* window = Friend::create();
        if (window != nullptr && window->initLayer()) {
            window->loadFriendsList(Friend::kTabNewFans);
            lobby->addChild(window, kNoticeLookZ, kClassName);
        }
    }
    closeCellOf(sender);
}

void NewFans::onClickShowChatPanelButton(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    if (engine::Node* lobby = noticeLobby()) {
        lobby->removeChildByName("ChatPanel", true);
        Chat* chat = Chat::create();
        if (chat != nullptr && chat->initLayer(1, 0, false)) lobby->addChild(chat, kNoticeLookZ, "ChatPanel");
    }
    closeCellOf(sender);
}

void NewFans::onClickShowGrowupTaskPanelButton(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    engine::Node* lobby = noticeLobby();
    if (lobby != nullptr && lobby->getChildByName("GrowupHUD") == nullptr) {
        if (engine::Node* hud = ui::neighbours::WindowMakers::make("GrowupHUD")) {
            lobby->addChild(hud, kNoticeGrowupZ, "GrowupHUD");
            if (!ui::neighbours::Neighbour<ui::neighbours::LobbyFeatureCalls>::get().initPanel("GrowupHUD", hud, -1))
                hud->removeFromParent();
        }
    }
    closeCellOf(sender);
}
