// The level rewards of a map and difficulty, with the task store filled by the server's task
// frames: which tasks belong (exactly two condition values, the map by thousands), the first
// five, the difficulty and state marks, a claim and the server's answer, the reward details
// (owned pet, unowned pet, other items), a task without rewards, and closing.
#include <memory>

#include "assign/assign.pb.h"
#include "config/skill/EnhanceRecords.h"
#include "config/task/TaskRecords.h"
#include "engine/base/DoorKeyRing.h"
#include "tests/petfight/PetLootFixture.h"
#include "ui/common/BackKeyListener.h"
#include "ui/features/petfight/CPetFightingPetInfo.h"

namespace petloot {
namespace {

// Card ids differ from the item ids that lead to them, so a lookup that takes one for the other
// finds no row instead of passing by luck.
constexpr int kPetCardItem = 8105, kPetCard = 81050, kOtherPetItem = 8106, kOtherPetCard = 81060;

class PetLevelRewardTest : public PetLootTest {
protected:
    // gtest builds a new fixture for each test, and the base fixture is complete before this body
    // runs, so serverSends can be used here. The card row is made before its item row because the
    // item's Enhance points at it.
    PetLevelRewardTest() {
        for (auto [item, card] : {std::pair{kPetCardItem, kPetCard}, std::pair{kOtherPetItem, kOtherPetCard}}) {
            auto* c = row<config::skill::EnhanceConfig>(card);
            c->CardType = 105;
            c->CardClass = 105;
            auto* i = row<config::item::BaseItemConfig>(item);
            i->Name = "pet card " + std::to_string(item);
            i->Classification[0] = 5;
            i->Classification[1] = 16;
            i->Enhance = c;
        }
        // The player owns the first pet only.
        pto::logic::SSyncEnhanceInfo m;
        petfightkit::addCard(m, kPetCard, 100);
        serverSends(m);
    }

    // A pet fight task row: condition entries of two values each, and its rewards.
    static void task(int id, const std::vector<std::pair<int, int>>& conditions,
                     const std::vector<int>& rewards = {kLootA}) {
        auto* r = row<config::task::PetFightTaskConfig>(id);
        // The two texts land in different places: a cell's Title node shows the row's Description
        // ("about 7"), while the window's own title shows a row's Title ("title 7"). Keeping them
        // distinct lets a test tell which one was drawn.
        r->Title = "title " + std::to_string(id);
        r->Description = "about " + std::to_string(id);
        r->TargetCount = 10;
        // The weight grows with the id, in line with the tests, which expect tasks in ascending id
        // order and address cells by that order.
        r->SortWeight = id;
        for (const auto& [a, b] : conditions) {
            // One entry per pair, so a row's number of condition values is twice its number of
            // pairs: {{12005, 2}} gives two, {{12005, 2}, {7, 7}} four, and {} none.
            auto e = std::make_unique<config::task::AbstractTaskConfig::TaskParam>();
            e->Values[0] = a;
            e->Values[1] = b;
            r->Params.push_back(std::move(e));
        }
        for (int item : rewards) {
            auto p = std::make_unique<config::task::AbstractTaskConfig::TaskPrize>();
            p->ItemId = item;
            p->Count = 2;
            r->Prizes.push_back(std::move(p));
        }
    }
    // The server's task list: per task its progress (10 reached, 11 reached and claimed).
    void progress(const std::vector<std::pair<int, int>>& tasks) {
        pto::assign::STaskInfo info;
        info.set_refreshstamp(0);
        info.set_dailytaskresetcount(0);
        for (const auto& [id, p] : tasks) {
            auto* t = info.add_infos();
            t->set_taskid(static_cast<uint32_t>(id));
            t->set_taskenum(pto::assign::TaskEnum(5));
            // 11 is only this helper's code for claimed and never goes on the wire: it is sent as
            // progress 10 with finish true. 10 goes as 10 with finish false, and 3 as 3 with
            // finish false.
            t->set_progress(static_cast<uint32_t>(std::min(p, 10)));
            t->set_finish(p == 11);
        }
        serverSends(info);
    }
    // Cells count from 1 and getTasks() from 0, so cell n draws getTasks()[n - 1].
    static engine::Node* cell(CPetFightingTaskView* v, int n) {
        return node(v->getRoot(), "Root/Wnd/Item_" + std::to_string(n));
    }
    // One digit per mark in the order Normal, Hard, Hell: "010" means that only Hard is shown.
    static std::string marks(CPetFightingTaskView* v) {
        std::string out;
        for (const char* m : {"Normal", "Hard", "Hell"})
            out += nodes::shown(node(v->getRoot(), std::string("Root/Wnd/Title_Back/") + m)) ? '1' : '0';
        return out;
    }
    // Forces all three marks to one state, so that a later redraw which leaves them alone can be
    // told from one which sets them.
    static void setMarks(CPetFightingTaskView* v, bool shown) {
        for (const char* m : {"Normal", "Hard", "Hell"})
            node(v->getRoot(), std::string("Root/Wnd/Title_Back/") + m)->setVisible(shown);
    }
};

TEST_F(PetLevelRewardTest, OnlyTasksOfExactlyTheMapAndDifficultyAreShownTheFirstFive) {
    task(1, {{12005, 2}});
    // The top of map 12's range: 12999 / 1000 is still 12, as is 12005 / 1000, so tasks 1 and 2
    // both belong.
    task(2, {{12999, 2}});
    task(3, {{120005, 2}});     // map 120
    task(4, {{12005, 1}});      // another difficulty
    task(5, {{12005, 2}, {7, 7}});  // four condition values
    task(6, {});
    // Conditions 12010 to 12016, all on map 12. With tasks 1 and 2 that makes nine matches, four
    // more than there are cells.
    for (int id = 10; id < 17; ++id) task(id, {{12000 + id, 2}});
    progress({{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {10, 0}, {11, 0}, {12, 0}, {13, 0}, {14, 0},
              {15, 0}, {16, 0}});

    CPetFightingTaskView* v = openTasks(12, 2);
    ASSERT_NE(v, nullptr);
    std::vector<int> ids;
    for (const AssignTaskData& t : v->getTasks()) ids.push_back(t.id);
    // The view keeps all nine matches; the limit of five applies only to drawing. Tasks 3 to 6 are
    // missing, each for a reason of its own: the map, the difficulty, too many values, no values.
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 10, 11, 12, 13, 14, 15, 16}));
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(textOf(node(cell(v, n), "Title")), "about " + std::to_string(ids[n - 1])) << n;
    // The window title is the last drawn cell's.
    EXPECT_EQ(textOf(node(v->getRoot(), "Root/Wnd/Title")), "title 12");

    // The same rows seen from map 120: 120005 / 1000 is 120, so task 3 was left out above for its
    // map alone and is the single match here.
    v = openTasks(120, 2);
    ASSERT_EQ(v->getTasks().size(), 1u);
    EXPECT_EQ(v->getTasks()[0].id, 3);
}

TEST_F(PetLevelRewardTest, FewerTasksLeaveTheLaterCellsAsTheLayoutHasThemAndTheirButtonsInert) {
    for (int id = 1; id <= 3; ++id) task(id, {{4001, 3}});
    // On map 5, next to the map opened below, so a view of map 4 that took in its neighbour would
    // count four tasks instead of three.
    task(9, {{5001, 3}}, {kLootB});
    progress({{1, 10}, {2, 10}, {3, 10}, {9, 10}});

    // No task at all: every cell and the title keep the layout's look; the marks still follow.
    CPetFightingTaskView* none = openTasks(6, 3);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(textOf(node(none->getRoot(), "Root/Wnd/Title")), "level rewards");
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(textOf(node(cell(none, n), "Title")), "task " + std::to_string(n));
    EXPECT_EQ(marks(none), "001");

    CPetFightingTaskView* v = openTasks(4, 3);
    ASSERT_EQ(v->getTasks().size(), 3u);
    EXPECT_EQ(textOf(node(cell(v, 3), "Title")), "about 3");
    // Cells past the last task keep the layout's own text and lock. Pressing their buttons must
    // not index past the three tasks held, so neither a claim nor a detail may come of it,
    // although every listed task is ready to claim.
    for (int n : {4, 5}) {
        EXPECT_EQ(textOf(node(cell(v, n), "Title")), "task " + std::to_string(n));
        EXPECT_TRUE(node(cell(v, n), "Lock")->isVisible());
        press(node(cell(v, n), "Btn_Get"));
    }
    EXPECT_TRUE(sent<pto::assign::CGetTaskPrize>().empty());
    EXPECT_EQ(v->getChildByName("ItemDetail"), nullptr);
}

TEST_F(PetLevelRewardTest, TheDifficultyMarksFollowOneToThreeAndOtherValuesLeaveThem) {
    const std::pair<int, const char*> cases[] = {{1, "100"}, {2, "010"}, {3, "001"}, {0, "111"}, {4, "111"}};
    // Tasks 1 and 2 carry difficulties 0 and 4, the values just outside the marked range, so those
    // two cases have a cell to draw even though no mark stands for them.
    task(1, {{4001, 0}});
    task(2, {{4001, 4}});
    progress({{1, 0}, {2, 0}});
    for (const auto& [difficulty, shown] : cases) {
        CPetFightingTaskView* v = openTasks(4, difficulty);
        ASSERT_NE(v, nullptr);
        // openTasks has already drawn once, so the marks are all switched on and the view redrawn.
        // For 1 to 3 the redraw has to hide two of them; for 0 and 4 it touches none, and "111"
        // stays.
        setMarks(v, true);
        tresk::testsupport::asRedrawOf(v, [&] { v->refreshUI(); });
        EXPECT_EQ(marks(v), shown) << difficulty;
        // Cells are drawn whatever the difficulty.
        if (difficulty == 0 || difficulty == 4) {
            EXPECT_EQ(textOf(node(cell(v, 1), "Title")), "about " + std::to_string(difficulty == 0 ? 1 : 2));
        }
    }
}

TEST_F(PetLevelRewardTest, EachStateHasItsMarksAndARunningTaskDimsItsReward) {
    task(1, {{4001, 2}});
    task(2, {{4002, 2}});
    task(3, {{4003, 2}});
    // One task per state against a target of 10: 3 is still running, 10 is reached and unclaimed,
    // 11 is reached and claimed. The conditions sit on one map and difficulty, so cells 1 to 3
    // hold tasks 1 to 3.
    progress({{1, 3}, {2, 10}, {3, 11}});
    CPetFightingTaskView* v = openTasks(4, 2);
    ASSERT_EQ(v->getTasks().size(), 3u);
    struct Case {
        int cell;
        bool lock, got, tipsOn, tipsOff, glow, bright;
    };
    const Case cases[] = {
        {1, true, false, false, true, false, false},
        {2, false, false, true, false, true, true},
        {3, false, true, false, false, false, true},
    };
    for (const Case& c : cases) {
        engine::Node* n = cell(v, c.cell);
        EXPECT_EQ(node(n, "Lock")->isVisible(), c.lock) << c.cell;
        EXPECT_EQ(node(n, "Icon_get")->isVisible(), c.got) << c.cell;
        EXPECT_EQ(node(n, "Tips_on")->isVisible(), c.tipsOn) << c.cell;
        EXPECT_EQ(node(n, "Tips_off")->isVisible(), c.tipsOff) << c.cell;
        EXPECT_EQ(node(n, "Ani_1")->isVisible(), c.glow) << c.cell;
        EXPECT_EQ(itemOf(node(n, "Item")), kLootA) << c.cell;
        auto* icon = dynamic_cast<engine::ui::Widget*>(node(n, "Item/Icon"));
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->isBright(), c.bright) << c.cell;
        for (int q = 1; q <= 6; ++q) {
            auto* quality = dynamic_cast<engine::ui::Widget*>(node(n, "Item/Quality/" + std::to_string(q)));
            ASSERT_NE(quality, nullptr);
            // Only the running task's quality frames are checked, all six of them whichever one
            // the item uses; for the bright cells the icon alone is checked.
            if (!c.bright) {
                EXPECT_FALSE(quality->isBright()) << c.cell << " quality " << q;
            }
        }
    }
}

TEST_F(PetLevelRewardTest, AClaimSendsTheTaskAndTheServersUpdateTurnsTheCellToClaimed) {
    task(7, {{4001, 2}});
    task(8, {{4002, 2}});
    progress({{7, 10}, {8, 10}});
    CPetFightingTaskView* v = openTasks(4, 2);
    ASSERT_EQ(v->getTasks().size(), 2u);
    engine::Node* get = node(cell(v, 1), "Btn_Get");
    press(get);
    // The view does not mark the task claimed by itself: until the server answers, the cell stays
    // claimable and a second press sends a second request.
    press(get);
    const auto claims = sent<pto::assign::CGetTaskPrize>();
    ASSERT_EQ(claims.size(), 2u);
    EXPECT_EQ(claims[0].taskid(), 7u);
    EXPECT_TRUE(node(cell(v, 1), "Tips_on")->isVisible());

    // The update names task 7 alone and arrives with the view open. The view has to take it in and
    // redraw without being reopened, while task 8 stays claimable for the refused claim below.
    pto::assign::SUpdateTaskProgress update;
    auto* t = update.add_infos();
    t->set_taskid(7);
    t->set_taskenum(pto::assign::TaskEnum(5));
    t->set_progress(10);
    t->set_finish(true);
    serverSends(update);
    // Status 3 is the claimed state, reached here through finish being true; progress was 10
    // before the update as well.
    EXPECT_EQ(v->getTasks()[0].status, 3);
    EXPECT_TRUE(node(cell(v, 1), "Icon_get")->isVisible());
    EXPECT_FALSE(node(cell(v, 1), "Tips_on")->isVisible());
    // A claimed task shows its reward instead of claiming again.
    press(get);
    EXPECT_EQ(sent<pto::assign::CGetTaskPrize>().size(), 2u);
    EXPECT_NE(v->getChildByName("ItemDetail"), nullptr);

    // A claim the connection refuses shows the tip.
    h.disconnect();
    press(node(cell(v, 2), "Btn_Get"));
    EXPECT_EQ(tip(), "T3004");
}

TEST_F(PetLevelRewardTest, ARewardsDetailIsThePetsOnTheSceneWhenOwnedAndTheItemTooltipOtherwise) {
    task(1, {{4001, 2}}, {kPetCardItem});
    task(2, {{4001, 2}}, {kOtherPetItem});
    task(3, {{4001, 2}}, {kLootC});
    task(4, {{4001, 2}}, {});
    // No task is at 10 unclaimed, since a press on such a cell would claim instead of showing the
    // reward. Tasks 1, 3 and 4 are running and task 2 is claimed, so details open in both states.
    progress({{1, 0}, {2, 11}, {3, 0}, {4, 0}});
    CPetFightingTaskView* v = openTasks(4, 2);
    ASSERT_EQ(v->getTasks().size(), 4u);

    press(node(cell(v, 1), "Btn_Get"));
    // The pet popup hangs on the scene, while the item tooltip is a child of the view, so each
    // press is checked in both places.
    engine::Node* info = scene->getChildByName("CPetFightingPetInfo");
    ASSERT_NE(info, nullptr);
    EXPECT_NE(dynamic_cast<CPetFightingPetInfo*>(info), nullptr) << "the app's own popup";
    EXPECT_EQ(info->getLocalZOrder(), 999);
    EXPECT_EQ(v->getChildByName("ItemDetail"), nullptr);
    // Closed before the next press, or the popup still on the scene would fail the check that an
    // unowned pet opens nothing.
    tresk::testsupport::closeAsPress(info);

    // A pet the player does not own: nothing.
    press(node(cell(v, 2), "Btn_Get"));
    EXPECT_EQ(scene->getChildByName("CPetFightingPetInfo"), nullptr);
    EXPECT_EQ(v->getChildByName("ItemDetail"), nullptr);

    press(node(cell(v, 3), "Btn_Get"));
    // A second press while the tooltip is up must not stack another one, hence the count of
    // children by name.
    press(node(cell(v, 3), "Btn_Get"));
    int details = 0;
    for (engine::Node* c : v->getChildren()) details += c->getName() == "ItemDetail";
    EXPECT_EQ(details, 1);
    tresk::testsupport::closeAsPress(v->getChildByName("ItemDetail"));

    // A task without rewards hides its item cell and opens nothing.
    EXPECT_FALSE(node(cell(v, 4), "Item")->isVisible());
    EXPECT_TRUE(node(cell(v, 3), "Item")->isVisible());
    press(node(cell(v, 4), "Btn_Get"));
    EXPECT_EQ(v->getChildByName("ItemDetail"), nullptr);
    EXPECT_EQ(scene->getChildByName("CPetFightingPetInfo"), nullptr);
}

TEST_F(PetLevelRewardTest, CloseAndTheBackKeyTellTheHubFirstAndAHiddenViewLeavesTheKey) {
    for (bool back : {false, true}) {
        CPetFightingTaskView* v = openTasks(4, 2);
        ASSERT_NE(v, nullptr);
        bool openAtEvent = false;
        Heard closed;
        closed.hear(events().PetFightingTaskClosed);
        struct Probe : ILogicEventHandler {
        } probe;
        // The probe looks at the hub at the moment the event fires: the view must still be its
        // child then, which shows that the event comes before the removal.
        events().PetFightingTaskClosed.RegisterCallback(engine::doors::key(), &probe, [&](const LogicEventArgs&) {
            openAtEvent = hub()->getChildByName(CPetFightingTaskView::kClassName) != nullptr;
            return true;
        });
        if (back)
            h.key(engine::KeyCode::Back);
        else
            press(node(v->getRoot(), "Root/Wnd/Btn_Close"));
        // The callback holds openAtEvent by reference and is registered under probe, both local to
        // this round, so it is taken off before they go out of scope.
        events().PetFightingTaskClosed.UnRegisterCallback(engine::doors::key(), &probe);
        h.step();
        EXPECT_EQ(closed.count, 1) << back;
        EXPECT_TRUE(openAtEvent) << back;
        EXPECT_EQ(hub()->getChildByName(CPetFightingTaskView::kClassName), nullptr) << back;
    }

    CPetFightingTaskView* v = openTasks(4, 2);
    // Hidden by a press on the hub under it.
    tresk::testsupport::asPressOf(hub(), [v] { v->setVisible(false); });
    bool underClosed = false;
    engine::Node* under = tresk::testsupport::standInWindowOnScene(scene, "CBagView", "under", 0);
    ASSERT_NE(under, nullptr);
    // Stands for whatever window lies below: its listener runs only if the hidden view lets the
    // back key pass. The view must also stay in the hub and send no closed event.
    ui::common::addBackKeyListener(under, [&underClosed] { underClosed = true; });
    Heard closed;
    closed.hear(events().PetFightingTaskClosed);
    h.key(engine::KeyCode::Back);
    h.step();
    EXPECT_TRUE(underClosed);
    EXPECT_EQ(closed.count, 0);
    EXPECT_EQ(hub()->getChildByName(CPetFightingTaskView::kClassName), v);
}

}  // namespace
}  // namespace petloot
