/*
 * Lets the player pick a count between limits worked out from the bag and the exchange's own
 * limit, and sends it with the get button. One of the two initLayer overloads has to follow init,
 * since it sets the mode that the drawing and the button handlers branch on. In activity mode a
 * press stores the wanted count and redraws through the door, which reads the sub-activity and the
 * bag anew; in goods mode the door stays closed and the limits are those computed at opening. Both
 * ways end in refresh, which writes the numbers.
 */
#include "ui/features/activities/ActivityExchangePanel.h"

#include <algorithm>
#include <climits>
#include <string>

#include "activity/activity.pb.h"
#include "backpack/backpack.pb.h"
#include "data/activity/ActivityDataManager.h"
#include "data/item/ItemManager.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/features/activities/ActivityCommon.h"
#include "ui/store/ItemCells.h"

using engine::ui::TouchEventType;
using engine::ui::Widget;
using nodes::child;

namespace {

int owned(uint32_t itemId) { return ItemManager::s_pItemManager.getItemNum(static_cast<int>(itemId)); }

}  // namespace

ActivityExchangePanel* ActivityExchangePanel::create() { return engine::createObject<ActivityExchangePanel>(); }

// Gives true even when the layout does not load. The widget members then stay null, which is why
// code that follows one of them directly tests it first.
bool ActivityExchangePanel::init() {
    if (!engine::Layer::init()) return false;
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("ActivityExchangePanel: %s does not load\n", kLayout);
        return true;
    }
    addChild(m_root, 0, "ActivityExchangePanel");
    m_minButton = nodes::childAs<Widget>(m_root, "Root/Wnd/Main/SelectNum/Btn_Min");
    m_maxButton = nodes::childAs<Widget>(m_root, "Root/Wnd/Main/SelectNum/Btn_Max");
    m_minusButton = nodes::childAs<Widget>(m_root, "Root/Wnd/Main/SelectNum/Btn_L");
    m_plusButton = nodes::childAs<Widget>(m_root, "Root/Wnd/Main/SelectNum/Btn_R");
    m_getButton = nodes::childAs<Widget>(m_root, "Root/Wnd/Main/Btn_Get");
    m_transformNode = child(m_root, "Root/Wnd/Main/Transform");
    m_countText = child(m_root, "Root/Wnd/Main/SelectNum/Num");
    m_limitText = child(m_root, "Root/Wnd/Main/SelectNum/Limit");
    nodes::bindTouch(m_minButton, [this](engine::Ref* s, TouchEventType t) { onClickMinButton(s, t); });
    nodes::bindTouch(m_maxButton, [this](engine::Ref* s, TouchEventType t) { onClickMaxButton(s, t); });
    nodes::bindTouch(m_minusButton, [this](engine::Ref* s, TouchEventType t) { onClickMinusButton(s, t); });
    nodes::bindTouch(m_plusButton, [this](engine::Ref* s, TouchEventType t) { onClickPlusButton(s, t); });
    nodes::bindTouch(m_getButton, [this](engine::Ref* s, TouchEventType t) { onClickGetItemButton(s, t); });
    nodes::bindTouchAt(m_root, "Root/Wnd/Btn_Close", [this](engine::Ref* s, TouchEventType t) { onClickCloseButton(s, t); });
    ui::common::addBackKeyListener(this, [this] { closePanel(); });
    return true;
}

bool ActivityExchangePanel::initLayer(uint32_t subUid) {
    m_mode = kActivity;
    m_hasSubActivity = true;
    m_subUid = subUid;
    // The mode and the uid have to be set before the door opens, because drawActivity reads both.
    m_redraw.open();
    return true;
}

// The pointer leads into the cached list, so it is looked up for each use and not kept; a new list
// could leave a stored one dangling.
const pto::activity::SDynamicSubActivity* ActivityExchangePanel::subActivity() const {
    const pto::activity::SDynamicActivityListNotice* list = ActivityDataManager::Instance()->getPictureCacheData();
    if (list == nullptr) return nullptr;
    for (const auto& sub : list->subact())
        if (sub.uid() == m_subUid) return &sub;
    return nullptr;
}

void ActivityExchangePanel::drawActivity() {
    if (m_mode != kActivity) return;
    const pto::activity::SDynamicSubActivity* sub = subActivity();
    // INT_MAX stands for "no limit yet" and is lowered by each cost. Without a sub-activity the
    // start is 0, so every count below becomes 0.
    int64_t most = sub != nullptr ? INT_MAX : 0;
    if (sub != nullptr) {
        const auto& config = sub->actconfig();
        for (const auto& cost : config.exchangeitem()) {
            // Whole exchanges this cost allows: 7 owned at 3 each give 2. A cost of 0 items gives
            // 0, which avoids the division and blocks the exchange.
            const int64_t ratio = cost.itemnum() == 0 ? 0 : owned(cost.itemid()) / static_cast<int64_t>(cost.itemnum());
            most = std::min(most, ratio);
        }
        // Progress past the target leaves nothing to exchange, not a negative count.
        const int64_t left = std::max<int64_t>(0, static_cast<int64_t>(config.subactivityvalue()) - sub->progress());
        // With a ratio of 2, a target of 10 and a progress of 9, one exchange is left, so the most
        // is 1.
        most = std::min({most, left, static_cast<int64_t>(kActivityMaxCount)});
    }
    m_maxCount = static_cast<int>(std::max<int64_t>(0, most));
    // The least is 1 only when the most is at least 1, so the least never exceeds the most, as
    // std::clamp requires.
    m_minCount = m_maxCount != 0 ? 1 : 0;
    // The count the player chose, within the limits as they are now.
    m_count = std::clamp(m_chosen, m_minCount, m_maxCount);
    refresh();
    nodes::setText(m_limitText, sub != nullptr ? activities::textOf(kTextLimit, sub->progress(),
                                                                    sub->actconfig().subactivityvalue())
                                               : std::string());
}

// Works out the goods limits once, for the opening, and starts the count at the least. Each cost
// allows owned / needed exchanges and the smallest wins; a limitnum below 1 means no purchase
// limit. For example, 10 owned at 3 each allow 3, but a limit of 5 with 3 already bought leaves 2,
// so the count runs from 1 to 2.
void ActivityExchangePanel::calculateCostData(int costCount, const pto::shop::Goods& goods) {
    int64_t most = INT_MAX;
    for (int i = 0; i < costCount && i < goods.costiteminfo_size(); ++i) {
        const auto& cost = goods.costiteminfo(i);
        const int64_t have = std::max(0, owned(cost.itemid()));
        const int64_t ratio = cost.itemnum() == 0 ? 0 : have / static_cast<int64_t>(cost.itemnum());
        most = std::min(most, ratio);
    }
    if (goods.limitnum() >= 1) most = std::min<int64_t>(most, static_cast<int64_t>(goods.limitnum()) - goods.sellnums());
    m_maxCount = static_cast<int>(std::max<int64_t>(0, most));
    m_minCount = m_count = m_maxCount != 0 ? 1 : 0;
}

bool ActivityExchangePanel::soldOut() const {
    return m_goods.limitnum() >= 1 && m_goods.sellnums() >= m_goods.limitnum();
}

bool ActivityExchangePanel::initLayer(const pto::shop::Goods& goods) {
    if (goods.costiteminfo_size() == 0) {
        engine::log("ActivityExchangePanel: goods %d have no cost items; not opened\n", goods.goodsid());
        return false;
    }
    m_mode = kGoods;
    m_goods = goods;
    // The goods id travels in the button's tag and is read back from there when the purchase is
    // sent.
    if (m_getButton != nullptr) m_getButton->setTag(goods.goodsid());
    calculateCostData(goods.costiteminfo_size(), goods);

    auto* list = nodes::childAs<engine::ui::ListView>(m_transformNode, "List");
    auto* model = nodes::childAs<Widget>(m_transformNode, "Cell");
    if (model != nullptr) model->setVisible(false);
    if (list != nullptr) list->removeAllItems();
    // A single cost is shown in the middle: the model takes the list's full width and its parts
    // move to half of it, x = 200 for a width of 400. This has to come before the cloning, since
    // the cell copies the model as it is then.
    if (goods.costiteminfo_size() == 1 && list != nullptr && model != nullptr) {
        const int width = static_cast<int>(list->getContentSize().width);
        model->setContentSize(engine::Size(static_cast<float>(width), model->getContentSize().height));
        for (const char* name : {"Num", "FileNode_1", "Num_1"}) {
            if (engine::Node* c = child(model, name))
                c->setPosition(engine::Vec2(static_cast<float>(width / 2), c->getPosition().y));
        }
    }
    m_costCells.clear();
    Widget* previous = model;
    // Each cell is a clone of the one before it, the first a clone of the model, and setItemInfo
    // then fills it for its own cost. Cells are stored in the order of the cost items, and refresh
    // pairs the two by index. Without a list or a model the loop ends at once and no cells are
    // stored.
    for (const auto& cost : goods.costiteminfo()) {
        if (previous == nullptr || list == nullptr) break;
        Widget* cell = previous->clone();
        cell->setVisible(true);
        list->pushBackCustomItem(cell);
        setItemInfo(cell, cost);
        m_costCells.push_back(cell);
        previous = cell;
    }
    if (list != nullptr) list->forceDoLayout();
    storeview::setItemNodeView(ItemManager::s_pItemManager, child(m_transformNode, "FileNode_2"), goods.goodsitemid(), -1,
                               true, false, false);
    refresh();
    const bool isOwned = CStoreDataInfoMgr::isOwnedOrEnough(goods, true);
    // Only the four count buttons are switched off. The get button keeps its handler, which
    // answers a press with the matching text. Goods both owned and sold out show the owned mark.
    if (soldOut() || isOwned) {
        for (Widget* b : {m_minButton, m_maxButton, m_minusButton, m_plusButton}) {
            if (b == nullptr) continue;
            b->setEnabled(false);
            HelpFunc::SetButtonBright(b, false);
        }
        nodes::showAt(m_getButton, "Tag", false);
        nodes::showAt(m_getButton, isOwned ? "Tag_Get" : "Tag_Sellout", true);
    }
    nodes::setText(m_limitText, activities::textOf(kTextLimit, goods.sellnums(), goods.limitnum()));
    return true;
}

void ActivityExchangePanel::setItemInfo(engine::Node* cell, const pto::backpack::ItemInfo& cost) {
    storeview::setItemNodeView(ItemManager::s_pItemManager, child(cell, "FileNode_1"), static_cast<int>(cost.itemid()), -1,
                               true, false, false);
    if (engine::Node* num = child(cell, "Num")) nodes::setText(num, activities::textOf(kTextOwned, owned(cost.itemid())));
}

// Prices are shown for at least one exchange: at a count of 0 a cost of 3 still reads "3", while
// the count text reads "0"; at a count of 4 it reads "12". The products are made in 64 bits so a
// large price times the count does not overflow an int. Activity mode has no price block and hides
// it.
void ActivityExchangePanel::refresh() {
    if (m_mode == kGoods) {
        const int64_t times = m_count < 1 ? 1 : m_count;
        nodes::setTextAt(m_transformNode, "Num_2", std::to_string(static_cast<int64_t>(m_goods.goodsitemnum()) * times));
        // Bounded by both sizes, because the cell list can be shorter than the costs when no cells
        // were made.
        for (size_t i = 0; i < m_costCells.size() && i < static_cast<size_t>(m_goods.costiteminfo_size()); ++i) {
            const auto& cost = m_goods.costiteminfo(static_cast<int>(i));
            nodes::setTextAt(m_costCells[i], "Num_1", std::to_string(static_cast<int64_t>(cost.itemnum()) * times));
        }
    } else {
        nodes::show(m_transformNode, false);
    }
    nodes::setText(m_countText, std::to_string(m_count));
}

void ActivityExchangePanel::choose(int wanted) {
    m_chosen = wanted;
    // With the door open, the redraw computes the limits again before it clamps, so the press
    // counts against the bag as it is now. Otherwise the limits already held are used.
    if (m_mode == kActivity && m_redraw.isOpen()) {
        m_redraw.redraw();
        return;
    }
    m_count = std::clamp(m_chosen, m_minCount, m_maxCount);
    refresh();
}

void ActivityExchangePanel::onClickMinButton(engine::Ref*, TouchEventType type) {
    // 0 is below any usable range, so the clamp lifts it to the least count: 1 while an exchange
    // is possible, else 0.
    if (type == TouchEventType::Ended) choose(0);
}

void ActivityExchangePanel::onClickMaxButton(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) choose(INT_MAX);
}

void ActivityExchangePanel::onClickMinusButton(engine::Ref*, TouchEventType type) {
    // Steps from the count on screen, not from m_chosen: after Max has stored INT_MAX and 5 is
    // drawn, minus asks for 4. Steps past either end are clamped back.
    if (type == TouchEventType::Ended) choose(m_count - 1);
}

void ActivityExchangePanel::onClickPlusButton(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) choose(m_count + 1);
}

void ActivityExchangePanel::onClickGetItemButton(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    if (m_mode == kGoods) {
        // Checked again at the press because the get button stays enabled on sold-out or owned
        // goods. These refusals show a text and leave the panel open.
        if (soldOut()) {
            activities::toastId(kTextSoldOut);
            return;
        }
        if (CStoreDataInfoMgr::isOwnedOrEnough(m_goods, true)) {
            activities::toastId(kTextAlreadyOwned);
            return;
        }
        // Tests the price of one exchange against the bag as it is now; the chosen count was
        // limited when the panel opened.
        for (const auto& cost : m_goods.costiteminfo()) {
            if (static_cast<int64_t>(cost.itemnum()) > owned(cost.itemid())) {
                activities::toastId(kTextTooFew);
                return;
            }
        }
        // A count of 0 sends nothing and only closes the panel.
        if (m_count != 0) {
            pto::shop::CExchangeShopBuy buy;
            buy.set_uid(static_cast<uint32_t>(m_getButton != nullptr ? m_getButton->getTag() : m_goods.goodsid()));
            buy.set_count(static_cast<uint32_t>(m_count));
            // A refused send keeps the panel open with the network tip.
            if (!activities::sendOrTip(buy, "ActivityExchangePanel", "CExchangeShopBuy")) return;
        }
        closePanel();
        return;
    }
    if (m_mode == kActivity) {
        if (!m_hasSubActivity) return;
        // The sub-activity as the list holds it at the press: one gone is no exchange to send.
        if (subActivity() == nullptr) {
            engine::log("ActivityExchangePanel: sub-activity %u is no longer listed; nothing sent\n", m_subUid);
            closePanel();
            return;
        }
        pto::activity::CDynamicActivityOptionRequire exchange;
        exchange.set_subuid(m_subUid);
        exchange.set_opnumber(static_cast<uint32_t>(m_count));
        if (!activities::sendOrTip(exchange, "ActivityExchangePanel", "CDynamicActivityOptionRequire")) return;
    }
    closePanel();
}

void ActivityExchangePanel::onClickCloseButton(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) closePanel();
}

void ActivityExchangePanel::closePanel() {
    // Leaving the parent can drop the last reference to the panel; holding one here keeps the
    // object alive until the method returns.
    engine::RefPtr<engine::Node> keep(this);
    removeFromParentAndCleanup(true);
}
