/*
 * Lets the player pick how many units of an item to use or sell, and sends that number after
 * checking that the bag still holds it. initLayer loads the layout and builds the count bar, which
 * reports each change to itemBarChangedCallback. m_chosen keeps what the player picked, while
 * m_count is that choice cut to what is held, and m_count is what gets priced and sent. Yes gives
 * the count to an Owner parent if there is one; otherwise it asks for the use or sale, and the
 * answer shows a tip and closes the dialog.
 */
#include "ui/features/bag/BagUseView.h"

#include <algorithm>
#include <limits>
#include <string>

#include "backpack/backpack.pb.h"
#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "data/LogicLink.h"
#include "data/StoreSlots.h"
#include "data/item/ItemManager.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "ui/common/Ask.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/ConfirmRecheck.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/bag/BagButtons.h"
#include "ui/features/bag/BagRows.h"
#include "ui/store/ItemCells.h"

using config::item::BaseItemConfig;
using engine::ui::TouchEventType;
using namespace bagrows;

namespace {

bool pricedWhenSold(const BaseItemConfig& r) { return subTypeOf(r) == 21 || subTypeOf(r) == 30; }

// The order of the tests matters: sub types 30 and 22 have one title for both modes, so they are
// settled before the mode is looked at. Sub type 22 gives 1504 even in a sale, and sub type 21
// gives 1505 in use mode and 1507 in a sale.
int useTitleOf(int subType, bool useMode) {
    if (subType == 30) return 1507;
    if (subType == 22) return 1504;
    if (!useMode) return 1507;
    return subType == 21 ? 1505 : 1510;
}

}  // namespace

CBagUseView* CBagUseView::create() { return engine::createObject<CBagUseView>(); }

CBagUseView::~CBagUseView() {
    // The bar was given a pointer to this dialog for its callback, so it is let go here, before
    // the other members are destroyed.
    m_bar.reset();
}

// Only the id is taken from the item and the pointer is not kept, so a caller may pass a local
// Item, as CBagView does.
bool CBagUseView::initLayer(bool useMode, const Item* item) {
    if (item == nullptr) {
        engine::log("CBagUseView: no item to open the count dialog for");
        return false;
    }
    if (m_root != nullptr) {
        engine::log("CBagUseView: opened twice; the first opening stands");
        return false;
    }
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("CBagUseView: %s did not load", kLayout);
        return false;
    }
    addChild(m_root, 0, "baguseview");
    auto close = [this](engine::Ref* s, TouchEventType t) { onClickCloseButton(s, t); };
    nodes::bindTouchAt(m_root, "Root/Wnd/Btn_Close", close);
    nodes::bindTouchAt(m_root, "Root/Wnd/Btn_No", close);
    nodes::bindTouchAt(m_root, "Root/Wnd/Btn_Yes", [this](engine::Ref* s, TouchEventType t) { onClickOkButton(s, t); });
    m_countContainer = nodes::child(m_root, "Root/Wnd/SelectNum");
    m_bar.hold(ItemAddSubtractBar<CBagUseView>::create());
    m_bar->setCallback(this, &CBagUseView::itemBarChangedCallback);
    // Mode and id must be set before the redraw door opens, because drawBar and drawPrice read
    // them.
    m_useMode = useMode;
    m_itemId = item->itemId;
    refreshUI(useMode, m_itemId);
    m_redraw.open();
    ui::common::addBackKeyListener(this, [this] { removeFromParentAndCleanup(true); });
    return true;
}

// Draws what does not depend on the count. In a priced sale the price shown here is that of one
// unit, and drawPrice later writes the total over it. An id without a row leaves the dialog as the
// layout made it.
void CBagUseView::refreshUI(bool useMode, int itemId) {
    const BaseItemConfig* r = rowOf(itemId);
    if (r == nullptr) return;
    nodes::setTextAt(m_root, "Root/Wnd/Title", nodes::text(useTitleOf(subTypeOf(*r), useMode)));
    storeview::setItemNodeView(ItemManager::s_pItemManager, nodes::child(m_root, "Root/Wnd/Info/Item"), itemId, -1,
                               false, false, false);
    nodes::setTextAt(m_root, "Root/Wnd/Info/Name", r->Name);
    engine::Node* tips = nodes::child(m_root, "Root/Wnd/Info/Scroll/Tips");
    engine::Node* price = nodes::child(m_root, "Root/Wnd/Info/Price");
    const bool priced = !useMode && pricedWhenSold(*r);
    nodes::show(tips, !priced);
    nodes::show(price, priced);
    if (priced)
        storeview::setMoneyView(ItemManager::s_pItemManager, price, config::shop::MoneyType(r->Prices[0]),
                                r->Prices[1], false);
    else
        nodes::setText(tips, r->Description);
}

// The bar reaches up to the count held; the count shown is the one the player chose, held to the
// count held now: a count that fell and rose again shows the choice again.
void CBagUseView::drawBar() {
    if (m_bar.get() == nullptr) return;
    // The top never falls below 1, so the bar keeps a valid range even when nothing is held; Yes
    // then finds 0 held against 1 and sends nothing. With 8 chosen, a held count of 5 shows 5, and
    // a rise to 9 shows 8 again.
    const int top = std::max(1, ItemManager::s_pItemManager.getItemNum(m_itemId));
    m_count = std::min(m_chosen, top);
    m_bar->initData(m_countContainer, 1, top, 1, m_count, 10, false);
    drawPrice();
}

void CBagUseView::itemBarChangedCallback(int* value) {
    if (value == nullptr) return;
    // A move of the bar replaces the earlier choice as well, so the next drawBar starts from this
    // number.
    m_chosen = m_count = *value;
    drawPrice();
}

void CBagUseView::drawPrice() {
    const BaseItemConfig* r = rowOf(m_itemId);
    if (m_useMode || r == nullptr || !pricedWhenSold(*r)) return;
    storeview::setMoneyView(ItemManager::s_pItemManager, nodes::child(m_root, "Root/Wnd/Info/Price"),
                            config::shop::MoneyType(r->Prices[0]), clampToInt(int64_t{m_count} * sellPriceOf(*r)), false);
}

void CBagUseView::onClickCloseButton(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) removeFromParentAndCleanup(true);
}

void CBagUseView::onClickOkButton(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // The bag at the press: an item used, sold or taken away since the bar last drew is not sent.
    const int id = m_itemId;
    // The check below carries its own copies, so a redraw that changes m_count cannot alter what
    // it compares.
    const int count = m_count;
    if (!ui::common::confirmHolds(this, [id, count]() -> std::string {
            return ItemManager::s_pItemManager.getItemNum(id) >= count ? "" : "the bag no longer holds as many";
        }))
        return;
    // An Owner takes over completely: no message is sent from here, and the dialog does not close
    // itself.
    if (auto* owner = dynamic_cast<Owner*>(getParent())) {
        owner->countChosen(m_itemId, m_count);
        return;
    }
    pto::backpack::ItemInfo info;
    info.set_itemid(static_cast<uint32_t>(m_itemId));
    info.set_itemnum(static_cast<uint32_t>(m_count));
    ui::common::AskKind<Int2Args>& useAsk = bag::itemUseAsk();
    // Use and sale share one kind of ask and one handler, so onItemAnswered tells them apart by
    // m_useMode.
    auto done = [this](const Int2Args&) { onItemAnswered(); };
    if (m_useMode) {
        pto::backpack::CUseItem m;
        *m.mutable_info() = info;
        // A refusal is shown here by showRefusedSend, so the ask is told not to report it itself.
        // The dialog stays open and the sound is not played.
        if (!useAsk.ask(m_asker, m_itemId, m, done, {.sayRefused = false})) {
            bag::showRefusedSend();
            return;
        }
        data::StoreSlots::sceneManager().playSoundEffect(kUseSound);
        return;
    }
    pto::backpack::CSell m;
    *m.mutable_info() = info;
    if (!useAsk.ask(m_asker, m_itemId, m, done, {.sayRefused = false})) bag::showRefusedSend();
}

// The answer to its own use or sale: the tip, and the dialog closes a moment later.
void CBagUseView::onItemAnswered() {
    // A close that is already scheduled means an answer was handled, so another one brings no
    // second tip.
    if (isScheduled(kCloseKey)) return;
    MessageTip::CreateTips(nodes::text(m_useMode ? kTextUsed : kTextSold));
    // The removal is left to the scheduler, so the dialog is not destroyed inside the callback
    // that is still running on it.
    scheduleOnce([this](float dt) { closeView(dt); }, kCloseDelay, kCloseKey);
}

void CBagUseView::closeView(float) { removeFromParentAndCleanup(true); }
