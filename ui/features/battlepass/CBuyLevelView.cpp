#include "ui/features/battlepass/CBuyLevelView.h"

#include <algorithm>
#include <climits>
#include <string>

#include "activity/activity.pb.h"
#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "data/item/ItemManager.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/activities/ActivityCommon.h"
#include "ui/features/battlepass/BattlePassRules.h"
#include "ui/store/ItemCells.h"

using engine::ui::TouchEventType;

namespace {

constexpr int kBuyTextCount = 10825;
constexpr int kBuyTextTips = 10826;
constexpr int kBuyTextNoBooty = 11526;
constexpr int kBuyTextLastLevel = 190514;

CBattlePassDataMgr& levelStore() { return *CBattlePassDataMgr::Instance(); }

}  // namespace

CBuyLevelView* CBuyLevelView::create() { return engine::createObject<CBuyLevelView>(); }

// The holder lets the bar detach itself from "SelectNum" first.
CBuyLevelView::~CBuyLevelView() { itemBar.reset(); }

bool CBuyLevelView::initLayer() {
    initData();
    initUI(kLayout);
    initTableView({{"Root/Wnd/BuyLevel", 1, 0, 5}});
    if (m_pRoot != nullptr) {
        if (engine::Timeline* t = engine::LayoutLoader::createTimeline(kLayout)) {
            m_pRoot->runAction(t);
            t->play("Birth", false);
        }
    }
    ui::common::addBackKeyListener(this, [this] { onClickCloseButton(); });
    // The table exists only now: show the rewards of the start count in it.
    m_redraw.open();
    return true;
}

void CBuyLevelView::initData() { m_ItemCounts.assign(1, 0); }

void CBuyLevelView::initUI(const std::string& path) {
    initTableLayer(path);
    if (m_pRoot == nullptr) return;
    nodes::bindTouchAt(m_pRoot, "Root/Wnd/Btn_Close", [this](engine::Ref*, TouchEventType t) {
        if (t == TouchEventType::Ended) onClickCloseButton();
    });
    nodes::bindTouchAt(m_pRoot, "Root/Wnd/Btn_Buy", [this](engine::Ref*, TouchEventType t) {
        if (t == TouchEventType::Ended) onClickBuyButton();
    });
    selectNumNode = nodes::child(m_pRoot, "Root/Wnd/SelectNum");
    if (selectNumNode != nullptr) {
        itemBar.hold(CountBar::create());
        itemBar->setCallback(this, &CBuyLevelView::itemBarChangedCallback);
    }
}

// The count the player chose is theirs: levels gained while the window is up hold it to the
// levels left only at the buy's press, which shows it again. The price, the level reached and
// the rewards are the store's at each draw.
void CBuyLevelView::redraw() {
    if (!barSet) {
        maxCount = battlepass::maxBuyCount(levelStore().passInfos, levelStore().level,
                                           ItemManager::s_pItemManager.getBootyNum(), levelStore().buyLevelCost);
        if (CountBar* bar = itemBar.get()) bar->initData(selectNumNode, 1, maxCount, 1, buyCount, 10, false);
        barSet = true;
    }
    countChanged();
}

void CBuyLevelView::itemBarChangedCallback(int* count) {
    if (count == nullptr) return;
    buyCount = *count;
    countChanged();
}

void CBuyLevelView::countChanged() {
    if (zeph::xconf::TableConfigs::get<config::item::BaseItemConfig>(kBootyItem) != nullptr) {
        // A price beyond an int shows capped; the purchase test uses the full one.
        const int64_t price = battlepass::levelsPrice(levelStore().buyLevelCost, buyCount);
        const int shown = price > INT32_MAX ? INT32_MAX : static_cast<int>(price);
        storeview::setMoneyView(ItemManager::s_pItemManager, nodes::child(m_pRoot, "Root/Wnd/Btn_Buy"),
                                ItemManager::getMoneyTypeById(kBootyItem), shown, false);
    }
    getAllLevelItems();
    m_ItemCounts.assign(1, static_cast<uint32_t>(rewardItems.size()));
    freshTableView(0, true);
}

void CBuyLevelView::getAllLevelItems() {
    const int32_t lv = levelStore().level;
    rewardItems = battlepass::levelRewards(levelStore().passInfos, lv, buyCount);
    const int64_t reached = static_cast<int64_t>(lv) + buyCount;
    nodes::setTextAt(m_pRoot, "Root/Wnd/SelectNum/Tag_BuyLevel", activities::textOf(kBuyTextCount, buyCount, reached));
    nodes::setTextAt(m_pRoot, "Root/Wnd/Tips", activities::textOf(kBuyTextTips, reached, rewardItems.size()));
}

void CBuyLevelView::setCell(engine::Node* node, TableViewSign, long, uint32_t index) {
    if (node == nullptr || index >= rewardItems.size()) return;
    const auto& item = rewardItems[index];
    storeview::setItemNodeView(ItemManager::s_pItemManager, node, item.itemId, item.itemNum, true, false, false);
}

void CBuyLevelView::onClickCloseButton() { removeFromParentAndCleanup(true); }

void CBuyLevelView::onClickBuyButton() {
    // Levels gained since the window opened (a pass update): the count chosen may now reach
    // past the highest level. It is held to the levels left and shown again; nothing is sent.
    const int32_t left = battlepass::levelsLeft(levelStore().passInfos, levelStore().level);
    if (left < 1) {
        activities::toastId(kBuyTextLastLevel);
        return;
    }
    if (buyCount > left) {
        maxCount = std::min(maxCount, left);
        buyCount = left;
        if (CountBar* bar = itemBar.get()) bar->initData(selectNumNode, 1, maxCount, 1, buyCount, 10, false);
        countChanged();
        return;
    }
    const int64_t booty = ItemManager::s_pItemManager.getBootyNum();
    if (booty < battlepass::levelsPrice(levelStore().buyLevelCost, buyCount)) {
        activities::toastId(kBuyTextNoBooty);
        return;
    }
    pto::activity::CBuyBattlePassLevel buy;
    buy.set_buylevel(static_cast<uint32_t>(static_cast<int64_t>(levelStore().level) + buyCount));
    // A refused send keeps the window open with its count.
    if (!activities::sendOrTip(buy, kClassName, "CBuyBattlePassLevel")) return;
    removeFromParentAndCleanup(true);
}
