#include "ui/store/FollowButton.h"

#include "data/StoreSlots.h"
#include "data/friend/CFriendDataMgr.h"
#include "data/text/TextConfigLoader.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "ui/common/PopBoxesManager.h"

namespace storeview {

namespace {

void show(engine::Node* parent, const char* name, bool visible) {
    if (engine::Node* child = parent->getChildByName(name)) child->setVisible(visible);
}

// Follows, or asks to unfollow a player already followed; the user id is the widget's tag at
// the time of the touch, so a reused row acts on the player it shows now.
void onFollowTouched(engine::Ref* sender, engine::ui::TouchEventType type) {
    auto* widget = dynamic_cast<engine::Node*>(sender);
    if (type != engine::ui::TouchEventType::Ended || widget == nullptr) return;
    const std::string userId = widget->getStringTag();
    if (userId.empty()) return;
    const bool followed = CFriendDataMgr::Instance()->IsMyFriend(CFriendDataMgr::kFollow, userId);
    operateFriend(followed ? pto::friends::FRIEND_OP_UNFOLLOW : pto::friends::FRIEND_OP_FOLLOW, userId);
}

}  // namespace

bool operateFriend(int op, const std::string& userId) {
    CFriendDataMgr* store = CFriendDataMgr::Instance();
    if (op != pto::friends::FRIEND_OP_UNFOLLOW) return store->OperateFriend(op, userId);
    if (!store->askUnfollow(userId)) return false;
    // Each box unfollows the player it was opened for, whatever unfollow came after it, and
    // judges its Yes as the unfollow will: a role sync that made him the own player refuses it.
    const bool followed = store->IsMyFriend(CFriendDataMgr::kFollow, userId);
    korvo_util::Recheck recheck([followed, userId]() -> std::string {
        if (std::string why = CFriendDataMgr::whyNotOperable(pto::friends::FRIEND_OP_UNFOLLOW, userId); !why.empty())
            return why;
        const bool now = CFriendDataMgr::Instance()->IsMyFriend(CFriendDataMgr::kFollow, userId);
        return followed && !now ? "the player is no longer followed" : "";
    });
    PopBoxesManager::Instance()->showConfirmBox(
        {engine::Director::getInstance().getRunningScene(), "userid", userId, std::move(recheck)},
        TextConfigLoader::s_pInstance.getTextByID(CFriendDataMgr::kTextUnfollowConfirm),
        [userId] { CFriendDataMgr::Instance()->OperateFriend(pto::friends::FRIEND_OP_UNFOLLOW, userId); });
    return true;
}

void setFollowButton(CFriendDataMgr& store, engine::Node* node, const std::string& userId) {
    if (node == nullptr) return;
    engine::Node* root = node->getChildByName("Root");
    if (root == nullptr) return;
    root->setStringTag(userId);
    const int scene = data::StoreSlots::sceneType();
    if (auto* widget = dynamic_cast<engine::ui::Widget*>(root);
        widget != nullptr && (scene == data::kSceneLobby || scene == data::kSceneBattle))
        widget->addTouchEventListener(onFollowTouched);
    const bool followed = store.IsMyFriend(CFriendDataMgr::kFollow, userId);
    const bool mutual = followed && store.IsMutualFriend(userId);
    show(root, "Follow", !followed);
    show(root, "Followed", followed && !mutual);
    show(root, "Closely", mutual);
}

}  // namespace storeview
