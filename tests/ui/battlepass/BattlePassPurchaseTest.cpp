// The battle pass's level purchase and pass purchase windows.

#include "engine/ui/Widget.h"
#include "testkit/AppWays.h"
#include "tests/support/OpenedWindows.h"
#include "tests/ui/battlepass/BattlePassFixture.h"
#include "ui/features/battlepass/BattlePassRules.h"
#include "ui/features/battlepass/CBuyLevelView.h"
#include "ui/features/battlepass/CBuyPassView.h"

namespace battlepasstest {
namespace {

using Msg = pto::activity::SBattlePassInfo;
using engine::ui::TouchEventType;

// Also false when the root is null, the path finds nothing or the node is no widget, so a false
// result alone does not show that a disabled button is there.
bool enabledAt(engine::Node* root, const std::string& path) {
    auto* w = dynamic_cast<engine::ui::Widget*>(root != nullptr ? root->getChildByPath(path) : nullptr);
    return w != nullptr && w->isEnabled();
}

// Bench for the level purchase window. A test sends a priced pass message, sets the booty, opens
// the window, works its count bar and then reads the window's texts and the requests sent.
class LevelPurchaseTest : public BattlePassTest {
protected:
    // The base comes first, since it sets up the harness and the store; the row gives booty an
    // item record for the tests to use.
    void SetUp() override {
        BattlePassTest::SetUp();
        itemRow(ItemManager::kBooty, "booty");
    }
    // The message and the booty have to be in place before the window is created, because its
    // maximum count and first price come from them. May return null after a failed EXPECT, so
    // callers check before going on.
    CBuyLevelView* openBuy(const Msg& m, int bootyCount) {
        serverSends(m);
        booty(bootyCount);
        CBuyLevelView* view = tresk::testsupport::openedOnScene<CBuyLevelView>(scene, CBuyLevelView::kClassName, 0, [] {
            CBuyLevelView* v = CBuyLevelView::create();
            if (v != nullptr) v->initLayer();
            return v;
        });
        EXPECT_NE(view, nullptr);
        return view;
    }
    // Hands one event straight to the button's listener. A full tap therefore takes two calls,
    // Began and then Ended, and Began alone is a hold. A failed ASSERT leaves only this method;
    // the calling test runs on.
    void touchBar(CBuyLevelView* v, const char* button, TouchEventType type) {
        auto* w = dynamic_cast<engine::ui::Widget*>(at(v->root(), std::string("Root/Wnd/SelectNum/") + button));
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->getTouchEventListener());
        tresk::testsupport::asPressOf(w, [&] { w->getTouchEventListener()(w, type); });
    }
    // The cost is an int here, so prices above INT32_MAX have to be set on the message by the test
    // itself.
    static Msg priced(int level, int cost, std::vector<Pass> passes) {
        Msg m = passMessage(level, passes);
        m.set_buylevelcost(static_cast<uint32_t>(cost));
        return m;
    }
};

// The count is the smaller of booty / cost and the levels left up to the highest one, which is the
// longer of the two reward lists. With lists of 30 and 12 at level 25, 5 levels are left although
// 1000 are affordable, so the maximum is 5. A cost of 0 gives 0 instead of a division.
TEST_F(LevelPurchaseTest, TheMaximumCountIsWhatIsAffordableAndLeft) {
    struct Case {
        const char* what;
        std::vector<size_t> rewards;  // reward counts of entries 1 and 2
        int32_t level;
        int64_t booty;
        int32_t cost;
        int32_t max;
    };
    const Case cases[] = {
        {"affordable below the levels left", {30, 50}, 10, 1000, 100, 10},
        {"levels left below the affordable", {30, 12}, 25, 100000, 100, 5},
        {"not even one", {30, 50}, 10, 99, 100, 0},
        {"cost 0", {30, 50}, 10, 1000, 0, 0},
        {"one level reward each: H is 1", {1, 1}, 0, 1000, 100, 1},
        {"at the highest level", {30, 30}, 30, 100000, 1, 0},
        {"booty beyond 32 bits of levels", {60, 0}, 0, int64_t{1} << 40, 1, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Entries are addressed by pass index, 1 and 2; entry 0 stays empty.
        battlepass::PassInfos passes(3);
        passes[1].rewards.resize(c.rewards[0]);
        passes[2].rewards.resize(c.rewards[1]);
        EXPECT_EQ(battlepass::maxBuyCount(passes, c.level, c.booty, c.cost), c.max);
    }
    // The product is 2^32, which would become 0 if it were cut to 32 bits. The largest pair of
    // int32 values still fits in 64.
    EXPECT_EQ(battlepass::levelsPrice(1 << 30, 4), int64_t{1} << 32) << "no 32-bit wrap";
    EXPECT_EQ(battlepass::levelsPrice(INT32_MAX, INT32_MAX), int64_t{INT32_MAX} * INT32_MAX);
}

// levelRewards() takes the current level as the first position, since the reward for level n + 1
// sits at position n: from level 5, three levels cover positions 5, 6 and 7. One item at most
// comes from each position, all of entry 1 before entry 2, and a locked pass gives none.
TEST_F(LevelPurchaseTest, TheRewardListReadsThePositionsReached) {
    using battlepass::RewardItems;
    battlepass::PassInfos passes(3);
    passes[1].unlocked = true;
    passes[2].unlocked = true;
    for (int n = 0; n < 10; ++n) {
        passes[1].rewards.push_back({n + 1, false, {{1000 + n, 1}, {1100 + n, 1}}});
        passes[2].rewards.push_back({n + 1, false, {{2000 + n, 2}}});
    }
    passes[2].rewards[6].items = {{2006, 1}, {2106, 1}, {2206, 1}};  // three items: nothing
    passes[2].rewards[7].items = {{0, 1}, {2107, 3}};                 // first id 0: the second only
    passes[1].rewards[5].items.clear();
    auto ids = [](const RewardItems& items) {
        std::vector<int32_t> out;
        for (const auto& i : items) out.push_back(i.itemId);
        return out;
    };
    // Entry 1 gives nothing at position 5, which was cleared, then 1006 and 1007, the first of
    // their two items. Entry 2 gives 2005, nothing for the three items at position 6, and 2107
    // because the first id there is 0.
    EXPECT_EQ(ids(battlepass::levelRewards(passes, 5, 3)), (std::vector<int32_t>{1006, 1007, 2005, 2107}));
    // Positions 9, 10 and 11 are asked for but the lists hold ten rewards, so only position 9
    // counts.
    EXPECT_EQ(ids(battlepass::levelRewards(passes, 9, 3)), (std::vector<int32_t>{1009, 2009})) << "past the end";
    passes[1].unlocked = false;
    passes[2].unlocked = false;
    EXPECT_TRUE(battlepass::levelRewards(passes, 5, 3).empty());
}

// Level 5 with 1000 booty at 100 a level: 10 levels are affordable and 45 are left, so the maximum
// is 10. The count starts at 1 and two taps take it to 3, which moves the price, both texts and
// the reward list together.
TEST_F(LevelPurchaseTest, BuyingTheChosenLevels) {
    std::vector<Items> normal, advanced;
    for (int n = 0; n < 30; ++n) normal.push_back({{1000 + n, 1}});
    for (int n = 0; n < 50; ++n) advanced.push_back({{2000 + n, 1}});
    CBuyLevelView* v = openBuy(priced(5, 100, {{1, true, normal}, {2, true, advanced}}), 1000);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->getMaxCount(), 10);
    EXPECT_EQ(textAt(v->root(), "Root/Wnd/SelectNum/Num"), "1");
    // The first argument is the count, the second the level it leads to: 5 + 1.
    EXPECT_EQ(textAt(v->root(), "Root/Wnd/SelectNum/Tag_BuyLevel"), "10825:1,6,3");
    EXPECT_EQ(textAt(v->root(), "Root/Wnd/Btn_Buy/Num"), "100");
    for (int k = 0; k < 2; ++k) {
        touchBar(v, "Btn_R", TouchEventType::Began);
        touchBar(v, "Btn_R", TouchEventType::Ended);
    }
    EXPECT_EQ(v->getBuyCount(), 3);
    EXPECT_EQ(textAt(v->root(), "Root/Wnd/Btn_Buy/Num"), "300");
    EXPECT_EQ(textAt(v->root(), "Root/Wnd/SelectNum/Tag_BuyLevel"), "10825:3,8,3");
    EXPECT_EQ(textAt(v->root(), "Root/Wnd/Tips"), "10826:8,6,3");
    // Positions 5 to 7 of both passes, three items each, with the normal pass first; the advanced
    // ones therefore start at index 3.
    ASSERT_EQ(v->getRewardItems().size(), 6u);
    EXPECT_EQ(v->getRewardItems()[0].itemId, 1005);
    EXPECT_EQ(v->getRewardItems()[3].itemId, 2005);
    EXPECT_EQ(v->numberOfCellsInTableView(v->table()), 2) << "five to a row";
    // Buying takes the window off the scene; the extra reference keeps it alive for the
    // getParent() check and is given back at the end.
    v->retain();
    pressAt(v->root(), "Root/Wnd/Btn_Buy");
    auto buys = sent<pto::activity::CBuyBattlePassLevel>();
    ASSERT_EQ(buys.size(), 1u);
    // The request carries the level to reach, 5 + 3, not the number of levels.
    EXPECT_EQ(buys[0].buylevel(), 8u);
    EXPECT_EQ(v->getParent(), nullptr);
    v->release();
}

// With 99 booty against a cost of 100 the maximum is 0, yet the bar still shows 1 with both arrows
// disabled. The press on buy is answered by a tip, and nothing is sent.
TEST_F(LevelPurchaseTest, TooLittleBootyKeepsTheWindowOpen) {
    CBuyLevelView* v = openBuy(priced(10, 100, {{1, true, levelsOf(30)}, {2, true, levelsOf(50)}}), 99);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->getMaxCount(), 0);
    EXPECT_EQ(textAt(v->root(), "Root/Wnd/SelectNum/Num"), "1");
    EXPECT_FALSE(enabledAt(v->root(), "Root/Wnd/SelectNum/Btn_L"));
    EXPECT_FALSE(enabledAt(v->root(), "Root/Wnd/SelectNum/Btn_R"));
    pressAt(v->root(), "Root/Wnd/Btn_Buy");
    EXPECT_EQ(tipText(), "11526:#1,#2,#3");
    EXPECT_EQ(v->getParent(), scene);
    // Gives a request time to go out, so that an empty list means that none was made.
    h->frames(2);
    EXPECT_TRUE(h->sentFrames(data::LogicLink::idOf<pto::activity::CBuyBattlePassLevel>()).empty());
}

// A cost from 2^31 up is a huge one: it is shown at an int's top and 1000 booty cannot pay it.
TEST_F(LevelPurchaseTest, ACostPastAnIntIsNotAffordable) {
    // `bought` tells whether 1000 booty pays for it; only the cost of 100 does, for 10 levels.
    struct Case {
        uint32_t cost;
        const char* shown;
        bool bought;
    };
    const Case cases[] = {
        {100, "100", true},
        {2147483647u, "2147483647", false},
        {2147483648u, "2147483647", false},
        {3000000000u, "2147483647", false},
        {4294967295u, "2147483647", false},
    };
    const int id = data::LogicLink::idOf<pto::activity::CBuyBattlePassLevel>();
    // Counts over all cases, because the harness keeps the frames of earlier ones: each purchase
    // has to raise the total by one and each refusal leave it as it is.
    size_t buys = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cost);
        Msg m = passMessage(4, {{1, true, levelsOf(30)}});
        m.set_buylevelcost(c.cost);
        CBuyLevelView* v = openBuy(m, 1000);
        ASSERT_NE(v, nullptr);
        // The store holds the cost in a signed 32-bit value and caps it at INT32_MAX. A plain cast
        // of 3000000000 would turn negative and could pass for affordable.
        EXPECT_EQ(store().buyLevelCost, static_cast<int32_t>(std::min<uint32_t>(c.cost, INT32_MAX)));
        EXPECT_EQ(v->getMaxCount(), c.bought ? 10 : 0);
        EXPECT_EQ(textAt(v->root(), "Root/Wnd/Btn_Buy/Num"), c.shown);
        pressAt(v->root(), "Root/Wnd/Btn_Buy");
        if (c.bought) {
            EXPECT_TRUE(h->waitForSent(id, ++buys));
        } else {
            EXPECT_EQ(tipText(), "11526:#1,#2,#3");
            h->frames(2);
        }
        EXPECT_EQ(h->sentFrames(id).size(), buys);
        // A refused purchase leaves its window up; it has to go before the next case opens one
        // under the same name.
        tresk::testsupport::closeAsPress(scene->getChildByName(CBuyLevelView::kClassName));
    }
}

// A cost of 0 makes the maximum 0, as in the count rule, but unlike an unaffordable cost it does
// not block the purchase: the starting count of 1 asks for level 4 + 1, even with no booty.
TEST_F(LevelPurchaseTest, CostZeroBuysTheNextLevel) {
    CBuyLevelView* v = openBuy(priced(4, 0, {{1, true, levelsOf(30)}}), 0);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->getMaxCount(), 0);
    pressAt(v->root(), "Root/Wnd/Btn_Buy");
    auto buys = sent<pto::activity::CBuyBattlePassLevel>();
    ASSERT_EQ(buys.size(), 1u);
    EXPECT_EQ(buys[0].buylevel(), 5u);
}

TEST_F(LevelPurchaseTest, ARefusedBuyStaysOpen) {
    CBuyLevelView* v = openBuy(priced(4, 10, {{1, true, levelsOf(30)}}), 100);
    ASSERT_NE(v, nullptr);
    // The window is opened while connected and the link dropped only now, so it is the request
    // itself that fails.
    h->disconnect();
    pressAt(v->root(), "Root/Wnd/Btn_Buy");
    EXPECT_EQ(tipText(), "3004:#1,#2,#3");
    EXPECT_EQ(v->getParent(), scene);
}

// Levels gained while the window is open (a pass update): a count reaching past the highest
// level is held to the levels left and shown again before anything is bought.
TEST_F(LevelPurchaseTest, LevelsGainedWhileOpenHoldTheCountToTheLevelsLeft) {
    struct Case {
        const char* what;
        int32_t levelAfter;
        int shown;      // the count after the first press
        uint32_t sent;  // the level asked for by the first press that sends, 0 for none
        const char* tip;
    };
    // The highest level is 50 and the chosen count 11. From 39 the count just fits (39 + 11 = 50).
    // From 45 only 5 levels are left, so the first press lowers the count to 5 and sends nothing,
    // and the second asks for level 50. At 50 nothing is left: the count stays 11 and only a tip
    // appears.
    const Case cases[] = {
        {"levels enough left", 30, 11, 41, nullptr},
        {"exactly the count left", 39, 11, 50, nullptr},
        {"fewer left than chosen", 45, 5, 50, nullptr},
        {"at the highest level", 50, 11, 0, "190514:#1,#2,#3"},
    };
    const int id = data::LogicLink::idOf<pto::activity::CBuyBattlePassLevel>();
    size_t buys = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Pass> passes = {{1, true, levelsOf(30)}, {2, true, levelsOf(50)}};
        CBuyLevelView* v = openBuy(priced(5, 10, passes), 100000);
        ASSERT_NE(v, nullptr);
        touchBar(v, "Btn_Add10", TouchEventType::Began);
        touchBar(v, "Btn_Add10", TouchEventType::Ended);
        ASSERT_EQ(v->getBuyCount(), 11);
        serverSends(priced(c.levelAfter, 10, passes));
        // A press that buys closes the window, and the count, text and parent are read after it.
        engine::RefPtr<CBuyLevelView> keep(v);
        pressAt(v->root(), "Root/Wnd/Btn_Buy");
        EXPECT_EQ(v->getBuyCount(), c.shown);
        EXPECT_EQ(textAt(v->root(), "Root/Wnd/SelectNum/Num"), std::to_string(c.shown));
        if (c.tip != nullptr) {
            EXPECT_EQ(tipText(), c.tip);
        }
        // The count was lowered: the player must see the new count and its price (5 levels at 10
        // are 50) before a second press spends anything.
        if (c.shown != 11) {
            EXPECT_EQ(v->getParent(), scene) << "held, not bought";
            EXPECT_EQ(textAt(v->root(), "Root/Wnd/Btn_Buy/Num"), std::to_string(10 * c.shown));
            h->frames(2);
            EXPECT_EQ(h->sentFrames(id).size(), buys);
            pressAt(v->root(), "Root/Wnd/Btn_Buy");
        }
        if (c.sent != 0) {
            ASSERT_TRUE(h->waitForSent(id, ++buys));
            EXPECT_EQ(sent<pto::activity::CBuyBattlePassLevel>().back().buylevel(), c.sent);
            EXPECT_EQ(v->getParent(), nullptr);
        } else {
            h->frames(2);
            EXPECT_EQ(h->sentFrames(id).size(), buys);
        }
        tresk::testsupport::closeAsPress(scene->getChildByName(CBuyLevelView::kClassName));
    }
}

// A pass update while the window is up: the price is the store's new one for the count the
// player chose, which stays.
TEST_F(LevelPurchaseTest, APassUpdateWhileOpenDrawsTheNewPriceForTheCountChosen) {
    // 11 levels cost 110 at a price of 10 and 220 at 20; the update must not put the count back to
    // 1.
    const std::vector<Pass> passes = {{1, true, levelsOf(30)}, {2, true, levelsOf(50)}};
    CBuyLevelView* v = openBuy(priced(5, 10, passes), 100000);
    touchBar(v, "Btn_Add10", TouchEventType::Began);
    touchBar(v, "Btn_Add10", TouchEventType::Ended);
    ASSERT_EQ(v->getBuyCount(), 11);
    ASSERT_EQ(textAt(v->root(), "Root/Wnd/Btn_Buy/Num"), "110");
    serverSends(priced(5, 20, passes));
    EXPECT_EQ(v->getBuyCount(), 11);
    EXPECT_EQ(textAt(v->root(), "Root/Wnd/Btn_Buy/Num"), "220");
}

// Without an unlocked pass a level can still be chosen, and the text leads to level 7, but the
// reward count in the tips is 0 and the table has no rows.
TEST_F(LevelPurchaseTest, NoPassOwnedGivesAnEmptyGrid) {
    CBuyLevelView* v = openBuy(priced(6, 10, {{1, false, levelsOf(30)}, {2, false, levelsOf(30)}}), 100);
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->getRewardItems().empty());
    EXPECT_EQ(textAt(v->root(), "Root/Wnd/SelectNum/Tag_BuyLevel"), "10825:1,7,3");
    EXPECT_EQ(textAt(v->root(), "Root/Wnd/Tips"), "10826:7,0,3");
    EXPECT_EQ(v->numberOfCellsInTableView(v->table()), 0);
}

// Began without Ended is a hold. Fifteen frames of 0.04 s pass without a change, the 16th gives 2,
// two more give 4, and the next five reach the maximum of 5 and stay there. The price follows
// during the hold, not only on release.
TEST_F(LevelPurchaseTest, HoldingPlusRepeatsAfterTheDelay) {
    CBuyLevelView* v = openBuy(priced(0, 1, {{1, true, levelsOf(5)}}), 1000);
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->getMaxCount(), 5);
    touchBar(v, "Btn_R", TouchEventType::Began);
    h->frames(15, 0.04f);  // 0.6 s
    EXPECT_EQ(v->getBuyCount(), 1);
    h->step(0.04f);
    EXPECT_EQ(v->getBuyCount(), 2);
    EXPECT_EQ(textAt(v->root(), "Root/Wnd/Btn_Buy/Num"), "2");
    h->frames(2, 0.04f);
    EXPECT_EQ(v->getBuyCount(), 4);
    h->frames(5, 0.04f);
    EXPECT_EQ(v->getBuyCount(), 5) << "stops at the maximum";
    EXPECT_EQ(v->getRewardItems().size(), 5u);
}

// 1 + 100 is held to the 37 levels there are.
TEST_F(LevelPurchaseTest, PlusAHundredStopsAtTheMaximum) {
    CBuyLevelView* v = openBuy(priced(0, 1, {{1, true, levelsOf(37)}}), 1000);
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->getMaxCount(), 37);
    touchBar(v, "Btn_Add100", TouchEventType::Began);
    touchBar(v, "Btn_Add100", TouchEventType::Ended);
    EXPECT_EQ(v->getBuyCount(), 37);
    // One step down to 36, so that the maximum button has something to change; it acts on Ended
    // alone.
    touchBar(v, "Btn_L", TouchEventType::Began);
    touchBar(v, "Btn_L", TouchEventType::Ended);
    touchBar(v, "Btn_Max", TouchEventType::Ended);
    EXPECT_EQ(v->getBuyCount(), 37);
}

// ---------------------------------------------------------------- pass purchase

class PassPurchaseTest : public BattlePassTest {
protected:
    // `type` is what ties a product to a pass: it is compared with the recharge type in the pass
    // message. `price` is in hundredths of a unit.
    static pto::recharge::RechargeFiledItem product(int id, int type, int price) {
        pto::recharge::RechargeFiledItem p;
        p.set_productid(id);
        p.set_moneytype(1);
        p.set_price(price);
        p.set_prodectname("pass " + std::to_string(id));
        p.set_rechargefieldtype(RechargeManager::kBattlePassKind);
        p.set_battlepassrechargetype(static_cast<uint32_t>(type));
        return p;
    }
    // Windows that stand on the scene together need different names, hence the parameter.
    CBuyPassView* openBuy(bool returnToPass, const char* name = CBattlePassView::kBuyPassName) {
        return openBuyPass(returnToPass, name);
    }
    // Sends the unlock alone, without new pass information; a test that needs the pass shown as
    // owned sends a pass message as well.
    void serverUnlocks(int index) {
        pto::activity::SUnlockBattlePass m;
        m.set_index(static_cast<pto::activity::BattlePassIndex>(index));
        serverSends(m);
    }
};

TEST_F(PassPurchaseTest, TheOfferShowsWhatIsOwnedAndThePrice) {
    // The advanced pass asks for type 4. Products 6 and 7 both match, and the first one, 6 at 600,
    // is offered; product 5 is of another type.
    RechargeManager::s_Instance.m_battlePassItems = {product(5, 3, 900), product(6, 4, 600), product(7, 4, 800)};
    serverSends(passMessage(1, {{1, true, levelsOf(3)}, {2, false, levelsOf(3), 4}}));
    CBuyPassView* v = openBuy(false);
    engine::Node* r = v->root();
    EXPECT_FALSE(shownAt(r, "Root/Wnd/Normal/Btn"));
    EXPECT_TRUE(shownAt(r, "Root/Wnd/Normal/Tag"));
    // Shown here, where the window was opened without the return flag; the next test opens it with
    // the flag and finds the button hidden.
    EXPECT_TRUE(shownAt(r, "Root/Wnd/Btn_Back"));
    EXPECT_TRUE(shownAt(r, "Root/Wnd/Special/Btn"));
    EXPECT_FALSE(shownAt(r, "Root/Wnd/Special/Tag"));
    // The first matching product; 600 hundredths are 6.0 units.
    EXPECT_EQ(textAt(r, "Root/Wnd/Special/Btn/Num"), RechargeManager::PriceToString(1, 6.0f));
    pressAt(r, "Root/Wnd/Special/Btn");
    EXPECT_TRUE(h->logs.contains("CBuyPassView onClickAdvanceButton"));
    auto orders = sent<pto::recharge::COrderRequest>();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].productid(), 6);
    // The order carries the price in hundredths, as the product has it, not the 6.0 shown on the
    // button.
    EXPECT_EQ(orders[0].price(), 600);

    // No matching product: the price keeps the layout's text and the button does nothing.
    RechargeManager::s_Instance.m_battlePassItems = {product(5, 3, 900)};
    CBuyPassView* none = openBuy(false, "second");
    EXPECT_EQ(textAt(none->root(), "Root/Wnd/Special/Btn/Num"), "--");
    pressAt(none->root(), "Root/Wnd/Special/Btn");
    // Still the one entry from the first window's press: without a product, this press stops
    // before the log line.
    EXPECT_EQ(h->logs.count("CBuyPassView onClickAdvanceButton"), 1);
}

TEST_F(PassPurchaseTest, TheNormalPassIsAskedOfTheServerAndItsAnswerPlays) {
    serverSends(passMessage(1, {{1, false, levelsOf(3)}, {2, false, levelsOf(3)}}));
    CBuyPassView* v = openBuy(true, CBattlePassDataMgr::kBuyPassViewName);
    engine::Node* r = v->root();
    EXPECT_TRUE(shownAt(r, "Root/Wnd/Normal/Btn"));
    EXPECT_FALSE(shownAt(r, "Root/Wnd/Btn_Back"));
    pressAt(r, "Root/Wnd/Normal/Btn");
    auto asks = sent<pto::activity::CUnlockBattlePass>();
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_EQ(asks[0].index(), pto::activity::BattlePassIndex_1);

    struct Case {
        int index;
        bool normal, advanced;
    };
    // Only index 1 shows the normal pass's picture; 2, and also 0, show the advanced one. Index 1
    // comes first because it answers the request made above.
    const Case cases[] = {{1, true, false}, {2, false, true}, {0, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // Paused first, so that a playing timeline afterwards proves that this unlock started it
        // and not the one before.
        v->getTimeline()->pause();
        serverUnlocks(c.index);
        EXPECT_EQ(shownAt(r, "Root/Wnd/Receive/Normal"), c.normal);
        EXPECT_EQ(shownAt(r, "Root/Wnd/Receive/Advanced"), c.advanced);
        EXPECT_TRUE(v->getTimeline()->isPlaying()) << "animation0 plays for any index";
    }
    // The store then reports the normal pass: the window draws it held, and closing opens the
    // pass window.
    serverSends(passMessage(1, {{1, true, levelsOf(3)}, {2, false, levelsOf(3)}}));
    EXPECT_FALSE(shownAt(r, "Root/Wnd/Normal/Btn"));
    EXPECT_TRUE(shownAt(r, "Root/Wnd/Normal/Tag"));
    // The window was opened with the return flag and the normal pass is now owned; both are needed
    // for the pass window to open on closing.
    pressAt(r, "Root/Wnd/Top/Btn_Close");
    EXPECT_EQ(scene->getChildByName(CBattlePassDataMgr::kBuyPassViewName), nullptr);
    EXPECT_NE(dynamic_cast<CBattlePassView*>(scene->getChildByName(CBattlePassDataMgr::kPassViewName)), nullptr);
}

TEST_F(PassPurchaseTest, ClosingReturnsToThePassWindowOnlyWithTheFlagAndTheNormalPass) {
    struct Case {
        const char* what;
        bool flag, owned;
        bool opens;
    };
    const Case cases[] = {
        {"flag, pass owned", true, true, true},
        {"flag off", false, true, false},
        {"flag, closed before any unlock", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case leaves the pass window open; left standing, it would make the next case
        // look as if it had opened one.
        tresk::testsupport::closeAsPress(scene->getChildByName(CBattlePassDataMgr::kPassViewName));
        serverSends(passMessage(1, {{1, c.owned, levelsOf(3)}}));
        CBuyPassView* v = openBuy(c.flag);
        // The Back key has to follow the same rule as the close button.
        h->key(engine::KeyCode::Back);
        EXPECT_EQ(v->getParent() == nullptr, true);
        EXPECT_EQ(scene->getChildByName(CBattlePassDataMgr::kPassViewName) != nullptr, c.opens);
    }
}

// The answer to the normal pass's request is the asking window's alone, also once it closed;
// an unlock nobody asked for (the advanced pass's payment) is news every window shows.
TEST_F(PassPurchaseTest, TheUnlockAnswersTheWindowThatAskedAndAPaymentsWordReachesEvery) {
    serverSends(passMessage(1, {{1, false, levelsOf(3)}, {2, false, levelsOf(3)}}));
    CBuyPassView* first = openBuy(true, CBattlePassDataMgr::kBuyPassViewName);
    CBuyPassView* later = openBuy(false, CBattlePassView::kBuyPassName);
    // Joins what the window shows into one word, so an empty string means that no unlock has
    // reached it.
    auto received = [](CBuyPassView* v) {
        return std::string(shownAt(v->root(), "Root/Wnd/Receive/Normal") ? "normal" : "") +
               (shownAt(v->root(), "Root/Wnd/Receive/Advanced") ? "advanced" : "");
    };

    // No request is out yet, so this counts as news and both windows show it.
    serverUnlocks(2);
    EXPECT_EQ(received(first), "advanced");
    EXPECT_EQ(received(later), "advanced");

    // Pressed twice before the answer: one request.
    pressAt(later->root(), "Root/Wnd/Normal/Btn");
    pressAt(later->root(), "Root/Wnd/Normal/Btn");
    EXPECT_EQ(sent<pto::activity::CUnlockBattlePass>().size(), 1u);
    serverUnlocks(1);
    EXPECT_EQ(received(later), "normal");
    // Its picture is still the one from the earlier unlock.
    EXPECT_EQ(received(first), "advanced") << "another window's answer";

    // Asked, then closed before the answer: the answer is used up unseen.
    pressAt(first->root(), "Root/Wnd/Normal/Btn");
    pressAt(later->root(), "Root/Wnd/Top/Btn_Close");
    // A new window starts with neither picture shown, so anything it shows later must come from
    // the unlocks below.
    later = openBuy(false, CBattlePassView::kBuyPassName);
    pressAt(first->root(), "Root/Wnd/Top/Btn_Close");
    serverUnlocks(1);
    EXPECT_EQ(received(later), "");
    // The same message as before, now with no request waiting, so it reaches the open window.
    serverUnlocks(1);
    EXPECT_EQ(received(later), "normal") << "no request is out any more: the server's own word";
}

}  // namespace
}  // namespace battlepasstest
