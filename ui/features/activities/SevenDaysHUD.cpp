/*
 * Draws a seven-day sign-in window from SevenDaysInfoManager and sends the claim for the open day.
 * show() builds the layout once, asks for a draw and then scrolls; updateHUD() leaves the day to
 * scroll to in m_focusDay, which gotoTodayCell() reads, so the draw goes first. A claim that was
 * sent sets m_claimSent, and the next RewardPopupClosed event then closes the window through
 * onGetCoin() and delayHide(). A close touch or the back key goes through hide() instead.
 */
#include "ui/features/activities/SevenDaysHUD.h"

#include <cmath>
#include <string>

#include "activity/activity.pb.h"
#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "data/activity/SevenDaysInfoManager.h"
#include "data/item/ItemManager.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/ui/ScrollView.h"
#include "events/LogicEventSystem.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/features/activities/ActivityCommon.h"
#include "ui/store/ItemCells.h"

using engine::ui::TouchEventType;
using nodes::child;

SevenDaysHUD* SevenDaysHUD::create() { return engine::createObject<SevenDaysHUD>(); }

void SevenDaysHUD::show() {
    // The layout, its touches and the popup notice are set up once. If the layout does not load,
    // m_rootNode stays null, so a later show() tries again.
    if (m_rootNode == nullptr) {
        m_rootNode = HelpFunc::CreateUINode(kLayout, true);
        if (m_rootNode == nullptr) {
            engine::log("SevenDaysHUD: %s does not load\n", kLayout);
            return;
        }
        addChild(m_rootNode);
        if (engine::Timeline* t = engine::LayoutLoader::createTimeline(kLayout)) {
            m_rootNode->runAction(t);
            t->play("Birth", false);
        }
        auto close = [this](engine::Ref* s, TouchEventType t) { onClickClose(s, t); };
        // Root and Root/Space share the close handler, so a touch on either closes the window just
        // as the button does.
        for (const char* path : {"Root", "Root/Wnd/Btn_Close", "Root/Space"}) nodes::bindTouchAt(m_rootNode, path, close);
        for (int k = 1; k <= 7; ++k)
            nodes::bindTouchAt(m_rootNode, "Root/Wnd/Main/ScrollView/Layout/Cell_" + std::to_string(k) + "/Btn_Hot",
                               [this](engine::Ref* s, TouchEventType t) { onClickHot(s, t); });
        // Only the popup of this window's own claim closes it, not another window's reward.
        m_notices.onEvent(&LogicEventSystem::RewardPopupClosed, [this](const LogicEventArgs&) {
            if (m_claimSent) onGetCoin();
        });
    }
    if (!m_redraw.isOpen())
        m_redraw.open();
    else
        m_redraw.redraw();
    // show() can run again on the same window; the flag keeps it from adding a second back key
    // listener.
    if (!m_backKey) {
        m_backKey = true;
        ui::common::addBackKeyListener(this, [this] { hide(); });
    }
    gotoTodayCell();
}

void SevenDaysHUD::updateHUD() {
    if (m_rootNode == nullptr) return;
    // A drag that begins on a claim button already scrolls the view past the drag threshold.
    const SevenDaysInfoManager& store = SevenDaysInfoManager::s_pSevenDaysInfoManager;
    // This is a copy, since auto drops the reference. The item pointers taken below point into it,
    // so it has to live as long as the loop.
    const auto rewards = store.m_dayRewards;
    const int signedDays = store.m_signTimes;
    const bool canSign = store.m_todayCanSign;
    bool claimableMet = false;
    m_focusDay = 0;
    // Every cell is drawn whole in each state, a cell past the store's days as an empty one,
    // so nothing of an earlier sync stays under it.
    for (int i = 0; i < 7; ++i) {
        engine::Node* cell = child(m_rootNode, "Root/Wnd/Main/ScrollView/Layout/Cell_" + std::to_string(i + 1));
        if (cell == nullptr) continue;
        const bool inRange = i < static_cast<int>(rewards.size());
        cell->setVisible(inRange);
        const bool isSigned = inRange && i < signedDays;
        // The first unsigned cell is the claimable one. With 2 days signed and a claim open, i ==
        // 2 (Cell_3) is claimable and today. Once claimed, with 3 signed and canSign false, the
        // same cell is signed and still today.
        const bool claimable = inRange && canSign && i == signedDays;
        const bool today = claimable || (isSigned && !canSign && i == signedDays - 1);
        nodes::showAt(cell, "Btn_Hot", claimable);
        nodes::showAt(cell, "Pass", isSigned);
        nodes::showAt(cell, "Today", today);
        nodes::showAt(cell, "Normal", !isSigned && !claimable);
        if (!claimableMet) {
            if (claimable) {
                m_focusDay = i + 1;
                claimableMet = true;
            } else if (isSigned) {
                // Each signed cell moves the focus on, so with nothing to claim it ends on the
                // last signed day. With no day signed and none claimable it stays 0, and
                // gotoTodayCell() does not scroll.
                m_focusDay = i + 1;
            }
        }
        // The layout decides how many item nodes a cell has: the loop ends at the first missing
        // Item_ number. Nodes beyond the day's rewards are hidden and reset with id 0 and count
        // -1.
        for (int j = 0;; ++j) {
            engine::Node* node = child(cell, "Item_" + std::to_string(j + 1));
            if (node == nullptr) break;
            const pto::activity::SSevenDayActivityInfo_Item* item = nullptr;
            if (inRange && j < rewards[static_cast<size_t>(i)].iteminfos_size()) item = &rewards[static_cast<size_t>(i)].iteminfos(j);
            const int id = item != nullptr ? static_cast<int>(item->itemid()) : 0;
            const bool known = item != nullptr && zeph::xconf::TableConfigs::get<config::item::BaseItemConfig>(id) != nullptr;
            // The scale is read once, from the first item node met and before any setScale below;
            // -1 means not read yet. Reading it again from an enlarged node would compound the
            // factor: 1.2, then 1.44.
            if (m_itemBaseScale < 0) m_itemBaseScale = node->getScale();
            node->setVisible(known);
            storeview::setItemNodeView(ItemManager::s_pItemManager, node, known ? id : 0, known ? item->itemnums() : -1,
                                       true, false, false);
            const bool special = known && item->isspecial();
            node->setScale(special ? m_itemBaseScale * kSpecialScale : m_itemBaseScale);
            nodes::showAt(node, "Crown", special);
        }
    }
}

void SevenDaysHUD::gotoTodayCell() {
    if (m_focusDay < 1 || m_rootNode == nullptr) return;
    auto* scroll = nodes::childAs<engine::ui::ScrollView>(m_rootNode, "Root/Wnd/Main/ScrollView");
    engine::Node* first = child(scroll, "Layout/Cell_1");
    engine::Node* second = child(scroll, "Layout/Cell_2");
    if (scroll == nullptr || first == nullptr || second == nullptr) return;
    const float step = std::fabs(first->getPosition().y - second->getPosition().y);
    // With a view of 400, an inner height of 900 and a step of 130, day 1 gives -500, day 3 gives
    // -240 and day 5 gives 20, which is cut to 0 so the list does not run past its end.
    const float offset = scroll->getContentSize().height - scroll->getInnerContainerSize().height +
                         step * static_cast<float>(m_focusDay - 1);
    scroll->setInnerContainerPosition(engine::Vec2(scroll->getInnerContainerPosition().x, offset <= 0 ? offset : 0));
}

void SevenDaysHUD::onClickClose(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) hide();
}

void SevenDaysHUD::onClickHot(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    if (activities::sendOrTip(pto::activity::CReceiveSevenDayReward(), "SevenDaysHUD", "CReceiveSevenDayReward"))
        m_claimSent = true;
}

void SevenDaysHUD::onGetCoin() {
    // The removal waits for the scheduler, so the window is not taken down while the popup's event
    // is still being handled.
    scheduleOnce([this](float dt) { delayHide(dt); }, kHideDelay, "delayHide");
}

void SevenDaysHUD::delayHide(float) {
    // The parent may hold the last reference; keep holds this object alive until the method
    // returns.
    engine::RefPtr<engine::Node> keep(this);
    removeFromParentAndCleanup(true);
}

void SevenDaysHUD::hide() {
    engine::RefPtr<engine::Node> keep(this);
    removeFromParentAndCleanup(true);
}
