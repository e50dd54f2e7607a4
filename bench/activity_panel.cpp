// The activity panel's build with 50 activities on its first tab, the first holding 20 tasks,
// against cloning the same 50 activity cells and 20 task cells from the layout alone: the build
// should cost at most three times the clones. The per-frame arrow step allocates nothing.
#include <benchmark/benchmark.h>

// The counting operator new (bench/CountingNew.h) pairs malloc with free; gcc cannot see that
// through inlining.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

#include <memory>
#include <string>

#include "activity/activity.pb.h"
#include "bench/CountingNew.h"
#include "bench/ScreenStage.h"
#include "data/activity/ActivityDataManager.h"
#include "engine/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/ui/ScrollView.h"
#include "events/LogicEventSystem.h"
#include "ui/common/HelpFunc.h"
#include "ui/features/activities/ActivityPanel.h"
#include "testkit/AppWays.h"

namespace {

constexpr int kActivities = 50;
constexpr int kTasks = 20;

// Makes one notice holding activities with uids 1 to 50 and, beside them, tasks with uids 100 to
// 119, so the two ranges do not meet. The first activity claims the tasks by listing their uids;
// the others have none. Everything goes to the data manager in one call.
void fillActivities() {
    pto::activity::SDynamicActivityListNotice list;
    for (int a = 0; a < kActivities; ++a) {
        auto* act = list.add_act();
        act->set_uid(static_cast<uint32_t>(a + 1));
        auto* c = act->mutable_actconfig();
        c->set_uid(act->uid());
        c->set_title("Activity " + std::to_string(a));
        c->set_activityshowtype(pto::activity::DynamicActivityShowType_2);
        c->set_activitybegin(1);
        // Larger than an int can hold but within uint32_t, whose limit is 4294967295.
        c->set_activityend(4000000000u);
        if (a == 0)
            for (int t = 0; t < kTasks; ++t) c->add_subuid(static_cast<uint32_t>(100 + t));
    }
    for (int t = 0; t < kTasks; ++t) {
        auto* s = list.add_subact();
        s->set_uid(static_cast<uint32_t>(100 + t));
        // Progress runs 0, 1, 2 and round again against a value of 2, so tasks 2, 5, 8 and so on
        // up to 17 have reached it: 6 of the 20.
        s->set_progress(static_cast<uint32_t>(t % 3));
        auto* c = s->mutable_actconfig();
        c->set_uid(s->uid());
        c->set_subtitle("Task " + std::to_string(t));
        c->set_subactivityvalue(2);
        c->set_subcontent("hero");
    }
    ActivityDataManager::Instance()->setActivityPictureCacheData(list);
}

// Built on the first call and kept until the process ends, so the benchmarks share one scene and
// the data is filled in once. Each benchmark therefore has to take its own panel out again.
benchstage::ScreenStage& stage() {
    static benchstage::ScreenStage s(&fillActivities);
    return s;
}

// Opening, closing and the frame after it are all timed. The clone benchmark closes in the same
// way, so these costs are on both sides of the comparison.
void BM_PanelBuild(benchmark::State& state) {
    benchstage::ScreenStage& s = stage();
    for (auto _ : state) {
        ActivityPanel* panel = tresk::testsupport::asOpeningOf("ActivityPanel", [&] {
            ActivityPanel* p = ActivityPanel::create();
            p->initLayer(-1);
            s.scene->addChild(p);
            return p;
        });
        benchmark::DoNotOptimize(panel->currentList());
        tresk::testsupport::asPressOf(panel, [panel] { panel->removeFromParentAndCleanup(true); });
        engine::Director::getInstance().mainLoop(0.f);
    }
}
BENCHMARK(BM_PanelBuild);

void BM_CloneTheSameCells(benchmark::State& state) {
    benchstage::ScreenStage& s = stage();
    for (auto _ : state) {
        // Built and entered the scene as the panel is in its opening, then closed.
        engine::Node* root = tresk::testsupport::asOpeningOf("ActivityPanel", [&] {
            engine::Node* built = HelpFunc::CreateUINode(ActivityPanel::kLayout, true);
            // These four paths have to match the nodes of the panel's layout; a change there must
            // be followed here.
            auto* tabs = built->getChildByPathAs<engine::ui::ListView>("Root/Wnd/TabBar_2/List");
            auto* tabCell = built->getChildByPathAs<engine::ui::Widget>("Root/Wnd/TabBar_2/Cell");
            auto* tasks = built->getChildByPathAs<engine::ui::ListView>("Root/Wnd/Main/Task/List_Task");
            auto* taskCell = built->getChildByPathAs<engine::ui::Widget>("Root/Wnd/Main/Task/Cell_1");
            // The template cells are only cloned and stay where they are, so the lists gain 50 and
            // 20 items.
            for (int a = 0; a < kActivities; ++a) tabs->pushBackCustomItem(tabCell->clone());
            for (int t = 0; t < kTasks; ++t) tasks->pushBackCustomItem(taskCell->clone());
            benchmark::DoNotOptimize(tasks->getItems().data());
            s.scene->addChild(built);
            return built;
        });
        tresk::testsupport::asPressOf(root, [root] { root->removeFromParentAndCleanup(true); });
        engine::Director::getInstance().mainLoop(0.f);
    }
}
BENCHMARK(BM_CloneTheSameCells);

void BM_UpdateArrowAllocations(benchmark::State& state) {
    benchstage::ScreenStage& s = stage();
    // Opened once, before the loop, so that building the panel is not counted.
    ActivityPanel* panel = tresk::testsupport::asOpeningOf("ActivityPanel", [&] {
        ActivityPanel* p = ActivityPanel::create();
        p->initLayer(-1);
        s.scene->addChild(p);
        return p;
    });
    long allocs = 0, frames = 0;
    for (auto _ : state) {
        // Read on both sides of a single step, so allocations made elsewhere in the loop are left
        // out; those of asTimerOf itself would be counted.
        const long before = g_allocs.load();
        tresk::testsupport::asTimerOf(panel, [panel] { panel->updateArrow(1.f / 30.f); });
        allocs += g_allocs.load() - before;
        ++frames;
    }
    // An average: one allocation every second frame gives 0.5. The test avoids dividing by zero
    // when no frame ran.
    state.counters["allocs_per_frame"] = frames > 0 ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
    tresk::testsupport::asPressOf(panel, [panel] { panel->removeFromParentAndCleanup(true); });
}
BENCHMARK(BM_UpdateArrowAllocations);

}  // namespace

BENCHMARK_MAIN();
