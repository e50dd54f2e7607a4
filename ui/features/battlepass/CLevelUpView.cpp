/*
 * Shows the current level in a popup that closes by its button, by the back key, or by itself when
 * the store's level falls below 1. The level is read from the store at each draw and never kept
 * here.
 */
#include "ui/features/battlepass/CLevelUpView.h"

#include <string>

#include "data/battlepass/CBattlePassDataMgr.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/ui/Widget.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"

CLevelUpView* CLevelUpView::create() { return engine::createObject<CLevelUpView>(); }

bool CLevelUpView::initLayer() {
    rootNode = HelpFunc::CreateUINode(kLayout, true);
    if (rootNode == nullptr) {
        engine::log("CLevelUpView: %s does not load", kLayout);
    } else {
        addChild(rootNode, 0, kClassName);
        nodes::bindTouchAt(rootNode, "Root/Wnd/Btn_Go", [this](engine::Ref* s, engine::ui::TouchEventType t) {
            onClickCloseButton(s, static_cast<int>(t));
        });
        // Opened only once rootNode is set, because drawLevel writes into it.
        m_redraw.open();
        m_notices.onStateEvent(&LogicEventSystem::BattlePassInfoChange, [this](const LogicEventArgs&) {
            // A level of 0 closes the popup, while 1 or more leaves it open with the number
            // redrawn by m_redraw.
            if (CBattlePassDataMgr::Instance()->level < 1) removeFromParentAndCleanup(true);
        });
        if (engine::Timeline* t = engine::LayoutLoader::createTimeline(kLayout)) {
            rootNode->runAction(t);
            t->play("animation0", false);
        }
    }
    // Registered outside the branch, so the popup can be dismissed even if its layout did not
    // load.
    ui::common::addBackKeyListener(this, [this] { removeFromParentAndCleanup(true); });
    return true;
}

void CLevelUpView::drawLevel() {
    nodes::setTextAt(rootNode, "Root/Wnd/Level/Num", std::to_string(CBattlePassDataMgr::Instance()->level));
}

// The button forwards every touch phase, and only the end of the touch closes the popup.
void CLevelUpView::onClickCloseButton(engine::Ref*, int type) {
    if (type == static_cast<int>(engine::ui::TouchEventType::Ended)) removeFromParentAndCleanup(true);
}
