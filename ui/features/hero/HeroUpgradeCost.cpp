#include "ui/features/hero/HeroUpgradeCost.h"

#include "config/TableConfigs.h"
#include "config/hero/HeroRosterRecords.h"
#include "config/item/ItemRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/LogicLink.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/enhance/HeroUpgradeDataManager.h"
#include "data/item/ItemManager.h"
#include "data/recharge/RechargeManager.h"
#include "engine/base/Log.h"
#include "logic/logic.pb.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/features/hero/HeroUpgradeHUD.h"
#include "ui/neighbours/ActivityRoomCalls.h"
#include "ui/neighbours/Neighbour.h"

namespace herowindow {

UpgradeCost upgradeCostOf(const HeroUpgradeInfo* hero, bool clampToLast) {
    UpgradeCost c;
    if (hero == nullptr) return c;
    c.row = zeph::xconf::TableConfigs::get<config::hero::HeroSelectConfig>(hero->heroId);
    if (c.row == nullptr || hero->totalLv < 0) return c;
    const auto& levels = c.row->UpgradeLevels;
    size_t n = static_cast<size_t>(hero->totalLv) + 1;
    if (clampToLast && n >= levels.size() && !levels.empty()) n = levels.size() - 1;
    if (n >= levels.size() || levels[n] == nullptr) return c;
    c.level = levels[n]->Level;
    if (c.level == nullptr || c.level->Material == nullptr) return c;
    c.hasMaterial = true;
    c.item = c.level->Material->Item;
    c.count = c.level->Material->Count;
    return c;
}

int bootyPriceOf(const config::item::BaseItemConfig* item) { return item != nullptr ? item->Prices[3] : 0; }

bool canAfford(const UpgradeCost& cost, bool withBooty) {
    if (cost.item == nullptr) return false;
    const ItemManager& items = ItemManager::s_pItemManager;
    long long owned = items.getItemNum(cost.item->Id);
    const int price = bootyPriceOf(cost.item);
    // A price of 0 (or a broken negative one) buys nothing.
    if (withBooty && price > 0) owned += items.getBootyNum() / price;
    return owned >= cost.count;
}

bool heroUsable(const config::hero::HeroSelectConfig* row) {
    if (row == nullptr || row->Enhance == nullptr) return true;
    return HeroUpgradeHUD::isUsable(CEnhanceMgr::Instance()->FindEnhanceInfoByID(row->Enhance->Id));
}

int cardItemOf(const config::hero::HeroSelectConfig* row) {
    if (row == nullptr || row->Enhance == nullptr || row->Enhance->PieceItem == nullptr) return 0;
    return row->Enhance->PieceItem->Id;
}

bool sendHeroUpgrade(int heroId, bool canBuyMaterial) {
    pto::logic::CHeroUpgrade m;
    m.set_heroid(static_cast<uint32_t>(heroId));
    m.set_canbuymaterial(canBuyMaterial);
    if (data::LogicLink::send(m)) return true;
    engine::log("hero upgrade: the request for hero %d was not sent", heroId);
    toast(HeroUpgradeHUD::kTextNotSent);
    return false;
}

void openHeroStore(int firstTab, int secondTab, int item) {
    ui::neighbours::Neighbour<ui::neighbours::ActivityRoomCalls>::get().openNewStorePublic(firstTab, secondTab, item,
                                                                                          true);
}

void boxNotUsable(const config::hero::HeroSelectConfig* row) {
    const int item = cardItemOf(row);
    PopBoxesManager::Instance()->showConfirmBox(nodes::text(kTextNotUsable).c_str(),
                                                [item] { openHeroStore(1, 0, item); }, nullptr);
}

void boxShortSingle(int itemId) {
    PopBoxesManager::Instance()->showConfirmBox(nodes::text(kTextShortSingle).c_str(),
                                                [itemId] { openHeroStore(1, 6, itemId); }, nullptr);
}

void boxShortGoOn() {
    PopBoxesManager::Instance()->showConfirmBox(nodes::text(kTextShortGoOn).c_str(),
                                                [] { RechargeManager::s_Instance.OpenRecharge(2, false); }, nullptr);
}

void toast(int textId) { MessageTip::CreateTips(nodes::text(textId)); }

}  // namespace herowindow
