// The market window as the app's start-up wires it: the lobby opens the real window on the
// private shop's goods and refreshes an open one, the battle-royale room's calls make and show
// it, and the lobby's store point follows the market's free goods.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/AppLinks.h"
#include "backpack/backpack.pb.h"
#include "config/common/CommonRecords.h"
#include "config/item/ItemRecords.h"
#include "data/LogicLink.h"
#include "data/item/ItemManager.h"
#include "data/market/MarketDataManager.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "recharge/recharge.pb.h"
#include "shop/shop.pb.h"
#include "tests/support/OpenedWindows.h"
#include "testkit/AppWays.h"
#include "tests/lobby/LobbyFixture.h"
#include "tests/support/LogicMessages.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/features/bag/BuyConform.h"
#include "ui/features/bag/CoinBar.h"
#include "ui/features/store/CStoreView.h"
#include "ui/features/store/MarketHUD.h"
#include "ui/lobby/LobbyWindows.h"
#include "ui/neighbours/ActivityRoomCalls.h"
#include "ui/neighbours/MatchScreensCalls.h"

namespace marketlinks {

pto::shop::SOpenStore privateShop(const std::vector<std::string>& prices) {
    pto::shop::SOpenStore m;
    m.set_shoptype(pto::shop::ShopType_0);
    int id = 1;
    for (const std::string& p : prices) {
        auto* g = m.add_goods();
        g->set_goodsid(id++);
        g->set_goodsitemid(123);
        g->set_moneytype(2);
        g->set_buyprice(p);
        g->set_limitnum(1);
        g->set_sellnums(0);
    }
    auto* cost = m.add_hmrfstore();
    cost->set_moneytype(2);
    cost->set_moneynums(10);
    return m;
}

class MarketLinks : public lobbytest::LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        app::installLinks();
        MarketDataManager::s_Instance.init();
        previousSink = data::LogicLink::setSendSink(
            [this](int id, const google::protobuf::MessageLite&) { sent.push_back(id); });
    }
    void TearDown() override {
        data::LogicLink::setSendSink(previousSink);
        MarketDataManager::s_Instance.clear();
        MarketDataManager::s_Instance.unregisterHandlers();
        CStoreDataInfoMgr::destroyInstance();
        app::uninstallLinks();
        LobbyTest::TearDown();
    }
    MarketHUD* market() { return dynamic_cast<MarketHUD*>(lobby()->getChildByName("Market")); }
    // The lobby's shop button.
    void openMarket() {
        tresk::testsupport::asPressOf(lobby(), [this] {
            lobby::addWindow(lobby(), "MarketHUD", "Market", 0, lobby::panelInit("MarketHUD"));
        });
    }

    std::vector<int> sent;
    data::LogicLink::SendSink previousSink;
};

// The goods answer the shops' own requests: they open no market, and the lobby's open one draws
// them.
TEST_F(MarketLinks, TheLobbyRefreshesTheRealWindowItHolds) {
    ASSERT_NE(enter(), nullptr);
    tresk::testsupport::deliverEncoded(privateShop({"10"}));
    EXPECT_EQ(market(), nullptr);
    openMarket();
    MarketHUD* hud = market();
    ASSERT_NE(hud, nullptr);
    tresk::testsupport::deliverEncoded(privateShop({"10"}));
    ASSERT_NE(hud->getRoot(), nullptr);
    EXPECT_EQ(hud->getShopType(), pto::shop::ShopType_0);
    EXPECT_EQ(hud->getGoodsCount(), 1);

    tresk::testsupport::asPressOf(hud,
                                  [&] { hud->onClickRefresh(nullptr, engine::ui::TouchEventType::Ended); });
    ASSERT_EQ(sent, (std::vector<int>{data::LogicLink::idOf<pto::shop::COpenStore>()}));
    EXPECT_FALSE(hud->getCanClickRefresh());
    tresk::testsupport::deliverEncoded(privateShop({"10", "20"}));
    EXPECT_EQ(market(), hud);  // the open one, refreshed
    EXPECT_TRUE(hud->getCanClickRefresh());
    EXPECT_EQ(hud->getGoodsCount(), 2);
    int windows = 0;
    for (engine::Node* c : lobby()->getChildren()) windows += c->getName() == "Market";
    EXPECT_EQ(windows, 1);
}

TEST_F(MarketLinks, AStoreRemovedWhileItsMarketPageWaitsLeavesNoWaitForItsReply) {
    ASSERT_NE(enter(), nullptr);
    auto store = [this] { return dynamic_cast<CStoreView*>(lobby()->getChildByName(CStoreView::kName)); };
    ASSERT_TRUE(tresk::testsupport::asPressOf(
        lobby(), [] { return NewStore::openNewStorePublic(STORE_TAB_FRAGMENT, 0, -1, false); }));
    ASSERT_NE(store(), nullptr);
    ASSERT_EQ(sent.front(), data::LogicLink::idOf<pto::shop::COpenStore>());
    // Not its close: taken down with its parent, as a replacing store does in the press that
    // opens it.
    tresk::testsupport::asPressOf(lobby(), [&] { lobby()->removeChildByName(CStoreView::kName, true); });
    tresk::testsupport::deliverEncoded(privateShop({"10"}));
    EXPECT_EQ(market(), nullptr);

    // The next store's page is built by its own reply.
    ASSERT_TRUE(tresk::testsupport::asPressOf(
        lobby(), [] { return NewStore::openNewStorePublic(STORE_TAB_FRAGMENT, 0, -1, false); }));
    MarketDataManager::s_Instance.m_marketGoods.clear();
    tresk::testsupport::deliverEncoded(privateShop({"10"}));
    engine::Node* page = store() != nullptr ? store()->pageNode(STORE_TAB_FRAGMENT) : nullptr;
    ASSERT_NE(page, nullptr);
    EXPECT_NE(page->getChildByName(CStoreView::kPrivateShop), nullptr);
}

TEST_F(MarketLinks, TheLobbysStorePointFollowsTheFreeGoods) {
    ASSERT_NE(enter(), nullptr);
    engine::Node* point = at("Root/BtnBar_2/Btn_Mall/Point");
    ASSERT_NE(point, nullptr);
    openMarket();
    tresk::testsupport::deliverEncoded(privateShop({"0", "10"}));
    EXPECT_TRUE(nodes::shown(point));

    // Taking the free goods in the market's buy panel clears it.
    engine::Node* storeView = tresk::testsupport::holderOnScene(lobby(), "CStoreView", 200, MarketHUD::kStoreViewName);
    ASSERT_NE(storeView, nullptr);
    MarketHUD* hud = market();
    ASSERT_NE(hud, nullptr);
    tresk::testsupport::asPressOf(hud, [&] { hud->showBuyWindow(0); });  // a touch on the goods
    ASSERT_NE(hud->getBuyWindow(), nullptr);
    tresk::testsupport::asPressOf(
        hud, [&] { hud->onClickButtonBuyItem(nullptr, engine::ui::TouchEventType::Ended); });
    EXPECT_FALSE(nodes::shown(point));
    EXPECT_EQ(sent.back(), data::LogicLink::idOf<pto::shop::CBuyGoods>());
}

TEST_F(MarketLinks, TheBattleRoyaleRoomMakesAndShowsTheChickenShop) {
    auto& rooms = ui::neighbours::Neighbour<ui::neighbours::ActivityRoomCalls>::get();
    h->runScene(engine::Scene::create());
    // The room's shop button makes and shows it in its press.
    const auto pressOfRoom = tresk::testsupport::pressOf(h->runningScene());
    engine::Node* made = rooms.createMarketHUD();
    auto* hud = dynamic_cast<MarketHUD*>(made);
    ASSERT_NE(hud, nullptr);
    h->runningScene()->addChild(hud, 0, "MarketHUD");
    rooms.showMarketHUD(hud, pto::shop::ShopType_1, "");
    ASSERT_NE(hud->getRoot(), nullptr);
    EXPECT_EQ(hud->getShopType(), pto::shop::ShopType_1);
    EXPECT_NE(hud->getRoot()->getChildByPath("Root/CoinBar"), nullptr);
    EXPECT_NE(
        dynamic_cast<MarketHUD*>(tresk::testsupport::asOpeningOf(
            MarketHUD::kClassName, [] { return ui::neighbours::WindowMakers::make(MarketHUD::kClassName); })),
        nullptr);
}

// The market's offer boxes (booty short for a refresh or goods: the recharge page; coins short:
// the mushroom dialog) name the market and what their Yes asks for; when the sync that brings
// what was short arrives before the Yes, the Yes opens nothing, sends nothing and says why.
TEST_F(MarketLinks, AnOfferBoxActsOnlyWhileWhatItOfferedToCoverIsShort) {
    enum Kind { kRefresh, kBootyGoods, kCoinGoods };
    struct Case {
        const char* what;
        Kind kind;
        bool covered;  // the sync brings enough before the Yes
    };
    const Case cases[] = {
        {"refresh, still short", kRefresh, false},     {"refresh, booty arrived", kRefresh, true},
        {"goods, still short of booty", kBootyGoods, false}, {"goods, booty arrived", kBootyGoods, true},
        {"goods, still short of coins", kCoinGoods, false},  {"goods, coins arrived", kCoinGoods, true},
    };
    ASSERT_NE(enter(), nullptr);
    // The currencies' rows (a sync counts only what the tables know) and the mushroom dialog's.
    constexpr int kMushroomItem = 3400001;
    for (int id : {ItemManager::kBooty, ItemManager::kCoin, kMushroomItem}) {
        auto* item = new config::item::BaseItemConfig();
        item->Id = id;
        item->Classification = {1, 0, 0, 0, 0};
        zeph::xconf::TableConfigs::registerConf(config::item::BaseItemConfig::runtime_typeid(), item);
    }
    auto* setting = new config::common::SvrGameConfig();
    setting->Id = CoinBar::kMushroomShopSetting;
    setting->Value = std::to_string(kMushroomItem);
    zeph::xconf::TableConfigs::registerConf(config::common::SvrGameConfig::runtime_typeid(), setting);
    ItemManager::s_pItemManager.init();
    auto own = [](int item, uint32_t n) {
        pto::backpack::SSynItem sync;
        auto* i = sync.add_info();
        i->set_itemid(static_cast<uint32_t>(item));
        i->set_itemnum(n);
        tresk::testsupport::deliverEncoded(sync);
    };
    PopBoxesManager* boxes = PopBoxesManager::Instance();
    const int recharge = data::LogicLink::idOf<pto::recharge::CGetRechargeFields>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        own(ItemManager::kBooty, 0);
        own(ItemManager::kCoin, 0);
        pto::shop::SOpenStore shop = privateShop({"10"});
        shop.mutable_goods(0)->set_moneytype(c.kind == kCoinGoods ? 2 : 1);
        shop.mutable_hmrfstore(0)->set_moneytype(1);
        // With a refresh left the coins' shortage offers the store instead (a store's box).
        if (c.kind == kCoinGoods) shop.clear_hmrfstore();
        // The shop's goods open no market: the lobby's open one draws them.
        if (market() == nullptr) openMarket();
        tresk::testsupport::deliverEncoded(shop);
        MarketHUD* hud = market();
        ASSERT_NE(hud, nullptr);
        ASSERT_NE(tresk::testsupport::holderOnScene(lobby(), "CStoreView", 200, MarketHUD::kStoreViewName), nullptr);
        if (c.kind == kRefresh) {
            tresk::testsupport::asPressOf(
                hud, [&] { hud->onClickRefresh(nullptr, engine::ui::TouchEventType::Ended); });
        } else {
            tresk::testsupport::asPressOf(hud, [&] { hud->showBuyWindow(0); });
            tresk::testsupport::asPressOf(
                hud, [&] { hud->onClickButtonBuyItem(nullptr, engine::ui::TouchEventType::Ended); });
        }
        const BoxSubjectNames* subject = boxes->shownConfirmSubject();
        ASSERT_NE(subject, nullptr);
        EXPECT_EQ(subject->owner, "Market");
        EXPECT_EQ(subject->field + " " + subject->id, c.kind == kCoinGoods ? " " : "type 2");
        if (c.covered) own(c.kind == kCoinGoods ? ItemManager::kCoin : ItemManager::kBooty, 50);
        sent.clear();
        const int logged = h->logs.count("the shortage it offered to cover has passed");
        tresk::testsupport::asPressOf(boxes->m_pConfirmBox->getRoot(), [&] {
            boxes->m_pConfirmBox->onClickSure(nullptr, engine::ui::TouchEventType::Ended);
        });
        EXPECT_FALSE(boxes->m_pConfirmBox->isVisible());
        const bool opened = c.kind == kCoinGoods ? lobby()->getChildByName(BuyConform::kName) != nullptr
                                                 : std::find(sent.begin(), sent.end(), recharge) != sent.end();
        EXPECT_EQ(opened, !c.covered);
        EXPECT_EQ(h->logs.count("the shortage it offered to cover has passed"), logged + (c.covered ? 1 : 0));
        EXPECT_TRUE(std::find(sent.begin(), sent.end(), data::LogicLink::idOf<pto::shop::CBuyGoods>()) == sent.end());
        // Each closed by its own close button.
        for (const char* name : {BuyConform::kName, MarketHUD::kStoreViewName, "Market"})
            tresk::testsupport::closeAsPress(lobby()->getChildByName(name));
        h->step();
    }
    ItemManager::s_pItemManager.unregisterHandlers();
    ItemManager::s_pItemManager.clear();
}

}  // namespace marketlinks
