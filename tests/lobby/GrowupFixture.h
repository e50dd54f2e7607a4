/*
 * Runs the growth road against the real lobby and task store, with the server's side played by
 * messages the test sends. A test first makes its table rows, then calls enterLobby, which builds
 * the store from them, then sends progress with taskInfo and opens the window through the lobby's
 * own touch handler. Results are read from the window's nodes by path, from the recorded jumps and
 * from the messages the client sent. Rows must come before enterLobby and progress after it, since
 * entering clears the store. Singletons touched on the way are reset in TearDown.
 */
#pragma once

// The growth road in the real lobby: the app's feature, jump-target and growth answers, the
// task store filled by the server's task frames on a loopback connection, recording doubles
// for the jumps and the tutorial overlay, and helpers that make task, hero and strategy rows.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Answers.h"
#include "testkit/AppWays.h"
#include "assign/assign.pb.h"
#include "common/common.pb.h"
#include "config/TableRows.h"
#include "config/hero/HeroRosterRecords.h"
#include "config/item/ItemRecords.h"
#include "config/task/TaskRecords.h"
#include "data/LogicLink.h"
#include "data/guide/CUserGuideMgr.h"
#include "data/task/AssignTaskDataManager.h"
#include "tests/lobby/FeatureDoubles.h"
#include "ui/features/growup/GrowupAnswer.h"
#include "ui/features/growup/GrowupHUD.h"
#include "ui/features/growup/GrowupLayoutCache.h"
#include "ui/neighbours/LobbyJumpCalls.h"

namespace lobbytest {

using configrows::row;

// Writes jumps down instead of making them, while questions about the lobby are answered from the
// real main scene.
struct GrowupJumps : ui::neighbours::LobbyJumpCalls {
    std::vector<std::string> calls;
    // What the jump's target does, where a test needs its window.
    std::function<void()> opens;
    // The parameter and the node appear only when given: code 2300 alone leaves "jump 2300", and
    // code 7500 with a node leaves "jump 7500 node". The opens hook runs after the line is
    // written, so jumps it causes come later in the list.
    void jumpUIByType(int code, const std::string& parameter, engine::Node* node) override {
        calls.push_back("jump " + std::to_string(code) + (parameter.empty() ? "" : " " + parameter) +
                        (node != nullptr ? " node" : ""));
        if (opens) opens();
    }
    // The line is the bare name, as in "touchShare"; the number is not kept.
    void touchOpener(const std::string& name, int) override { calls.push_back(name); }
    bool lobbyRunning() override { return lobby() != nullptr; }
    engine::Node* lobbyChild(const std::string& name) override {
        return lobby() != nullptr ? lobby()->getChildByName(name) : nullptr;
    }
    static engine::Node* lobby() { return SceneManager::Instance()->getMainScene(); }
};

// Collects the reward and claim handlers without running them; a test calls them when it wants
// that moment to come. Each registration is appended, so a repeated one shows in the size.
struct GrowupGuide : ui::neighbours::LobbyGuideCalls {
    std::vector<Handler> exitReward;
    bool setExitRewardFunc(Handler handler, engine::Node*) override {
        exitReward.push_back(std::move(handler));
        return true;
    }
    std::vector<Handler> levelClaim;
    bool setLevelClaimFunc(Handler handler) override {
        levelClaim.push_back(std::move(handler));
        return true;
    }
};

// A task's progress as the server sends it: 0 main line, 1 level, 2 daily, 3 group.
struct Progress {
    int id;
    int taskEnum;
    int progress;
    // Sent as the message's finish flag. It does not follow from progress: a task at 5 of 5 goes
    // out unfinished unless this is set.
    bool claimed = false;
};

class GrowupTest : public LobbyTest {
protected:
    static constexpr auto kEnded = engine::ui::TouchEventType::Ended;

    void SetUp() override {
        LobbyTest::SetUp();
        // Short templates whose #1 and #2 are filled by the code under test, so a check can read
        // the arguments straight from the text: 90027 filled with 20 reads "level 20". The plain
        // ones show their own id, as "T1561".
        for (int id : {5054, 15033}) addText(id, "#1/#2");
        addText(5059, "daily #1:#2");
        addText(5056, "none #1:#2");
        addText(5057, "left #1");
        addText(5064, "card left #1");
        for (int id : {5055, 9501, 9502, 9503, 319, 1561, 3004}) addText(id, "T" + std::to_string(id));
        addText(90027, "level #1");
        app::installLobbyFeatureAnswer();
        app::installJumpTargetAnswer();
        growup::installGrowupWindows();
        // What the double displaces is kept, and TearDown puts it back instead of leaving the
        // place empty.
        previousGuide = ui::neighbours::Neighbour<ui::neighbours::LobbyGuideCalls>::swap(&guide);
        CUserGuideMgr::Instance()->mainStep = CUserGuideMgr::kFinished;
        CUserGuideMgr::Instance()->petUpgradeStep = 0;
        // The cache is a singleton and may hold layouts from an earlier test; it is dropped at
        // both ends.
        GrowupLayoutCache::destroyInstance();
        ASSERT_TRUE(h->connect());
    }
    void TearDown() override {
        // A test that stopped before enterLobby has displaced nothing, and swapping back then
        // would put the null previousJumps in place of the real answer.
        if (jumpsOn) ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::swap(previousJumps);
        // The window is closed, and a frame run, while the answers and the task store it may use
        // are still there.
        if (MainScene* s = lobby()) tresk::testsupport::closeAsPress(s->getChildByName("GrowupHUD"));
        h->step();
        GrowupLayoutCache::destroyInstance();
        ui::neighbours::Neighbour<ui::neighbours::LobbyGuideCalls>::swap(previousGuide);
        growup::uninstallGrowupWindows();
        app::uninstallJumpTargetAnswer();
        app::uninstallLobbyFeatureAnswer();
        tasks().unregisterHandlers();
        zeph::xconf::TableConfigs::releaseAllForTesting();
        tasks().clearData();
        CUserGuideMgr::destroyInstance();
        LobbyTest::TearDown();
    }

    static AssignTaskDataManager& tasks() { return AssignTaskDataManager::s_pInstance; }

    // Enters the lobby with the task store built from this test's rows, and records the jumps.
    MainScene* enterLobby() {
        // Clears what an earlier entry left and then reads the tables, so rows made after this
        // call are not in the store.
        tasks().clearData();
        tasks().init();
        MainScene* s = enter();
        // Swapped after the lobby is up: jumps made while entering go to the app's answer and do
        // not appear in the list.
        previousJumps = ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::swap(&jumps);
        jumpsOn = true;
        return s;
    }

    template <class Row>
    static Row* task(int id, int target, std::vector<int> rewards = {7001}, int jumpType = 0) {
        // The id is worked into the texts and the sort weight, so a check can tell rows apart and
        // expect them in id order. Each reward item has a count of 2. For id 12 with jump type 3
        // the title is "name 12" and the parameter "p12"; with jump type 0 the parameter is empty.
        auto* r = row<Row>(id);
        r->Title = "name " + std::to_string(id);
        r->Description = "about " + std::to_string(id);
        r->Icon = "task.png";
        r->TargetCount = target;
        r->SortWeight = id;
        r->JumpType = jumpType;
        r->JumpParams = jumpType != 0 ? "p" + std::to_string(id) : "";
        for (int item : rewards) {
            auto p = std::make_unique<config::task::AbstractTaskConfig::TaskPrize>();
            p->ItemId = item;
            p->Count = 2;
            r->Prizes.push_back(std::move(p));
        }
        return r;
    }
    static void levelTasks(int n) {
        // Ids are 10000 apart: three tasks are 321, 10321 and 20321.
        for (int i = 0; i < n; ++i) task<config::task::LvTaskConfig>(i * 10000 + 321, 5);
    }
    static config::task::GroupTaskConfig* groupTask(int id, int big, int small) {
        auto* r = task<config::task::GroupTaskConfig>(id, 5);
        r->BigType = big;
        r->SmallType = small;
        return r;
    }

    template <class M>
    void serverSends(const M& m) {
        // The message goes in under the id of its own type and is handled before this returns, so
        // a test can check the outcome on its next line.
        ASSERT_TRUE(h->deliver(data::LogicLink::idOf<M>(), m));
        h->handleAll();
    }
    void taskInfo(const std::vector<Progress>& list, double refresh = 0, int resets = 0) {
        pto::assign::STaskInfo m;
        m.set_refreshstamp(static_cast<uint64_t>(refresh));
        m.set_dailytaskresetcount(static_cast<uint32_t>(resets));
        for (const Progress& p : list) {
            // Daily tasks go into the sequence as well as the infos, in the order of the list. For
            // {{100, 2, 3}, {321, 1, 4}} the sequence holds 100 and the infos hold both.
            if (p.taskEnum == 2) m.add_dailytasksequence(static_cast<uint32_t>(p.id));
            auto* t = m.add_infos();
            t->set_taskid(static_cast<uint32_t>(p.id));
            t->set_taskenum(static_cast<pto::assign::TaskEnum>(p.taskEnum));
            t->set_progress(static_cast<uint32_t>(p.progress));
            t->set_finish(p.claimed);
        }
        serverSends(m);
    }
    template <class M>
    std::vector<M> sent() {
        return h->sentOf<M>(data::LogicLink::idOf<M>());
    }
    template <class M>
    std::vector<M> waitSent(size_t count = 1) {
        // The result of the wait is not checked: when too few messages come, the caller gets those
        // there are and has to check the size.
        h->waitForSent(data::LogicLink::idOf<M>(), count);
        return sent<M>();
    }

    // Looks the window up afresh each time, so null after an action means that the action removed
    // it.
    GrowupHUD* growup() { return lobby() != nullptr ? dynamic_cast<GrowupHUD*>(lobby()->getChildByName("GrowupHUD")) : nullptr; }
    GrowupHUD* openGrowup() {
        tresk::testsupport::asPressOf(lobby(), [&] { lobby()->touchGrowup(nullptr, kEnded); });
        return growup();
    }
    // Gives null when the window, its root or the path is absent, which shown() then reads as
    // hidden.
    static engine::Node* at(GrowupHUD* g, const std::string& path) {
        return g != nullptr && g->root() != nullptr ? g->root()->getChildByPath(path) : nullptr;
    }
    static engine::Node* in(engine::Node* n, const std::string& path) { return n != nullptr ? n->getChildByPath(path) : nullptr; }
    static std::string textOf(engine::Node* n) { return nodes::getText(n); }
    // A missing node counts as hidden, so a check that something is not shown also passes on a
    // mistyped path; assert the node first where that matters.
    static bool shown(engine::Node* n) { return n != nullptr && n->isVisible(); }
    // The tab whose page is visible, or -1.
    static int shownTab(GrowupHUD* g) {
        // Pages are named from 1 and tabs counted from 0: PageLayout_4 visible means tab 3. The
        // first visible page decides.
        for (int i = 0; i < 5; ++i)
            if (shown(at(g, "Page/PageLayout_" + std::to_string(i + 1)))) return i;
        return -1;
    }
    static void click(engine::Node* n) {
        auto* w = dynamic_cast<engine::ui::Widget*>(n);
        ASSERT_NE(w, nullptr);
        // A widget without a listener fails here with its name, instead of throwing on the empty
        // function below. The listener is then called directly with the end of a touch, so no
        // position on the screen is involved.
        ASSERT_TRUE(w->getTouchEventListener()) << n->getName() << " is not bound";
        tresk::testsupport::asPressOf(w, [&] { w->getTouchEventListener()(w, kEnded); });
    }

    // The text of the tip shown last ("" without one).
    static std::string lastTip() {
        MessageTip* tip = MessageTip::getInstance();
        return tip != nullptr ? nodes::getText(tip->getChildByPath("MessageTip/Root/Cell/Tips")) : std::string();
    }

    GrowupJumps jumps;
    GrowupGuide guide;
    ui::neighbours::LobbyGuideCalls* previousGuide = nullptr;
    ui::neighbours::LobbyJumpCalls* previousJumps = nullptr;
    // Tells whether jumps is installed. previousJumps cannot tell that, since null may be what was
    // displaced.
    bool jumpsOn = false;
};

}  // namespace lobbytest
