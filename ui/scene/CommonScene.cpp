/*
 * Runs the part of a scene's life that the scenes derived from CommonScene share. Entering
 * schedules the frame update, starts the modal boxes and hangs the loading, notice and play-time
 * nodes on the scene. Each frame then passes through the boxes, the network, the connection state
 * and the scene manager before it reaches the scene's own step, and stops as soon as the scene is
 * cut. Leaving takes the boxes and the toast down and purges cached textures and fonts. The touch
 * handlers read a user or pet id from the touched widget and reach popups and friends through
 * CommonSceneNeighbours, where an empty slot is skipped.
 */
#include "ui/scene/CommonScene.h"
#include "util/Neighbour.h"

#include "common/common.pb.h"
#include "data/role/RoleInfoManager.h"
#include "engine/WindowPart.h"
#include "engine/media/Label.h"
#include "session/LogicNet.h"
#include "session/NetworkStatusManager.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/common/TextFieldContentView.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/scene/SceneManager.h"
#include "ui/scene/SceneStoreBoxes.h"
#include "ui/store/PlayerAsks.h"

namespace {

// onClickHeadIcon tells these two widget tags apart; a widget with another tag does nothing when
// touched.
constexpr int kTagQuickOperation = 2;
constexpr int kTagRoleInfo = 1;
constexpr int kFriendTypeFriend = 1;
constexpr int kOperateUnfollow = 2;
constexpr int kOperateFollow = 1;

// Stands in for a cover or a banner no screen was installed for: a part of the scene, no window.
engine::Node* plainLayer(const char* name) {
    // create may give null, which is passed on: onEnter tests the result before adding it.
    engine::Layer* layer = engine::ScenePartLayer::create();
    if (layer != nullptr) layer->setName(name);
    return layer;
}

bool ended(engine::ui::TouchEventType type) { return type == engine::ui::TouchEventType::Ended; }

}  // namespace

CommonSceneNeighbours& CommonSceneNeighbours::get() { return korvo_util::Slots<CommonSceneNeighbours>::get(); }

void CommonScene::onEnter() {
    engine::Scene::onEnter();
    scheduleUpdateWithPriority(kStepPriority);
    PopBoxesManager::Instance()->init();
    scenes::hearStoreBoxes(*this);

    auto& neighbours = CommonSceneNeighbours::get();
    // The plain layer replaces a missing maker, not a failed one: an installed maker that answers
    // null leaves the slot null, so users of the slot must test it.
    m_pLoadingLayer = neighbours.makeLoadingLayer ? neighbours.makeLoadingLayer() : plainLayer("LoadingLayer");
    if (m_pLoadingLayer != nullptr) {
        addChild(m_pLoadingLayer);
        // At 9999 the loading and notice layers lie above the popups (999), the play-time overlay
        // (998) and the text field (400).
        m_pLoadingLayer->setLocalZOrder(kTopLayerZOrder);
    }
    m_pNoticeLayer = neighbours.makeNoticeLayer ? neighbours.makeNoticeLayer() : plainLayer("NoticeLayer");
    if (m_pNoticeLayer != nullptr) {
        addChild(m_pNoticeLayer);
        m_pNoticeLayer->setLocalZOrder(kTopLayerZOrder);
    }
    // An overlay set before the scene was entered stays. A maker that answers null changes
    // nothing, as the slot is already null.
    if (hostsPlayTimeOverlay() && m_pPlayTimeOverlay == nullptr)
        setPlayTimeOverlay(ui::neighbours::WindowMakers::make(kPlayTimeOverlayName));
}

void CommonScene::setPlayTimeOverlay(engine::Node* overlay) {
    // Without this test, setting the held node again would remove it with cleanup and then go on
    // using it.
    if (overlay == m_pPlayTimeOverlay) return;
    if (m_pPlayTimeOverlay != nullptr) m_pPlayTimeOverlay->removeFromParentAndCleanup(true);
    m_pPlayTimeOverlay = overlay;
    // A node that already has a parent stays where it is: the slot then only drives its update.
    // Null just empties the slot.
    if (overlay != nullptr && overlay->getParent() == nullptr) addChild(overlay, kPlayTimeOverlayZOrder, kPlayTimeOverlayName);
}

void CommonScene::onExit() {
    engine::Scene::onExit();
    scenes::stopStoreBoxes(*this);
    if (m_pMessageTip != nullptr) {
        MessageTip::deinit();
        removeMessageTipLayer();
    }
    PopBoxesManager::Instance()->deInit();
    // A direct call, so leaving a scene purges textures even where SceneManager::update holds its
    // timed purge back, as in a battle.
    SceneManager::Instance()->PurgeCachedData();
    engine::FontAtlasCache::purgeCachedData();
}

void CommonScene::update(float dt) {
    // Each part may read the scene's leave (a logout, a kick, a match start): from then on
    // nothing of the cut scene runs, neither the rest of the chain nor the scene's own step.
    PopBoxesManager::Instance()->Update(dt);
    if (isInCutScene()) return;
    LogicNet::Instance()->UpdateNet();
    if (isInCutScene()) return;
    NetworkStatusManager::getSingleton()->Update(dt);
    if (isInCutScene()) return;
    SceneManager::Instance()->update(dt);
    if (isInCutScene()) return;
    if (m_pPlayTimeOverlay != nullptr) m_pPlayTimeOverlay->update(dt);
    if (isInCutScene()) return;
    step(dt);
}

void CommonScene::addMessageTipLayer(MessageTip* tip) {
    m_pMessageTip = tip;
    if (tip != nullptr) addChild(tip, kPopupZOrder, "MessageTip");
}

void CommonScene::addTextFieldContentView(TextFieldContentView* view) {
    m_pTextFieldView = view;
    if (view != nullptr) addChild(view, kTextFieldZOrder, "TextFieldContentView");
}

void CommonScene::removeMessageTipLayer() {
    if (m_pMessageTip == nullptr) return;
    MessageTip* tip = m_pMessageTip;
    // The slot is emptied before the removal, so a second call arriving while the tip goes down
    // returns at the test above.
    m_pMessageTip = nullptr;
    tip->removeFromParentAndCleanup(true);
}

void CommonScene::removeTextFieldContentView() {
    if (m_pTextFieldView == nullptr) return;
    // The reference keeps the view alive through its removal; without it, asking for its parent
    // below could touch a freed node.
    const engine::RefPtr<TextFieldContentView> view(m_pTextFieldView);
    m_pTextFieldView = nullptr;
    view->removeFromParentAndCleanup(true);
    // A close refused (in no context) leaves the box up: the slot keeps it, or nothing would.
    if (view->getParent() == this) m_pTextFieldView = view.get();
}

void CommonScene::setNoticeLayerVisible(bool visible) {
    if (m_pNoticeLayer != nullptr) m_pNoticeLayer->setVisible(visible);
}

void CommonScene::onClickHeadIcon(engine::Ref* sender, engine::ui::TouchEventType type) {
    auto* widget = dynamic_cast<engine::Node*>(sender);
    // Touch begin, move and cancel pass through here too; only the finished touch acts. The cast
    // gives null for a null sender or one that is no node.
    if (!ended(type) || widget == nullptr) return;
    const std::string userId = widget->getStringTag();
    const int tag = widget->getTag();
    if (tag == kTagQuickOperation) {
        auto& neighbours = CommonSceneNeighbours::get();
        if (!neighbours.makePlayerQuickOperation) return;
        // The widget's position is relative to its parent, while the popup takes world
        // coordinates. In an unscaled parent with its origin at (300, 200), a widget at (100, 50)
        // is at (400, 250), and the popup gets (420, 250).
        engine::Vec2 world = widget->getParent() != nullptr
                                 ? widget->getParent()->convertToWorldSpace(widget->getPosition())
                                 : widget->getPosition();
        engine::Node* popup = neighbours.makePlayerQuickOperation(userId, engine::Vec2(world.x + 20.f, world.y));
        if (popup != nullptr) addChild(popup, kPopupZOrder, "PlayerQuickOperation");
    } else if (tag == kTagRoleInfo) {
        storeview::askRoleCard(m_headAsker, userId);
    }
}

void CommonScene::onClickHeadIconForMushGod(engine::Ref* sender, engine::ui::TouchEventType type) {
    auto* widget = dynamic_cast<engine::Node*>(sender);
    if (!ended(type) || widget == nullptr) return;
    // Nothing else would show the player that the request did not go out, so a refusal brings up
    // the tip.
    if (!storeview::askMushroomGod(m_headAsker, widget->getStringTag())) MessageTip::CreateTips(nodes::text(kTipNotSent));
}

void CommonScene::onClickFollow(engine::Ref* sender, engine::ui::TouchEventType type) {
    auto* widget = dynamic_cast<engine::Node*>(sender);
    if (!ended(type) || widget == nullptr) return;
    const std::string userId = widget->getStringTag();
    if (userId.empty()) return;
    auto& neighbours = CommonSceneNeighbours::get();
    if (!neighbours.operateFriend) return;
    // With no isMyFriend installed the user counts as no friend, so the touch sends operation 1.
    // For a friend it sends 2, which makes the same button a toggle.
    const bool isFriend = neighbours.isMyFriend && neighbours.isMyFriend(userId, kFriendTypeFriend);
    neighbours.operateFriend(userId, isFriend ? kOperateUnfollow : kOperateFollow);
}

void CommonScene::onClickPetDetail(engine::Ref* sender, engine::ui::TouchEventType type) {
    auto* widget = dynamic_cast<engine::Node*>(sender);
    if (!ended(type) || widget == nullptr) return;
    // Here the widget's tag is the pet's id, not a kind of button as in onClickHeadIcon.
    openPetDetail(widget->getTag());
}

void CommonScene::openPetDetail(int petId) {
    auto& neighbours = CommonSceneNeighbours::get();
    if (!neighbours.makePetDetail) return;
    engine::Node* popup = neighbours.makePetDetail(petId);
    if (popup != nullptr) addChild(popup, kPopupZOrder, "PetDetail");
}
