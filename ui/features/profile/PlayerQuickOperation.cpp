/*
 * Sets a small bar beside a touched point and lets the friend lists decide which actions it
 * offers. initLayer loads the layout, keeps the bar on screen and opens the redraw door, through
 * which drawButtons runs. drawButtons writes an action into each button's tag, and
 * onClickOperationButton reads that tag back, so a slot has no fixed meaning of its own. Handled
 * taps end in close, except an accepted profile request, which hides the bar until its answer
 * arrives.
 */
#include "ui/features/profile/PlayerQuickOperation.h"

#include "data/chat/CChatDataMgr.h"
#include "data/chat/ChatRecords.h"
#include "data/friend/CFriendDataMgr.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/neighbours/ChatWindowCalls.h"
#include "ui/neighbours/LobbyMatchCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/store/PlayerAsks.h"

namespace {

using engine::ui::TouchEventType;
using nodes::child;
using ui::neighbours::Neighbour;

CFriendDataMgr& quickFriendStore() { return *CFriendDataMgr::Instance(); }

}  // namespace

PlayerQuickOperation* PlayerQuickOperation::create() { return engine::createObject<PlayerQuickOperation>(); }

PlayerQuickOperation::~PlayerQuickOperation() = default;

// The tag is what onClickOperationButton later switches on, so label and action are set together.
// The label is text 690 plus the type, 691 for chat up to 693 for the profile; a type outside that
// range gets text 0.
void PlayerQuickOperation::setButtonQuickOperation(engine::Node* button, int type) {
    if (button == nullptr) return;
    button->setTag(type);
    const bool known = type >= PlayerQuickOperation_Chat && type <= PlayerQuickOperation_Profile;
    nodes::setTextAt(button, "Tag", nodes::text(known ? kTextLabelBase + type : 0));
}

// Builds at most once per object. When the layout fails to load, m_root stays null, which
// makePlayerQuickOperation checks to return no bar.
void PlayerQuickOperation::initLayer(const std::string& userId, const engine::Vec2& point) {
    if (m_root != nullptr) return;
    m_root = HelpFunc::CreateUINode(kLayout, false);
    if (m_root == nullptr) {
        engine::log("PlayerQuickOperation: %s does not load; no bar", kLayout);
        return;
    }
    addChild(m_root, 0, kClassName);
    HelpFunc::ResetRootSize(m_root);
    engine::Node* root = child(m_root, "Root");
    HelpFunc::RePosAsMM(root);
    engine::Node* space = child(m_root, "Root/Space");
    nodes::bindTouch(space, [this](engine::Ref* s, TouchEventType t) { onClickCloseButton(s, t); });
    engine::Node* bar = child(m_root, "Root/BtnBar");
    if (bar != nullptr && space != nullptr && root != nullptr) {
        // The point comes in world coordinates, so the backdrop's world position is subtracted to
        // make it relative to the backdrop. Without a parent, the backdrop's own position already
        // serves as the world one.
        const engine::Vec2 origin = space->getParent() != nullptr ? space->getParent()->convertToWorldSpace(space->getPosition())
                                                                 : space->getPosition();
        engine::Vec2 p = point - origin;
        const engine::Size& barSize = bar->getContentSize();
        const float rootWidth = root->getContentSize().width;
        // Both limits treat the position as the bar's top left corner. With a root 1280 wide and a
        // bar of 300 by 200, a touch at (1100, 50) gives x 980, as 1400 would pass the right edge,
        // and y 200, so the bar does not hang below the bottom.
        if (rootWidth < p.x + barSize.width) p.x = rootWidth - barSize.width;
        if (p.y < barSize.height) p.y = barSize.height;
        bar->setPosition(p);
    }
    m_userId = userId;
    for (int n = 1; n <= 3; ++n) {
        m_buttons[n - 1] = child(bar, "Btn_" + std::to_string(n));
        if (m_buttons[n - 1] == nullptr) continue;
        // The click handler takes the player's id from the touched button, not from m_userId, so
        // each button must carry it.
        m_buttons[n - 1]->setStringTag(userId);
        nodes::bindTouch(m_buttons[n - 1], [this](engine::Ref* s, TouchEventType t) { onClickOperationButton(s, t); });
    }
    // Opened only now because drawButtons needs m_userId and the button slots filled.
    m_redraw.open();
    ui::common::addBackKeyListener(this, [this] { close(); });
}

// What the player is to us now: chat for a fan, follow for one not followed, the profile always.
void PlayerQuickOperation::drawButtons() {
    int used = 0;
    // Fills the slots in order without gaps. A fan we already follow gets chat, profile and one
    // hidden button; a stranger gets follow and profile; a fan not yet followed uses all three.
    auto offer = [&](int type) {
        if (used >= 3) return;
        nodes::show(m_buttons[used], true);
        setButtonQuickOperation(m_buttons[used++], type);
    };
    if (quickFriendStore().IsMyFriend(CFriendDataMgr::kFan, m_userId)) offer(PlayerQuickOperation_Chat);
    if (!quickFriendStore().IsMyFriend(CFriendDataMgr::kFollow, m_userId)) offer(PlayerQuickOperation_Follow);
    offer(PlayerQuickOperation_Profile);
    for (int n = used; n < 3; ++n) nodes::show(m_buttons[n], false);
}

void PlayerQuickOperation::onClickCloseButton(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) close();
}

void PlayerQuickOperation::close() {
    // Leaving the parent may release the last reference, so this one keeps the object alive until
    // the function returns.
    engine::RefPtr<PlayerQuickOperation> keep(this);
    removeFromParentAndCleanup(true);
}

void PlayerQuickOperation::onClickOperationButton(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (button == nullptr) return;
    const std::string userId = button->getStringTag();
    // A head without a user id: the buttons do nothing; the backdrop still closes the bar.
    if (userId.empty()) return;
    switch (button->getTag()) {
        case PlayerQuickOperation_Profile:
            // The bar waits hidden for its card: the answer opens the profile and closes it.
            if (storeview::askRoleCard(m_asker, userId, [this] { close(); })) {
                // Returning here skips the close below: the bar owns m_asker, so it has to stay
                // until the answer closes it. A refused request falls through and closes the bar
                // at once.
                setVisible(false);
                return;
            }
            break;
        case PlayerQuickOperation_Follow: quickFriendStore().OperateFriend(1, userId); break;
        case PlayerQuickOperation_Chat:
            // Asked again at the tap, so the chat depends on the friend list as it stands now and
            // not on when the button was drawn.
            if (quickFriendStore().IsMyFriend(CFriendDataMgr::kFan, userId))
                openChat(userId);
            else
                MessageTip::CreateTips(nodes::text(kTextNotFan));
            break;
        default: break;
    }
    close();
}

// Without a fan entry or a lobby nothing opens, and the caller still closes the bar.
void PlayerQuickOperation::openChat(const std::string& userId) {
    const SFriendInfo* fan = quickFriendStore().GetFriendInfoByUserId(userId, CFriendDataMgr::kFan);
    engine::Node* lobby = Neighbour<ui::neighbours::LobbyMatchCalls>::get().lobbyNode();
    if (fan == nullptr || lobby == nullptr) return;
    // Brings the chat record up to date with the fan's current details before the window is made;
    // without a record the window still opens.
    if (SChatInfo* record = CChatDataMgr::Instance()->GetChatInfoByUserId(userId, true)) {
        record->fightLevel = fan->fightLevel;
        record->fightStar = fan->fightStar;
        record->name = fan->nickName;
        record->headIcon = fan->headIcon;
        record->sex = fan->sex;
    }
    auto& chats = Neighbour<ui::neighbours::ChatWindowCalls>::get();
    // An earlier chat panel under the same name goes first, so the lobby does not stack two of
    // them.
    lobby->removeChildByName(kChatName, true);
    engine::Node* chat = chats.makeChat(-1, 0, false);
    if (chat == nullptr) return;
    lobby->addChild(chat, kChatZOrder, kChatName);
    chats.createNewChat(chat, userId, fan->nickName, fan->headIcon, static_cast<int>(fan->sex), fan->onlineStatus,
                        fan->vipLevel, fan->frozen);
}
