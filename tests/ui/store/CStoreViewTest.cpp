// The store window: opening on a page and sub-tab, pages created once when first shown, the
// server data they wait for, the store jumps, the draw lock, the red point and the animations.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/DataStores.h"
#include "data/StoreEvents.h"
#include "tests/support/InsideAFrame.h"
#include "tests/ui/store/MallFixture.h"
#include "ui/common/BackKeyListener.h"
#include "ui/store/StoreWindowViews.h"
#include "testkit/AppWays.h"
#include "tests/support/OpenedWindows.h"

namespace malltest {
namespace {

using markettest::goods;

class CStoreViewTest : public MallTest {
protected:
    // The market replies, as the server sends them.
    static void privateShop(int count = 1) {
        pto::shop::SOpenStore m;
        m.set_shoptype(pto::shop::ShopType_0);
        for (int i = 0; i < count; ++i) *m.add_goods() = goods(1 + i, "10", 5, 0);
        m.set_nextrefreshtime((markettest::clockAt(10, 0, 0) + 3600) * 1000);
        tresk::testsupport::deliverEncoded(m);
    }
    static void chickenShop(int count = 1) {
        pto::shop::SOpenChickenShop m;
        for (int i = 0; i < count; ++i) *m.add_curtimeitems() = goods(2 + i, "10", 5, 0);
        m.set_nextupdatetime(600);
        tresk::testsupport::deliverEncoded(m);
    }
    static void goldHouse(const std::vector<pto::shop::Goods>& list) {
        pto::shop::SOpenStore m;
        m.set_shoptype(pto::shop::ShopType_2);
        for (const auto& g : list) *m.add_goods() = g;
        tresk::testsupport::deliverEncoded(m);
    }
    engine::Node* fragmentWindow(const char* name) const {
        engine::Node* node = view()->pageNode(STORE_TAB_FRAGMENT);
        return node != nullptr ? node->getChildByName(name) : nullptr;
    }
};

TEST_F(CStoreViewTest, TheFragmentPageOpensOnTheRoomItsSubTabNames) {
    struct Case {
        int subTab;
        bool chicken;
    };
    for (const Case c : {Case{1, true}, Case{0, false}, Case{3, true}}) {
        SCOPED_TRACE(c.subTab);
        open(STORE_TAB_FRAGMENT, c.subTab);
        privateShop();
        chickenShop();
        h.frames(40);
        ASSERT_NE(fragmentWindow(CStoreView::kPrivateShop), nullptr);
        ASSERT_NE(fragmentWindow(CStoreView::kChickenShop), nullptr);
        EXPECT_TRUE(view()->isPageCreated(STORE_TAB_FRAGMENT));
        EXPECT_EQ(fragmentWindow(CStoreView::kChickenShop)->isVisible(), c.chicken);
        EXPECT_EQ(fragmentWindow(CStoreView::kPrivateShop)->isVisible(), !c.chicken);
        market().m_marketGoods.clear();
    }
}

// A shop's list sent after the fragment page is built, whoever asked for it: both rooms' windows
// draw the list the market holds, and the room shown stays the one shown.
TEST_F(CStoreViewTest, AListSentAfterTheFragmentPageIsBuiltRedrawsBothRoomsAndKeepsTheRoomShown) {
    for (const int subTab : {0, 1}) {
        SCOPED_TRACE(subTab);
        open(STORE_TAB_FRAGMENT, subTab);
        privateShop();
        chickenShop();
        h.frames(40);
        auto* own = dynamic_cast<MarketHUD*>(fragmentWindow(CStoreView::kPrivateShop));
        auto* chicken = dynamic_cast<MarketHUD*>(fragmentWindow(CStoreView::kChickenShop));
        ASSERT_NE(own, nullptr);
        ASSERT_NE(chicken, nullptr);
        privateShop(2);
        chickenShop(3);
        h.frames(2);
        EXPECT_EQ(own->getGoodsCount(), 2);
        EXPECT_EQ(chicken->getGoodsCount(), 3);
        EXPECT_EQ(own->isVisible(), subTab == 0);
        EXPECT_EQ(chicken->isVisible(), subTab == 1);
        market().m_marketGoods.clear();
    }
}

// A logout's clears run inside a frame's step while the store stays up to the scene switch: the
// market's windows it built draw the emptied lists, and the clear builds no page of its own.
TEST_F(CStoreViewTest, ALogoutsClearInsideAFrameEmptiesTheMarketWindowsAndBuildsNoPage) {
    open(STORE_TAB_FRAGMENT, 0);
    privateShop();
    chickenShop();
    h.frames(40);
    auto* own = dynamic_cast<MarketHUD*>(fragmentWindow(CStoreView::kPrivateShop));
    auto* chicken = dynamic_cast<MarketHUD*>(fragmentWindow(CStoreView::kChickenShop));
    ASSERT_NE(own, nullptr);
    ASSERT_NE(chicken, nullptr);
    ASSERT_EQ(own->getGoodsCount(), 1);
    ASSERT_EQ(chicken->getGoodsCount(), 1);
    const int before = redPointEvents;

    ASSERT_EQ(tresk::testsupport::runInsideAFrame([] { data::DataStores::clearData(); }, [this] { h.step(); }), 1);
    h.frames(2);
    EXPECT_EQ(own->getGoodsCount(), 0) << "no row of the last account's private goods";
    EXPECT_EQ(chicken->getGoodsCount(), 0) << "no row of its chicken goods";
    EXPECT_EQ(fragmentWindow(CStoreView::kPrivateShop), own);
    EXPECT_EQ(fragmentWindow(CStoreView::kChickenShop), chicken);
    EXPECT_EQ(page(STORE_TAB_GOLD_HOUSE), nullptr) << "the clear built the gold house";
    EXPECT_GT(redPointEvents, before);
}

TEST_F(CStoreViewTest, OpeningAgainReplacesTheStoreAndBadArgumentsAddNothing) {
    open(STORE_TAB_RECOMMEND);
    open(STORE_TAB_BUY, 2);
    EXPECT_EQ(storeViews(), 1);
    EXPECT_EQ(view()->getCurrentPage(), STORE_TAB_BUY);
    EXPECT_EQ(sceneCalls.tracked, (std::vector<std::string>{"Enter_shop|", "Enter_shop|"}));

    tresk::testsupport::closeAsPress(scene->getChildByName(CStoreView::kName));
    for (auto [page, subTab] : {std::pair{8, 0}, std::pair{-1, 0}, std::pair{0, 7}, std::pair{2, -1}}) {
        EXPECT_FALSE(tresk::testsupport::asPressOf(scene, [p = page, s = subTab] { return NewStore::openNewStorePublic(p, s, -1, false); }))
            << page << " " << subTab;
        EXPECT_EQ(storeViews(), 0);
    }
    EXPECT_EQ(sceneCalls.tracked.size(), 2u);

    lobby.scene = nullptr;
    EXPECT_FALSE(tresk::testsupport::asPressOf(scene, [] { return NewStore::openNewStorePublic(0, 0, -1, false); }));
}

TEST_F(CStoreViewTest, ItemIdsBecomeShopIdsExceptOnTheGoldHouse) {
    CStoreDataInfoMgr::Instance()->m_itemToCommodity[555110] = 42;
    open(STORE_TAB_BUY, 0, 555110, true);
    EXPECT_EQ(view()->getTargetId(), 42);
    EXPECT_EQ(page(STORE_TAB_BUY)->calls(), (std::vector<std::string>{"initLayer 0 42"}));
    open(STORE_TAB_BUY, 0, 555110, false);
    EXPECT_EQ(view()->getTargetId(), 555110);
    open(STORE_TAB_GOLD_HOUSE, 0, 555110, true);
    EXPECT_EQ(view()->getTargetId(), 555110);
}

TEST_F(CStoreViewTest, PagesAreCreatedOnceAndHiddenUntilCurrent) {
    open(STORE_TAB_RECOMMEND);
    ASSERT_NE(page(STORE_TAB_RECOMMEND), nullptr);
    EXPECT_EQ(page(STORE_TAB_RECOMMEND)->calls(), (std::vector<std::string>{"initLayer -1", "refreshPageView"}));
    EXPECT_EQ(page(STORE_TAB_BUY), nullptr);

    tapTab(STORE_TAB_BUY);
    ASSERT_NE(page(STORE_TAB_BUY), nullptr);
    EXPECT_EQ(page(STORE_TAB_BUY)->calls(), (std::vector<std::string>{"initLayer 2 -1"}));
    EXPECT_FALSE(view()->pageNode(STORE_TAB_RECOMMEND)->isVisible());
    EXPECT_TRUE(view()->pageNode(STORE_TAB_BUY)->isVisible());

    tapTab(STORE_TAB_RECOMMEND);
    tapTab(STORE_TAB_BUY);
    EXPECT_EQ(page(STORE_TAB_BUY)->calls().size(), 1u);
    EXPECT_EQ(page(STORE_TAB_RECOMMEND)->calls().back(), "refreshPageView");
    EXPECT_EQ(page(STORE_TAB_RECOMMEND)->calls().size(), 3u);
    for (int n = 1; n <= 8; ++n)
        EXPECT_FALSE(nodes::shown(nodes::child(view()->getRoot(), "Root/Page/PageLayout_" + std::to_string(n) + "/Page_" +
                                                                      std::to_string(n))));
}

TEST_F(CStoreViewTest, CachedPrivateGoodsBuildThePrivateWindowAtOnce) {
    market().m_marketGoods = {goods(1, "10", 5, 0)};
    market().m_nextRefreshTime = (markettest::clockAt(10, 0, 0) + 60) * 1000;
    open(STORE_TAB_FRAGMENT);
    EXPECT_NE(fragmentWindow(CStoreView::kPrivateShop), nullptr);
    EXPECT_FALSE(linkingShown());
    const auto asked = sentOf<pto::shop::COpenStore>();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].shoptype(), pto::shop::ShopType_1);
    EXPECT_FALSE(view()->isPageCreated(STORE_TAB_FRAGMENT));
    chickenShop();
    EXPECT_TRUE(view()->isPageCreated(STORE_TAB_FRAGMENT));

    // A second private reply refreshes the window it has.
    engine::Node* first = fragmentWindow(CStoreView::kPrivateShop);
    privateShop();
    EXPECT_EQ(fragmentWindow(CStoreView::kPrivateShop), first);
}

TEST_F(CStoreViewTest, ExpiredPrivateGoodsAreAskedForBehindTheWaitingBox) {
    market().m_marketGoods = {goods(1, "10", 5, 0)};
    market().m_nextRefreshTime = (markettest::clockAt(10, 0, 0) - 1) * 1000;
    open(STORE_TAB_FRAGMENT);
    EXPECT_EQ(fragmentWindow(CStoreView::kPrivateShop), nullptr);
    EXPECT_TRUE(linkingShown());
    EXPECT_EQ(sentOf<pto::shop::COpenStore>().size(), 2u);
}

// The next list builds no second page: a built page redraws on the market store's event itself.
TEST_F(CStoreViewTest, TheGoldHouseIsBuiltByItsReplyOnce) {
    open(STORE_TAB_GOLD_HOUSE, 1, 7);
    EXPECT_EQ(page(STORE_TAB_GOLD_HOUSE), nullptr);
    ASSERT_EQ(sentOf<pto::shop::COpenStore>().size(), 1u);
    EXPECT_TRUE(linkingShown());
    goldHouse({goods(5, "10", 5, 0)});
    EXPECT_FALSE(linkingShown());
    ASSERT_NE(page(STORE_TAB_GOLD_HOUSE), nullptr);
    EXPECT_TRUE(view()->isPageCreated(STORE_TAB_GOLD_HOUSE));
    goldHouse({goods(5, "10", 5, 0)});
    EXPECT_EQ(page(STORE_TAB_GOLD_HOUSE)->calls(), std::vector<std::string>{"initLayer 1 7"});
}

// The market holding the gold house's list, with goods or none: a store opened on that tab, or
// turned to it, builds the page at once and asks nothing, as the store whose ask that list
// answered built it.
TEST_F(CStoreViewTest, AGoldHouseListHeldBuildsThePageWithoutAskingEvenWithNothingToSell) {
    for (const bool empty : {false, true})
        for (const bool byTab : {false, true}) {
            SCOPED_TRACE(std::string(empty ? "an empty list" : "a list of goods") + (byTab ? ", by its tab" : ", opened on it"));
            market().clear();
            goldHouse(empty ? std::vector<pto::shop::Goods>{} : std::vector<pto::shop::Goods>{goods(5, "10", 5, 0)});
            sentOf<pto::shop::COpenStore>();
            open(byTab ? STORE_TAB_RECOMMEND : STORE_TAB_GOLD_HOUSE);
            if (byTab) tapTab(STORE_TAB_GOLD_HOUSE);
            EXPECT_NE(page(STORE_TAB_GOLD_HOUSE), nullptr);
            EXPECT_TRUE(sentOf<pto::shop::COpenStore>().empty());
            EXPECT_FALSE(linkingShown());
        }
}

// The gold house shown while its own ask is not out (refused, or ended by a drop): a list the
// market takes then, whoever asked for it, builds the page, as on a store opened on that tab now,
// and so it does once the store was turned to another tab (a store opened now and turned the same
// way built the page on its way); a store that never showed the gold house builds nothing. So
// does a list with nothing to sell, which a store opened now would build its page on too.
TEST_F(CStoreViewTest, AGoldHouseListTakenWhileThePageWaitsBuildsItWhoeverAskedForIt) {
    auto drop = [] {
        tresk::testsupport::asHandlingOf("the logic connection's loss", [] {
            Singleton<LogicEventSystem>::ms_Singleton->LogicNetClosed.FireEvent(engine::doors::key(), LogicEventArgs(), true);
        });
    };
    for (const bool refused : {true, false})
        for (const bool empty : {false, true})
            for (const int shown : {STORE_TAB_GOLD_HOUSE, STORE_TAB_RECOMMEND}) {
                SCOPED_TRACE(std::string(refused ? "refused" : "cut by a drop") + (empty ? ", an empty list" : "") +
                             ", tab " + std::to_string(shown));
                market().clear();
                if (refused) refuse();
                open(STORE_TAB_GOLD_HOUSE);
                EXPECT_EQ(page(STORE_TAB_GOLD_HOUSE), nullptr);
                if (refused) accept();
                else drop();
                if (shown != STORE_TAB_GOLD_HOUSE) tapTab(shown);
                goldHouse(empty ? std::vector<pto::shop::Goods>{} : std::vector<pto::shop::Goods>{goods(5, "10", 5, 0)});
                ASSERT_NE(page(STORE_TAB_GOLD_HOUSE), nullptr);
                EXPECT_EQ(view()->pageNode(STORE_TAB_GOLD_HOUSE)->isVisible(), shown == STORE_TAB_GOLD_HOUSE);
                EXPECT_EQ(view()->getCurrentPage(), shown);
            }
    market().clear();
    open(STORE_TAB_RECOMMEND);
    tapTab(STORE_TAB_BUY);
    goldHouse({goods(5, "10", 5, 0)});
    EXPECT_EQ(page(STORE_TAB_GOLD_HOUSE), nullptr);
    EXPECT_FALSE(view()->isPageCreated(STORE_TAB_GOLD_HOUSE));
}

// A shop's page is built by the answer to a store's own request: the late answer to a store
// closed since builds nothing in the one opened after it, which waits on another shop; a store
// opened on the shop's page builds it from its own.
TEST_F(CStoreViewTest, ALateShopReplyOfAClosedStoreBuildsNoPageInTheNextOne) {
    struct Case {
        const char* what;
        int asked;
        int next;
        std::function<void()> reply;
        std::function<bool()> built;
    };
    const Case cases[] = {
        {"the gold house", STORE_TAB_GOLD_HOUSE, STORE_TAB_FRAGMENT, [] { goldHouse({goods(5, "10", 5, 0)}); },
         [this] { return page(STORE_TAB_GOLD_HOUSE) != nullptr; }},
        {"the private shop", STORE_TAB_FRAGMENT, STORE_TAB_GOLD_HOUSE, [] { privateShop(); },
         [this] { return fragmentWindow(CStoreView::kPrivateShop) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        market().clear();
        open(c.asked);
        ASSERT_FALSE(sentOf<pto::shop::COpenStore>().empty());
        open(c.next);
        c.reply();
        EXPECT_FALSE(c.built()) << "the closed store's answer";
        market().clear();
        open(c.asked);
        ASSERT_FALSE(sentOf<pto::shop::COpenStore>().empty());
        c.reply();
        EXPECT_TRUE(c.built()) << "its own answer";
    }
}

// A page whose ask a drop cut asks again once the session is resumed, shown or not, as a store
// opened then on it (and turned away from it) asks; its answer builds it either way.
TEST_F(CStoreViewTest, APageWhoseAskTheDropCutAsksAgainAfterTheReconnect) {
    struct Case {
        const char* what;
        int tab;
        std::function<size_t()> asked;  // the page's requests sent since the last look
        std::function<void()> reply;
    };
    const Case cases[] = {
        {"the gold house", STORE_TAB_GOLD_HOUSE, [this] { return sentOf<pto::shop::COpenStore>().size(); },
         [] { goldHouse({goods(5, "10", 5, 0)}); }},
        {"the slot machine", STORE_TAB_LOTTERY, [this] { return sentOf<pto::recharge::CSlotMachineData>().size(); },
         [] { holdSlots(slotData()); }},
        {"the fragment shop", STORE_TAB_FRAGMENT, [this] { return sentOf<pto::shop::COpenStore>().size(); },
         [] {
             privateShop();
             chickenShop();
         }},
    };
    auto drop = [] {
        tresk::testsupport::asHandlingOf("the logic connection's loss", [] {
            Singleton<LogicEventSystem>::ms_Singleton->LogicNetClosed.FireEvent(engine::doors::key(), LogicEventArgs(), true);
        });
    };
    auto resume = [] {
        tresk::testsupport::asHandlingOf("the reconnect's answer", [] {
            Singleton<LogicEventSystem>::ms_Singleton->SessionResumed->FireEvent(engine::doors::key(), LogicEventArgs(), true);
        });
    };
    for (const Case& c : cases) {
        for (const bool shownAtTheResume : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (shownAtTheResume ? ", shown" : ", not shown"));
            market().clear();
            LotteryDataManager::s_Instance.clear();
            open(c.tab);
            const size_t first = c.asked();
            ASSERT_GE(first, 1u);
            drop();
            if (!shownAtTheResume) tapTab(STORE_TAB_RECOMMEND);
            resume();
            EXPECT_EQ(c.asked(), first);
            c.reply();
            EXPECT_TRUE(view()->isPageCreated(c.tab));
            EXPECT_EQ(view()->pageNode(c.tab)->isVisible(), shownAtTheResume);
            // Once built, a later resume asks nothing more.
            drop();
            resume();
            EXPECT_EQ(c.asked(), 0u);
        }
    }
}

TEST_F(CStoreViewTest, ARefusedPageRequestShowsTheRefusalAndAsksAgainOnReentry) {
    refuse();
    open(STORE_TAB_LOTTERY);
    EXPECT_FALSE(linkingShown());
    EXPECT_EQ(tipText(), "T3004");
    EXPECT_FALSE(view()->isPageCreated(STORE_TAB_LOTTERY));
    accept();
    tapTab(STORE_TAB_RECOMMEND);
    tapTab(STORE_TAB_LOTTERY);
    EXPECT_EQ(sentOf<pto::recharge::CSlotMachineData>().size(), 1u);
    EXPECT_TRUE(linkingShown());
}

TEST_F(CStoreViewTest, ARefusedMarketRequestLeavesNoWaitBehind) {
    // A refused request shows no waiting box, and a private shop reply that comes after all
    // builds nothing behind the player's back; goods already held build the private room at
    // once. A gold house list that comes after all builds the gold house shown, as on a store
    // opened on it then.
    struct Case {
        const char* name;
        int tab;
        bool cachedGoods;
        bool builtByALaterList;
    };
    const Case cases[] = {
        {"fragment room, nothing held", STORE_TAB_FRAGMENT, false, false},
        {"fragment room, goods held", STORE_TAB_FRAGMENT, true, false},
        {"gold house", STORE_TAB_GOLD_HOUSE, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        market().m_marketGoods.clear();
        if (c.cachedGoods) {
            market().m_marketGoods = {goods(1, "10", 5, 0)};
            market().m_nextRefreshTime = (markettest::clockAt(10, 0, 0) + 3600) * 1000;
        }
        refuse();
        open(c.tab);
        if (c.tab == STORE_TAB_FRAGMENT) {
            EXPECT_EQ(fragmentWindow(CStoreView::kPrivateShop) != nullptr, c.cachedGoods);
        }
        EXPECT_FALSE(linkingShown());
        accept();
        if (!c.cachedGoods) {
            if (c.tab == STORE_TAB_GOLD_HOUSE)
                goldHouse({goods(5, "10", 5, 0)});
            else
                privateShop();
            EXPECT_EQ(view()->isPageCreated(c.tab), c.builtByALaterList);
        }
    }
}

TEST_F(CStoreViewTest, SlotDataBuildsTheSlotPageOnceItIsHeld) {
    open(STORE_TAB_LOTTERY);
    EXPECT_EQ(sentOf<pto::recharge::CSlotMachineData>().size(), 1u);
    EXPECT_EQ(lottery(), nullptr);
    // Data the store keeps without telling the window (the machine not open): built on the next show.
    auto closed = slotData();
    closed.set_openslotmachine(false);
    holdSlots(closed);
    EXPECT_EQ(lottery(), nullptr);
    PopBoxesManager::Instance()->Update(PopBoxesManager::kLinkingAutoHideSeconds);  // its time-out hides it
    tapTab(STORE_TAB_RECOMMEND);
    tapTab(STORE_TAB_LOTTERY);
    ASSERT_NE(lottery(), nullptr);
    EXPECT_TRUE(lottery()->isVisible());

    open(STORE_TAB_LOTTERY);
    ASSERT_NE(lottery(), nullptr);  // held data: built at once
    // The first window's ask is used up by the store's next answer, for no one.
    data::fireAnswer(slotData());
    LotteryDataManager::s_Instance.clear();
    open(STORE_TAB_LOTTERY);
    EXPECT_EQ(sentOf<pto::recharge::CSlotMachineData>().size(), 1u);
    EXPECT_EQ(lottery(), nullptr);
    // The answer to its own ask builds the page.
    holdSlots(slotData());
    ASSERT_NE(lottery(), nullptr);
    EXPECT_TRUE(lottery()->isVisible());
}

// The slot machine store's clear takes the machine the page was drawn on: the page goes, as on a
// store opened now, a draw running on it with it (the tabs unlocked), and the tab asks again.
TEST_F(CStoreViewTest, TheSlotPageGoesWithItsMachineAndItsTabAsksForItAgain) {
    for (const bool drawing : {false, true}) {
        SCOPED_TRACE(drawing ? "a draw running" : "no draw");
        holdSlots(slotData());
        open(STORE_TAB_LOTTERY);
        ASSERT_NE(lottery(), nullptr);
        sentOf<pto::recharge::CSlotMachineData>();
        if (drawing) {
            IntArgs busy;
            busy.value = 1;
            Singleton<LogicEventSystem>::ms_Singleton->LotteryResult.FireEvent(busy, true);
        }
        LotteryDataManager::s_Instance.clear();
        EXPECT_EQ(lottery(), nullptr);
        EXPECT_FALSE(view()->isPageCreated(STORE_TAB_LOTTERY));
        EXPECT_EQ(view()->getLotteryState(), 0);
        tapTab(STORE_TAB_RECOMMEND);
        EXPECT_EQ(view()->getCurrentPage(), STORE_TAB_RECOMMEND);
        tapTab(STORE_TAB_LOTTERY);
        EXPECT_EQ(sentOf<pto::recharge::CSlotMachineData>().size(), 1u);
        holdSlots(slotData());
        ASSERT_NE(lottery(), nullptr);
        EXPECT_TRUE(lottery()->isVisible());
    }
}

TEST_F(CStoreViewTest, StoreJumpsSelectByItemOrId) {
    market().m_goldHouseGoods = {goods(11, "1", 1, 0, 2, 600110), goods(12, "1", 1, 0, 2, 700110)};
    market().m_goldHouseListed = true;
    open(STORE_TAB_GOLD_HOUSE, 0, 700110);
    auto jump = [](int p, int s, int id) {
        Int3Args a;
        a.value1 = p;
        a.value2 = s;
        a.value3 = id;
        Singleton<LogicEventSystem>::ms_Singleton->StoreJump.FireEvent(a, true);
    };
    // Created with the target: the first jump's selection is skipped, the next ones select.
    EXPECT_TRUE(view()->isSelectionApplied(STORE_TAB_GOLD_HOUSE));
    jump(STORE_TAB_GOLD_HOUSE, 0, 700110);
    EXPECT_FALSE(view()->isSelectionApplied(STORE_TAB_GOLD_HOUSE));
    jump(STORE_TAB_GOLD_HOUSE, 0, 700110);
    jump(STORE_TAB_GOLD_HOUSE, 0, 123110);
    EXPECT_EQ(page(STORE_TAB_GOLD_HOUSE)->calls(),
              (std::vector<std::string>{"initLayer 0 700110", "onClickItemButton 12", "onClickItemButton -1"}));
    EXPECT_EQ(view()->getTargetId(), -1);

    jump(STORE_TAB_BUY, 3, 9);  // created by the jump with its target
    jump(STORE_TAB_BUY, 3, 9);
    EXPECT_EQ(page(STORE_TAB_BUY)->calls(), (std::vector<std::string>{"initLayer 3 9", "onClickItemButton 9"}));

    jump(STORE_TAB_FRAGMENT, 5, 0);
    EXPECT_EQ(view()->getFragmentRoom(), 1);
    EXPECT_EQ(view()->getSubTab(), 1);
    jump(9, 0, 0);
    jump(STORE_TAB_BUY, 7, 0);
    EXPECT_EQ(view()->getCurrentPage(), STORE_TAB_FRAGMENT);
}

TEST_F(CStoreViewTest, ADrawLocksTabsCloseAndBackKeyButConsumesTheKey) {
    open(STORE_TAB_RECOMMEND);
    int keysBelow = 0;
    // The lobby's window under the store (a stand-in), listening for the key too.
    engine::Node* below = tresk::testsupport::holderOnScene(scene, "MainScene", 0, "below");
    ASSERT_NE(below, nullptr);
    ui::common::addBackKeyListener(below, [&] { ++keysBelow; });
    h.frames(30);

    IntArgs busy;
    busy.value = 1;
    Singleton<LogicEventSystem>::ms_Singleton->LotteryResult.FireEvent(busy, true);
    tapTab(STORE_TAB_BUY);
    tap(view()->getRoot(), "Root/_Title/Btn_Close");
    h.key(engine::KeyCode::Back);
    h.frames(60);
    ASSERT_NE(view(), nullptr);
    EXPECT_EQ(view()->getCurrentPage(), STORE_TAB_RECOMMEND);
    EXPECT_EQ(keysBelow, 0);
    EXPECT_EQ(jumps.giftAnimations, 0);

    IntArgs idle;
    Singleton<LogicEventSystem>::ms_Singleton->LotteryResult.FireEvent(idle, true);
    h.key(engine::KeyCode::Back);
    EXPECT_EQ(jumps.giftAnimations, 1);
    EXPECT_EQ(keysBelow, 0);
    h.frames(60);
    EXPECT_EQ(view(), nullptr);
}

TEST_F(CStoreViewTest, TheFragmentTabPlaysItsSoundAndClearsThePrivateRedPoint) {
    CStoreDataInfoMgr::Instance()->m_privateStoreRedPoint = true;
    open(STORE_TAB_RECOMMEND);
    EXPECT_TRUE(nodes::shown(nodes::child(view()->getRoot(), "Root/TabBar/Tab_5/Point")));
    sceneCalls.played.clear();
    tapTab(STORE_TAB_FRAGMENT);
    EXPECT_EQ(sceneCalls.played, (std::vector<int>{CStoreView::kFragmentSound}));
    EXPECT_FALSE(CStoreDataInfoMgr::Instance()->m_privateStoreRedPoint);
    EXPECT_EQ(redPointEvents, 1);
    EXPECT_FALSE(nodes::shown(nodes::child(view()->getRoot(), "Root/TabBar/Tab_5/Point")));

    // The room follows the market window's tab bar.
    IntArgs room;
    room.value = 1;
    Singleton<LogicEventSystem>::ms_Singleton->StoreFragmentTab.FireEvent(room, true);
    EXPECT_EQ(view()->getFragmentRoom(), 1);
}

TEST_F(CStoreViewTest, OpeningPlaysThePageInAtTheFrameEventAndClosingRemovesTheView) {
    open(STORE_TAB_RECOMMEND);
    EXPECT_EQ(playing(view()->getRoot()), "all_in");
    EXPECT_EQ(playing(page(STORE_TAB_RECOMMEND)), "");
    h.frames(12);  // past the "pageani" frame at 30 frames a second
    EXPECT_EQ(playing(page(STORE_TAB_RECOMMEND)), "all_in");

    tapTab(STORE_TAB_BUY);
    EXPECT_EQ(playing(page(STORE_TAB_RECOMMEND)), "s_out");
    EXPECT_EQ(playing(page(STORE_TAB_BUY)), "s_in");

    tap(view()->getRoot(), "Root/_Title/Btn_Close");
    EXPECT_EQ(jumps.giftAnimations, 1);
    EXPECT_EQ(playing(view()->getRoot()), "all_out");
    EXPECT_EQ(playing(page(STORE_TAB_BUY)), "all_out");
    h.frames(10);
    ASSERT_NE(view(), nullptr);
    h.frames(15);
    EXPECT_EQ(view(), nullptr);
}

}  // namespace
}  // namespace malltest
