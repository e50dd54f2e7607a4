/*
 * Shows one gained item and tells the PvE store whether such a popup is on screen. Confirm button
 * and back key both reach onClickCloseButton, which marks the popup as closed by the player and
 * removes it; the destructor reads that mark to decide whether the next queued piece is asked for.
 */
#include "ui/features/pveworld/GetEquipView.h"

#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "data/item/ItemManager.h"
#include "data/pve/CPveStageDataMgr.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/pveworld/PveWorldTouch.h"
#include "ui/store/ItemCells.h"

GetEquipView* GetEquipView::create() { return engine::createObject<GetEquipView>(); }

// Asking for the next piece waits until destruction, when onExit has already told the store that
// this popup is gone.
GetEquipView::~GetEquipView() {
    // Only a popup the player closed moves the queue on; one going with its scene leaves it.
    if (m_closedByPlayer) CPveStageDataMgr::Instance()->showNextEquipGet();
}

void GetEquipView::onEnter() {
    engine::Layer::onEnter();
    CPveStageDataMgr::Instance()->equipPopupShown(true);
}

void GetEquipView::onExit() {
    CPveStageDataMgr::Instance()->equipPopupShown(false);
    engine::Layer::onExit();
}

// Returns true even without the layout: the back key is registered first, so the empty popup can
// still be closed and the queue moves on.
bool GetEquipView::initLayer(int itemId) {
    ui::common::addBackKeyListener(this, [this] { onClickCloseButton(); });
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("GetEquipView: %s is missing", kLayout);
        return true;
    }
    addChild(m_root, 0, kClassName);
    pveworld::onTouchEnded(nodes::child(m_root, "Root/Wnd/NewItem/Btn_Confirm"),
                           [this](engine::Ref*) { onClickCloseButton(); });
    if (const auto* item = zeph::xconf::TableConfigs::get<config::item::BaseItemConfig>(itemId)) {
        if (engine::Node* cell = nodes::child(m_root, "Root/Wnd/NewItem/Getitem/Equipment"))
            storeview::setItemNodeView(ItemManager::s_pItemManager, cell, itemId, -1, true, false, false);
        nodes::setTextAt(m_root, "Root/Wnd/NewItem/Getitem/Name", item->Name);
        nodes::setTextAt(m_root, "Root/Wnd/NewItem/Getitem/NaInfome", item->Description);
    } else {
        engine::log("GetEquipView: item %d has no record; the layout's placeholder shows", itemId);
    }
    if (engine::Timeline* t = engine::LayoutLoader::createTimeline(kLayout)) {
        m_root->runAction(t);
        t->play("animation0", false);
    }
    return true;
}

void GetEquipView::onClickCloseButton() {
    // Set before the removal, which may destroy the popup and run the destructor at once.
    m_closedByPlayer = true;
    removeFromParent();
}
