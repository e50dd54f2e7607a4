/*
 * Builds a gift popup once per object: show() loads the layout, binds the buttons, fills the slots
 * and starts the opening timeline. The gift is found through config, from a settings row to an
 * item and on to that item's first drop group. Closing and buying both go through hide(), which
 * takes the window off its parent; buying then hands over to the lobby.
 */
#include "ui/features/store/FirstPayHUD.h"

#include <cstdlib>
#include <string>

#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "config/item/ItemRecords.h"
#include "data/item/ItemManager.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/store/ItemCells.h"

using zeph::xconf::TableConfigs;

FirstPayHUD* FirstPayHUD::create() { return engine::createObject<FirstPayHUD>(); }

void FirstPayHUD::show() {
    // A failed load leaves m_root null, so a later call tries again; after a successful one this
    // returns at once.
    if (m_root != nullptr) return;
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("FirstPayHUD: %s did not load", kLayout);
        return;
    }
    // The lobby's gift animation finds the root under the window's own name.
    addChild(m_root, 0, kClassName);
    nodes::bindTouchAt(m_root, "Root/Wnd/Btn_Close",
                       [this](engine::Ref* s, engine::ui::TouchEventType t) { onClickButtonBack(s, t); });
    nodes::bindTouchAt(m_root, "Root/Wnd/Btn_Buy",
                       [this](engine::Ref* s, engine::ui::TouchEventType t) { onClickButtonOK(s, t); });
    fillSlots();
    ui::common::addBackKeyListener(this, [this] { hide(); });
    if (engine::Timeline* t = engine::LayoutLoader::createTimeline(kLayout)) {
        m_root->runAction(t);
        t->play("Birth", false);
    }
}

void FirstPayHUD::fillSlots() {
    const auto* setting = TableConfigs::get<config::common::SvrGameConfig>(kGiftSetting);
    if (setting == nullptr) return;
    // The setting holds the gift's item id as text. Text that is no number gives 0 from atoi, and
    // the lookup is then made with 0.
    const auto* gift = TableConfigs::get<config::item::BaseItemConfig>(std::atoi(setting->Value.c_str()));
    if (gift == nullptr || gift->DropGroups.empty() || gift->DropGroups.front() == nullptr) return;
    const auto& entries = gift->DropGroups.front()->Entries;
    for (int n = 1; n <= kSlots; ++n) {
        engine::Node* slot = nodes::child(m_root, "Root/Wnd/Item_" + std::to_string(n));
        if (slot == nullptr) continue;
        // Slot names count from 1 and entries from 0. With four entries, slots 1 to 4 read entries
        // 0 to 3, and slots 5 and 6 are hidden.
        const bool used = static_cast<size_t>(n) <= entries.size();
        slot->setVisible(used);
        if (!used) continue;
        const auto& entry = entries[static_cast<size_t>(n - 1)];
        const auto* bag = entry != nullptr ? entry->Bag : nullptr;
        if (bag == nullptr || bag->Drop == nullptr) {
            // A broken entry costs its own slot the item view, and the loop goes on with the next
            // one.
            MessageTip::CreateTips("falling item config error!");
            continue;
        }
        storeview::setItemNodeView(ItemManager::s_pItemManager, slot, bag->Drop->Values[0], bag->Drop->Values[2], true,
                                   false, false);
    }
}

// Removal can free this object, so a caller must not touch a member afterwards.
void FirstPayHUD::hide() { removeFromParentAndCleanup(true); }

void FirstPayHUD::onClickButtonBack(engine::Ref*, engine::ui::TouchEventType type) {
    if (type == engine::ui::TouchEventType::Ended) hide();
}

void FirstPayHUD::onClickButtonOK(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != engine::ui::TouchEventType::Ended) return;
    hide();
    // This window is gone by the answer: the lobby asks for the page and opens it.
    ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::get().openRecharge(2, false);
}
