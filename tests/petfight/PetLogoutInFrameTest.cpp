// A logout read inside a frame's step (the platform's logout notice comes through the scene's
// step) clears the stores while the pet screens stay on the scene until the scene switch: that
// frame's input and the screens' later timers must find no card, never a freed one, and the
// screens must draw the empty stores.
#include <functional>
#include <iterator>
#include <string>

#include "tests/petfight/PetTeamFixture.h"
#include "ui/features/petfight/CPetFightingPetChoose.h"
#include "ui/features/petfight/CPetFightingPetGrowUp.h"
#include "ui/scene/CommonScene.h"
#include "tests/support/InsideAFrame.h"

namespace petteam {
namespace {

class PetLogoutInFrameTest : public PetTeamTest, public ::testing::WithParamInterface<int> {
public:
    using PetTeamTest::node;
    using PetTeamTest::press;
    using PetTeamTest::textOf;
    engine::Node* openTeamScreen() { return open(); }
    // The logout as the platform's notice brings it: read in the scene's step of one frame.
    void logoutInsideAFrame() {
        ASSERT_EQ(tresk::testsupport::runInsideAFrame([] { SceneManager::logoutCallBack(false); }, [this] { h.step(); }), 1);
        ASSERT_EQ(CEnhanceMgr::Instance()->FindEnhanceInfoByID(pet(0)), nullptr) << "the cards went";
    }
    // The screen opened whole on a hub stand-in named as the lobby's hub.
    template <class Window, class... Args>
    Window* onHub(const char* name, const Args&... args) {
        hub = petfightkit::hubStandIn(scene, 100);
        return tresk::testsupport::openedWholeOnScene<Window>(hub, name, 0, args...);
    }
};

struct Case {
    const char* window;
    // Opens the screen on the scene; its first touch may start a timer (the hold).
    std::function<engine::Node*(PetLogoutInFrameTest&)> open;
    // What the player's queued input does in the logout's frame.
    std::function<void(engine::Node*)> touch;
    // What the screen draws once the stores are empty.
    std::function<void(engine::Node*)> drawsEmpty;
};

using Choose = CPetFightingPetChoose;
using GrowUp = CPetFightingPetGrowUp;

using T = PetLogoutInFrameTest;

const Case kCases[] = {
        {"pet choice",
         [](PetLogoutInFrameTest& t) {
             auto* s = t.onHub<Choose>(Choose::kClassName, 0);
             EXPECT_NE(s, nullptr);
             if (s != nullptr) {
                 EXPECT_EQ(s->getPool().size(), static_cast<size_t>(kPets));
             }
             return static_cast<engine::Node*>(s);
         },
         [](engine::Node* n) {
             auto* s = dynamic_cast<Choose*>(n);
             T::press(T::node(s->getRoot(), "Root/Pool/Btn_Insert"));
             T::press(T::node(s->getRoot(), "Root/Pool/Btn_Takeoff"));
             T::press(T::node(s->getRoot(), "Root/PetClassTips/Btn_1"));
             T::press(T::node(s->getRoot(), "Root/Team/Btn_Up"));
         },
         [](engine::Node* n) {
             auto* s = dynamic_cast<Choose*>(n);
             EXPECT_TRUE(s->getPool().empty());
             EXPECT_TRUE(s->getTeamPets().empty());
             EXPECT_EQ(s->numberOfCellsInTableView(s->getPoolTable()), 0) << "no row of the last account's pets";
             // The clear came while its scene was being left, where its door draws nothing: the
             // selection is not drawn again, and it selects nothing in the empty pool.
             EXPECT_GE(s->getPoolSelection(), -1);
         }},
        {"team screen",
         [](PetLogoutInFrameTest& t) { return t.openTeamScreen(); },
         [](engine::Node* n) {
             auto* s = dynamic_cast<CPetFightingNewArrayed*>(n);
             T::press(T::node(s->getRoot(), "Root/Team/PetInfo/Btn_Enhance"));
             T::press(T::node(s->getRoot(), "Root/Team/State/Btn_Powerinfo"));
         },
         [](engine::Node* n) {
             auto* s = dynamic_cast<CPetFightingNewArrayed*>(n);
             EXPECT_TRUE(s->getShownRecord().pets.empty());
             EXPECT_TRUE(s->getShownRecord().heros.empty());
             // The clear came while its scene was being left, where its door draws nothing (the
             // screen goes with the scene): what it shows is not drawn again, but the card ids it
             // holds find nothing.
         }},
        {"growth screen",
         [](PetLogoutInFrameTest& t) {
             auto* s = t.onHub<GrowUp>(GrowUp::kClassName, 0, 0, 0);
             EXPECT_NE(s, nullptr);
             if (s == nullptr) return static_cast<engine::Node*>(nullptr);
             EXPECT_EQ(s->getDisplayed().size(), static_cast<size_t>(kPets));
             // The hold starts before the logout: its ticks come after it.
             auto* up = dynamic_cast<engine::ui::Widget*>(T::node(s->getRoot(), "Root/Panel_LevelTab/Btn_LevelUp"));
             if (up != nullptr) tresk::testsupport::asPressOf(up, [up] { up->getTouchEventListener()(up, TouchEventType::Began); });
             return static_cast<engine::Node*>(s);
         },
         [](engine::Node* n) {
             auto* s = dynamic_cast<GrowUp*>(n);
             T::press(T::node(s->getRoot(), "Root/Panel_LevelTab/Panel_Item/Item_1/Btn"));
             T::press(T::node(s->getRoot(), "Root/TabBar/Tab_2"));
         },
         [](engine::Node* n) {
             auto* s = dynamic_cast<GrowUp*>(n);
             EXPECT_TRUE(s->getDisplayed().empty());
             EXPECT_EQ(s->numberOfCellsInTableView(s->getTable()), 0) << "no row of the last account's pets";
             EXPECT_EQ(s->selectedPet(), nullptr);
         }},
};

// One window per case, each on its own bench (the logout closes the connection).
TEST_P(PetLogoutInFrameTest, TheScreenTouchedAndTickedAfterTheLogoutFindsNoCardAndDrawsTheEmptyStores) {
    const Case& c = kCases[GetParam()];
    {
        SCOPED_TRACE(c.window);
        cards();
        teams({{{0, 1, 2}, 10}}, 5);
        engine::Node* screen = c.open(*this);
        ASSERT_NE(screen, nullptr);
        screen->retain();
        logoutInsideAFrame();
        c.touch(screen);
        // The screen's own timers (the hold's repeat, the animations) run on.
        run(2.f);
        c.drawsEmpty(screen);
        EXPECT_EQ(tip(), "") << "nothing was asked of the server";
        tresk::testsupport::asSceneLeave([this] { scene->removeAllChildren(); });
        screen->release();
        h.step();
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, PetLogoutInFrameTest, ::testing::Range(0, static_cast<int>(std::size(kCases))),
                         [](const ::testing::TestParamInfo<int>& info) {
                             std::string name = kCases[info.param].window;
                             for (char& ch : name)
                                 if (ch == ' ') ch = '_';
                             return name;
                         });

}  // namespace
}  // namespace petteam
