// The sweep result view as the stay popup opens it on the server's sweep replies: the order and
// the four shown items of a pass, the target text shown once, the rows entering one after
// another, continue with and without converted items, the egg window's continue, the sweep
// buttons asking the stay popup for another sweep, and the back key.
#include "backpack/backpack.pb.h"
#include "config/item/ItemRecords.h"
#include "data/StoreEvents.h"
#include "ui/common/UiEvents.h"
#include "data/item/ItemManager.h"
#include "engine/media/Particles.h"
#include "engine/media/Skeleton.h"
#include "engine/ui/ScrollView.h"
#include "tests/support/RecordCopy.h"
#include "tests/petfight/PetLootFixture.h"
#include "ui/features/petegg/ResultOfPetEggView.h"
#include "ui/features/petfight/CPetFightingStayCheck.h"

namespace petloot {
namespace {

using Pass = std::vector<std::pair<int, int>>;  // item id, count

class PetSweepResultTest : public PetLootTest {
protected:
    static pto::logic::SPetFightPveSweep reply(const std::vector<Pass>& passes, int convertedTo = 0) {
        pto::logic::SPetFightPveSweep m;
        for (const Pass& p : passes) {
            auto* group = m.add_prize();
            for (const auto& [id, n] : p) {
                auto* e = group->add_prize();
                e->set_itemid(static_cast<uint32_t>(id));
                e->set_itemnum(static_cast<uint32_t>(n));
            }
        }
        auto* notice = m.mutable_notice();
        notice->set_opttype(1);
        if (convertedTo != 0) {
            auto* c = notice->add_convitemlist();
            c->mutable_srcitem()->set_itemid(static_cast<uint32_t>(kLootA));
            c->mutable_srcitem()->set_itemnums(1);
            auto* d = c->add_desitemlist();
            d->set_itemid(static_cast<uint32_t>(convertedTo));
            d->set_itemnums(3);
        }
        return m;
    }
    // The stay popup of the bench's stage with a target of ten kTarget items, owning `owned`.
    CPetFightingStayCheck* stayPopup(int owned = 4, int tickets = 9) {
        bag({{kTicket, tickets}, {kTarget, owned}});
        return openWhole<CPetFightingStayCheck>(CPetFightingStayCheck::kClassName, 6, kStage, true, false, kTarget, 10);
    }
    CPetFightingSweepResultView* viewOn(CPetFightingStayCheck* popup) {
        return dynamic_cast<CPetFightingSweepResultView*>(
            popup->getChildByName(CPetFightingSweepResultView::kClassName));
    }
    // The reply kept by the store, then a view of its own on it on the hub stand-in, for what
    // needs no stay popup: a target of `wanted` items of `target`.
    CPetFightingSweepResultView* openView(const pto::logic::SPetFightPveSweep& r, int target = -1, int wanted = -1) {
        keep(r);
        return openWhole<CPetFightingSweepResultView>(CPetFightingSweepResultView::kClassName, kStage, target, wanted,
                                                      model().sweepSerial());
    }
    // A sweep reply as the sweep's ask hands it to the store, whoever asked.
    static void keep(const pto::logic::SPetFightPveSweep& r) {
        tresk::testsupport::asHandlingOf("pto.logic.SPetFightPveSweep", [&] { model().keepSweep(r); });
    }
    static engine::Node* rowAt(CPetFightingSweepResultView* v, size_t i) {
        auto* list = dynamic_cast<engine::ui::ListView*>(node(v->getRoot(), "Root/Wnd/List"));
        return list != nullptr && i < list->getItems().size() ? list->getItem(i) : nullptr;
    }
    static size_t rowCount(CPetFightingSweepResultView* v) {
        auto* list = dynamic_cast<engine::ui::ListView*>(node(v->getRoot(), "Root/Wnd/List"));
        return list != nullptr ? list->getItems().size() : 0;
    }
    // The items a row shows, slot by slot (hidden slots left out).
    static std::vector<int> shownItems(engine::Node* row) {
        std::vector<int> out;
        for (int k = 1; k <= 4; ++k) {
            engine::Node* slot = node(row, "Cell_1/Cell/Cell_" + std::to_string(k));
            if (slot != nullptr && slot->isVisible()) out.push_back(itemOf(node(slot, "Item")));
        }
        return out;
    }
    static std::string tagText(CPetFightingSweepResultView* v) {
        engine::Node* tag = node(v->getRoot(), "Root/Btn/Tag");
        return tag != nullptr && tag->isVisible() ? textOf(tag) : "(hidden)";
    }
};

TEST_F(PetSweepResultTest, APassPutsEachTargetEntryFirstInTheOrderMetAndKeepsTheRest) {
    struct Case {
        int target;
        std::vector<int> items, sorted;
    };
    const Case cases[] = {
        {5001, {3002, 5001, 4003}, {5001, 3002, 4003}},
        // Two target entries (counts 1 then 2) end up first in reverse order.
        {5001, {3002, 5001, 4003, 5001}, {5001, 5001, 3002, 4003}},
        {5001, {5001}, {5001}},
        {5001, {3002, 4003}, {3002, 4003}},
        {-1, {3002, 5001, 4003}, {3002, 5001, 4003}},
        {5001, {}, {}},
    };
    for (const Case& c : cases) {
        std::vector<StItem2> pass;
        int count = 0;
        for (int id : c.items) pass.push_back({id, c.target, ++count});
        CPetFightingSweepResultView::sortPass(pass);
        std::vector<int> ids;
        for (const StItem2& i : pass) ids.push_back(i.itemId);
        EXPECT_EQ(ids, c.sorted) << c.items.size() << " items, target " << c.target;
        if (c.items.size() == 4) {
            EXPECT_EQ(pass[0].count, 4);
            EXPECT_EQ(pass[1].count, 2);
        }
    }
}

TEST_F(PetSweepResultTest, CountsPastAnIntShowWholeAndTheTargetsGainAddsUpWide) {
    pto::logic::SPetFightPveSweep r = reply({{{kTarget, 1}, {kTarget, 1}, {kLootA, 1}}});
    for (int k = 0; k < 3; ++k) r.mutable_prize(0)->mutable_prize(k)->set_itemnum(3000000000u);
    CPetFightingSweepResultView* v = openView(r, kTarget, 5);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->getTargetGained(), int64_t{6000000000});
    EXPECT_EQ(tagText(v), "1 passes, item 1001: 6000000000 got, 5 left");
    ASSERT_EQ(rowCount(v), 1u);
    for (int k = 1; k <= 3; ++k) {
        engine::Node* num = node(rowAt(v, 0), "Cell_1/Cell/Cell_" + std::to_string(k) + "/Item/Num");
        ASSERT_NE(num, nullptr) << k;
        EXPECT_TRUE(num->isVisible()) << k;
        EXPECT_EQ(textOf(num), "3000000000") << k;
    }
}

TEST_F(PetSweepResultTest, TheReplyOpensTheViewOnTheStayPopupWithARowPerPassOfAtMostFourItems) {
    CPetFightingStayCheck* popup = stayPopup(4);
    ASSERT_NE(popup, nullptr);
    press(node(popup->getRoot(), "Root/Wnd/Btn_Mop_Up"));
    serverSends(reply({{{kLootA, 1}, {kLootB, 1}, {kLootC, 1}, {kLootD, 1}, {kLootE, 1}, {kLootF, 1}},
                       {{kLootB, 2}, {kTarget, 3}, {kLootC, 1}},
                       {{kTarget, 1}}}));
    CPetFightingSweepResultView* v = viewOn(popup);
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(node(v->getRoot(), "Root/Wnd/Cell")->isVisible());
    ASSERT_EQ(rowCount(v), 3u);
    EXPECT_EQ(shownItems(rowAt(v, 0)), (std::vector<int>{kLootA, kLootB, kLootC, kLootD}));
    EXPECT_EQ(shownItems(rowAt(v, 1)), (std::vector<int>{kTarget, kLootB, kLootC}));
    EXPECT_EQ(shownItems(rowAt(v, 2)), (std::vector<int>{kTarget}));
    EXPECT_EQ(textOf(node(rowAt(v, 1), "Cell_1/Cell/Count")), "pass 2");
    EXPECT_EQ(v->getPasses()[0].size(), 6u);
    EXPECT_EQ(v->getTargetGained(), 4);
    // What the target still lacks: ten wanted, four owned.
    EXPECT_EQ(tagText(v), "3 passes, item 1001: 4 got, 6 left");

    // The next sweep's reply refreshes the same view.
    press(node(popup->getRoot(), "Root/Wnd/Btn_Mop_Up"));
    serverSends(reply({{{kLootC, 1}}}));
    EXPECT_EQ(viewOn(popup), v);
    ASSERT_EQ(rowCount(v), 1u);
    EXPECT_EQ(shownItems(rowAt(v, 0)), std::vector<int>{kLootC});
    EXPECT_EQ(tagText(v), "1 passes, item 1001: 0 got, 6 left");
}

// Each step: the bag's target count, then (unless `sweeps` is false) a reply giving `gained`.
TEST_F(PetSweepResultTest, TheTargetTextTellsWhatTheBagLacksAndAReachedTargetOnlyAtTheReplyThatReachedIt) {
    struct Step {
        int owned;
        bool sweeps;
        int gained;
        const char* shown;
    };
    struct Run {
        const char* what;
        int target, wanted;
        std::vector<Step> steps;
    };
    const Run runs[] = {
        {"reached, then nothing more",
         kTarget, 5,
         {{2, false, 2, "1 passes, item 1001: 2 got, 3 left"},
          {5, true, 2, "1 passes, item 1001: 2 got, 0 left"},
          {5, true, 0, "(hidden)"},
          {3, false, 0, "1 passes, item 1001: 0 got, 2 left"}}},
        {"reached before the first reply", kTarget, 4, {{4, false, 0, "1 passes, item 1001: 0 got, 0 left"}}},
        {"no target", -1, -1, {{0, false, 2, "(hidden)"}, {0, true, 2, "(hidden)"}}},
        {"past the target", kTarget, 5, {{8, false, 2, "(hidden)"}, {4, false, 2, "1 passes, item 1001: 2 got, 1 left"}}},
        {"a target without a record", 777777, 1, {{0, false, 2, "1 passes, : 0 got, 1 left"}}},
    };
    for (const Run& run : runs) {
        const Step& first = run.steps.front();
        bag({{kTarget, first.owned}});
        CPetFightingSweepResultView* v = openView(reply({{{kTarget, first.gained}}}), run.target, run.wanted);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(tagText(v), first.shown) << run.what;
        for (size_t i = 1; i < run.steps.size(); ++i) {
            const Step& s = run.steps[i];
            bag({{kTarget, s.owned}});
            if (s.sweeps) keep(reply({{{kTarget, s.gained}}}));
            EXPECT_EQ(tagText(v), s.shown) << run.what << ", step " << i;
            // Whatever came since, a copy opened as it was draws what it draws.
            tresk::testsupport::expectCopyDrawsAsWindow(v, hub());
        }
    }
}

TEST_F(PetSweepResultTest, RowsEnterOneAfterAnotherAndARefreshStartsOverAtTheFirst) {
    std::vector<Pass> five;
    for (int i = 0; i < 5; ++i) five.push_back({{kLootA, i + 1}});
    CPetFightingSweepResultView* v = openView(reply(five));
    ASSERT_NE(v, nullptr);
    auto visibleRows = [&] {
        std::vector<bool> out;
        for (size_t i = 0; i < rowCount(v); ++i) out.push_back(rowAt(v, i)->isVisible());
        return out;
    };
    // Steps until the next row shows; the rows after it stay hidden meanwhile.
    auto untilShown = [&](size_t row) {
        for (int f = 0; f < 600 && !rowAt(v, row)->isVisible(); ++f) h.step();
        return rowAt(v, row)->isVisible();
    };
    EXPECT_EQ(visibleRows(), (std::vector<bool>{true, false, false, false, false}));
    h.step();
    EXPECT_FALSE(rowAt(v, 1)->isVisible());
    ASSERT_TRUE(untilShown(1));
    EXPECT_EQ(visibleRows(), (std::vector<bool>{true, true, false, false, false}));
    ASSERT_TRUE(untilShown(2));
    EXPECT_EQ(visibleRows(), (std::vector<bool>{true, true, true, false, false}));

    // The next reply, whoever asked for it, starts the rows over.
    keep(reply({{{kLootB, 1}}, {{kLootC, 1}}, {{kLootD, 1}}}));
    EXPECT_EQ(visibleRows(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(v->getNextRow(), 1);
    ASSERT_TRUE(untilShown(1));
    ASSERT_TRUE(untilShown(2));
    h.frames(120);
    EXPECT_EQ(v->getNextRow(), 3);
    EXPECT_EQ(visibleRows(), (std::vector<bool>{true, true, true}));
}

TEST_F(PetSweepResultTest, ContinueClosesWithoutConvertedItemsAndOtherwiseOpensTheEggWindowAndStays) {
    // Without conversions (or without a notice at all) continue and the back key close the view.
    pto::logic::SPetFightPveSweep bare = reply({{{kLootA, 1}}});
    bare.clear_notice();
    for (const auto& r : {reply({{{kLootA, 1}}}), bare}) {
        for (bool back : {false, true}) {
            CPetFightingSweepResultView* v = openView(r);
            ASSERT_NE(v, nullptr);
            ASSERT_NE(v->getNotice(), nullptr);
            EXPECT_EQ(v->getNotice()->convitemlist_size(), 0);
            if (back)
                h.key(engine::KeyCode::Back);
            else
                press(node(v->getRoot(), "Root/Btn/Btn/Btn_1"));
            h.step();
            EXPECT_EQ(hub()->getChildByName(CPetFightingSweepResultView::kClassName), nullptr) << back;
        }
    }

    CPetFightingSweepResultView* v = openView(reply({{{kLootA, 1}}}, kLootB));
    ASSERT_NE(v, nullptr);
    press(node(v->getRoot(), "Root/Btn/Btn/Btn_1"));
    h.step();
    ASSERT_EQ(hub()->getChildByName(CPetFightingSweepResultView::kClassName), v);
    engine::Node* egg = v->getChildByName(CPetFightingSweepResultView::kEggResultName);
    ASSERT_NE(egg, nullptr);
    EXPECT_STREQ(egg->getKind(), "ResultOfPetEggView");
    // The notice went to the egg window: a second continue closes the view.
    EXPECT_EQ(v->getNotice(), nullptr);
    press(node(v->getRoot(), "Root/Btn/Btn/Btn_1"));
    h.step();
    EXPECT_EQ(hub()->getChildByName(CPetFightingSweepResultView::kClassName), nullptr);
}

TEST_F(PetSweepResultTest, TheEggWindowsContinueClosesTheViewWithIt) {
    CPetFightingSweepResultView* v = openView(reply({{{kLootA, 1}}}, kLootB));
    ASSERT_NE(v, nullptr);
    press(node(v->getRoot(), "Root/Btn/Btn/Btn_1"));
    ASSERT_NE(v->getChildByName(CPetFightingSweepResultView::kEggResultName), nullptr);
    ui::common::fireUi(&LogicEventSystem::PetEggContinue);
    h.step();
    EXPECT_EQ(hub()->getChildByName(CPetFightingSweepResultView::kClassName), nullptr);

    // The egg window's own continue button, which fires the same event from its handler.
    v = openView(reply({{{kLootA, 1}}}, kLootB));
    press(node(v->getRoot(), "Root/Btn/Btn/Btn_1"));
    engine::Node* egg = v->getChildByName(CPetFightingSweepResultView::kEggResultName);
    ASSERT_NE(egg, nullptr);
    auto* eggView = dynamic_cast<ResultOfPetEggView*>(egg);
    ASSERT_NE(eggView, nullptr);
    press(node(eggView->getRoot(), "Root/Btn_2/Btn_1"));
    h.frames(2);
    EXPECT_EQ(hub()->getChildByName(CPetFightingSweepResultView::kClassName), nullptr);
}

// The egg window's page of conversions plays a coin animation on each cell converted into money;
// drawn again on a later sweep reply, each cell holds what a page drawn once holds, and a cell no
// longer converted holds none.
TEST_F(PetSweepResultTest, TheConversionsPageDrawnAgainHoldsOneCoinAnimationPerConvertedCell) {
    constexpr int kShown = 5110;  // an item the egg window shows (its id ends in 110)
    item(kShown);
    auto intoCoins = [](int count) {
        pto::logic::SPetFightPveSweep r = reply({{{kLootA, 1}}}, ItemManager::kCoin);
        auto* c = r.mutable_notice()->mutable_convitemlist(0);
        c->mutable_srcitem()->set_itemid(static_cast<uint32_t>(kShown));
        c->mutable_desitemlist(0)->set_itemnums(static_cast<uint32_t>(count));
        return r;
    };
    CPetFightingSweepResultView* v = openView(intoCoins(3));
    ASSERT_NE(v, nullptr);
    press(node(v->getRoot(), "Root/Btn/Btn/Btn_1"));
    auto* egg = dynamic_cast<ResultOfPetEggView*>(v->getChildByName(CPetFightingSweepResultView::kEggResultName));
    ASSERT_NE(egg, nullptr);
    ASSERT_EQ(egg->page(), 2);
    // What the coin animation left on the cells' items: its skeletons, then its glows.
    auto held = [egg] {
        int spines = 0, glows = 0;
        for (engine::Node* cell : egg->cells()) {
            engine::Node* item = cell->getChildByName("Item");
            if (item == nullptr) continue;
            for (engine::Node* n : item->getChildren()) {
                spines += dynamic_cast<engine::SkeletonAnimation*>(n) != nullptr;
                glows += dynamic_cast<engine::ParticleSystem*>(n) != nullptr;
            }
        }
        return std::make_pair(spines, glows);
    };
    h.frames(90);
    const auto once = held();
    ASSERT_EQ(once, std::make_pair(1, 2)) << "the page drawn once";

    for (int count : {4, 5}) {
        keep(intoCoins(count));
        h.frames(90);
        EXPECT_EQ(held(), once) << "drawn again for " << count << " coins";
    }
    keep(reply({{{kLootA, 1}}}, kLootB));
    h.frames(90);
    EXPECT_EQ(held(), std::make_pair(0, 0)) << "no cell is converted into money now";
}

TEST_F(PetSweepResultTest, TheSweepButtonsAskTheStayPopupForAnotherSweepOfOneOrFive) {
    CPetFightingStayCheck* popup = stayPopup(12, 9);
    ASSERT_NE(popup, nullptr);
    press(node(popup->getRoot(), "Root/Wnd/Btn_Mop_Up"));
    serverSends(reply({{{kLootA, 1}}}));
    CPetFightingSweepResultView* v = viewOn(popup);
    ASSERT_NE(v, nullptr);
    Heard requests;
    requests.hear(events().SweepRequest);
    press(node(v->getRoot(), "Root/Btn/Btn/Btn_2"));
    serverSends(reply({{{kLootA, 1}}}));  // the next sweep waits for this one's answer
    ASSERT_EQ(viewOn(popup), v);
    press(node(v->getRoot(), "Root/Btn/Btn/Btn_3"));
    EXPECT_EQ(requests.count, 2);
    const auto sweeps = sent<pto::logic::CPetFightPveSweep>();
    ASSERT_EQ(sweeps.size(), 3u);  // the popup's own first sweep, then the view's two
    EXPECT_EQ(sweeps[1].num(), 1u);
    EXPECT_EQ(sweeps[2].num(), 5u);
    EXPECT_EQ(sweeps[2].stage().stageid(), 3u);
    EXPECT_EQ(sweeps[2].stage().substageid(), 7u);
}

TEST_F(PetSweepResultTest, AConversionCountsWhenItOrANestedOneGivesSomethingOtherThanAPiece) {
    auto* piece = row<config::item::BaseItemConfig>(6001);
    piece->Classification[0] = 3;
    auto* coin = row<config::item::BaseItemConfig>(6002);
    coin->Classification[0] = 1;
    auto conv = [](std::vector<int> direct, std::vector<int> nested) {
        pto::backpack::SOptItemNotice_ConvItem c;
        for (int id : direct) c.add_desitemlist()->set_itemid(static_cast<uint32_t>(id));
        if (!nested.empty()) {
            auto* n = c.add_convitem();
            for (int id : nested) n->add_desitemlist()->set_itemid(static_cast<uint32_t>(id));
        }
        return c;
    };
    struct Case {
        std::vector<int> direct, nested;
        bool counts;
    };
    const Case cases[] = {
        {{}, {}, false},          {{6001}, {}, false},     {{6002}, {}, true},   {{6001, 6002}, {}, true},
        {{6001}, {6002}, true},   {{6001}, {6001}, false}, {{999999}, {}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPetFightingSweepResultView::hasConvItem(conv(c.direct, c.nested)), c.counts)
            << c.direct.size() << " direct, " << c.nested.size() << " nested";
}

}  // namespace
}  // namespace petloot
