// The hub against a copy made from its record, as the checks make one: after the steps a player
// or the server takes, the copy draws what the hub draws and sends what the hub sent.
#include <optional>

#include "common/common.pb.h"
#include "data/guide/CUserGuideMgr.h"
#include "tests/petfight/PetFightHubFixture.h"
#include "tests/support/RecordCopy.h"
#include "ui/features/petfight/CPetFightingGuide.h"

namespace petfighthub {
namespace {

using PetFightHubCopyTest = PetFightHubTest;

// The stage table holds the cells in view, however the hub came to redraw them: asked again for
// the stage it shows, it updates those cells and makes none out of view.
TEST_F(PetFightHubCopyTest, TheStageTableHoldsTheCellsInViewAfterTheHubIsAskedAgain) {
    state({{2, 10, 1}}, {1, 0, 1}, 0, {2, 11, 1}, nowMs() - 1000);
    CPetFightingIdle* hub = openAt({2, 4, 1});
    const size_t inView = hub->getStageTable()->getUsedCellCount();
    EXPECT_LT(inView, static_cast<size_t>(CPetFightingIdle::kCells));
    // As the scene's entry does with the hub up.
    tresk::testsupport::asNoticeTo(engine::Node::nameWindowOf(hub),
                                   [&] { hub->updateLayer(2, 4, 1, false, SweepPara{}); });
    EXPECT_EQ(hub->getStageTable()->getUsedCellCount(), inView);
    tresk::testsupport::expectCopyDrawsAsWindow(hub, scene);
}

// The player's steps of the stage table survive a sync that moves the progress: the hub scrolls
// to the new stage and steps from there as the player did, as a hub opened after the sync and
// stepped the same shows. Steps that stopped at an end count as they went, not by their sum.
TEST_F(PetFightHubCopyTest, TheTablesStepsSurviveASyncThatMovesTheStage) {
    struct Case {
        const char* what;
        int before, after;              // the progress on map 2
        const char* presses;            // L and R
        float offset;                   // after the sync
    };
    const Case cases[] = {
        {"one back", 11, 5, "L", -300.f},
        {"three back and three on, the copy stopped at the left end", 11, 2, "LLLRRR", -300.f},
        {"two on past the right end and one back", 24, 11, "RRL", -1100.f},
        {"no step", 11, 5, "", -400.f},
    };
    auto step = [&](CPetFightingIdle* hub, const char* presses) {
        for (const char* c = presses; *c != '\0'; ++c) {
            press(node(hub, *c == 'L' ? "Root/Level/Btn_L" : "Root/Level/Btn_R"));
            run(0.1f);
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state({{2, c.before, 1}}, {1, 0, 1}, 0, {1, 0, 1}, 0);
        CPetFightingIdle* hub = open();
        run(0.2f);
        step(hub, c.presses);
        state({{2, c.after, 1}}, {1, 0, 1}, 0, {1, 0, 1}, 0);
        ASSERT_EQ(hub->getSelectedStage(), c.after);
        EXPECT_EQ(hub->getStageTable()->getContentOffset().x, c.offset);
        closeHub(hub);
        CPetFightingIdle* copy = open();
        run(0.2f);
        step(copy, c.presses);
        EXPECT_EQ(copy->getStageTable()->getContentOffset().x, c.offset) << "a hub opened after the sync";
        closeHub(copy);
    }
}

// The guide's step is the store's: a copy of a hub shows the guide the hub shows, at its step,
// and tells the server no step of its own.
TEST_F(PetFightHubCopyTest, ACopyShowsTheGuideTheHubShowsAndSendsNoStep) {
    struct Case {
        const char* what;
        bool passed;                        // the server's step before the hub opens
        int presses;                        // guide panels touched on the hub
        std::optional<uint32_t> serverStep; // a step the server reports while it is up
        bool guideShown;
    };
    const Case cases[] = {
        {"a guide under way", false, 0, std::nullopt, true},
        {"a guide two panels on", false, 2, std::nullopt, true},
        {"a guide the server then reports passed", false, 1, 1u, true},
        {"a guide walked to its end", false, 7, std::nullopt, false},
        {"no guide, then a sync of step 0", true, 0, 0u, false},
    };
    auto guideOf = [](engine::Node* hub) {
        return dynamic_cast<CPetFightingGuide*>(hub->getChildByName(CPetFightingIdle::kGuideName));
    };
    auto steps = [this] {
        EXPECT_TRUE(h.waitForEverySent());
        return h.sentOf<pto::common::CUpdateGuideStep>(data::LogicLink::idOf<pto::common::CUpdateGuideStep>()).size();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model().Clear();
        CUserGuideMgr::Instance()->petFightStep = 0;
        state({{1, 0, 1}}, {1, 0, 1}, 0, {1, 0, 1}, 0);
        model().guidePassed = c.passed;
        const size_t before = steps();
        CPetFightingIdle* hub = open();
        EXPECT_EQ(steps() - before, c.passed ? 0u : 1u) << "the opening asks once";
        if (CPetFightingGuide* guide = guideOf(hub)) {
            guide->hearSteps([](int) {});
            for (int step = 1; step <= c.presses; ++step) {
                press(guide->getRoot()->getChildByPath(std::string(CPetFightingGuide::kPanels[step - 1]) + "/Click"));
                if (step == CPetFightingGuide::kHeroStep) model().handGuideBack();
            }
        }
        if (c.serverStep) {
            pto::common::SSyncUserGuide m;
            m.set_step(100);
            m.set_guideversion(3);
            m.set_petfightstep(*c.serverStep);
            serverSends(m);
        }
        EXPECT_EQ(guideOf(hub) != nullptr, c.guideShown);
        const size_t asked = steps();
        const engine::RefPtr<engine::Node> copy = tresk::testsupport::madeAgain(hub, scene);
        ASSERT_NE(copy.get(), nullptr);
        EXPECT_EQ(steps(), asked) << "the copy tells no step";
        CPetFightingGuide* copied = guideOf(copy.get());
        EXPECT_EQ(copied != nullptr, c.guideShown);
        if (copied != nullptr && guideOf(hub) != nullptr) {
            EXPECT_EQ(copied->shownStep(), guideOf(hub)->shownStep());
        }
        tresk::testsupport::asPressOf(copy.get(), [&] { copy->removeFromParentAndCleanup(true); });
        closeHub(hub);
        h.step();
    }
}

}  // namespace
}  // namespace petfighthub
