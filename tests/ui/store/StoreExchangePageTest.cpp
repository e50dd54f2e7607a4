// The store's exchange page: the tab buttons, the grid of goods with their cost cells and
// marks, the coin bar, the description countdown, the one-goods change and the popup.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "backpack/backpack.pb.h"
#include "data/item/ItemManager.h"
#include "data/role/RoleInfoManager.h"
#include "data/StoreEvents.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/ui/ScrollView.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "events/LogicEventSystem.h"
#include "tests/ui/store/MarketFixture.h"
#include "tests/ui/store/StorePagesFixture.h"
#include "ui/features/activities/ActivityExchangePanel.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/store/StoreSlotFill.h"
#include "testkit/AppWays.h"
#include "tests/support/RecordCopy.h"

namespace storepagestest {
namespace {

constexpr int kCoinItem = 800110;

pto::shop::Goods exGoods(int id, std::vector<int> costs = {kCoinItem}, int item = kHero) {
    pto::shop::Goods g = markettest::goods(id, "", 0, 0, 2, item);
    for (int c : costs) {
        auto* cost = g.add_costiteminfo();
        cost->set_itemid(static_cast<uint32_t>(c));
        cost->set_itemnum(3);
    }
    return g;
}

struct Tab {
    std::vector<pto::shop::Goods> goods;
    int descType = 1;
    std::string desc = "about";
    std::optional<int64_t> end = std::nullopt;
    std::vector<uint32_t> orders = {kCoinItem};
};

class StoreExchangePageTest : public StorePagesTest {
protected:
    StoreExchangePageTest() {
        bagtest::itemRow(kCoinItem, "coin");
        setBalance(kCoinItem, 7);
    }
    ~StoreExchangePageTest() override { RoleInfoManager::s_Instance.m_selfInfo.level = 0; }

    static void record(const std::vector<Tab>& tabs) {
        pto::shop::SExchangeShopInfo m;
        int n = 0;
        for (const Tab& t : tabs) {
            auto* tab = m.add_tabinfos();
            for (const auto& g : t.goods) *tab->add_goodsinfos() = g;
            tab->set_tabname("tab " + std::to_string(++n));
            tab->set_desctype(static_cast<pto::shop::ExchangeShopDescType>(t.descType));
            tab->set_desc(t.desc);
            if (t.end) tab->set_endstamp(*t.end);
            for (uint32_t id : t.orders) tab->add_itemorders(id);
        }
        tresk::testsupport::deliverEncoded(m);
    }
    static void change(const pto::shop::Goods& g) {
        pto::shop::SExchangeShopChange m;
        *m.mutable_goodsinfo() = g;
        tresk::testsupport::deliverEncoded(m);
    }
    static std::string tips(NewStoreExchange* p) { return textAt(p->getRoot(), "Page/Tips"); }
    static size_t rowCount(NewStoreExchange* p) { return p->getGoodsList()->getItems().size(); }
    engine::Node* panel() const { return view() != nullptr ? view()->getChildByName(NewStoreExchange::kPanelName) : nullptr; }
};

TEST_F(StoreExchangePageTest, ShowsAtMostSixTabsAndHidesTheButtonsOfMissingOnes) {
    struct Case {
        int tabs;
        int shown;
    };
    for (const Case& k : {Case{8, 6}, Case{3, 3}}) {
        record(std::vector<Tab>(static_cast<size_t>(k.tabs), Tab{{exGoods(1)}}));
        NewStoreExchange* p = exchangePage();
        ASSERT_NE(p, nullptr);
        for (int i = 1; i <= 6; ++i) {
            const std::string button = "Page/TabBar/Tab_" + std::to_string(i);
            EXPECT_EQ(shownAt(p->getRoot(), button), i <= k.shown) << k.tabs << " " << i;
            if (i <= k.shown) {
                EXPECT_EQ(textAt(p->getRoot(), button + "/Tag_Down"), "tab " + std::to_string(i));
            }
        }
        // The first tab has the chosen look.
        EXPECT_FALSE(usable(p->getRoot(), "Page/TabBar/Tab_1"));
        EXPECT_TRUE(shownAt(p->getRoot(), "Page/TabBar/Tab_1/Tag_Down"));
        EXPECT_FALSE(shownAt(p->getRoot(), "Page/TabBar/Tab_1/Tag"));
        tap(p->getRoot(), "Page/TabBar/Tab_3");
        EXPECT_EQ(p->getCurrentTab(), 2);
        EXPECT_TRUE(usable(p->getRoot(), "Page/TabBar/Tab_1"));
        tresk::testsupport::closeAsPress(scene->getChildByName(CStoreView::kName));
        h.step();
    }
}

TEST_F(StoreExchangePageTest, NineGoodsGiveThreeRowsWithTheirMarksInOrder) {
    markettest::OwnedSkin owned;
    RoleInfoManager::s_Instance.m_selfInfo.level = 10;
    std::vector<pto::shop::Goods> list;
    for (int i = 1; i <= 9; ++i) list.push_back(exGoods(i, {kCoinItem, kHero}));
    list[1].set_limitnum(0);  // no limit: never sold out
    list[1].set_sellnums(50);
    list[2].set_limitnum(2);  // sold out
    list[2].set_sellnums(2);
    list[3] = exGoods(4, {kCoinItem}, owned.kItem);  // owned, with one cost item
    list[4].set_needlvl(11);                         // level before sold out and owned
    list[4].set_limitnum(1);
    list[4].set_sellnums(1);
    list[4].set_goodsitemid(owned.kItem);
    list[5].set_suggestlabel(pto::shop::SUGGEST_LABEL(2));  // discount without a figure
    list[6].set_suggestlabel(pto::shop::SUGGEST_LABEL(2));
    list[6].set_labelvar(30);
    record({Tab{list}});
    NewStoreExchange* p = exchangePage();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(rowCount(p), 3u);
    EXPECT_TRUE(p->slot(2, 1)->isVisible());
    for (int k = 2; k <= 4; ++k) EXPECT_FALSE(p->slot(2, k)->isVisible()) << k;
    EXPECT_EQ(p->slot(2, 1)->getTag(), storefill::kTagBase + 9);
    EXPECT_EQ(textAt(p->slot(0, 1), "Name"), "goods 1");

    struct Case {
        int row, k;
        const char* state;
    };
    const Case cases[] = {{0, 1, "plain"}, {0, 2, "plain"}, {0, 3, "sold out"}, {0, 4, "owned"}, {1, 1, "level"}};
    for (const Case& c : cases) {
        engine::Node* s = p->slot(c.row, c.k);
        const std::string state = c.state;
        EXPECT_EQ(shownAt(s, "Cost/List"), state == "plain") << c.row << c.k;
        EXPECT_EQ(shownAt(s, "Tag_back"), state == "sold out" || state == "owned") << c.row << c.k;
        EXPECT_EQ(shownAt(s, "Tag"), state == "sold out") << c.row << c.k;
        EXPECT_EQ(shownAt(s, "Tag_Get"), state == "owned") << c.row << c.k;
        EXPECT_EQ(shownAt(s, "Tag_Limit"), state == "level") << c.row << c.k;
    }
    EXPECT_EQ(textAt(p->slot(1, 1), "Tag_Limit"), "level 11");
    EXPECT_TRUE(shownAt(p->slot(1, 2), "Img_Discount"));
    EXPECT_EQ(textAt(p->slot(1, 2), "Img_Discount/Tag"), "sale");
    EXPECT_EQ(textAt(p->slot(1, 3), "Img_Discount/Tag"), "-30%");

    // Two cost cells from the template; one cost item is centred in the list's width.
    auto* costs = p->slot(0, 1)->getChildByPathAs<engine::ui::ListView>("Cost/List");
    ASSERT_EQ(costs->getItems().size(), 2u);
    EXPECT_EQ(textAt(costs->getItem(0), "Num"), "3");
    auto* single = p->slot(0, 4)->getChildByPathAs<engine::ui::ListView>("Cost/List");
    ASSERT_EQ(single->getItems().size(), 1u);
    EXPECT_FLOAT_EQ(single->getItem(0)->getContentSize().width, single->getContentSize().width);
    EXPECT_FLOAT_EQ(single->getItem(0)->getChildByName("Item")->getPosition().x, single->getContentSize().width / 2);

    // The coin bar: the tab's items with the owned counts.
    auto* coins = p->getRoot()->getChildByPathAs<engine::ui::ListView>("Page/CoinBar/List");
    ASSERT_EQ(coins->getItems().size(), 1u);
    EXPECT_EQ(coins->getItem(0)->getTag(), kCoinItem);
    EXPECT_EQ(textAt(coins->getItem(0), "Num"), "7");
    EXPECT_EQ(tips(p), "about");
}

TEST_F(StoreExchangePageTest, CountsDownToTheTabsEndAndStopsWhenNothingIsLeft) {
    struct Case {
        int64_t leftMs;
        const char* text;
    };
    const Case cases[] = {
        {ms(86400 + 3600 + 60 + 1), "451 1 1 1"},
        {ms(59 * 60 + 59), "453 59 59"},
        {500, "454 0"},
    };
    for (const Case& k : cases) {
        record({Tab{{exGoods(1)}, 2, "", nowMs() + k.leftMs}});
        NewStoreExchange* p = exchangePage();
        ASSERT_NE(p, nullptr);
        h.step();
        EXPECT_TRUE(p->isCountingDown());
        EXPECT_EQ(tips(p), k.text) << k.leftMs;
        tresk::testsupport::closeAsPress(scene->getChildByName(CStoreView::kName));
        h.step();
    }
    record({Tab{{exGoods(1)}, 2, "", nowMs() + ms(5)}, Tab{{exGoods(2)}, 0}, Tab{{exGoods(3)}, 1, "plain words"}});
    NewStoreExchange* p = exchangePage();
    ASSERT_NE(p, nullptr);
    h.step();
    EXPECT_EQ(tips(p), "454 5");
    // A tab without a description kind keeps the countdown running.
    tap(p->getRoot(), "Page/TabBar/Tab_2");
    EXPECT_TRUE(p->isCountingDown());
    at(kStart + 5);
    h.step();
    EXPECT_FALSE(p->isCountingDown());
    EXPECT_EQ(tips(p), "454 5");
    // A text tab stops it and shows its words.
    record({Tab{{exGoods(1)}, 2, "", nowMs() + ms(100)}, Tab{{exGoods(3)}, 1, "plain words"}});
    tap(p->getRoot(), "Page/TabBar/Tab_1");
    EXPECT_TRUE(p->isCountingDown());
    tap(p->getRoot(), "Page/TabBar/Tab_2");
    EXPECT_FALSE(p->isCountingDown());
    EXPECT_EQ(tips(p), "plain words");
}

TEST_F(StoreExchangePageTest, AGoodsChangeRedrawsTheCurrentTabInPlace) {
    markettest::OwnedSkin owned;
    record({Tab{{exGoods(1), exGoods(2)}}, Tab{{exGoods(2), exGoods(5)}}});
    NewStoreExchange* p = exchangePage();
    ASSERT_NE(p, nullptr);
    engine::Node* s = p->slot(0, 2);
    setBalance(kCoinItem, 9);
    pto::shop::Goods now = exGoods(2, {kCoinItem}, owned.kItem);
    change(now);
    // Drawn as a tab built now draws it: owned, no price, the owned mark.
    EXPECT_TRUE(shownAt(s, "Tag_back"));
    EXPECT_FALSE(shownAt(s, "Cost/List"));
    EXPECT_TRUE(shownAt(s, "Tag_Get"));
    EXPECT_EQ(p->slot(0, 2), s);  // not rebuilt
    auto* coins = p->getRoot()->getChildByPathAs<engine::ui::ListView>("Page/CoinBar/List");
    EXPECT_EQ(textAt(coins->getItem(0), "Num"), "9");
    // Another tab's goods: the grid stays, the held counts are drawn as the store holds them.
    setBalance(kCoinItem, 11);
    pto::shop::Goods other = exGoods(5);
    other.set_limitnum(1);
    other.set_sellnums(1);
    change(other);
    EXPECT_EQ(textAt(coins->getItem(0), "Num"), "11");
    EXPECT_EQ(p->slot(0, 2), s);
    EXPECT_TRUE(shownAt(s, "Tag_Get"));
}

// The own level that reaches a goods' need while the page is up unlocks its slot in place, as a
// page opened then shows it.
TEST_F(StoreExchangePageTest, TheOwnLevelReachingAGoodsNeedUnlocksItsSlot) {
    RoleInfoManager::s_Instance.m_selfInfo.level = 10;
    pto::shop::Goods locked = exGoods(1);
    locked.set_needlvl(11);
    record({Tab{{locked}}});
    NewStoreExchange* p = exchangePage();
    ASSERT_NE(p, nullptr);
    engine::Node* s = p->slot(0, 1);
    ASSERT_TRUE(shownAt(s, "Tag_Limit"));
    ASSERT_FALSE(shownAt(s, "Cost/List"));
    RoleInfoManager::s_Instance.m_selfInfo.level = 11;
    data::fireEvent(&LogicEventSystem::RoleLevelInfoUpdate);
    EXPECT_FALSE(shownAt(s, "Tag_Limit"));
    EXPECT_TRUE(shownAt(s, "Cost/List"));
    EXPECT_EQ(p->slot(0, 1), s);
}

// A card got while the page is open: the enhance store's event redraws the owned marks in
// place, the grid kept.
TEST_F(StoreExchangePageTest, ACardGotWhileOpenMarksItsSlotOwnedInPlace) {
    markettest::OwnedSkin skin;
    skin.got = false;
    record({Tab{{exGoods(1), exGoods(2, {kCoinItem}, skin.kItem)}}});
    NewStoreExchange* p = exchangePage();
    ASSERT_NE(p, nullptr);
    engine::Node* s = p->slot(0, 2);
    EXPECT_TRUE(shownAt(s, "Cost/List"));
    EXPECT_FALSE(shownAt(s, "Tag_Get"));
    skin.got = true;
    EnhanceInfoUpdateEventArgs args;
    args.configId = skin.card.Id;
    data::fireEvent(&LogicEventSystem::EnhanceInfoUpdate, args);
    EXPECT_EQ(p->slot(0, 2), s);
    EXPECT_FALSE(shownAt(s, "Cost/List"));
    EXPECT_TRUE(shownAt(s, "Tag_Get"));
    EXPECT_FALSE(shownAt(p->slot(0, 1), "Tag_Get"));
}

// A reconnect's item sync lists every item held: with no count changed the open page is left as
// it was drawn; a count that changed is drawn again where it shows, the grid kept.
TEST_F(StoreExchangePageTest, AnItemSyncRedrawsTheHeldCountsOnlyWhenOneChanged) {
    ItemManager::s_pItemManager.init();
    record({Tab{{exGoods(1), exGoods(2)}}});
    NewStoreExchange* p = exchangePage();
    ASSERT_NE(p, nullptr);
    engine::Node* s = p->slot(0, 2);
    auto* coins = p->getRoot()->getChildByPathAs<engine::ui::ListView>("Page/CoinBar/List");
    ASSERT_NE(coins, nullptr);
    ASSERT_EQ(textAt(coins->getItem(0), "Num"), "7");
    auto sync = [](uint32_t count) {
        pto::backpack::SSynItem m;
        auto* held = m.add_info();
        held->set_itemid(kCoinItem);
        held->set_itemnum(count);
        tresk::testsupport::deliverEncoded(m);
    };
    // A mark of what was drawn: only a redraw writes over it.
    nodes::setTextAt(coins->getItem(0), "Num", "drawn");
    sync(7);
    EXPECT_EQ(textAt(coins->getItem(0), "Num"), "drawn");
    sync(2);
    EXPECT_EQ(textAt(coins->getItem(0), "Num"), "2");
    EXPECT_EQ(p->slot(0, 2), s);
    ItemManager::s_pItemManager.unregisterHandlers();
}

TEST_F(StoreExchangePageTest, AReplacedRecordOrAnUnknownIndexRebuildsTheTabInsteadOfMarkingAnotherSlot) {
    record({Tab{{exGoods(1), exGoods(2)}}});
    NewStoreExchange* p = exchangePage();
    ASSERT_NE(p, nullptr);
    engine::Node* before = p->slot(0, 1);
    // The new record comes without an event: slot 1 still shows goods 1.
    record({Tab{{exGoods(7), exGoods(1), exGoods(2)}}});
    pto::shop::Goods gone = exGoods(7);
    gone.set_limitnum(1);
    gone.set_sellnums(1);
    change(gone);
    ASSERT_NE(p->slot(0, 1), before);
    EXPECT_EQ(p->slot(0, 1)->getTag(), storefill::kTagBase + 7);
    EXPECT_TRUE(shownAt(p->slot(0, 1), "Tag"));
    EXPECT_FALSE(shownAt(p->slot(0, 2), "Tag"));
    EXPECT_EQ(p->slot(0, 3)->getTag(), storefill::kTagBase + 2);
    // An index past the tab's goods.
    Int2Args args;
    args.value1 = 0;
    args.value2 = 40;
    Singleton<LogicEventSystem>::ms_Singleton->ExchangeShopUpdate->FireEvent(engine::doors::key(), args, true);
    EXPECT_EQ(rowCount(p), 1u);
    EXPECT_EQ(p->slot(0, 1)->getTag(), storefill::kTagBase + 7);
}

TEST_F(StoreExchangePageTest, ASlotOpensThePopupForItsGoodsAndAnUnknownOneOpensNothing) {
    record({Tab{{exGoods(1), exGoods(2)}}});
    NewStoreExchange* p = exchangePage();
    ASSERT_NE(p, nullptr);
    tresk::testsupport::asPressOf(p, [&] { p->onClickItemButton(99); });
    EXPECT_EQ(panel(), nullptr);
    tap(p->slot(0, 2), "Back");
    auto* popup = dynamic_cast<ActivityExchangePanel*>(panel());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->mode(), ActivityExchangePanel::kGoods);
    // Opened on the tab and the goods' id: a copy made again from its record shows the same goods.
    tresk::testsupport::expectCopyDrawsAsWindow(popup, p);
    tresk::testsupport::asPressOf(p, [&] { p->onClickItemButton(1); });
    int panels = 0;
    for (engine::Node* c : view()->getChildren()) panels += c->getName() == NewStoreExchange::kPanelName;
    EXPECT_EQ(panels, 1);
}

TEST_F(StoreExchangePageTest, SlotTagsKeepTheirIdsInsideTheIntRange) {
    // Tags are the id plus the base, as the buy page's are; an id past that gets none and a
    // tap on its slot opens nothing.
    struct Case {
        int id;
        int tag;
        bool opens;
    };
    const Case cases[] = {
        {0, storefill::kTagBase, true},
        {5, storefill::kTagBase + 5, true},
        {INT32_MAX - storefill::kTagBase, INT32_MAX, true},
        {INT32_MAX - storefill::kTagBase + 1, 0, false},
        {INT32_MAX, 0, false},
        {-1, storefill::kTagBase - 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        record({Tab{{exGoods(c.id)}}});
        NewStoreExchange* p = exchangePage();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->slot(0, 1)->getTag(), c.tag);
        tap(p->slot(0, 1), "Back");
        auto* popup = dynamic_cast<ActivityExchangePanel*>(panel());
        EXPECT_EQ(popup != nullptr, c.opens);
        if (popup != nullptr) {
            EXPECT_EQ(popup->root()->getChildByPath("Root/Wnd/Main/Btn_Get")->getTag(), c.id);
        }
        tresk::testsupport::closeAsPress(scene->getChildByName(CStoreView::kName));
        h.step();
    }
}

// A coin cell opens the lobby's item detail on its item, as every other window opens it.
TEST_F(StoreExchangePageTest, ACoinCellOpensTheLobbysItemDetailOnItsItem) {
    struct Details : ui::neighbours::LobbyJumpCalls {
        std::vector<int> opened;
        void openItemDetail(int itemId) override { opened.push_back(itemId); }
    } details;
    using Jumps = ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>;
    ui::neighbours::LobbyJumpCalls* previous = Jumps::swap(&details);
    record({Tab{{exGoods(1)}}});
    NewStoreExchange* p = exchangePage();
    ASSERT_NE(p, nullptr);
    auto* coins = p->getRoot()->getChildByPathAs<engine::ui::ListView>("Page/CoinBar/List");
    ASSERT_EQ(coins->getItems().size(), 1u);
    const engine::Size& sz = coins->getItem(0)->getContentSize();
    h.tap(coins->getItem(0)->convertToWorldSpace(engine::Vec2(sz.width / 2, sz.height / 2)));
    EXPECT_EQ(details.opened, (std::vector<int>{kCoinItem}));
    Jumps::swap(previous);
}

// A record that comes or changes while the page is up draws the page as one opened then on the
// tab the player chose: the tab buttons, the grid, the coin bar and the tip line. The buttons
// were drawn at the opening only, so tabs that came later stayed hidden and tabs gone stayed up.
TEST_F(StoreExchangePageTest, ARecordThatComesOrChangesWhileUpDrawsThePageAsOneOpenedThen) {
    const std::vector<Tab> three = {Tab{{exGoods(1)}}, Tab{{exGoods(2), exGoods(3)}}, Tab{{exGoods(4)}}};
    Tab changed{{exGoods(5), exGoods(2), exGoods(6), exGoods(7), exGoods(8)}, 1, "other words"};
    changed.orders = {kCoinItem, kHero};
    struct Case {
        const char* what;
        std::vector<Tab> first;  // none: no record at the opening
        int chosen;
        std::vector<Tab> then;
    };
    const Case cases[] = {
        {"a record after the opening", {}, 0, three},
        {"the chosen tab's goods, coins and words changed", three, 1, {three[0], changed}},
        {"the chosen tab gone", three, 2, {three[0]}},
        {"tabs added", {three[0]}, 0, three},
    };
    for (const Case& k : cases) {
        if (!k.first.empty()) record(k.first);
        NewStoreExchange* p = exchangePage();
        ASSERT_NE(p, nullptr) << k.what;
        if (k.chosen > 0) tap(p->getRoot(), "Page/TabBar/Tab_" + std::to_string(k.chosen + 1));
        record(k.then);
        for (int i = 1; i <= NewStoreExchange::kTabCount; ++i)
            EXPECT_EQ(shownAt(p->getRoot(), "Page/TabBar/Tab_" + std::to_string(i)), i <= static_cast<int>(k.then.size()))
                << k.what << ": tab " << i;
        engine::RefPtr<NewStoreExchange> fresh;
        tresk::testsupport::asOpeningOf("NewStoreExchange", [&] {
            fresh = engine::RefPtr<NewStoreExchange>(
                dynamic_cast<NewStoreExchange*>(StorePageMakers::make(StorePageMakers::kExchange)));
            if (fresh) fresh->initPage(k.chosen);
        });
        ASSERT_NE(fresh.get(), nullptr);
        // The page's own nodes: the store window fades its pages in as a whole.
        std::string named;
        for (const tresk::testkit::DrawDifference& d : tresk::testkit::compareDrawn(
                 tresk::testkit::drawnOf(p->getRoot()), tresk::testkit::drawnOf(fresh->getRoot()), {}))
            named += "\n  " + d.path + ": the page '" + d.aged + "', one opened now '" + d.fresh + "'";
        EXPECT_TRUE(named.empty()) << k.what << named;
        tresk::testsupport::closeAsPress(scene->getChildByName(CStoreView::kName));
        h.step();
    }
}

TEST_F(StoreExchangePageTest, WithoutARecordEveryTabIsHiddenAndNothingOpens) {
    NewStoreExchange* p = exchangePage(2);
    ASSERT_NE(p, nullptr);
    for (int i = 1; i <= 6; ++i) EXPECT_FALSE(shownAt(p->getRoot(), "Page/TabBar/Tab_" + std::to_string(i)));
    EXPECT_EQ(rowCount(p), 0u);
    tresk::testsupport::asPressOf(p, [&] { p->onClickItemButton(1); });
    EXPECT_EQ(panel(), nullptr);
    EXPECT_EQ(NewStoreExchange::getItemPrice(1, 2, "10|20|30"), 50);
}

}  // namespace
}  // namespace storepagestest
