// The market buy panel: stock, tier prices and the affordable maximum, the step buttons and
// their hold repeat, the purchase's ordered checks and what it sends, the preview layout, the
// back key, and a panel whose store view goes first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/skill/EnhanceRecords.h"
#include "data/Neighbours.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/ui/ScrollView.h"
#include "tests/ui/store/MarketFixture.h"
#include "ui/features/bag/BuyConform.h"
#include "ui/neighbours/LobbyMatchCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "testkit/AppWays.h"

namespace marketbuytest {

using engine::ui::TouchEventType;
using markettest::goods;

// Both paths start below the panel node. kMany ends with a slash so that a control's name can be
// appended directly, while kBuy names the button itself, so price() adds "/Cost/Num" with its own
// slash.
constexpr const char* kMany = "Root/Wnd/Main/BuyMany/";
constexpr const char* kBuy = "Root/Wnd/Main/Btn_Buy";

// The helpers look the panel up by name under storeView, not through the window, because closing a
// panel hides it and leaves it on the store view. A test can therefore see getBuyWindow() return
// null while panel() still finds the hidden node. Pointer and visibility are separate facts and
// are checked separately.
class MarketBuyWindowTest : public markettest::MarketTest {
protected:
    engine::Node* panel() const { return storeView->getChildByName(MarketHUD::kBuyPanelName); }
    std::string many(const char* name) const { return textAt(panel(), std::string(kMany) + name); }
    std::string price() const { return textAt(panel(), std::string(kBuy) + "/Cost/Num"); }
    bool step(const char* name) const { return usable(panel(), std::string(kMany) + name); }
    // Selects a row by handing its cell to the window's own table callback inside a press of that
    // cell. The index is a row of the table as it stands now, not a goods id.
    static void touchCell(MarketHUD* hud, long index) {
        engine::ui::TableViewCell* cell = hud->getTable()->cellAtIndex(index);
        tresk::testsupport::asPressOf(cell, [&] { hud->tableCellTouched(hud->getTable(), cell); });
    }
    // Calls the handler with the Ended phase and no sender, so it works whether or not the button
    // is usable at that moment.
    static void max(MarketHUD* hud) {
        tresk::testsupport::asPressOf(hud, [&] { hud->onClickMax(nullptr, TouchEventType::Ended); });
    }
};

TEST_F(MarketBuyWindowTest, PrivateGoodsPriceByTierUpToTheAffordableMaximum) {
    // 75 coins pay for two at 30 (60) but not three (90), so here the balance is the tighter bound
    // and the stock of 3 is not.
    setBalance(ItemManager::kCoin, 75);
    // Limit 5 with 2 already bought leaves a stock of 3. The next purchase is the third, so the
    // third tier, 30, is the price shown first.
    openPrivate({goods(1, "10|20|30", 5, 2)});
    MarketHUD* hud = openHud(pto::shop::ShopType_0);
    touchCell(hud, 0);
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(hud->getBuyWindow(), panel());
    EXPECT_EQ(many("StockNum"), "stock 3");
    EXPECT_TRUE(shownAt(panel(), std::string(kMany) + "StockNum"));
    EXPECT_EQ(hud->getMaxBuyCount(), 3);
    EXPECT_EQ(many("Num"), "1");
    EXPECT_EQ(price(), "30");
    EXPECT_TRUE(step("Btn_R"));
    EXPECT_FALSE(step("Btn_L"));

    tap(panel(), std::string(kMany) + "Btn_R");
    EXPECT_EQ(hud->getBuyCount(), 2);
    EXPECT_EQ(price(), "60");
    // At the affordable count every increasing button is disabled together, while the decreasing
    // ones stay usable, even Btn_Minus10 with a count of just 2.
    for (const char* b : {"Btn_R", "Btn_Max", "Btn_Add10", "Btn_Add100"}) EXPECT_FALSE(step(b)) << b;
    EXPECT_TRUE(step("Btn_L"));
    EXPECT_TRUE(step("Btn_Minus10"));
    // Steps past a bound are clamped, not refused: 2 + 1 stays 2, and 2 - 10 ends at 1, the lowest
    // count.
    hud->changeItemBarValue(1);
    EXPECT_EQ(hud->getBuyCount(), 2);
    hud->changeItemBarValue(-10);
    EXPECT_EQ(hud->getBuyCount(), 1);
    max(hud);
    EXPECT_EQ(hud->getBuyCount(), 2);

    // With 1000 coins the balance would allow 33 at 30 each, so now the stock of 3 is the bound.
    // The panel is not reopened: the next step already counts with the new balance.
    setBalance(ItemManager::kCoin, 1000);
    hud->changeItemBarValue(100);
    EXPECT_EQ(hud->getBuyCount(), 3);  // the stock bounds it
    EXPECT_EQ(price(), "90");
    hud->changeItemBarValue(-10);
    EXPECT_EQ(hud->getBuyCount(), 1);
}

TEST_F(MarketBuyWindowTest, ChickenGoodsHaveNoStockAndAreSentUnchecked) {
    setBalance(ItemManager::kChickenCoin, 100);
    // A limit of 0 means no stock line here, so the balance alone sets the maximum: 100 / 30 gives
    // 3.
    openChicken({goods(7, "30", 0, 0, 4), goods(8, "0", 0, 0, 4)}, {}, 100);
    MarketHUD* hud = openHud(pto::shop::ShopType_1);
    touchCell(hud, 0);
    ASSERT_NE(panel(), nullptr);
    EXPECT_FALSE(shownAt(panel(), std::string(kMany) + "StockNum"));
    EXPECT_EQ(hud->affordableMaximum(), 3);
    max(hud);
    EXPECT_EQ(hud->getBuyCount(), 3);

    // The balance drops to 0 after the count was chosen, and the request still goes out with 3.
    // Unlike the private shop, this shop's purchase is not stopped on the client for lack of
    // currency.
    setBalance(ItemManager::kChickenCoin, 0);
    tap(panel(), kBuy);
    auto buys = sentOf<pto::shop::CBuyGoods>();
    ASSERT_EQ(buys.size(), 1u);
    EXPECT_EQ(buys[0].shoptype(), pto::shop::ShopType_1);
    EXPECT_EQ(buys[0].goodsid(), 7);
    EXPECT_EQ(buys[0].buynums(), 3);
    // A purchase that was sent closes the panel: the window forgets it, and the node stays on the
    // store view, hidden.
    EXPECT_EQ(hud->getBuyWindow(), nullptr);
    EXPECT_FALSE(panel()->isVisible());

    touchCell(hud, 1);  // price 0: one at a time
    EXPECT_EQ(hud->affordableMaximum(), 1);
    max(hud);
    EXPECT_EQ(hud->getBuyCount(), 1);
}

TEST_F(MarketBuyWindowTest, HoldingAStepButtonRepeatsAfterTheDelay) {
    setBalance(ItemManager::kCoin, 100000);
    // Price 1, stock 1000 and 100000 coins keep both bounds far away, so the counts below come
    // from the repeat timing and not from clamping.
    openPrivate({goods(1, "1", 1000, 0)});
    MarketHUD* hud = openHud(pto::shop::ShopType_0);
    touchCell(hud, 0);
    const std::string right = std::string(kMany) + "Btn_R";
    down(panel(), right);
    h.frames(15, bagtest::kTick);  // 0.6 s: nothing yet
    EXPECT_EQ(hud->getBuyCount(), 1);
    h.frames(10, bagtest::kTick);  // to 1.0 s: one step a tick
    // The 25 frames make 1.0 s. The repeat starts somewhere after 0.6 s and adds one per tick, so
    // ten frames give a count of 10 or 11, depending on which tick is the first to step.
    const int held = hud->getBuyCount();
    EXPECT_GE(held, 10);
    EXPECT_LE(held, 11);
    up(panel(), right);
    // Releasing on the button adds the ordinary click step on top of the repeated ones. The frames
    // after it show that the repeat has ended.
    EXPECT_EQ(hud->getBuyCount(), held + 1);
    h.frames(5, bagtest::kTick);
    EXPECT_EQ(hud->getBuyCount(), held + 1);

    // Released outside: the repeat stops without a step.
    down(panel(), right);
    h.frames(20, bagtest::kTick);
    // Read before the release, so that the comparison shows a release outside adds neither the
    // click step nor a late repeat.
    const int outside = hud->getBuyCount();
    upOutside(panel(), right);
    EXPECT_EQ(hud->getBuyCount(), outside);
    h.frames(5, bagtest::kTick);
    EXPECT_EQ(hud->getBuyCount(), outside);
}

// Each row fails a different check, or the same check from another side, and the outcome is a tip
// or a confirm box, not both. In every case the panel stays open and no request leaves.
TEST_F(MarketBuyWindowTest, RefusedPurchasesSendNothing) {
    markettest::OwnedSkin owned;
    setBalance(ItemManager::kCoin, 75);
    setBalance(ItemManager::kBooty, 10);

    struct Case {
        pto::shop::Goods goods;
        const char* tip;
        const char* box;
    };
    // Rows 1 and 2 are sold out, exactly (5 of 5) and beyond the limit (9 of 5). Row 3 has stock
    // and is affordable at 10 of 75, so the owned skin alone refuses it. Row 4 costs 90 against 75
    // coins, and row 5 costs 11 against 10 booty, one short.
    const Case cases[] = {
        {goods(1, "10", 5, 5), "T10703", ""},
        {goods(2, "10", 5, 9), "T10703", ""},
        {goods(3, "10", 5, 0, 2, markettest::OwnedSkin::kItem), "T10708", ""},
        {goods(4, "90", 5, 0, 2), "", "T201"},
        {goods(5, "11", 5, 0, 1), "", "T217"},
    };
    std::vector<pto::shop::Goods> list;
    for (const Case& c : cases) list.push_back(c.goods);
    openPrivate(list);
    MarketHUD* hud = openHud(pto::shop::ShopType_0);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].goods.goodsid());
        // The tip and the box outlive a case. Without clearing both, the text of the previous row
        // would be read where the next one expects an empty string.
        MessageTip::deinit();
        tresk::testsupport::asPressOf("the box", [&] { PopBoxesManager::Instance()->hideConfirmBox(); });
        touchCell(hud, static_cast<long>(i));
        tap(panel(), kBuy);
        EXPECT_EQ(tipText(), cases[i].tip);
        EXPECT_EQ(confirmText(), cases[i].box);
        EXPECT_TRUE(sentOf<pto::shop::CBuyGoods>().empty());
        EXPECT_NE(hud->getBuyWindow(), nullptr);
    }
}

// Supplies the lobby node alone. The test points it at the scene and then looks for the purchase
// dialog among the scene's children.
struct LobbyHere : ui::neighbours::LobbyMatchCalls {
    engine::Node* lobby = nullptr;
    engine::Node* lobbyNode() override { return lobby; }
};

TEST_F(MarketBuyWindowTest, CoinsShortOpensTheMushroomPurchaseOnConfirmation) {
    LobbyHere here;
    here.lobby = scene;
    auto* previous = ui::neighbours::Neighbour<ui::neighbours::LobbyMatchCalls>::swap(&here);
    markettest::setting(3520240, "3520110");
    bagtest::itemRow(3520110, "mushroom", 2, 5);
    setBalance(ItemManager::kCoin, 75);
    openPrivate({goods(1, "30", 5, 0)});
    MarketHUD* hud = openHud(pto::shop::ShopType_0);
    touchCell(hud, 0);
    // Asks for 1 + 2 = 3, which would cost 90, and is held at 2 for 60.
    hud->changeItemBarValue(2);
    EXPECT_EQ(hud->getBuyCount(), 2);  // 60 of 75
    // The count is capped by the balance when it is set, so a shortage at purchase time has to
    // come from a later drop: 2 still cost 60, but 40 coins are left.
    setBalance(ItemManager::kCoin, 40);
    tap(panel(), kBuy);
    ASSERT_EQ(confirmText(), "T201");
    // Confirming the shortage box leads to the mushroom dialog instead of a request for the goods.
    // The original purchase is not sent along with it.
    tresk::testsupport::asPressOf(PopBoxesManager::Instance()->m_pConfirmBox->getRoot(), [&] { PopBoxesManager::Instance()->m_pConfirmBox->onClickSure(nullptr, TouchEventType::Ended); });
    auto* dialog = dynamic_cast<BuyConform*>(scene->getChildByName(BuyConform::kName));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getMode(), BuyConform::BuyItem_Mushroom);
    EXPECT_TRUE(sentOf<pto::shop::CBuyGoods>().empty());
    ui::neighbours::Neighbour<ui::neighbours::LobbyMatchCalls>::swap(previous);
}

// The order matters to listeners of the red point event: when it fires, the free flag must already
// be down and the request must not have been sent yet.
TEST_F(MarketBuyWindowTest, AFreeGoodsClearsTheRedPointBeforeTheRequest) {
    openPrivate({goods(11, "0", 1, 0), goods(12, "10|20", 5, 0)});
    ASSERT_TRUE(market().m_freeGoodsAvailable);
    setBalance(ItemManager::kCoin, 1000);
    struct Seen {
        bool flag;
        size_t sent;
    };
    // The state is copied at the moment of the event, since flag and sent list look the same at
    // the end whichever came first.
    std::vector<Seen> seen;
    struct Listener : ILogicEventHandler {
    } listener;
    events()->NewStoreRedPoint.RegisterCallback(engine::doors::key(), &listener, [&](const LogicEventArgs&) {
        seen.push_back({market().m_freeGoodsAvailable, sent.size()});
        return true;
    });
    MarketHUD* hud = openHud(pto::shop::ShopType_0);
    touchCell(hud, 0);
    tap(panel(), kBuy);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].flag);
    EXPECT_EQ(seen[0].sent, 0u);
    auto buys = sentOf<pto::shop::CBuyGoods>();
    ASSERT_EQ(buys.size(), 1u);
    EXPECT_EQ(buys[0].goodsid(), 11);
    EXPECT_EQ(buys[0].buynums(), 1);

    // Goods 12 has a price, so buying three of it sends the request without firing the red point
    // event again: seen still holds one entry.
    touchCell(hud, 1);
    hud->changeItemBarValue(2);
    tap(panel(), kBuy);
    buys = sentOf<pto::shop::CBuyGoods>();
    ASSERT_EQ(buys.size(), 1u);
    EXPECT_EQ(buys[0].shoptype(), pto::shop::ShopType_0);
    EXPECT_EQ(buys[0].goodsid(), 12);
    EXPECT_EQ(buys[0].buynums(), 3);
    EXPECT_EQ(seen.size(), 1u);
}

// A shop answer redraws the list, whoever asked for it: a row tapped then buys what it shows now,
// and a row the list no longer has buys nothing.
TEST_F(MarketBuyWindowTest, ARowTappedAfterAShopAnswerBuysTheGoodsItShows) {
    setBalance(ItemManager::kCoin, 1000);
    struct Case {
        const char* what;
        pto::shop::ShopType shop;
        std::vector<int> after;
        int bought;  // 0: the row opens nothing
    };
    // Row 1 is tapped each time and held goods 2 before the answer. After {2, 1} it shows 1, after
    // {2, 5, 6} it shows 5, and a list of one has no row 1. A window that remembered the first
    // list would buy 2 in all four.
    const Case cases[] = {
        {"private, re-sorted", pto::shop::ShopType_0, {2, 1}, 1},
        {"private, one left", pto::shop::ShopType_0, {3}, 0},
        {"chicken, new period", pto::shop::ShopType_1, {2, 5, 6}, 5},
        {"chicken, one left", pto::shop::ShopType_1, {3}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto list = [](const std::vector<int>& ids) {
            std::vector<pto::shop::Goods> out;
            for (int id : ids) out.push_back(goods(id, "10", 5, 0));
            return out;
        };
        auto serve = [&](const std::vector<int>& ids) {
            if (c.shop == pto::shop::ShopType_0)
                openPrivate(list(ids));
            else
                openChicken(list(ids), {}, 600);
        };
        serve({1, 2});
        MarketHUD* hud = openHud(c.shop);
        // The second answer arrives while the window is open, and the test does nothing to refresh
        // the window before tapping.
        serve(c.after);
        touchCell(hud, 1);
        if (c.bought == 0) {
            EXPECT_EQ(hud->getBuyWindow(), nullptr);
        } else {
            ASSERT_NE(hud->getBuyWindow(), nullptr);
            tap(panel(), kBuy);
            const auto buys = sentOf<pto::shop::CBuyGoods>();
            ASSERT_EQ(buys.size(), 1u);
            EXPECT_EQ(buys[0].goodsid(), c.bought);
        }
        // Its back button's press.
        tresk::testsupport::asPressOf(hud, [hud] { hud->hide(); });
        // Hiding the window does not take its panel off the store view. A leftover would be found
        // by name in the next case and mistaken for that case's panel.
        if (engine::Node* p = panel()) p->removeFromParentAndCleanup(true);
        sent.clear();
    }
}

// With no send sink the request is refused after all local checks have passed (10 of 100 coins,
// stock 5). The player gets a tip and can try again from the same panel, in contrast to a sent
// purchase, which closes it.
TEST_F(MarketBuyWindowTest, ARefusedPurchaseKeepsThePanelOpen) {
    data::LogicLink::setSendSink(nullptr);
    setBalance(ItemManager::kCoin, 100);
    openPrivate({goods(1, "10", 5, 0)});
    MarketHUD* hud = openHud(pto::shop::ShopType_0);
    touchCell(hud, 0);
    tap(panel(), kBuy);
    EXPECT_EQ(tipText(), "T3004");
    EXPECT_EQ(hud->getBuyWindow(), panel());
    EXPECT_TRUE(panel()->isVisible());
}

TEST_F(MarketBuyWindowTest, ATreasureCaseListsItsContents) {
    auto* chest = const_cast<config::item::BaseItemConfig*>(bagtest::itemRow(800110, "chest"));
    chest->Classification = {2, 1, 0, 0, 0};
    chest->Description = "what is inside";
    // Two preview rows belong to the same chest, one with a single item and one with three. Their
    // different lengths let the list size tell which row was used.
    for (auto [id, items] : {std::pair{1, "10110"}, std::pair{2, "10110|20110|40110"}}) {
        auto* row = new config::item::TreasureCaseFallingPreviewConfig();
        row->Id = id;
        row->Item = chest;
        row->PreviewItems = items;
        zeph::xconf::TableConfigs::registerConf(
            config::item::TreasureCaseFallingPreviewConfig::runtime_typeid(), row);
    }
    openPrivate({goods(1, "10", 5, 0, 2, 800110), goods(2, "10", 5, 0)});
    MarketHUD* hud = openHud(pto::shop::ShopType_0);
    touchCell(hud, 0);
    auto* list = panel()->getChildByPathAs<engine::ui::ListView>("Root/Wnd/Main/Show/List");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getItems().size(), 3u);  // the last row of the case
    EXPECT_FALSE(shownAt(panel(), "Root/Wnd/Main/Show/Cell"));
    EXPECT_EQ(textAt(panel(), "Root/Wnd/Title"), "chest");
    EXPECT_EQ(textAt(panel(), "Root/Wnd/Main/Scroll/Tips"), "what is inside");

    // The node of the hidden panel still has the treasure layout. Opening a plain item next must
    // not reuse it, or the contents list would stay on show.
    hud->hideBuyWindow();
    touchCell(hud, 1);
    EXPECT_EQ(panel()->getChildByPath("Root/Wnd/Main/Show"), nullptr);  // the plain layout replaced it
}

TEST_F(MarketBuyWindowTest, OneBackKeyListenerPerPanelAndTheKeyClosesItFirst) {
    openPrivate({goods(1, "10", 5, 0), goods(2, "10", 5, 0)});
    MarketHUD* hud = openHud(pto::shop::ShopType_0);
    // The second back key takes the window off its parent, and this reference keeps it alive so
    // that getParent() can still be asked afterwards.
    engine::RefPtr<MarketHUD> keep(hud);
    touchCell(hud, 0);
    h.step();  // the item cells replaced by a refresh go at the frame's end
    const size_t listeners = dispatcher().getListenerCount();
    // Goes to the other row and back, so the panel ends on the same goods as when the listeners
    // were counted. Any difference would be a listener left over from a refresh.
    touchCell(hud, 1);
    touchCell(hud, 0);
    h.step();
    EXPECT_EQ(dispatcher().getListenerCount(), listeners);
    h.key(engine::KeyCode::Back);
    EXPECT_EQ(hud->getBuyWindow(), nullptr);
    EXPECT_FALSE(panel()->isVisible());
    EXPECT_EQ(hud->getParent(), storeView);  // the panel took the key
    h.key(engine::KeyCode::Back);
    EXPECT_EQ(hud->getParent(), nullptr);
}

TEST_F(MarketBuyWindowTest, AStoreViewGoneWithThePanelLeavesNothingBehind) {
    setBalance(ItemManager::kCoin, 100);
    openPrivate({goods(1, "10", 5, 0)});
    // The window is hung on the scene instead of the store view, so it survives when the store
    // view closes and takes the panel with it.
    MarketHUD* hud = openHud(pto::shop::ShopType_0, "", scene);
    touchCell(hud, 0);
    ASSERT_NE(hud->getBuyWindow(), nullptr);
    tresk::testsupport::closeAsPress(storeView);
    // panel() reads through storeView, so from here on the checks go through the window itself.
    storeView = nullptr;
    h.frames(2);
    EXPECT_EQ(hud->getBuyWindow(), nullptr);
    // The panel's buttons are gone, so the window is driven directly: a currency event, a step,
    // the maximum and the purchase. Each must cope with having no panel, and none may send.
    Int2Args coins;
    coins.value1 = 2;
    coins.value2 = 5;
    events()->CurrencyUpdate.FireEvent(engine::doors::key(), coins);
    hud->changeItemBarValue(1);
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickMax(nullptr, TouchEventType::Ended); });
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickButtonBuyItem(nullptr, TouchEventType::Ended); });
    EXPECT_TRUE(sentOf<pto::shop::CBuyGoods>().empty());
    touchCell(hud, 0);  // no store view: no panel
    EXPECT_EQ(hud->getBuyWindow(), nullptr);
}

// The window (in a team room, say) closes while its panel stays up on the store view: the
// panel's buttons reach nothing, its close only hides it, and the next window's panel buys.
TEST_F(MarketBuyWindowTest, APanelOutlivingItsWindowReachesNothingAndTheNextWindowBuys) {
    setBalance(ItemManager::kCoin, 100);
    openPrivate({goods(1, "10", 5, 0)});
    engine::Node* room = tresk::testsupport::holderOnScene(scene, "CreateTeam", 100, "room");
    ASSERT_NE(room, nullptr);
    MarketHUD* hud = openHud(pto::shop::ShopType_0, "", room);
    touchCell(hud, 0);
    ASSERT_NE(panel(), nullptr);
    // Holds the panel past its removal, because the next window's panel takes its place on the
    // store view and the test still asks the old one for its parent.
    engine::RefPtr<engine::Node> orphan(panel());
    tresk::testsupport::closeAsPress(room);
    h.frames(2);  // the window is freed with the frame's pool
    ASSERT_EQ(panel(), orphan.get());
    ASSERT_TRUE(orphan->isVisible());

    // These taps land on a visible panel whose window has been freed, so its buttons must not call
    // back into that window.
    for (const char* b : {"Btn_L", "Btn_R", "Btn_Minus10", "Btn_Add10", "Btn_Add100", "Btn_Max"})
        tap(orphan.get(), std::string(kMany) + b);
    tap(orphan.get(), kBuy);
    h.frames(2);
    EXPECT_TRUE(sentOf<pto::shop::CBuyGoods>().empty());
    EXPECT_TRUE(orphan->isVisible());
    tap(orphan.get(), "Root/Wnd/Btn_Close");
    EXPECT_FALSE(orphan->isVisible());

    MarketHUD* next = openHud(pto::shop::ShopType_0);
    touchCell(next, 0);
    ASSERT_NE(panel(), nullptr);
    // The new window builds its own panel and does not adopt the one left behind, whose buttons
    // lead nowhere. The old node is removed from the store view.
    EXPECT_NE(panel(), orphan.get());
    EXPECT_EQ(orphan->getParent(), nullptr);
    tap(panel(), kBuy);
    const auto buys = sentOf<pto::shop::CBuyGoods>();
    ASSERT_EQ(buys.size(), 1u);
    EXPECT_EQ(buys[0].goodsid(), 1);
}

TEST_F(MarketBuyWindowTest, AShrunkListLeavesThePanelAsItWas) {
    setBalance(ItemManager::kCoin, 1000);
    openPrivate({goods(1, "10", 5, 0), goods(2, "10", 5, 0)});
    MarketHUD* hud = openHud(pto::shop::ShopType_0);
    touchCell(hud, 1);
    hud->changeItemBarValue(2);
    EXPECT_EQ(hud->getBuyCount(), 3);
    // The answer drops goods 2 while its panel is open with a count of 3. The window then reports
    // the base count of 1, the label is not redrawn and keeps 3, and buying sends nothing.
    openPrivate({goods(1, "10", 5, 0)});
    hud->changeItemBarValue(1);
    EXPECT_EQ(hud->getBuyCount(), 1);
    EXPECT_EQ(many("Num"), "3");
    tap(panel(), kBuy);
    EXPECT_TRUE(sentOf<pto::shop::CBuyGoods>().empty());
}

// The open panel buys the goods it was opened on, wherever a later shop answer puts it, and
// nothing once the answer dropped it.
TEST_F(MarketBuyWindowTest, AShopAnswerUnderTheOpenPanelKeepsItsGoods) {
    setBalance(ItemManager::kCoin, 1000);
    struct Case {
        const char* name;
        std::vector<int> after;
        int bought;  // 0: nothing sent
    };
    // The panel opens on row 1, goods 2. Buying by row would pick 1, 3 and 1 in these cases.
    // Following the goods gives 2 when it has moved, and nothing when goods 3 has taken its place.
    const Case cases[] = {
        {"reordered", {2, 1}, 2},
        {"replaced at its place", {1, 3}, 0},
        {"moved behind a new goods", {4, 1, 2}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sent.clear();
        openPrivate({goods(1, "10", 5, 0), goods(2, "10", 5, 0)});
        MarketHUD* hud = openHud(pto::shop::ShopType_0);
        touchCell(hud, 1);
        ASSERT_NE(hud->getBuyWindow(), nullptr);
        std::vector<pto::shop::Goods> after;
        for (int id : c.after) after.push_back(goods(id, "10", 5, 0));
        openPrivate(after);
        // Makes sure the store has taken the new list in its new order before the tap. Otherwise
        // the purchase would be tested against the old one.
        ASSERT_EQ(market().m_marketGoods.front().goodsid(), c.after.front());
        tap(panel(), kBuy);
        const auto buys = sentOf<pto::shop::CBuyGoods>();
        if (c.bought == 0) {
            EXPECT_TRUE(buys.empty());
        } else {
            ASSERT_EQ(buys.size(), 1u);
            EXPECT_EQ(buys[0].goodsid(), c.bought);
        }
        // Closing the window leaves its panel on the store view, so the panel is removed
        // separately and the next case starts without one.
        tresk::testsupport::closeAsPress(hud);
        if (engine::Node* p = panel()) p->removeFromParentAndCleanup(true);
    }
}

}  // namespace marketbuytest
