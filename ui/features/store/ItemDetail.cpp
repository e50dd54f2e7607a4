/*
 * Builds a tooltip and fills it in one of two ways: from an item id, whose last three digits
 * choose the config table, or from texts and an icon frame handed in. Either way build runs first
 * and replaces an earlier window, and bindBackKey runs last. Every way of closing removes the
 * whole layer.
 */
#include "ui/features/store/ItemDetail.h"

#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "data/item/ItemManager.h"
#include "engine/base/Log.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/store/ItemCells.h"

using zeph::xconf::TableConfigs;

ItemDetail* ItemDetail::create() { return engine::createObject<ItemDetail>(); }

void ItemDetail::build() {
    // Filled once; a second fill builds afresh rather than stacking roots.
    if (m_root != nullptr) m_root->removeFromParentAndCleanup(true);
    // Assigned even when loading fails, so m_root does not go on pointing at the window just
    // removed.
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("ItemDetail: %s did not load", kLayout);
        return;
    }
    addChild(m_root, 0, "ItemDetail");
    auto close = [this](engine::Ref* sender, engine::ui::TouchEventType type) { onClickCloseButton(sender, type); };
    nodes::bindTouchAt(m_root, "Wnd/Btn_Close", close);
    nodes::bindTouchAt(m_root, "Space", close);
}

void ItemDetail::bindBackKey() {
    // The listener belongs to the layer, not to m_root, so it outlives a rebuild; a second fill
    // must not add another one.
    if (m_backKeyBound) return;
    m_backKeyBound = true;
    ui::common::addBackKeyListener(this, [this] { removeFromParentAndCleanup(true); });
}

bool ItemDetail::initLayer(int itemId) {
    build();
    storeview::setItemNodeView(ItemManager::s_pItemManager, nodes::child(m_root, "Wnd/Main/Item"), itemId, -1, true,
                               false, false);
    auto texts = [this](const std::string& title, const std::string& tips) {
        nodes::setTextAt(m_root, "Wnd/Main/Tips", tips);
        nodes::setTextAt(m_root, "Wnd/Title", title);
    };
    // The remainder picks the table: 12111 % 1000 is 111 and reads the head icons, 12110 gives 110
    // and reads the items. With another ending, or no row for the id, the layout's texts stay.
    if (itemId % 1000 == 111) {
        if (const auto* head = TableConfigs::get<config::item::HeadIconConfig>(itemId)) texts(head->Name, head->Tips);
    } else if (itemId % 1000 == 110) {
        if (const auto* item = TableConfigs::get<config::item::BaseItemConfig>(itemId))
            texts(item->Name, item->Description);
    }
    bindBackKey();
    return true;
}

bool ItemDetail::initLayerWithUserInfo(const std::string& title, const std::string& tips,
                                       const std::string& iconFrame) {
    build();
    engine::Node* item = nodes::child(m_root, "Wnd/Main/Item");
    // No catalogue item stands behind these texts, so the cell's badges and its six quality frames
    // are hidden.
    for (const char* badge : {"Super", "Type", "Num", "Btn_Hot", "Grade", "Back"}) nodes::showAt(item, badge, false);
    for (int q = 1; q <= 6; ++q) nodes::showAt(item, "Quality/" + std::to_string(q), false);
    engine::Node* icon = nodes::child(item, "Icon");
    // Without a frame name the icon is hidden and nothing is loaded.
    nodes::show(icon, !iconFrame.empty());
    if (!iconFrame.empty()) nodes::loadFrame(icon, iconFrame);
    nodes::setTextAt(m_root, "Wnd/Main/Tips", tips);
    nodes::setTextAt(m_root, "Wnd/Title", title);
    bindBackKey();
    return true;
}

void ItemDetail::onClickCloseButton(engine::Ref*, engine::ui::TouchEventType type) {
    // Touch callbacks come for other stages too; acting on the release closes once per tap.
    if (type == engine::ui::TouchEventType::Ended) removeFromParentAndCleanup(true);
}
