// The market window: the private and chicken countdowns over injected clocks, the manual
// refresh and its guards, the goods cells' states and labels.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "config/skill/EnhanceRecords.h"
#include "data/Neighbours.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/ui/Controls.h"
#include "testkit/AppWays.h"
#include "tests/ui/store/MarketFixture.h"
#include "testkit/FreshOpenDraw.h"
#include "tests/support/RecordCopy.h"
#include "ui/common/NodeHelpers.h"

namespace markethudtest {

using markettest::clockAt;
using markettest::goods;
using markettest::setting;
using tresk::testsupport::ScreenTestHarness;

class MarketHUDTest : public markettest::MarketTest {
protected:
    // Writes the count row first, then one row per point, 10000 ids apart: three points use the
    // first point's id, that id + 10000 and that id + 20000.
    static void refreshPoints(const std::vector<std::string>& points) {
        setting(MarketHUD::kRefreshCountSetting, std::to_string(points.size()));
        for (size_t i = 0; i < points.size(); ++i)
            setting(MarketHUD::kFirstRefreshPointSetting + static_cast<int>(i) * 10000, points[i]);
    }
    // Plain requests for the private shop's goods sent so far.
    int requests() {
        int n = 0;
        for (const auto& m : sentOf<pto::shop::COpenStore>()) {
            EXPECT_EQ(m.shoptype(), pto::shop::ShopType_0);
            EXPECT_FALSE(m.has_hmrefresh());
            ++n;
        }
        return requests_ += n;
    }
    int requests_ = 0;
};

// requests is the total since the case began, not the number sent by this tick.
struct Tick {
    long clock;
    const char* text;
    int requests;
};
struct CountdownCase {
    const char* name;
    std::vector<std::string> points;
    std::vector<Tick> ticks;  // the first is the clock at opening
};

TEST_F(MarketHUDTest, PrivateCountdownRunsToTheNextPointOfTheDay) {
    // The text shows one second less than the distance to the next point: from 11:30:00 to
    // 12:00:00 is 1800 seconds, drawn as 29:59. At 12:00:00 itself the noon point has passed, so
    // the target is noon tomorrow, drawn as 23:59:59, and one request for new goods goes out.
    // Passing a point between ticks counts the same as landing on it, and the following tick must
    // not ask again.
    const CountdownCase cases[] = {
        {"a full hour",
         {"12:00:00"},
         {{clockAt(11, 30, 0), "M29:59", 0},
          {clockAt(11, 59, 59), "S0", 0},
          {clockAt(12, 0, 0), "H23:59:59", 1}}},
        {"three points",
         {"0:00:00", "12:00:00", "18:00:00"},
         {{clockAt(11, 59, 59), "S0", 0},
          {clockAt(12, 0, 0), "H5:59:59", 1},
          {clockAt(20, 0, 0), "H3:59:59", 2},  // 18:00 passed between two ticks
          {clockAt(23, 59, 59), "S0", 2},
          {clockAt(0, 0, 0, 1), "H11:59:59", 3}}},
        {"a point off the hour",
         {"12:30:00"},
         {{clockAt(12, 10, 0), "M19:59", 0},
          {clockAt(12, 29, 59), "S0", 0},
          {clockAt(12, 30, 0), "H23:59:59", 1}}},
        {"a tick skipping 0:00:00",
         {"12:00:00"},
         {{clockAt(11, 59, 58), "S1", 0},
          {clockAt(12, 0, 1), "H23:59:58", 1},
          {clockAt(12, 0, 2), "H23:59:57", 1}}},
        {"points out of order",
         {"18:00:00", "6:15:30"},
         {{clockAt(5, 0, 0), "H1:15:29", 0}, {clockAt(7, 0, 0), "H10:59:59", 1}}},
    };
    for (const CountdownCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the rows of the case before, so that the two later points of a three-point case
        // cannot leak into a one-point case. The countdown texts are then added again; the day
        // text is not needed, as the longest wait here is 23:59:59.
        zeph::xconf::TableConfigs::releaseAllForTesting();
        tresk::testsupport::addUiText(452, "H#1:#2:#3");
        tresk::testsupport::addUiText(453, "M#1:#2");
        tresk::testsupport::addUiText(454, "S#1");
        refreshPoints(c.points);
        // The total so far is the base for this case, since requests() keeps counting across the
        // loop.
        const int before = requests();
        // The clock is set before opening because the first text is drawn, and the next point
        // chosen, while the window opens.
        ScreenTestHarness::serverSeconds = c.ticks.front().clock;
        MarketHUD* hud = openHud(pto::shop::ShopType_0);
        // Stops here if a point was not parsed, since the expected texts below would then mean
        // nothing.
        ASSERT_EQ(hud->getRefreshTimes().size(), c.points.size());
        for (const Tick& t : c.ticks) {
            SCOPED_TRACE(t.text);
            ScreenTestHarness::serverSeconds = t.clock;
            // The first tick is skipped by comparing addresses: its text must already be right
            // from opening, with no timer call and no request sent.
            if (&t != &c.ticks.front()) tresk::testsupport::asTimerOf(hud, [&] { hud->updateRefreshTime(1.f); });
            EXPECT_EQ(timeText(hud), t.text);
            EXPECT_EQ(requests() - before, t.requests);
        }
        tresk::testsupport::closeAsPress(hud);
    }
}

// The other countdown tests call updateRefreshTime() by hand; this one steps the harness by a
// second, so it fails if the window does not schedule the update itself.
TEST_F(MarketHUDTest, TheCountdownTicksOnTheWindowsSchedule) {
    refreshPoints({"12:00:00"});
    ScreenTestHarness::serverSeconds = clockAt(11, 30, 0);
    MarketHUD* hud = openHud(pto::shop::ShopType_0);
    EXPECT_EQ(timeText(hud), "M29:59");
    ScreenTestHarness::serverSeconds = clockAt(11, 30, 1);
    h.step(1.f);
    EXPECT_EQ(timeText(hud), "M29:58");
}

// Covers both a missing configuration and a broken one. With no rows the label stays empty.
TEST_F(MarketHUDTest, BadOrMissingRefreshRowsShowNoCountdown) {
    MarketHUD* none = openHud(pto::shop::ShopType_0);
    EXPECT_EQ(timeText(none), "");
    tresk::testsupport::closeAsPress(none);

    // The count promises three points, but "12:00" lacks its seconds, "x" is no time, and the
    // third row is not registered. Each is left out, so the list ends up empty.
    setting(MarketHUD::kRefreshCountSetting, "3");
    setting(MarketHUD::kFirstRefreshPointSetting, "12:00");
    setting(MarketHUD::kFirstRefreshPointSetting + 10000, "x");
    MarketHUD* bad = openHud(pto::shop::ShopType_0);
    EXPECT_TRUE(bad->getRefreshTimes().empty());
    // One second before noon, where a half-read "12:00" would show up as a countdown.
    ScreenTestHarness::serverSeconds = clockAt(11, 59, 59);
    tresk::testsupport::asTimerOf(bad, [&] { bad->updateRefreshTime(1.f); });
    EXPECT_EQ(timeText(bad), "");
    EXPECT_EQ(requests(), 0);
}

// The chicken shop counts down a span given by the server instead of times of day. The label is
// filled in but stays hidden, so its text is read without expecting it on screen.
TEST_F(MarketHUDTest, ChickenCountdown) {
    struct Case {
        long clock;
        uint32_t left;
        long later;  // seconds after the reply at which the window ticks
        const char* text;
    };
    // Here no second is taken off: 59 left reads S59. 90000 seconds are 1 day, 1 hour and 0
    // minutes, giving "D1 1 0", and 3661 are 1:1:1 without padding. A tick 100 seconds into a span
    // of 59 stops at S0 instead of going negative. The last two clocks do not fit in 32 bits
    // signed, and the final one does not fit in 32 bits at all; 18000 seconds less 1 is 4:59:59.
    const Case cases[] = {
        {clockAt(10, 0, 0), 90000, 0, "D1 1 0"},   {clockAt(10, 0, 0), 59, 0, "S59"},
        {clockAt(10, 0, 0), 59, 100, "S0"},        {clockAt(10, 0, 0), 3661, 0, "H1:1:1"},
        {(1L << 31) + 1000, 59, 0, "S59"},  // a clock past 2^31
        {(1L << 32) + 7, 3600 * 5, 1, "H4:59:59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The reply is delivered and the window opened at the same clock, so the time that has run
        // at the tick is exactly c.later.
        ScreenTestHarness::serverSeconds = c.clock;
        openChicken({goods(1, "30", 0, 0, 4)}, {}, c.left);
        MarketHUD* hud = openHud(pto::shop::ShopType_1);
        ScreenTestHarness::serverSeconds = c.clock + c.later;
        tresk::testsupport::asTimerOf(hud, [&] { hud->updateRefreshTime(1.f); });
        EXPECT_EQ(timeText(hud), c.text);
        EXPECT_FALSE(nodes::shown(hud->getRoot()->getChildByPath("Root/Time")));
        tresk::testsupport::closeAsPress(hud);
    }
}

TEST_F(MarketHUDTest, ResetButtonShowsTheRefreshesLeftAndTheNextCost) {
    struct Case {
        std::vector<markettest::Cost> costs;
        int used;
        const char* tips;
        const char* price;  // "" when no price is shown
        bool usable;
    };
    // The number left is the length of the cost list minus the refreshes used, held at 0, and the
    // price is the entry at index used. With 1 of 3 used, 2 are left and the next costs 20. Once
    // used reaches the end (3 or 7 here) the last price, 30, stays on show but the button is
    // unusable.
    const Case cases[] = {
        {{{2, 10}, {2, 20}, {2, 30}}, 1, "left 2/3", "20", true},
        {{{2, 10}, {2, 20}, {2, 30}}, 0, "left 3/3", "10", true},
        {{{2, 10}, {2, 20}, {2, 30}}, 3, "left 0/3", "30", false},
        {{{2, 10}, {2, 20}, {2, 30}}, 7, "left 0/3", "30", false},
        {{}, 0, "left 0/0", "", false},  // no cost sent: nothing to read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tips);
        openPrivate({goods(1, "10", 5, 0)}, c.costs, c.used);
        MarketHUD* hud = openHud(pto::shop::ShopType_0);
        engine::Node* root = hud->getRoot();
        EXPECT_EQ(textAt(root, "Root/Group_1/Btn_Reset/Tips"), c.tips);
        // An empty string's first character is the terminating zero, so this expects the price
        // node to be shown exactly when the case names a price.
        EXPECT_EQ(shownAt(root, "Root/Group_1/Btn_Reset/Num"), *c.price != 0);
        if (*c.price != 0) {
            EXPECT_EQ(textAt(root, "Root/Group_1/Btn_Reset/Num"), c.price);
        }
        EXPECT_EQ(usable(root, "Root/Group_1/Btn_Reset"), c.usable);
        tresk::testsupport::closeAsPress(hud);
    }
}

// A list the server sends while the window is up, asked for by no one (a sync), is drawn as a
// window opened now draws it: the goods and the refresh's price.
TEST_F(MarketHUDTest, AListTheServerSendsWhileTheWindowIsUpIsDrawn) {
    // Opens on an empty reply with no costs, so the price is hidden at first and its appearance
    // below can come just from the second message.
    openPrivate({});
    MarketHUD* hud = openHud(pto::shop::ShopType_0);
    engine::Node* root = hud->getRoot();
    ASSERT_FALSE(shownAt(root, "Root/Group_1/Btn_Reset/Num"));
    openPrivate({goods(1, "10", 5, 0), goods(2, "20", 5, 0)}, {{2, 10}, {2, 20}}, 0);
    EXPECT_TRUE(shownAt(root, "Root/Group_1/Btn_Reset/Num"));
    EXPECT_EQ(textAt(root, "Root/Group_1/Btn_Reset/Num"), "10");
    // Nothing here calls updateShop(): the window must have redrawn itself on the message, and is
    // compared with a copy opened on the same data.
    tresk::testsupport::expectCopyDrawsAsWindow(hud, storeView);
    tresk::testsupport::closeAsPress(hud);
}

// Two separate guards hold the button. One waits for the reply to the last request; the other is a
// cooldown of up to a second that survives the reply. The test passes through each in turn and
// checks that a blocked tap sends nothing.
TEST_F(MarketHUDTest, ManualRefreshSendsOncePerReplyAndCooldown) {
    openPrivate({goods(1, "10", 5, 0)}, {{2, 1000}, {2, 2000}}, 0);
    MarketHUD* hud = openHud(pto::shop::ShopType_0);
    engine::Node* root = hud->getRoot();
    // Coins are not checked: the server refuses what the player cannot pay.
    tap(root, "Root/Group_1/Btn_Reset");
    auto first = sentOf<pto::shop::COpenStore>();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].shoptype(), pto::shop::ShopType_0);
    // This flag tells a manual refresh apart from the plain request the countdown makes.
    EXPECT_TRUE(first[0].hmrefresh());
    EXPECT_FALSE(hud->getCanClickRefresh());

    tap(root, "Root/Group_1/Btn_Reset");  // before the reply
    EXPECT_TRUE(sentOf<pto::shop::COpenStore>().empty());
    // A tap while the reply is awaited is dropped in silence; the cooldown tap further down does
    // show a tip.
    EXPECT_EQ(tipText(), "");

    openPrivate({goods(2, "10", 5, 0)}, {{2, 1000}, {2, 2000}}, 1);  // the reply answers the refresh's ask
    EXPECT_TRUE(hud->getCanClickRefresh());
    EXPECT_EQ(tipText(), "T40200");
    tap(root, "Root/Group_1/Btn_Reset");  // within a second of the request
    EXPECT_EQ(tipText(), "T40201");
    EXPECT_TRUE(sentOf<pto::shop::COpenStore>().empty());

    // One second of timer time runs the cooldown out. Without it the next tap would get the T40201
    // tip again.
    tresk::testsupport::asTimerOf(hud, [&] { hud->updateRefreshTime(1.f); });
    tap(root, "Root/Group_1/Btn_Reset");
    EXPECT_EQ(sentOf<pto::shop::COpenStore>().size(), 1u);

    // A closed connection ends the wait without a reply.
    tresk::testsupport::asHandlingOf("the logic connection's loss", [] {
        Singleton<LogicEventSystem>::ms_Singleton->LogicNetClosed.FireEvent(engine::doors::key(), LogicEventArgs());
    });
    EXPECT_TRUE(hud->getCanClickRefresh());
    // The loss of the connection ends the wait for the reply but not the cooldown of the second
    // request, so a tick is needed before the third can go out.
    tresk::testsupport::asTimerOf(hud, [&] { hud->updateRefreshTime(1.f); });
    tap(root, "Root/Group_1/Btn_Reset");
    EXPECT_EQ(sentOf<pto::shop::COpenStore>().size(), 1u);
    EXPECT_FALSE(hud->getCanClickRefresh());
}

// Unlike the test above, the connection is lost during the very first request, and the player must
// be told so by a tip as well as getting the button back.
TEST_F(MarketHUDTest, ARefreshWhoseConnectionClosedBeforeItsReplyCanBeAskedAgain) {
    openPrivate({goods(1, "10", 5, 0)}, {{2, 1000}, {2, 2000}}, 0);
    MarketHUD* hud = openHud(pto::shop::ShopType_0);
    engine::Node* root = hud->getRoot();
    tap(root, "Root/Group_1/Btn_Reset");
    ASSERT_EQ(sentOf<pto::shop::COpenStore>().size(), 1u);
    // The reply went with the connection.
    tresk::testsupport::asHandlingOf("the logic connection's loss", [] {
        Singleton<LogicEventSystem>::ms_Singleton->LogicNetClosed.FireEvent(engine::doors::key(), LogicEventArgs(), true);
    });
    EXPECT_TRUE(hud->getCanClickRefresh());
    EXPECT_EQ(tipText(), "T3004");  // the ask's end: the refresh went unanswered
    tresk::testsupport::asTimerOf(hud, [&] { hud->updateRefreshTime(1.f); });
    tap(root, "Root/Group_1/Btn_Reset");
    EXPECT_EQ(sentOf<pto::shop::COpenStore>().size(), 1u);
}

// A price of money type 1 is checked before sending, where type 2 is left to the server. A balance
// of 50 against a cost of 100 brings up the confirm dialog, and the button stays free because no
// request is pending.
TEST_F(MarketHUDTest, BootyRefreshShortOfBootyOffersTheRechargeAndSendsNothing) {
    setBalance(ItemManager::kBooty, 50);
    openPrivate({goods(1, "10", 5, 0)}, {{1, 100}}, 0);
    MarketHUD* hud = openHud(pto::shop::ShopType_0);
    tap(hud->getRoot(), "Root/Group_1/Btn_Reset");
    EXPECT_EQ(confirmText(), "T217");
    EXPECT_TRUE(sentOf<pto::shop::COpenStore>().empty());
    EXPECT_TRUE(hud->getCanClickRefresh());
}

TEST_F(MarketHUDTest, RefusedRefreshShowsTheRefusalAndKeepsTheButton) {
    // The shop message below still arrives, as the sink concerns outgoing messages. The fixture's
    // destructor puts the earlier sink back.
    data::LogicLink::setSendSink(nullptr);  // disconnected: the send is refused
    openPrivate({goods(1, "10", 5, 0)}, {{2, 10}}, 0);
    MarketHUD* hud = openHud(pto::shop::ShopType_0);
    tap(hud->getRoot(), "Root/Group_1/Btn_Reset");
    EXPECT_EQ(tipText(), "T3004");
    EXPECT_TRUE(hud->getCanClickRefresh());
    // A refused send must not start the cooldown either, so that the player can try again at once.
    EXPECT_LE(hud->getRefreshCooldown(), 0.f);
}

TEST_F(MarketHUDTest, CellStatesByStockAndOwnership) {
    // Must exist before the window opens, since the cells ask about ownership as they are drawn.
    markettest::OwnedSkin owned;

    struct Case {
        pto::shop::Goods goods;
        const char* state;  // "buy", "sold", "owned"
        const char* stock;
    };
    // Sold out is decided before ownership: goods 4 and 5 are the same owned skin, but with 5 of 5
    // sold the second shows "sold". Goods 3 has 5 - 7 = -2 left and is drawn as 0.
    const Case cases[] = {
        {goods(1, "10|20", 5, 1), "buy", "stock 4"},
        {goods(2, "10|20", 5, 5), "sold", "stock 0"},
        {goods(3, "10|20", 5, 7), "sold", "stock 0"},  // oversold is sold out, never negative stock
        {goods(4, "10|20", 5, 0, 2, markettest::OwnedSkin::kItem), "owned", "stock 5"},
        {goods(5, "10|20", 5, 5, 2, markettest::OwnedSkin::kItem), "sold", "stock 0"},
    };
    std::vector<pto::shop::Goods> list;
    for (const Case& c : cases) list.push_back(c.goods);
    openPrivate(list);
    MarketHUD* hud = openHud(pto::shop::ShopType_0);
    ASSERT_EQ(hud->getGoodsCount(), 5);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.goods.goodsid());
        engine::Node* n = cell(hud, static_cast<long>(i));
        ASSERT_NE(n, nullptr);
        const std::string state = c.state;
        EXPECT_EQ(textAt(n, "Name"), c.goods.goodsname());
        EXPECT_EQ(textAt(n, "Stock/Num"), c.stock);
        EXPECT_EQ(shownAt(n, "Cost/Icon"), state == "buy");
        EXPECT_EQ(shownAt(n, "Cost/Num"), state == "buy");
        EXPECT_EQ(shownAt(n, "Cost/Tag"), state == "sold");
        // The tag's backing is shared by the sold and owned states, while the icon and price
        // belong to "buy" alone.
        EXPECT_EQ(shownAt(n, "Cost/Tag_back"), state != "buy");
        EXPECT_EQ(shownAt(n, "Cost/Tag_Get"), state == "owned");
    }
    EXPECT_EQ(textAt(cell(hud, 0), "Cost/Num"), "20");  // the next unit's tier
}

TEST_F(MarketHUDTest, TheStockLeftIsHeldInsideTheIntRange) {
    // Worked out wide: a negative sold count under the largest limit is past the int range.
    struct Case {
        pto::shop::Goods goods;
        const char* stock;
        const char* price;
    };
    // The first row's stock is 2147483647 + 1, one past the int range, and the second's is
    // 4294967295; both must be cut to 2147483647 instead of wrapping to a negative number that
    // would read as sold out. A sold count of -1 or one beyond the two tiers has no price of its
    // own, so the last tier, 20, is used.
    const Case cases[] = {
        {goods(1, "10|20", INT32_MAX, -1), "stock 2147483647", "20"},  // before the first tier: the last price
        {goods(2, "10|20", INT32_MAX, INT32_MIN), "stock 2147483647", "20"},
        {goods(3, "10|20", INT32_MAX, INT32_MAX), "stock 0", "20"},
    };
    std::vector<pto::shop::Goods> list;
    for (const Case& c : cases) list.push_back(c.goods);
    openPrivate(list);
    MarketHUD* hud = openHud(pto::shop::ShopType_0);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].goods.goodsid());
        engine::Node* n = cell(hud, static_cast<long>(i));
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(textAt(n, "Stock/Num"), cases[i].stock);
        // The third goods is sold out, yet its price text is still written, so it can be read here
        // even though a sold cell hides it.
        EXPECT_EQ(textAt(n, "Cost/Num"), cases[i].price);
    }
}

TEST_F(MarketHUDTest, LabelsFreeMarkAndSpecialBack) {
    // Makes otherwise equal goods, so a difference between the cells comes from the label alone.
    // var is used as the discount's figure: 8 is drawn as "-8%".
    auto labelled = [](int id, int label, unsigned var) {
        pto::shop::Goods g = goods(id, "10", 5, 0);
        g.set_suggestlabel(static_cast<pto::shop::SUGGEST_LABEL>(label));
        g.set_labelvar(var);
        return g;
    };
    // A price of "0" brings the free mark and the bgpic name the special back; this is the fifth
    // goods, so both are expected at index 4.
    pto::shop::Goods special = goods(5, "0", 1, 0);
    special.set_bgpic("back.png");
    openPrivate({labelled(1, 1, 0), labelled(2, 2, 8), labelled(3, 3, 0), goods(4, "10", 5, 0), special});
    MarketHUD* hud = openHud(pto::shop::ShopType_0);
    const char* expected[] = {"Img_Hot", "Img_Discount", "Img_New", "", ""};
    for (long i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        engine::Node* n = cell(hud, i);
        ASSERT_NE(n, nullptr);
        for (const char* label : {"Img_Hot", "Img_Discount", "Img_New"})
            EXPECT_EQ(shownAt(n, label), std::string(label) == expected[i]) << label;
        EXPECT_EQ(shownAt(n, "Img_Free"), i == 4);
        EXPECT_EQ(shownAt(n, "Back_Special"), i == 4);
    }
    EXPECT_EQ(textAt(cell(hud, 1), "Img_Discount/Tag"), "-8%");

    // The free goods taken: sold out, no free mark.
    openPrivate({goods(5, "0", 1, 1)});
    // Redraws the open window from the new list, which now has a single goods; its cell is
    // therefore index 0, not 4.
    hud->updateShop();
    EXPECT_FALSE(shownAt(cell(hud, 0), "Img_Free"));
    EXPECT_TRUE(shownAt(cell(hud, 0), "Cost/Tag"));
}

TEST_F(MarketHUDTest, PieceCellsShowTheCardsProgressAndAMissingRecordKeepsTheRest) {
    config::skill::EnhanceConfig ownedCard, newCard;
    ownedCard.Id = 1;
    newCard.Id = 2;
    auto piece = [](int itemId, config::skill::EnhanceConfig* card) {
        // itemRow() hands out a const row, so the cast is needed to turn it into a card piece: the
        // 3, 3 classification and the link to its card.
        auto* row = const_cast<config::item::BaseItemConfig*>(bagtest::itemRow(itemId, "piece"));
        row->Classification = {3, 3, 0, 0, 0};
        row->Enhance = card;
    };
    piece(610110, &ownedCard);
    piece(620110, &newCard);
    // Keyed by card id, matching ownedCard and newCard. The fixture destroys the manager
    // afterwards, so these records do not reach the next test.
    auto& cards = CEnhanceMgr::Instance()->records;
    cards[1].hasCard = true;
    cards[1].needPieces = 40;
    cards[1].ownPieces = 3;
    cards[2].needPieces = 40;
    cards[2].ownPieces = 10;
    // No row is registered for item 990110. The hot label is set on purpose, to show that drawing
    // stops before the labels.
    pto::shop::Goods missing = goods(3, "15", 5, 0, 2, 990110);
    missing.set_suggestlabel(pto::shop::SUGGEST_LABEL_1);
    openPrivate({goods(1, "10", 5, 0, 2, 610110), goods(2, "10", 5, 0, 2, 620110), missing});
    MarketHUD* hud = openHud(pto::shop::ShopType_0);

    engine::Node* owned = cell(hud, 0);
    EXPECT_TRUE(shownAt(owned, "Count"));
    EXPECT_FALSE(shownAt(owned, "Type"));
    // A card the player already has counts as complete: 40/40 and a full bar, although ownPieces
    // is 3. For the card not yet owned the real count is used, 10 of 40, which is 25 percent.
    EXPECT_EQ(textAt(owned, "Count/Stat"), "40/40");
    EXPECT_FLOAT_EQ(owned->getChildByPathAs<engine::ui::LoadingBar>("Count/Bar")->getPercent(), 100.f);
    engine::Node* fresh = cell(hud, 1);
    EXPECT_EQ(textAt(fresh, "Count/Stat"), "10/40");
    EXPECT_FLOAT_EQ(fresh->getChildByPathAs<engine::ui::LoadingBar>("Count/Bar")->getPercent(), 25.f);

    engine::Node* unknown = cell(hud, 2);
    // The name and price come from the goods message, not the item record, so they are drawn even
    // when the record is missing.
    EXPECT_EQ(textAt(unknown, "Name"), "goods 3");
    EXPECT_EQ(textAt(unknown, "Cost/Num"), "15");
    EXPECT_TRUE(shownAt(unknown, "Cost/Icon"));
    EXPECT_TRUE(shownAt(unknown, "Type"));      // left as the template has it
    EXPECT_FALSE(shownAt(unknown, "Img_Hot"));  // the labels are not reached
}

// The shop's goods sent again under an open window: a cell the table takes back for other goods
// draws as one made for them, with no kind label, piece count or mark of the goods before.
TEST_F(MarketHUDTest, ACellTakenBackForOtherGoodsKeepsNothingOfTheGoodsBefore) {
    config::skill::EnhanceConfig card;
    card.Id = 7;
    CEnhanceMgr::Instance()->records[7].needPieces = 40;
    auto* material = const_cast<config::item::BaseItemConfig*>(bagtest::itemRow(630110, "ore"));
    material->Classification = {2, 5, 0, 0, 0};
    auto* kind = new config::item::ItemSmallTypeSortConfig();
    // Row 50113 supplies the "Material" kind label for the item classified 2, 5 above.
    kind->Id = 5 * 10000 + 113;
    kind->Name = "Material";
    zeph::xconf::TableConfigs::registerConf(config::item::ItemSmallTypeSortConfig::runtime_typeid(), kind);
    auto* piece = const_cast<config::item::BaseItemConfig*>(bagtest::itemRow(640110, "piece"));
    piece->Classification = {3, 3, 0, 0, 0};
    piece->Enhance = &card;
    pto::shop::Goods hot = goods(1, "10", 5, 0, 2, 630110);
    hot.set_suggestlabel(pto::shop::SUGGEST_LABEL_1);
    openPrivate({hot, goods(2, "10", 5, 0, 2, 640110)});
    MarketHUD* hud = openHud(pto::shop::ShopType_0);
    // These make sure the old cells really carry a kind label, a hot mark and a piece count.
    // Without them the checks at the end could pass with nothing to clear.
    ASSERT_EQ(textAt(cell(hud, 0), "Type/Tag"), "Material");
    ASSERT_TRUE(shownAt(cell(hud, 0), "Img_Hot"));
    ASSERT_TRUE(shownAt(cell(hud, 1), "Count"));

    // No record for the first goods now (its labels are never reached), a goods of no item kind
    // for the second.
    openPrivate({goods(3, "15", 5, 0, 2, 990110), goods(4, "15", 5, 0, 2, 123)});
    hud->updateShop();
    // A second window on the same goods serves as the reference; the RefPtr holds it for the
    // length of the comparison.
    const engine::RefPtr<MarketHUD> fresh(openHud(pto::shop::ShopType_0));
    ASSERT_NE(fresh.get(), nullptr);
    for (long i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const std::vector<tresk::testkit::DrawDifference> diffs = tresk::testkit::compareDrawn(
            tresk::testkit::drawnOf(cell(hud, i)), tresk::testkit::drawnOf(cell(fresh.get(), i)), {});
        // diffs.front() is safe on an empty list here because gtest evaluates the streamed message
        // only when the expectation fails.
        EXPECT_TRUE(diffs.empty()) << diffs.front().path << ": '" << diffs.front().aged << "' against '"
                                   << diffs.front().fresh << "'";
    }
    // Checked directly as well, since a comparison alone would miss a leftover that the fresh
    // window drew too.
    EXPECT_NE(textAt(cell(hud, 0), "Type/Tag"), "Material");
    EXPECT_FALSE(shownAt(cell(hud, 0), "Img_Hot"));
    EXPECT_FALSE(shownAt(cell(hud, 1), "Count"));
}

// A type with no goods list of its own must still open: the private shop's goods are loaded but
// not borrowed, both groups are hidden and the time reads zero.
TEST_F(MarketHUDTest, ShopTypeTwoBuildsAnEmptyWindow) {
    openPrivate({goods(1, "10", 5, 0)});
    MarketHUD* hud = openHud(pto::shop::ShopType_2);
    engine::Node* root = hud->getRoot();
    EXPECT_EQ(hud->getGoodsCount(), 0);
    EXPECT_FALSE(shownAt(root, "Root/Group_1"));
    EXPECT_FALSE(shownAt(root, "Root/Group_2"));
    EXPECT_EQ(root->getChildByPath("Root/CoinBar"), nullptr);
    EXPECT_EQ(timeText(hud), "S0");
    // With no goods to look up, a touch carrying a null cell must return without opening the buy
    // window.
    hud->tableCellTouched(hud->getTable(), nullptr);
    EXPECT_EQ(hud->getBuyWindow(), nullptr);
}

TEST_F(MarketHUDTest, ChickenShopPreviewsTheNextPeriodAndTheTabsFireTheMarketTab) {
    // One goods in the next period against two in the current one, so the preview must fill its
    // first slot and hide the second.
    openChicken({goods(1, "30", 0, 0, 4), goods(2, "40", 0, 0, 4)}, {goods(3, "1", 0, 0, 4, 10110)}, 100);
    MarketHUD* hud = openHud(pto::shop::ShopType_1, MarketHUD::kFragmentLayout);
    engine::Node* root = hud->getRoot();
    EXPECT_EQ(hud->getGoodsCount(), 2);
    EXPECT_TRUE(shownAt(root, "Root/Group_2/Next/Item_1"));
    EXPECT_FALSE(shownAt(root, "Root/Group_2/Next/Item_2"));
    EXPECT_NE(root->getChildByPath("Root/CoinBar"), nullptr);
    // A limit of 0 means there is no stock figure to show, so the text is empty and not "stock 0".
    EXPECT_EQ(textAt(cell(hud, 0), "Stock/Num"), "");
    EXPECT_EQ(textAt(cell(hud, 1), "Cost/Num"), "40");
    auto* own = root->getChildByPathAs<engine::ui::Widget>("Root/TabBar/Tab_2");
    ASSERT_NE(own, nullptr);
    // The tab of the page already shown is drawn as not bright, yet tapping it still fires its
    // event below.
    EXPECT_FALSE(own->isBright());

    std::vector<int> tabs;
    struct Listener : ILogicEventHandler {
    } listener;
    events()->StoreFragmentTab.RegisterCallback(engine::doors::key(), &listener, [&](const LogicEventArgs& a) {
        // The cast is to a reference, so an event carrying another argument type throws
        // std::bad_cast instead of recording a wrong tab.
        tabs.push_back(dynamic_cast<const IntArgs&>(a).value);
        return true;
    });
    tap(root, "Root/TabBar/Tab_1");
    tap(root, "Root/TabBar/Tab_2");
    EXPECT_EQ(tabs, (std::vector<int>{0, 1}));
}

TEST_F(MarketHUDTest, MoneyEventsDrawTheAmountsTheItemStoreHolds) {
    openPrivate({goods(1, "10", 5, 0)});
    MarketHUD* hud = openHud(pto::shop::ShopType_0);
    // Closing takes the window off its parent, which could free it; this reference keeps it valid
    // for the getParent() check and is given back by release() at the end.
    hud->retain();
    // The event's own figure is no count: what the store holds is drawn.
    ItemManager::s_pItemManager.m_items[ItemManager::kCoin] = std::make_unique<Item>(ItemManager::kCoin, 345);
    // The event says 1 while the store holds 345, so drawing the event's figure would be caught.
    Int2Args coins;
    coins.value1 = 2;
    coins.value2 = 1;
    events()->CurrencyUpdate.FireEvent(engine::doors::key(), coins);
    EXPECT_EQ(textAt(hud->getRoot(), "Root/Wnd/gold_0"), "345");
    // The bag emptied (a logout's clear) tells no currency apart: the counts follow it all the same.
    tresk::testsupport::asSessionClear([] { ItemManager::s_pItemManager.clear(); });
    EXPECT_EQ(textAt(hud->getRoot(), "Root/Wnd/gold_0"), "0");
    tap(hud->getRoot(), "Root/Btn_Close");
    EXPECT_EQ(hud->getParent(), nullptr);
    hud->release();
}

}  // namespace markethudtest
