// The life page of the pet growth screen, its task popup, the repeated-piece exchange and the
// story: the task store filled by server frames from the loopback server, the sends decoded.

#include "tests/petfight/PetGrowUpFixture.h"

#include <climits>
#include <functional>

#include "assign/assign.pb.h"
#include "config/resource/ResourceRecords.h"
#include "config/task/TaskRecords.h"
#include "data/task/AssignTaskDataManager.h"
#include "engine/Timeline.h"
#include "engine/ui/ScrollView.h"
#include "ui/features/petfight/CPetGrowUpExchange.h"
#include "ui/features/petfight/CPetGrowUpStory.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/petfight/CPetGrowUpTask.h"
#include "ui/neighbours/ActivityRoomCalls.h"
#include "ui/neighbours/EnhanceCalls.h"
#include "testkit/AppWays.h"
#include "tests/support/RecordCopy.h"

namespace petgrowup {
namespace {

using Task = config::task::PetGrowthTaskConfig;

constexpr int kTask = 71000;  // pet i's task k (from 1): kTask + 100 * i + k
constexpr int kHandItem = 910470110;
constexpr int kPiece = 910480110;
constexpr int kPrizeItem = 910490110;

// Pet 0's third task is 71003 and pet 1's first is 71101, so the chains of two pets stay apart as
// long as a chain has fewer than 100 tasks.
int taskId(int pet, int k) { return kTask + 100 * pet + k; }

// The arguments of one store jump in the order they were passed, kept so that a test can check
// them after the press.
struct StoreCall {
    int first = 0, second = 0, item = 0;
    bool flag = false;
};
// One object takes the calls of both neighbours, so a jump out of the growth screen ends as a
// record here and no other screen is opened.
struct Jumps : ui::neighbours::ActivityRoomCalls, ui::neighbours::EnhanceCalls {
    std::vector<StoreCall> stores;
    std::vector<int> panels;  // the card ids of the enhance panels opened
    void openNewStorePublic(int a, int b, int item, bool flag) override { stores.push_back({a, b, item, flag}); }
    // The three fixed arguments are checked here at each call, so a test has to compare only the
    // card id that is kept.
    void openEnhancePanel(int page, int a, int b, int c, engine::Node*) override {
        EXPECT_EQ(page, 1);
        EXPECT_EQ(a, 2);
        EXPECT_EQ(b, 0);
        panels.push_back(c);
    }
};

// One task of a chain as the tables hold it.
struct TaskSpec {
    // The type decides how the task is worked and where its Go leads. JumpsByConditionType lists
    // the cases: 31 and 32 go to the level page, 33 to the store, 3 and 5 to the enhance panel, 7
    // nowhere.
    int condition = 31;
    int goal = 10;
    bool skill = false;
    bool model = false;  // a model prize (no attribute, no skill)
};

class PetLifeTest : public PetGrowUpTest {
protected:
    // The templates are what the expected strings are built from: with progress 3 and goal 10,
    // "#1/#2" reads "3/10". A changed template changes the expectations of many tests below.
    PetLifeTest() {
        tresk::testsupport::addUiText(92011, "#1/#2");
        tresk::testsupport::addUiText(92013, "later task");
        tresk::testsupport::addUiText(92018, "gain #1");
        tresk::testsupport::addUiText(92019, "need #1");
        tresk::testsupport::addUiText(92020, "unlocked by task #1");
        tresk::testsupport::addUiText(94027, "Taken");
        tresk::testsupport::addUiText(94028, "Claim");
        tresk::testsupport::addUiText(94029, "Go");
        tresk::testsupport::addUiText(94038, "Exchange");
        tresk::testsupport::addUiText(94039, "paid #1 of #2 for #3");
        // The swap hands back the calls installed before; they are kept so the destructor can put
        // them back for the tests that follow.
        previousStore = Neighbour<ui::neighbours::ActivityRoomCalls>::swap(&jumps);
        previousEnhance = Neighbour<ui::neighbours::EnhanceCalls>::swap(&jumps);
    }
    ~PetLifeTest() override {
        // The screens go while the recorder is still installed. The former calls are put back
        // after that, before the member jumps is destroyed, so neither neighbour is left pointing
        // at it.
        tresk::testsupport::asSceneLeave([this] { scene->removeAllChildren(); });
        Neighbour<ui::neighbours::ActivityRoomCalls>::swap(previousStore);
        Neighbour<ui::neighbours::EnhanceCalls>::swap(previousEnhance);
    }

    // The growth chain of pet i, in order; each task after the first follows the one before.
    void chain(int i, const std::vector<TaskSpec>& specs) {
        rowAt<config::item::BaseItemConfig>(kHandItem);
        for (size_t k = 0; k < specs.size(); ++k) {
            const TaskSpec& s = specs[k];
            // The index counts from 0 and the task from 1: index 2 becomes task 3, with the texts
            // "title 3" and "reward 3" and the slot node Mission_3.
            const int id = taskId(i, static_cast<int>(k) + 1);
            auto* t = rowAt<Task>(id);
            const std::string n = std::to_string(k + 1);
            t->SortWeight = static_cast<int>(k) + 1;
            t->Title = "title " + n;
            t->Description = "desc " + n;
            t->Icon = "start " + n;
            t->FinishIcon = "done " + n;
            t->RewardTag = "reward " + n;
            t->TargetCount = s.goal;
            t->ConditionType = s.condition;
            auto param = std::make_unique<Task::TaskParam>();
            param->Values[0] = kHandItem;
            // A test may lay the same chain several times, as the loop over condition types does.
            // Clearing the lists first keeps each at what this call puts in, even when the row was
            // filled before.
            t->Params.clear();
            t->Params.push_back(std::move(param));
            auto prize = std::make_unique<Task::TaskPrize>();
            prize->ItemId = kPrizeItem;
            prize->Count = 1;
            t->Prizes.clear();
            t->Prizes.push_back(std::move(prize));
            t->PreTaskIds.clear();
            // The ids of a chain are consecutive, so the task before is id - 1: 71003 waits for
            // 71002. The first task waits for none.
            if (k > 0) t->PreTaskIds.push_back(id - 1);
            t->ExtraPrize = std::make_unique<Task::PetGrowthExtraPrize>();
            t->ExtraPrize->EnhanceId = pet(i);
            // An attribute prize is a 1 in the first gain. Skill and model tasks have zeros
            // throughout; GivesSkill then tells the two apart, and a task with neither gain nor
            // skill is drawn as a model prize.
            t->ExtraPrize->Gains = {s.skill || s.model ? 0 : 1, 0, 0, 0, 0};
            t->ExtraPrize->GivesSkill = s.skill;
        }
    }
    // The task store's state from the server: per task (id, progress, prize taken).
    void tasks(const std::vector<std::tuple<int, int, bool>>& states, bool full = true) {
        // Both messages carry the same repeated infos, so one generic lambda fills either of them.
        auto fill = [&](auto& m) {
            for (auto [id, progress, finish] : states) {
                auto* p = m.add_infos();
                p->set_taskid(static_cast<uint32_t>(id));
                // The cast lets a test pass a progress above INT32_MAX as a negative int: -1 goes
                // out as 4294967295.
                p->set_progress(static_cast<uint32_t>(progress));
                p->set_finish(finish);
                p->set_taskenum(static_cast<pto::assign::TaskEnum>(7));
            }
        };
        // Straight into the task store, as its server frames would be handled.
        if (full) {
            // The full list is how a test sets its starting state. An empty one leaves the first
            // task of the chain as the current one, with nothing taken.
            pto::assign::STaskInfo m;
            fill(m);
            AssignTaskDataManager::s_pInstance.processSTaskInfo(m);
        } else {
            // The update names only the tasks that moved. Tests use it while a screen is open, to
            // see the redraw that a change brings.
            pto::assign::SUpdateTaskProgress m;
            fill(m);
            AssignTaskDataManager::s_pInstance.processSUpdateTaskProgress(m);
        }
    }
    // The last argument opens the screen on its life page; the level page is hidden then, which
    // JumpsByConditionType asserts before it looks for a jump there.
    CPetFightingPetGrowUp* openLife(int i = 0) { return open(0, record(i), 1); }
    // Slots count from 1 here, while getCurrentTaskSlot counts from 0. Grade 5 draws its chain in
    // Panel_LifeA and grade 4 in Panel_LifeB.
    static std::string slot(const std::string& panel, int n) {
        return "Root/Panel_LifeTab/" + panel + "/Mission_" + std::to_string(n);
    }
    std::vector<pto::assign::CGetTaskPrize> claims() {
        // The list holds each claim sent since the test began, so its size grows over a test.
        // Later checks look at back() or wait for a higher count.
        return h.sentOf<pto::assign::CGetTaskPrize>(data::LogicLink::idOf<pto::assign::CGetTaskPrize>());
    }
    std::vector<pto::logic::CPetGrowthCostItem> handIns() {
        // The marker that flush() sends is of this same type, so after a flush with no hand-in the
        // list has one entry, not none.
        return h.sentOf<pto::logic::CPetGrowthCostItem>(data::LogicLink::idOf<pto::logic::CPetGrowthCostItem>());
    }
    // Presses the page's own action button. Depending on the current task's state this claims,
    // hands in items or jumps.
    void quick(CPetFightingPetGrowUp* s) { press(node(s, "Root/Panel_LifeTab/Mission/Btn")); }
    // Asks the model and not the screen, so the flag can be read with the screen closed and after
    // restartModel().
    static bool storyPoint(int i) { return model().getEnhanceStoryRedPointFlag(pet(i)); }
    // The model as after a restart: its caches and lists made again, its settings read again.
    static void restartModel() {
        // Loops over several chains need this as well: the model keeps the chains it read at the
        // first draw, so a chain changed later would not be seen without it.
        model().Clear();
        model().resetAllPets();
        model().resetUnLockPets();
    }

    Jumps jumps;
    ui::neighbours::ActivityRoomCalls* previousStore = nullptr;
    ui::neighbours::EnhanceCalls* previousEnhance = nullptr;
};

TEST_F(PetLifeTest, AGradeFiveChainShowsTakenTasksTheCurrentSlotAndItsPanel) {
    cards({{.grade = 5}});
    chain(0, std::vector<TaskSpec>(5));
    // Two tasks are taken and the third stands at 3 of 10, so the third is current and is not
    // claimable yet.
    tasks({{taskId(0, 1), 10, true}, {taskId(0, 2), 10, true}, {taskId(0, 3), 3, false}});
    CPetFightingPetGrowUp* s = openLife();
    ASSERT_NE(s, nullptr);

    EXPECT_TRUE(shown(s, "Root/Panel_LifeTab/Panel_LifeA"));
    EXPECT_FALSE(shown(s, "Root/Panel_LifeTab/Panel_LifeS"));
    EXPECT_FALSE(shown(s, "Root/Panel_LifeTab/Panel_LifeB"));
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        const bool done = n <= 2;
        EXPECT_EQ(shown(s, slot("Panel_LifeA", n) + "/Panel_Finish"), done);
        EXPECT_EQ(shown(s, slot("Panel_LifeA", n) + "/Panel_Start"), !done);
        EXPECT_EQ(textAt(s, slot("Panel_LifeA", n) + (done ? "/Panel_Finish/Tag" : "/Panel_Start/Tag")),
                  "reward " + std::to_string(n));
        // Five slots have four lines between them; line n is lit once task n is taken, so there is
        // no fifth line to look up.
        if (n <= 4) { EXPECT_EQ(shown(s, "Root/Panel_LifeTab/Panel_LifeA/Di/Line_" + std::to_string(n)), done); }
        // The selection mark sits in the start panel, so only a task not yet taken can carry it,
        // and of those only the first, slot 3.
        EXPECT_EQ(shown(s, slot("Panel_LifeA", n) + "/Panel_Start/Select"), n == 3);
    }
    // The slot counts from 0 and equals the number of tasks taken: 2 stands for Mission_3.
    EXPECT_EQ(s->getCurrentTaskSlot(), 2);
    EXPECT_TRUE(shown(s, "Root/Panel_LifeTab/Mission"));
    EXPECT_EQ(textAt(s, "Root/Panel_LifeTab/Mission/Panel_Tips/Tips"), "desc 3");
    EXPECT_EQ(textAt(s, "Root/Panel_LifeTab/Mission/Panel_Reward/Tips"), "reward 3");
    EXPECT_EQ(textAt(s, "Root/Panel_LifeTab/Mission/Panel_Progress/Tips"), "3/10");
    EXPECT_EQ(textAt(s, "Root/Panel_LifeTab/Mission/Btn/Tag"), "Go");
    // The tab's point counts claimable tasks, and 3 of 10 is not one.
    EXPECT_FALSE(shown(s, "Root/Panel_Tab/Btn_2/Point"));
}

TEST_F(PetLifeTest, AClaimPlaysTheShineAndTheBannerOnce) {
    cards({{.grade = 5}});
    chain(0, std::vector<TaskSpec>(5));
    tasks({{taskId(0, 1), 10, true}, {taskId(0, 2), 10, true}, {taskId(0, 3), 10, false}});
    CPetFightingPetGrowUp* s = openLife();
    ASSERT_NE(s, nullptr);
    // Progress 10 meets the goal of 10 and the prize is not taken, which turns the button from Go
    // to Claim and raises the tab's point.
    EXPECT_EQ(textAt(s, "Root/Panel_LifeTab/Mission/Btn/Tag"), "Claim");
    EXPECT_TRUE(shown(s, "Root/Panel_Tab/Btn_2/Point"));
    EXPECT_EQ(textAt(s, "Root/Panel_Tab/Btn_2/Point/Num"), "1");

    quick(s);
    ASSERT_TRUE(h.waitForSent(data::LogicLink::idOf<pto::assign::CGetTaskPrize>()));
    ASSERT_EQ(claims().size(), 1u);
    EXPECT_TRUE(claims()[0].has_taskid());
    EXPECT_EQ(claims()[0].taskid(), static_cast<uint32_t>(taskId(0, 3)));
    // The story point is already set here, with the claim sent and before the frame that marks the
    // prize as taken.
    EXPECT_TRUE(storyPoint(0));

    const std::string shine = slot("Panel_LifeA", 3) + "/Panel_Finish/Shine";
    // The shine and the banner wait for this frame. The claim alone does not draw them, since only
    // the store's change shows that the server granted the prize.
    tasks({{taskId(0, 3), 10, true}}, false);
    EXPECT_TRUE(shown(s, shine));
    EXPECT_TRUE(shown(s, "Root/Panel_LifeTab/Reward_Show"));
    EXPECT_EQ(textAt(s, "Root/Panel_LifeTab/Reward_Show/Text_19"), "reward 3");
    EXPECT_EQ(s->getCurrentTaskSlot(), 3);

    // The acted task is spent: the next change redraws without a second shine.
    tasks({{taskId(0, 4), 1, false}}, false);
    // A redraw clears the shine unless the changed task is the one the player acted on, so
    // progress on task 4 must not play it again.
    EXPECT_FALSE(shown(s, shine));
}

TEST_F(PetLifeTest, AHandInSendsTheGoalAndShinesOnlyWhenItsGoalIsReached) {
    cards({{.grade = 4}});
    // Only the first task is a hand-in, with a goal of 5; the two empty specs take the defaults.
    chain(0, {{.condition = 33, .goal = 5}, {}, {}});
    items({{kHandItem, 5}});
    tasks({});
    CPetFightingPetGrowUp* s = openLife();
    ASSERT_NE(s, nullptr);
    // The store has no progress for the task, so the 5 comes from the bag: for a hand-in the page
    // shows the items held against the goal, and holding enough reads as Claim.
    EXPECT_EQ(textAt(s, "Root/Panel_LifeTab/Mission/Panel_Progress/Tips"), "5/5");
    EXPECT_EQ(textAt(s, "Root/Panel_LifeTab/Mission/Btn/Tag"), "Claim");

    // The same button first sends the items, with the goal of 5 as the count. The claim of the
    // prize is a second press, after the server has booked the items.
    quick(s);
    ASSERT_TRUE(h.waitForSent(data::LogicLink::idOf<pto::logic::CPetGrowthCostItem>()));
    ASSERT_EQ(handIns().size(), 1u);
    const auto sent = handIns()[0];
    ASSERT_TRUE(sent.has_itemid() && sent.has_petenhanceuid() && sent.has_num());
    EXPECT_EQ(sent.itemid(), static_cast<uint32_t>(kHandItem));
    EXPECT_EQ(sent.petenhanceuid(), static_cast<uint32_t>(pet(0)));
    EXPECT_EQ(sent.num(), 5u);
    // A hand-in sets the story point just as a claim does.
    EXPECT_TRUE(storyPoint(0));

    const std::string shine = slot("Panel_LifeB", 1) + "/Panel_Finish/Shine";
    tasks({{taskId(0, 1), 5, false}}, false);  // 1 -> 2
    // For a hand-in the celebration comes when the goal is reached, although the prize is not
    // taken yet.
    EXPECT_TRUE(shown(s, shine));
    EXPECT_EQ(textAt(s, "Root/Panel_LifeTab/Reward_Show/Text_19"), "reward 1");

    quick(s);  // the claim, 2 -> 3
    ASSERT_TRUE(h.waitForSent(data::LogicLink::idOf<pto::assign::CGetTaskPrize>()));
    tasks({{taskId(0, 1), 5, true}}, false);
    // The step from reached to taken plays no shine, as the hand-in has already had it.
    EXPECT_FALSE(shown(s, shine));
}

TEST_F(PetLifeTest, AHandInShortOfItemsOpensTheStoreAndSendsNothing) {
    cards({{.grade = 4}});
    chain(0, {{.condition = 33, .goal = 5}, {}, {}});
    // One item less than the goal of 5, which is all that separates this case from the hand-in
    // above.
    items({{kHandItem, 4}});
    tasks({});
    CPetFightingPetGrowUp* s = openLife();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(textAt(s, "Root/Panel_LifeTab/Mission/Btn/Tag"), "Go");
    quick(s);
    ASSERT_EQ(jumps.stores.size(), 1u);
    EXPECT_EQ(jumps.stores[0].first, 2);
    EXPECT_EQ(jumps.stores[0].second, 2);
    // The store is opened with -1 for the item and not with the id of the item that is short.
    EXPECT_EQ(jumps.stores[0].item, -1);
    EXPECT_TRUE(jumps.stores[0].flag);
    // Nothing arriving proves little until the queue is drained. Once the flush marker has come
    // through, a hand-in sent before it would be in the list too.
    flush();
    EXPECT_EQ(handIns().size(), 1u);  // the marker alone
    EXPECT_FALSE(storyPoint(0));
}

TEST_F(PetLifeTest, ARefusedClaimShowsTheNetworkTipAndSetsNoStoryPoint) {
    cards({{.grade = 4}});
    chain(0, std::vector<TaskSpec>(3));
    tasks({{taskId(0, 1), 10, false}});
    CPetFightingPetGrowUp* s = openLife();
    ASSERT_NE(s, nullptr);
    // The link is cut after the screen is drawn, so the task still reads as claimable and the
    // press gets as far as the send, which then fails.
    h.disconnect();
    quick(s);
    EXPECT_EQ(tip(), "not sent");
    // The point depends on a send that worked; a refused claim must not leave a flag for a story
    // that has not moved.
    EXPECT_FALSE(storyPoint(0));
}

TEST_F(PetLifeTest, SlotTapsOpenThePopupOnlyUpToTheCurrentTask) {
    cards({{.grade = 5}});
    chain(0, std::vector<TaskSpec>(5));
    tasks({{taskId(0, 1), 10, true}, {taskId(0, 2), 10, true}, {taskId(0, 3), 3, false}});
    CPetFightingPetGrowUp* s = openLife();
    ASSERT_NE(s, nullptr);

    // Task 5 lies past the current task 3, so the tap gives a tip and makes no popup.
    press(node(s, slot("Panel_LifeA", 5) + "/Btn"));
    EXPECT_EQ(tip(), "later task");
    EXPECT_EQ(s->getChildByName(CPetGrowUpTask::kClassName), nullptr);

    // A task already taken can still be looked at. Its button only closes the popup, which the
    // empty claims and store lists below confirm.
    press(node(s, slot("Panel_LifeA", 1) + "/Btn"));
    auto* popup = dynamic_cast<CPetGrowUpTask*>(s->getChildByName(CPetGrowUpTask::kClassName));
    ASSERT_NE(popup, nullptr);
    // The layout has two windows: the task popup uses Wnd and hides Wnd_1, and the exchange popup
    // does the opposite.
    EXPECT_FALSE(node(popup->getRoot(), "Root/Wnd_1")->isVisible());
    EXPECT_EQ(textOf(node(popup->getRoot(), "Root/Wnd/Title")), "title 1");
    EXPECT_EQ(textOf(node(popup->getRoot(), "Root/Wnd/Btn/Tag")), "Taken");
    EXPECT_EQ(textOf(node(popup->getRoot(), "Root/Wnd/Info/Panel_Progress/Tips")), "10/10");
    // The prize kind picks the panel: Panel_Info for an attribute, Panel_Skill for a skill and
    // Panel_Skin for a model.
    EXPECT_TRUE(node(popup->getRoot(), "Root/Wnd/Info/Panel_Info")->isVisible());
    EXPECT_FALSE(node(popup->getRoot(), "Root/Wnd/Info/Panel_Skill")->isVisible());
    press(node(popup->getRoot(), "Root/Wnd/Btn"));
    EXPECT_EQ(s->getChildByName(CPetGrowUpTask::kClassName), nullptr);
    flush();
    EXPECT_TRUE(claims().empty());
    EXPECT_TRUE(jumps.stores.empty());

    // The current task's popup closes on the back key.
    press(node(s, slot("Panel_LifeA", 3) + "/Btn"));
    ASSERT_NE(s->getChildByName(CPetGrowUpTask::kClassName), nullptr);
    // The back key closes only the topmost window, so the growth screen must still be in the scene
    // afterwards.
    h.key(engine::KeyCode::Back);
    EXPECT_EQ(s->getChildByName(CPetGrowUpTask::kClassName), nullptr);
    EXPECT_NE(scene->getChildByName(CPetFightingPetGrowUp::kClassName), nullptr);
}

// The popup's bar is the progress's share of the goal, held to 0..100 for any progress the
// store keeps (the server's is held to an int there).
TEST_F(PetLifeTest, ThePopupsBarHoldsAnyProgressToItsGoal) {
    const struct {
        // Wide enough to hold UINT32_MAX beside the smaller cases. 21474837 is the smallest
        // progress whose product with 100, 2147483700, no longer fits a 32-bit int, so it catches
        // a percentage worked out in int.
        int64_t progress;
        int percent;
    } cases[] = {{0, 0}, {3, 30}, {10, 100}, {25, 100}, {21474837, 100}, {INT32_MAX, 100}, {UINT32_MAX, 100}};
    cards({{.grade = 5}});
    chain(0, std::vector<TaskSpec>(5));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.progress));
        // The two casts keep the bits: UINT32_MAX becomes -1 here, and tasks() turns it back to
        // 4294967295 in the message.
        tasks({{taskId(0, 1), static_cast<int>(static_cast<uint32_t>(c.progress)), false}});
        CPetFightingPetGrowUp* s = openLife();
        ASSERT_NE(s, nullptr);
        press(node(s, slot("Panel_LifeA", 1) + "/Btn"));
        auto* popup = dynamic_cast<CPetGrowUpTask*>(s->getChildByName(CPetGrowUpTask::kClassName));
        ASSERT_NE(popup, nullptr);
        auto* bar = dynamic_cast<engine::ui::Slider*>(node(popup->getRoot(), "Root/Wnd/Info/Panel_Progress/ProcessBar"));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->getPercent(), c.percent);
        // Each case opens a screen of its own, so the last one has to be gone before the next
        // lookup by class name.
        tresk::testsupport::closeAsPress(s);
    }
}

// The popup's bar shows the task's progress: a player's touch on it, at its middle or at its
// end, moves nothing (a slider of the layout's would follow the touch).
TEST_F(PetLifeTest, ATouchOnThePopupsBarLeavesTheProgressItShows) {
    cards({{.grade = 5}});
    chain(0, std::vector<TaskSpec>(5));
    tasks({{taskId(0, 1), 3, false}});
    CPetFightingPetGrowUp* s = openLife();
    ASSERT_NE(s, nullptr);
    press(node(s, slot("Panel_LifeA", 1) + "/Btn"));
    auto* popup = dynamic_cast<CPetGrowUpTask*>(s->getChildByName(CPetGrowUpTask::kClassName));
    ASSERT_NE(popup, nullptr);
    auto* bar = dynamic_cast<engine::ui::Slider*>(node(popup->getRoot(), "Root/Wnd/Info/Panel_Progress/ProcessBar"));
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->getPercent(), 30);
    const engine::Size size = bar->getContentSize();
    // The end is tapped one unit inside the width, so that the point still lies on the bar.
    for (const float x : {size.width / 2, size.width - 1}) {
        h.tap(bar->convertToWorldSpace(engine::Vec2(x, size.height / 2)));
        // A step after the tap gives a slider that follows touches the time to move before the
        // percent is read.
        h.step();
        EXPECT_EQ(bar->getPercent(), 30) << "a touch at " << x;
    }
    tresk::testsupport::closeAsPress(s);
}

TEST_F(PetLifeTest, TheLastTaskTakenShowsThePiecesAndTheirYield) {
    // The yield of one exchange for grade 4. With the 4 exchanges set below the page shows 3 * 4,
    // "gain 12".
    rowAt<config::common::SvrGameConfig>(7380240)->Value = "3";
    cards({{.grade = 4}});
    chain(0, std::vector<TaskSpec>(3));
    tasks({{taskId(0, 1), 10, true}, {taskId(0, 2), 10, true}, {taskId(0, 3), 10, true}});
    pto::logic::SPetGrowthRepeatCostPiece m;
    m.set_enhanceuid(static_cast<uint32_t>(pet(0)));
    m.set_costnum(4);
    serverSends(m);
    CPetFightingPetGrowUp* s = openLife();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(shown(s, "Root/Panel_LifeTab/Panel_LifeB/Glow"));
    EXPECT_TRUE(shown(s, "Root/Panel_LifeTab/Piece"));
    EXPECT_FALSE(shown(s, "Root/Panel_LifeTab/Mission"));
    EXPECT_EQ(textAt(s, "Root/Panel_LifeTab/Piece/Tag"), "gain 12");
    // With all three tasks taken the slot is 3, one past the last index. That is the state in
    // which the piece panel replaces the mission panel.
    EXPECT_EQ(s->getCurrentTaskSlot(), 3);
}

TEST_F(PetLifeTest, TheRedPointCountsOneClaimableTaskAndGradeThreeDrawsNothing) {
    cards({{.grade = 5}, {.grade = 3}});
    chain(0, std::vector<TaskSpec>(5));
    chain(1, std::vector<TaskSpec>(3));
    // Task 1 reached, and task 3 reached after a taken task 2: two claimable, shown as one.
    tasks({{taskId(0, 1), 10, false}, {taskId(0, 2), 10, true}, {taskId(0, 3), 10, false}});
    CPetFightingPetGrowUp* s = openLife(0);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(shown(s, "Root/Panel_Tab/Btn_2/Point"));
    // The number stays 1 although two tasks are claimable, so it must not be read as a count of
    // all claimable tasks.
    EXPECT_EQ(textAt(s, "Root/Panel_Tab/Btn_2/Point/Num"), "1");
    tresk::testsupport::closeAsPress(s);

    s = openLife(1);
    ASSERT_NE(s, nullptr);
    // Pet 1 has a chain of three tasks in the tables, and still no panel is drawn: the grade
    // decides, not the presence of tasks.
    for (const char* p : {"Panel_LifeS", "Panel_LifeA", "Panel_LifeB"})
        EXPECT_FALSE(shown(s, std::string("Root/Panel_LifeTab/") + p)) << p;
    EXPECT_FALSE(shown(s, "Root/Panel_LifeTab/Mission"));
    EXPECT_EQ(textAt(s, "Root/Panel_LifeTab/Piece/Tag"), "gain 0");
}

// Each condition type's jump, from the page's action and from the popup's.
TEST_F(PetLifeTest, JumpsByConditionType) {
    // The three flags name where the jump is expected to end. Type 7 has none of them set, so its
    // press must lead nowhere.
    struct Case {
        int condition;
        bool levelPage;
        bool store;
        bool panel;
    };
    const Case cases[] = {
        {31, true, false, false}, {32, true, false, false}, {33, false, true, false},
        {3, false, false, true},  {5, false, false, true},  {7, false, false, false},
    };
    cards({{.grade = 4}});
    for (const Case& c : cases) {
        for (bool fromPopup : {false, true}) {
            SCOPED_TRACE(std::to_string(c.condition) + (fromPopup ? " popup" : " page"));
            // The recorder lives as long as the test, so its lists are emptied for each case;
            // otherwise the counts below would include earlier jumps.
            jumps.stores.clear();
            jumps.panels.clear();
            // Without this the model would go on drawing the chain it read for the first condition
            // type.
            restartModel();
            chain(0, {{.condition = c.condition, .goal = 5}, {}, {}});
            tasks({});
            CPetFightingPetGrowUp* s = openLife();
            ASSERT_NE(s, nullptr);
            // Asserted before the press, so that a visible level page afterwards can only come
            // from the jump.
            ASSERT_FALSE(shown(s, "Root/Panel_LevelTab"));
            if (fromPopup) {
                press(node(s, slot("Panel_LifeB", 1) + "/Btn"));
                auto* popup = dynamic_cast<CPetGrowUpTask*>(s->getChildByName(CPetGrowUpTask::kClassName));
                ASSERT_NE(popup, nullptr);
                press(node(popup->getRoot(), "Root/Wnd/Btn"));
                // The popup closes itself when its button jumps, even for type 7 where nothing
                // else opens.
                EXPECT_EQ(s->getChildByName(CPetGrowUpTask::kClassName), nullptr);
            } else {
                quick(s);
            }
            EXPECT_EQ(shown(s, "Root/Panel_LevelTab"), c.levelPage);
            EXPECT_EQ(jumps.stores.size(), c.store ? 1u : 0u);
            // This one is an assert because the next line reads the first entry.
            ASSERT_EQ(jumps.panels.size(), c.panel ? 1u : 0u);
            if (c.panel) { EXPECT_EQ(jumps.panels[0], pet(0)); }
            tresk::testsupport::closeAsPress(s);
        }
    }
}

TEST_F(PetLifeTest, AModelPrizeUsesItsParametersOnThePageAndNoneInThePopup) {
    auto* resource = rowAt<config::resource::HeroResourceConfig>(60500);
    resource->BodyPath = "Armature/Pet/pet_slime.ExportJson";
    auto* card = rowAt<config::skill::EnhanceConfig>(pet(5));
    card->Model = resource;
    // The way from a prize to its drawing runs from the prize item to its card and on to the
    // card's model, and it is shared by each task of the chain.
    rowAt<config::item::BaseItemConfig>(kPrizeItem)->Enhance = card;
    cards({{.grade = 4}});
    chain(0, {{.model = true}, {.model = true}, {}});
    // The table hands out const rows; the cast lets the test add parameters to the first task in
    // place. The second task keeps none, as the case to compare with.
    auto* first = const_cast<Task*>(zeph::xconf::TableConfigs::get<Task>(taskId(0, 1)));
    first->Model = std::make_unique<Task::ModelParameters>();
    // The scale is in percent, so 50 draws the node at 0.5, and an offset of 20 puts it at y 20.
    first->Model->ScalePercent = 50;
    first->Model->OffsetX = 10;
    first->Model->OffsetY = 20;
    tasks({});
    CPetFightingPetGrowUp* s = openLife();
    ASSERT_NE(s, nullptr);
    engine::Node* withParams = nodes::child(s->getRoot(), slot("Panel_LifeB", 1) + "/Model/pkArNode");
    engine::Node* without = nodes::child(s->getRoot(), slot("Panel_LifeB", 2) + "/Model/pkArNode");
    ASSERT_NE(withParams, nullptr);
    ASSERT_NE(without, nullptr);
    EXPECT_FLOAT_EQ(withParams->getScale(), 0.5f);
    EXPECT_FLOAT_EQ(without->getScale(), 1.f);
    EXPECT_FLOAT_EQ(withParams->getPositionY(), 20.f);
    EXPECT_FLOAT_EQ(without->getPositionY(), 0.f);
    // The third task has the same prize item, but its attribute gain makes it an attribute prize,
    // so no model is drawn.
    EXPECT_EQ(nodes::child(s->getRoot(), slot("Panel_LifeB", 3) + "/Model/pkArNode"), nullptr);

    press(node(s, slot("Panel_LifeB", 1) + "/Btn"));
    auto* popup = dynamic_cast<CPetGrowUpTask*>(s->getChildByName(CPetGrowUpTask::kClassName));
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(node(popup->getRoot(), "Root/Wnd/Info/Panel_Skin")->isVisible());
    engine::Node* inPopup = nodes::child(popup->getRoot(), "Root/Wnd/Info/Panel_Skin/Model/pkArNode");
    ASSERT_NE(inPopup, nullptr);
    // The popup draws the same model at full size: the task's parameters fit it to the slot on the
    // page and are not applied here.
    EXPECT_FLOAT_EQ(inPopup->getScale(), 1.f);
}

TEST_F(PetLifeTest, TheSkillPanelNamesTheGrowthSkillAndKeepsItsTextsPastTheList) {
    cards({{.grade = 4}});
    chain(0, {{.skill = true}, {}, {}});
    tasks({});
    // One skill in the list: the skill level picks the entry, and level 1 is past it.
    auto* data = const_cast<config::petfight::PetDataConfig*>(CPetFightingModel::getPetData(record(0)));
    ASSERT_NE(data, nullptr);
    // With a single entry, skill level 0 picks "skill 0" and level 1 points past the end. The
    // popup must then leave the layout's own "tips" and not read beyond the list.
    data->Skills = {skills[0]};
    for (int lv : {0, 1}) {
        SCOPED_TRACE(lv);
        growth(0, {.skillLv = lv});
        CPetFightingPetGrowUp* s = openLife();
        ASSERT_NE(s, nullptr);
        press(node(s, slot("Panel_LifeB", 1) + "/Btn"));
        auto* popup = dynamic_cast<CPetGrowUpTask*>(s->getChildByName(CPetGrowUpTask::kClassName));
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(node(popup->getRoot(), "Root/Wnd/Info/Panel_Skill")->isVisible());
        EXPECT_EQ(textOf(node(popup->getRoot(), "Root/Wnd/Info/Panel_Skill/Tips")), lv == 0 ? "skill 0" : "tips");
        tresk::testsupport::closeAsPress(s);
    }
}

// The skill task's popup is opened on its task and its pet and draws both, with the prize card,
// from the stores at each of their changes: a copy made from its record draws as it does.
TEST_F(PetLifeTest, TheTaskPopupDrawsItsTaskCardAndPetAsTheStoresHoldThemNow) {
    auto oneSkill = [this] {
        const_cast<config::petfight::PetDataConfig*>(CPetFightingModel::getPetData(record(0)))->Skills = {skills[0]};
    };
    // The change runs while the popup is open, and tips is the text expected after it without
    // reopening.
    const struct {
        const char* name;
        std::function<void()> change;
        const char* tips;
    } cases[] = {
        {"no change", [] {}, "skill 0"},
        {"the skill level past the list", [this] { growth(0, {.skillLv = 1}); }, "tips"},
        {"the card synced again at another level", [this] { cards({{.grade = 4, .level = 3}}); }, "skill 1"},
        {"the task's progress", [this] { tasks({{taskId(0, 1), 4, false}}, false); }, "skill 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The starting state is laid again for each case, since the changes alter the growth, the
        // card or the task store for the cases after them.
        cards({{.grade = 4}});
        chain(0, {{.skill = true}, {}, {}});
        tasks({});
        oneSkill();
        growth(0, {.skillLv = 0});
        CPetFightingPetGrowUp* s = openLife();
        ASSERT_NE(s, nullptr);
        press(node(s, slot("Panel_LifeB", 1) + "/Btn"));
        auto* popup = dynamic_cast<CPetGrowUpTask*>(s->getChildByName(CPetGrowUpTask::kClassName));
        ASSERT_NE(popup, nullptr);
        c.change();
        EXPECT_EQ(textOf(node(popup->getRoot(), "Root/Wnd/Info/Panel_Skill/Tips")), c.tips);
        // Besides the one text, the whole popup is compared with a copy made now, which would show
        // a part that was not redrawn.
        tresk::testsupport::expectCopyDrawsAsWindow(popup, s);
        tresk::testsupport::closeAsPress(s);
    }
}

TEST_F(PetLifeTest, TheStoryPointIsSetByActionsClearedByTheStoryAndKeptAcrossARestart) {
    cards({{.grade = 6}});
    chain(0, std::vector<TaskSpec>(7));
    tasks({{taskId(0, 1), 10, false}});
    CPetFightingPetGrowUp* s = openLife();
    ASSERT_NE(s, nullptr);
    quick(s);
    ASSERT_TRUE(h.waitForSent(data::LogicLink::idOf<pto::assign::CGetTaskPrize>()));
    // The server's answer brings the redraw in which the button to the story shows its point.
    tasks({{taskId(0, 1), 10, true}}, false);
    EXPECT_TRUE(shown(s, "Root/Panel_LifeTab/Btn_Huiyilu/Point"));
    tresk::testsupport::closeAsPress(s);

    // A restart: the model forgets and reads the settings again.
    restartModel();
    // The flag comes back after the caches are dropped, so setting it must also have written it to
    // the settings.
    EXPECT_TRUE(storyPoint(0));

    s = openLife();
    ASSERT_NE(s, nullptr);
    press(node(s, "Root/Panel_LifeTab/Btn_Huiyilu"));
    EXPECT_NE(s->getChildByName(CPetGrowUpStory::kClassName), nullptr);
    // Opening the story is enough to clear the point; no chapter has to be read.
    EXPECT_FALSE(storyPoint(0));
    EXPECT_FALSE(shown(s, "Root/Panel_LifeTab/Btn_Huiyilu/Point"));
    // The second restart checks that the clearing was written as well. If only the cached flag
    // were cleared, the point would return here.
    restartModel();
    EXPECT_FALSE(storyPoint(0));
}

// Progress made and the prize taken while the task popup and the story are up: each redraws what
// it draws of the task store on its event, as it drew it at opening.
TEST_F(PetLifeTest, TheOpenTaskPopupAndStoryRedrawOnTheTaskStoresEvent) {
    cards({{.grade = 5}});
    chain(0, std::vector<TaskSpec>(5));
    tasks({{taskId(0, 1), 3, false}});
    CPetFightingPetGrowUp* s = openLife();
    ASSERT_NE(s, nullptr);
    press(node(s, slot("Panel_LifeA", 1) + "/Btn"));
    auto* popup = dynamic_cast<CPetGrowUpTask*>(s->getChildByName(CPetGrowUpTask::kClassName));
    ASSERT_NE(popup, nullptr);
    // The story is opened over the task popup, so both are children of the same screen and have to
    // react to the same event.
    press(node(s, "Root/Panel_LifeTab/Btn_Huiyilu"));
    auto* story = dynamic_cast<CPetGrowUpStory*>(s->getChildByName(CPetGrowUpStory::kClassName));
    ASSERT_NE(story, nullptr);
    // The cell is looked up again at each call because a redraw may replace it. A missing cell
    // counts as a closed chapter.
    auto chapterOpen = [story] {
        engine::ui::TableViewCell* cell = story->getTable()->cellAtIndex(0);
        engine::Node* open = cell != nullptr ? node(cell, "Cell/Story_Open") : nullptr;
        return open != nullptr && open->isVisible();
    };
    ASSERT_FALSE(chapterOpen());
    // The first step moves the progress only, to 7 of 10 or 70 percent, and the chapter must stay
    // locked. The second reaches the goal and takes the prize, which is what opens it.
    const struct {
        int progress;
        bool taken;
        const char* progressText;
        int percent;
        const char* button;
    } steps[] = {{7, false, "7/10", 70, "Go"}, {10, true, "10/10", 100, "Taken"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.progressText);
        tasks({{taskId(0, 1), step.progress, step.taken}}, false);
        engine::Node* wnd = node(popup->getRoot(), "Root/Wnd");
        EXPECT_EQ(textOf(node(wnd, "Info/Panel_Progress/Tips")), step.progressText);
        auto* bar = dynamic_cast<engine::ui::Slider*>(node(wnd, "Info/Panel_Progress/ProcessBar"));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->getPercent(), step.percent);
        EXPECT_EQ(textOf(node(wnd, "Btn/Tag")), step.button);
        EXPECT_EQ(chapterOpen(), step.taken);
    }
}

// --- the exchange

class PetExchangeTest : public PetLifeTest {
protected:
    // The price of the next exchange is first + step * exchanges done: with 30, 10 and 2 done it
    // is 50. These rows serve grade 6; the grade 4 tests fill others.
    void settings(int first, int step, int gain) {
        rowAt<config::common::SvrGameConfig>(7330240)->Value = std::to_string(first);
        rowAt<config::common::SvrGameConfig>(7300240)->Value = std::to_string(step);
        rowAt<config::common::SvrGameConfig>(7360240)->Value = std::to_string(gain);
    }
    void pieceItem(int i) { rowAt<config::skill::EnhanceConfig>(pet(i))->PieceItem = rowAt<config::item::BaseItemConfig>(kPiece); }
    // The frame carries the pet's total of exchanges, not an increase. It serves both as the
    // starting state and as the server's answer to an exchange.
    void done(int i, int count) {
        pto::logic::SPetGrowthRepeatCostPiece m;
        m.set_enhanceuid(static_cast<uint32_t>(pet(i)));
        m.set_costnum(static_cast<uint32_t>(count));
        serverSends(m);
    }
    CPetGrowUpExchange* openExchange(CPetFightingPetGrowUp* s) {
        press(node(s, "Root/Panel_LifeTab/Piece/Btn"));
        // Gives null when the press opened no exchange popup, so callers assert on it before use.
        return dynamic_cast<CPetGrowUpExchange*>(s->getChildByName(CPetGrowUpExchange::kClassName));
    }
    static std::string at(CPetGrowUpExchange* e, const std::string& path) { return textOf(node(e->getRoot(), path)); }
    static int bar(CPetGrowUpExchange* e) {
        auto* s = dynamic_cast<engine::ui::Slider*>(node(e->getRoot(), "Root/Wnd_1/Info/Panel_Progress/ProcessBar"));
        // A missing slider gives -1, which no expected percent equals, so the check fails instead
        // of crashing.
        return s != nullptr ? s->getPercent() : -1;
    }
    static engine::ui::Widget* button(CPetGrowUpExchange* e) {
        return dynamic_cast<engine::ui::Widget*>(node(e->getRoot(), "Root/Wnd_1/Btn"));
    }
    std::vector<pto::logic::CPetGrowthRepeatCostPiece> exchanges() {
        return h.sentOf<pto::logic::CPetGrowthRepeatCostPiece>(
            data::LogicLink::idOf<pto::logic::CPetGrowthRepeatCostPiece>());
    }
};

TEST_F(PetExchangeTest, ShortOfPiecesTheButtonIsOffAndAPressOnlyCloses) {
    settings(30, 10, 7);
    cards({{.grade = 6}});
    pieceItem(0);
    // One piece short of the price of 50: the bar shows 49 * 100 / 50 = 98, close to full but not
    // there.
    items({{kPiece, 49}});
    done(0, 2);
    CPetFightingPetGrowUp* s = openLife();
    ASSERT_NE(s, nullptr);
    CPetGrowUpExchange* e = openExchange(s);
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(node(e->getRoot(), "Root/Wnd")->isVisible());
    EXPECT_EQ(e->getNeeded(), 50);
    EXPECT_EQ(e->getOwned(), 49);
    EXPECT_EQ(bar(e), 98);
    EXPECT_EQ(at(e, "Root/Wnd_1/Title"), "Exchange");
    EXPECT_EQ(at(e, "Root/Wnd_1/Info/Panel_Tips/Tips"), "need 50");
    EXPECT_EQ(at(e, "Root/Wnd_1/Info/Panel_Info/Tag"), "gain 7");
    EXPECT_EQ(at(e, "Root/Wnd_1/Info/Panel_Progress/Tips"), "49/50");
    EXPECT_EQ(at(e, "Root/Wnd_1/Btn/Tag"), "Taken");
    ASSERT_NE(button(e), nullptr);
    EXPECT_FALSE(button(e)->isEnabled());
    // The event is handed straight to the button although it is disabled, so the handler has to
    // judge by the pieces itself: it closes the popup and sends nothing.
    touch(button(e), TouchEventType::Ended);
    EXPECT_EQ(s->getChildByName(CPetGrowUpExchange::kClassName), nullptr);
    flush();
    EXPECT_TRUE(exchanges().empty());
}

TEST_F(PetExchangeTest, AnExchangeSendsThePetAndItsAnswerToastsAndCloses) {
    settings(30, 10, 7);
    // The second pet is there only so that an answer for somebody else can arrive while this popup
    // waits.
    cards({{.grade = 6}, {.grade = 6}});
    pieceItem(0);
    items({{kPiece, 50}});
    done(0, 2);
    CPetFightingPetGrowUp* s = openLife();
    ASSERT_NE(s, nullptr);
    CPetGrowUpExchange* e = openExchange(s);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(at(e, "Root/Wnd_1/Btn/Tag"), "Claim");
    EXPECT_TRUE(button(e)->isEnabled());
    press(button(e));
    ASSERT_TRUE(h.waitForSent(data::LogicLink::idOf<pto::logic::CPetGrowthRepeatCostPiece>()));
    ASSERT_EQ(exchanges().size(), 1u);
    EXPECT_TRUE(exchanges()[0].has_enhanceuid());
    EXPECT_EQ(exchanges()[0].enhanceuid(), static_cast<uint32_t>(pet(0)));
    // The popup stays up after the send and waits for the answer, which alone closes it.
    EXPECT_EQ(s->getChildByName(CPetGrowUpExchange::kClassName), e);

    // Another pet's answer names no pet; this popup stays.
    done(1, 1);
    EXPECT_EQ(s->getChildByName(CPetGrowUpExchange::kClassName), e);
    EXPECT_EQ(tip(), "");

    done(0, 3);
    EXPECT_EQ(s->getChildByName(CPetGrowUpExchange::kClassName), nullptr);
    // The toast names the price that was paid, 30 + 10 * 2 = 50, and not the 60 that the next
    // exchange costs once the count is 3.
    EXPECT_EQ(tip(), "paid 50 of pet 0 for 7");
}

// Only this opening's own exchange closes it: an answer no popup asked for (the pet's count
// moved by another screen) and the late answer of a popup closed since leave a reopened one up.
TEST_F(PetExchangeTest, OnlyItsOwnExchangeAnswerClosesThePopup) {
    settings(30, 10, 7);
    cards({{.grade = 6}});
    pieceItem(0);
    // Enough for each price in the loop, so the button stays enabled and neither case turns into
    // one of missing pieces.
    items({{kPiece, 200}});
    done(0, 2);
    CPetFightingPetGrowUp* s = openLife();
    ASSERT_NE(s, nullptr);
    struct Case {
        const char* name;
        bool pressFirst;  // the popup asks, then closes and opens again before the answer
        int count;        // the pet's exchanges in the answer
    };
    // The counts carry on from the 2 set above: the first case moves the pet to 3 exchanges and
    // the second to 4, so each answer is a real change.
    for (const Case& c : {Case{"unasked", false, 3}, Case{"asked by the closed opening", true, 4}}) {
        SCOPED_TRACE(c.name);
        CPetGrowUpExchange* e = openExchange(s);
        ASSERT_NE(e, nullptr);
        if (c.pressFirst) {
            const size_t before = exchanges().size();
            press(button(e));
            // The sent list is cumulative, so the wait is for one more than before the press.
            ASSERT_TRUE(h.waitForSent(data::LogicLink::idOf<pto::logic::CPetGrowthRepeatCostPiece>(), before + 1));
            // The request belongs to this popup. The one opened next has sent nothing, so the late
            // answer must not close it or show a toast.
            tresk::testsupport::closeAsPress(e);
            e = openExchange(s);
            ASSERT_NE(e, nullptr);
        }
        done(0, c.count);
        EXPECT_EQ(s->getChildByName(CPetGrowUpExchange::kClassName), e);
        EXPECT_EQ(tip(), "");
        tresk::testsupport::closeAsPress(e);
    }
}

// A grade 4 pet's whole chain against the server: the hand-in, each claim as the server moves the
// tasks on, the piece panel after the last, then an exchange and its answer.
TEST_F(PetExchangeTest, AChainIsWorkedThroughClaimedAndExchanged) {
    // Grade 4's first price, step and gain.
    rowAt<config::common::SvrGameConfig>(7350240)->Value = "30";
    // Grade 4 reads its own rows. With a first price of 30 and a step of 10 the exchanges cost 30,
    // then 40.
    rowAt<config::common::SvrGameConfig>(7320240)->Value = "10";
    rowAt<config::common::SvrGameConfig>(7380240)->Value = "7";
    cards({{.grade = 4}});
    pieceItem(0);
    chain(0, {{.condition = 33, .goal = 5}, {}, {}});
    items({{kHandItem, 5}, {kPiece, 40}});
    tasks({});
    CPetFightingPetGrowUp* s = openLife();
    ASSERT_NE(s, nullptr);
    const int claimId = data::LogicLink::idOf<pto::assign::CGetTaskPrize>();

    quick(s);
    ASSERT_TRUE(h.waitForSent(data::LogicLink::idOf<pto::logic::CPetGrowthCostItem>()));
    EXPECT_EQ(handIns().back().num(), 5u);
    // The server books the five items, which puts task 1 at its goal; the loop then starts with
    // its claim.
    tasks({{taskId(0, 1), 5, false}}, false);
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        // Task 1 is already at its goal through the hand-in, so only tasks 2 and 3 need their
        // progress moved.
        if (k > 1) tasks({{taskId(0, k), 10, false}}, false);
        EXPECT_EQ(s->getCurrentTaskSlot(), k - 1) << "the tasks taken so far";
        EXPECT_EQ(textAt(s, "Root/Panel_LifeTab/Mission/Btn/Tag"), "Claim");
        quick(s);
        // The k-th round waits for the k-th claim in all, so a claim from an earlier round cannot
        // satisfy it.
        ASSERT_TRUE(h.waitForSent(claimId, static_cast<size_t>(k)));
        EXPECT_EQ(claims().back().taskid(), static_cast<uint32_t>(taskId(0, k)));
        // The finished frame repeats the task's own goal as its progress, 5 for the hand-in and 10
        // for the others.
        tasks({{taskId(0, k), k == 1 ? 5 : 10, true}}, false);
        EXPECT_EQ(textAt(s, "Root/Panel_LifeTab/Reward_Show/Text_19"), "reward " + std::to_string(k));
    }
    EXPECT_TRUE(storyPoint(0));
    EXPECT_EQ(s->getCurrentTaskSlot(), 3);
    EXPECT_TRUE(shown(s, "Root/Panel_LifeTab/Panel_LifeB/Glow"));
    EXPECT_TRUE(shown(s, "Root/Panel_LifeTab/Piece"));
    EXPECT_FALSE(shown(s, "Root/Panel_LifeTab/Mission"));

    // The first exchange costs the first price; the bag holds enough.
    done(0, 0);
    CPetGrowUpExchange* e = openExchange(s);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->getNeeded(), 30);
    EXPECT_EQ(at(e, "Root/Wnd_1/Info/Panel_Progress/Tips"), "40/30");
    press(button(e));
    ASSERT_TRUE(h.waitForSent(data::LogicLink::idOf<pto::logic::CPetGrowthRepeatCostPiece>()));
    EXPECT_EQ(exchanges().back().enhanceuid(), static_cast<uint32_t>(pet(0)));
    // The bag is updated first, from 40 to 10 pieces, and the new count follows as the answer. The
    // toast must still name the 30 paid.
    items({{kPiece, 10}});
    done(0, 1);
    EXPECT_EQ(s->getChildByName(CPetGrowUpExchange::kClassName), nullptr);
    EXPECT_EQ(tip(), "paid 30 of pet 0 for 7");

    // The next one costs a step more, and the bag is short of it.
    e = openExchange(s);
    ASSERT_NE(e, nullptr);
    // One exchange is done, so the price is 30 + 10 * 1 = 40, against 10 pieces left in the bag.
    EXPECT_EQ(e->getNeeded(), 40);
    EXPECT_FALSE(button(e)->isEnabled());
}

// The popup opens on the pet's id: the bag or the pet's exchanges moving while it is up redraw
// it as a popup opened now draws, and the press judges by the stores at the press.
TEST_F(PetExchangeTest, AChangeWhileOpenDrawsAsAFreshPopupAndThePressJudgesNow) {
    struct Case {
        const char* name;
        int ownedAtOpening;
        std::function<void()> change;
        int needed;
        const char* label;
        bool sends;
    };
    // The first case lifts the bag from 49 to the price of 50, the second raises the price to 30 +
    // 10 * 3 = 60, and the third drops the bag to 10.
    const Case cases[] = {
        {"the pieces come", 49, [this] { items({{kPiece, 50}}); }, 50, "Claim", true},
        {"the price moves past the bag", 50, [this] { done(0, 3); }, 60, "Taken", false},
        {"the pieces go", 50, [this] { items({{kPiece, 10}}); }, 50, "Taken", false},
    };
    settings(30, 10, 7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cards({{.grade = 6}});
        pieceItem(0);
        items({{kPiece, c.ownedAtOpening}});
        done(0, 2);
        CPetFightingPetGrowUp* s = openLife();
        ASSERT_NE(s, nullptr);
        CPetGrowUpExchange* e = openExchange(s);
        ASSERT_NE(e, nullptr);
        c.change();
        EXPECT_EQ(e->getNeeded(), c.needed);
        EXPECT_EQ(at(e, "Root/Wnd_1/Btn/Tag"), c.label);
        EXPECT_EQ(button(e)->isEnabled(), c.sends);
        // Checked before the press, since a press that does not send closes the popup.
        tresk::testsupport::expectCopyDrawsAsWindow(e, s);
        const size_t before = exchanges().size();
        touch(button(e), TouchEventType::Ended);
        flush();
        // The press must follow the stores as they are now and not as they were at opening: the
        // first case began short and sends, the other two began with enough and do not.
        EXPECT_EQ(exchanges().size(), before + (c.sends ? 1u : 0u));
        // A press that sends leaves the popup waiting for its answer; one that does not send
        // closes it.
        EXPECT_EQ(s->getChildByName(CPetGrowUpExchange::kClassName) == nullptr, !c.sends);
        tresk::testsupport::closeAsPress(s);
    }
}

// Its bar shows the share of the pieces held: a player's touch on it moves nothing.
TEST_F(PetExchangeTest, ATouchOnTheBarLeavesTheShareItShows) {
    settings(30, 10, 7);
    cards({{.grade = 6}});
    pieceItem(0);
    items({{kPiece, 10}});
    done(0, 2);
    CPetFightingPetGrowUp* s = openLife();
    ASSERT_NE(s, nullptr);
    CPetGrowUpExchange* e = openExchange(s);
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->getNeeded(), 50);
    // 10 of 50 pieces is 20 percent. It lies below both tapped points, so a slider that followed
    // the touch would show another value.
    ASSERT_EQ(bar(e), 20);
    auto* slider = dynamic_cast<engine::ui::Slider*>(node(e->getRoot(), "Root/Wnd_1/Info/Panel_Progress/ProcessBar"));
    const engine::Size size = slider->getContentSize();
    for (const float x : {size.width / 2, size.width - 1}) {
        h.tap(slider->convertToWorldSpace(engine::Vec2(x, size.height / 2)));
        h.step();
        EXPECT_EQ(bar(e), 20) << "a touch at " << x;
    }
    tresk::testsupport::closeAsPress(s);
}

TEST_F(PetExchangeTest, PriceAndOwnedEdges) {
    struct Case {
        const char* name;
        int grade;
        bool piece;
        int owned;
        int done;
        int needed;
        int ownedShown;
        int barShown;
        const char* label;
    };
    // A grade 3 pet has price 0, so the bar must be full without a division by it. Without a piece
    // item the 40 pieces in the bag count as 0. With INT_MAX exchanges the price is held at
    // INT_MAX, of which 40 is 0 percent.
    const Case cases[] = {
        {"grade 3", 3, true, 1, 0, 0, 1, 100, "Claim"},
        {"no piece item", 6, false, 40, 0, 30, 0, 0, "Taken"},
        {"huge count", 6, true, 40, INT_MAX, INT_MAX, 40, 0, "Taken"},
    };
    settings(30, 10, 7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cards({{.grade = c.grade}});
        // The link is set in both directions because the card's row outlives a case; the case
        // without a piece would otherwise find the item of the one before.
        rowAt<config::skill::EnhanceConfig>(pet(0))->PieceItem =
            c.piece ? rowAt<config::item::BaseItemConfig>(kPiece) : nullptr;
        items({{kPiece, c.owned}});
        done(0, c.done);
        CPetFightingPetGrowUp* s = openLife();
        ASSERT_NE(s, nullptr);
        CPetGrowUpExchange* e = openExchange(s);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->getNeeded(), c.needed);
        EXPECT_EQ(e->getOwned(), c.ownedShown);
        EXPECT_EQ(bar(e), c.barShown);
        EXPECT_EQ(at(e, "Root/Wnd_1/Btn/Tag"), c.label);
        if (c.grade == 3) { EXPECT_EQ(e->getGain(), 0); }
        tresk::testsupport::closeAsPress(s);
    }
    // 30 + 300000000 * 10 is 3000000030, past the int range, so the price stops at INT_MAX and
    // does not wrap to a negative number that any bag could pay.
    EXPECT_EQ(CPetGrowUpExchange::priceOf(30, 300000000, 10), INT_MAX);
    EXPECT_EQ(CPetGrowUpExchange::priceOf(30, 2, 10), 50);
}

// --- the story

class PetStoryTest : public PetLifeTest {
protected:
    // The growth screen comes back through s, as tests need it to close the page or to look for
    // the story among its children.
    CPetGrowUpStory* openStory(int i, CPetFightingPetGrowUp*& s) {
        s = openLife(i);
        if (s == nullptr) return nullptr;
        press(node(s, "Root/Panel_LifeTab/Btn_Huiyilu"));
        return dynamic_cast<CPetGrowUpStory*>(s->getChildByName(CPetGrowUpStory::kClassName));
    }
    void stories(int i, int count) {
        auto* r = rowAt<config::pet::PetStoryConfig>(62000 + i);
        r->Pet = rowAt<config::skill::EnhanceConfig>(pet(i));
        // The chapters are built anew at each call. Their count is independent of the tasks, so a
        // test can leave open chapters without a text.
        r->Chapters.clear();
        for (int k = 1; k <= count; ++k) {
            auto c = std::make_unique<config::pet::PetStoryConfig::PetStoryItem>();
            c->Tag = "chapter " + std::to_string(k);
            c->Title = "story title " + std::to_string(k);
            c->Content = "story text " + std::to_string(k);
            r->Chapters.push_back(std::move(c));
        }
    }
    // The table may have no cell for an index, and then this gives null, which callers have to
    // expect.
    static engine::Node* cellNode(CPetGrowUpStory* st, long i) {
        engine::ui::TableViewCell* cell = st->getTable()->cellAtIndex(i);
        return cell != nullptr ? cell->getChildByName("Cell") : nullptr;
    }
    // A touch at the middle of chapter i's cell.
    static void touchCell(CPetGrowUpStory* st, long i) {
        engine::ui::TableViewCell* cell = st->getTable()->cellAtIndex(i);
        // A failed assert leaves only this helper; the calling test goes on to its next check.
        ASSERT_NE(cell, nullptr);
        engine::Node* c = cell->getChildByName("Cell");
        ASSERT_NE(c, nullptr);
        const engine::Size size = c->getContentSize();
        engine::Touch t;
        t.setTouchInfo(1, c->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
        // The delegate's method is called directly with a made touch at the cell's middle, so the
        // test does not depend on whether the cell is scrolled into view on the screen.
        tresk::testsupport::asPressOf(st, [&] { st->tableCellTouched(st->getTable(), cell, &t); });
    }
    static bool panelShown(CPetGrowUpStory* st) { return node(st->getRoot(), "Root/Panel_Story")->isVisible(); }
};

TEST_F(PetStoryTest, TheStripHasTheGradesCellsAndOnlyChaptersWithTasksAreDrawn) {
    struct Case {
        int grade;
        int tasks;
        long cells;
        long drawn;
    };
    // Grade 5 with 4 tasks has 5 cells and the last one hidden. Grade 6 with 8 tasks stops at its
    // 7 cells. Grade 3 has none, whatever its tasks.
    for (const Case& c : {Case{5, 4, 5, 4}, Case{6, 8, 7, 7}, Case{3, 3, 0, 0}}) {
        SCOPED_TRACE(c.grade);
        restartModel();
        // The tables before the cards, as the app loads them: the model keeps the chains it
        // read at the first draw.
        chain(0, std::vector<TaskSpec>(static_cast<size_t>(c.tasks)));
        cards({{.grade = c.grade}});
        tasks({});
        CPetFightingPetGrowUp* s = nullptr;
        CPetGrowUpStory* st = openStory(0, s);
        ASSERT_NE(st, nullptr);
        EXPECT_EQ(st->getChapterCount(), c.cells);
        ASSERT_NE(st->getTable(), nullptr);
        EXPECT_EQ(st->numberOfCellsInTableView(st->getTable()), c.cells);
        for (long i = 0; i < c.cells; ++i) {
            engine::Node* cell = cellNode(st, i);
            // Cells the table has not made are skipped; those that exist must be visible exactly
            // when a task stands behind them.
            if (cell != nullptr) { EXPECT_EQ(cell->isVisible(), i < c.drawn) << i; }
        }
        if (c.grade == 5) {
            // The cell has no task to name, so the touch must give neither the tip of a locked
            // chapter nor the text panel.
            touchCell(st, 4);  // the hidden fifth cell
            EXPECT_EQ(tip(), "");
            EXPECT_FALSE(panelShown(st));
        }
        tresk::testsupport::closeAsPress(s);
    }
}

TEST_F(PetStoryTest, ALockedChapterNamesItsTaskAndAnOpenOneStaysOpenAtTheTop) {
    cards({{.grade = 5}});
    chain(0, std::vector<TaskSpec>(5));
    stories(0, 2);
    // Three tasks taken open chapters 1 to 3; the fourth is the first locked one.
    tasks({{taskId(0, 1), 10, true}, {taskId(0, 2), 10, true}, {taskId(0, 3), 10, true}});
    CPetFightingPetGrowUp* s = nullptr;
    CPetGrowUpStory* st = openStory(0, s);
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(textOf(node(st->getRoot(), "Root/Panel_Title/Tag_Name")), "pet 0");
    EXPECT_TRUE(nodes::child(cellNode(st, 0), "Story_Open")->isVisible());
    EXPECT_FALSE(nodes::child(cellNode(st, 0), "Story_Lock")->isVisible());
    EXPECT_EQ(textOf(nodes::child(cellNode(st, 1), "Story_Open/Tag")), "chapter 2");
    // Two entries, three open chapters: the third keeps the template label.
    EXPECT_EQ(textOf(nodes::child(cellNode(st, 2), "Story_Open/Tag")), "open");
    EXPECT_TRUE(nodes::child(cellNode(st, 3), "Story_Lock")->isVisible());

    touchCell(st, 3);
    // Index 3 is the fourth chapter, and the tip counts from 1.
    EXPECT_EQ(tip(), "unlocked by task 4");
    EXPECT_FALSE(panelShown(st));

    touchCell(st, 1);
    EXPECT_TRUE(panelShown(st));
    EXPECT_EQ(textOf(node(st->getRoot(), "Root/Panel_Story/Text_Title")), "story title 2");
    EXPECT_EQ(textOf(node(st->getRoot(), "Root/Panel_Story/Scrol/Text")), "story text 2");
    auto* scroll = dynamic_cast<engine::ui::ScrollView*>(node(st->getRoot(), "Root/Panel_Story/Scrol"));
    ASSERT_NE(scroll, nullptr);
    // The text is scrolled to its end first, so that the second touch on the same chapter has
    // something to undo.
    scroll->jumpToPercentVertical(100.f);
    touchCell(st, 1);
    run(0.5f);
    EXPECT_TRUE(panelShown(st));
    // The container is placed from its lower left corner, so at the top its y is the view's height
    // less its own, which is negative for a text longer than the view.
    EXPECT_FLOAT_EQ(scroll->getInnerContainer()->getPositionY(),
                    scroll->getContentSize().height - scroll->getInnerContainerSize().height);

    // The third chapter has no entry: the panel keeps what it showed last.
    touchCell(st, 2);
    // Chapter 3 is open but has no text, so the touch must not read past the two entries.
    EXPECT_EQ(textOf(node(st->getRoot(), "Root/Panel_Story/Text_Title")), "story title 2");
}

// The story opens on the pet's id: the pet's grade rising while it is up draws the chapters the
// new grade allows, as a story opened now draws them.
TEST_F(PetStoryTest, TheGradeRisingWhileOpenDrawsAsAFreshStory) {
    cards({{.grade = 5}});
    // The chain has seven tasks from the start, so after the rise to grade 6 the two added cells
    // have tasks to draw.
    chain(0, std::vector<TaskSpec>(7));
    stories(0, 7);
    tasks({{taskId(0, 1), 10, true}});
    CPetFightingPetGrowUp* s = nullptr;
    CPetGrowUpStory* st = openStory(0, s);
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(st->getChapterCount(), 5);
    // The same card is synced again at grade 6 with the story open; nothing is closed or reopened
    // between the two counts.
    cards({{.grade = 6}});
    EXPECT_EQ(st->getChapterCount(), 7);
    EXPECT_EQ(st->numberOfCellsInTableView(st->getTable()), 7);
    tresk::testsupport::expectCopyDrawsAsWindow(st, s);
}

TEST_F(PetStoryTest, AThirdLockedChapterAndAReopenBeforeTheHideEnds) {
    cards({{.grade = 4}});
    chain(0, std::vector<TaskSpec>(3));
    tasks({{taskId(0, 1), 10, true}});
    CPetFightingPetGrowUp* s = nullptr;
    CPetGrowUpStory* st = openStory(0, s);
    ASSERT_NE(st, nullptr);
    touchCell(st, 2);
    // With one task taken, the tip for the third chapter names task 3, its own, and not task 2,
    // the next to be done.
    EXPECT_EQ(tip(), "unlocked by task 3");

    touchCell(st, 0);
    run(1.f);
    EXPECT_TRUE(panelShown(st));
    press(node(st->getRoot(), "Root/Panel_Story/Btn"));
    // The panel counts as hidden from the press on, while the hiding animation still runs.
    EXPECT_FALSE(panelShown(st));
    run(0.1f);  // animation2 still running
    touchCell(st, 0);
    run(1.f);
    // The first hide was cut short by the new touch. Its end must not arrive later and hide the
    // panel that was opened again.
    EXPECT_TRUE(panelShown(st));
    // The tag tells which animation the timeline holds: it must be the show, not what is left of
    // the hide.
    EXPECT_EQ(st->getTimeline()->getTag(), CPetGrowUpStory::kShowTag);

    press(node(st->getRoot(), "Root/Panel_Story/Btn"));
    // Run to its end this time, so the hide is also checked without an interruption.
    run(1.f);
    EXPECT_FALSE(panelShown(st));

    // With the text panel closed, the back key takes down the story only and leaves the growth
    // screen up.
    h.key(engine::KeyCode::Back);
    EXPECT_EQ(s->getChildByName(CPetGrowUpStory::kClassName), nullptr);
    EXPECT_NE(scene->getChildByName(CPetFightingPetGrowUp::kClassName), nullptr);
}

}  // namespace
}  // namespace petgrowup
