#pragma once

// The bench of the idle loot window, the special prize list, the sweep result view and the level
// rewards: the stage popups' bench (loopback server, items, stage 9307 of map 3 at difficulty 2)
// with every pet window made and set up by the app's own answer, and the texts these windows show.

#include <string>

#include "tests/petfight/PetStagePopupsFixture.h"
#include "ui/features/petfight/CPetFightingStayingPrize.h"
#include "ui/features/petfight/CPetFightingSweepResultView.h"
#include "ui/features/petfight/CPetFightingTaskView.h"

namespace petloot {

using namespace petstage;

class PetLootTest : public PetStagePopupsTest {
protected:
    PetLootTest() {
        Neighbour<ui::neighbours::PetFightWindowCalls>::swap(windows.app);
        const std::pair<int, const char*> texts[] = {
            {471, "D#1 #2 #3"},      {472, "H#1 #2 #3"},       {473, "M#1 #2"},       {474, "S#1"},
            {93002, "loot tips"},    {93004, "month card?"},   {94019, "#1 min ago"}, {94020, "#1 h ago"},
            {94021, "#1 d ago"},     {94045, "normal #1-#2"},  {94046, "hard #1-#2"}, {94047, "hell #1-#2"},
            {94040, "#1 passes, #2: #3 got, #4 left"},        {94042, "pass #1"},
        };
        for (const auto& [id, t] : texts) tresk::testsupport::addUiText(id, t);
    }
    ~PetLootTest() override {
        // The base bench puts its own double back.
        Neighbour<ui::neighbours::PetFightWindowCalls>::swap(&windows);
    }

    static ui::neighbours::PetFightWindowCalls& answer() {
        return Neighbour<ui::neighbours::PetFightWindowCalls>::get();
    }
    // The stay on the bench's stage that has earned `boxes` boxes (of the default cap of 3), these
    // coins and exp mushrooms with nothing accrued on top yet, and idled `seconds`.
    void stay(int boxes, int coins, int exp, int seconds) {
        CPetFightingModel& m = model();
        m.PveStayStage = {3, 7, 2, 0};
        m.PveStayStamp = nowMs() - int64_t{seconds} * 1000;
        m.GoldExtraNum = coins;
        m.PetExpExtraNum = exp;
        m.PetExpStamp = nowMs();
        // Intervals of 0 are over as soon as they start; the last never ends in a test.
        std::vector<int32_t> intervals(static_cast<size_t>(boxes), 0);
        intervals.push_back(1 << 30);
        edit<config::petfight::PveStageStayPrize>(kPrize)->BoxSeconds = intervals;
    }
    CPetFightingStayingPrize* openLoot(int boxes = 2, int coins = 120, int exp = 45, int seconds = 75) {
        stay(boxes, coins, exp, seconds);
        return openWhole<CPetFightingStayingPrize>(CPetFightingStayingPrize::kClassName);
    }
    CPetFightingTaskView* openTasks(int map, int difficulty) {
        return openWhole<CPetFightingTaskView>(CPetFightingTaskView::kClassName, map, difficulty);
    }
    // The filled row of a table cell at an index, as its data source makes it.
    template <class Window>
    static engine::Node* rowOf(Window* w, long index) {
        engine::ui::TableViewCell* cell = w->tableCellAtIndex(w->getTable(), index);
        return cell != nullptr ? cell->getChildByName("Cell") : nullptr;
    }
    int collects() { return static_cast<int>(sent<pto::logic::CGetPetFightStayPrize>().size()); }
};

}  // namespace petloot
