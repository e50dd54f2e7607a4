/*
 * Drives the tutorial overlay against a real step store and task store, with the app's side
 * replaced by a recorder. A test writes the progress into CUserGuideMgr, has the overlay draw its
 * hint, presses the hint's Click and then checks four things: the visible windows, the new
 * progress, the calls made and the steps uploaded. The store is shared by the overlays, so some
 * tests run two side by side and compare what they draw. The stores, the send sink and the lobby
 * flag are global, which is why the fixture sets up and clears them around each test.
 */
#include "ControlsFixture.h"
#include "testkit/AppWays.h"
#include "app/Answers.h"
#include "assign/assign.pb.h"
#include "config/TableConfigs.h"
#include "config/task/TaskRecords.h"
#include "data/task/AssignTaskDataManager.h"
#include "battle/ui/UserGuide.h"
#include "common/common.pb.h"
#include "data/LogicLink.h"
#include "data/guide/CUserGuideMgr.h"
#include "engine/Director.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/ui/Controls.h"
#include "net/ini/ReadIniConfig.h"
#include "protocol/PtoRegistry.h"
#include "tests/support/OpenedWindows.h"

namespace controlstest {
namespace {

using T = engine::ui::TouchEventType;
using Ops = std::vector<std::string>;

// Stands in for the app's answer to the overlay. Calls with an effect are logged in order as short
// strings, so a test can compare the whole sequence; queries answer from the switches below and
// leave no entry.
struct GuideDouble : GuideLinks {
    std::vector<std::string> calls;
    bool mainScene = true, exercise = false, petCards = true;
    // The app's answer, which the level-task calls go on to.
    GuideLinks* app = nullptr;
    // Just an address to hand out: findEnhanceInfo gives it for whatever id is asked, and a test
    // recognises it again as the user data of a Click.
    int record = 0;
    bool hasMainScene() const override { return mainScene; }
    void mainSceneExitButton() override { calls.push_back("exit"); }
    bool isExerciseBattle() const override { return exercise; }
    void logout() override { calls.push_back("logout"); }
    void trackEvent(const std::string& n, const std::string&) override { calls.push_back("track " + n); }
    // With petCards on, type 100 alone is reported as present.
    bool hasEnhancesOfType(int type) const override { return petCards && type == 100; }
    void* findEnhanceInfo(int id) override { return &record; }
    void setEnhanceCardView(engine::Node*, void*) override { calls.push_back("card"); }
    void setSitePetItemView(engine::Node*) override { calls.push_back("sitePet"); }
    void enhance(int id) override { calls.push_back("enhance " + std::to_string(id)); }
    void chooseEnhance(int id) override { calls.push_back("choose " + std::to_string(id)); }
    int levelTaskCount() const override { return app->levelTaskCount(); }
    int levelTaskState(int i) const override { return app->levelTaskState(i); }
    // Logs the cell's index and then lets the app's answer fill the cell, because tests look at
    // the nodes and buttons that end up in it.
    void setLevelTaskCell(engine::Node* cell, int i) override {
        calls.push_back("task " + std::to_string(i));
        app->setLevelTaskCell(cell, i);
    }
};

class UserGuideTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        pto::PtoRegistry::initRegistry();
        // The app's answer goes in first, so that the swap below hands it back and guide.app can
        // take the level-task calls. Swapped in the other order, those calls would have no app
        // answer to go to.
        app::installGuideLinksAnswer();
        guide.app = Guide::swap(&guide);
        // Two level tasks of five each, in the task store from the tables.
        for (int id : {321, 10321}) {
            auto* row = new config::task::LvTaskConfig();
            row->Id = id;
            row->Title = "level " + std::to_string(id);
            row->TargetCount = 5;
            // levelTasks compares list[i] with states[i], so task 321 has to come before 10321.
            // Using the id as weight gives the two rows distinct, rising weights.
            row->SortWeight = id;
            auto prize = std::make_unique<config::task::AbstractTaskConfig::TaskPrize>();
            prize->ItemId = 7001;
            prize->Count = 2;
            row->Prizes.push_back(std::move(prize));
            zeph::xconf::TableConfigs::registerConf(config::task::LvTaskConfig::runtime_typeid(), row);
        }
        // Comes after the rows are registered, since the stored tasks take their target of five
        // from them. Both tasks start in progress.
        levelTasks({1, 1});
        // Keeps the step number of guide updates and ignores other messages, so uploads holds
        // nothing but tutorial steps in the order they were sent.
        data::LogicLink::setSendSink([this](int, const google::protobuf::MessageLite& m) {
            if (auto* s = dynamic_cast<const pto::common::CUpdateGuideStep*>(&m)) uploads.push_back(static_cast<int>(s->step()));
        });
        scene = engine::Scene::create();
        tresk::testsupport::asLaunchOf(scene, [&] { engine::Director::getInstance().runWithScene(scene); });
        engine::Director::getInstance().mainLoop(0.f);  // the scene becomes the running one
    }
    void TearDown() override {
        // Two tests turn this static flag on and leave it on; without the reset here, later tests
        // would open the new lobby's layout.
        ReadIniConfig::USE_NEW_MAINSCENE = false;
        // The sink captures this fixture and the installed guide is its member, so both are taken
        // out before the fixture goes away.
        data::LogicLink::setSendSink(nullptr);
        Guide::install(nullptr);
        zeph::xconf::TableConfigs::releaseAllForTesting();
        AssignTaskDataManager::s_pInstance.clearData();
        CUserGuideMgr::destroyInstance();
        pto::PtoRegistry::deInit();
        ControlsTest::TearDown();
    }
    // Opens an overlay on the running scene and gives it a recording handler for its lobby
    // actions. The level claim handler is left unset, so a test can choose between
    // SetLevelClaimFunc and the claim button's own callback.
    UserGuide* make() {
        auto* g = tresk::testsupport::openedWholeOnScene<UserGuide>(scene, "", 0);
        EXPECT_NE(g, nullptr);
        // Every action records its name and the node it was run with.
        auto rec = [this](const std::string& name) {
            // The touch type is not looked at, so a handler that ran on Began as well as Ended
            // would appear twice in the log.
            return [this, name](engine::Ref* s, T t) {
                auto* n = dynamic_cast<engine::Node*>(s);
                // Large tags are card ids and belong in the log, as in "chooseAction 2040170".
                // Small ones such as 1 or 2 are left out, which gives a bare "goAbility".
                std::string tag = n != nullptr && n->getTag() > 1000 ? " " + std::to_string(n->getTag()) : "";
                guide.calls.push_back(name + tag);
            };
        };
        g->SetGoAbilityWndFunc(rec("goAbility"), nullptr);
        g->SetGoAbilityPetWndFunc(rec("goPet"), nullptr);
        g->SetEnhanceAbilityFunc(rec("enhanceAction"), nullptr);
        g->SetChooseAbilityFunc(rec("chooseAction"), nullptr);
        g->SetExitEnhancePanel(rec("exitEnhance"), nullptr);
        g->SetGoRewardFunc(rec("goReward"), nullptr);
        g->SetExitRewardFunc(rec("exitReward"), nullptr);
        g->SetUnlockSlotPetFunc(rec("unlockSlot"), nullptr);
        g->SetGameBeginFunc(rec("gameBegin"), nullptr);
        g->SetNewBattleFunc(rec("newBattle"), nullptr);
        return g;
    }
    // Writes the two numbers straight into the store. Nothing is drawn or uploaded by it, so a
    // test follows it with a Show call, a press or followLobbySteps.
    void at(int type, int sub) {
        CUserGuideMgr::Instance()->mainStep = type;
        CUserGuideMgr::Instance()->subStep = sub;
    }
    // The server's full task state with the two level tasks in these states (1 in progress,
    // 2 claimable, 3 claimed).
    static void levelTasks(const std::vector<int>& states) {
        // The wire message has no state field; state comes out of progress and finish. State 1 is
        // sent as 0 of 5, state 2 as 5 of 5 unfinished, state 3 as 5 of 5 finished. So {3, 2}
        // means 321 claimed and 10321 claimable.
        pto::assign::STaskInfo info;
        const int ids[] = {321, 10321};
        for (size_t i = 0; i < states.size() && i < 2; ++i) {
            auto* t = info.add_infos();
            t->set_taskid(static_cast<uint32_t>(ids[i]));
            t->set_taskenum(static_cast<pto::assign::TaskEnum>(1));  // the level road
            t->set_progress(states[i] == 1 ? 0u : 5u);
            t->set_finish(states[i] == 3);
        }
        AssignTaskDataManager::s_pInstance.processSTaskInfo(info);
        auto& list = AssignTaskDataManager::s_pInstance.getAssignTasksByType(0);
        // A failed ASSERT leaves this helper but not the test that called it; the test is marked
        // failed and runs on.
        ASSERT_EQ(list.size(), 2u);
        for (size_t i = 0; i < states.size() && i < 2; ++i) ASSERT_EQ(list[i].status, states[i]);
    }
    std::pair<int, int> progress() { return {CUserGuideMgr::Instance()->mainStep, CUserGuideMgr::Instance()->subStep}; }
    // The visible windows of "Root".
    Ops shown(UserGuide* g) {
        // Names come in child order, so expected lists must follow the layout's order, with the
        // mask first where it is visible.
        Ops out;
        for (engine::Node* c : g->guideRoot->getChildByName("Root")->getChildren())
            if (c->isVisible()) out.push_back(c->getName());
        return out;
    }
    // Walks of presses from a step's start (with the level tasks' states where the step reads
    // them) through the parts of the tutorial's steps.
    struct Walk {
        // A walk begins at sub-step 0 of this main step. An empty tasks list leaves the level
        // tasks as the previous walk had them.
        int type;
        int presses;
        std::vector<int> tasks;
    };
    // The press counts take a walk to the end of its part. From 4,0 the four presses give 4,1 then
    // 4,2 then 5,2 then 6,100, which is the closing page; from 10,0 three presses reach 11,0.
    const std::vector<Walk> kWalks = {{1, 4, {}}, {4, 4, {}}, {8, 4, {3, 2}}, {10, 3, {}}, {3, 1, {}}, {7, 1, {}}};
    // The visible windows of "Root" with their tags and their clicks' tags and cards.
    static Ops drawn(UserGuide* g) {
        Ops out;
        for (engine::Node* c : g->guideRoot->getChildByName("Root")->getChildren()) {
            if (!c->isVisible()) continue;
            engine::Node* k = c->getChildByName("Click");
            out.push_back(c->getName() + " tag " + std::to_string(c->getTag()) +
                          (k != nullptr ? " click " + std::to_string(k->getTag()) + (k->getUserData() ? " card" : "") : ""));
        }
        return out;
    }
    // The click of the visible window that has one.
    engine::ui::Widget* shownClick(UserGuide* g) {
        // The search does not stop at the first match. When two windows with a Click are visible,
        // the later child wins, which is the one lying over the other.
        engine::ui::Widget* found = nullptr;
        for (engine::Node* c : g->guideRoot->getChildByName("Root")->getChildren())
            if (c->isVisible() && c->getChildByName("Click") != nullptr) found = click(g, c->getName());
        return found;
    }
    engine::ui::Widget* click(UserGuide* g, const std::string& window) {
        return g->guideRoot->getChildByPathAs<engine::ui::Widget>("Root/" + window + "/Click");
    }
    // Calls the listener directly, so it works on a widget in a hidden window too. The asserts
    // turn a missing widget or listener into a test failure instead of a crash.
    void press(engine::ui::Widget* w) {
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(static_cast<bool>(w->getTouchEventListener()));
        tresk::testsupport::asPressOf(w, [&] {
            w->getTouchEventListener()(w, T::Began);  // only the end acts
            w->getTouchEventListener()(w, T::Ended);
        });
    }
    GuideDouble guide;
    std::vector<int> uploads;
    engine::Scene* scene = nullptr;
};

TEST_F(UserGuideTest, HidingKeepsOnlyTheMaskNamedExactly) {
    UserGuide* g = make();
    auto* root = g->guideRoot->getChildByName("Root");
    auto* mask2 = engine::Node::create();
    root->addChild(mask2, 0, "Mask2");
    // A node added under the name Mask2 starts out visible. HideAllWnd must take it down while
    // keeping Mask, so a match on the beginning of the name would fail here.
    EXPECT_EQ(shown(g), (Ops{"Mask", "Mask2"}));
    g->HideAllWnd();
    EXPECT_EQ(shown(g), Ops{"Mask"});
    EXPECT_EQ(click(g, "FirstUnlockAbility_2")->getStringTag(), "2040170");
    EXPECT_EQ(click(g, "GoWndAbility")->getStringTag(), "");
}

TEST_F(UserGuideTest, RunFunctionPrefersTheHandlerThenTheButtonsOwnCallback) {
    Ops log;
    auto* button = engine::ui::Button::create();
    button->addTouchEventListener([&](engine::Ref* s, T t) { log.push_back(s == button && t == T::Ended ? "own" : "?"); });
    // Four cases in turn: a handler wins even though the button has its own callback; without a
    // handler the button's callback gets the button and Ended; a plain node has no callback to
    // run; an empty action does nothing. Hence just two log entries.
    UserGuide::RunFunction({[&](engine::Ref* s, T) { log.push_back(s == button ? "handler" : "?"); }, button});
    UserGuide::RunFunction({nullptr, button});
    UserGuide::RunFunction({nullptr, engine::Node::create()});
    UserGuide::RunFunction({});
    EXPECT_EQ(log, (Ops{"handler", "own"}));
}

TEST_F(UserGuideTest, BattleHintRunsTheLobbysActionsOnlyWithTheLobby) {
    UserGuide* g = make();
    // At sub-step 2 the battle step has no hint to show, so the mask stands alone; the same call
    // at sub-step 0 brings up FirstBattle.
    at(3, 2);
    g->ShowGoToBattle();
    EXPECT_EQ(shown(g), Ops{"Mask"});
    at(3, 0);
    g->ShowGoToBattle();
    EXPECT_EQ(shown(g), (Ops{"Mask", "FirstBattle"}));
    guide.mainScene = false;
    press(click(g, "FirstBattle"));
    EXPECT_EQ(guide.calls, Ops{});
    guide.mainScene = true;
    // A sub-step other than 0 before the press shows that the press itself writes kBattleChosen.
    CUserGuideMgr::Instance()->subStep = 4;
    press(click(g, "FirstBattle"));
    EXPECT_EQ(progress(), std::make_pair(3, UserGuide::kBattleChosen));
    EXPECT_EQ(shown(g), (Ops{"Mask", "FirstBattle_2"}));
    press(click(g, "FirstBattle_2"));
    EXPECT_EQ(guide.calls, (Ops{"newBattle", "gameBegin"}));
    at(7, 0);
    g->ShowGoToBattle();
    EXPECT_EQ(shown(g), (Ops{"Mask", "SecondBattle"}));
    // Skipping the first battle moves the tutorial on by one, to that step's hint.
    at(3, 0);
    g->ShowGoToBattle();
    press(g->guideRoot->getChildByPathAs<engine::ui::Widget>("Root/FirstBattle/Btn_Exit"));
    EXPECT_EQ(progress(), std::make_pair(4, 0));
    // One upload for the whole test: the hint presses stay inside step 3 and send nothing, while
    // skipping moves the main step from 3 to 4.
    EXPECT_EQ(uploads, std::vector<int>{4});
    EXPECT_EQ(shown(g), (Ops{"Mask", "GoWndAbility"}));
}

TEST_F(UserGuideTest, NewLobbyLayoutHasNoSecondBattleHint) {
    // Has to be set before make(), because the overlay gets its layout when it is opened.
    ReadIniConfig::USE_NEW_MAINSCENE = true;
    UserGuide* g = make();
    EXPECT_EQ(g->guideRoot->getChildByPath("Root/SecondBattle"), nullptr);  // the new lobby's layout
    at(7, 0);
    g->ShowGoToBattle();
    EXPECT_EQ(shown(g), Ops{"Mask"});
    at(3, 0);
    g->ShowGoToBattle();
    press(click(g, "FirstBattle"));
    EXPECT_EQ(shown(g), Ops{"Mask"});  // no enter-battle hint
    // The step stays at its start: an overlay drawn again (the lobby entered anew without the
    // battle) shows the battle hint, not a bare mask.
    EXPECT_EQ(progress(), std::make_pair(3, 0));
}

// The new lobby's battle hint, pressed, stays down while the progress stays at that step: the
// step told again (a sync, a reconnect's) draws the overlay as one that took the same press then.
TEST_F(UserGuideTest, APressedBattleHintOfTheNewLobbyStaysDownUntilTheProgressMoves) {
    ReadIniConfig::USE_NEW_MAINSCENE = true;
    // Unlike at(), this goes through restartStep, which makes following overlays redraw. The
    // checks after it call no Show method, so they see the overlay's own reaction.
    auto told = [](int type) {
        tresk::testsupport::asHandlingOf("the tutorial's step told", [&] {
            CUserGuideMgr::Instance()->mainStep = type;
            CUserGuideMgr::Instance()->restartStep();
        });
    };
    UserGuide* g = make();
    at(3, 0);
    tresk::testsupport::asOpeningOf("UserGuide", [&] { g->followLobbySteps(); });
    press(click(g, "FirstBattle"));
    EXPECT_EQ(shown(g), Ops{"Mask"});
    told(3);
    EXPECT_EQ(shown(g), Ops{"Mask"});
    UserGuide* again = make();
    tresk::testsupport::asOpeningOf("UserGuide", [&] { again->followLobbySteps(); });
    press(click(again, "FirstBattle"));
    EXPECT_EQ(drawn(again), drawn(g));
    struct Step {
        int type;
        Ops shown;
    };
    // Leaves step 3 for step 4 and comes back. FirstBattle is visible again on the return, so the
    // pressed state must not outlast a move of the progress.
    for (const Step& s : {Step{4, {"Mask", "GoWndAbility"}}, Step{3, {"Mask", "FirstBattle"}}}) {
        SCOPED_TRACE(s.type);
        told(s.type);
        EXPECT_EQ(shown(g), s.shown);
        EXPECT_EQ(drawn(again), drawn(g));
    }
}

TEST_F(UserGuideTest, FirstPetUnlockedThenChosen) {
    UserGuide* g = make();
    at(1, 0);
    g->ShowGoToAbility();
    EXPECT_EQ(shown(g), (Ops{"Mask", "GoWndAbility"}));
    EXPECT_EQ(click(g, "GoWndAbility")->getTag(), 1);
    press(click(g, "GoWndAbility"));
    EXPECT_EQ(progress(), std::make_pair(1, 1));
    EXPECT_EQ(shown(g), (Ops{"Mask", "FirstUnlockAbility"}));
    // The card information found through the double is kept on the Click as user data.
    EXPECT_EQ(click(g, "FirstUnlockAbility")->getUserData(), &guide.record);
    press(click(g, "FirstUnlockAbility"));
    EXPECT_EQ(progress(), std::make_pair(1, 2));
    EXPECT_EQ(shown(g), (Ops{"Mask", "FirstUnlockAbility_2"}));
    press(click(g, "FirstUnlockAbility_2"));
    // Unlocking ends step 1, so the main step moves to 2 at once and lands on sub-step 2, past the
    // hints of 2,0 and 2,1 that serve a player who resumes there.
    EXPECT_EQ(progress(), std::make_pair(2, 2));
    EXPECT_EQ(shown(g), (Ops{"Mask", "FirstUnlockAbility_3"}));
    press(click(g, "FirstUnlockAbility_3"));
    // Sub-step 100 stands for the closing page: the main step has already moved to 3, but the
    // ability window is still to be closed.
    EXPECT_EQ(progress(), std::make_pair(3, 100));
    EXPECT_EQ(click(g, "FirstUnlockAbility_3")->getTag(), 2);
    EXPECT_EQ(shown(g), (Ops{"Mask", "CloseAbility"}));
    std::vector<int> types;
    struct Listener : ILogicEventHandler {} listener;
    // Registered just before the last press, so types holds what closing fires and not the earlier
    // moves.
    events_->UserGuideUpdate.RegisterCallback(engine::doors::key(), &listener, [&](const LogicEventArgs& a) {
        types.push_back(static_cast<const UserGuideEventArgs&>(a).guideType);
        return true;
    });
    press(click(g, "CloseAbility"));
    // The callback writes to a local vector and is keyed by a local listener, so it must be gone
    // before the test returns.
    events_->UserGuideUpdate.UnRegisterCallback(engine::doors::key(), &listener);
    EXPECT_EQ(progress(), std::make_pair(3, 0));
    EXPECT_EQ(types, std::vector<int>{3});
    // One upload for each main step reached, 2 and 3; moves between sub-steps are not sent.
    EXPECT_EQ(uploads, (std::vector<int>{2, 3}));
    EXPECT_EQ(guide.calls, (Ops{"goAbility", "card", "enhance 2040170", "choose 2040170", "goAbility", "exitEnhance"}));
}

// A step the server cannot be told of (no connection) still moves the tutorial on, and says so.
TEST_F(UserGuideTest, AStepSentWithoutAConnectionShowsTheRefusalTip) {
    UserGuide* g = make();
    at(1, 0);
    g->ShowGoToAbility();
    press(click(g, "GoWndAbility"));
    press(click(g, "FirstUnlockAbility"));
    // The first two presses stay within step 1 and need no upload, so no tip can have come from
    // them. The connection is taken away just before the press that does send.
    EXPECT_EQ(links.calls, Ops{});
    data::LogicLink::setSendSink(nullptr);
    press(click(g, "FirstUnlockAbility_2"));
    EXPECT_EQ(progress(), std::make_pair(2, 2));
    EXPECT_EQ(links.calls, Ops{"tip 3004"});
    EXPECT_EQ(uploads, std::vector<int>{});
}

// One press of the hint from each progress: what it runs, shows and leaves.
TEST_F(UserGuideTest, HintSequenceTable) {
    // Each row gives the start, the task states, and what one press should log, show, leave and
    // upload. The mask is not listed in windows. Empty tasks keep the states of an earlier row, so
    // 8,1 runs with the {2, 1} of the row above and the order of rows matters.
    struct Case {
        int type, sub;
        std::vector<int> tasks;
        Ops calls;
        Ops windows;
        std::pair<int, int> after;
        std::vector<int> uploads;
    } cases[] = {
        {2, 0, {}, {"goAbility", "card"}, {"FirstUnlockAbility"}, {2, 1}, {}},
        {2, 1, {}, {"chooseAction 2040170"}, {"FirstUnlockAbility_3"}, {2, 2}, {}},
        {4, 0, {}, {"goAbility", "card"}, {"SecondUnlockAbility"}, {4, 1}, {}},
        {4, 1, {}, {"chooseAction 2030170"}, {"SecondUnlockAbility_2"}, {4, 2}, {}},
        {4, 2, {}, {"enhanceAction"}, {"FirstUnlockAbility_3"}, {5, 2}, {5}},
        {5, 1, {}, {"chooseAction 2030170"}, {"FirstUnlockAbility_3"}, {5, 2}, {}},
        {5, 2, {}, {"choose 2030170", "goAbility"}, {"CloseAbility"}, {6, 100}, {6}},
        {8, 0, {2, 1}, {"goReward", "task 0"}, {"GetLevelReward_2"}, {8, 1}, {}},
        {8, 1, {}, {"task 1"}, {"GetLevelReward_3"}, {9, 1}, {9}},  // the second reward's hint at once
        {9, 0, {3, 2}, {"goReward", "task 1"}, {"GetLevelReward_3"}, {9, 1}, {}},
        {9, 0, {2, 2}, {}, {"GetLevelReward_1"}, {9, 0}, {}},  // the first reward is claimable, not taken yet
        {9, 0, {1, 1}, {}, {"GetLevelReward_1"}, {9, 0}, {}},
        {9, 1, {}, {}, {"CloseAbility"}, {10, 100}, {10}},
        {10, 0, {}, {"goAbility", "goPet", "card"}, {"UnlockPet_1"}, {10, 1}, {}},
        {10, 1, {}, {"chooseAction 3020170"}, {"UnlockPet_2"}, {10, 2}, {}},
        {10, 2, {}, {"choose 3020170", "unlockSlot"}, {}, {11, 0}, {11}},
        {6, 0, {}, {}, {}, {6, 1}, {}},  // no row: the windows stay hidden
    };
    UserGuide* g = make();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "," + std::to_string(c.sub));
        at(c.type, c.sub);
        if (!c.tasks.empty()) levelTasks(c.tasks);
        guide.calls.clear();
        uploads.clear();
        // One overlay serves all rows, and the 10,2 row takes the mask down. Without this line the
        // 6,0 row after it would miss the mask.
        g->guideRoot->getChildByPath("Root/Mask")->setVisible(true);
        // The handler is called with no sender, so what it does has to come from the stored
        // progress and not from the pressed node.
        tresk::testsupport::asPressOf(g, [&] { g->onClickAbilityButton(nullptr, T::Ended); });
        Ops windows{"Mask"};
        if (c.type == 10 && c.sub == 2) windows.clear();  // the slot step lifts the mask
        windows.insert(windows.end(), c.windows.begin(), c.windows.end());
        EXPECT_EQ(guide.calls, c.calls);
        EXPECT_EQ(shown(g), windows);
        EXPECT_EQ(progress(), c.after);
        EXPECT_EQ(uploads, c.uploads);
    }
}

// The growth road hands the overlay its claim: the hint's press claims the station it filled
// when that station is claimable, tagged with its task; on another it runs the button's own.
TEST_F(UserGuideTest, TheHandedLevelClaimClaimsOnlyAClaimableStation) {
    struct Case {
        std::vector<int> states;
        std::vector<int> claimed;
    };
    // The first station is claimed in all three cases; the second varies. Claimable 2 yields a
    // claim tagged 10321, while claimed 3 and in-progress 1 yield none.
    for (const Case& c : {Case{{3, 2}, {10321}}, Case{{3, 3}, {}}, Case{{3, 1}, {}}}) {
        SCOPED_TRACE(c.states[1]);
        UserGuide* g = make();
        std::vector<int> claimed;
        g->SetLevelClaimFunc([&claimed](engine::Ref* sender, T type) {
            if (type == T::Ended) claimed.push_back(static_cast<engine::Node*>(sender)->getTag());
        });
        // The states are set before ShowGoToReward, which fills the station and picks the action
        // for the press from them.
        levelTasks(c.states);
        at(9, 1);
        tresk::testsupport::asPressOf(g, [&] { g->ShowGoToReward(); });
        tresk::testsupport::asPressOf(g, [&] { press(click(g, "GetLevelReward_3")); });
        EXPECT_EQ(claimed, c.claimed);
    }
}

// What a press leaves is the progress's own hint: an overlay opened at the progress a walk of
// presses reached draws what the pressed one shows (the page, its tags, its card).
TEST_F(UserGuideTest, AnOverlayOpenedAtAPressedProgressDrawsWhatThePressedOneShows) {
    for (const Walk& w : kWalks) {
        UserGuide* g = make();
        at(w.type, 0);
        if (!w.tasks.empty()) levelTasks(w.tasks);
        tresk::testsupport::asOpeningOf("UserGuide", [&] { g->followLobbySteps(); });
        for (int k = 0; k < w.presses; ++k) {
            const auto before = progress();
            SCOPED_TRACE(std::to_string(before.first) + "," + std::to_string(before.second) + " pressed");
            engine::ui::Widget* shownClick = nullptr;
            for (engine::Node* c : g->guideRoot->getChildByName("Root")->getChildren())
                if (c->isVisible() && c->getChildByName("Click") != nullptr) shownClick = click(g, c->getName());
            ASSERT_NE(shownClick, nullptr);
            press(shownClick);
            // Builds a second overlay at the progress the press has just reached. It has no
            // handlers, as it is drawn and compared but never pressed.
            auto* fresh = tresk::testsupport::asOpeningOf("UserGuide", [&] {
                UserGuide* made = UserGuide::create();
                EXPECT_TRUE(made->initLayer());
                made->followLobbySteps();
                return made;
            });
            // Keeps the new overlay alive for the comparison and lets it go at the end of this
            // press, so the next one starts from another new overlay.
            const engine::RefPtr<engine::Node> held(fresh);
            EXPECT_EQ(drawn(fresh), drawn(g));
        }
        tresk::testsupport::closeAsPress(g);
    }
}

// Two overlays follow the one tutorial (the lobby's and one opened again from its record): a
// press on either moves the store's part, and both draw it.
TEST_F(UserGuideTest, TwoOverlaysDrawThePartEitherOnesPressMovedTo) {
    for (const Walk& w : kWalks) {
        UserGuide* one = make();
        UserGuide* other = make();
        // Written after both overlays exist and before either follows the steps, so their first
        // drawing comes from followLobbySteps.
        at(w.type, 0);
        if (!w.tasks.empty()) levelTasks(w.tasks);
        for (UserGuide* g : {one, other}) tresk::testsupport::asOpeningOf("UserGuide", [&] { g->followLobbySteps(); });
        for (int k = 0; k < w.presses; ++k) {
            const auto before = progress();
            SCOPED_TRACE(std::to_string(before.first) + "," + std::to_string(before.second) + " pressed");
            // Even presses go to one, odd ones to the other. From the second press on, the pressed
            // overlay must already show the hint that the other one's press led to, or the wrong
            // Click would be found.
            UserGuide* pressed = k % 2 == 0 ? one : other;
            engine::ui::Widget* c = shownClick(pressed);
            ASSERT_NE(c, nullptr);
            press(c);
            // Without this check, a press that did nothing would pass, as two unchanged overlays
            // still draw the same.
            EXPECT_NE(progress(), before);
            EXPECT_EQ(drawn(one), drawn(other));
        }
        tresk::testsupport::closeAsPress(one);
        tresk::testsupport::closeAsPress(other);
    }
}

TEST_F(UserGuideTest, RewardHintsFillTheLevelCells) {
    UserGuide* g = make();
    at(8, 0);
    g->ShowGoToReward();
    // Called twice on purpose: the slot must still hold a single child, so filling it again may
    // not add a second copy.
    g->ShowGoToReward();
    EXPECT_EQ(shown(g), (Ops{"Mask", "GetLevelReward_1"}));
    auto* slot = g->guideRoot->getChildByPath("Root/GetLevelReward_1/Click/Btn_Growup/Slot");
    EXPECT_EQ(slot->getChildrenCount(), 1u);
    EXPECT_NE(slot->getChildByName("wawali"), nullptr);
    // The claim button's own callback becomes the reward action.
    levelTasks({3, 2});
    auto* hot = g->guideRoot->getChildByPathAs<engine::ui::Widget>("Root/GetLevelReward_3/Level_2/Level/Item/Btn_Hot");
    // Put on the button before the hint is shown, and no claim handler was set, so the press has
    // to fall back to this callback.
    hot->addTouchEventListener([this](engine::Ref*, T) { guide.calls.push_back("claim"); });
    at(9, 1);
    g->ShowGoToReward();
    EXPECT_EQ(shown(g), (Ops{"Mask", "GetLevelReward_1", "GetLevelReward_3"}));  // shown over the first
    EXPECT_EQ(g->getLevelRewardAction.node, hot);
    press(click(g, "GetLevelReward_3"));
    EXPECT_EQ(guide.calls, (Ops{"task 1", "claim"}));
    EXPECT_EQ(shown(g), (Ops{"Mask", "CloseAbility"}));
    press(click(g, "CloseAbility"));
    // Closing at step 10 leaves the reward window and thus runs exitReward, where closing at step
    // 3 ran exitEnhance.
    EXPECT_EQ(guide.calls.back(), "exitReward");
    EXPECT_EQ(progress(), std::make_pair(10, 0));
    // The pet slot hint fills the slot with the site pet.
    at(11, 1);
    g->ShowGoToAbility();
    EXPECT_EQ(shown(g), (Ops{"Mask", "UnlockPet_3"}));
    EXPECT_EQ(guide.calls.back(), "sitePet");
}

TEST_F(UserGuideTest, TutorialBattleSkipSendsEndOnceAndRefusalKeepsTheWindow) {
    UserGuide* g = make();
    g->ShowGuideBattleIgnoreButton();
    EXPECT_EQ(shown(g), Ops{"InBattle"});
    auto* exit = g->guideRoot->getChildByPathAs<engine::ui::Widget>("Root/InBattle/Btn_Exit");
    // A refused send must show the tip and leave the window up, so that the player can press
    // again.
    sent.accept = false;
    press(exit);
    EXPECT_EQ(links.calls, Ops{"tip 3004"});
    EXPECT_EQ(shown(g), Ops{"InBattle"});
    sent.accept = true;
    // Dropped so that the next check counts just the accepted press.
    sent.ops.clear();
    press(exit);
    EXPECT_EQ(sent.ops, Ops{"GMCommand -end true"});
    EXPECT_EQ(shown(g), Ops{});
    auto* sw = g->guideRoot->getChildByPathAs<engine::ui::Widget>("Root/InBattle/Btn_Switch");
    // The first press comes outside an exercise battle and must do nothing; the second, with
    // exercise on, gives the single logout in the log.
    press(sw);
    guide.exercise = true;
    press(sw);
    EXPECT_EQ(guide.calls, Ops{"logout"});
}

TEST_F(UserGuideTest, BackKeyActsAsTheLobbysExitWhileVisible) {
    UserGuide* g = make();
    int later = 0;
    auto* after = engine::EventListenerKeyboard::create();
    // Counts a key that reaches this listener without having been stopped. Priority 1 places it
    // behind the overlay's listener, so it shows whether the overlay used the key up.
    after->onKeyReleased = [&](engine::KeyCode, engine::Event* e) { later += e->isStopped() ? 0 : 1; };
    auto& d = engine::Director::getInstance().getEventDispatcher();
    d.addEventListenerWithFixedPriority(after, 1);
    d.dispatchKey(engine::KeyCode::Back, false);
    EXPECT_EQ(guide.calls, Ops{"exit"});
    EXPECT_EQ(later, 0);
    tresk::testsupport::asSceneStep([g] { g->setVisible(false); });
    d.dispatchKey(engine::KeyCode::Back, false);
    EXPECT_EQ(guide.calls, Ops{"exit"});
    EXPECT_EQ(later, 1);
    // The dispatcher belongs to the Director and outlives the test, while the callback holds a
    // reference to the local counter.
    d.removeEventListener(after);
}

TEST_F(UserGuideTest, LayoutWithoutOptionalNodesSurvivesEveryStep) {
    auto& fu = engine::FileUtils::getInstance();
    auto paths = fu.getSearchPaths();
    // The bare layouts go to the front so that they are found before the normal ones, and this has
    // to happen before make() loads the layout.
    paths.insert(paths.begin(), std::string(TRESK_SOURCE_DIR) + "/tests/fixtures/battle_ui_bare");
    fu.setSearchPaths(paths);
    UserGuide* g = make();
    levelTasks({3, 3});
    g->ShowGuideBattleIgnoreButton();
    for (int type = 1; type <= 11; ++type) {
        for (int sub = 0; sub <= 3; ++sub) {
            at(type, sub);
            g->ShowGoToBattle();
            g->ShowGoToAbility();
            g->ShowGoToReward();
            // The Show calls work on the same store, so the pair is written again to have the
            // first handler start from it. The other two then run from wherever that one left the
            // progress.
            at(type, sub);
            tresk::testsupport::asPressOf(g, [&] { g->onClickAbilityButton(nullptr, T::Ended); });
            tresk::testsupport::asPressOf(g, [&] { g->onExitEnhancePanelAndFightButton(nullptr, T::Ended); });
            tresk::testsupport::asPressOf(g, [&] { g->onExitRewardButton(nullptr, T::Ended); });
        }
    }
    // Proves that the bare layout was the one loaded; with the normal one, which has a Mask, the
    // loop would have tested nothing about absent nodes.
    EXPECT_EQ(g->guideRoot->getChildByPath("Root/Mask"), nullptr);
}

}  // namespace
}  // namespace controlstest
