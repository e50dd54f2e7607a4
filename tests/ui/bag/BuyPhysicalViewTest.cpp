/*
 * Checks the dialog that buys stamina with crystals, from the count a balance can pay for to the
 * message a press sends. A test registers price rows, sets the balance, opens the dialog on the
 * scene, presses its controls and reads labels, count or sent messages back. The number of
 * purchases already made comes from a stage double that both the static count and the open dialog
 * read, and it decides which price row is next. Tests that expect a buy to go out connect first,
 * and flush before they count messages.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/fight/PveRecords.h"
#include "engine/base/DoorKeyRing.h"
#include "events/LogicEventSystem.h"
#include "data/LogicLink.h"
#include "engine/base/Acts.h"
#include "recharge/recharge.pb.h"
#include "room2/room2.pb.h"
#include "tests/support/OpenedWindows.h"
#include "tests/ui/bag/BagFixture.h"
#include "ui/features/bag/BuyPhysicalView.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/PveStageCalls.h"

namespace staminatest {

using bagtest::itemRow;
using ui::neighbours::Neighbour;

constexpr int kCrystal = 5550110;

// Writing made moves the next purchase along the price rows: with 1, the second row is next. The
// write itself announces nothing, so an open dialog takes it up on the event the test fires.
struct Stage : ui::neighbours::PveStageCalls {
    int made = 0;
    int powerBuyTimes() override { return made; }
};

class Stamina : public bagtest::BagTest {
protected:
    Stamina() {
        itemRow(BuyPhysicalView::kStaminaItem, "Stamina");
        Neighbour<ui::neighbours::PveStageCalls>::swap(&stage);
    }
    // The destructor body runs before the members are destroyed, so the slot stops pointing at
    // stage while stage still exists.
    ~Stamina() override { Neighbour<ui::neighbours::PveStageCalls>::install(nullptr); }

    // Purchase rows 1..n with these prices and stamina amounts.
    void purchases(const std::vector<int>& prices, const std::vector<int>& amounts = {}) {
        const auto* crystal = itemRow(kCrystal, "Crystal");
        for (size_t k = 0; k < prices.size(); ++k) {
            auto* r = new config::fight::PVEPowerBuyConfig();
            // The id carries the purchase's number, counted from 1, above its last four digits: k
            // = 0 gives 10452 and k = 1 gives 20452. Prices therefore have to be listed in the
            // order they are bought.
            r->Id = static_cast<int>(k + 1) * 10000 + 452;
            r->Cost = std::make_unique<config::item::ItemInfo>();
            r->Cost->Item = crystal;
            r->Cost->Count = prices[k];
            // A shorter amounts list leaves the remaining rows at 0, which is how a test gets
            // purchases without a stamina amount.
            r->Amount = k < amounts.size() ? amounts[k] : 0;
            zeph::xconf::TableConfigs::registerConf(config::fight::PVEPowerBuyConfig::runtime_typeid(), r);
        }
    }
    BuyPhysicalView* open() {
        BuyPhysicalView* v = tresk::testsupport::openedOnScene<BuyPhysicalView>(
            scene, BuyPhysicalView::kName, 200,
            [](int item, const std::string& title, const std::string& tips) -> BuyPhysicalView* {
                BuyPhysicalView* made = BuyPhysicalView::create();
                return made != nullptr && made->initLayer(item, title, tips) ? made : nullptr;
            },
            BuyPhysicalView::kStaminaItem, "Buy stamina", "Each purchase costs more");
        EXPECT_NE(v, nullptr);
        return v;
    }
    std::vector<pto::room2::CPVEFightPowerBuy> sentBuys() {
        return h.sentOf<pto::room2::CPVEFightPowerBuy>(
            data::LogicLink::idOf<pto::room2::CPVEFightPowerBuy>());
    }
    // Sends a marker behind the messages under test and waits for it, so a buy sent earlier has
    // been recorded by the time this returns. Without the wait an empty sentBuys could just mean
    // too early. The number waited for grows with each call: the second flush waits for the second
    // marker.
    void flush() {
        // The marker is the test's own word, sent as a press of no scene sends one.
        const engine::acts::Scope marker = engine::acts::Scope::launch(engine::doors::key(), "the sent-order marker");
        ASSERT_TRUE(data::LogicLink::send(pto::recharge::CSlotMachineData()));
        ASSERT_TRUE(h.waitForSent(data::LogicLink::idOf<pto::recharge::CSlotMachineData>(), ++flushes));
    }

    Stage stage;
    size_t flushes = 0;
};

TEST_F(Stamina, TheAffordableCountAddsTheNextPricesInOrder) {
    purchases({10, 20, 40});
    // With none made, 35 owned pays 10 + 20 = 30 but not 70, so 2. With one made the sum starts at
    // the second price, and 60 owned just covers 20 + 40. From three made on no row is left, so
    // even 1000 buys nothing.
    struct Case {
        int made, owned, affordable;
    };
    for (const Case c : {Case{0, 35, 2}, Case{0, 70, 3}, Case{0, 1000, 3}, Case{0, 9, 0}, Case{1, 60, 2},
                         Case{2, 39, 0}, Case{2, 40, 1}, Case{3, 1000, 0}, Case{5, 1000, 0}}) {
        stage.made = c.made;
        setBalance(kCrystal, c.owned);
        EXPECT_EQ(BuyPhysicalView::affordableCount(), c.affordable)
            << c.made << " made, " << c.owned << " owned";
    }
}

TEST_F(Stamina, ThePriceShownIsTheSumOfTheChosenPurchases) {
    purchases({10, 20, 40}, {50, 60, 70});
    // 35 covers the first two prices, so the maximum is 2 although three rows exist. At count 2
    // the labels hold sums, 10 + 20 = 30 to pay and 50 + 60 = 110 stamina, not the second row's
    // own values.
    setBalance(kCrystal, 35);
    BuyPhysicalView* v = open();
    engine::Node* r = v->getRoot();
    EXPECT_EQ(textAt(r, "Wnd/Title"), "Buy stamina");
    EXPECT_EQ(textAt(r, "Wnd/Card/Name"), "Stamina");
    EXPECT_FALSE(shownAt(r, "Wnd/BuyGold"));
    EXPECT_FALSE(shownAt(r, "Wnd/Card/Bar"));
    EXPECT_EQ(v->getMaxCount(), 2);
    EXPECT_EQ(textAt(r, "Wnd/Btn_Buy/Num"), "10");
    EXPECT_EQ(textAt(r, "Wnd/Card/Item/Num"), "50");
    tap(r, "Wnd/SelectNum/Btn_U");
    EXPECT_EQ(v->getCount(), 2);
    EXPECT_EQ(textAt(r, "Wnd/Btn_Buy/Num"), "30");
    EXPECT_EQ(textAt(r, "Wnd/Card/Item/Num"), "110");
    EXPECT_FALSE(usable(r, "Wnd/SelectNum/Btn_U"));
    EXPECT_FALSE(usable(r, "Wnd/SelectNum/Btn_Max"));
    tap(r, "Wnd/SelectNum/Btn_D");
    // The second step down starts from 1 and changes nothing: the count has a floor of 1 while
    // something can be bought.
    tap(r, "Wnd/SelectNum/Btn_D");
    EXPECT_EQ(v->getCount(), 1);
    tap(r, "Wnd/SelectNum/Btn_Max");
    EXPECT_EQ(v->getCount(), 2);
}

// The purchases made sent anew while the dialog is up (another device bought, or a new day): the
// prices follow them and the count chosen stays within what can still be bought.
TEST_F(Stamina, ThePurchasesMadeSentAnewRedrawThePricesAndKeepTheCount) {
    purchases({10, 20, 40}, {50, 60, 70});
    setBalance(kCrystal, 1000);
    BuyPhysicalView* v = open();
    engine::Node* r = v->getRoot();
    tap(r, "Wnd/SelectNum/Btn_U");
    ASSERT_EQ(v->getCount(), 2);
    ASSERT_EQ(textAt(r, "Wnd/Btn_Buy/Num"), "30");
    // The same count of 2 now covers rows two and three: 20 + 40 = 60 to pay and 60 + 70 = 130
    // stamina.
    stage.made = 1;
    (*Singleton<LogicEventSystem>::ms_Singleton->UserLevelDataUpdate).FireEvent(engine::doors::key(), LogicEventArgs());
    EXPECT_EQ(v->getMaxCount(), 2);
    EXPECT_EQ(v->getCount(), 2);
    EXPECT_EQ(textAt(r, "Wnd/Btn_Buy/Num"), "60");
    EXPECT_EQ(textAt(r, "Wnd/Card/Item/Num"), "130");
    // One row is left, so the chosen count has to fall from 2 to 1 together with the maximum.
    stage.made = 2;
    (*Singleton<LogicEventSystem>::ms_Singleton->UserLevelDataUpdate).FireEvent(engine::doors::key(), LogicEventArgs());
    EXPECT_EQ(v->getMaxCount(), 1);
    EXPECT_EQ(v->getCount(), 1);
    EXPECT_EQ(textAt(r, "Wnd/Btn_Buy/Num"), "40");
    EXPECT_FALSE(usable(r, "Wnd/SelectNum/Btn_U"));
}

TEST_F(Stamina, AllPurchasesMadeLeaveNothingToPress) {
    purchases({10, 20, 40});
    setBalance(kCrystal, 1000);
    // A fourth purchase has no row. The balance is ample, so the maximum of 0 comes from the rows
    // and not from the money.
    stage.made = 3;
    BuyPhysicalView* v = open();
    EXPECT_EQ(v->getMaxCount(), 0);
    for (const char* b :
         {"Wnd/Btn_Buy", "Wnd/SelectNum/Btn_U", "Wnd/SelectNum/Btn_Max", "Wnd/SelectNum/Btn_D"})
        EXPECT_FALSE(usable(v->getRoot(), b)) << b;
}

// The largest count of purchases made (a hostile server) leaves nothing to buy, without
// overflowing the next purchase's number.
TEST_F(Stamina, TheLargestCountOfPurchasesMadeLeavesNothingToPress) {
    purchases({10, 20, 40});
    setBalance(kCrystal, 1000);
    stage.made = INT32_MAX;
    BuyPhysicalView* v = open();
    EXPECT_EQ(v->getMaxCount(), 0);
    EXPECT_FALSE(usable(v->getRoot(), "Wnd/Btn_Buy"));
}

TEST_F(Stamina, AStaminaAmountOfNoneLeavesTheItemsNumber) {
    // No amounts are given, so the rows hold 0, and the label stays empty instead of reading 0.
    purchases({10, 20});
    setBalance(kCrystal, 100);
    BuyPhysicalView* v = open();
    EXPECT_EQ(textAt(v->getRoot(), "Wnd/Card/Item/Num"), "");
}

TEST_F(Stamina, HoldingRepeatsOnlyAfterTheDelay) {
    // Forty rows at price 1 with 100 owned put the maximum at 40, well above the steps taken here,
    // so the limit cannot cut the repeats short.
    purchases(std::vector<int>(40, 1));
    setBalance(kCrystal, 100);
    BuyPhysicalView* v = open();
    engine::Node* r = v->getRoot();
    down(r, "Wnd/SelectNum/Btn_U");
    h.frames(12, bagtest::kTick);  // about 0.5 s
    // A press let go before the delay makes one step, and makes it on release; nothing moves while
    // the finger is down.
    EXPECT_EQ(v->getCount(), 1);
    up(r, "Wnd/SelectNum/Btn_U");
    EXPECT_EQ(v->getCount(), 2);

    down(r, "Wnd/SelectNum/Btn_U");
    h.frames(25, bagtest::kTick);  // 1 s: repeats after the first 0.6 s
    // 25 ticks are 1 s, and the 0.4 s past the delay hold about ten repeats at one a tick, with
    // one either way allowed. Letting go inside the button then adds a step of its own.
    EXPECT_GE(v->getCount(), 2 + 9);
    EXPECT_LE(v->getCount(), 2 + 11);
    const int held = v->getCount();
    up(r, "Wnd/SelectNum/Btn_U");
    EXPECT_EQ(v->getCount(), held + 1);

    down(r, "Wnd/SelectNum/Btn_D");
    // 17 ticks are 0.68 s, two ticks past the delay. Letting go outside the button adds no step,
    // and the idle ticks that follow show that the repeat has stopped.
    h.frames(17, bagtest::kTick);
    upOutside(r, "Wnd/SelectNum/Btn_D");
    const int cancelled = v->getCount();
    EXPECT_EQ(cancelled, held + 1 - 2) << "two repeats, no release step";
    h.frames(20, bagtest::kTick);
    EXPECT_EQ(v->getCount(), cancelled);
}

TEST_F(Stamina, ThePurchaseGoesOutAsTheServerReadsItAndCloses) {
    purchases({10, 20, 40});
    setBalance(kCrystal, 35);
    ASSERT_TRUE(h.connect());
    BuyPhysicalView* v = open();
    tap(v->getRoot(), "Wnd/SelectNum/Btn_U");
    tap(v->getRoot(), "Wnd/Btn_Buy");
    EXPECT_FALSE(onScene(v));
    flush();
    auto buys = sentBuys();
    ASSERT_EQ(buys.size(), 1u);
    EXPECT_EQ(buys[0].buynumber(), 2);
}

TEST_F(Stamina, ACurrencyThatFellWhileOpenLowersTheCountAndSendsNothing) {
    purchases({10, 20, 40});
    setBalance(kCrystal, 35);
    ASSERT_TRUE(h.connect());
    BuyPhysicalView* v = open();
    tap(v->getRoot(), "Wnd/SelectNum/Btn_U");
    EXPECT_EQ(v->getCount(), 2);
    setBalance(kCrystal, 15);  // spent elsewhere; nothing tells the dialog
    // The press works out the maximum again before it sends. 15 pays for 10 but not for 30, so the
    // count falls to 1, the new price is shown and nothing goes out until another press.
    tap(v->getRoot(), "Wnd/Btn_Buy");
    EXPECT_TRUE(onScene(v));
    EXPECT_EQ(v->getCount(), 1);
    EXPECT_EQ(v->getMaxCount(), 1);
    EXPECT_EQ(textAt(v->getRoot(), "Wnd/Btn_Buy/Num"), "10");
    flush();
    EXPECT_TRUE(sentBuys().empty());

    // 5 is below the first price, so this press finds a maximum of 0 and the buy button goes dead.
    setBalance(kCrystal, 5);
    tap(v->getRoot(), "Wnd/Btn_Buy");
    EXPECT_TRUE(onScene(v));
    EXPECT_FALSE(usable(v->getRoot(), "Wnd/Btn_Buy"));
    flush();
    EXPECT_TRUE(sentBuys().empty());
}

TEST_F(Stamina, ARefusedSendShowsTheTipAndKeepsTheDialog) {
    purchases({10, 20, 40});
    setBalance(kCrystal, 35);
    // This test never connects, which is what makes the send fail. The dialog and the count of 2
    // stay, so the player can press again.
    BuyPhysicalView* v = open();
    tap(v->getRoot(), "Wnd/SelectNum/Btn_U");
    tap(v->getRoot(), "Wnd/Btn_Buy");
    EXPECT_EQ(tipText(), "T3004");
    EXPECT_TRUE(onScene(v));
    EXPECT_EQ(v->getCount(), 2);
}

TEST_F(Stamina, TheCloseButtonAndTheBackKeyClose) {
    purchases({10});
    BuyPhysicalView* v = open();
    tap(v->getRoot(), "Wnd/Btn_Close");
    EXPECT_FALSE(onScene(v));
    v = open();
    h.key(engine::KeyCode::Back);
    EXPECT_FALSE(onScene(v));
}

}  // namespace staminatest
