// The store's gold-house page: rows of four goods, the next unit's tier price, the state marks
// in their order, labels, refreshes in place, the requested item, and taps on slots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/DataStores.h"
#include "data/role/RoleInfoManager.h"
#include "data/StoreEvents.h"
#include "testkit/MonkeyChecks.h"
#include "tests/support/InsideAFrame.h"
#include "tests/ui/store/MarketFixture.h"
#include "tests/ui/store/StoreBuyFixture.h"

namespace storebuytest {
namespace goldtests {

using markettest::goods;

constexpr int kPiece = 110110;

class StoreGoldHouseTest : public StoreBuyTest {
protected:
    StoreGoldHouseTest() {
        item(kHero, 2);
        item(kPiece, 2, 3);
        setBalance(ItemManager::kCoin, 1000);
    }
    ~StoreGoldHouseTest() override { RoleInfoManager::s_Instance.m_selfInfo.level = 0; }

    static std::vector<pto::shop::Goods> numbered(int n, int itemId = kHero) {
        std::vector<pto::shop::Goods> list;
        for (int i = 1; i <= n; ++i) {
            pto::shop::Goods g = goods(i, "10", 0, 0, 2, itemId);
            g.set_sortweight(100 - i);
            list.push_back(g);
        }
        return list;
    }
};

TEST_F(StoreGoldHouseTest, FiveGoodsGiveTwoRowsAndTheStoreWindowShowsThePage) {
    goldHouse(numbered(5));
    CNewStoreGoldHouseView* page = goldPage();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(shownAt(page->getRoot(), "Page_2/TabBar"));
    EXPECT_EQ(rows(page), 2);
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(slot(page, 0, n)->getTag(), n + 10001) << n;
    EXPECT_TRUE(slot(page, 1, 1)->isVisible());
    for (int n = 2; n <= 4; ++n) EXPECT_FALSE(slot(page, 1, n)->isVisible()) << n;
    EXPECT_EQ(textAt(slot(page, 1, 1), "Name"), "goods 5");
    EXPECT_NE(page->getRoot()->getChildByPath("Page_2/CoinBar"), nullptr);
}

TEST_F(StoreGoldHouseTest, PricesTheNextUnitAndMarksLevelBeforeSoldOutBeforeOwned) {
    markettest::OwnedSkin owned;
    RoleInfoManager::s_Instance.m_selfInfo.level = 10;
    auto g = [](int id, int sold, int limit, int level = 0, int itemId = kHero) {
        pto::shop::Goods x = goods(id, "100|200|400", limit, sold, 2, itemId);
        x.set_needlvl(level);
        x.set_sortweight(100 - id);
        return x;
    };
    goldHouse({g(1, 0, 0), g(2, 1, 0), g(3, 2, 0), g(4, 7, 0),  // the tiers; no limit is never sold out
               g(5, 3, 3), g(6, 0, 0, 0, owned.kItem), g(7, 3, 3, 11, owned.kItem)});
    CNewStoreGoldHouseView* page = goldPage();
    ASSERT_NE(page, nullptr);
    struct Case {
        long row;
        int n;
        const char* price;
        const char* state;
    };
    const Case cases[] = {
        {0, 1, "100", "price"}, {0, 2, "200", "price"}, {0, 3, "400", "price"}, {0, 4, "400", "price"},
        {1, 1, "400", "sold out"}, {1, 2, "100", "owned"}, {1, 3, "400", "level"},
    };
    for (const Case& k : cases) {
        engine::Node* s = slot(page, k.row, k.n);
        const std::string state = k.state;
        EXPECT_EQ(price(s), k.price) << k.row << k.n;
        EXPECT_EQ(shownAt(s, "Cost/Num"), state == "price") << k.row << k.n;
        EXPECT_EQ(shownAt(s, "Cost/Icon"), state == "price") << k.row << k.n;
        EXPECT_EQ(shownAt(s, "Cost/Tag"), state == "sold out") << k.row << k.n;
        EXPECT_EQ(shownAt(s, "Cost/Tag_Get"), state == "owned") << k.row << k.n;
        EXPECT_EQ(shownAt(s, "Cost/Tag_back"), state == "sold out" || state == "owned") << k.row << k.n;
        EXPECT_EQ(shownAt(s, "Cost/Tag_Limit"), state == "level") << k.row << k.n;
    }
    EXPECT_EQ(textAt(slot(page, 1, 3), "Cost/Tag_Limit"), "level 11");
}

TEST_F(StoreGoldHouseTest, APieceCountChangeRefillsEveryRowInPlace) {
    goldHouse(numbered(6));
    CNewStoreGoldHouseView* page = goldPage();
    ASSERT_NE(page, nullptr);
    engine::ui::TableViewCell* first = page->getTable()->cellAtIndex(0);
    engine::ui::TableViewCell* second = page->getTable()->cellAtIndex(1);
    for (auto& g : market().m_goldHouseGoods) g.set_goodsname("renamed " + std::to_string(g.goodsid()));
    Int2Args args;
    args.value1 = kPiece;
    args.value2 = 3;
    data::fireEvent(&LogicEventSystem::PiecesInfoUpdate, args);
    EXPECT_EQ(page->getTable()->cellAtIndex(0), first);
    EXPECT_EQ(page->getTable()->cellAtIndex(1), second);
    EXPECT_EQ(textAt(slot(page, 0, 1), "Name"), "renamed 1");
    EXPECT_EQ(textAt(slot(page, 1, 2), "Name"), "renamed 6");
}

// A refill in place fills the rows in view and makes no cell for a row out of view: the page
// draws as one built now, which lays cells for its view alone.
TEST_F(StoreGoldHouseTest, ARefillInPlaceFillsOnlyTheRowsInView) {
    goldHouse(numbered(40));
    CNewStoreGoldHouseView* page = goldPage();
    ASSERT_NE(page, nullptr);
    engine::ui::TableView* table = page->getTable();
    auto laid = [&] {
        std::vector<long> in;
        for (long i = 0; i < rows(page); ++i)
            if (table->cellAtIndex(i) != nullptr) in.push_back(i);
        return in;
    };
    const std::vector<long> before = laid();
    ASSERT_FALSE(before.empty());
    ASSERT_LT(before.size(), static_cast<size_t>(rows(page)));  // the list runs past the view
    const size_t children = table->getContainer()->getChildrenCount();
    data::fireEvent(&LogicEventSystem::StoreOpenNotice);
    EXPECT_EQ(laid(), before);
    EXPECT_EQ(table->getContainer()->getChildrenCount(), children);
}

// A card got while the page is open: the enhance store's event refills the slots, so the price
// gives way to the owned mark without waiting for the goods to be sent anew.
TEST_F(StoreGoldHouseTest, ACardGotWhileOpenTurnsItsSlotToOwned) {
    markettest::OwnedSkin skin;
    skin.got = false;
    pto::shop::Goods g = goods(1, "100", 0, 0, 2, skin.kItem);
    goldHouse({g});
    CNewStoreGoldHouseView* page = goldPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(shownAt(slot(page, 0, 1), "Cost/Num"));
    EXPECT_FALSE(shownAt(slot(page, 0, 1), "Cost/Tag_Get"));
    skin.got = true;
    EnhanceInfoUpdateEventArgs args;
    args.configId = skin.card.Id;
    data::fireEvent(&LogicEventSystem::EnhanceInfoUpdate, args);
    EXPECT_FALSE(shownAt(slot(page, 0, 1), "Cost/Num"));
    EXPECT_TRUE(shownAt(slot(page, 0, 1), "Cost/Tag_Get"));
}

// The player's level moves while the page is open (a role sync, another account's): a goods'
// level mark follows it, as on a page opened then.
TEST_F(StoreGoldHouseTest, TheLevelMarkFollowsTheRoleSyncWhileOpen) {
    struct Case {
        const char* name;
        uint32_t before, after;
        bool lockedAfter;
    };
    const Case cases[] = {{"reached", 10, 11, false}, {"passed", 10, 30, false}, {"fell below", 11, 10, true},
                          {"still short", 5, 10, true}};
    for (const Case& c : cases) {
        RoleInfoManager::s_Instance.m_selfInfo.level = c.before;
        pto::shop::Goods g = goods(1, "100", 0, 0, 2, kHero);
        g.set_needlvl(11);
        goldHouse({g});
        CNewStoreGoldHouseView* page = goldPage();
        ASSERT_NE(page, nullptr) << c.name;
        ASSERT_EQ(shownAt(slot(page, 0, 1), "Cost/Tag_Limit"), c.before < 11) << c.name;
        pto::common::SSynRoleInfo role;
        role.set_isself(true);
        role.mutable_competiotioninfo()->set_level(c.after);
        tresk::testsupport::asHandlingOf("pto.common.SSynRoleInfo",
                                         [&] { RoleInfoManager::s_Instance.processSSynRoleInfo(role); });
        ASSERT_EQ(RoleInfoManager::s_Instance.m_selfInfo.level, c.after) << c.name;
        engine::Node* s = slot(page, 0, 1);
        EXPECT_EQ(shownAt(s, "Cost/Tag_Limit"), c.lockedAfter) << c.name;
        EXPECT_EQ(shownAt(s, "Cost/Num"), !c.lockedAfter) << c.name;
        EXPECT_EQ(shownAt(s, "Cost/Icon"), !c.lockedAfter) << c.name;
    }
}

// The gold house's table takes a list of another length: a logout's clear read inside a frame
// (the old account's rows must go) and a new answer with more goods.
TEST_F(StoreGoldHouseTest, AListOfAnotherLengthLaysTheTableOutAgain) {
    struct Case {
        const char* name;
        bool logout;
        int goodsAfter;
        long rowsAfter;
    };
    const Case cases[] = {{"a logout inside a frame", true, 0, 0}, {"a longer answer", false, 9, 3},
                          {"a shorter answer", false, 1, 1}};
    for (const Case& c : cases) {
        goldHouse(numbered(5));
        CNewStoreGoldHouseView* page = goldPage();
        ASSERT_NE(page, nullptr) << c.name;
        h.frames(40);
        ASSERT_TRUE(page->isVisible()) << c.name;  // the table check skips a hidden page
        ASSERT_EQ(rows(page), 2) << c.name;
        ASSERT_EQ(tresk::testkit::staleTables(view()), "") << c.name;
        if (c.logout) {
            ASSERT_EQ(tresk::testsupport::runInsideAFrame([] { data::DataStores::clearData(); }, [this] { h.step(); }), 1)
                << c.name;
        } else {
            goldHouse(numbered(c.goodsAfter));
        }
        h.frames(2);
        EXPECT_EQ(view()->pageContent(STORE_TAB_GOLD_HOUSE), page) << c.name;
        EXPECT_EQ(rows(page), c.rowsAfter) << c.name;
        EXPECT_EQ(tresk::testkit::staleTables(view()), "") << c.name;
        if (c.rowsAfter > 0) {
            EXPECT_EQ(textAt(slot(page, c.rowsAfter - 1, 1), "Name"), "goods " + std::to_string((c.rowsAfter - 1) * 4 + 1))
                << c.name;
        }
    }
}

TEST_F(StoreGoldHouseTest, AGoodsWithoutItemRecordSkipsOnlyItsPieceProgress) {
    std::vector<pto::shop::Goods> before = numbered(4, kPiece);
    goldHouse(before);
    CNewStoreGoldHouseView* page = goldPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(shownAt(slot(page, 0, 2), "Count"));
    engine::ui::TableViewCell* cell = page->getTable()->cellAtIndex(0);

    // A new list as the store window hands it on: the second goods has no item record.
    std::vector<pto::shop::Goods> after;
    for (int i = 0; i < 4; ++i) {
        pto::shop::Goods g = goods(20 + i, "10", 0, 0, 2, i == 1 ? kNoRecord : kHero);
        g.set_sortweight(100 - i);
        g.set_suggestlabel(pto::shop::SUGGEST_LABEL(i == 3 ? 1 : 0));
        after.push_back(g);
    }
    goldHouse(after);
    EXPECT_EQ(page->getTable()->cellAtIndex(0), cell);  // refreshed in place
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(slot(page, 0, n)->getTag(), 20 + n - 1 + 10001) << n;
        EXPECT_EQ(textAt(slot(page, 0, n), "Name"), "goods " + std::to_string(20 + n - 1)) << n;
        EXPECT_FALSE(shownAt(slot(page, 0, n), "Count")) << n;
    }
    EXPECT_TRUE(shownAt(slot(page, 0, 4), "Img_Hot"));
    EXPECT_TRUE(h.logs.contains("goods 21 has no item record"));
    tapSlot(page, 0, 3);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->getItemId(), kHero);
    EXPECT_EQ(textAt(dialog()->getRoot(), "Root/Wnd/Main/Btn_Buy/Cost/Num"), "10");
}

// The rows are reused: a discount sent without its value shows the tag as laid, never the value
// of the goods drawn in the slot before, as a page opened on the new list shows.
TEST_F(StoreGoldHouseTest, ADiscountWithoutItsValueShowsNoValueOfTheGoodsBefore) {
    auto listed = [](bool withValue) {
        std::vector<pto::shop::Goods> list = numbered(1);
        list[0].set_suggestlabel(pto::shop::SUGGEST_LABEL(2));
        if (withValue) list[0].set_labelvar(6);
        return list;
    };
    goldHouse(listed(true));
    CNewStoreGoldHouseView* page = goldPage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(shownAt(slot(page, 0, 1), "Img_Discount"));
    const std::string valued = textAt(slot(page, 0, 1), "Img_Discount/Tag");
    ASSERT_NE(valued, "");
    engine::ui::TableViewCell* cell = page->getTable()->cellAtIndex(0);

    goldHouse(listed(false));
    ASSERT_EQ(page->getTable()->cellAtIndex(0), cell);
    EXPECT_TRUE(shownAt(slot(page, 0, 1), "Img_Discount"));
    EXPECT_EQ(textAt(slot(page, 0, 1), "Img_Discount/Tag"), "") << "was " << valued;
}

TEST_F(StoreGoldHouseTest, OnlyListedGoodsAndTaggedSlotsOpenTheDialog) {
    goldHouse(numbered(2));
    CNewStoreGoldHouseView* page = goldPage();
    ASSERT_NE(page, nullptr);
    tresk::testsupport::asPressOf(page, [&] { page->onClickItemButton(99); });
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(h.logs.contains("goods 99 is not in the gold house"));
    slot(page, 0, 1)->setTag(10000);
    tapSlot(page, 0, 1);
    EXPECT_EQ(dialog(), nullptr);
    tapSlot(page, 0, 2);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(textAt(dialog()->getRoot(), "Root/Wnd/Main/Btn_Buy/Cost/Num"), "10");
    EXPECT_TRUE(sent.empty());
}

TEST_F(StoreGoldHouseTest, TheRequestedItemOpensAQuarterSecondAfterBuilding) {
    std::vector<pto::shop::Goods> list = numbered(2);
    list[1].set_goodsitemid(kPiece);
    goldHouse(list);
    CNewStoreGoldHouseView* page = goldPage(kPiece);
    ASSERT_NE(page, nullptr);
    h.step(0.1f);
    EXPECT_EQ(dialog(), nullptr);
    h.step(0.2f);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->getItemId(), kPiece);
}

}  // namespace goldtests
}  // namespace storebuytest
