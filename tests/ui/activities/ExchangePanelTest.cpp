// The exchange count popup in both modes: the limits, the count buttons and the confirmation.
#include <gtest/gtest.h>

#include <memory>

#include "data/activity/ActivityDataManager.h"
#include "data/item/Item.h"
#include "data/item/ItemManager.h"
#include "tests/support/OpenedWindows.h"
#include "tests/ui/activities/ActivityFixture.h"
#include "ui/features/activities/ActivityExchangePanel.h"

namespace exchangepaneltest {

using activitytest::ActivityWindowsTest;

// Fixture for both ways of setting up the popup. In goods mode a test hands the Goods message
// straight to initLayer; in activity mode it hands over a uid, and the sub-activity must already
// be in the activity list. What the player can afford comes from ItemManager, so a test calls
// own() before initLayer, then presses buttons by path.
class ExchangePanelTest : public ActivityWindowsTest {
protected:
    // The item store is a static that outlives the test, so the items put there by own() are
    // removed here, or the next test would start with them.
    void TearDown() override {
        ItemManager::s_pItemManager.m_items.clear();
        ActivityWindowsTest::TearDown();
    }
    // Replaces the entry for the id, so a second call sets a new amount and does not add to the
    // old one.
    static void own(int id, int n) { ItemManager::s_pItemManager.m_items[id] = std::make_unique<Item>(id, n); }
    // An activity exchange with uid 30 in both the sub-activity and its config. What is left to
    // exchange is value minus progress, as 5 - 3 = 2, and one exchange costs `needed` of item
    // 2001.
    static pto::activity::SDynamicSubActivity exchange(uint32_t progress, uint32_t value, uint32_t needed) {
        pto::activity::SDynamicSubActivity s;
        s.set_uid(30);
        s.set_progress(progress);
        auto* c = s.mutable_actconfig();
        c->set_uid(30);
        c->set_subactivityvalue(value);
        auto* cost = c->add_exchangeitem();
        cost->set_itemid(2001);
        cost->set_itemnum(needed);
        return s;
    }
    // The sub-activity into the activity list, where the panel reads it by its uid.
    static uint32_t listed(const pto::activity::SDynamicSubActivity& sub) {
        pto::activity::SDynamicActivityListNotice list;
        *list.add_subact() = sub;
        // Written straight to the store, with no server message; the resend lambda further down
        // goes through serverSends instead.
        ActivityDataManager::Instance()->setActivityPictureCacheData(list);
        return sub.uid();
    }
    // Goods 77, which give 4 of item 3001 for `needed` of item 2001. A limit of 0 means no limit.
    // With costs = 0 the message has no cost entry at all.
    static pto::shop::Goods goods(int limit, int sold, uint32_t needed, int costs = 1) {
        pto::shop::Goods g;
        g.set_goodsid(77);
        g.set_goodsitemid(3001);
        g.set_goodsitemnum(4);
        g.set_limitnum(limit);
        g.set_sellnums(sold);
        for (int i = 0; i < costs; ++i) {
            auto* c = g.add_costiteminfo();
            c->set_itemid(2001);
            c->set_itemnum(needed);
        }
        return g;
    }
    ActivityExchangePanel* panel() {
        // Opened bare, as the activity panel opens it, and set up on the goods by the test.
        ActivityExchangePanel* p = tresk::testsupport::openedOnScene<ActivityExchangePanel>(
            scene, ActivityExchangePanel::kClassName, 10, [] { return ActivityExchangePanel::create(); });
        // EXPECT, because the ASSERT macros return without a value and do not compile in a
        // function that returns a pointer.
        EXPECT_NE(p, nullptr);
        return p;
    }
    engine::Node* button(ActivityExchangePanel* p, const char* name) {
        return at(p->root(), std::string("Root/Wnd/Main/SelectNum/") + name);
    }
};

// The most is the smaller of what the owned items pay for and what is left to exchange. Activity
// mode also caps it at 99, while goods mode goes up to 300 here.
TEST_F(ExchangePanelTest, CountLimits) {
    struct Case {
        const char* what;
        bool goodsMode;
        int owned;
        // `needed` is passed to goods() as well, so the goods rows set it too; progress and value
        // are read in activity mode alone.
        uint32_t progress, value, needed;  // activity mode
        // What is left is limit minus sold: 5 - 3 = 2, though the 10 owned would pay for 10. Sold
        // past the limit, 2 - 5, gives 0 and not a negative count.
        int limit, sold;                   // goods mode
        int max, count;
    } cases[] = {
        {"300 owned, 200 exchanges left: capped at 99", false, 300, 0, 200, 1, 0, 0, 99, 1},
        {"used up", false, 300, 5, 5, 1, 0, 0, 0, 0},
        {"progress past the target", false, 300, 7, 5, 1, 0, 0, 0, 0},
        {"a cost of 0 items", false, 300, 0, 5, 0, 0, 0, 0, 0},
        {"goods, 300 owned, no limit", true, 300, 0, 0, 1, 0, 0, 300, 1},
        {"limit 5, sold 3", true, 10, 0, 0, 1, 5, 3, 2, 1},
        {"limit 0 ignores the sold count", true, 10, 0, 0, 1, 0, 9, 10, 1},
        {"sold past the limit", true, 10, 0, 0, 1, 2, 5, 0, 0},
    };
    for (const Case& c : cases) {
        own(2001, c.owned);
        ActivityExchangePanel* p = panel();
        if (c.goodsMode)
            ASSERT_TRUE(p->initLayer(goods(c.limit, c.sold, c.needed))) << c.what;
        else
            ASSERT_TRUE(p->initLayer(listed(exchange(c.progress, c.value, c.needed)))) << c.what;
        EXPECT_EQ(p->maxCount(), c.max) << c.what;
        EXPECT_EQ(p->count(), c.count) << c.what;
        // A fresh panel starts at its minimum, which is 1 when an exchange is possible and 0 when
        // none is. The expected count therefore serves for both.
        EXPECT_EQ(p->minCount(), c.count) << c.what;
        tresk::testsupport::closeAsPress(p);
    }
}

// 9 owned at 3 each allow 3 exchanges, so the count can move between 1 and 3.
TEST_F(ExchangePanelTest, CountButtonsStayWithinTheLimitsAndGoodsShowTotals) {
    own(2001, 9);
    ActivityExchangePanel* p = panel();
    ASSERT_TRUE(p->initLayer(goods(0, 0, 3)));
    EXPECT_EQ(p->maxCount(), 3);
    ASSERT_EQ(p->costCells().size(), 1u);
    // The 9 in the text is the owned amount, not a price: the unit price here is 3.
    EXPECT_EQ(textAt(p->costCells()[0], "Num"), "456:9,2,3");
    pressAt(p->root(), "Root/Wnd/Main/SelectNum/Btn_L");  // at the minimum
    EXPECT_EQ(p->count(), 1);
    // Jumps from 1 to 3, so that the next press on Btn_R has no room left and must change nothing.
    press(button(p, "Btn_Max"));
    press(button(p, "Btn_R"));  // at the maximum
    EXPECT_EQ(p->count(), 3);
    EXPECT_EQ(textAt(p->root(), "Root/Wnd/Main/SelectNum/Num"), "3");
    // Totals follow the count: 3 exchanges cost 3 x 3 = 9 and give 3 x 4 = 12.
    EXPECT_EQ(textAt(p->costCells()[0], "Num_1"), "9");
    EXPECT_EQ(textAt(p->root(), "Root/Wnd/Main/Transform/Num_2"), "12");
    press(button(p, "Btn_Min"));
    EXPECT_EQ(p->count(), 1);
    EXPECT_EQ(textAt(p->root(), "Root/Wnd/Main/SelectNum/Limit"), "9507:0,0,3");
    // With nothing possible the unit price shows.
    own(2001, 0);
    // With 0 owned the count is 0, and a plain product would show 0 for both totals. The panel
    // shows one exchange instead: cost 3, gain 4.
    ActivityExchangePanel* none = panel();
    ASSERT_TRUE(none->initLayer(goods(0, 0, 3)));
    EXPECT_EQ(textAt(none->costCells()[0], "Num_1"), "3");
    EXPECT_EQ(textAt(none->root(), "Root/Wnd/Main/Transform/Num_2"), "4");
}

TEST_F(ExchangePanelTest, GoodsWithoutCostItemsAreRefused) {
    ActivityExchangePanel* p = panel();
    EXPECT_FALSE(p->initLayer(goods(0, 0, 1, 0)));
    EXPECT_TRUE(h->logs.contains("no cost items"));
}

TEST_F(ExchangePanelTest, ConfirmationToastsSendsOrStays) {
    // Sold out and too few: a toast and the panel stays.
    own(2001, 1);
    ActivityExchangePanel* soldOut = panel();
    // Holds a reference so that getParent() can still be read after the press, even if the panel
    // did close.
    engine::RefPtr<ActivityExchangePanel> keep(soldOut);
    // One item is owned and one is needed, so the sold count alone (2 of 2) stops this exchange.
    ASSERT_TRUE(soldOut->initLayer(goods(2, 2, 1)));
    EXPECT_TRUE(shownAt(soldOut->root(), "Root/Wnd/Main/Btn_Get/Tag_Sellout"));
    EXPECT_FALSE(dynamic_cast<engine::ui::Widget*>(button(soldOut, "Btn_R"))->isEnabled());
    pressAt(soldOut->root(), "Root/Wnd/Main/Btn_Get");
    EXPECT_EQ(tipText(), "10716:#1,#2,#3");
    EXPECT_EQ(soldOut->getParent(), scene);
    tresk::testsupport::closeAsPress(soldOut);
    ActivityExchangePanel* few = panel();
    // No limit here, but 1 owned against 5 needed: the count is 0 for a different reason, and the
    // tip is 457 instead of 10716.
    ASSERT_TRUE(few->initLayer(goods(0, 0, 5)));
    pressAt(few->root(), "Root/Wnd/Main/Btn_Get");
    EXPECT_EQ(tipText(), "457:#1,#2,#3");
    EXPECT_EQ(few->getParent(), scene);
    tresk::testsupport::closeAsPress(few);

    // Refused: the network tip, the panel stays; sent: the panel closes.
    own(2001, 6);
    ActivityExchangePanel* buy = panel();
    // 6 owned at 2 each make 3 the most, which is the count the sent message must carry.
    ASSERT_TRUE(buy->initLayer(goods(0, 0, 2)));
    press(button(buy, "Btn_Max"));
    pressAt(buy->root(), "Root/Wnd/Main/Btn_Get");
    EXPECT_EQ(tipText(), "3004:#1,#2,#3");
    EXPECT_EQ(buy->getParent(), scene);
    // Connected only now: the press above needs the missing connection to get its tip, and the
    // same panel then sends on a second press.
    ASSERT_TRUE(h->connect());
    pressAt(buy->root(), "Root/Wnd/Main/Btn_Get");
    // Looked up by name, since the panel may be gone once it has closed and its pointer must not
    // be read.
    EXPECT_EQ(scene->getChildByName(ActivityExchangePanel::kClassName), nullptr);
    auto buys = sent<pto::shop::CExchangeShopBuy>();
    ASSERT_EQ(buys.size(), 1u);
    EXPECT_EQ(buys[0].uid(), 77u);
    EXPECT_EQ(buys[0].count(), 3u);

    // Activity mode sends its count, 0 included.
    ActivityExchangePanel* used = panel();
    // Progress 5 of 5 leaves nothing, so the count is 0. Goods mode answers that with a toast;
    // activity mode sends the request with opnumber 0 and closes.
    ASSERT_TRUE(used->initLayer(listed(exchange(5, 5, 1))));
    pressAt(used->root(), "Root/Wnd/Main/Btn_Get");
    auto exchanges = sent<pto::activity::CDynamicActivityOptionRequire>();
    ASSERT_EQ(exchanges.size(), 1u);
    EXPECT_EQ(exchanges[0].subuid(), 30u);
    EXPECT_EQ(exchanges[0].opnumber(), 0u);
    EXPECT_EQ(scene->getChildByName(ActivityExchangePanel::kClassName), nullptr);
}

// The popup holds the sub-activity's uid only: a list sent under it moves its limits and the
// count the player chose (the most) within them, as a popup opened now and pressed so draws
// them, and its Get sends nothing for a sub-activity the list dropped.
TEST_F(ExchangePanelTest, AnActivityExchangeDrawsTheListAsItIsNow) {
    own(2001, 10);
    ActivityExchangePanel* p = panel();
    // 10 owned would pay for 10, but 5 exchanges are left, so Btn_Max chooses 5.
    ASSERT_TRUE(p->initLayer(listed(exchange(0, 5, 1))));
    press(button(p, "Btn_Max"));
    EXPECT_EQ(p->count(), 5);
    // Sends the whole list as a server message while the panel is open. An empty vector makes a
    // list without the sub-activity.
    auto resend = [this](const std::vector<pto::activity::SDynamicSubActivity>& subs) {
        pto::activity::SDynamicActivityListNotice list;
        list.set_optype(static_cast<pto::activity::DynamicActivityOpType>(1));
        for (const auto& sub : subs) *list.add_subact() = sub;
        serverSends(list);
    };
    // The rows run in order on the same open panel, so each starts from what the one before left.
    // With cost 4, 10 / 4 gives 2, the same as the 5 - 3 left. After "used up" the count returns
    // to 4, not to 0 or 1, because the choice of the most is kept and not its number.
    struct Case {
        const char* what;
        std::vector<pto::activity::SDynamicSubActivity> subs;
        int max, count;
        const char* limit;
    } cases[] = {
        {"progress moved on: fewer left", {exchange(3, 5, 1)}, 2, 2, "9507:3,5"},
        {"the cost went up", {exchange(3, 5, 4)}, 2, 2, "9507:3,5"},
        {"used up", {exchange(5, 5, 1)}, 0, 0, "9507:5,5"},
        {"open again: the most, as the player chose", {exchange(1, 5, 1)}, 4, 4, "9507:1,5"},
        {"dropped from the list", {}, 0, 0, ""},
    };
    for (const Case& c : cases) {
        resend(c.subs);
        EXPECT_EQ(p->maxCount(), c.max) << c.what;
        EXPECT_EQ(p->count(), c.count) << c.what;
        EXPECT_EQ(textAt(p->root(), "Root/Wnd/Main/SelectNum/Num"), std::to_string(c.count)) << c.what;
        // rfind from position 0 returning 0 means "starts with": the text must begin with the id,
        // the progress and the target, and what follows is not compared.
        EXPECT_EQ(textAt(p->root(), "Root/Wnd/Main/SelectNum/Limit").rfind(c.limit, 0), 0u) << c.what;
    }
    // The sub-activity is no longer listed, so this press closes the panel without a request,
    // unlike a used-up one, which still sends 0.
    pressAt(p->root(), "Root/Wnd/Main/Btn_Get");
    const int id = data::LogicLink::idOf<pto::activity::CDynamicActivityOptionRequire>();
    EXPECT_TRUE(h->sentOf<pto::activity::CDynamicActivityOptionRequire>(id).empty());
    EXPECT_EQ(p->getParent(), nullptr);
}

TEST_F(ExchangePanelTest, BackKeyClosesOnlyAVisiblePanelOnce) {
    own(2001, 5);
    ActivityExchangePanel* lower = panel();
    ASSERT_TRUE(lower->initLayer(listed(exchange(0, 5, 1))));
    ActivityExchangePanel* upper = panel();
    ASSERT_TRUE(upper->initLayer(listed(exchange(0, 5, 1))));
    // The panel opened last would be first in line for the key. Hidden, it must be passed over,
    // and the visible one below it closes.
    tresk::testsupport::asPressOf(upper, [upper] { upper->setVisible(false); });
    // The key takes `lower` off the scene; these references keep both panels readable for the
    // checks after it.
    engine::RefPtr<ActivityExchangePanel> keepLower(lower), keepUpper(upper);
    h->key(engine::KeyCode::Back);
    EXPECT_EQ(lower->getParent(), nullptr);
    EXPECT_EQ(upper->getParent(), scene);
}

}  // namespace exchangepaneltest
