/*
 * Drives a package popup from layout loading to purchase. init must come first, as it sets the
 * root node that the other methods look their widgets up in. initView then fills in the contents
 * and opens the redraw hook, which leads to drawPrice. Price and purchase both look the product up
 * again by the stored overflow id, so neither holds a product pointer between calls.
 */
#include "ui/features/store/RechargePackageView.h"

#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "data/item/ItemManager.h"
#include "data/recharge/RechargeManager.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/ui/ScrollView.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/store/ItemCells.h"

using engine::Node;

bool RechargePackageView::init() {
    if (!engine::Layer::init()) return false;
    m_pRoot = HelpFunc::CreateUINode(m_style.layout, true);
    // A layout that fails to load still counts as a successful init: the popup exists with a null
    // root, which is why initView and drawPrice test m_pRoot again.
    if (m_pRoot == nullptr) {
        engine::log("%s: %s did not load\n", m_style.className, m_style.layout);
        return true;
    }
    addChild(m_pRoot, 0, m_style.rootName);
    for (const char* path : {"Root/Wnd/Btn_Close", "Root/Space"})
        if (auto* w = nodes::childAs<engine::ui::Widget>(m_pRoot, path))
            w->addClickEventListener([this](engine::Ref* s) { onClickCloseButton(s); });
    // Both popups open with the limited package's animation.
    if (engine::Timeline* t = engine::LayoutLoader::createTimeline(kTimelineLayout)) {
        m_pRoot->runAction(t);
        t->play("Birth", false);
    }
    ui::common::addBackKeyListener(this, [this] { onClickCloseButton(nullptr); });
    return true;
}

void RechargePackageView::initView(int itemId, int overflowId) {
    // Stored ahead of the root check because the buy handler and drawPrice find the product
    // through this id alone.
    m_nOverflowId = overflowId;
    if (m_pRoot == nullptr) return;
    const ItemManager& items = ItemManager::s_pItemManager;
    storeview::setItemNodeView(items, nodes::child(m_pRoot, "Root/Wnd/Item_Box"), itemId, -1, true, false, false);

    // A missing item record costs only the list and the tag; the buy button and the price don't
    // depend on it.
    const auto* item = zeph::xconf::TableConfigs::get<config::item::BaseItemConfig>(itemId);
    auto* list = nodes::childAs<engine::ui::ListView>(m_pRoot, "Root/Wnd/Show/List");
    auto* cell = nodes::childAs<engine::ui::Widget>(m_pRoot, "Root/Wnd/Show/Cell");
    // The template is hidden before it is cloned, so each copy has to be made visible again.
    nodes::show(cell, false);
    if (item != nullptr && !item->DropGroups.empty() && item->DropGroups.front() != nullptr && list != nullptr &&
        cell != nullptr) {
        for (const auto& entry : item->DropGroups.front()->Entries) {
            engine::ui::Widget* copy = cell->clone();
            copy->setVisible(true);
            const auto* bag = entry != nullptr ? entry->Bag : nullptr;
            if (bag != nullptr && bag->Drop != nullptr) {
                // Values[0] serves as the item id and Values[2] as the number handed to the item
                // view.
                const int id = bag->Drop->Values[0];
                nodes::setTextAt(copy, "Name", ItemManager::getItemName(id));
                storeview::setItemNodeView(items, copy->getChildByName("Icon"), id, bag->Drop->Values[2], true, false,
                                           false);
            } else {
                MessageTip::CreateTips("falling item config error!");
            }
            list->pushBackCustomItem(copy);
        }
    }
    if (m_style.showsTag && item != nullptr) nodes::setTextAt(m_pRoot, "Root/Wnd/Tag", item->Description);

    if (auto* buy = nodes::childAs<engine::ui::Widget>(m_pRoot, "Root/Wnd/Cost/Btn_Buy"))
        buy->addClickEventListener([this](engine::Ref* s) { onClickBuyButton(s); });
    // Opened last, since the redraw needs both the overflow id and the root in place.
    m_redraw.open();
}

// The overflow product's price, from the recharge lists as they stand.
void RechargePackageView::drawPrice() {
    const pto::recharge::RechargeFiledItem* product = RechargeManager::s_Instance.getOverFlowRechagerItemById(m_nOverflowId);
    // The price is held in hundredths: 1999 is shown as 19.99. The order in onClickBuyButton sends
    // the undivided integer.
    if (m_pRoot != nullptr && product != nullptr)
        nodes::setTextAt(m_pRoot, "Root/Wnd/Cost/Num",
                         RechargeManager::PriceToString(product->moneytype(), static_cast<float>(product->price() / 100.0)));
}

void RechargePackageView::onClickBuyButton(engine::Ref*) {
    if (isScheduled(kBuyPauseKey)) return;
    const pto::recharge::RechargeFiledItem* product = RechargeManager::s_Instance.getOverFlowRechagerItemById(m_nOverflowId);
    if (product == nullptr) return;
    if (!RechargeManager::s_Instance.SendRechargeCmd(product->productid(), product->price(), "")) {
        MessageTip::CreateTips(nodes::text(kRefusedTip));
        return;
    }
    // The callback is empty because only the pending key matters: isScheduled sees it until the
    // pause ends. A refused order returns earlier, so it can be retried at once.
    scheduleOnce([](float) {}, kBuyPause, kBuyPauseKey);
}

void RechargePackageView::onClickCloseButton(engine::Ref*) { removeFromParentAndCleanup(true); }
