/*
 * Walks the player through a fixed row of steps by showing one layout node at a time. initLayer
 * stores each step's number as the tag of its click area, and onClick reads the tag back to learn
 * which step was done. A click first moves the overlay on, then fills the item or card cell that
 * the new step shows, and fires the event last, so that listeners meet the overlay already on its
 * next step.
 */
#include "ui/features/enhance/CExpCardGuideView.h"

#include <array>
#include <string>

#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/item/ItemManager.h"
#include "engine/base/Log.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSystem.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/store/EnhanceCards.h"
#include "ui/store/ItemCells.h"

namespace {

// The step nodes, step 1 first; each has its click area "Click".
constexpr std::array<const char*, CExpCardGuideView::kSteps> kExpGuideStepNodes = {
    "Root/GoWndBag",       "Root/FirstUseItem", "Root/FirstUseItem_2", "Root/CloseAbility",
    "Root/GoWndAbility",   "Root/FirstUseItem_3", "Root/FirstUseItem_4", "Root/CloseAbility_2"};

}  // namespace

CExpCardGuideView* CExpCardGuideView::create() { return engine::createObject<CExpCardGuideView>(); }

bool CExpCardGuideView::initLayer(int itemId) {
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("CExpCardGuideView: %s does not load; no guide", kLayout);
        return false;
    }
    addChild(m_root, 0, "NewItemGuide");
    m_itemId = itemId;
    for (int step = 1; step <= kSteps; ++step) {
        // Steps count from 1 and the array from 0: step 3 finds Root/FirstUseItem_2 at index 2. A
        // step without a click area is skipped, and the others are still bound.
        engine::Node* click = m_root->getChildByPath(std::string(kExpGuideStepNodes[static_cast<size_t>(step - 1)]) + "/Click");
        if (click == nullptr) continue;
        click->setTag(step);
        nodes::bindTouch(click, [this](engine::Ref* s, engine::ui::TouchEventType t) { onClick(s, t); });
    }
    setNodeShow(1);
    return true;
}

void CExpCardGuideView::setNodeShow(int step) {
    if (step == kSteps + 1) {
        setVisible(false);
        return;
    }
    if (step < 1 || step > kSteps || m_root == nullptr) return;
    for (int i = 1; i <= kSteps; ++i) nodes::show(m_root->getChildByPath(kExpGuideStepNodes[static_cast<size_t>(i - 1)]), i == step);
}

void CExpCardGuideView::onClick(engine::Ref* sender, engine::ui::TouchEventType type) {
    if (type != engine::ui::TouchEventType::Ended || sender == nullptr) return;
    const int g = nodes::tagOf(sender);
    // The last step's listener closes the ability window under this overlay's feet.
    engine::RefPtr<CExpCardGuideView> keep(this);
    // Clicking step 8 passes 9 here, the one value that hides the overlay.
    setNodeShow(g + 1);
    const auto* item = zeph::xconf::TableConfigs::get<config::item::BaseItemConfig>(m_itemId);
    const bool card = item != nullptr && item->Enhance != nullptr;
    // The click on step 1 has just brought up step 2's node, Root/FirstUseItem, so its cell is
    // filled now; step 5 does the same for step 6. An item without an Enhance reference leaves
    // both cells as the layout has them.
    if (g == 1 && card) {
        if (engine::Node* cell = m_root->getChildByPath("Root/FirstUseItem/Click/Cell")) {
            ItemManager& items = ItemManager::s_pItemManager;
            storeview::setItemNodeView(items, cell->getChildByName("Item"), m_itemId, -1, false, false, false);
            nodes::show(cell->getChildByName("Select"), true);
            nodes::show(cell->getChildByPath("Tag/New"), !items.checkItemIn(m_itemId));
        }
    } else if (g == 5 && card) {
        if (engine::Node* cell = m_root->getChildByPath("Root/FirstUseItem_3/Click/Cell")) {
            CEnhanceMgr& store = *CEnhanceMgr::Instance();
            storeview::SetEnhanceCardView(store, cell, store.FindEnhanceInfoByID(item->Enhance->Id), true, true, true,
                                          true);
        }
    }
    LogicEventSystem* e = events();
    // Without an event system the overlay has still moved on, but the step is reported to nobody.
    if (e == nullptr) return;
    IntArgs step;
    step.value = g;
    if (g == 1 || g == 5)
        e->ExpCardCreate.FireEvent(step);
    else
        e->ExpCardUse.FireEvent(step);
}
