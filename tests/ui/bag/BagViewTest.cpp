/*
 * Tests the backpack window, its count dialog and its quick sale against the real item and card
 * stores. Most tests register rows, sync counts, open the window, touch a button, and then read
 * the drawn nodes, the neighbours' log, the toast or the messages sent. Sending succeeds after
 * h.connect(); a test that leaves it out meets the refusal path. Several tests run rounds in a
 * loop, and these must release the bag and clear the log or toast themselves, because the fixture
 * cleans up once per test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/base/DoorKeyRing.h"
#include "logic/logic.pb.h"
#include "tests/ui/bag/BagViewFixture.h"
#include "ui/features/bag/BagOrder.h"
#include "ui/features/bag/BagQuikeSellView.h"
#include "tests/support/RecordCopy.h"
#include "ui/features/bag/BagUseView.h"
#include "testkit/AppWays.h"

namespace bagviewtest {
namespace {

using engine::ui::TouchEventType;
using Ids = std::vector<int>;

// A dozen items: types 1, 3, 7, 8 and others, weights that decide and ties by id.
class BagLists : public BagViewTest {
protected:
    // Types 8, 9 and 2 get no weight on purpose, and neither do sub-types 13 and 40, so those
    // items fall back to the order of their ids.
    BagLists() {
        typeWeight(1, 50);
        typeWeight(3, 10);
        typeWeight(7, 30);
        subWeight(11, 5);
        subWeight(12, 9);
        row(1010110, 1, 11);
        row(1020110, 1, 12);
        row(1030110, 1, 11);
        // The three pieces carry 2, 5 and 5 in the fifth field, so the last two can be told apart
        // by count alone.
        row(3010110, 3, 40, 2);
        row(3020110, 3, 40, 5);
        row(3030110, 3, 40, 5);
        row(7010110, 7, 11);
        row(8010110, 8, 13);
        row(8020110, 8, 13);
        row(9010110, 9, 13);
        // Type 2 in spite of an id starting with 9: tabs go by the row's type, so this item
        // appears in tab 0 and in none of the typed tabs.
        row(9020110, 2, 11);
        row(9030110, 1, 11, 0, 0, 0, false);  // not shown in the backpack
        // Piece 3010110 has the largest count, 9, and still comes last in its tab, because its
        // fifth field is the smallest. 3030110 beats 3020110 by 4 to 1.
        sync({{1010110, 1}, {1020110, 2}, {1030110, 3}, {3010110, 9}, {3020110, 1}, {3030110, 4}, {7010110, 1},
              {8010110, 1}, {8020110, 1}, {9010110, 1}, {9020110, 1}, {9030110, 1}});
    }
};

// Twelve items are synced and tab 0 lists eleven, as one row is kept out of the bag. Within tab 0
// the pieces stand by id; their own order applies in tab 2 alone.
TEST_F(BagLists, EachTabListsItsTypeInItsOrder) {
    open();
    // Tab 0: type weight 50 (sub 12 before 11, then ids), 30, 10; no weight last, by id.
    EXPECT_EQ(bag->getTabList(0), (Ids{1020110, 1010110, 1030110, 7010110, 3010110, 3020110, 3030110, 8010110,
                                       8020110, 9010110, 9020110}));
    // Sub-type 12 weighs 9 against 5 for sub-type 11, so 1020110 leads although its id is not the
    // lowest.
    EXPECT_EQ(bag->getTabList(1), (Ids{1020110, 1010110, 1030110}));
    // Pieces: the fifth field first, then the larger count.
    EXPECT_EQ(bag->getTabList(2), (Ids{3030110, 3020110, 3010110}));
    EXPECT_EQ(bag->getTabList(3), (Ids{7010110}));
    EXPECT_EQ(bag->getTabList(4), (Ids{8010110, 8020110}));
    EXPECT_EQ(bag->getSelection(0), 1020110) << "the shown tab takes its first item";
    EXPECT_EQ(bag->getSelection(2), -1) << "the other tabs wait until shown";
    // Showing the tab is what fills its selection, with the first entry of the list checked above.
    bag->setTab(2);
    EXPECT_EQ(bag->getSelection(2), 3030110);
}

TEST_F(BagLists, OutOfRangeTabsShowTabZero) {
    open();
    for (int tab : {7, -1, 5}) {
        // Starts each round away from tab 0, so that ending there proves a change. The valid tabs
        // are 0 to 4, which makes 5 the first value past the end.
        bag->setTab(3);
        bag->setTabByBagTab(static_cast<BagTabPublic>(tab));
        EXPECT_EQ(bag->getCurrentTab(), 0) << tab;
    }
    // Without an item there is no page, which is answered with -1.
    EXPECT_EQ(getItemPageIndexs(nullptr), -1);
}

// Calls the two comparators directly, one pair at a time, so a wrong rule shows as a named pair
// and not as a shuffled list.
TEST_F(BagViewTest, TheComparatorsAsTables) {
    // Types 1 and 2 weigh the same, so a pair across them has to be decided by the later rules.
    typeWeight(1, 50);
    typeWeight(2, 50);
    subWeight(11, 5);
    subWeight(12, 9);
    row(1000110, 1, 11);
    row(1001110, 1, 12);
    row(1002110, 1, 11);
    row(1003110, 4, 11);  // no type weight
    row(1004110, 1, 14);  // no sub-type weight
    row(1005110, 2, 11);
    row(3000110, 3, 1, 7);
    row(3001110, 3, 1, 3);
    row(3002110, 3, 1, 3);
    // The counts 1, 2 and 5 matter to the pieces table; the general comparator is given items that
    // are not held at all.
    sync({{3000110, 1}, {3001110, 2}, {3002110, 5}});
    struct Case {
        int a, b;
        // The expected answer of whichever comparator the table is run through, the pieces one
        // included.
        bool all;
    };
    // An id without a row. It sorts behind known items, and two such ids are equal to each other.
    const int missing = 1999110;
    // Both directions are listed for most pairs, since a sort needs an order that does not
    // contradict itself. 1001110 precedes 1000110 by sub-type weight 9 to 5; 1000110 precedes
    // 1005110 by id, after equal type weights and sub-types. The last pair compares an item with
    // itself, which must be false for a strict ordering.
    const Case general[] = {
        {1000110, missing, true},  {missing, 1000110, false}, {missing, 1998110, false},
        {1000110, 1003110, true},  {1003110, 1000110, false}, {1001110, 1000110, true},
        {1000110, 1001110, false}, {1000110, 1004110, true},  {1004110, 1000110, false},
        {1000110, 1002110, true},  {1002110, 1000110, false}, {1000110, 1005110, true},
        {1000110, 1000110, false},
    };
    for (const Case& c : general) EXPECT_EQ(CBagView::sort_for_all(c.a, c.b), c.all) << c.a << " " << c.b;
    // A fifth field of 7 beats 3 although that piece has the smallest count; with 3 on both sides,
    // a count of 5 beats 2.
    const Case pieces[] = {
        {3000110, 3001110, true},  {3001110, 3000110, false},  // the fifth field
        {3002110, 3001110, true},  {3001110, 3002110, false},  // then the count
        {3000110, missing, true},  {missing, 3000110, false},
    };
    for (const Case& c : pieces) EXPECT_EQ(CBagView::sort_for_fregment(c.a, c.b), c.all) << c.a << " " << c.b;
}

TEST_F(BagViewTest, SortRowIdsOutOfIntRangeAreMissingRows) {
    // Row ids are type * 10000 plus an ending, so 300000 gives 3,000,000,112, above the int
    // maximum of 2,147,483,647. The negative case falls below the minimum in the same way. Both
    // must report no row instead of wrapping round to some other id.
    int w = -1;
    EXPECT_FALSE(bagorder::bigTypeWeight(300000, w));
    EXPECT_FALSE(bagorder::smallTypeWeight(-300000, w));
    // The counter-check: a type in range is found and its weight is written to w.
    typeWeight(1, 7);
    EXPECT_TRUE(bagorder::bigTypeWeight(1, w));
    EXPECT_EQ(w, 7);
}

// --- the grid

TEST_F(BagViewTest, NineItemsMakeThreeRowsAndTheLastShowsOneSlot) {
    // Four slots make a row, so nine items need three rows, and the last row holds 9 - 8 = 1 item.
    sync(ownRows(9));
    open();
    ASSERT_NE(bag->getTable(), nullptr);
    EXPECT_EQ(bag->numberOfCellsInTableView(bag->getTable()), 3);
    engine::ui::TableViewCell* last = bag->getTable()->cellAtIndex(2);
    ASSERT_NE(last, nullptr);
    // Unused slots of a partly filled row must be hidden, or they would show as empty frames.
    const bool expected[] = {true, false, false, false};
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(shownAt(last, "Cell/Cell_" + std::to_string(k)), expected[k - 1]) << k;
    EXPECT_TRUE(shownAt(bag->getRoot(), "Root/Info"));
    EXPECT_FALSE(shownAt(bag->getRoot(), "Root/Pack/Tips"));
}

TEST_F(BagViewTest, AnEmptyTabHidesThePanelAndShowsTheTips) {
    row(1000110, 1, 11);
    sync({{1000110, 1}});
    open();
    // The one item held is of type 1, while tab 3 lists type 7, so its list is empty.
    bag->setTab(3);
    EXPECT_FALSE(shownAt(bag->getRoot(), "Root/Info"));
    EXPECT_TRUE(shownAt(bag->getRoot(), "Root/Pack/Tips"));
    EXPECT_EQ(bag->numberOfCellsInTableView(bag->getTable()), 0);
}

// Marked seen elsewhere (a press in another bag window up), the item stops showing as new here.
TEST_F(BagViewTest, AnItemMarkedSeenElsewhereLosesItsNewTagInTheOpenBag) {
    row(1000110, 1, 11);
    row(1001110, 1, 11);
    sync({{1000110, 1}, {1001110, 1}});
    // An empty list of seen items makes both items count as new when the bag opens.
    ItemManager::s_pItemManager.m_seenItems = {};
    open();
    engine::ui::TableViewCell* cell = bag->getTable()->cellAtIndex(0);
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(shownAt(cell, "Cell/Cell_2/Tag/New"));
    // Goes to the store directly, with no press in this bag, so the window can learn of it only
    // through the store's change.
    ItemManager::s_pItemManager.changeBagItem(true, 1001110);
    // The same cell pointer is read before and after: the tag has to change in the cell already
    // drawn.
    EXPECT_FALSE(shownAt(cell, "Cell/Cell_2/Tag/New"));
    EXPECT_TRUE(shownAt(cell, "Cell/Cell_1/Tag/New"));
}

TEST_F(BagViewTest, NewTagsFollowTheMarkedListAndATapOnAnIconSelectsAndMarksIt) {
    row(1000110, 1, 11);
    row(1001110, 1, 11);
    sync({{1000110, 1}, {1001110, 1}});
    // One item is seen and one is not, which gives the two slots different tags from the start.
    ItemManager::s_pItemManager.m_seenItems = {1000110};
    open();
    engine::ui::TableViewCell* cell = bag->getTable()->cellAtIndex(0);
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(shownAt(cell, "Cell/Cell_1/Tag/New"));
    EXPECT_TRUE(shownAt(cell, "Cell/Cell_2/Tag/New"));
    EXPECT_TRUE(shownAt(cell, "Cell/Cell_1/Select"));

    auto* icon = cell->getChildByPath("Cell/Cell_2/Item/Icon");
    ASSERT_NE(icon, nullptr);
    const engine::Size s = icon->getContentSize();
    // Taken once and reused: selecting does not move the icon, so the three taps below differ only
    // in the tag it carries.
    const engine::Vec2 at = icon->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
    // Off every icon (the slot's margin), then a tag too small to be an item: nothing.
    h.tap(icon->getParent()->getParent()->convertToWorldSpace(engine::Vec2(145, 135)));
    EXPECT_EQ(bag->getSelection(0), 1000110);
    // The icon's tag is the item id a tap reads. 1000 is no item id, so the selection has to stay.
    icon->setTag(1000);
    h.tap(at);
    EXPECT_EQ(bag->getSelection(0), 1000110);
    icon->setTag(1001110);
    h.tap(at);
    EXPECT_EQ(bag->getSelection(0), 1001110);
    // The tap also put the item on the seen list, which is why its tag goes away below.
    EXPECT_TRUE(ItemManager::s_pItemManager.checkItemIn(1001110));
    EXPECT_FALSE(shownAt(cell, "Cell/Cell_2/Tag/New"));
    EXPECT_TRUE(shownAt(cell, "Cell/Cell_2/Select"));
    EXPECT_FALSE(shownAt(cell, "Cell/Cell_1/Select"));
}

// --- the information panel

TEST_F(BagViewTest, PanelButtonsByTypeAndSubType) {
    auto* shop = CStoreDataInfoMgr::Instance();
    // Lists 30001110 in an exchange tab. 30002110 has the same sub-type and is left out, which is
    // the sole difference between those two cases.
    pto::shop::SExchangeShopInfo info;
    auto* tab = info.add_tabinfos();
    tab->set_tabname("a");
    tab->add_itemorders(30001110);
    shop->processSExchangeShopInfo(info);
    struct Case {
        int id, type, sub;
        // useUsable is compared only where the button is shown; for hidden buttons its value has
        // no effect.
        bool useShown, useUsable, sellShown;
    };
    const Case cases[] = {
        {10001110, 3, 21, true, true, false},    {10002110, 1, 3, true, false, false},
        {10003110, 1, 24, true, false, false},   {10004110, 1, 27, true, false, false},
        {10005110, 1, 32, true, false, false},   {10006110, 1, 37, true, false, false},
        {30001110, 1, 30, true, true, true},     {30002110, 1, 30, false, true, true},
        {21001110, 1, 21, true, true, false},    {21002110, 1, 21, false, true, true},
        {40001110, 1, 40, true, true, false},
    };
    std::vector<std::pair<int, int>> owned;
    for (const Case& c : cases) {
        BaseItemConfig* r = row(c.id, c.type, c.sub);
        owned.push_back({c.id, 1});
        // Card level 3 meets the row's cap of 3, so the card counts as spent: the use button goes
        // and the sell button comes. 21001110 has the same sub-type and no card, and keeps its use
        // button.
        if (c.id == 21002110) {
            r->UseLevelCap = 3;
            SEnhanceInfoWithConfig& e = card(r, 777, 9, 9, 3);  // levelled to its card value: spent
            // Five levels, so the card is spent by the row's cap of 3 and not by reaching its last
            // level.
            const_cast<config::skill::EnhanceConfig*>(e.config)->Levels.resize(5);
        }
    }
    sync(owned);
    open();
    for (const Case& c : cases) {
        // All the items sit in tab 0 of a single open bag, so each case has to be selected before
        // its panel is read.
        select(c.id);
        ASSERT_EQ(bag->getSelection(0), c.id);
        EXPECT_EQ(shownAt(bag->getRoot(), "Root/Info/Btn_Use"), c.useShown) << c.id;
        if (c.useShown) {
            EXPECT_EQ(usable(bag->getRoot(), "Root/Info/Btn_Use"), c.useUsable) << c.id;
        }
        EXPECT_EQ(shownAt(bag->getRoot(), "Root/Info/Btn_Sell"), c.sellShown) << c.id;
        EXPECT_EQ(textAt(bag->getRoot(), "Root/Info/Name"), "I" + std::to_string(c.id));
        EXPECT_EQ(textAt(bag->getRoot(), "Root/Info/Flip/Tips"), "D" + std::to_string(c.id));
    }
}

// --- use

struct UseCase {
    // Names the case in failure messages.
    const char* what;
    int type, sub, count;
    std::vector<std::string> calls;
    // Whether the bag is still open after the press; jumps to another screen close it.
    bool stays;
    const char* child;  // the child the use adds, if any
};

class BagUse : public BagViewTest, public ::testing::WithParamInterface<UseCase> {};

TEST_P(BagUse, OpensOrSendsByStep) {
    const UseCase& c = GetParam();
    // Connected, so that no case ends in the refused-send toast.
    ASSERT_TRUE(h.connect());
    BaseItemConfig* r = row(5000110, c.type, c.sub);
    // The "jump code" case passes this on and logs "jump 3000 '42'"; without it the argument is
    // '0'.
    r->Param16 = 42;
    auto* hub = engine::Layer::create();
    // Held by the test for as long as the lobby double hands it out, since the double takes no
    // reference.
    hub->retain();
    jumps.petHub = hub;
    sync({{5000110, c.count}});
    open();
    tap(bag->getRoot(), "Root/Info/Btn_Use");
    EXPECT_EQ(calls.log, c.calls) << c.what;
    EXPECT_EQ(bagOpen(), c.stays) << c.what;
    if (c.child != nullptr) {
        EXPECT_NE(child(c.child), nullptr) << c.what;
    }
    hub->release();
}

// The fields are name, type, sub-type, count, expected log, whether the bag stays, and the child
// added. The count dialog case holds 2 units on purpose: with a single unit of sub-type 40 the use
// is sent at once and no dialog opens.
INSTANTIATE_TEST_SUITE_P(
    Steps, BagUse,
    ::testing::Values(UseCase{"jump code", 1, 26, 1, {"jump 3000 '42'"}, false, nullptr},
                      UseCase{"story", 8, 11, 1, {"GrowupReadStoryTipsHUD 5000110"}, true, "ReadStoryTipsHUD"},
                      UseCase{"exchange 25", 1, 25, 1, {"jump 15900 '0'"}, false, nullptr},
                      UseCase{"pet hub", 1, 34, 1, {"touchPetIdle"}, false, nullptr},
                      UseCase{"sub-type 36", 1, 36, 1, {"jump 30000 ''"}, false, nullptr},
                      UseCase{"pet growth", 1, 38, 1, {"touchPetIdle", "pet growth"}, false, nullptr},
                      UseCase{"sub-type 39", 1, 39, 1, {"jump 31000 ''"}, false, nullptr},
                      UseCase{"count dialog", 1, 40, 2, {}, true, "BagUseView"}));

// The count dialog of a use and of a sale is set up in its opening: a copy made again from its
// record asks about the same item and count.
TEST_F(BagViewTest, TheCountDialogsAreMadeAgainFromTheirRecord) {
    struct Case {
        const char* button;
        int id, sub;
    };
    // One round per mode, each with the kind of item that shows the button in question.
    for (const Case& c : {Case{"Root/Info/Btn_Use", 5000110, 40}, Case{"Root/Info/Btn_Sell", 30001110, 30}}) {
        SCOPED_TRACE(c.button);
        row(c.id, 1, c.sub);
        sync({{c.id, 3}});
        open();
        // In the second round the first round's item is still held, so the wanted one must be
        // selected explicitly.
        select(c.id);
        tap(bag->getRoot(), c.button);
        engine::Node* dialog = child("BagUseView");
        ASSERT_NE(dialog, nullptr);
        // Has to run while the dialog is still up, as the copy is compared with the live window.
        tresk::testsupport::expectCopyDrawsAsWindow(dialog, bag);
        tresk::testsupport::closeAsPress(bag);
        // Drops the reference of this round's open(); the next open() overwrites the pointer.
        bag->release();
        bag = nullptr;
    }
}

TEST_F(BagViewTest, TheExchangeJumpNamesTheTabListingTheItem) {
    pto::shop::SExchangeShopInfo info;
    // An empty first tab pushes the item to index 1. With one tab alone, a fixed '0' would pass as
    // well.
    info.add_tabinfos()->set_tabname("a");
    auto* t = info.add_tabinfos();
    t->set_tabname("b");
    t->add_itemorders(5000110);
    CStoreDataInfoMgr::Instance()->processSExchangeShopInfo(info);
    row(5000110, 1, 30);
    sync({{5000110, 1}});
    open();
    tap(bag->getRoot(), "Root/Info/Btn_Use");
    EXPECT_EQ(calls.log, (std::vector<std::string>{"jump 15900 '1'"}));
}

// Follows one use through its whole round: the press sends, the sync answers, the toast shows, and
// the selection moves on.
TEST_F(BagViewTest, UsingTheLastUnitSendsOneUseAndToastsOnce) {
    ASSERT_TRUE(h.connect());
    row(5000110, 1, 40);
    row(5001110, 1, 40);
    // The first item has one unit, so the press sends at once without asking for a count. The
    // second is there to take over the selection.
    sync({{5000110, 1}, {5001110, 3}});
    open();
    tap(bag->getRoot(), "Root/Info/Btn_Use");
    const auto uses = sent<pto::backpack::CUseItem>();
    ASSERT_EQ(uses.size(), 1u);
    EXPECT_EQ(uses[0].info().itemid(), 5000110u);
    EXPECT_EQ(uses[0].info().itemnum(), 1u);
    // An ordinary item leaves the optional hero field unset, which differs from sending it as 0.
    EXPECT_FALSE(uses[0].has_heroid());
    EXPECT_EQ(sounds.played, (std::vector<int>{325}));
    EXPECT_EQ(bag->getLastAction(), CBagView::Action_Used);
    // Stands for the server's answer. The toast belongs to this moment and not to the press.
    sync({{5000110, 0}});
    EXPECT_EQ(tipText(), "T40321");
    EXPECT_EQ(bag->getSelection(0), 5001110);
    clearTip();
    // The use was answered already, so this change must not show the toast a second time.
    sync({{5001110, 2}});
    EXPECT_EQ(tipText(), "") << "a later change is no answer to the use";
}

TEST_F(BagViewTest, PiecesAskBeforeTheEnhancePanel) {
    // Whether the card is owned changes the question's text, while the answer leads to the same
    // panel in both rounds.
    for (bool owned : {true, false}) {
        BaseItemConfig* r = row(3000110, 3, 1);
        card(r, 880, 1, 1, 1, owned);
        sync({{3000110, 1}});
        open();
        tap(bag->getRoot(), "Root/Info/Btn_Use");
        EXPECT_EQ(confirmText(), owned ? "T1509" : "T1508");
        tresk::testsupport::asPressOf(PopBoxesManager::Instance()->m_pConfirmBox->getRoot(), [&] { PopBoxesManager::Instance()->m_pConfirmBox->onClickSure(nullptr, TouchEventType::Ended); });
        // The last number is the enhance id linked from the piece's row.
        EXPECT_EQ(calls.log, (std::vector<std::string>{"enhance 1,2,0,880"}));
        // The second round compares the whole log, so the first round's entry has to go.
        calls.log.clear();
        // The player closes the bag; the rest goes with it.
        tresk::testsupport::closeAsPress(bag);
        scene->removeAllChildren();
        bag->release();
        bag = nullptr;
    }
}

TEST_F(BagViewTest, ASpentTrialCardAsksAndTheContinuationGoesToTheCount) {
    ASSERT_TRUE(h.connect());
    BaseItemConfig* r = row(6000110, 1, 40);
    // With a cap of 0 the card counts as spent from the start, which is what brings up the
    // question.
    r->UseLevelCap = 0;
    SEnhanceInfoWithConfig& e = card(r, 990, 1, 105, 1);
    // One hour past the harness's server time, in milliseconds. The sum is widened to 64 bits
    // before the multiplication by 1000, which would overflow 32 bits.
    e.info.set_validtime(int64_t{tresk::testsupport::ScreenTestHarness::serverSeconds + 3600} * 1000);
    // Two attached effects at level 10 complete the trial card's state.
    for (int i = 0; i < 2; ++i) e.info.add_attacheffect()->set_experlvl(10);
    sync({{6000110, 1}});
    open();
    tap(bag->getRoot(), "Root/Info/Btn_Use");
    // The placeholder of text 1225 is filled with the item's name.
    EXPECT_EQ(confirmText(), "T1225 I6000110");
    EXPECT_TRUE(sent<pto::backpack::CUseItem>().empty()) << "nothing before the answer";
    tresk::testsupport::asPressOf(PopBoxesManager::Instance()->m_pConfirmBox->getRoot(), [&] { PopBoxesManager::Instance()->m_pConfirmBox->onClickSure(nullptr, TouchEventType::Ended); });
    // With one unit held, Yes sends the use directly and no count dialog comes between.
    EXPECT_EQ(sent<pto::backpack::CUseItem>().size(), 1u);
}

// A box's Yes acts on the item the box named when it opened: not on the item selected by then,
// and on nothing (with a log line) once a sync took the named item out of the bag.
TEST_F(BagViewTest, ABoxsYesActsOnTheItemItNamedOrOnNothingOnceItLeft) {
    ASSERT_TRUE(h.connect());
    struct Case {
        const char* what;
        bool piece;      // the pieces box, else the spent trial card's box
        bool itemLeaves; // else another item is selected meanwhile
    };
    const Case cases[] = {
        {"pieces box, another item selected", true, false},
        {"pieces box, the item left", true, true},
        {"trial card box, another item selected", false, false},
        {"trial card box, the item left", false, true},
    };
    // sent() returns all uses since the test began, so the expected number is carried from round
    // to round: it becomes 1 in the third and stays 1 in the fourth.
    size_t uses = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int named = 0, other = 0;
        if (c.piece) {
            named = 3000110;
            other = 3001110;
            // The two pieces link to different cards, 880 and 881, so the logged id tells which
            // item the Yes acted on.
            card(row(named, 3, 1), 880, 1, 1, 1);
            card(row(other, 3, 1), 881, 1, 1, 1);
        } else {
            named = 6000110;
            other = 5000110;
            BaseItemConfig* r = row(named, 1, 40);
            r->UseLevelCap = 0;
            SEnhanceInfoWithConfig& e = card(r, 990, 1, 105, 1);
            e.info.set_validtime(int64_t{tresk::testsupport::ScreenTestHarness::serverSeconds + 3600} * 1000);
            // The record for 990 is reused in the fourth round; without clearing, it would hold
            // four effects instead of two.
            e.info.clear_attacheffect();
            for (int i = 0; i < 2; ++i) e.info.add_attacheffect()->set_experlvl(10);
            row(other, 1, 40);
        }
        sync({{named, 1}, {other, 1}});
        open();
        select(named);
        tap(bag->getRoot(), "Root/Info/Btn_Use");
        ASSERT_FALSE(confirmText().empty());
        if (c.itemLeaves)
            sync({{named, 0}});
        else
            select(other);
        // Both ways lead to the same selection: the player picks the other item, or the bag falls
        // back to it when the named one leaves. Acting on the selection would therefore hit the
        // wrong item in every round.
        ASSERT_EQ(bag->getSelection(0), other);
        // The harness keeps its log lines over all rounds, so only growth from here on counts.
        const int logged = h.logs.count("left the bag");
        tresk::testsupport::asPressOf(PopBoxesManager::Instance()->m_pConfirmBox->getRoot(), [&] { PopBoxesManager::Instance()->m_pConfirmBox->onClickSure(nullptr, TouchEventType::Ended); });
        if (c.piece) {
            EXPECT_EQ(calls.log, c.itemLeaves ? std::vector<std::string>{} : std::vector<std::string>{"enhance 1,2,0,880"});
        } else {
            const auto sentUses = sent<pto::backpack::CUseItem>();
            if (!c.itemLeaves) {
                ASSERT_EQ(sentUses.size(), ++uses);
                // The last use has to name the item of the box, not the one selected by now.
                EXPECT_EQ(sentUses.back().info().itemid(), static_cast<uint32_t>(named));
            } else {
                EXPECT_EQ(sentUses.size(), uses);
            }
        }
        EXPECT_EQ(h.logs.count("left the bag") > logged, c.itemLeaves);
        calls.log.clear();
        // The box belongs to the manager and not to the bag, so it must be put away before the
        // next round.
        tresk::testsupport::asPressOf("the box", [&] { PopBoxesManager::Instance()->hideConfirmBox(); });
        // Empties the store, so the next round's bag starts with its own two items.
        sync({{named, 0}, {other, 0}});
        // The player closes the bag; the rest goes with it.
        tresk::testsupport::closeAsPress(bag);
        scene->removeAllChildren();
        bag->release();
        bag = nullptr;
    }
}

TEST_F(BagViewTest, TheGuideEventUsesOrCloses) {
    row(5000110, 1, 26);
    sync({{5000110, 1}});
    open();
    IntArgs a;
    // The event's value picks the step: 3 uses the selected item, 4 closes the bag, and another
    // value such as 7 does nothing.
    a.value = 7;
    events()->ExpCardUse.FireEvent(a);
    EXPECT_TRUE(calls.log.empty());
    EXPECT_TRUE(bagOpen());
    a.value = 4;
    events()->ExpCardUse.FireEvent(a);
    EXPECT_FALSE(bagOpen());
    // Puts the same window back. That works because the fixture's reference kept it alive after
    // closing.
    scene->addChild(bag, 0, "BagView");
    a.value = 3;
    events()->ExpCardUse.FireEvent(a);
    // The row sets no Param16 here, so the jump carries '0'.
    EXPECT_EQ(calls.log, (std::vector<std::string>{"jump 3000 '0'"}));
}

// --- item changes

TEST_F(BagViewTest, ARemovedItemLeavesEveryTabsSelection) {
    row(1000110, 1, 11);
    row(1001110, 1, 11);
    row(7000110, 7, 11);
    sync({{1000110, 1}, {1001110, 1}, {7000110, 1}});
    open();
    // A tab picks its first item when it is shown, so this visit is what gives tab 1 a selection
    // to lose.
    bag->setTab(1);
    EXPECT_EQ(bag->getSelection(1), 1000110);
    bag->setTab(0);
    select(7000110);
    // Removed while selected only in tab 1: that tab must not keep showing it.
    sync({{1000110, 0}});
    EXPECT_EQ(bag->getSelection(0), 7000110);
    // A hidden tab is merely cleared; it chooses again when it is next shown, as the following
    // lines check.
    EXPECT_EQ(bag->getSelection(1), -1);
    bag->setTab(1);
    EXPECT_EQ(bag->getSelection(1), 1001110);
    // The current tab's own selection takes its next first item.
    sync({{1001110, 0}});
    EXPECT_EQ(bag->getSelection(1), -1);
    // 7000110 is still held, but tab 1 does not list its type, so the panel of this tab has
    // nothing to show.
    EXPECT_FALSE(shownAt(bag->getRoot(), "Root/Info"));
}

// A selection the player did not choose is the list's first item at each change, as a bag
// opened now selects it; one he chose stays while it is listed.
TEST_F(BagViewTest, AnUnchosenSelectionFollowsTheListsFirstItemAndAChosenOneStays) {
    row(1000110, 1, 11);
    row(1001110, 1, 11);
    row(1002110, 1, 11);
    // 1000110 is held back. Without weights the list goes by id, so it will arrive at the front.
    sync({{1001110, 1}, {1002110, 1}});
    open();
    ASSERT_EQ(bag->getSelection(0), bag->getTabList(0).front());
    // No item was picked by hand yet, so the selection moves on to the newcomer.
    sync({{1000110, 1}});
    const std::vector<int>& list = bag->getTabList(0);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(bag->getSelection(0), list.front());
    // The last entry, so a selection that wrongly follows the first item cannot pass by luck.
    const int chosen = list.back();
    select(chosen);
    // A change of count redraws the list but leaves the chosen item listed, so the choice holds.
    sync({{1000110, 2}});
    EXPECT_EQ(bag->getSelection(0), chosen);
    // Gone, the choice goes with it: the first item again.
    sync({{chosen, 0}});
    EXPECT_EQ(bag->getSelection(0), bag->getTabList(0).front());
}

// The selections follow what the bag holds, not the item an event names: an item gone without an
// event of its own is no tab's selection after the next change, and its details go with it.
TEST_F(BagViewTest, AnItemGoneWithoutItsOwnEventLeavesTheSelectionsAtTheNextChange) {
    row(1000110, 1, 11);
    row(1001110, 1, 11);
    sync({{1000110, 1}, {1001110, 2}});
    open();
    // Visiting tab 1 and coming back gives both tabs the same item as their selection.
    bag->setTab(1);
    bag->setTab(0);
    ASSERT_EQ(bag->getSelection(0), 1000110);
    ASSERT_EQ(bag->getSelection(1), 1000110);
    // Erased straight from the map, so no event names this item.
    ItemManager::s_pItemManager.m_items.erase(1000110);
    // Names the other item, yet the bag must check each tab's selection against what is held.
    sync({{1001110, 3}});
    EXPECT_EQ(bag->getSelection(0), 1001110);
    EXPECT_EQ(bag->getSelection(1), -1);
    EXPECT_EQ(textAt(bag->getRoot(), "Root/Info/Name"), "I1001110");
    bag->setTab(1);
    EXPECT_EQ(bag->getSelection(1), 1001110);
}

TEST_F(BagViewTest, TheScrollOffsetAfterAReload) {
    sync(ownRows(20));
    open();
    engine::ui::TableView* t = bag->getTable();
    // 20 items at 4 to a row give 5 rows, 700 high, against a view of 420.
    const float h0 = t->getContainerSize().height;  // 5 rows of 140
    ASSERT_GT(h0, t->getViewSize().height);
    // At the top (offset 0 or above -0.0001) the offset stays; below it keeps the distance
    // from the bottom of the content.
    const float offsets[] = {0.f, -0.00005f, -200.f};
    // Runs on over the rounds, so each one adds four new ids: 20 to 23, then 24 to 27, then 28 to
    // 31.
    int next = 20;
    for (const float oy : offsets) {
        t->setContentOffset(engine::Vec2(0, oy), false);
        const float before = t->getContainerSize().height;
        // Four items are exactly one more row, so the content grows by 140 and the list has to
        // reload.
        sync(ownRows(4, 1, 1000110 + next * 1000));
        next += 4;
        const float after = t->getContainerSize().height;
        ASSERT_GT(after, before);
        // In the third round the content grows from 980 to 1120, so an offset of -200 becomes 980
        // - 200 - 1120 = -340. The second offset, -0.00005, lies above the threshold and is kept.
        const float want = oy > -0.0001f ? oy : before + oy - after;
        EXPECT_FLOAT_EQ(t->getContentOffset().y, want) << oy;
    }
}

TEST_F(BagViewTest, AnUnchangedListSizeRefreshesInPlace) {
    row(1000110, 1, 30);
    row(1001110, 1, 30);
    sync({{1000110, 1}, {1001110, 5}});
    open();
    bag->setTab(0);
    // Pressing Sell records the list's size, 2, which the next change is compared with.
    tap(bag->getRoot(), "Root/Info/Btn_Sell");  // the size before the action
    EXPECT_EQ(bag->getCountBeforeAction(), 2);
    engine::ui::TableViewCell* cell = bag->getTable()->cellAtIndex(0);
    ASSERT_NE(cell, nullptr);
    sync({{1001110, 4}});
    // The same pointer shows that the cell was kept; a size still equal to the recorded one needs
    // no reload.
    EXPECT_EQ(bag->getTable()->cellAtIndex(0), cell) << "no reload";
    EXPECT_EQ(textAt(cell, "Cell/Cell_2/Item/Num"), "4");
}

// --- red points and gotoItem

TEST_F(BagViewTest, RedPointsCountNewItemsAndSkipMissingNodes) {
    struct Case {
        int newCount;
        bool shown;
    };
    // The bag opened in the first round stays open, so the mark has to appear and its number has
    // to change in a window already drawn.
    for (const Case& c : {Case{0, false}, Case{1, true}, Case{5, true}}) {
        ItemManager::s_pItemManager.clear();
        // Type 7 is listed in tab 3, whose button is called Tab_4, as the node names count from 1.
        std::vector<std::pair<int, int>> items = ownRows(c.newCount, 7, 7000110);
        row(3000110, 3, 11);
        items.push_back({3000110, 1});
        sync(items);
        // Written directly and without an event, which is why the update event is fired by hand
        // below.
        ItemManager::s_pItemManager.m_seenItems = {3000110};
        if (bag == nullptr) open();
        events()->BagRedPointUpdate.FireEvent(engine::doors::key(), LogicEventArgs());
        EXPECT_EQ(shownAt(bag->getRoot(), "Root/BtnBar/Tab_4/Point"), c.shown) << c.newCount;
        if (c.shown) {
            EXPECT_EQ(textAt(bag->getRoot(), "Root/BtnBar/Tab_4/Point/Num"), std::to_string(c.newCount));
        }
        EXPECT_FALSE(shownAt(bag->getRoot(), "Root/BtnBar/Tab_1/Point"));
        EXPECT_FALSE(shownAt(bag->getRoot(), "Root/BtnBar/Tab_3/Point")) << "its one piece is seen";
    }
    // Takes the point's node out of one tab; updating the others must go on past the gap.
    bag->getRoot()->getChildByPath("Root/BtnBar/Tab_5")->removeAllChildren();
    events()->BagRedPointUpdate.FireEvent(engine::doors::key(), LogicEventArgs());  // a layout without the node: skipped
    EXPECT_TRUE(shownAt(bag->getRoot(), "Root/BtnBar/Tab_4/Point"));
}

// A sync that lists a piece never held, at 0, makes a zero-count entry, which the pieces tab's mark
// counts: the open bag hears of it and marks the tab as a bag opened then does (seed 6, after a
// reconnect's full syncs).
TEST_F(BagViewTest, APieceListedAtZeroMarksItsTabInAnOpenBagAsInOneOpenedThen) {
    row(3000110, 3, 11);
    // Opened on an empty bag, so the tab has no mark before the sync.
    open();
    ASSERT_FALSE(shownAt(bag->getRoot(), "Root/BtnBar/Tab_3/Point"));
    sync({{3000110, 0}});
    CBagView* later = CBagView::create();
    // This second bag is not put on the scene, so the reference here is what keeps it alive while
    // it is read.
    engine::RefPtr<CBagView> keep(later);
    ASSERT_TRUE(tresk::testsupport::asOpeningOf("CBagView", [&] { return later->initLayer(); }));
    EXPECT_TRUE(shownAt(later->getRoot(), "Root/BtnBar/Tab_3/Point"));
    // The earlier window must have redrawn its mark by itself, to match the one just made.
    EXPECT_TRUE(shownAt(bag->getRoot(), "Root/BtnBar/Tab_3/Point"));
    // Listed again at 0: nothing new, nothing drawn again.
    sync({{3000110, 0}});
    EXPECT_TRUE(shownAt(bag->getRoot(), "Root/BtnBar/Tab_3/Point"));
}

// Uses three positions out of five rows, at the top, in the middle and at the end, and checks both
// the delay and where the scroll ends.
TEST_F(BagViewTest, GotoItemSelectsAndScrollsAfterItsDelay) {
    sync(ownRows(20));
    open();
    engine::ui::TableView* t = bag->getTable();
    const float H = 420.f, c = 140.f, rows = 5.f;
    struct Case {
        int position;
        float y;
    };
    // Row 0 needs -(700 - 420) = -280. Position 9 lies in row 2, which gives -(700 - 280 - 420) =
    // 0, and the last row ends at 0 as well.
    for (const Case& k : {Case{0, -(c * rows - H)}, Case{9, -(c * rows - c * 2 - H)}, Case{19, -0.f}}) {
        const int id = 1000110 + k.position * 1000;
        tresk::testsupport::asPressOf(bag, [&] { bag->gotoItem(id); });
        EXPECT_EQ(bag->getSelection(0), id);
        // A value none of the targets has, so a scroll that comes too early, or not at all, is
        // noticed.
        t->setContentOffset(engine::Vec2(0, -1), false);
        h.step(0.01f);
        EXPECT_FLOAT_EQ(t->getContentOffset().y, -1.f) << "not before 0.02 s";
        // Together with the step before this makes 0.03 s, past the delay.
        h.step(0.02f);
        EXPECT_FLOAT_EQ(t->getContentOffset().y, std::max(k.y, t->minContainerOffset().y)) << k.position;
    }
    tresk::testsupport::asPressOf(bag, [&] { bag->gotoItem(4242110); });
    EXPECT_EQ(bag->getSelection(0), 1000110 + 19 * 1000) << "an unknown id changes nothing";
}

// --- quick sell

TEST_F(BagViewTest, QuickSellListsSpentCardsAndSumsTheirMoney) {
    ASSERT_TRUE(h.connect());
    // Money types 2 and 1 are paid out as these two items, as the rewards below show.
    row(10110, 1, 3);  // coins
    row(20110, 1, 3);  // booty
    struct Card {
        int id, cls, level, cardValue, money, price, count;
    };
    const Card cards[] = {
        {6000110, 9, 3, 3, 2, 10, 3},    // other class: level 3 of 4 levels reaches 3
        {6001110, 105, 1, 5, 2, 20, 1},  // sites 2 + 3 reach 5
        {6002110, 9, 3, 3, 1, 7, 2},     // booty
        {6003110, 9, 1, 9, 2, 1, 1},     // not spent
        {6004110, 9, 3, 3, 77, 5, 1},    // a money type without item row: sold, no reward
    };
    // Raised before use, so each card gets its own record, from 501 on.
    int enhanceId = 500;
    std::vector<std::pair<int, int>> owned;
    for (const Card& c : cards) {
        BaseItemConfig* r = row(c.id, 1, 21, 0, c.money, c.price);
        r->UseLevelCap = c.cardValue;
        SEnhanceInfoWithConfig& e = card(r, ++enhanceId, c.cls, 1, c.level);
        const_cast<config::skill::EnhanceConfig*>(e.config)->Levels.resize(4);
        // This class is measured by the sum of its sites, 2 + 3 = 5, and not by its level, which
        // is 1 here.
        if (c.cls == 105) {
            e.info.add_attacheffect()->set_sitelevel(2);
            e.info.add_attacheffect()->set_sitelevel(3);
        }
        owned.push_back({c.id, c.count});
    }
    sync(owned);
    open();
    EXPECT_TRUE(bag->isCanQuickSell(6000110));
    EXPECT_TRUE(bag->isCanQuickSell(6001110));
    EXPECT_FALSE(bag->isCanQuickSell(6003110));
    tap(bag->getRoot(), "Root/BtnBar/Btn_QuickSell");
    auto* view = dynamic_cast<CBagQuikeSellView*>(child("CBagQuikeSellView"));
    ASSERT_NE(view, nullptr);
    std::vector<std::pair<int, int>> sold, rewards;
    for (const Item& i : view->sellList()) sold.push_back({i.itemId, i.itemNum});
    for (const Item& i : view->rewardList()) rewards.push_back({i.itemId, i.itemNum});
    // Sold in order of id with full counts; 6003110 is missing because level 1 does not reach its
    // value of 9.
    EXPECT_EQ(sold, (std::vector<std::pair<int, int>>{{6000110, 3}, {6001110, 1}, {6002110, 2}, {6004110, 1}}));
    // Money type 2 gives 3 * 10 + 1 * 20 = 50, type 1 gives 2 * 7 = 14, and type 77 adds no line.
    EXPECT_EQ(rewards, (std::vector<std::pair<int, int>>{{10110, 50}, {20110, 14}}));

    tap(view->getRoot(), "Root/Wnd/Btn_Yes");
    const auto batches = sent<pto::backpack::CSellBatch>();
    ASSERT_EQ(batches.size(), 1u);
    // From here on this name hides the fixture's sent<M>() helper.
    std::vector<std::pair<int, int>> sent;
    for (const auto& i : batches[0].infos()) sent.push_back({static_cast<int>(i.itemid()), static_cast<int>(i.itemnum())});
    EXPECT_EQ(sent, sold);
    // Once the batch has gone out, the view closes itself.
    EXPECT_EQ(child("CBagQuikeSellView"), nullptr);
}

TEST_F(BagViewTest, QuickSellWithNothingSpentToastsAndOpensNothing) {
    // The sub-type is right but the row links to no card, so nothing counts as spent.
    row(6000110, 1, 21);
    sync({{6000110, 1}});
    open();
    tap(bag->getRoot(), "Root/BtnBar/Btn_QuickSell");
    EXPECT_EQ(tipText(), "T1511");
    EXPECT_EQ(child("CBagQuikeSellView"), nullptr);
}

// The sale lists what the bag and the cards hold at each of their changes, as a sale opened
// then would: a card sold elsewhere leaves it, a count follows the bag, a card raised to its
// top joins it, and one whose card the player lost leaves it.
TEST_F(BagViewTest, QuickSellFollowsTheBagAndTheCards) {
    row(10110, 1, 3);
    spentCard(6000110, 2, 10);
    spentCard(6001110, 2, 20);
    BaseItemConfig* rising = row(6002110, 1, 21, 0, 2, 5);
    // Needs level 2 and stands at 1, so this card is left out of the sale at first.
    rising->UseLevelCap = 2;
    SEnhanceInfoWithConfig& risen = card(rising, 6002, 9, 1, 1);
    const_cast<config::skill::EnhanceConfig*>(risen.config)->Levels.resize(3);
    sync({{6000110, 3}, {6001110, 1}, {6002110, 4}});
    CBagQuikeSellView* view = openQuickSell();
    ASSERT_NE(view, nullptr);
    using Pairs = std::vector<std::pair<int, int>>;
    // Puts the sold items first and the rewards after them, so one comparison covers both.
    auto lists = [&] {
        Pairs out;
        for (const Item& i : view->sellList()) out.push_back({i.itemId, i.itemNum});
        for (const Item& i : view->rewardList()) out.push_back({i.itemId, i.itemNum});
        return out;
    };
    // 3 * 10 + 1 * 20 = 50.
    EXPECT_EQ(lists(), (Pairs{{6000110, 3}, {6001110, 1}, {10110, 50}}));

    sync({{6000110, 1}, {6001110, 0}});
    EXPECT_EQ(lists(), (Pairs{{6000110, 1}, {10110, 10}})) << "the bag's counts at its change";

    // Delivers a card update as the server would send it. The uid is the enhance id, so 6002
    // addresses the card of item 6002110.
    auto cardAt = [](uint32_t uid, uint32_t level) {
        pto::logic::SEnhance m;
        m.mutable_enhanceinfo()->set_uid(uid);
        m.mutable_enhanceinfo()->set_level(level);
        m.mutable_enhanceinfo()->set_isowned(true);
        tresk::testsupport::deliverEncoded(m);
    };
    cardAt(6002, 2);
    // The card joins with the bag's count of 4, which makes 1 * 10 + 4 * 5 = 30.
    EXPECT_EQ(lists(), (Pairs{{6000110, 1}, {6002110, 4}, {10110, 30}})) << "a card raised to its top";

    cardAt(6000, 0);
    // At level 0 the card leaves the sale although its item is still held, so 4 * 5 = 20 remains.
    EXPECT_EQ(lists(), (Pairs{{6002110, 4}, {10110, 20}})) << "a card back at level 0";
}

TEST_F(BagViewTest, ARewardCellOpensTheCurrencysTooltip) {
    row(10110, 1, 3);
    spentCard(6000110, 2, 10);
    sync({{6000110, 2}});
    CBagQuikeSellView* view = openQuickSell();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->rewardList().size(), 1u);
    h.step();
    auto* grid = view->getRoot()->getChildByPath("Root/Wnd/Reward");
    engine::ui::TableView* table = nullptr;
    // The table has no name to look up here, so it is recognised by its class.
    for (engine::Node* c : grid->getChildren())
        if (auto* t = dynamic_cast<engine::ui::TableView*>(c)) table = t;
    ASSERT_NE(table, nullptr);
    auto* select = table->cellAtIndex(0)->getChildByPath("Cell/Cell_1/Select");
    ASSERT_NE(select, nullptr);
    const engine::Size s = select->getContentSize();
    h.tap(select->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2)));
    // The tooltip is asked for the currency item 10110, not for the card being sold.
    EXPECT_EQ(calls.log, (std::vector<std::string>{"ItemDetail 10110"}));
    EXPECT_NE(view->getChildByName("ItemDetail"), nullptr);
}

// --- the count dialog

// A window that takes the dialog's count itself.
class CountTaker : public engine::Layer, public CBagUseView::Owner {
public:
    static CountTaker* create() { return engine::createObject<CountTaker>(); }
    // Stores what the dialog hands over, so a test can compare it with the requests that did not
    // go out.
    void countChosen(int itemId, int count) override { got.push_back({itemId, count}); }
    std::vector<std::pair<int, int>> got;
};

// The count dialog as the bag opens it: on the mode, the item's id and the count held.
CBagUseView* useDialog(bool useMode, int id, int count, engine::Node* holder) {
    CBagUseView* d = tresk::testsupport::openedOnScene<CBagUseView>(
        holder, "BagUseView", 0,
        [](bool use, int itemId, int held) -> CBagUseView* {
            CBagUseView* made = CBagUseView::create();
            // Lives until the maker returns, so the pointer passed below is good for the initLayer
            // call alone.
            const Item item(itemId, held);
            return made != nullptr && made->initLayer(use, &item) ? made : nullptr;
        },
        useMode, id, count);
    EXPECT_NE(d, nullptr);
    return d;
}

class BagUseDialog : public BagViewTest {
protected:
    // In `holder` (the scene when null).
    CBagUseView* openDialog(bool useMode, int id, int count, engine::Node* holder = nullptr) {
        // The dialog counts what the item store holds, as the bag that opens it does.
        ItemManager::s_pItemManager.m_items[id] = std::make_unique<Item>(id, count);
        return useDialog(useMode, id, count, holder != nullptr ? holder : scene);
    }
};

TEST_F(BagUseDialog, CountOneInSellModeGivesAGreyBar) {
    // Has a sell price, yet the dialog shows the description: the price line is left to cards of
    // sub-type 21.
    row(6000110, 1, 40, 0, 2, 5);
    CBagUseView* d = openDialog(false, 6000110, 1);
    engine::Node* bar = d->getRoot();
    EXPECT_EQ(textAt(bar, "Root/Wnd/SelectNum/Num"), "1");
    // With a single unit there is nothing to choose, so the Max button is disabled along with the
    // two steps.
    for (const char* b : {"Root/Wnd/SelectNum/Btn_L", "Root/Wnd/SelectNum/Btn_R", "Root/Wnd/SelectNum/Btn_Max"})
        EXPECT_FALSE(usable(bar, b)) << b;
    EXPECT_EQ(textAt(bar, "Root/Wnd/Title"), "T1507");
    EXPECT_TRUE(shownAt(bar, "Root/Wnd/Info/Scroll/Tips"));
    EXPECT_EQ(textAt(bar, "Root/Wnd/Info/Scroll/Tips"), "D6000110");
    EXPECT_FALSE(shownAt(bar, "Root/Wnd/Info/Price"));
}

TEST_F(BagUseDialog, ACardsSellPriceFollowsTheCount) {
    row(6000110, 1, 21, 0, 2, 50);
    CBagUseView* d = openDialog(false, 6000110, 5);
    EXPECT_TRUE(shownAt(d->getRoot(), "Root/Wnd/Info/Price"));
    EXPECT_FALSE(shownAt(d->getRoot(), "Root/Wnd/Info/Scroll/Tips"));
    // The price starts at one unit, 50, and two steps up make it 3 * 50 = 150.
    EXPECT_EQ(textAt(d->getRoot(), "Root/Wnd/Info/Price/Num"), "50");
    tap(d->getRoot(), "Root/Wnd/SelectNum/Btn_R");
    tap(d->getRoot(), "Root/Wnd/SelectNum/Btn_R");
    EXPECT_EQ(textAt(d->getRoot(), "Root/Wnd/Info/Price/Num"), "150");
    EXPECT_EQ(d->getCount(), 3);
}

// The count shown is the one chosen, held to what the bag holds now: a count that fell and rose
// again shows the choice again, as a dialog opened then and pressed the same way does.
TEST_F(BagUseDialog, AChosenCountComesBackWhenTheHeldCountRisesAgain) {
    ItemManager::s_pItemManager.init();
    row(6000110, 1, 40);
    sync({{6000110, 5}});
    CBagUseView* d = openDialog(true, 6000110, 5);
    // Two steps up from 1 make the chosen count 3, which the rounds below are measured against.
    tap(d->getRoot(), "Root/Wnd/SelectNum/Btn_R");
    tap(d->getRoot(), "Root/Wnd/SelectNum/Btn_R");
    struct Step {
        int held;
        const char* shown;
        bool lessUsable;
    };
    // Shown is the smaller of the choice and the held count: min(3, 1) = 1, min(3, 5) = 3, min(3,
    // 2) = 2. The less button is off at 1 alone, the lowest count.
    for (const Step st : {Step{1, "1", false}, Step{5, "3", true}, Step{2, "2", true}}) {
        sync({{6000110, st.held}});
        EXPECT_EQ(textAt(d->getRoot(), "Root/Wnd/SelectNum/Num"), st.shown) << st.held;
        EXPECT_EQ(usable(d->getRoot(), "Root/Wnd/SelectNum/Btn_L"), st.lessUsable) << st.held;
        EXPECT_EQ(d->getCount(), std::atoi(st.shown)) << st.held;
    }
}

TEST_F(BagUseDialog, TitlesBySubTypeAndMode) {
    struct Case {
        int sub;
        bool use;
        const char* title;
    };
    // Sub-types 30 and 22 keep one title in both modes, while 21 and 40 change theirs between use
    // and sale.
    const Case cases[] = {{30, true, "T1507"}, {30, false, "T1507"}, {22, true, "T1504"}, {22, false, "T1504"},
                          {21, true, "T1505"}, {21, false, "T1507"}, {40, true, "T1510"}, {40, false, "T1507"}};
    int id = 6000110;
    for (const Case& c : cases) {
        row(id, 1, c.sub);
        EXPECT_EQ(textAt(openDialog(c.use, id, 2)->getRoot(), "Root/Wnd/Title"), c.title) << c.sub << c.use;
        // A new id for each case, so every dialog has its own row and its own store entry.
        id += 1000;
    }
}

TEST_F(BagUseDialog, ConfirmSendsByModeAndPlaysOnlyForUse) {
    ASSERT_TRUE(h.connect());
    row(6000110, 1, 40);
    CBagUseView* use = openDialog(true, 6000110, 4);
    // One step up from 1, so the request has to carry 2. The sale further down is confirmed
    // untouched and carries 1.
    tap(use->getRoot(), "Root/Wnd/SelectNum/Btn_R");
    tap(use->getRoot(), "Root/Wnd/Btn_Yes");
    const auto uses = sent<pto::backpack::CUseItem>();
    ASSERT_EQ(uses.size(), 1u);
    EXPECT_EQ(uses[0].info().itemid(), 6000110u);
    EXPECT_EQ(uses[0].info().itemnum(), 2u);
    EXPECT_EQ(sounds.played, (std::vector<int>{325}));
    CBagUseView* sell = openDialog(false, 6000110, 4);
    tap(sell->getRoot(), "Root/Wnd/Btn_Yes");
    const auto sells = sent<pto::backpack::CSell>();
    ASSERT_EQ(sells.size(), 1u);
    EXPECT_EQ(sells[0].info().itemnum(), 1u);
    // Still the one sound of the use; the sale adds none.
    EXPECT_EQ(sounds.played.size(), 1u);
}

TEST_F(BagUseDialog, AWindowThatTakesTheCountReplacesTheRequest) {
    ASSERT_TRUE(h.connect());
    row(6000110, 1, 40);
    auto* taker = tresk::testsupport::openedOnScene<CountTaker>(scene, "CountTaker", 0, [] { return CountTaker::create(); });
    ASSERT_NE(taker, nullptr);
    // The dialog is opened inside the taker, and it is that parent which receives the count.
    CBagUseView* d = openDialog(true, 6000110, 4, taker);
    tap(d->getRoot(), "Root/Wnd/Btn_Yes");
    EXPECT_EQ(taker->got, (std::vector<std::pair<int, int>>{{6000110, 1}}));
    // The count went to the owner, so neither a request nor the sound of a use may follow, even
    // though the connection is up.
    EXPECT_TRUE(sent<pto::backpack::CUseItem>().empty());
    EXPECT_TRUE(sounds.played.empty());
}

// Each confirm of the bag judges at its press what the bag holds then: an item used up or sold
// elsewhere between the opening and the press sends nothing, and the tip says why.
TEST_F(BagUseDialog, AConfirmWhoseItemLeftTheBagSendsNothingAndSaysWhy) {
    ASSERT_TRUE(h.connect());
    spentCard(6000110, 2, 10);
    struct Case {
        const char* what;
        // Opens the window of the case and returns its root; the three windows share the path of
        // their Yes button.
        std::function<engine::Node*()> open;
        // 0 removes the entry altogether, while 2 leaves fewer than the 3 the quick sale had
        // listed.
        int leftInBag;
        const char* tip;
    };
    const Case cases[] = {
        {"use", [&] { return openDialog(true, 6000110, 3)->getRoot(); }, 0, "the bag no longer holds as many"},
        {"sell", [&] { return openDialog(false, 6000110, 3)->getRoot(); }, 0, "the bag no longer holds as many"},
        {"quick sell",
         [&] {
             CBagQuikeSellView* view = openQuickSell();
             return view != nullptr ? view->getRoot() : nullptr;
         },
         2, "the bag no longer holds what it sells"},
    };
    for (const Case& c : cases) {
        // Each round starts from 3 units again. These writes go round the store's events, so the
        // open window keeps the count it drew and the press itself has to notice the difference.
        ItemManager::s_pItemManager.m_items[6000110] = std::make_unique<Item>(6000110, 3);
        engine::Node* root = c.open();
        ASSERT_NE(root, nullptr) << c.what;
        // The bag changes after the window drew: a use elsewhere took some or all of it.
        if (c.leftInBag == 0)
            ItemManager::s_pItemManager.m_items.erase(6000110);
        else
            ItemManager::s_pItemManager.m_items[6000110] = std::make_unique<Item>(6000110, c.leftInBag);
        // Drops the toast of the round before, which would otherwise pass for this round's answer.
        clearTip();
        tap(root, "Root/Wnd/Btn_Yes");
        EXPECT_EQ(tipText(), c.tip) << c.what;
    }
    // Checked once after all rounds, as sent() covers the whole test.
    EXPECT_TRUE(sent<pto::backpack::CUseItem>().empty());
    EXPECT_TRUE(sent<pto::backpack::CSell>().empty());
    EXPECT_TRUE(sent<pto::backpack::CSellBatch>().empty());
}

// Only the answer to its own sale (its item's count change after the press) closes it after the
// toast: another item's change does not, nor its own item's change before it sold anything.
TEST_F(BagUseDialog, OnlyItsOwnItemsChangeClosesItAfterTheToast) {
    ASSERT_TRUE(h.connect());
    ItemManager::s_pItemManager.init();
    row(6000110, 1, 40);
    // A second item, whose change must not be taken for the answer to the sale.
    row(6001110, 1, 40);
    sync({{6000110, 5}, {6001110, 1}});
    CBagUseView* d = openDialog(false, 6000110, 4);
    sync({{6000110, 4}});
    h.step(0.05f);
    EXPECT_EQ(tipText(), "") << "nothing sold yet";
    tap(d->getRoot(), "Root/Wnd/Btn_Yes");
    // Arrives after the press, so the order of events alone does not close the dialog; the item
    // has to match.
    sync({{6001110, 2}});
    h.step(0.05f);
    EXPECT_EQ(tipText(), "");
    EXPECT_NE(d->getParent(), nullptr);
    // Keeps the dialog alive, so its parent can still be read after it has left the scene.
    d->retain();
    sync({{6000110, 3}});
    EXPECT_EQ(tipText(), "T40322");
    EXPECT_NE(d->getParent(), nullptr) << "not before 0.01 s";
    // Passes the short delay between the toast and the closing.
    h.step(0.02f);
    EXPECT_EQ(d->getParent(), nullptr);
    d->release();
}

// --- refused sends

TEST_F(BagViewTest, EachRefusedSendShowsTip3004AndNothingElse) {
    // The harness is not connected in this test, so each send below is refused.
    row(5000110, 1, 40);
    spentCard(6000110, 2, 10);
    row(10110, 1, 3);
    sync({{5000110, 1}, {6000110, 2}});
    open();
    // The direct use.
    tap(bag->getRoot(), "Root/Info/Btn_Use");
    EXPECT_EQ(tipText(), "T3004");
    EXPECT_TRUE(sounds.played.empty());
    // A refused use leaves no action behind, so the next change of the bag has nothing to answer.
    EXPECT_EQ(bag->getLastAction(), CBagView::Action_None);
    clearTip();
    sync({{6000110, 3}});
    EXPECT_EQ(tipText(), "") << "no toast for a use that never went out";
    // The dialog's confirm.
    CBagUseView* d = useDialog(true, 6000110, 3, scene);
    ASSERT_NE(d, nullptr);
    tap(d->getRoot(), "Root/Wnd/Btn_Yes");
    EXPECT_EQ(tipText(), "T3004");
    EXPECT_TRUE(sounds.played.empty());
    // The batch: the dialog stays.
    clearTip();
    CBagQuikeSellView* q = openQuickSell();
    ASSERT_NE(q, nullptr);
    tap(q->getRoot(), "Root/Wnd/Btn_Yes");
    EXPECT_EQ(tipText(), "T3004");
    // The sale did not go out, so the view stays up and the player can press again.
    EXPECT_NE(q->getParent(), nullptr);
}

TEST_F(BagViewTest, SellingMarksTheActionEvenWhenCancelled) {
    row(5000110, 1, 30);
    row(5001110, 1, 30);
    sync({{5000110, 2}, {5001110, 2}});
    open();
    tap(bag->getRoot(), "Root/Info/Btn_Sell");
    // The sale uses the same dialog class as a use, told apart by its mode.
    auto* d = dynamic_cast<CBagUseView*>(child("BagUseView"));
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->isUseMode());
    tap(d->getRoot(), "Root/Wnd/Btn_No");
    EXPECT_EQ(child("BagUseView"), nullptr);
    // Marked when Sell is pressed, not when the sale is confirmed, so cancelling does not take it
    // back.
    EXPECT_EQ(bag->getLastAction(), CBagView::Action_Sold);
    // A sale cancelled asked for nothing: a later change of the bag shows no toast.
    sync({{5001110, 1}});
    EXPECT_EQ(tipText(), "");
}

TEST_F(BagViewTest, TheCloseButtonAndTheBackKeyClose) {
    row(5000110, 1, 40);
    sync({{5000110, 2}});
    open();
    tap(bag->getRoot(), "Root/Btn_Close");
    EXPECT_FALSE(bagOpen());
    // The closed window is put back on the scene, so the same bag can be tried with the key.
    scene->addChild(bag, 0, "BagView");
    h.key(engine::KeyCode::Back);
    EXPECT_FALSE(bagOpen());
}

}  // namespace
}  // namespace bagviewtest
