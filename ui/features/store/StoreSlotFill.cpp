#include "ui/features/store/StoreSlotFill.h"

#include <climits>

#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/item/ItemManager.h"
#include "engine/Event.h"
#include "engine/base/Language.h"
#include "engine/base/Log.h"
#include "engine/ui/TableView.h"
#include "ui/common/TouchHit.h"
#include "ui/features/bag/CoinBar.h"
#include "engine/ui/Controls.h"
#include "ui/common/NodeHelpers.h"
#include "util/TextFormatUtil.h"

namespace storefill {

std::optional<int> tagOf(int id) {
    if (id > INT_MAX - kTagBase) return std::nullopt;
    return id + kTagBase;
}

void showCardPieces(engine::Node* count, const config::item::BaseItemConfig& item) {
    if (count == nullptr || item.Enhance == nullptr) return;
    const SEnhanceInfoWithConfig* card = CEnhanceMgr::Instance()->FindEnhanceInfoByID(item.Enhance->Id);
    if (card == nullptr) return;
    auto* bar = nodes::childAs<engine::ui::LoadingBar>(count, "Bar");
    if (card->hasCard) {
        nodes::setTextAt(count, "State", std::to_string(card->needPieces) + "/" + std::to_string(card->needPieces));
        if (bar != nullptr) bar->setPercent(100.f);
        return;
    }
    nodes::setTextAt(count, "State", std::to_string(card->ownPieces) + "/" + std::to_string(card->needPieces));
    if (bar != nullptr && card->needPieces != 0)
        bar->setPercent(static_cast<float>(card->ownPieces) * 100.f / static_cast<float>(card->needPieces));
}

void showCornerLabel(engine::Node* slot, int label, std::optional<int64_t> value) {
    engine::Node* discount = nodes::child(slot, "Img_Discount");
    engine::Node* hot = nodes::child(slot, "Img_Hot");
    engine::Node* fresh = nodes::child(slot, "Img_New");
    nodes::show(discount, label == 2);
    nodes::show(hot, label == 1);
    nodes::show(fresh, label == 3);
    if (label == 2 && value)
        nodes::setTextAt(discount, "Tag",
                         TextFormatUtil::getSingleton()->formatText(nodes::text(kDiscountLabelText), *value));
    if (label == 1 && isChinese()) nodes::loadFrame(hot, "hot_cn.png");
    if (label == 3 && isChinese()) nodes::loadFrame(fresh, "new_cn.png");
}

engine::ui::TableView* addGoodsTable(engine::Node* page, engine::ui::TableViewDataSource* source,
                                     engine::ui::TableViewDelegate* delegate) {
    engine::Node* list = nodes::child(page, "List");
    engine::ui::TableView* table = nullptr;
    if (list != nullptr) {
        list->removeAllChildren();
        table = engine::ui::TableView::create(source, list->getContentSize());
        table->setTag(0);
        table->setDirection(engine::ui::TableView::Direction::Vertical);
        table->setVerticalFillOrder(engine::ui::TableView::VerticalFillOrder::TopDown);
        table->setAnchorPoint(engine::Vec2(0, 0));
        table->setIgnoreAnchorPointForPosition(false);
        table->setPosition(list->getPosition());
        table->setDelegate(delegate);
        table->reloadData();
        page->addChild(table);
    } else {
        engine::log("store page: the layout has no Page_2/List");
    }
    if (page != nullptr && page->getChildByName("CoinBar") == nullptr) {
        if (CoinBar* coins = CoinBar::create()) {
            coins->show(static_cast<COINBAR_TYPE>(4), static_cast<COINBAR_TYPE>(2), static_cast<COINBAR_TYPE>(1), false,
                        false);
            const engine::Size& s = page->getContentSize();
            coins->setPosition(engine::Vec2(s.width, s.height));
            page->addChild(coins, 999, "CoinBar");
        }
    }
    return table;
}

engine::Node* goodsRow(engine::ui::TableViewCell* cell, engine::Node* model) {
    engine::Node* row = cell->getChildByName("Cell");
    if (row != nullptr || model == nullptr) return row;
    row = model->clone();
    if (row == nullptr) return nullptr;
    row->setPosition(engine::Vec2(0, 0));
    nodes::disableTouch(row);
    row->setVisible(true);
    cell->addChild(row, 1, "Cell");
    return row;
}

int touchedSlotTag(engine::Node* row, const engine::Touch& touch) {
    for (int n = 1; n <= 4; ++n) {
        engine::Node* slot = nodes::child(row, "Item_" + std::to_string(n));
        if (slot == nullptr || !slot->isVisible()) return -1;
        if (nodes::touchInBox(slot->getChildByName("Back"), &touch)) return slot->getTag();
    }
    return -1;
}

int64_t balanceOf(int moneyType) {
    const ItemManager& items = ItemManager::s_pItemManager;
    switch (moneyType) {
        case 1: return items.getBootyNum();
        case 2: return items.getCoinNum();
        case 3: return items.getDragonNum();
        case 4: return items.getChickenNum();
        default: return 0;
    }
}

const config::item::TreasureCaseFallingPreviewConfig* treasurePreviewOf(const config::item::BaseItemConfig* item) {
    if (item == nullptr) return nullptr;
    const config::item::TreasureCaseFallingPreviewConfig* last = nullptr;
    for (const auto& [id, conf] : zeph::xconf::TableConfigs::getTableConf_internal(
             config::item::TreasureCaseFallingPreviewConfig::runtime_typeid())) {
        const auto* row = static_cast<const config::item::TreasureCaseFallingPreviewConfig*>(conf);
        if (row != nullptr && row->Item == item) last = row;
    }
    return last;
}

bool isChinese() {
    const int language = engine::getCurrentLanguage();
    return language == 0 || language == 2;
}

}  // namespace storefill
