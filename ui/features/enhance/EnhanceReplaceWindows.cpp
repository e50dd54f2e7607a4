/*
 * Shows up to three carried cards next to a new card and sends the player's choice of place for
 * the new card to CEnhanceMgr. The shared window class loads the layout, binds the touches, draws
 * and closes, while the two concrete windows each supply their own drawCard. Only the new card's
 * id is kept; drawWindow looks the cards up in the store at each call. A place's index links the
 * steps: initLayer stores it as the button's tag, drawWindow uses it to pick the carried card, and
 * onClickSelectButton sends it.
 */
#include "ui/features/enhance/EnhanceReplaceWindows.h"

#include <string>

#include "data/enhance/CEnhanceMgr.h"
#include "data/petfight/CPetFightingModel.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/store/EnhanceCards.h"
#include "ui/store/PetFightWidgets.h"

namespace {
constexpr int kCarryNotSentText = 3004;
}

EnhanceReplacePet* EnhanceReplacePet::create() { return engine::createObject<EnhanceReplacePet>(); }
EnhanceReplaceExp* EnhanceReplaceExp::create() { return engine::createObject<EnhanceReplaceExp>(); }

void EnhanceReplacePet::drawCard(engine::Node* node, const SEnhanceInfoWithConfig* card) const {
    storeview::setPetIcon(*CPetFightingModel::Instance(), node, card, false, true, false, false, false);
}

void EnhanceReplaceExp::drawCard(engine::Node* node, const SEnhanceInfoWithConfig* card) const {
    storeview::SetEnhanceCardView(*CEnhanceMgr::Instance(), node, card, false, false, false, false);
}

// Returns true even when the layout fails to load, with m_root left null, so other methods must
// test m_root before using it.
bool EnhanceReplaceWindow::initLayer(int cardId) {
    m_cardId = cardId;
    m_root = HelpFunc::CreateUINode(layout(), true);
    if (m_root == nullptr) {
        engine::log("%s: %s does not load; only the back key closes it", nodeName(), layout());
    } else {
        addChild(m_root, 0, nodeName());
        auto close = [this](engine::Ref* s, engine::ui::TouchEventType t) { onClickCloseButton(s, t); };
        nodes::bindTouch(m_root->getChildByPath("Root/Wnd/Btn_Close"), close);
        // Root/Space shares the close handler, so a finished touch there closes the window just as
        // Btn_Close does.
        nodes::bindTouch(m_root->getChildByPath("Root/Space"), close);
        if (engine::Node* list = m_root->getChildByPath("Root/Wnd/List")) {
            for (int i = 0; i < 3; ++i) {
                engine::Node* button = list->getChildByPath("Cell_" + std::to_string(i + 1) + "/Btn_Hot");
                if (button == nullptr) continue;
                // The tag counts from 0 although the cell names count from 1: Cell_3 carries tag
                // 2, the same index drawWindow uses for the carried list.
                button->setTag(i);
                nodes::bindTouch(button, [this](engine::Ref* s, engine::ui::TouchEventType t) {
                    onClickSelectButton(s, t);
                });
            }
        }
        if (engine::Timeline* t = engine::LayoutLoader::createTimeline(layout())) {
            m_root->runAction(t);
            t->play("Loop", true);
        }
    }
    // Stands outside the layout branch so that a window without a layout can still be dismissed.
    ui::common::addBackKeyListener(this, [this] { close(); });
    m_redraw.open();
    return true;
}

void EnhanceReplaceWindow::drawWindow() {
    if (m_root == nullptr) return;
    CEnhanceMgr& store = *CEnhanceMgr::Instance();
    const std::vector<SEnhanceInfoWithConfig*> carried = store.GetChooseEnhanceInfos(cardType());
    if (engine::Node* list = m_root->getChildByPath("Root/Wnd/List")) {
        for (int i = 0; i < 3; ++i) {
            const std::string cell = "Cell_" + std::to_string(i + 1);
            engine::Node* icon = list->getChildByPath(cell + "/Icon");
            // A place without a carried card shows nothing and offers no choice.
            const bool has = static_cast<size_t>(i) < carried.size();
            nodes::show(icon, has);
            nodes::show(list->getChildByPath(cell + "/Btn_Hot"), has);
            if (has && icon != nullptr) drawCard(icon, carried[static_cast<size_t>(i)]);
        }
    }
    // A new card the store no longer holds shows no picture, rather than the one it had.
    const SEnhanceInfoWithConfig* card = store.FindEnhanceInfoByID(m_cardId);
    engine::Node* newIcon = m_root->getChildByPath("Root/Wnd/Icon");
    nodes::show(newIcon, card != nullptr);
    if (newIcon != nullptr && card != nullptr) drawCard(newIcon, card);
}

void EnhanceReplaceWindow::close() {
    // Removal from the parent may drop the last reference; this one keeps the object alive until
    // the method ends. Callers should touch no member after close() returns.
    engine::RefPtr<EnhanceReplaceWindow> keep(this);
    removeFromParentAndCleanup(true);
}

void EnhanceReplaceWindow::onClickSelectButton(engine::Ref* sender, engine::ui::TouchEventType type) {
    if (type != engine::ui::TouchEventType::Ended || sender == nullptr) return;
    // A refused send leaves the window open, so the player can try again.
    if (!CEnhanceMgr::Instance()->ChooseEnhance(m_cardId, nodes::tagOf(sender), false)) {
        MessageTip::CreateTips(nodes::text(kCarryNotSentText));
        return;
    }
    close();
}

void EnhanceReplaceWindow::onClickCloseButton(engine::Ref*, engine::ui::TouchEventType type) {
    if (type == engine::ui::TouchEventType::Ended) close();
}
