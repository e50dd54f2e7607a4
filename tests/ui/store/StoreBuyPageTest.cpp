// The store's buy page: tabs by item type, rows of four, the price in force and the state
// marks, the two discount checks before the dialog opens, the commodity the store opens on,
// and the page as the store window makes it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fstream>

#include "engine/media/SpriteFrame.h"
#include "engine/ui/Controls.h"
#include "tests/ui/store/MarketFixture.h"
#include "tests/ui/store/StoreBuyFixture.h"
#include "testkit/AppWays.h"

namespace storebuytest {
namespace pagetests {

// Feeds offers, discounts and labels to the store, opens the buy page inside the store window, and
// reads back its tab lists and slots. The page works on lists it filled at a known page time,
// while the store and the clock move on, so several tests change one side and check that a tap
// notices the difference. A tap that finds the lists out of date rebuilds them, and only the next
// one opens the dialog. The item types set up in the fixture decide which tab an offer lands on.
constexpr int kPet = 300110, kType12 = 400110, kType15 = 500110, kType14 = 600110, kListed = 800110,
              kUnlisted = 900110;

class StoreBuyPageTest : public StoreBuyTest {
protected:
    StoreBuyPageTest() {
        item(kHero, 2);
        item(kSkin, 18);
        item(kPet, 16);
        item(kType12, 12);
        item(kType15, 15);
        item(kType14, 14);
        // This item and kUnlisted share type 7 and differ only in the last argument. Only this one
        // reaches a tab, the seventh, so the type alone does not decide there.
        item(kListed, 7, 0, true);
        item(kUnlisted, 7);
    }
    static std::vector<int> ids(const std::vector<Commodity>& list) {
        std::vector<int> out;
        for (const Commodity& c : list) out.push_back(c.id);
        return out;
    }
};

// Types 2, 18, 16, 12, 15 and 14 fill tabs 0 to 5 in that order. Commodities 8, 9 and 10 land on
// no tab: an unlisted item, item 0 and an item without a record. Commodity 11 comes before 1
// because its buy order of 5 is higher.
TEST_F(StoreBuyPageTest, CommoditiesGoToTheTabOfTheirFirstItemsType) {
    shopInfo({{1, kHero, 10}, {2, kSkin, 10}, {3, kPet, 10}, {4, kType12, 10}, {5, kType15, 10}, {6, kType14, 10},
              {7, kListed, 10}, {8, kUnlisted, 10}, {9, 0, 10}, {10, kNoRecord, 10}, {11, kHero, 20, 2, 1, 0, 5},
              // No normal price, and an id whose slot tag leaves the int range: never listed.
              {12, kHero, -1}, {2147483647, kHero, 10}});
    CNewStoreBuyView* page = buyPage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->isBuilt());
    const std::vector<std::vector<int>> expected = {{11, 1}, {2}, {3}, {4}, {5}, {6}, {7}};
    for (int tab = 0; tab < CNewStoreBuyView::kTabCount; ++tab) EXPECT_EQ(ids(page->tabList(tab)), expected[tab]) << tab;
    EXPECT_TRUE(h.logs.contains("commodity 12 left out"));
    EXPECT_TRUE(h.logs.contains("commodity 2147483647 left out"));
}

TEST_F(StoreBuyPageTest, RowsOfFourInBuyOrderWithTheTabsButtons) {
    std::vector<Offer> offers;
    // The buy order is i % 3, so 2, 5 and 8 have the highest value and come first, then 1, 4 and 7
    // with 1, and 3, 6 and 9 with 0. Within equal values the lower id leads.
    for (int i = 1; i <= 9; ++i) offers.push_back({i, kHero, 10 * i, 2, 4294967295u, 0, static_cast<uint32_t>(i % 3)});
    shopInfo(offers);
    CNewStoreBuyView* page = buyPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(rows(page), 3);
    EXPECT_EQ(ids(page->tabList(0)), (std::vector<int>{2, 5, 8, 1, 4, 7, 3, 6, 9}));
    // The slot's tag carries the commodity id shifted by 10001, so offer 2 has tag 10003. An id
    // too close to the int's end could not be shifted and is left out of the lists.
    EXPECT_EQ(slot(page, 0, 1)->getTag(), 2 + 10001);
    EXPECT_EQ(textAt(slot(page, 0, 1), "Name"), "offer 2");
    EXPECT_EQ(price(slot(page, 0, 2)), "50");
    EXPECT_TRUE(slot(page, 2, 1)->isVisible());
    // Nine offers need three rows of four, and the last row has one offer. Its three spare slots
    // must be hidden, or they would stand there as empty offers.
    for (int n = 2; n <= 4; ++n) EXPECT_FALSE(slot(page, 2, n)->isVisible()) << n;
    // The button of the current tab is the one that cannot be pressed; after the switch below the
    // two buttons trade places.
    EXPECT_FALSE(usable(page->getRoot(), "Page_2/TabBar/Tab_1"));
    EXPECT_TRUE(usable(page->getRoot(), "Page_2/TabBar/Tab_2"));

    h.step(0.5f);  // the store window brings the page in
    tap(page->getRoot(), "Page_2/TabBar/Tab_2");
    EXPECT_EQ(page->getCurrentTab(), 1);
    EXPECT_EQ(rows(page), 0);
    EXPECT_FALSE(usable(page->getRoot(), "Page_2/TabBar/Tab_2"));
    EXPECT_TRUE(usable(page->getRoot(), "Page_2/TabBar/Tab_1"));
}

TEST_F(StoreBuyPageTest, SoldOutWinsOverOwnedAndADiscountAtItsMaximumShowsTheNormalPrice) {
    markettest::OwnedSkin owned;  // item 700110 of type 12: the fourth tab
    const int64_t now = ms(kStart);
    // Commodity 1 is both owned and bought 3 times out of 3, and must show only the sold-out mark.
    // Commodity 3 has used 2 of 2 discounted units and returns to 100, while commodity 4 has used
    // 1 of 2 and still costs 60.
    shopInfo({{1, owned.kItem, 100, 2, 3, 3}, {2, owned.kItem, 100}, {3, kType12, 100}, {4, kType12, 100}},
             {{3, 60, now - 1000, now + 1000, 2u, 2}, {4, 60, now - 1000, now + 1000, 1u, 2}});
    CNewStoreBuyView* page = buyPage(3);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(ids(page->tabList(3)), (std::vector<int>{1, 2, 3, 4}));
    struct Case {
        int n;
        bool price, soldOut, owned;
        const char* shown;
    };
    for (const Case& k : {Case{1, false, true, false, "100"}, Case{2, false, false, true, "100"},
                          Case{3, true, false, false, "100"}, Case{4, true, false, false, "60"}}) {
        engine::Node* s = slot(page, 0, k.n);
        EXPECT_EQ(shownAt(s, "Cost/Num"), k.price) << k.n;
        EXPECT_EQ(shownAt(s, "Cost/Icon"), k.price) << k.n;
        EXPECT_EQ(shownAt(s, "Cost/Tag"), k.soldOut) << k.n;
        EXPECT_EQ(shownAt(s, "Cost/Tag_Get"), k.owned) << k.n;
        EXPECT_EQ(shownAt(s, "Cost/Tag_back"), !k.price) << k.n;
        EXPECT_FALSE(shownAt(s, "Cost/Tag_Limit")) << k.n;
        // The price text is filled in even where a mark hides it: the first two slots still read
        // 100 although their Cost/Num is not shown.
        EXPECT_EQ(price(s), k.shown) << k.n;
    }
}

// The discount ends 5 seconds after the page was filled and the tap comes at 10. Opening now would
// offer 100 where the slot says 60, so the tap drops the discount from the store, refills the page
// and takes the new time as its page time.
TEST_F(StoreBuyPageTest, ATapAfterTheDiscountEndedRebuildsInsteadOfOpening) {
    const int64_t now = ms(kStart);
    shopInfo({{1, kHero, 100}}, {{1, 60, now - 1000, now + 5000}});
    CNewStoreBuyView* page = buyPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(price(slot(page, 0, 1)), "60");
    at(kStart + 10);
    tapSlot(page, 0, 1);
    EXPECT_EQ(tipText(), "T10717");
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(CStoreDataInfoMgr::Instance()->getCommodityForID(1).discountPrices.empty());
    EXPECT_TRUE(CStoreDataInfoMgr::Instance()->m_discountIds.empty());
    EXPECT_TRUE(page->tabList(0).front().discountPrices.empty());
    EXPECT_EQ(page->getPageTime(), ms(kStart + 10));
    EXPECT_EQ(price(slot(page, 0, 1)), "100");
    // Now the lists agree with the store: the next tap opens.
    tapSlot(page, 0, 1);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(textAt(dialog()->getRoot(), "Root/Wnd/Main/Btn_Buy/Cost/Num"), "100");
}

// The discount starts 100 seconds in and the clock goes to 200. Time alone does not refill the
// page; the tap compares the price in force now with that at the page's time, and only then does
// 60 appear.
TEST_F(StoreBuyPageTest, ADiscountBegunWhileThePageIsOpenRebuildsOnTheFirstTap) {
    const int64_t now = ms(kStart);
    shopInfo({{1, kHero, 100}}, {{1, 60, now + 100000, now + 900000}});
    CNewStoreBuyView* page = buyPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(price(slot(page, 0, 1)), "100");
    at(kStart + 200);
    EXPECT_EQ(price(slot(page, 0, 1)), "100");  // not refilled yet
    tapSlot(page, 0, 1);
    EXPECT_EQ(tipText(), "T10717");
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(price(slot(page, 0, 1)), "60");
    tapSlot(page, 0, 1);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(textAt(dialog()->getRoot(), "Root/Wnd/Main/Btn_Buy/Cost/Num"), "60");
}

TEST_F(StoreBuyPageTest, TheStoreOpensItsCommodityAQuarterSecondLaterOnlyOnTheRequestedTab) {
    shopInfo({{1, kHero, 100}, {2, kSkin, 100}});
    CNewStoreBuyView* page = buyPage(0, 1);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(dialog(), nullptr);
    h.step(0.1f);
    EXPECT_EQ(dialog(), nullptr);
    // Together with the step before this makes 0.3 seconds, just past the quarter second; at 0.1
    // the dialog must not be there yet.
    h.step(0.2f);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->getItemId(), kHero);

    tresk::testsupport::closeAsPress(scene->getChildByName(CStoreView::kName));
    // The commodity exists but belongs to another tab than the one requested. The page must
    // neither switch tabs nor open the dialog, even after the delay has passed.
    page = buyPage(0, 2);  // the skin is on tab 1
    ASSERT_NE(page, nullptr);
    h.step(0.3f);
    EXPECT_EQ(dialog(), nullptr);
}

TEST_F(StoreBuyPageTest, ASecondOpeningReplacesTheDialogAndOutsideTheLobbyNothingOpens) {
    shopInfo({{1, kHero, 100}, {2, kHero, 200}});
    CNewStoreBuyView* page = buyPage();
    ASSERT_NE(page, nullptr);
    tapSlot(page, 0, 1);
    tapSlot(page, 0, 2);
    EXPECT_EQ(dialogs(), 1);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(textAt(dialog()->getRoot(), "Root/Wnd/Main/Btn_Buy/Cost/Num"), "200");
    // An id the store does not hold must leave the open dialog as it is, still on commodity 2 at
    // 200, and not close or empty it.
    tresk::testsupport::asPressOf(page, [&] { page->onClickItemButton(77); });  // not in the store
    EXPECT_EQ(textAt(dialog()->getRoot(), "Root/Wnd/Main/Btn_Buy/Cost/Num"), "200");

    tresk::testsupport::closeAsPress(dialog());
    struct Elsewhere : data::SceneManagerSlot {
        int currentSceneType() override { return 2; }
    } elsewhere;
    auto* previous = korvo_util::Neighbour<data::SceneManagerSlot>::swap(&elsewhere);
    tapSlot(page, 0, 1);
    // Elsewhere is a local object, so the slot gets its previous holder back right after the tap,
    // before any check runs; otherwise the slot would point to a dead object once the test ends.
    korvo_util::Neighbour<data::SceneManagerSlot>::swap(previous);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(tipText(), "");
}

// The two values just outside the range 0 to 6. The page is made by hand here, without the store
// window, and initLayer must stop before it adds the root node.
TEST_F(StoreBuyPageTest, TabsOutsideZeroToSixBuildNothing) {
    for (int tab : {7, -1}) {
        CNewStoreBuyView* page = CNewStoreBuyView::create();
        scene->addChild(page);
        tresk::testsupport::asOpeningOf("CNewStoreBuyView", [&] { return page->initLayer(tab, -1); });
        EXPECT_FALSE(page->isBuilt()) << tab;
        EXPECT_EQ(page->getChildByName(CNewStoreBuyView::kRootName), nullptr) << tab;
        page->removeFromParentAndCleanup(true);
    }
}

TEST_F(StoreBuyPageTest, LabelsAndTheirPicturesByLanguage) {
    // The third list gives labels by commodity: 1 shows Img_Hot, 2 shows Img_Discount with its 35
    // percent, 3 shows Img_New and also has a special back. Label 7 is unknown, and slot 4 must
    // show no picture for it.
    shopInfo({{1, kHero, 10}, {2, kHero, 10}, {3, kHero, 10}, {4, kHero, 10}},
             {}, {{1, 1}, {2, 2, 35}, {3, 3, 0, "gold"}, {4, 7}});
    const std::string sheet = (h.scratchDir() / "labels.png").string();
    std::ofstream(sheet) << "picture";
    for (const char* name : {"hot_cn.png", "new_cn.png"})
        if (auto* frame = engine::SpriteFrame::create(sheet, engine::Rect(0, 0, 40, 20)))
            engine::SpriteFrameCache::getInstance().addSpriteFrame(frame, name);
    struct Case {
        int language;
        const char* hot;
        const char* fresh;
    };
    for (const Case& k : {Case{1, "", ""}, Case{0, "hot_cn.png", "new_cn.png"}, Case{2, "hot_cn.png", "new_cn.png"}}) {
        engine::setCurrentLanguage(k.language);
        // The store is closed and the page built again after the language is set, so that the
        // pictures are chosen under the new language.
        tresk::testsupport::closeAsPress(scene->getChildByName(CStoreView::kName));
        CNewStoreBuyView* page = buyPage();
        ASSERT_NE(page, nullptr);
        auto frame = [&](int n, const char* name) {
            auto* image = dynamic_cast<engine::ui::ImageView*>(slot(page, 0, n)->getChildByName(name));
            // A missing node, or one that is no image, gives its own text here, so it cannot pass
            // for an image that has no picture name.
            return image != nullptr ? image->getTextureFile() : std::string("<none>");
        };
        EXPECT_TRUE(shownAt(slot(page, 0, 1), "Img_Hot"));
        EXPECT_FALSE(shownAt(slot(page, 0, 1), "Img_New"));
        EXPECT_FALSE(shownAt(slot(page, 0, 1), "Img_Discount"));
        EXPECT_TRUE(shownAt(slot(page, 0, 2), "Img_Discount"));
        EXPECT_EQ(textAt(slot(page, 0, 2), "Img_Discount/Tag"), "-35%");
        EXPECT_TRUE(shownAt(slot(page, 0, 3), "Img_New"));
        EXPECT_TRUE(shownAt(slot(page, 0, 3), "Back_Special"));
        EXPECT_FALSE(shownAt(slot(page, 0, 1), "Back_Special"));
        for (const char* name : {"Img_Hot", "Img_New", "Img_Discount"}) EXPECT_FALSE(shownAt(slot(page, 0, 4), name));
        EXPECT_EQ(frame(1, "Img_Hot"), k.hot) << k.language;
        EXPECT_EQ(frame(3, "Img_New"), k.fresh) << k.language;
    }
    // The sprite frame cache is shared by the whole process, so the frames registered above are
    // taken out again for later tests.
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
}

TEST_F(StoreBuyPageTest, APurchaseReplyRebuildsTheLists) {
    shopInfo({{1, kHero, 10, 2, 2, 1}});
    CNewStoreBuyView* page = buyPage();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(shownAt(slot(page, 0, 1), "Cost/Tag"));
    // The second argument is the new total, not an increase: the count goes from 1 to 2, which
    // reaches the limit of 2 and brings up the sold-out mark without a new offer list.
    bought(1, 2, 0);
    EXPECT_EQ(page->tabList(0).front().boughtCount, 2);
    EXPECT_TRUE(shownAt(slot(page, 0, 1), "Cost/Tag"));
}

}  // namespace pagetests
}  // namespace storebuytest
