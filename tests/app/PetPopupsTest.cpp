// The pet popups as the app opens them: the upgrade guide over a real ability window, its steps
// and events, the window closing itself (and the guide) on the last step; the tips popup of a
// touched pet icon from the common scenes' maker.
#include <gtest/gtest.h>

#include "ui/lobby/LobbyStoreNotices.h"
#include "app/AppLinks.h"
#include "engine/Director.h"
#include "events/LogicEventArgs.h"
#include "tests/support/RecordCopy.h"
#include "tests/app/EnhanceProbe.h"
#include "tests/data/EnhanceFixture.h"
#include "tests/support/OpenedWindows.h"
#include "tests/support/ScreenTestHarness.h"
#include "testkit/AppWays.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/enhance/EnhancePanel.h"
#include "config/resource/ResourceRecords.h"
#include "engine/Timeline.h"
#include "ui/features/pets/CNewPetShowView.h"
#include "ui/features/pets/CPetSkin.h"
#include "common/common.pb.h"
#include "logic/logic.pb.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "ui/neighbours/LobbyMatchCalls.h"
#include "ui/neighbours/PetCalls.h"
#include "ui/store/PetFightWidgets.h"
#include "ui/features/pets/PetDetail.h"
#include "ui/store/StoreWindowViews.h"
#include "ui/features/pets/PetUpGuideView.h"
#include "ui/neighbours/LobbyFeatureCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/scene/CommonScene.h"
#include "engine/base/DoorKeyRing.h"

namespace {

using namespace enhancetest;
using engine::Node;
using ui::neighbours::Neighbour;
using Touch = engine::ui::TouchEventType;

// In walking order: step n is entry n - 1, so step 1 is Root/Introduce and step 8 is
// Root/CloseAbility_2. Each node has a Click child that the tests tap. The loop in shownStep()
// counts to 8 and has to follow the length of this list.
constexpr const char* kStepNodes[] = {"Root/Introduce",   "Root/SelectSlot",    "Root/GotoUpWnd",
                                      "Root/ClickToUnlock", "Root/ClickToBack", "Root/GotoSwitchWnd",
                                      "Root/ClickToEquip", "Root/CloseAbility_2"};

// The recorder puts this text in brackets after the label, as in "Step(3)". Arguments of another
// type give "?", so a wrong event shows up as a readable mismatch instead of a bad cast.
std::string describeInt(const LogicEventArgs& a) {
    const auto* i = dynamic_cast<const IntArgs*>(&a);
    return i != nullptr ? std::to_string(i->value) : "?";
}

// Runs the popups over a lobby scene with the app's links installed, and records the guide's two
// events as text. panel() and guide() look their windows up by name on each call, so a window that
// has closed reads as null and not as a stale pointer.
class PetPopups : public EnhanceTest {
protected:
    PetPopups() {
        for (int id : {1210, 1215, 1554, 3004, 92016}) {
            // Row ids are built from the tip id: 1210 becomes 12100180. Tips 1210 and 1215 carry
            // the place #1, which the popups fill with a number, so their labels later read "t1210
            // " or "t1215 " and the power; the other tips come out as plain "t1554".
            auto* t = row<config::common::TipsModule>(id * 10000 + 180);
            t->Text = "t" + std::to_string(id) + (id == 1210 || id == 1215 ? " #1" : "");
        }
        app::installLinks();
        recorder.watch(events.PetUpGuideStep, "Step", describeInt);
        recorder.watch(events.PetUpGuideClick, "Click", describeInt);
        // The scene starts last, so whatever it does on entering already meets the links and the
        // recorder.
        harness.runScene(lobby.scene);
    }
    ~PetPopups() override { app::uninstallLinks(); }

    EnhancePanel* panel() const { return dynamic_cast<EnhancePanel*>(lobby.scene->getChildByName("EnhancePanel")); }
    PetUpGuideView* guide() const {
        EnhancePanel* p = panel();
        return p != nullptr ? dynamic_cast<PetUpGuideView*>(p->getChildByName("pPetUpGuideView")) : nullptr;
    }
    // The caller syncs kPetS first, as the panel is opened on that pet. The asserts return from
    // this helper alone, not from the test that called it.
    void openPanelWithGuide() {
        tresk::testsupport::asPressOf(lobby.scene, [&] {
            Neighbour<ui::neighbours::LobbyFeatureCalls>::get().openEnhancePanel(1, 2, 0, kPetS);
        });
        harness.frames(2);
        ASSERT_NE(panel(), nullptr);
        tresk::testsupport::asPressOf(panel(), [&] { panel()->addPetUpGuide(); });
        ASSERT_NE(guide(), nullptr);
        // Drops whatever the opening fired, so a test's first take() holds only the events of its
        // own taps.
        recorder.take();
    }
    // Calls the listener directly with Ended, without hit testing, so it tells what a tap does and
    // not whether the node could be reached on screen. An area that is no widget or has no
    // listener fails here.
    static void tap(Node* area) {
        auto* w = dynamic_cast<engine::ui::Widget*>(area);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->getTouchEventListener());
        tresk::testsupport::asPressOf(w, [&] { w->getTouchEventListener()(w, Touch::Ended); });
    }
    // The step whose node alone is shown, 0 when none or several are.
    static int shownStep(const PetUpGuideView* g) {
        // The value turns to -1 at the second shown node and stays there: with nodes 2 and 5 shown
        // it goes 0, 2, -1, and the method answers 0.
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
    // The extra reference keeps the guide alive after its window lets go of it, so its visibility
    // and parent can still be read after the last step.
    engine::RefPtr<PetUpGuideView> g(guide());
    EXPECT_EQ(g->getLocalZOrder(), 10);
    EXPECT_EQ(shownStep(g.get()), 1);
    // A holy-pet window listening to the plain steps only.
    storetest::EventRecorder holyPet;
    holyPet.watch(events.PetUpGuideStep, "HolyPet", describeInt);
    // Step 8 is left out of the loop because its tap closes the window, and the checks inside need
    // the window still up.
    for (int step = 1; step <= 7; ++step) {
        SCOPED_TRACE(step);
        tap(g->rootNode->getChildByPath(std::string(kStepNodes[step - 1]) + "/Click"));
        EXPECT_EQ(shownStep(g.get()), step + 1);
        // Steps 3 and 6 lead to another window and are reported through PetUpGuideClick, the rest
        // through PetUpGuideStep. A tap on step 3 gives "Click(3)" and nothing for the holy-pet
        // listener; a tap on step 4 gives "Step(4)" and one entry there.
        const bool window = step == 3 || step == 6;
        EXPECT_EQ(recorder.take(), (std::vector<std::string>{(window ? "Click(" : "Step(") + std::to_string(step) + ")"}));
        EXPECT_EQ(holyPet.take().size(), window ? 0u : 1u);
        EXPECT_EQ(panel(), static_cast<Node*>(g->getParent()));
    }
    // The callback is keyed by the listener's address, and the listener is a local, so it is taken
    // off while that address is still its own.
    events.PetUpGuideStep.UnRegisterCallback(engine::doors::key(), &holyPet);
    // Values outside the steps change nothing.
    for (int n : {0, 10, -1}) {
        g->setNodeShow(n);
        EXPECT_EQ(shownStep(g.get()), 8);
        EXPECT_TRUE(g->isVisible());
    }
    // The last step: the guide hides, the event goes out, and the ability window closes itself
    // with the guide inside the fire.
    tap(g->rootNode->getChildByPath("Root/CloseAbility_2/Click"));
    // Readable only through the reference held in g, since the window that owned the guide is gone
    // by now.
    EXPECT_FALSE(g->isVisible());
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"Step(8)"}));
    EXPECT_EQ(panel(), nullptr);
    EXPECT_EQ(g->getParent(), nullptr);
}

TEST_F(PetPopups, TheLastStepWithoutOtherOwnersFreesTheGuideSafely) {
    // Only the window holds the guide: the tap's fire frees both (the sanitizer tree checks this).
    sync({info(kPetS, 1)});
    openPanelWithGuide();
    // A plain pointer on purpose: a reference would keep the guide alive and hide the case under
    // test. It must not be used after the tap below.
    PetUpGuideView* g = guide();
    // Jumps straight to the last step. Showing a step reports nothing by itself, which is why the
    // recorder holds "Step(8)" alone at the end.
    g->setNodeShow(8);
    tap(g->rootNode->getChildByPath("Root/CloseAbility_2/Click"));
    harness.frames(1);
    EXPECT_EQ(panel(), nullptr);
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"Step(8)"}));
}

TEST_F(PetPopups, AGuideOpenedAgainReplacesTheFirst) {
    sync({info(kPetS, 1)});
    openPanelWithGuide();
    // Holding the first guide also keeps its address taken; were it freed, the second could be
    // created at the same address and the comparison would fail by chance.
    engine::RefPtr<PetUpGuideView> first(guide());
    tresk::testsupport::asPressOf(panel(), [&] { panel()->addPetUpGuide(); });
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
    // Pet 4242 has no record in the store, so its popup keeps the texts that the layout itself
    // carries, "Title" and "Tips".
    struct Case {
        int pet;
        const char* title;
        const char* tips;
    } cases[] = {{kPetS, "Flame cat", "Burns things"}, {4242, "Title", "Tips"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pet);
        // A touch on a pet's icon opens it, in that press.
        auto* popup =
            dynamic_cast<PetDetail*>(tresk::testsupport::asPressOf(lobby.scene, [&] { return make(c.pet); }));
        ASSERT_NE(popup, nullptr);
        lobby.scene->addChild(popup, 999, "PetDetail");
        EXPECT_EQ(nodes::getText(popup->rootNode->getChildByPath("Wnd/Title")), c.title);
        EXPECT_EQ(nodes::getText(popup->rootNode->getChildByPath("Wnd/Main/Tips")), c.tips);
        // The icon cell takes no touch of its own.
        auto* cell = dynamic_cast<engine::ui::Widget*>(popup->rootNode->getChildByPath("Wnd/Main/Item"));
        if (cell != nullptr) {
            EXPECT_FALSE(cell->getTouchEventListener());
        }
        // A touch that only begins must leave the popup open; the close belongs to the end of the
        // touch, which tap() sends next to the Space area.
        popup->onClickCloseButton(nullptr, Touch::Began);
        EXPECT_EQ(lobby.scene->getChildByName("PetDetail"), popup);
        tap(popup->rootNode->getChildByName("Space"));
        EXPECT_EQ(lobby.scene->getChildByName("PetDetail"), nullptr);
    }
}

// The popup draws its pet from the store at each change of it: a pet that came after its
// opening, or left, is drawn as a popup opened now draws it.
TEST_F(PetPopups, TheTipsPopupFollowsThePetsStore) {
    edit(cards[kPetS])->Name = "Flame cat";
    auto& make = CommonSceneNeighbours::get().makePetDetail;
    for (const bool arrives : {true, false}) {
        SCOPED_TRACE(arrives ? "the pet arrives" : "the pet leaves");
        // Both rounds begin with an empty store. Without this the second round would start with
        // the pet that the first one had synced.
        tresk::testsupport::asSessionClear([] { CEnhanceMgr::existing()->clear(); });
        if (!arrives) sync({info(kPetS, 1)});
        auto* popup =
            dynamic_cast<PetDetail*>(tresk::testsupport::asPressOf(lobby.scene, [&] { return make(kPetS); }));
        ASSERT_NE(popup, nullptr);
        lobby.scene->addChild(popup, 999, "PetDetail");
        EXPECT_EQ(nodes::getText(popup->rootNode->getChildByPath("Wnd/Title")), arrives ? "Title" : "Flame cat");
        if (arrives)
            sync({info(kPetS, 1)});
        else
            tresk::testsupport::asSessionClear([] { CEnhanceMgr::existing()->clear(); });
        EXPECT_EQ(nodes::getText(popup->rootNode->getChildByPath("Wnd/Title")), arrives ? "Flame cat" : "Title");
        tresk::testsupport::expectCopyDrawsAsWindow(popup, lobby.scene);
        tresk::testsupport::closeAsPress(popup);
    }
}

TEST_F(PetPopups, TheBackKeyClosesOneTipsPopup) {
    sync({info(kPetS, 1)});
    auto& make = CommonSceneNeighbours::get().makePetDetail;
    for (int i = 0; i < 2; ++i)
        lobby.scene->addChild(tresk::testsupport::asPressOf(lobby.scene, [&] { return make(kPetS); }), 999,
                              "PetDetail");
    // Two popups share the name and the z-order, and one key press may take only one of them. A
    // key handed on after the first close would leave 0 instead of 1.
    harness.key(engine::KeyCode::Back);
    int left = 0;
    for (Node* c : lobby.scene->getChildren()) left += c->getName() == "PetDetail";
    EXPECT_EQ(left, 1);
}

// ---------------------------------------------------------------- the new pet show

constexpr const char* kPetModel = "Armature/Pet/pet_slime.ExportJson";

// Lets the lobby scene hear the store's notices, so showEnhanceGet() leads to a popup named
// ShowSkillGet, which popup() and at() look up. openShow() makes a popup without going through the
// store, for tests that need a given index or two popups at once.
class NewPetShow : public PetPopups {
protected:
    // The popup of a card obtained, as the store's next card opens it: on the card's id, its
    // row the table's own.
    CNewPetShowView* openShow(int cardId, int popupIndex) {
        CNewPetShowView* p = tresk::testsupport::openedOnScene<CNewPetShowView>(
            lobby.scene, "", 0,
            [](int card, int index) -> CNewPetShowView* {
                CNewPetShowView* made = CNewPetShowView::create();
                // A popup whose initLayer() refuses is handed back as null, so the caller sees no
                // window instead of a half-built one.
                return made != nullptr &&
                               made->initLayer(
                                   zeph::xconf::TableConfigs::get<config::skill::EnhanceConfig>(card), card,
                                   index, false)
                           ? made
                           : nullptr;
            },
            cardId, popupIndex);
        // EXPECT and not ASSERT, because a fatal assert needs a function that returns void.
        // Callers check the pointer themselves.
        EXPECT_NE(p, nullptr);
        return p;
    }
    NewPetShow() {
        lobby::hearStoreNotices(*lobby.scene);
        recorder.watch(events.NewPetShowStep, "Shown", describeInt);
        auto* model = row<config::resource::HeroResourceConfig>(4000080);
        model->BodyPath = kPetModel;
        // The three cards share one model row, so the popup has a model to stand in its slot
        // whichever of them a test shows.
        for (int id : {kPetS, kPetA, kPetC}) edit(cards[id])->Model = model;
    }
    // Runs before the base destructor, so the scene stops listening while the links are still
    // installed.
    ~NewPetShow() override {
        lobby::stopStoreNotices(*lobby.scene);
    }
    CNewPetShowView* popup() const {
        return dynamic_cast<CNewPetShowView*>(lobby.scene->getChildByName("ShowSkillGet"));
    }
    // Needs a popup on the scene, as popup() is used unchecked; the tests assert it first.
    Node* at(const char* path) const { return popup()->rootNode->getChildByPath(path); }
    storeview::StoreWindowViews popups;
};

TEST_F(NewPetShow, GradeAsATable) {
    // A card with five level rows of grades 2 to 6, unlocked from role level 1.
    constexpr int kFive = 3500170;
    EnhanceConfig* five = card(kFive, 105, 90, 105, {3, 2, 0, 0, 0});
    // The grade is the second number of a level row. card() gives the first row grade 2 and the
    // loop adds 3, 4, 5 and 6, so level n reads row n - 1: level 3 takes the third row, grade 4.
    for (int g = 3; g <= 6; ++g) level(five, {3, g, 0, 0, 0}, 1, 1, kFive + g);
    // A card not unlocked yet (role level 10 of 20) whose piece item is of grade 4.
    constexpr int kLate = 3600170;
    EnhanceConfig* late = card(kLate, 105, 91, 105, {3, 6, 0, 0, 0}, 1, 20);
    auto* piece = row<config::item::BaseItemConfig>(3600110);
    // The expected 4 is the last number here, while the card's own level row says 6. A 6 in the
    // result would mean that the role's level had not been looked at.
    piece->Classification = {3, 16, 0, 2, 4};
    late->PieceItem = piece;
    // A card without level rows.
    constexpr int kBare = 3700170;
    EnhanceConfig* bare = card(kBare, 105, 92, 105);
    // card() comes with one level row, so it is emptied to get a card with none. Both level 0,
    // which otherwise takes row 0, and level 1 must then answer 0.
    bare->Levels.clear();
    struct Case {
        const char* what;
        const EnhanceConfig* config;
        int id, level;
        bool record;
        int grade;
    } cases[] = {
        {"level 3 of five rows", five, kFive, 3, true, 4},
        {"level 0 takes row 0", five, kFive, 0, true, 2},
        {"level 5 takes the last row", five, kFive, 5, true, 6},
        {"level 6 is past the rows", five, kFive, 6, true, 0},
        {"not unlocked takes the item's", late, kLate, 0, true, 4},
        {"no record", five, kFive, 1, false, 0},
        {"no rows at level 0", bare, kBare, 0, true, 0},
        {"no rows at level 1", bare, kBare, 1, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.record) {
            sync({info(c.id, c.level)});
        } else {
            // A sync with an empty list drops the record synced by the case before, so the lookup
            // below has none to pass on.
            sync({});
        }
        EXPECT_EQ(CNewPetShowView::showGrade(c.config, store->FindEnhanceInfoByID(c.id)), c.grade);
    }
}

TEST_F(NewPetShow, GradeEffectsAndSoundsOnTheEntrance) {
    sync({info(kPetS, 1), info(kPetC, 1)});
    // Puts kPetC at grade 3, which lights Glow/C and sounds 376. The row of kPetS is left as it is
    // and gives the S look with sound 373.
    edit(cards[kPetC]->Levels[0])->Costs[1] = 3;
    struct Case {
        int pet;
        bool petS, glowS, glowA, glowB, glowC;
        int sound;
    } cases[] = {{kPetS, true, true, false, false, false, 373}, {kPetC, false, false, false, false, true, 376}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pet);
        sceneManager.sounds.clear();
        store->showEnhanceGet(c.pet, true);
        ASSERT_NE(popup(), nullptr);
        // Opened whole on its card: a copy made again from its record draws the same.
        tresk::testsupport::expectCopyDrawsAsWindow(popup(), lobby.scene);
        EXPECT_EQ(nodes::getText(at("Root/Name")), "card" + std::to_string(c.pet));
        EXPECT_EQ(nodes::getText(at("Root/Power")), "t1210 " + std::to_string(store->getEnhanceFightPower(
                                                                  store->FindEnhanceInfoByID(c.pet))));
        EXPECT_EQ(nodes::shown(at("Root/Pet/S")), c.petS);
        EXPECT_EQ(nodes::shown(at("Root/Glow/S")), c.glowS);
        EXPECT_EQ(nodes::shown(at("Root/Glow/A")), c.glowA);
        EXPECT_EQ(nodes::shown(at("Root/Glow/B")), c.glowB);
        EXPECT_EQ(nodes::shown(at("Root/Glow/C")), c.glowC);
        EXPECT_FALSE(nodes::shown(at("Root/Particle_1")));
        // Asked together with its ancestors, since a particle under a hidden glow is not on screen
        // whatever its own flag says.
        EXPECT_FALSE(ui::common::isShownWithAncestors(at("Root/Glow/S/Particle_1")));
        // The model stands in the slot, centred at its foot.
        ASSERT_NE(popup()->m_petNode, nullptr);
        EXPECT_EQ(popup()->m_petNode->getParent(), at("Root/Pet/Slot"));
        EXPECT_FLOAT_EQ(popup()->m_petNode->getPosition().x, 100.f);
        // Enough frames to play the entrance to its end. The grade's sound comes first and 377
        // after it, and the particles that were hidden at the opening are shown by then.
        harness.frames(40);
        EXPECT_EQ(sceneManager.sounds, (std::vector<int>{c.sound, 377}));
        EXPECT_TRUE(nodes::shown(at("Root/Particle_1")));
        EXPECT_TRUE(nodes::shown(at("Root/Title/Particle_1")));
        EXPECT_EQ(ui::common::isShownWithAncestors(at("Root/Glow/S/Particle_1")), c.glowS);
        // A repeated card shows no power-up tip.
        EXPECT_EQ(popup()->getChildByName("Pet_PowerUp"), nullptr);
        // A card shown while a popup is still up waits in the store's queue, so this one has to
        // close before the next case can open its own.
        tresk::testsupport::closeAsPress(lobby.scene->getChildByName("ShowSkillGet"));
    }
}

// A sync while the popup is up (a reconnect's, a level raised elsewhere): the popup draws the
// card's grade and power as one opened then would, and its entrance sounds the grade shown.
TEST_F(NewPetShow, ACardChangeWhileUpRedrawsItsGradeAndPower) {
    sync({info(kPetS, 1), info(kPetC, 1)});
    edit(cards[kPetC]->Levels[0])->Costs[1] = 3;
    store->showEnhanceGet(kPetC, true);
    ASSERT_NE(popup(), nullptr);
    ASSERT_TRUE(nodes::shown(at("Root/Glow/C")));
    sceneManager.sounds.clear();
    // The card's level row now of grade 6: the next sync shows the card at that grade.
    edit(cards[kPetC]->Levels[0])->Costs[1] = 6;
    sync({info(kPetS, 1), info(kPetC, 1)});
    EXPECT_FALSE(nodes::shown(at("Root/Glow/C")));
    EXPECT_TRUE(nodes::shown(at("Root/Glow/S")));
    EXPECT_TRUE(nodes::shown(at("Root/Pet/S")));
    EXPECT_EQ(nodes::getText(at("Root/Power")),
              "t1210 " + std::to_string(store->getEnhanceFightPower(store->FindEnhanceInfoByID(kPetC))));
    // No frame has run since the opening, so the entrance picks its sound only now: 373 for the
    // new grade 6, not 376 for the grade 3 it was opened with.
    harness.frames(40);
    EXPECT_EQ(sceneManager.sounds, (std::vector<int>{373, 377}));
}

// A card the role's level has not unlocked shows its piece's grade; the role's sync that reaches
// the card's level shows its level row's grade, as a popup opened then does.
TEST_F(NewPetShow, TheRolesSyncThatUnlocksTheCardRedrawsItsGrade) {
    constexpr int kLate = 3600170;
    EnhanceConfig* late = card(kLate, 105, 91, 105, {3, 6, 0, 0, 0}, 1, 20);
    auto* piece = row<config::item::BaseItemConfig>(3600110);
    piece->Classification = {3, 16, 0, 2, 4};
    late->PieceItem = piece;
    sync({info(kLate, 0)});
    CNewPetShowView* p = openShow(kLate, 1);
    ASSERT_NE(p, nullptr);
    // The piece's grade 4 lights Glow/B. The card's level row has grade 6, which lights Glow/S, so
    // the two sources can be told apart by the glow.
    ASSERT_TRUE(nodes::shown(p->rootNode->getChildByPath("Root/Glow/B")));
    // Plays the entrance out first, so the role's sync meets a popup at rest and the redraw cannot
    // lean on frames still to come.
    harness.frames(40);
    pto::common::SSynRoleInfo role;
    role.set_isself(true);
    // Exactly the level the card asks for, so the test also holds the bound: reaching 20 unlocks,
    // not passing it.
    role.mutable_competiotioninfo()->set_level(20);
    role.mutable_competiotioninfo()->set_levelexp(0);
    tresk::testsupport::asHandlingOf("pto.common.SSynRoleInfo",
                                     [&] { RoleInfoManager::s_Instance.processSSynRoleInfo(role); });
    // Makes sure that the role's level really arrived, so a failure below is the popup's and not
    // the sync's.
    ASSERT_EQ(RoleInfoManager::s_Instance.m_selfInfo.level, 20u);
    EXPECT_FALSE(nodes::shown(p->rootNode->getChildByPath("Root/Glow/B")));
    EXPECT_TRUE(nodes::shown(p->rootNode->getChildByPath("Root/Glow/S")));
    EXPECT_TRUE(nodes::shown(p->rootNode->getChildByPath("Root/Pet/S")));
    // A popup opened now, its entrance played too, draws the same.
    const engine::RefPtr<engine::Node> copy = tresk::testsupport::madeAgain(p, lobby.scene);
    ASSERT_NE(copy.get(), nullptr);
    tresk::testsupport::asOpeningOf(p->windowName(), [&] { lobby.scene->addChild(copy.get(), 0, "copy"); });
    // The copy gets the same 40 frames as the popup had, as the comparison covers everything drawn
    // and the entrance changes what is shown.
    harness.frames(40);
    for (const tresk::testkit::DrawDifference& d :
         tresk::testkit::compareDrawn(tresk::testkit::drawnOf(p), tresk::testkit::drawnOf(copy.get()), {}))
        ADD_FAILURE() << d.path << ": the window '" << d.aged << "', its copy '" << d.fresh << "'";
    tresk::testsupport::asPressOf(copy.get(), [&] { copy->removeFromParent(); });
}

TEST_F(NewPetShow, ThePowerUpTipOnlyForANewCardAndTheExpressionTitle) {
    sync({info(kPetS, 1)});
    store->showEnhanceGet(kPetS, false);
    ASSERT_NE(popup(), nullptr);
    // Built with the popup, so a popup opened later has it too; hidden until its frame.
    Node* tip = popup()->getChildByName("Pet_PowerUp");
    ASSERT_NE(tip, nullptr);
    EXPECT_FALSE(tip->isVisible());
    // The tip's time is bracketed: hidden after 14 frames, shown after 18, hidden again after 48.
    // A change to the frames of the popup's timeline moves these numbers.
    harness.frames(14);
    EXPECT_FALSE(tip->isVisible());
    harness.frames(4);  // past the "Tips" frame
    EXPECT_EQ(popup()->getChildByName("Pet_PowerUp"), tip);
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(nodes::getText(tip->getChildByPath("Root/Tips/Tag")),
              "t1215 " + std::to_string(store->getEnhanceFightPower(store->FindEnhanceInfoByID(kPetS))));
    harness.frames(30);
    EXPECT_FALSE(tip->isVisible());  // hidden at its last frame
    EXPECT_TRUE(nodes::shown(at("Root/Power")));
    EXPECT_EQ(nodes::getText(at("Root/Title/_Tag/_Tag_A")), "A");
    tresk::testsupport::closeAsPress(lobby.scene->getChildByName("ShowSkillGet"));

    // An expression card: both title tags read 92016 and the power goes.
    edit(cards[kPetA])->CardType = 5;
    sync({info(kPetA, 1)});
    CNewPetShowView* p = CNewPetShowView::create();
    ASSERT_TRUE(tresk::testsupport::asOpeningOf("CNewPetShowView",
                                                [&] { return p->initLayer(cards[kPetA], kPetA, 1, true); }));
    EXPECT_EQ(nodes::getText(p->rootNode->getChildByPath("Root/Title/_Tag/_Tag_A")), "t92016");
    EXPECT_EQ(nodes::getText(p->rootNode->getChildByPath("Root/Title/_Tag/_Tag_B")), "t92016");
    EXPECT_FALSE(nodes::shown(p->rootNode->getChildByPath("Root/Power")));
}

TEST_F(NewPetShow, OkClosesAfterATenthAndTheNextQueuedCardShows) {
    sync({info(kPetS, 1), info(kPetA, 1)});
    store->showEnhanceGet(kPetS, true);
    // The first popup is still up, so this card waits in the queue and opens only once that popup
    // has closed.
    store->showEnhanceGet(kPetA, true);
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->m_enhanceId, kPetS);
    EXPECT_EQ(popup()->m_showIndex, 1);
    // The back key is swallowed and closes nothing.
    harness.key(engine::KeyCode::Back);
    // Longer than the four frames that are enough for OK's delayed close below, so a close started
    // by the back key would have shown by now.
    harness.frames(6);
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->m_enhanceId, kPetS);
    // OK on the first popup resets the count; the popup goes 0.1 s later.
    tap(at("Root/Btn_Ok"));
    EXPECT_EQ(store->newPetShowCount, 0);
    // Closing popup 1 reports no step: there is no popup before it whose entrance could be played
    // again.
    EXPECT_TRUE(recorder.take().empty());
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->m_enhanceId, kPetS);
    harness.frames(4);
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->m_enhanceId, kPetA);
    // The count went back to 0 with OK, so the queued card opens as popup 1 again and not as 2.
    EXPECT_EQ(popup()->m_showIndex, 1);
    tap(at("Root/Btn_Ok"));
    harness.frames(4);
    EXPECT_EQ(popup(), nullptr);
}

TEST_F(NewPetShow, OkOnTheSecondPopupReplaysTheFirstsEntrance) {
    sync({info(kPetS, 1), info(kPetA, 1)});
    engine::RefPtr<CNewPetShowView> first(openShow(kPetS, 1));
    engine::RefPtr<CNewPetShowView> second(openShow(kPetA, 2));
    ASSERT_NE(first.get(), nullptr);
    ASSERT_NE(second.get(), nullptr);
    // Both popups were made without the store, so the count of popups up is set by hand to match
    // them.
    store->newPetShowCount = 2;
    // Moves the first popup's entrance off frame 0; only then can a return to 0 be seen as a
    // replay.
    harness.frames(40);
    EXPECT_NE(first->m_birthTimeline->getCurrentFrame(), 0);
    tap(second->rootNode->getChildByPath("Root/Btn_Ok"));
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"Shown(2)"}));
    EXPECT_EQ(first->m_birthTimeline->getCurrentFrame(), 0);
    EXPECT_TRUE(first->m_birthTimeline->isPlaying());
    // Unlike OK on the first popup, OK on a later one leaves the count alone.
    EXPECT_EQ(store->newPetShowCount, 2);
    // Steps that name no popup after the first change nothing.
    harness.frames(40);
    // Popup 1 answers only to step 2, the popup right after it. Its own number, a later one and 0
    // must leave its entrance where it stands, which is past frame 0 after the 40 frames above.
    for (int v : {1, 3, 0}) {
        IntArgs a;
        a.value = v;
        events.NewPetShowStep.FireEvent(a);
        EXPECT_NE(first->m_birthTimeline->getCurrentFrame(), 0) << v;
    }
    harness.frames(4);
    EXPECT_EQ(second->getParent(), nullptr);
    EXPECT_EQ(first->getParent(), lobby.scene);
}

TEST_F(NewPetShow, APopupTornDownWithItsSceneAsksForNoNextCard) {
    sync({info(kPetS, 1), info(kPetA, 1)});
    store->showEnhanceGet(kPetS, true);
    // Leaves a card waiting in the queue, so there is something that the teardown could wrongly
    // bring up.
    store->showEnhanceGet(kPetA, true);
    ASSERT_NE(popup(), nullptr);
    // The scene is going: its schedules stop, then its children go.
    lobby.scene->cleanup();
    tresk::testsupport::asSceneLeave([this] { lobby.scene->removeChildByName("ShowSkillGet", true); });
    // The queued card would open under the same name, so an empty lookup means both that the old
    // popup went and that no new one came.
    EXPECT_EQ(lobby.scene->getChildByName("ShowSkillGet"), nullptr);
}

// ---------------------------------------------------------------- the skin chooser

constexpr int kSkin1 = 4000170;
constexpr int kSkin2 = 4100170;
constexpr int kSkin3 = 4200170;  // no record of the player

struct HubOpener : ui::neighbours::LobbyJumpCalls {
    void touchOpener(const std::string& name, int) override {
        opened.push_back(name);
        if (lobby != nullptr && makesHub)
            lobby->addChild(tresk::testsupport::standInWindow("CPetFightingIdleView"), 0, "CPetFightingIdleView");
    }
    Node* lobby = nullptr;
    bool makesHub = true;
    std::vector<std::string> opened;
};
// Answers with the scene that HubOpener adds the hub to, so a search for the hub from the lobby
// node finds it.
struct LobbyNode : ui::neighbours::LobbyMatchCalls {
    Node* lobbyNode() override { return lobby; }
    Node* lobby = nullptr;
};
// Keeps the hub's name and not its pointer, so an entry can still be compared after the hub has
// gone.
struct GrowthRecorder : ui::neighbours::PetCalls {
    void openPetGrowupUiOf(Node* hub, int petId) override { opened.emplace_back(hub->getName(), petId); }
    std::vector<std::pair<std::string, int>> opened;
};

// Opens the skin chooser from a real ability panel, whose child CPetSkin it becomes, and reads it
// back through the cells of its table. The calls to the lobby go to HubOpener and LobbyNode for as
// long as the fixture lives.
class PetSkins : public PetPopups {
protected:
    PetSkins() {
        auto* model = row<config::resource::HeroResourceConfig>(4000080);
        model->BodyPath = kPetModel;
        for (int id : {kSkin1, kSkin2, kSkin3}) {
            EnhanceConfig* skin = card(id, 5, 1, 5);
            skin->Substitute = cards[kPetS];
            skin->Model = model;
        }
        for (int id : {kPetS, kPetA}) edit(cards[id])->Model = model;
        hubs.lobby = lobby.scene;
        lobbyCalls.lobby = lobby.scene;
        // The base constructor has already installed the app's links, so these two take the place
        // of the real calls; done earlier, they would be overwritten.
        Neighbour<ui::neighbours::LobbyJumpCalls>::swap(&hubs);
        Neighbour<ui::neighbours::LobbyMatchCalls>::swap(&lobbyCalls);
    }
    ~PetSkins() override {
        // The slots hold the addresses of members of this fixture, so they are emptied before
        // those members die.
        Neighbour<ui::neighbours::LobbyJumpCalls>::install(nullptr);
        Neighbour<ui::neighbours::LobbyMatchCalls>::install(nullptr);
    }
    // The worn skin is a number on the pet's own record and separate from the skin's record, so a
    // pet can wear a skin the player has no record of, which one case below uses.
    static pto::logic::EnhanceInfo wearing(int skin) {
        pto::logic::EnhanceInfo e = info(kPetS, 1);
        e.set_wearskin(static_cast<uint32_t>(skin));
        return e;
    }
    // Opens the chooser from a real ability window's skin button.
    void open() {
        tresk::testsupport::asPressOf(lobby.scene, [&] {
            Neighbour<ui::neighbours::LobbyFeatureCalls>::get().openEnhancePanel(1, 2, 0, kPetS);
        });
        harness.frames(2);
        ASSERT_NE(panel(), nullptr);
        tresk::testsupport::asPressOf(panel(), [&] { panel()->onClickPetSkinButton(nullptr, Touch::Ended); });
        ASSERT_NE(skins(), nullptr);
        harness.frames(1);
        // Forgets what the opening itself sent, so the tests see only the messages of their own
        // presses.
        sent.clear();
    }
    CPetSkin* skins() const {
        return panel() != nullptr ? dynamic_cast<CPetSkin*>(panel()->getChildByName("CPetSkin")) : nullptr;
    }
    Node* lookCell(int i) const {
        // The table may have no cell at an index, in which case this gives null and marks()
        // answers "none".
        engine::ui::TableViewCell* cell = skins()->tableView->cellAtIndex(i);
        return cell != nullptr ? cell->getChildByName("Cell") : nullptr;
    }
    // "S" selected, "L" locked, "U" worn, per cell.
    std::string marks(int i) const {
        Node* r = lookCell(i);
        if (r == nullptr) return "none";
        // The letters are added in this order, so a look both chosen and worn reads "SU" and a
        // chosen locked one "SL".
        std::string m;
        if (nodes::shown(r->getChildByName("Select"))) m += "S";
        if (nodes::shown(r->getChildByName("Locked"))) m += "L";
        if (nodes::shown(r->getChildByName("Use"))) m += "U";
        return m;
    }
    void choose(int i) {
        Node* r = lookCell(i);
        ASSERT_NE(r, nullptr);
        engine::RefPtr<engine::Touch> touch(new engine::Touch());
        // A new object starts with one reference and the RefPtr adds its own; giving the first
        // back leaves the RefPtr as the only owner.
        touch->release();
        const engine::Size size = r->getContentSize();
        touch->setTouchInfo(0, r->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
        tresk::testsupport::asPressOf(skins(), [&] {
            skins()->tableCellTouched(skins()->tableView, skins()->tableView->cellAtIndex(i), touch.get());
        });
    }
    bool equipShown() const { return nodes::shown(skins()->rootNode->getChildByPath("Root/Wnd/Btn_Equip")); }
    bool getShown() const { return nodes::shown(skins()->rootNode->getChildByPath("Root/Wnd/Btn_Get")); }

    HubOpener hubs;
    LobbyNode lobbyCalls;
};

TEST_F(PetSkins, OpeningShowsTheLooksAndTheWornOne) {
    // The pet's own look is entry 0 and the skins with a record follow. A record of level 0 is
    // listed but locked. Wearing kSkin3, which has no record, falls back to entry 0 as worn, while
    // a pet not owned has no worn look at all: wornIndex is -1 and Get is offered instead of
    // Equip.
    struct Case {
        const char* what;
        std::vector<pto::logic::EnhanceInfo> records;
        std::vector<int> entries;
        int selected, worn;
        std::vector<std::string> marks;
        bool equip;
    } cases[] = {
        {"no skins", {info(kPetA, 1)}, {kPetA}, 0, 0, {"SU"}, true},
        {"wearing the second skin", {wearing(kSkin2), info(kSkin1, 1), info(kSkin2, 1)}, {kPetS, kSkin1, kSkin2}, 2, 2,
         {"", "", "SU"}, true},
        {"an unowned skin, one without record", {wearing(kSkin2), info(kSkin1, 0), info(kSkin2, 1)},
         {kPetS, kSkin1, kSkin2}, 2, 2, {"", "L", "SU"}, true},
        {"worn skin without record", {wearing(kSkin3), info(kSkin1, 1)}, {kPetS, kSkin1}, 0, 0, {"SU", ""}, true},
        {"pet not owned", {info(kPetS, 0), info(kSkin1, 1)}, {kPetS, kSkin1}, 0, -1, {"SL", ""}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sync(c.records);
        tresk::testsupport::asPressOf(lobby.scene, [&] {
            // The panel opens on the first record's id, so each case has to list the pet itself
            // first.
            Neighbour<ui::neighbours::LobbyFeatureCalls>::get().openEnhancePanel(1, 2, 0, c.records[0].uid());
        });
        harness.frames(2);
        ASSERT_NE(panel(), nullptr);
        tresk::testsupport::asPressOf(panel(), [&] { panel()->onClickPetSkinButton(nullptr, Touch::Ended); });
        ASSERT_NE(skins(), nullptr);
        EXPECT_EQ(skins()->entries, c.entries);
        EXPECT_EQ(skins()->selectedIndex, c.selected);
        EXPECT_EQ(skins()->wornIndex, c.worn);
        EXPECT_EQ(skins()->tableView->getDirection(), engine::ui::TableView::Direction::Horizontal);
        for (size_t i = 0; i < c.marks.size(); ++i) EXPECT_EQ(marks(static_cast<int>(i)), c.marks[i]) << i;
        EXPECT_EQ(equipShown(), c.equip);
        // Exactly one of the two buttons is shown for a look: Equip when it can be put on, Get
        // when it cannot.
        EXPECT_EQ(getShown(), !c.equip);
        EXPECT_EQ(nodes::getText(lookCell(0)->getChildByName("Name")), "card" + std::to_string(c.entries[0]));
        EXPECT_NE(lookCell(0)->getChildByPath("Model/Model"), nullptr);
        // The template stays hidden; a second opening replaces the first window.
        EXPECT_FALSE(nodes::shown(skins()->rootNode->getChildByPath("Root/Wnd/Preview/Cell")));
        engine::RefPtr<CPetSkin> first(skins());
        tresk::testsupport::asPressOf(panel(), [&] { panel()->onClickPetSkinButton(nullptr, Touch::Ended); });
        EXPECT_NE(skins(), first.get());
        EXPECT_EQ(first->getParent(), nullptr);
    }
}

TEST_F(PetSkins, EquipDoesNothingOnTheWornLook) {
    sync({info(kPetS, 1)});
    open();
    tresk::testsupport::asPressOf(skins(), [&] { skins()->onClickOkButton(nullptr, Touch::Ended); });
    // The chooser opens with the worn look selected, so OK has nothing to change: no message goes
    // out and the window stays up.
    EXPECT_TRUE(sent.empty());
    EXPECT_NE(skins(), nullptr);
}

TEST_F(PetSkins, ChoosingTheOwnLookTakesTheWornSkinOff) {
    sync({wearing(kSkin2), info(kSkin1, 1), info(kSkin2, 1)});
    open();
    choose(0);
    EXPECT_EQ(skins()->selectedIndex, 0);
    EXPECT_EQ(marks(0), "S");
    // Choosing moves only the selection. The worn mark stays on the old skin, because nothing has
    // been sent yet.
    EXPECT_EQ(marks(2), "U");
    tresk::testsupport::asPressOf(skins(), [&] { skins()->onClickOkButton(nullptr, Touch::Ended); });
    auto msgs = takeSent<pto::logic::CChooseEnhance>();
    ASSERT_EQ(msgs.size(), 1u);
    // The own look has no message of its own: going back to it means unchoosing the skin now worn,
    // so the id is the skin's and not the pet's.
    EXPECT_EQ(msgs[0].uid(), static_cast<uint32_t>(kSkin2));
    // The flag has to be present as well as false, since an unset field would read as false too.
    EXPECT_TRUE(msgs[0].has_choosed());
    EXPECT_FALSE(msgs[0].choosed());
    EXPECT_FALSE(msgs[0].has_choosedpos());
    EXPECT_FALSE(msgs[0].has_choosehero());
    EXPECT_EQ(skins(), nullptr);
}

// Opened by the ability window's skin button whole on its pet, the chooser made again from its
// record draws as it does after the skins changed under it.
TEST_F(PetSkins, ACopyMadeFromItsRecordDrawsAsTheChooser) {
    sync({wearing(kSkin2), info(kSkin1, 1), info(kSkin2, 1)});
    open();
    ASSERT_NE(skins(), nullptr);
    tresk::testsupport::expectCopyDrawsAsWindow(skins(), panel());
    // Moves the worn mark from the second skin to the first and locks the second, so the
    // comparison after it covers both marks on a window that was already open.
    sync({wearing(kSkin1), info(kSkin1, 1), info(kSkin2, 0)});
    tresk::testsupport::expectCopyDrawsAsWindow(skins(), panel());
}

TEST_F(PetSkins, WearingASkinGoesThroughTheStore) {
    sync({info(kPetS, 1), info(kSkin1, 1), info(kSkin2, 1)});
    open();
    choose(1);
    EXPECT_EQ(marks(1), "S");
    EXPECT_EQ(marks(0), "U");
    tresk::testsupport::asPressOf(skins(), [&] { skins()->onClickOkButton(nullptr, Touch::Ended); });
    auto msgs = takeSent<pto::logic::CChooseEnhance>();
    ASSERT_EQ(msgs.size(), 1u);
    // Here the message names the newly chosen skin with the flag true, the reverse of taking one
    // off. The chooser closes on sending, with no answer from the server awaited.
    EXPECT_EQ(msgs[0].uid(), static_cast<uint32_t>(kSkin1));
    EXPECT_TRUE(msgs[0].choosed());
    EXPECT_EQ(msgs[0].choosedpos(), 0u);
    EXPECT_EQ(skins(), nullptr);
}

TEST_F(PetSkins, RefusalsKeepTheWindow) {
    // A pet not owned: 1554.
    sync({info(kPetS, 0), info(kSkin1, 1)});
    open();
    // The skin itself is owned at level 1, so the refusal can only come from the pet's own record
    // at level 0.
    choose(1);
    harness.logs.clear();
    tresk::testsupport::asPressOf(skins(), [&] { skins()->onClickOkButton(nullptr, Touch::Ended); });
    EXPECT_TRUE(enhanceprobe::tookTip("t1554"));
    EXPECT_TRUE(sent.empty());
    EXPECT_NE(skins(), nullptr);
    // A refused send: 3004.
    sync({info(kPetS, 1), info(kSkin1, 1)});
    open();
    choose(1);
    // Without a sink the send fails. The old sink goes back right after the press and before the
    // checks, so nothing later in the test run meets the empty one.
    auto previous = data::LogicLink::setSendSink(nullptr);
    harness.logs.clear();
    // A press of the window, whose refused send the not-sent tip tells the player.
    tresk::testsupport::asPressOf(skins(), [&] { skins()->onClickOkButton(nullptr, Touch::Ended); });
    data::LogicLink::setSendSink(previous);
    EXPECT_TRUE(enhanceprobe::tookTip("t3004"));
    EXPECT_NE(skins(), nullptr);
}

TEST_F(PetSkins, ASkinRecordGoneMeanwhileLeavesTheListAndEquipsNothing) {
    sync({info(kPetS, 1), info(kSkin1, 1)});
    open();
    choose(1);
    // The skin could be equipped before the sync, so the silence after OK below comes from the
    // record's leaving and not from a lock.
    ASSERT_TRUE(equipShown());
    // The store's next sync drops the skin while the window is open: the window draws as one
    // opened now, the choice back on the worn own look.
    sync({info(kPetS, 1)});
    EXPECT_EQ(skins()->entries, std::vector<int>{kPetS});
    EXPECT_EQ(skins()->selectedIndex, 0);
    EXPECT_EQ(marks(0), "SU");
    // The choice has fallen back to the worn look, where OK does nothing, so no message may name
    // the skin that has gone.
    tresk::testsupport::asPressOf(skins(), [&] { skins()->onClickOkButton(nullptr, Touch::Ended); });
    EXPECT_TRUE(sent.empty());
    EXPECT_NE(skins(), nullptr);
}

TEST_F(PetSkins, AChoiceStaysOnItsLookWhenTheStoreRedraws) {
    sync({info(kPetS, 1), info(kSkin1, 1), info(kSkin2, 1)});
    open();
    choose(2);
    // A sync that keeps the looks: the chosen skin stays chosen, and the worn mark follows the store.
    sync({wearing(kSkin1), info(kSkin1, 1), info(kSkin2, 1)});
    // Selection and worn mark move apart: the sync puts the mark from entry 0 to entry 1, while
    // the choice stays at entry 2.
    EXPECT_EQ(skins()->selectedIndex, 2);
    EXPECT_EQ(skins()->wornIndex, 1);
    EXPECT_EQ(marks(1), "U");
    EXPECT_EQ(marks(2), "S");
}

TEST_F(PetSkins, TheGetButtonOpensTheHubAndTheGrowthScreen) {
    GrowthRecorder growth;
    // Takes the place of the app's pet calls from here on, so the growth screen is only noted and
    // not opened.
    Neighbour<ui::neighbours::PetCalls>::swap(&growth);
    sync({info(kPetS, 1), info(kSkin1, 0)});
    open();
    choose(1);
    EXPECT_TRUE(getShown());
    // No hub: the window stays.
    hubs.makesHub = false;
    tresk::testsupport::asPressOf(skins(), [&] { skins()->onClickGetButton(nullptr, Touch::Ended); });
    EXPECT_EQ(hubs.opened, (std::vector<std::string>{"touchPetIdle"}));
    EXPECT_NE(skins(), nullptr);
    hubs.makesHub = true;
    tresk::testsupport::asPressOf(skins(), [&] { skins()->onClickGetButton(nullptr, Touch::Ended); });
    // The locked skin was chosen, but the screen is asked for the pet it belongs to, on the hub
    // that the opener has just put up.
    EXPECT_EQ(growth.opened, (std::vector<std::pair<std::string, int>>{{"CPetFightingIdleView", kPetS}}));
    EXPECT_EQ(skins(), nullptr);
    // The recorder is a local of this test, so its address leaves the slot before the test
    // returns.
    Neighbour<ui::neighbours::PetCalls>::install(nullptr);
}

TEST_F(PetSkins, TheBackKeyClosesOnceAndStopsTheKey) {
    sync({info(kPetS, 1)});
    open();
    harness.key(engine::KeyCode::Back);
    EXPECT_EQ(skins(), nullptr);
    EXPECT_NE(panel(), nullptr);  // the ability window under it stays
}

TEST_F(PetSkins, ArmatureNamesAndModelHolders) {
    struct Name {
        const char* path;
        const char* name;
    } names[] = {{"a/b/c.ExportJson", "c"}, {"c.json", "c.json"}, {"a/b", "a/b"}, {"dir.v2/file", "dir.v2/file"}};
    // The name is what stands between the last slash and a dot after it. A path without a slash,
    // or without a dot behind its last slash, comes back whole: in "dir.v2/file" the dot lies
    // before the slash and does not count.
    for (const Name& n : names) EXPECT_EQ(storeview::petArmatureName(n.path), n.name) << n.path;
    sync({info(kPetS, 1)});
    open();
    engine::RefPtr<Node> holder(engine::ui::Layout::create());
    holder->setContentSize(engine::Size(120, 50));
    struct Case {
        std::string path;
        bool holder;
        size_t children;
    } cases[] = {{"", true, 0}, {kPetModel, false, 0}, {"dir.v2/file", true, 0}, {kPetModel, true, 1}, {kPetModel, true, 1}};
    // The cases share one holder, so the counts build on each other: the model path given twice
    // still leaves one child, as the second model replaces the first. A null holder adds nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        skins()->createPetArmatrueNode(c.path, c.holder ? holder.get() : nullptr);
        EXPECT_EQ(holder->getChildren().size(), c.children);
    }
    ASSERT_NE(holder->getChildByName("Model"), nullptr);
    // Half of the holder's width of 120, so the model stands in the middle.
    EXPECT_FLOAT_EQ(holder->getChildByName("Model")->getPosition().x, 60.f);
}

}  // namespace

