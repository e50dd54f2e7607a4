// The pet battle's versus screen, its win and fail windows and the new-component popup on a
// loopback server: what each shows from the stores and tables, the events they fire and when,
// the close values, the item-gain notice, the go buttons' jumps, the popups' queue and a
// playback that takes the window away while it closes.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/base/FileUtils.h"

#include "engine/Timeline.h"
#include "engine/ui/TableView.h"
#include "data/StoreEvents.h"
#include "events/LogicEventArgs.h"
#include "tests/petfight/PetBattleWindowsFixture.h"
#include "tests/support/RecordCopy.h"
#include "ui/features/petfight/CPetFightingBattleStart.h"
#include "ui/features/petfight/CPetFightingIdle.h"
#include "ui/features/petfight/CPetFightingResult.h"
#include "ui/features/petfight/CPetFightingShowMushComb.h"
#include "ui/neighbours/MatchScreensCalls.h"

namespace petbattle {
namespace {

using Reward = PetFightingBattleResult::RewardInfo;

// Packs the fields the battle's windows read into one result; the order of `rewards` is kept,
// which the reward rows and the item-gain notice are later checked against.
PetFightingBattleResult battle(int kind, bool win, std::vector<Reward> rewards = {}, float maxHurt = 0.f,
                               float overHurt = 0.f) {
    PetFightingBattleResult r;
    r.battleKind = kind;
    r.bWin = win;
    r.rewards = std::move(rewards);
    r.fMaxHurt = maxHurt;
    r.fOverHurt = overHurt;
    return r;
}

// Looks a node up by path and records a failure naming that path when it is missing. The failure
// is non-fatal, since gtest's ASSERT macros can't return from a function that gives a value, so
// the caller still gets the null.
engine::Node* at(engine::Node* root, const std::string& path) {
    engine::Node* n = root != nullptr ? root->getChildByPath(path) : nullptr;
    EXPECT_NE(n, nullptr) << path;
    return n;
}

// The item an item cell shows (its detail button's tag); -1 for a hidden or missing cell.
int itemOf(engine::Node* cell) {
    if (cell == nullptr || !cell->isVisible()) return -1;
    engine::Node* hot = cell->getChildByName("Btn_Hot");
    // A visible cell without its detail button also gives -1, so a test that expects an item id
    // fails there too. A cell that is visible with no item set is told apart by its visibility,
    // not here.
    return hot != nullptr ? hot->getTag() : -1;
}

class PetBattleStartTest : public PetBattleWindowsTest {
protected:
    // Closes the screen left from an earlier call first, so a loop over cases can call this again
    // and the lookup by name finds the new screen. On the first call there is none and the closer
    // is handed null.
    CPetFightingBattleStart* open(int kind, int enemy, const PetFightingCheckpoint& c) {
        tresk::testsupport::closeAsPress(view->getChildByName(CPetFightingBattleStart::kClassName));
        auto* s = tresk::testsupport::openedAsWindowOnScene<CPetFightingBattleStart>(
            view, CPetFightingBattleStart::kClassName, 0, [&]() -> CPetFightingBattleStart* {
                auto* made = CPetFightingBattleStart::create();
                // A failed create and a failed init both come out as null, which the expectation
                // below reports.
                return made != nullptr && made->initLayer(kind, enemy, c) ? made : nullptr;
            });
        EXPECT_NE(s, nullptr);
        return s;
    }
    // Asks the view by name instead of keeping a pointer, so it can still be asked after the
    // screen has left and been freed.
    bool onView() const { return view->getChildByName(CPetFightingBattleStart::kClassName) != nullptr; }
};

TEST_F(PetBattleStartTest, EachKindShowsItsOpponentAndEndsOnceBeforeLeaving) {
    self("Me", 2);
    owned({kEnemy, kBareEnemy});
    opponent("Rival", "");
    spriteFrames({"head_enemy.png"});
    struct Case {
        const char* what;
        int kind;
        int enemy;
        PetFightingCheckpoint checkpoint;
        std::string name;
        bool head;  // the opponent's head shown
        std::string picture;
    };
    // For kinds 0 and 1 the name comes from the stage row, or is "enemy" when there is none, and
    // the head from the enemy's records. Kind 2 takes both from the opponent and ignores the
    // stage: with kStage it shows "Rival", not "Glade". Its empty picture is not compared, as that
    // head is a cell and not a plain icon.
    const Case cases[] = {
        {"map stage", 0, kEnemy, kStage, "Glade", true, "head_enemy.png"},
        {"map stage without a row", 0, kEnemy, kNoStage, "enemy", true, "head_enemy.png"},
        {"enemy without a record", 0, 999, kStage, "Glade", false, ""},
        {"no enemy", 0, -1, kStage, "Glade", false, ""},
        {"mushroom-god stage", 1, kEnemy, kMushStage, "Spore Hall", true, "head_enemy.png"},
        {"mushroom-god stage, enemy without a resource row", 1, kBareEnemy, kMushStage, "Spore Hall", false, ""},
        {"mushroom-god stage without a row", 1, kEnemy, kNoStage, "enemy", true, "head_enemy.png"},
        {"player versus player, even with a stage", 2, kEnemy, kStage, "Rival", true, ""},
    };
    Heard ended;
    bool onViewWhenFired = false;
    // Runs inside the event, so it samples whether the screen was still on the view at that
    // moment. The flag is not reset between cases: each firing overwrites it, and the count of
    // heard values catches a case that never fired.
    ended.then = [&] { onViewWhenFired = onView(); };
    ended.hear(events().PetFightingBattleStart);
    for (const Case& c : cases) {
        // The count of one further down is per case, so values heard from the previous screen must
        // go first.
        ended.values.clear();
        CPetFightingBattleStart* s = open(c.kind, c.enemy, c.checkpoint);
        engine::Node* root = s->getRoot();
        EXPECT_EQ(textOf(at(root, "Root/Player_1/Name_1")), "Me") << c.what;
        // Looked up without `at`, because a missing touch button is as good a result here as a
        // hidden one and must not record a failure.
        engine::Node* ownHot = root->getChildByPath("Root/Player_1/Head_1/Cell/Btn_Hot");
        EXPECT_TRUE(ownHot == nullptr || !ownHot->isVisible()) << c.what << ": the own head has no touch";
        EXPECT_EQ(textOf(at(root, "Root/Player_2/Name_2")), c.name) << c.what;
        engine::Node* head = at(root, "Root/Player_2/Head_2");
        EXPECT_EQ(head->isVisible(), c.head) << c.what;
        // Another player's head is built as a cell under Head_2, while an enemy's picture sits in
        // Head_2's own Icon, so the two need different lookups.
        if (c.kind == 2) {
            engine::Node* hot = head->getChildByPath("Cell/Btn_Hot");
            EXPECT_NE(head->getChildByName("Cell"), nullptr) << c.what << ": a head cell";
            EXPECT_TRUE(hot == nullptr || !hot->isVisible()) << c.what << ": the opponent's head has no touch";
        } else if (c.head) {
            auto* icon = dynamic_cast<engine::ui::ImageView*>(head->getChildByName("Icon"));
            ASSERT_NE(icon, nullptr);
            EXPECT_EQ(icon->getTextureFile(), c.picture) << c.what;
        }
        // Checked before the test steps any frames itself: opening the screen must not fire the
        // end event.
        EXPECT_TRUE(ended.values.empty()) << c.what << ": nothing before the animation ends";
        EXPECT_TRUE(stepUntil([&] { return !onView(); })) << c.what << ": the screen leaves";
        EXPECT_EQ(ended.values.size(), 1u) << c.what;
        EXPECT_TRUE(onViewWhenFired) << c.what << ": fired before leaving";
        // Gives a second, late firing five more frames to turn up after the screen has gone.
        h.frames(5);
        EXPECT_EQ(ended.values.size(), 1u) << c.what << ": once";
    }
}

// The player's own side is the role store's while the screen runs: a rename there shows, as it
// would on a screen opened now.
TEST_F(PetBattleStartTest, ThePlayersOwnSideFollowsTheRoleStore) {
    self("Me", 2);
    CPetFightingBattleStart* s = open(0, kEnemy, kStage);
    EXPECT_EQ(textOf(at(s->getRoot(), "Root/Player_1/Name_1")), "Me");
    // Changes the store under the open screen. No frame is stepped and nothing is reopened before
    // the next check, so the name has to change as part of the store's own notice.
    self("Renamed", 2);
    EXPECT_EQ(textOf(at(s->getRoot(), "Root/Player_1/Name_1")), "Renamed");
}

TEST_F(PetBattleStartTest, AnOpponentsCustomHeadNameReachesOnlyTheHeadFiller) {
    self("Me", 2);
    opponent("Rival", "../../etc/passwd");
    // With kind 2 and enemy -1 there is no enemy record to draw from, so name and head can come
    // from the opponent alone.
    CPetFightingBattleStart* s = open(2, -1, kStage);
    EXPECT_EQ(textOf(at(s->getRoot(), "Root/Player_2/Name_2")), "Rival");
    // The icon is read inside the head cell, where the head filler puts its picture. The name
    // given above must not turn up there as a path.
    auto* icon = dynamic_cast<engine::ui::ImageView*>(s->getRoot()->getChildByPath("Root/Player_2/Head_2/Cell/Icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getTextureFile().find(".."), std::string::npos) << icon->getTextureFile();
}

TEST_F(PetBattleStartTest, ALayoutWithoutItsAnimationEndsOnTheNextFrame) {
    self("Me", 2);
    // The same file without a timeline, found first: the battle must not wait for ever.
    std::filesystem::create_directories(h.scratchDir() / "Gui");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the search path below makes it findable. The layout holds just an empty Root, so the
    // screen also has to open without its name and head nodes.
    std::ofstream(h.scratchDir() / CPetFightingBattleStart::kLayout)
        << R"({"root": {"kind": "Node", "name": "n", "children": [{"kind": "Layout", "name": "Root"}]}})";
    engine::FileUtils::getInstance().setSearchPaths({h.scratchDir().string()});
    Heard ended;
    ended.hear(events().PetFightingBattleStart);
    auto* s = tresk::testsupport::openedAsWindowOnScene<CPetFightingBattleStart>(
        view, CPetFightingBattleStart::kClassName, 0, [&]() -> CPetFightingBattleStart* {
            auto* made = CPetFightingBattleStart::create();
            return made != nullptr && made->initLayer(0, kEnemy, kStage) ? made : nullptr;
        });
    ASSERT_NE(s, nullptr);
    // The end must come on a later frame and not from inside the opening, where the caller would
    // not yet have its window.
    EXPECT_TRUE(ended.values.empty());
    h.frames(2);
    EXPECT_EQ(ended.values.size(), 1u);
    EXPECT_FALSE(onView());
}

// --- the result windows

class PetBattleResultTest : public PetBattleWindowsTest {
protected:
    // The listener is attached before a test opens a window, so no close can be missed. Its
    // callback copies the popup hold as it stands during the event, which shows whether the hold
    // is lifted before or after listeners run.
    PetBattleResultTest() {
        closed.then = [this] { blockedWhenFired = mush()->holdCombShow; };
        closed.hear(events().PetFightingResultClosed);
        mush()->holdCombShow = true;  // the hub holds popups back while a battle plays
    }
    // Opens the win window under its class name. Most tests don't care about the round count and
    // take the default of 3.
    CPetFightingResult* win(const PetFightingBattleResult& r, int rounds = 3) {
        auto* w = tresk::testsupport::openedAsWindowOnScene<CPetFightingResult>(
            view, CPetFightingResult::kClassName, 0, [&]() -> CPetFightingResult* {
                auto* made = CPetFightingResult::create();
                return made != nullptr && made->initLayer(rounds, r) ? made : nullptr;
            });
        EXPECT_NE(w, nullptr);
        return w;
    }
    // Opens the fail window, which also needs the stage, as its recommended items come from there.
    // The round count is fixed at 3.
    CPetFightingResultFailed* lost(const PetFightingBattleResult& r, const PetFightingCheckpoint& c) {
        auto* w = tresk::testsupport::openedAsWindowOnScene<CPetFightingResultFailed>(
            view, CPetFightingResultFailed::kClassName, 0, [&]() -> CPetFightingResultFailed* {
                auto* made = CPetFightingResultFailed::create();
                return made != nullptr && made->initLayer(3, r, c) ? made : nullptr;
            });
        EXPECT_NE(w, nullptr);
        return w;
    }
    // The window the playback opens for the result.
    engine::Node* shown(const PetFightingBattleResult& r, const PetFightingCheckpoint& c) {
        if (r.bWin) return win(r);
        return lost(r, c);
    }
    // Looks for both result windows by name, so it holds no pointer to a window that a close has
    // freed.
    bool anyWindow() const {
        return view->getChildByName(CPetFightingResult::kClassName) != nullptr ||
               view->getChildByName(CPetFightingResultFailed::kClassName) != nullptr;
    }
    // The values heard from the result-closed event, in the order the windows closed.
    Heard closed;
    // The popup hold as it was during the last close event. It stays true when the hold is lifted
    // after the event.
    bool blockedWhenFired = false;
};

TEST_F(PetBattleResultTest, TheWinWindowShowsTitleRoundsAndWholeDamage) {
    struct Case {
        bool win;
        float maxHurt, overHurt;
        std::string title, maxText, overText;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Damage is cut toward zero, not rounded: 1234.9 shows 1234 and -0.5 shows 0. NaN shows 0, and
    // values outside int's range stop at its ends, so 1e20 shows 2147483647. A plain cast of such
    // floats is undefined in C++, so these rows guard the conversion.
    const Case cases[] = {
        {true, 1234.9f, -0.5f, "Victory", "1234", "0"},
        {false, nan, 7.99f, "Defeat", "0", "7"},
        {true, 1e20f, -inf, "Victory", "2147483647", "-2147483648"},
    };
    for (const Case& c : cases) {
        // Seven rounds differ from the helper's default of 3, so the text checked below must come
        // from the argument. The lost case is opened in this window on purpose: it has a defeat
        // title of its own.
        CPetFightingResult* w = win(battle(0, c.win, {}, c.maxHurt, c.overHurt), 7);
        engine::Node* root = w->getRoot();
        // The title is drawn in Win_2 for both outcomes, and Win_1 stays hidden.
        EXPECT_FALSE(at(root, "Root/Wnd/Title/Win_1")->isVisible());
        EXPECT_EQ(textOf(at(root, "Root/Wnd/Title/Win_2")), c.title);
        EXPECT_EQ(textOf(at(root, "Root/Wnd/Round")), "7 rounds");
        EXPECT_EQ(textOf(at(root, "Root/Wnd/Num_1")), c.maxText) << c.maxHurt;
        EXPECT_EQ(textOf(at(root, "Root/Wnd/Num_2")), c.overText) << c.overHurt;
        EXPECT_FALSE(at(root, "Root/Wnd/Rank")->isVisible());
        // This cell is the pattern the reward rows take their size from, so it must not show
        // itself.
        EXPECT_FALSE(at(root, "Root/Wnd/Cell")->isVisible());
        tresk::testsupport::closeAsPress(view->getChildByName(CPetFightingResult::kClassName));
    }
}

TEST_F(PetBattleResultTest, RewardsFillTheRowsAndReachTheItemGainPopupOnlyOnClosing) {
    // The rewards are given with the higher id first, 2002 before 2001, so a list sorted by id
    // would fail the order checks on the rows and on the notice.
    CPetFightingResult* w = win(battle(0, true, {{kRewardB, 5}, {kRewardA, 3}}));
    engine::ui::TableView* table = w->getTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->getDirection(), engine::ui::TableView::Direction::Horizontal);
    EXPECT_EQ(w->numberOfCellsInTableView(table), 2);
    EXPECT_EQ(w->cellSizeForTable(table), at(w->getRoot(), "Root/Wnd/Cell")->getContentSize());
    const int expected[][2] = {{kRewardB, 5}, {kRewardA, 3}};
    for (long i = 0; i < 2; ++i) {
        engine::ui::TableViewCell* cell = table->cellAtIndex(i);
        ASSERT_NE(cell, nullptr) << i;
        EXPECT_EQ(itemOf(cell->getChildByPath("Cell/Item")), expected[i][0]) << i;
        EXPECT_EQ(textOf(cell->getChildByPath("Cell/Num")), std::to_string(expected[i][1])) << i;
    }
    EXPECT_TRUE(notices.empty()) << "nothing while the window is open";
    // A press on the space behind the window closes it, and the rewards are handed to the notice
    // as part of that press.
    press(at(w->getRoot(), "Root/Space"));
    EXPECT_EQ(notices, std::vector<std::string>{"2002x5 2001x3 no-opt"}) << "the server's order, no operation type";

    notices.clear();
    CPetFightingResult* empty = win(battle(0, true));
    EXPECT_EQ(empty->numberOfCellsInTableView(empty->getTable()), 0);
    press(at(empty->getRoot(), "Root/Space"));
    EXPECT_TRUE(notices.empty()) << "no popup for no rewards";
    // Both closes fired, the one without rewards too: an empty list skips the notice and not the
    // event.
    EXPECT_EQ(closed.values.size(), 2u);
}

TEST_F(PetBattleResultTest, EachCloseFiresItsValueOnceAndLetsPopupsShowAgain) {
    struct Case {
        const char* what;
        int kind;
        bool win;
        int value;
    };
    // The value depends on outcome and kind: a won map stage gives 1, a win of the other two kinds
    // -2, and a loss 0 whatever the kind.
    const Case cases[] = {
        {"won map stage", 0, true, 1},         {"won mushroom-god stage", 1, true, -2},
        {"won player versus player", 2, true, -2}, {"lost map stage", 0, false, 0},
        {"lost mushroom-god stage", 1, false, 0},  {"lost player versus player", 2, false, 0},
    };
    // The whole table runs twice, by backdrop and by Back key, since the two ways of closing must
    // fire the same value.
    for (bool byKey : {false, true}) {
        for (const Case& c : cases) {
            closed.values.clear();
            // Each close lifts the hold, so it has to be set again or the checks after the first
            // case would prove nothing.
            mush()->holdCombShow = true;
            engine::Node* w = shown(battle(c.kind, c.win), kStage);
            if (byKey)
                h.key(engine::KeyCode::Back);
            else
                press(at(w->getChildByName(c.win ? CPetFightingResult::kClassName
                                                 : CPetFightingResultFailed::kClassName),
                         "Root/Space"));
            EXPECT_EQ(closed.values, std::vector<int>{c.value}) << c.what << (byKey ? " by key" : " by backdrop");
            EXPECT_TRUE(blockedWhenFired) << c.what << ": the hold lifts after the event";
            EXPECT_FALSE(mush()->holdCombShow) << c.what;
            EXPECT_FALSE(anyWindow()) << c.what;
            // No result window is left by now, so this key must not add a value.
            h.key(engine::KeyCode::Back);
            EXPECT_EQ(closed.values.size(), 1u) << c.what << ": a second key finds nothing to close";
        }
    }
}

TEST_F(PetBattleResultTest, OneBackKeyClosesOneWindow) {
    win(battle(0, true));
    h.step();
    // Kind 1 closes with -2 and the window underneath with 1, so the values tell which of the two
    // took a key.
    const PetFightingBattleResult second = battle(1, true);
    // Opened under another name and one order higher, so both windows can be on the view at once
    // and be looked up apart.
    auto* top = tresk::testsupport::openedAsWindowOnScene<CPetFightingResult>(
        view, "top", 1, [&]() -> CPetFightingResult* {
            auto* made = CPetFightingResult::create();
            return made != nullptr && made->initLayer(1, second) ? made : nullptr;
        });
    ASSERT_NE(top, nullptr);
    h.key(engine::KeyCode::Back);
    // A single value shows that the key did not travel on to the lower window in the same press.
    EXPECT_EQ(closed.values, std::vector<int>{-2}) << "the top window took the key and stopped it";
    EXPECT_NE(view->getChildByName(CPetFightingResult::kClassName), nullptr);
    h.key(engine::KeyCode::Back);
    EXPECT_EQ(closed.values, (std::vector<int>{-2, 1}));
}

TEST_F(PetBattleResultTest, APlaybackThatRemovesItsViewOnTheEventLeavesNothingDangling) {
    // The playback's answer removes the view, and the window with it, inside the event.
    closed.then = [this] {
        // The parent check keeps a second firing from removing a view that is already out of the
        // scene.
        if (view->getParent() != nullptr) view->removeFromParentAndCleanup(true);
    };
    // The extra reference keeps the view alive after it leaves the scene, so its parent and
    // children can still be read below.
    view->retain();
    CPetFightingResult* w = win(battle(0, true, {{kRewardA, 1}}));
    press(at(w->getRoot(), "Root/Space"));
    EXPECT_EQ(closed.values, std::vector<int>{1});
    // The hold is lifted after the event, when the window has already been taken away, so the
    // close must reach that step without relying on its place in the tree.
    EXPECT_FALSE(mush()->holdCombShow);
    EXPECT_EQ(view->getParent(), nullptr);
    EXPECT_TRUE(view->getChildren().empty());
    view->release();
    // The first view is spent, so the second half needs a fresh one. It takes the other way out, a
    // go button on the fail window.
    view = battleViewStandIn();

    CPetFightingResultFailed* f = lost(battle(0, false), kStage);
    view->retain();
    engine::Node* go = at(f->getRoot(), "Root/Wnd/Cell_2/Button_1");
    press(go);
    EXPECT_EQ(closed.values, (std::vector<int>{1, 0}));
    EXPECT_EQ(view->getParent(), nullptr);
    view->release();
    // The fixture's pointer is cleared together with the last reference, so nothing later uses the
    // freed view.
    view = nullptr;
    // Two more frames let work put off during the close run, where a leftover use of the removed
    // window would show.
    h.frames(2);
}

TEST_F(PetBattleResultTest, TheFailWindowRecommendsTheStagesItems) {
    struct Case {
        const char* what;
        int kind;
        PetFightingCheckpoint checkpoint;
        int items[4];  // per cell: the item, -1 hidden
        bool tag;
    };
    // Kind 2 hides all four cells even though a stage is given. With no stage row the cells are
    // left alone, hence 0: visible, but with nothing to compare.
    const Case cases[] = {
        {"map stage with two items", 0, kStage, {kHeroPiece, kPetPiece, -1, -1}, true},
        {"mushroom-god stage", 1, kMushStage, {kOtherPiece, -1, -1, -1}, true},
        {"player versus player", 2, kStage, {-1, -1, -1, -1}, false},
        // As laid out: every cell visible with no item in it.
        {"no stage row", 0, kNoStage, {0, 0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        CPetFightingResultFailed* w = lost(battle(c.kind, false), c.checkpoint);
        for (int n = 1; n <= 4; ++n) {
            engine::Node* cell = at(w->getRoot(), "Root/Wnd/Cell_" + std::to_string(n));
            const int want = c.items[n - 1];
            EXPECT_EQ(cell->isVisible(), want != -1) << c.what << " cell " << n;
            // Cells that are hidden or left as laid out have no item, so the checks on their
            // content are skipped.
            if (want <= 0) continue;
            EXPECT_EQ(itemOf(cell->getChildByName("Item")), want) << c.what << " cell " << n;
            EXPECT_EQ(textOf(cell->getChildByName("Name")), "item " + std::to_string(want));
            EXPECT_EQ(textOf(cell->getChildByName("Tips")), "about " + std::to_string(want));
            // The button's tag carries the item id, and that tag is all a press has to go by,
            // which the go button test uses.
            EXPECT_EQ(cell->getChildByName("Button_1")->getTag(), want);
        }
        EXPECT_EQ(at(w->getRoot(), "Root/Wnd/_Back/_Tag")->isVisible(), c.tag) << c.what;
        tresk::testsupport::closeAsPress(view->getChildByName(CPetFightingResultFailed::kClassName));
    }
}

// Rows 101 and 105 both carry the class 2 card and pass; 107 is not enabled and 109 has no entity.
// The jump goes to 105, the highest of those that pass, though 107 and 109 have higher ids.
TEST_F(PetBattleResultTest, AGoButtonLeadsByTheItemsCardAndCloses) {
    heroRow(101, true, true, kHeroCard);
    heroRow(105, true, true, kHeroCard);
    heroRow(107, false, true, kHeroCard);  // not enabled
    heroRow(109, true, false, kHeroCard);  // no entity
    heroRow(111, true, true, kHeroCard3);
    struct Case {
        const char* what;
        int item;
        std::string jump;  // "" none
        bool enhancePanel;
    };
    // Hero cards jump to room 3000 with the row found, and a pet opens the enhance panel. The
    // remaining items lead nowhere, yet their button still closes the window with 0.
    const Case cases[] = {
        {"hero card of class 2", kHeroPiece, "3000 105", false},
        {"hero card of class 3", kHero3Piece, "3000 111", false},
        {"pet", kPetPiece, "", true},
        {"other class", kOtherPiece, "", false},
        {"item without a card", kPlainItem, "", false},
        {"no item row", 777, "", false},
    };
    for (const Case& c : cases) {
        rooms.jumps.clear();
        closed.values.clear();
        // The pet case leaves its panel on the scene, where it would spoil the check of the case
        // after it.
        tresk::testsupport::closeAsPress(scene->getChildByName("EnhancePanel"));
        mush()->holdCombShow = true;
        CPetFightingResultFailed* w = lost(battle(0, false), kStage);
        engine::Node* go = at(w->getRoot(), "Root/Wnd/Cell_1/Button_1");
        // Overwrites the item the window put on the button, so one stage serves all cases, even an
        // item id without a row.
        go->setTag(c.item);
        press(go);
        EXPECT_EQ(rooms.jumps, c.jump.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.jump})
            << c.what;
        EXPECT_EQ(scene->getChildByName("EnhancePanel") != nullptr, c.enhancePanel) << c.what;
        EXPECT_EQ(closed.values, std::vector<int>{0}) << c.what;
        EXPECT_FALSE(mush()->holdCombShow) << c.what << ": the go button lets popups show again";
        EXPECT_FALSE(anyWindow()) << c.what;
    }
    // A pet card has no hero row, and 0 stands for none.
    EXPECT_EQ(CPetFightingResultFailed::heroRowOf(kPetCard), 0);
}

// --- the new-component popup

class PetMushCombTest : public PetBattleWindowsTest {
protected:
    // A component the store holds, as a newly got one is held: the popup draws the store's record.
    static MushRoomGodItemData component(int uid, int grade) {
        // Writes straight into the store's entry and resets it first, so nothing from an earlier
        // component with this uid is left. The returned value is a copy: later edits of the store
        // don't change it, nor a queue filled from it.
        MushRoomGodItemData& c = mush()->items[uid];
        c = MushRoomGodItemData();
        c.uid = uid;
        c.grade = grade;
        c.name = "component " + std::to_string(uid);
        c.icon = "mush_" + std::to_string(uid) + ".png";
        c.fightValue = 40;
        MushRoomGodItemSkill s;
        s.skillId = 7;
        s.name = "Spores";
        s.group = 1;
        c.skills = {s};
        return c;
    }
    engine::Node* popup() const { return scene->getChildByName(CPetFightingShowMushComb::kClassName); }
    // The popup's layout sits in a child that has the same name as the popup, so the class name
    // appears once more in the path. With no popup the result is empty, so a comparison fails
    // without touching null.
    std::string popupName() const {
        engine::Node* p = popup();
        return p != nullptr ? textOf(p->getChildByPath(std::string(CPetFightingShowMushComb::kClassName) + "/Root/Name"))
                            : "";
    }
    // The glow's timeline runs as an action whose tag is the node's own tag. Being visible is not
    // enough: the timeline must also be playing.
    static bool glowing(engine::Node* glow) {
        if (glow == nullptr || !glow->isVisible()) return false;
        auto* t = dynamic_cast<engine::Timeline*>(glow->getActionByTag(glow->getTag()));
        return t != nullptr && t->isPlaying();
    }
};

TEST_F(PetMushCombTest, OnlyTheTwoHighestGradesGlowEachInItsColour) {
    struct Case {
        int grade;
        bool violet, orange;
    };
    // Grade 3 glows violet and grade 4 orange. Grade 5 is past the known range and must give no
    // glow, not fall back to the highest one.
    for (const Case& c : {Case{1, false, false}, Case{2, false, false}, Case{3, true, false}, Case{4, false, true},
                          Case{5, false, false}}) {
        // Each grade gets its own uid, so grade 3 becomes component 13 with mush_13.png, and a
        // popup that kept the previous record would show the wrong name and icon.
        const MushRoomGodItemData shown = component(10 + c.grade, c.grade);
        spriteFrames({shown.icon});
        // Opened directly and not through the queue, with the uid alone: everything drawn has to
        // be looked up in the store.
        auto* p = tresk::testsupport::openedOnScene<CPetFightingShowMushComb>(
            scene, "probe", 700,
            [](int componentUid) -> CPetFightingShowMushComb* {
                auto* made = CPetFightingShowMushComb::create();
                return made != nullptr && made->initLayer(componentUid) ? made : nullptr;
            },
            shown.uid);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(textOf(at(p->getRoot(), "Root/Name")), shown.name);
        EXPECT_EQ(glowing(at(p->getRoot(), "Root/Item/Effects_Violet")), c.violet) << c.grade;
        EXPECT_EQ(glowing(at(p->getRoot(), "Root/Item/Effects_Orange")), c.orange) << c.grade;
        auto* icon = dynamic_cast<engine::ui::ImageView*>(p->getRoot()->getChildByPath("Root/Item/Icon"));
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->getTextureFile(), shown.icon);
        // One line for the fight value and one for the single skill the record holds make two;
        // further lines are allowed.
        EXPECT_GE(at(p->getRoot(), "Root/Skill/List")->getChildrenCount(), 2) << "the fight line and a skill";
        tresk::testsupport::closeAsPress(p);
    }
}

TEST_F(PetMushCombTest, QueuedComponentsShowOneAfterAnother) {
    // The records are put in the store and copied into the queue in the same order, and the popups
    // must keep it.
    mush()->combQueue = {component(1, 3), component(2, 4)};
    mush()->showMushGodComb();
    EXPECT_EQ(popupName(), "component 1");
    EXPECT_EQ(popup()->getLocalZOrder(), 700);
    press(at(popup(), std::string(CPetFightingShowMushComb::kClassName) + "/Root/Space"));
    EXPECT_EQ(popup(), nullptr);
    // The next popup need not open within the press that closed the first, so it is given up to
    // five frames.
    EXPECT_TRUE(stepUntil([&] { return popup() != nullptr; }, 5)) << "the next one within a few frames";
    EXPECT_EQ(popupName(), "component 2");
    h.key(engine::KeyCode::Back);
    EXPECT_EQ(popup(), nullptr);
    // Ten frames are twice what the second popup was allowed, so a third one would have had time
    // to show.
    h.frames(10);
    EXPECT_EQ(popup(), nullptr) << "the queue is empty";
}

TEST_F(PetMushCombTest, TheGoButtonLeavesFirstThenOpensTheHubsMushroomGodWindow) {
    std::vector<std::string> order;
    // Stands in for the real window and notes whether the popup was still there when the window
    // was made.
    ui::neighbours::WindowMakers::install("MushRoomGodHUD", [&]() -> engine::Node* {
        order.push_back(std::string("mushroom-god window, popup ") + (popup() != nullptr ? "open" : "gone"));
        return engine::Node::create();
    });
    // Plays the lobby's part: the pet button opens the hub under the name the go button looks for,
    // so the mushroom-god window has a parent to go into.
    lobbyCalls.onPetButton = [&] {
        order.push_back(std::string("pet button, popup ") + (popup() != nullptr ? "open" : "gone"));
        tresk::testsupport::openedInPressOf<CPetFightingIdle>(
            scene, scene, CPetFightingShowMushComb::kHubName, 5, [] { return CPetFightingIdle::create(); });
    };
    mush()->combQueue = {component(1, 3)};
    mush()->showMushGodComb();
    press(at(popup(), std::string(CPetFightingShowMushComb::kClassName) + "/Root/But_Go"));
    EXPECT_EQ(order, (std::vector<std::string>{"pet button, popup gone", "mushroom-god window, popup gone"}));
    engine::Node* hub = scene->getChildByName(CPetFightingShowMushComb::kHubName);
    ASSERT_NE(hub, nullptr);
    // The window was added to the hub and not to the scene.
    EXPECT_NE(hub->getChildByName("MushRoomGodHUD"), nullptr);

    // Outside the lobby the go button only closes.
    order.clear();
    lobbyCalls.calls.clear();
    mush()->combQueue = {component(2, 3)};
    mush()->showMushGodComb();
    // Cleared after the popup opened, since it needs the lobby to show. The press then finds no
    // lobby, so neither the pet button nor the window maker may be called.
    lobbyCalls.node = nullptr;
    press(at(popup(), std::string(CPetFightingShowMushComb::kClassName) + "/Root/But_Go"));
    EXPECT_EQ(popup(), nullptr);
    EXPECT_TRUE(lobbyCalls.calls.empty());
    EXPECT_TRUE(order.empty());
    // The maker is registered outside this test and captures its locals by reference, so it must
    // be gone before they are.
    ui::neighbours::WindowMakers::remove("MushRoomGodHUD");
}

// Opened whole on the component's uid, the popup made again from its record draws as it does
// after the store's record of the component changed; once the store lost it, it closes.
TEST_F(PetMushCombTest, APopupsCopyMadeFromItsRecordDrawsAsThePopup) {
    mush()->combQueue = {component(1, 3)};
    spriteFrames({"mush_1.png", "mush_9.png"});
    mush()->showMushGodComb();
    engine::Node* p = popup();
    ASSERT_NE(p, nullptr);
    tresk::testsupport::expectCopyDrawsAsWindow(p, scene);
    // These writes change the record without telling anyone. The popup redraws on the slot-change
    // event fired below, so the new name, icon and grade must be in place before it.
    mush()->items[1].name = "component 1, renamed";
    mush()->items[1].icon = "mush_9.png";
    mush()->items[1].grade = 4;
    Int4Args slot;
    slot.value1 = -1;
    data::fireEvent(&LogicEventSystem::MushRoomGodSlotChange, slot);
    EXPECT_EQ(popupName(), "component 1, renamed");
    tresk::testsupport::expectCopyDrawsAsWindow(p, scene);
    // The component gone from the store (a logout's clear): the popup has nothing to show.
    engine::RefPtr<engine::Node> held(p);
    // The extra reference above keeps the node alive while the clear closes the popup, so `p` does
    // not dangle in the middle of it.
    mush()->clear();
    EXPECT_EQ(popup(), nullptr);
}

TEST_F(PetMushCombTest, ALobbyTornDownUnderAnOpenPopupGetsNoNewOne) {
    mush()->combQueue = {component(1, 3), component(2, 3)};
    mush()->showMushGodComb();
    ASSERT_NE(popup(), nullptr);
    // The lobby leaves while its slot is still set: the popup goes with the scene.
    scene->retain();
    // The new scene is run while the lobby's slot still points at the old one, which is the moment
    // when the next popup could be added to the wrong tree.
    auto* next = uitest::TestCommonScene::create();
    h.runScene(next);
    scene->removeAllChildren();  // what its release does to its tree
    h.frames(5);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_TRUE(scene->getChildren().empty()) << "nothing added to the scene that left";
    // The queue started with two. The first was taken out when its popup showed, and closing that
    // popup along with its scene must not use up the second.
    EXPECT_EQ(mush()->combQueue.size(), 1u) << "the second component waits for the lobby";
    // Back in a new lobby, which hears the stores from its entering, the waiting component shows.
    scene->release();
    scene = uitest::TestCommonScene::create();
    h.runScene(scene);
    // The slot must point at the new scene before the queue is asked to show, or the popup would
    // have no living lobby to go to.
    lobbyCalls.node = scene;
    lobby::hearStoreNotices(*scene);
    mush()->showMushGodComb();
    EXPECT_EQ(popupName(), "component 2");
}

}  // namespace
}  // namespace petbattle
