/*
 * Collects a short run of digits and hands them over at most once. The button handlers edit one
 * string, which refreshNum copies into the text field; enter, close and the back key all meet in
 * finish, the one place that reports and removes the keypad. The receiver is searched for at that
 * moment and not remembered, so no pointer to a window is held while the player types. initLayer
 * must have succeeded before the keypad is added to a scene.
 */
#include "ui/features/rooms/RoomPassward.h"

#include "engine/Director.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/TextField.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "data/room/RoomMgr.h"
#include "room/room.pb.h"
#include "ui/features/rooms/CustomRoomBase.h"
#include "ui/features/matchflow/MatchFlowCommon.h"
#include "ui/neighbours/LobbyMatchCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/WindowOpening.h"

RoomPassward::~RoomPassward() = default;

bool RoomPassward::initLayer(Use use, uint32_t groupId, uint64_t mapId) {
    use_ = use;
    groupId_ = groupId;
    mapId_ = mapId;
    // The purpose and ids are stored before this test, so a repeated call re-aims a built keypad
    // without building it again or clearing its digits.
    if (rootNode_ != nullptr) return true;
    rootNode_ = HelpFunc::CreateUINode(kLayout, true);
    if (rootNode_ == nullptr) {
        engine::log("RoomPassward: %s does not load\n", kLayout);
        return false;
    }
    addChild(rootNode_, 0, kRootName);
    keyboardNode_ = rootNode_->getChildByPath("Root/Wnd/Keyboard");
    for (int d = 0; d <= 9; ++d) {
        engine::Node* b = nodes::child(keyboardNode_, "Btn_" + std::to_string(d));
        // The tag is the button's digit: Btn_7 gets tag 7, which onClickNumButton appends.
        if (nodes::bindTouch(b, [this](engine::Ref* s, TouchType t) { onClickNumButton(s, t); })) b->setTag(d);
    }
    passwordField_ = rootNode_->getChildByPathAs<engine::ui::TextField>("Root/Wnd/Password/TextField");
    nodes::bindTouchAt(rootNode_, "Root/Wnd/Keyboard/Btn_Backspace", [this](engine::Ref* s, TouchType t) { onClickBackspaceButton(s, t); });
    nodes::bindTouchAt(rootNode_, "Root/Wnd/Keyboard/Btn_Clear", [this](engine::Ref* s, TouchType t) { onClickClearButton(s, t); });
    nodes::bindTouchAt(rootNode_, "Root/Wnd/Keyboard/Btn_Enter", [this](engine::Ref* s, TouchType t) { onClickEnterButton(s, t); });
    nodes::bindTouchAt(rootNode_, "Root/Wnd/Btn_Close", [this](engine::Ref* s, TouchType t) { onClickCloseButton(s, t); });
    // The back key borrows the close handler; it passes Ended because other touch types are
    // ignored there, and the null sender is not looked at.
    ui::common::addBackKeyListener(this, [this] { onClickCloseButton(nullptr, TouchType::Ended); });
    refreshNum();
    return true;
}

void RoomPassward::refreshNum() {
    if (passwordField_ != nullptr) passwordField_->setString(digits_);
}

void RoomPassward::onClickNumButton(engine::Ref* sender, TouchType type) {
    if (type != TouchType::Ended) return;
    auto* button = dynamic_cast<engine::ui::Button*>(sender);
    // Only the ten digit buttons carry a tag 0..9; anything else adds nothing.
    if (button == nullptr || button->getTag() < 0 || button->getTag() > 9 || digits_.size() >= kMaxDigits) return;
    // With "123" held, tag 4 makes "1234"; a fifth press has already returned at the kMaxDigits
    // test.
    digits_ += std::to_string(button->getTag());
    refreshNum();
}

void RoomPassward::onClickBackspaceButton(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    // pop_back on an empty string is undefined, hence the test.
    if (!digits_.empty()) digits_.pop_back();
    refreshNum();
}

void RoomPassward::onClickClearButton(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    digits_.clear();
    refreshNum();
}

void RoomPassward::onClickEnterButton(engine::Ref*, TouchType type) {
    // No minimum length is asked for, so enter with nothing typed hands over an empty string.
    if (type == TouchType::Ended) finish(true);
}

void RoomPassward::onClickCloseButton(engine::Ref*, TouchType type) {
    if (type == TouchType::Ended) finish(false);
}

void RoomPassward::finish(bool confirmed) {
    // One report only: a second press in the same frame finds the keypad already finished.
    if (finished_) return;
    // Set before the digits are handed over, so a call back into finish from the receiver returns
    // at once.
    finished_ = true;
    // Removal can drop the last reference; this one keeps the object alive until finish returns.
    engine::RefPtr<RoomPassward> keep(this);
    // Handed over while it is still up, then taken down (what takes it may open another keypad).
    const std::string digits = digits_;
    if (confirmed && !detached_) {
        if (use_ == Use::JoinRoom) {
            RoomMgr::Instance()->sendJoin(groupId_, mapId_, &digits);
        } else if (Owner* taker = owner()) {
            taker->passwordChosen(digits);
        } else {
            engine::log("RoomPassward: nothing takes the password any more; dropped\n");
        }
    }
    removeFromParentAndCleanup(true);
}

namespace {

RoomPassward::Owner* ownerBelow(engine::Node* n) {
    // Being an Owner is not enough here: the node must also be a custom room, so a form with a
    // password field is passed over. The search is depth first, a node before its children, and
    // the first match wins.
    if (auto* o = dynamic_cast<RoomPassward::Owner*>(n); o != nullptr && dynamic_cast<CustomRoomBase*>(n) != nullptr) return o;
    for (engine::Node* c : n->getChildren())
        if (RoomPassward::Owner* o = ownerBelow(c)) return o;
    return nullptr;
}

}  // namespace

RoomPassward::Owner* RoomPassward::owner() const {
    // A RoomPassword keypad hangs directly on the scene, so the room is not among its ancestors
    // and the search goes down from the scene. Other uses climb from the keypad's parent to the
    // nearest Owner.
    if (use_ == Use::RoomPassword) {
        engine::Scene* scene = engine::Director::getInstance().getRunningScene();
        return scene != nullptr ? ownerBelow(scene) : nullptr;
    }
    for (engine::Node* n = getParent(); n != nullptr; n = n->getParent())
        if (auto* o = dynamic_cast<Owner*>(n)) return o;
    return nullptr;
}

void openRoomPasswordKeypad(engine::RefPtr<RoomPassward>& keypad) {
    engine::Scene* lobby = engine::Director::getInstance().getRunningScene();
    if (lobby == nullptr || !korvo_util::Neighbour<ui::neighbours::LobbyMatchCalls>::get().isLobbyScene()) return;
    // Detached before removal so the old keypad can no longer report. The removal by name also
    // takes away one that `keypad` does not hold.
    if (keypad) keypad->detach();
    lobby->removeChildByName(RoomPassward::kSceneChildName, true);
    keypad = ui::neighbours::openWindow<RoomPassward>(
        nullptr,
        [](RoomPassward::Use use) -> RoomPassward* {
            RoomPassward* made = RoomPassward::create();
            return made != nullptr && made->initLayer(use) ? made : nullptr;
        },
        RoomPassward::Use::RoomPassword);
    // If creation or the layout failed, `keypad` is now empty and the earlier one is already gone.
    if (!keypad) return;
    lobby->addChild(keypad.get(), RoomPassward::kSceneZOrder, RoomPassward::kSceneChildName);
}
