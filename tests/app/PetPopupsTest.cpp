// The pet popups as the app opens them: the upgrade guide over a real ability window, its steps
// and events, the window closing itself (and the guide) on the last step; the tips popup of a
// touched pet icon from the common scenes' maker.
#include <gtest/gtest.h>

#include "app/AppLinks.h"
#include "engine/Director.h"
#include "events/LogicEventArgs.h"
#include "tests/data/EnhanceFixture.h"
#include "tests/support/ScreenTestHarness.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/enhance/EnhancePanel.h"
#include "ui/features/pets/PetDetail.h"
#include "ui/features/pets/PetUpGuideView.h"
#include "ui/neighbours/LobbyFeatureCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/scene/CommonScene.h"

namespace {

using namespace enhancetest;
using engine::Node;
using ui::neighbours::Neighbour;
using Touch = engine::ui::TouchEventType;

constexpr const char* kStepNodes[] = {"Root/Introduce",   "Root/SelectSlot",    "Root/GotoUpWnd",
                                      "Root/ClickToUnlock", "Root/ClickToBack", "Root/GotoSwitchWnd",
                                      "Root/ClickToEquip", "Root/CloseAbility_2"};

std::string describeInt(const LogicEventArgs& a) {
    const auto* i = dynamic_cast<const IntArgs*>(&a);
    return i != nullptr ? std::to_string(i->value) : "?";
}

class PetPopups : public EnhanceTest {
protected:
    PetPopups() {
        app::installLinks();
        recorder.watch(events.PetUpGuideStep, "Step", describeInt);
        recorder.watch(events.PetUpGuideClick, "Click", describeInt);
        harness.runScene(lobby.scene);
    }
    ~PetPopups() override { app::uninstallLinks(); }

    EnhancePanel* panel() const { return dynamic_cast<EnhancePanel*>(lobby.scene->getChildByName("EnhancePanel")); }
    PetUpGuideView* guide() const {
        EnhancePanel* p = panel();
        return p != nullptr ? dynamic_cast<PetUpGuideView*>(p->getChildByName("pPetUpGuideView")) : nullptr;
    }
    void openPanelWithGuide() {
        Neighbour<ui::neighbours::LobbyFeatureCalls>::get().openEnhancePanel(1, 2, 0, kPetS);
        harness.frames(2);
        ASSERT_NE(panel(), nullptr);
        panel()->addPetUpGuide();
        ASSERT_NE(guide(), nullptr);
        recorder.take();
    }
    static void tap(Node* area) {
        auto* w = dynamic_cast<engine::ui::Widget*>(area);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->getTouchEventListener());
        w->getTouchEventListener()(w, Touch::Ended);
    }
    // The step whose node alone is shown, 0 when none or several are.
    static int shownStep(const PetUpGuideView* g) {
        int shown = 0;
        for (int i = 1; i <= 8; ++i)
            if (nodes::shown(g->rootNode->getChildByPath(kStepNodes[i - 1]))) shown = shown == 0 ? i : -1;
        return shown < 0 ? 0 : shown;
    }

    tresk::testsupport::ScreenTestHarness harness;
};

TEST_F(PetPopups, TheGuideWalksItsStepsAndReportsEach) {
    sync({info(kPetS, 1)});
    openPanelWithGuide();
    engine::RefPtr<PetUpGuideView> g(guide());
    EXPECT_EQ(g->getLocalZOrder(), 10);
    EXPECT_EQ(shownStep(g.get()), 1);
    // A holy-pet window listening to the plain steps only.
    storetest::EventRecorder holyPet;
    holyPet.watch(events.PetUpGuideStep, "HolyPet", describeInt);
    for (int step = 1; step <= 7; ++step) {
        SCOPED_TRACE(step);
        tap(g->rootNode->getChildByPath(std::string(kStepNodes[step - 1]) + "/Click"));
        EXPECT_EQ(shownStep(g.get()), step + 1);
        const bool window = step == 3 || step == 6;
        EXPECT_EQ(recorder.take(), (std::vector<std::string>{(window ? "Click(" : "Step(") + std::to_string(step) + ")"}));
        EXPECT_EQ(holyPet.take().size(), window ? 0u : 1u);
        EXPECT_EQ(panel(), static_cast<Node*>(g->getParent()));
    }
    events.PetUpGuideStep.UnRegisterCallback(&holyPet);
    // Values outside the steps change nothing.
    for (int n : {0, 10, -1}) {
        g->setNodeShow(n);
        EXPECT_EQ(shownStep(g.get()), 8);
        EXPECT_TRUE(g->isVisible());
    }
    // The last step: the guide hides, the event goes out, and the ability window closes itself
    // with the guide inside the fire.
    tap(g->rootNode->getChildByPath("Root/CloseAbility_2/Click"));
    EXPECT_FALSE(g->isVisible());
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"Step(8)"}));
    EXPECT_EQ(panel(), nullptr);
    EXPECT_EQ(g->getParent(), nullptr);
}

TEST_F(PetPopups, TheLastStepWithoutOtherOwnersFreesTheGuideSafely) {
    // Only the window holds the guide: the tap's fire frees both (the sanitizer tree checks this).
    sync({info(kPetS, 1)});
    openPanelWithGuide();
    PetUpGuideView* g = guide();
    g->setNodeShow(8);
    tap(g->rootNode->getChildByPath("Root/CloseAbility_2/Click"));
    harness.frames(1);
    EXPECT_EQ(panel(), nullptr);
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"Step(8)"}));
}

TEST_F(PetPopups, AGuideOpenedAgainReplacesTheFirst) {
    sync({info(kPetS, 1)});
    openPanelWithGuide();
    engine::RefPtr<PetUpGuideView> first(guide());
    panel()->addPetUpGuide();
    EXPECT_NE(guide(), first.get());
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(shownStep(guide()), 1);
}

TEST_F(PetPopups, TheTipsPopupShowsThePetOrKeepsTheLayout) {
    edit(cards[kPetS])->Name = "Flame cat";
    edit(cards[kPetS])->Description = "Burns things";
    sync({info(kPetS, 1)});
    auto& make = CommonSceneNeighbours::get().makePetDetail;
    ASSERT_TRUE(make);
    struct Case {
        int pet;
        const char* title;
        const char* tips;
    } cases[] = {{kPetS, "Flame cat", "Burns things"}, {4242, "Title", "Tips"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pet);
        auto* popup = dynamic_cast<PetDetail*>(make(c.pet));
        ASSERT_NE(popup, nullptr);
        lobby.scene->addChild(popup, 999, "PetDetail");
        EXPECT_EQ(nodes::getText(popup->rootNode->getChildByPath("Wnd/Title")), c.title);
        EXPECT_EQ(nodes::getText(popup->rootNode->getChildByPath("Wnd/Main/Tips")), c.tips);
        // The icon cell takes no touch of its own.
        auto* cell = dynamic_cast<engine::ui::Widget*>(popup->rootNode->getChildByPath("Wnd/Main/Item"));
        if (cell != nullptr) {
            EXPECT_FALSE(cell->getTouchEventListener());
        }
        popup->onClickCloseButton(nullptr, Touch::Began);
        EXPECT_EQ(lobby.scene->getChildByName("PetDetail"), popup);
        tap(popup->rootNode->getChildByName("Space"));
        EXPECT_EQ(lobby.scene->getChildByName("PetDetail"), nullptr);
    }
}

TEST_F(PetPopups, TheBackKeyClosesOneTipsPopup) {
    sync({info(kPetS, 1)});
    auto& make = CommonSceneNeighbours::get().makePetDetail;
    for (int i = 0; i < 2; ++i) lobby.scene->addChild(make(kPetS), 999, "PetDetail");
    harness.key(engine::KeyCode::Back);
    int left = 0;
    for (Node* c : lobby.scene->getChildren()) left += c->getName() == "PetDetail";
    EXPECT_EQ(left, 1);
}

}  // namespace
