/*
 * Connects the store's screens to the shared tables through which other code opens them, and
 * disconnects them again. Installing fills three tables: the reward popup slots, the store page
 * makers and the window makers. The entries are captureless factories, so a screen is built only
 * when its entry is called. The two functions mirror each other, and a screen added to one needs
 * its counterpart in the other.
 */
#include "ui/features/store/StoreScreensAnswer.h"

#include "ui/features/store/CNewStoreBuyView.h"
#include "ui/features/store/CNewStoreGoldHouseView.h"
#include "ui/features/store/CNewStoreRecommendView.h"
#include "ui/features/store/CStoreView.h"
#include "ui/features/store/FirstPayHUD.h"
#include "ui/features/store/GetItemsCommon.h"
#include "ui/features/store/ItemDetail.h"
#include "ui/features/store/JewelBox.h"
#include "ui/features/store/MarketHUD.h"
#include "ui/features/store/NewKey.h"
#include "ui/features/store/RechargeHUD.h"
#include "ui/features/store/NewStoreExchange.h"
#include "ui/features/store/NewStoreRestrictionView.h"
#include "ui/features/store/RechargePackageView.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/RewardPopupSlots.h"
#include "ui/neighbours/WindowOpening.h"

namespace storescreens {

void installStoreScreens() {
    namespace kind = ui::neighbours::kind;
    // Taken by reference, as pages is below: a copy would leave the shared table unchanged.
    auto& slots = ui::neighbours::RewardPopupSlots::get();
    slots.makeItemsPopup = []() -> engine::Node* { return ui::neighbours::openWindow<GetItemsCommon>(nullptr, [] { return GetItemsCommon::create(); }); };
    // A null node or one of another class gives false here, and the update slot below ignores it
    // in the same way.
    slots.isItemsPopup = [](engine::Node* n) { return dynamic_cast<GetItemsCommon*>(n) != nullptr; };
    slots.updateItemsPopup = [](engine::Node* n) {
        if (auto* popup = dynamic_cast<GetItemsCommon*>(n)) popup->showGains();
    };
    // Covers all five page kinds; a kind without a maker falls back to the plain StorePage in
    // StorePageMakers::make.
    auto& pages = StorePageMakers::get().makers;
    pages[StorePageMakers::kBuy] = []() -> StorePage* { return CNewStoreBuyView::create(); };
    pages[StorePageMakers::kGoldHouse] = []() -> StorePage* { return CNewStoreGoldHouseView::create(); };
    pages[StorePageMakers::kRestriction] = []() -> StorePage* { return NewStoreRestrictionView::create(); };
    pages[StorePageMakers::kExchange] = []() -> StorePage* { return NewStoreExchange::create(); };
    pages[StorePageMakers::kRecommend] = []() -> StorePage* { return CNewStoreRecommendView::create(); };
    ui::neighbours::WindowMakers::install<ItemDetail>([]() -> engine::Node* { return ItemDetail::create(); });
    // The key banner opens whole: on a chest key count, or on a card reward (the guide's or the
    // guild's).
    ui::neighbours::WindowMakers::installOpening<NewKey, kind::ServerNumber>([](int count) -> engine::Node* {
        NewKey* key = NewKey::create();
        // The banner is handed out only once initLayer has accepted the count; otherwise the
        // caller receives null instead of a half-built window.
        return key != nullptr && key->initLayer(count) ? key : nullptr;
    });
    // A second opening for the same class, told apart by its argument kinds: item id, count and
    // guild flag rather than a count alone. It too gives null when its init step fails.
    ui::neighbours::WindowMakers::installOpening<NewKey, kind::TableRecord, kind::ServerNumber, kind::Plain>(
        [](int itemId, int count, bool guild) -> engine::Node* {
            NewKey* key = NewKey::create();
            return key != nullptr && key->initEnhanceRewardLayer(itemId, count, guild) ? key : nullptr;
        });
    ui::neighbours::WindowMakers::install<FirstPayHUD>([]() -> engine::Node* { return FirstPayHUD::create(); });
    ui::neighbours::WindowMakers::install<JewelBox>([]() -> engine::Node* { return JewelBox::create(); });
    ui::neighbours::WindowMakers::install<MarketHUD>([]() -> engine::Node* { return MarketHUD::create(); });
    ui::neighbours::WindowMakers::install<RechargeHUD>([]() -> engine::Node* { return RechargeHUD::create(); });
    // Both package popups share one base class but are registered separately, each under its own
    // class. These makers only create the popup; its contents come from a later initView call.
    ui::neighbours::WindowMakers::install<RestrictionView>([]() -> engine::Node* { return RestrictionView::create(); });
    ui::neighbours::WindowMakers::install<Recharge_HeroExpView>([]() -> engine::Node* { return Recharge_HeroExpView::create(); });
}

void uninstallStoreScreens() {
    // Assigning an empty value resets the whole slot object, not just the three members set during
    // install.
    ui::neighbours::RewardPopupSlots::get() = {};
    // A null maker is an empty std::function, which StorePageMakers::make tests for, so pages
    // requested after this are plain StorePage objects.
    StorePageMakers::get().makers[StorePageMakers::kBuy] = nullptr;
    StorePageMakers::get().makers[StorePageMakers::kGoldHouse] = nullptr;
    StorePageMakers::get().makers[StorePageMakers::kRestriction] = nullptr;
    StorePageMakers::get().makers[StorePageMakers::kExchange] = nullptr;
    StorePageMakers::get().makers[StorePageMakers::kRecommend] = nullptr;
    // Removal goes by class name, whereas installation goes by type. NewKey is named once here
    // although it was given two openings.
    ui::neighbours::WindowMakers::remove(ItemDetail::kClassName);
    ui::neighbours::WindowMakers::remove(NewKey::kClassName);
    ui::neighbours::WindowMakers::remove(FirstPayHUD::kClassName);
    ui::neighbours::WindowMakers::remove(JewelBox::kClassName);
    ui::neighbours::WindowMakers::remove(MarketHUD::kClassName);
    ui::neighbours::WindowMakers::remove(RechargeHUD::kClassName);
    ui::neighbours::WindowMakers::remove(RestrictionView::kClassName);
    ui::neighbours::WindowMakers::remove(Recharge_HeroExpView::kClassName);
}

}  // namespace storescreens
