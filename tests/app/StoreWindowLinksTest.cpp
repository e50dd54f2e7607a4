// The store window as the app's start-up wires it: the lobby's slot machine and mall buttons,
// the activity rooms and the stores' views (the shop store's "go to the store" box among them)
// all open the real window on the lobby, one at a time.
#include <gtest/gtest.h>

#include <string>

#include "app/AppLinks.h"
#include "testkit/AppWays.h"
#include "data/LogicLink.h"
#include "data/StoreNotices.h"
#include "data/StoreSlots.h"
#include "data/WindowNotices.h"
#include "data/market/MarketDataManager.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "engine/base/DoorKeyRing.h"
#include "tests/lobby/LobbyFixture.h"
#include "ui/features/store/CNewStoreBuyView.h"
#include "ui/features/store/CNewStoreGoldHouseView.h"
#include "ui/features/store/CStoreView.h"
#include "ui/neighbours/ActivityRoomCalls.h"
#include "ui/neighbours/Neighbour.h"

namespace storewindowlinks {

// Runs the lobby fixture with the application's real links installed, so a press made here travels
// through the same neighbour calls and notices as in the running app. The send sink swallows
// outgoing messages, which lets a button that also asks the server be pressed without a
// connection.
class StoreWindowLinks : public lobbytest::LobbyTest {
protected:
    void SetUp() override {
        // The lobby fixture comes up first and the links go on top of it; TearDown undoes them in
        // the opposite order. The sink that was in place is kept in previousSink, since it is
        // static and would otherwise stay replaced for later tests.
        LobbyTest::SetUp();
        app::installLinks();
        previousSink = data::LogicLink::setSendSink([](int, const google::protobuf::MessageLite&) {});
    }
    void TearDown() override {
        data::LogicLink::setSendSink(previousSink);
        // The shop's data manager is a singleton, so it is destroyed here lest its contents reach
        // the next test.
        CStoreDataInfoMgr::destroyInstance();
        app::uninstallLinks();
        LobbyTest::TearDown();
    }
    // Looks the window up afresh at each call, because opening another page may replace the
    // window. Gives null when the lobby has no child of that name or when that child is of another
    // type.
    CStoreView* store() { return dynamic_cast<CStoreView*>(lobby()->getChildByName(CStoreView::kName)); }
    int stores() {
        int n = 0;
        // The comparison adds 1 for a child with the store's name and 0 otherwise. Counting by
        // name also catches a second window that store(), which returns a single child, would
        // hide.
        for (engine::Node* c : lobby()->getChildren()) n += c->getName() == CStoreView::kName;
        return n;
    }

    data::LogicLink::SendSink previousSink;
};

TEST_F(StoreWindowLinks, EveryCallerOpensTheRealStoreOnTheLobby) {
    ASSERT_NE(enter(), nullptr);
    tresk::testsupport::asPressOf(lobby(), [&] { lobby()->touchLottery(nullptr, engine::ui::TouchEventType::Ended); });
    ASSERT_NE(store(), nullptr);
    EXPECT_EQ(store()->getCurrentPage(), STORE_TAB_LOTTERY);
    EXPECT_EQ(store()->getSubTab(), 2);

    // A store's box that offered the store, taken: the lobby opens it on the coin page.
    data::StoreNotices<data::StoreOfferNotice>::post(engine::doors::key(), {});
    ASSERT_NE(store(), nullptr);
    EXPECT_EQ(store()->getCurrentPage(), STORE_TAB_FRAGMENT);

    // An activity room's store button.
    tresk::testsupport::asPressOf("ActivityRoom", [] {
        ui::neighbours::Neighbour<ui::neighbours::ActivityRoomCalls>::get().openNewStorePublic(4, 1, -1, true);
    });
    ASSERT_NE(store(), nullptr);
    EXPECT_EQ(store()->getCurrentPage(), STORE_TAB_FRAGMENT);
    EXPECT_EQ(store()->getFragmentRoom(), 1);

    tresk::testsupport::asPressOf(lobby(), [&] { lobby()->touchNewStore(nullptr, engine::ui::TouchEventType::Ended); });
    ASSERT_NE(store(), nullptr);
    EXPECT_EQ(store()->getCurrentPage(), STORE_TAB_RECOMMEND);
    // Four openings have been made by now, so a caller that stacked a window instead of replacing
    // or reusing the one in place would leave more than one.
    EXPECT_EQ(stores(), 1);
}

TEST_F(StoreWindowLinks, TheStoreShowsTheRealBuyAndGoldHousePages) {
    ASSERT_NE(enter(), nullptr);
    // The opener's own result is checked too, as asPressOf hands back what the lambda returns.
    ASSERT_TRUE(tresk::testsupport::asPressOf(
        lobby(), [] { return NewStore::openNewStorePublic(STORE_TAB_BUY, 0, -1, false); }));
    ASSERT_NE(store(), nullptr);
    auto* buy = dynamic_cast<CNewStoreBuyView*>(store()->pageContent(STORE_TAB_BUY));
    ASSERT_NE(buy, nullptr);
    EXPECT_TRUE(buy->isBuilt());
    pto::shop::Goods goods;
    goods.set_goodsid(1);
    goods.set_buyprice("10");
    // One listed item is put straight into the shared market data before the tab is switched, so
    // the page finds its goods without asking a server. Both fields are put back at the end
    // because s_Instance outlives the test.
    MarketDataManager::s_Instance.m_goldHouseGoods.push_back(goods);
    MarketDataManager::s_Instance.m_goldHouseListed = true;
    tresk::testsupport::asPressOf(store(), [&] { store()->setTab(STORE_TAB_GOLD_HOUSE); });
    auto* gold = dynamic_cast<CNewStoreGoldHouseView*>(store()->pageContent(STORE_TAB_GOLD_HOUSE));
    ASSERT_NE(gold, nullptr);
    // One seeded item must give one cell, which shows that the page reads the same market data
    // instance the test filled.
    EXPECT_EQ(gold->numberOfCellsInTableView(gold->getTable()), 1);
    MarketDataManager::s_Instance.m_goldHouseGoods.clear();
    MarketDataManager::s_Instance.m_goldHouseListed = false;
}

}  // namespace storewindowlinks
