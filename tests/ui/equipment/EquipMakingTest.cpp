// The making screen, its chooser and its result popup on the screen bench: the equipment store
// fed by server frames, recipes with equipment in cells 5 down and items in cells 2 up, and the
// make request decoded as the server receives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/Timeline.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/media/Particles.h"
#include "events/LogicEventSystem.h"
#include "testkit/AppWays.h"
#include "tests/ui/equipment/EquipmentFixture.h"
#include "ui/features/equipment/EquipChooseToMakeView.h"
#include "ui/features/equipment/EquipMakingSuccessView.h"
#include "ui/features/equipment/EquipMakingView.h"
#include "ui/features/growup/CJumpView.h"
#include "ui/features/growup/GrowupAnswer.h"
#include "tests/support/RecordCopy.h"

namespace {

using equiptest::piece;
using engine::Node;
using MakingUsed = std::map<uint64_t, int>;

constexpr const char* kMakingCells = "Root/Formula/Formula_Cell/Cell_";

class EquipMaking : public equiptest::EquipmentTest {
protected:
    EquipMaking() {
        // The where-to-get view opens by name, as the app's start-up installs it.
        growup::installGrowupWindows();
        setItem(equiptest::kOre, 5);
        // Two plain helms, one of awake level 2 that a hero wears.
        own({piece(101, equiptest::kHelm), piece(102, equiptest::kHelm, 1, 2, 1), piece(103, equiptest::kHelm, 3)});
    }
    ~EquipMaking() override { growup::uninstallGrowupWindows(); }
    EquipMakingView* openView() {
        view = open<EquipMakingView>();
        return view;
    }
    Node* cell(int n) const { return view->getRoot()->getChildByPath(kMakingCells + std::to_string(n)); }
    void showTab(int tab) { press(view->getRoot()->getChildByPath("Root/BtnBar/Tab_" + std::to_string(tab))); }
    Node* makeButton() const { return view->getRoot()->getChildByPath("Root/Btn_Make"); }
    std::vector<pto::equip::CEquipProduce> sent() {
        h.waitForSent(10017, 1);
        return h.sentOf<pto::equip::CEquipProduce>(10017);
    }
    // Long enough for the effect at its speed (30 frames of 1/60 s at 1.5) and the lock.
    void runEffect() { h.frames(12); }

    EquipMakingView* view = nullptr;
};

TEST(EquipMakingCheck, EveryAssignmentIsTried) {
    using equipmaking::PieceNeed;
    using equipmaking::PlacedPiece;
    struct Case {
        const char* what;
        std::vector<PieceNeed> needs;
        std::vector<PlacedPiece> pieces;
        bool ok;
    };
    const Case cases[] = {
        {"nothing needed", {}, {}, true},
        {"one piece for one need", {{1, 0}}, {{1, 0}}, true},
        {"wrong kind", {{1, 0}}, {{2, 5}}, false},
        {"awake level too low", {{1, 2}}, {{1, 1}}, false},
        {"one piece cannot serve two needs", {{1, 0}, {1, 0}}, {{1, 3}}, false},
        // The greedy walk gave the first need the only piece of awake level 1.
        {"the awakened piece goes to the need that asks for it", {{1, 0}, {1, 1}}, {{1, 1}, {1, 0}}, true},
        {"four cells, two kinds", {{1, 0}, {2, 2}, {1, 1}, {2, 0}}, {{2, 0}, {1, 0}, {2, 2}, {1, 4}}, true},
        {"a negative requirement compares unsigned: none meets it", {{1, -1}}, {{1, 7}}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(equipmaking::assignable(c.needs, c.pieces), c.ok) << c.what;
}

TEST_F(EquipMaking, TabsListTheirRecipesAndAnEmptyTabKeepsThePanel) {
    openView();
    EXPECT_EQ(view->getCurrentTab(), 1);
    EXPECT_EQ(view->getRecipes(), (std::vector<uint64_t>{30, 31}));
    EXPECT_EQ(view->getCurrentRecipe(), 30u);
    EXPECT_EQ(view->getCurrentProduct(), 900110u);
    auto* first = view->getRoot()->getChildByPathAs<engine::ui::Widget>("Root/BtnBar/Tab_1");
    EXPECT_FALSE(first->isEnabled());
    EXPECT_TRUE(shown(first, "Tag_2"));
    EXPECT_FALSE(shown(first, "Tag_1"));
    EXPECT_EQ(view->numberOfCellsInTableView(view->getTable()), 2);

    showTab(5);
    EXPECT_EQ(view->getCurrentTab(), 5);
    EXPECT_TRUE(view->getRecipes().empty());
    EXPECT_EQ(view->getCurrentRecipe(), 30u);
    EXPECT_TRUE(shown(cell(5), "Item"));
    EXPECT_EQ(view->getUsedPieces(), (MakingUsed{{101, 5}, {102, 4}}));

    showTab(2);  // items only: the product is no equipment
    EXPECT_EQ(view->getCurrentRecipe(), 32u);
    EXPECT_TRUE(shown(view->getRoot(), "Root/Info/Details_Simple"));
    EXPECT_EQ(textOf(view->getRoot(), "Root/Info/Details_Simple/Tltle/Name"), "Potion");
    // No piece placed: the ready check is never drawn, though the ore is short anyway.
    EXPECT_TRUE(shown(view->getRoot(), "Root/Formula/Back_1"));
    EXPECT_FALSE(shown(view->getRoot(), "Root/Formula/Back_2"));
}

TEST_F(EquipMaking, TwoPiecesAndAnItemFillCellsFiveFourAndTwo) {
    openView();
    EXPECT_EQ(view->getUsedPieces(), (MakingUsed{{101, 5}, {102, 4}}));
    for (int n : {5, 4}) {
        EXPECT_TRUE(shown(cell(n), "Item")) << n;
        EXPECT_FALSE(shown(cell(n), "Tip_1")) << n;
        EXPECT_FALSE(shown(cell(n), "Btn_1/Image")) << n;
        EXPECT_EQ(cell(n)->getChildByPath("Btn_1")->getStringTag(), "1") << n;
    }
    EXPECT_EQ(cell(5)->getChildByPath("Item/Btn_Hot")->isVisible(), false);
    EXPECT_TRUE(shown(cell(2), "Item"));
    EXPECT_TRUE(shown(cell(2), "Tag_1"));
    EXPECT_FALSE(shown(cell(2), "Tag_2"));
    EXPECT_EQ(textOf(cell(2), "Tag_1"), "5/2");
    EXPECT_FALSE(shown(cell(2), "Btn_1"));
    // The last placement drew the check: ready.
    EXPECT_TRUE(shown(view->getRoot(), "Root/Formula/Back_2"));
    EXPECT_EQ(view->isProducible(), EquipMakingView::Producible);

    setItem(equiptest::kOre, 1);
    Singleton<LogicEventSystem>::ms_Singleton->EquipMaterialChange->FireEvent(engine::doors::key(), LogicEventArgs(), true);
    EXPECT_TRUE(shown(cell(2), "Tag_2"));
    EXPECT_EQ(textOf(cell(2), "Tag_2"), "1/2");
    EXPECT_TRUE(shown(cell(2), "Btn_1"));
    EXPECT_EQ(view->isProducible(), EquipMakingView::ItemsShort);
    // The bag emptied (a logout's clear) fires no material change of its own: the ore follows it all the same.
    tresk::testsupport::asSessionClear([] { ItemManager::s_pItemManager.clear(); });
    EXPECT_EQ(textOf(cell(2), "Tag_2"), "0/2");
}

TEST_F(EquipMaking, AnAwakeRequirementIsLeftToTheChooserAndItsPieceKept) {
    openView();
    view->setMakingEquip(31);
    // Cell 5 asks for awake level 2: only 102 meets it, and it fills no other cell.
    EXPECT_TRUE(shown(cell(5), "Requirment"));
    EXPECT_EQ(textOf(cell(5), "Requirment/Item/Level/Enahnce/Num"), "+2");
    EXPECT_FALSE(shown(cell(5), "Item"));
    EXPECT_TRUE(shown(cell(5), "Tip_1"));
    EXPECT_TRUE(shown(cell(5), "Btn_1/Image"));
    EXPECT_EQ(cell(5)->getChildByPath("Btn_1")->getTag(), 2);
    EXPECT_EQ(view->getUsedPieces(), (MakingUsed{{101, 4}}));
    EXPECT_EQ(view->isProducible(), EquipMakingView::EquipmentMissing);
    EXPECT_TRUE(shown(view->getRoot(), "Root/Formula/Back_1"));

    // The main piece previews the product at its awake level with its affixes.
    auto main = piece(102, equiptest::kHelm, 1, 2, 1);
    equiptest::addAffix(main, 7, 30);
    change(3, main);
    view->setEquipMaterial(102, 5);
    Node* product = view->getRoot()->getChildByPath("Root/Formula/Formula_Cell/Cell_1/Item");
    EXPECT_EQ(textOf(product, "Level/Enahnce/Num"), "+2");
    EXPECT_TRUE(shown(view->getRoot(), "Root/Info/Details/Enhance"));
    EXPECT_FALSE(shown(view->getRoot(), "Root/Info/Details/NoAttribute"));
    EXPECT_EQ(textOf(view->getRoot(), "Root/Info/Details/Enhance/Level/Num").substr(0, 2), "2/");
    EXPECT_EQ(view->getUsedPieces(), (MakingUsed{{101, 4}, {102, 5}}));
    EXPECT_TRUE(shown(view->getRoot(), "Root/Formula/Back_2"));
    // A piece placed into a filled cell takes its place.
    view->setEquipMaterial(103, 4);
    EXPECT_EQ(view->getUsedPieces(), (MakingUsed{{102, 5}, {103, 4}}));
    // A piece the store does not hold is not placed.
    view->setEquipMaterial(999, 4);
    EXPECT_EQ(view->getUsedPieces(), (MakingUsed{{102, 5}, {103, 4}}));
}

TEST_F(EquipMaking, ThePlacementTheGreedyWalkRefusedIsComplete) {
    own({piece(101, equiptest::kHelm, 1, 1), piece(102, equiptest::kHelm)});
    openView();
    showTab(3);
    // 101 is kept for the awake cell, so 102 fills cell 5; the player puts 101 into cell 4.
    EXPECT_EQ(view->getUsedPieces(), (MakingUsed{{102, 5}}));
    view->setEquipMaterial(101, 4);
    EXPECT_EQ(view->isProducible(), EquipMakingView::Producible);
    EXPECT_TRUE(shown(view->getRoot(), "Root/Formula/Back_2"));
}

TEST_F(EquipMaking, TheFirstFailingMaterialChoosesTheTip) {
    openView();
    showTab(4);
    struct Case {
        uint64_t recipe;
        std::string tip;
    };
    for (const Case& c : {Case{34, "T120046"}, Case{35, "T120047"}}) {
        view->setMakingEquip(c.recipe);
        press(makeButton());
        EXPECT_EQ(tipText(), c.tip) << c.recipe;
        EXPECT_EQ(makeButton()->getTag(), 1) << c.recipe;
    }
    h.frames(3);
    EXPECT_TRUE(h.sentFrames(10017).empty());
}

TEST_F(EquipMaking, MakeRunsTheEffectThenSendsWhatWasPlaced) {
    openView();
    press(makeButton());
    for (const char* p : {"Root/Particle_31", "Root/Particle_77", "Root/Particle_96"}) {
        auto* particles = view->getRoot()->getChildByPathAs<engine::ParticleSystem>(p);
        ASSERT_NE(particles, nullptr) << p;
        EXPECT_TRUE(particles->isVisible()) << p;
        EXPECT_TRUE(particles->isActive()) << p;
    }
    Node* effect = view->getRoot()->getChildByPath("Root/Formula/FileNode_2");
    EXPECT_TRUE(effect->isVisible());
    ASSERT_EQ(effect->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(makeButton()->getTag(), 0);
    press(makeButton());  // locked
    h.frames(3);
    EXPECT_TRUE(h.sentFrames(10017).empty());  // the effect is still running

    runEffect();
    const auto requests = sent();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].configid(), 30u);
    EXPECT_FALSE(requests[0].has_producenum());
    ASSERT_EQ(requests[0].equipidlist_size(), 2);
    EXPECT_EQ(requests[0].equipidlist(0).equipid(), 101u);
    EXPECT_TRUE(requests[0].equipidlist(0).has_ismain());
    EXPECT_TRUE(requests[0].equipidlist(0).ismain());
    EXPECT_EQ(requests[0].equipidlist(1).equipid(), 102u);
    EXPECT_FALSE(requests[0].equipidlist(1).has_ismain());
    EXPECT_FALSE(effect->isVisible());
    EXPECT_FALSE(shown(view->getRoot(), "Root/Particle_31"));

    h.frames(40);  // 1.5 s: the button may start a make again
    EXPECT_EQ(makeButton()->getTag(), 1);
}

TEST_F(EquipMaking, TheEffectRunsAtOneAndAHalfTimesItsSpeed) {
    openView();
    press(makeButton());
    // 30 frames of 1/60 s at 1.5: ended after 20 frames of 1/60 s, not before 19.
    h.frames(19, 1.f / 60.f);
    EXPECT_TRUE(h.sentFrames(10017).empty());
    h.frames(1, 1.f / 60.f);
    EXPECT_EQ(sent().size(), 1u);
}

TEST_F(EquipMaking, NoEffectNodeSendsNothingAndStillLocks) {
    openView();
    view->getRoot()->getChildByPath("Root/Formula/FileNode_2")->removeFromParent();
    press(makeButton());
    EXPECT_EQ(makeButton()->getTag(), 0);
    EXPECT_TRUE(h.logs.contains("no making effect"));
    h.frames(20);
    EXPECT_TRUE(h.sentFrames(10017).empty());
}

TEST_F(EquipMaking, ARecipeReShownDuringTheEffectDoesNotChangeTheRequest) {
    openView();
    press(makeButton());
    // A lower helm arrives: the re-show places 100 and 101 now, but 101 and 102 were pressed.
    change(1, piece(100, equiptest::kHelm));
    EXPECT_EQ(view->getUsedPieces(), (MakingUsed{{100, 5}, {101, 4}}));
    runEffect();
    const auto requests = sent();
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_EQ(requests[0].equipidlist_size(), 2);
    EXPECT_EQ(requests[0].equipidlist(0).equipid(), 101u);
    EXPECT_EQ(requests[0].equipidlist(1).equipid(), 102u);
}

TEST_F(EquipMaking, APiecePressedButGoneByTheEndCancelsTheMake) {
    openView();
    press(makeButton());
    change(2, piece(102, equiptest::kHelm));
    runEffect();
    h.frames(3);
    EXPECT_TRUE(h.sentFrames(10017).empty());
    EXPECT_TRUE(h.logs.contains("left the store during the effect"));
    EXPECT_EQ(view->getUsedPieces(), (MakingUsed{{101, 5}, {103, 4}}));
    EXPECT_FALSE(shown(view->getRoot(), "Root/Formula/FileNode_2"));
}

// The result opens for the screen's own make only: a made piece nobody here asked for opens
// nothing, and a screen closed before its answer uses it up, so the reopened screen shows no
// popup for it until its own make's answer comes.
TEST_F(EquipMaking, OnlyTheAnswerToItsOwnMakeOpensTheResult) {
    auto popup = [this] { return view->getChildByName(EquipMakingSuccessView::kClassName); };
    openView();
    change(1, piece(150, equiptest::kCrown, 1, 0), 6);
    EXPECT_EQ(popup(), nullptr) << "nobody asked";
    press(makeButton());
    runEffect();
    ASSERT_EQ(sent().size(), 1u);
    tresk::testsupport::closeAsPress(view);
    openView();
    change(1, piece(151, equiptest::kCrown, 1, 0), 6);
    EXPECT_EQ(popup(), nullptr) << "the closed screen's answer";
    press(makeButton());
    runEffect();
    ASSERT_TRUE(h.waitForSent(10017, 2));
    change(1, piece(152, equiptest::kCrown, 1, 0), 6);
    ASSERT_NE(popup(), nullptr);
}

TEST_F(EquipMaking, ARefusedMakeShowsTheNetworkTip) {
    openView();
    press(makeButton());
    h.disconnect();
    runEffect();
    EXPECT_EQ(tipText(), "T3004");
    EXPECT_TRUE(h.logs.contains("CEquipProduce not sent"));
}

TEST_F(EquipMaking, TheMadeEventOpensTheResultAndTheBackKeyClosesOnlyIt) {
    openView();
    press(makeButton());
    runEffect();
    ASSERT_EQ(sent().size(), 1u);
    change(1, piece(150, equiptest::kCrown, 1, 0), 6);
    auto* popup = dynamic_cast<EquipMakingSuccessView*>(view->getChildByName(EquipMakingSuccessView::kClassName));
    ASSERT_NE(popup, nullptr);
    // The detail filler names the panel after the piece.
    EXPECT_TRUE(shown(popup->getRoot(), "150/Icon/Item/Level"));
    // Set up in its opening: a copy made again from the record shows the same piece.
    tresk::testsupport::expectCopyDrawsAsWindow(popup, view);
    auto onScene = [this](Node* n) {
        const auto& kids = scene->getChildren();
        return std::find(kids.begin(), kids.end(), n) != kids.end();
    };
    h.key(engine::KeyCode::Back);
    EXPECT_EQ(view->getChildByName(EquipMakingSuccessView::kClassName), nullptr);
    EXPECT_TRUE(onScene(view));
    h.key(engine::KeyCode::Back);
    EXPECT_FALSE(onScene(view));
}

TEST_F(EquipMaking, TheResultPopupClosesOnItsEmptyAreaAndShowsAnUnknownPieceAsLaidOut) {
    openView();
    auto* popup = tresk::testsupport::openedInPressOf<EquipMakingSuccessView>(
        view, view, EquipMakingSuccessView::kClassName, 0,
        [](uint64_t piece) {
            EquipMakingSuccessView* made = EquipMakingSuccessView::create();
            if (made != nullptr) made->setEquipmentInfo(piece);
            return made;
        },
        uint64_t{4242});
    ASSERT_NE(popup, nullptr);
    EXPECT_NE(popup->getRoot()->getChildByName("Root"), nullptr);  // not renamed
    EXPECT_FALSE(shown(popup->getRoot(), "Root/Icon/Item/Level"));
    press(popup->getRoot()->getChildByPath("Root/Space"));
    EXPECT_EQ(view->getChildByName(EquipMakingSuccessView::kClassName), nullptr);
}

TEST_F(EquipMaking, TheAddButtonsOpenTheChooserTheBoxOrTheWayToGetTheItem) {
    openView();
    press(cell(4)->getChildByPath("Btn_1"));
    auto* chooser = dynamic_cast<EquipChooseToMakeView*>(view->getChildByName(EquipChooseToMakeView::kClassName));
    ASSERT_NE(chooser, nullptr);
    // The piece of cell 4 is listed and selected, the one of cell 5 is not listed.
    EXPECT_EQ(chooser->getSelected(), 102u);
    // Set up in its opening and from the screen it sits in: a copy made from the record lists the same.
    tresk::testsupport::expectCopyDrawsAsWindow(chooser, view);
    auto candidates = chooser->getCandidates();
    std::sort(candidates.begin(), candidates.end());
    EXPECT_EQ(candidates, (std::vector<uint64_t>{102, 103}));
    tresk::testsupport::closeAsPress(chooser);

    // No boots owned: the box names the quality text of the kind and its name.
    showTab(4);
    view->setMakingEquip(35);
    press(cell(5)->getChildByPath("Btn_1"));
    EXPECT_EQ(view->getChildByName(EquipChooseToMakeView::kClassName), nullptr);
    EXPECT_EQ(confirmText(), "none of T120050 Boots");

    // The ore's button leads to where it is found.
    tresk::testsupport::asPressOf("the box", [&] { PopBoxesManager::Instance()->hideConfirmBox(); });
    setItem(equiptest::kOre, 0);
    view->setMakingEquip(34);
    press(cell(2)->getChildByPath("Btn_1"));
    auto* jump = dynamic_cast<CJumpView*>(view->getChildByName(CJumpView::kClassName));
    ASSERT_NE(jump, nullptr);
    tresk::testsupport::expectCopyDrawsAsWindow(jump, view);
}

class MakingChooser : public EquipMaking {
protected:
    EquipChooseToMakeView* chooseFor(int slot) {
        press(cell(slot)->getChildByPath("Btn_1"));
        auto* c = dynamic_cast<EquipChooseToMakeView*>(view->getChildByName(EquipChooseToMakeView::kClassName));
        EXPECT_NE(c, nullptr);
        return c;
    }
    static Node* row(EquipChooseToMakeView* c, long r) {
        engine::ui::TableViewCell* cell = c->getTable()->cellAtIndex(r);
        return cell != nullptr ? cell->getChildByName("EquipCell") : nullptr;
    }
    EquipChooseToMakeView* c = nullptr;
};

TEST_F(MakingChooser, WithNothingInTheSlotTheLowestIdIsSelected) {
    openView();
    view->setMakingEquip(31);  // cell 5 waits for an awake-2 helm; only 102 qualifies
    auto* c = chooseFor(5);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getCandidates(), (std::vector<uint64_t>{102}));
    EXPECT_EQ(c->getSelected(), 102u);
    // Worn, but the chooser shows no worn mark.
    Node* first = row(c, 0)->getChildByName("Cell_1");
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(shown(first, "Equip"));
    EXPECT_TRUE(shown(first, "Selected_1"));
    EXPECT_FALSE(shown(row(c, 0), "Cell_2"));
    press(c->getRoot()->getChildByPath("Root/Wnd/Details/Btn"));
    EXPECT_EQ(view->getChildByName(EquipChooseToMakeView::kClassName), nullptr);
    EXPECT_EQ(view->getUsedPieces(), (MakingUsed{{101, 4}, {102, 5}}));
}

TEST_F(MakingChooser, SevenCandidatesMakeTwoRowsAndTheFirstIdIsSelected) {
    std::vector<pto::equip::EquipmentInfo> pieces;
    for (uint64_t id = 201; id <= 210; ++id) pieces.push_back(piece(id, equiptest::kHelm));
    own(pieces);
    openView();  // cells 5 and 4 take 201 and 202
    c = chooseFor(5);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getCandidates().size(), 9u);  // all but 202
    EXPECT_EQ(c->getSelected(), 201u);
    change(2, piece(210, equiptest::kHelm));
    change(2, piece(209, equiptest::kHelm));  // gone while the chooser is open
    c->initEquipments();
    EXPECT_EQ(c->numberOfCellsInTableView(c->getTable()), 2);
    EXPECT_TRUE(shown(row(c, 1), "Cell_1"));
    EXPECT_TRUE(shown(row(c, 1), "Cell_2"));
    EXPECT_TRUE(shown(row(c, 1), "Cell_3"));
    EXPECT_FALSE(shown(row(c, 1), "Cell_4"));
}

TEST_F(MakingChooser, APieceGoneWhileOpenIsNeitherShownNorPlaced) {
    openView();
    c = chooseFor(4);
    ASSERT_NE(c, nullptr);
    // The player picks 103, then it leaves the store.
    Node* hot = nullptr;
    for (int i = 1; i <= 2; ++i)
        if (row(c, 0)->getChildByPath("Cell_" + std::to_string(i) + "/Btn_Hot")->getStringTag() == "103")
            hot = row(c, 0)->getChildByPath("Cell_" + std::to_string(i) + "/Btn_Hot");
    ASSERT_NE(hot, nullptr);
    tresk::testsupport::asPressOf(c, [&] { c->onClickEquipNode(hot); });
    EXPECT_EQ(c->getSelected(), 103u);
    change(2, piece(103, equiptest::kHelm));
    c->getTable()->reloadData();
    EXPECT_EQ(c->getCandidates(), (std::vector<uint64_t>{102}));
    EXPECT_FALSE(shown(row(c, 0), "Cell_2"));
    press(c->getRoot()->getChildByPath("Root/Wnd/Details/Btn"));
    EXPECT_EQ(view->getUsedPieces(), (MakingUsed{{101, 5}, {102, 4}}));
}

// The chooser draws what the store holds now, as one opened after the change: a piece that came
// in is offered, the player's pick stays while it is offered, and once no piece is offered the
// details are the panel as laid out, not the last piece's.
TEST_F(MakingChooser, AStoreChangeWhileOpenDrawsAsAChooserOpenedAfterIt) {
    openView();
    c = chooseFor(4);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->getCandidates(), (std::vector<uint64_t>{102, 103}));
    Node* hot = nullptr;
    for (int i = 1; i <= 2; ++i)
        if (row(c, 0)->getChildByPath("Cell_" + std::to_string(i) + "/Btn_Hot")->getStringTag() == "103")
            hot = row(c, 0)->getChildByPath("Cell_" + std::to_string(i) + "/Btn_Hot");
    ASSERT_NE(hot, nullptr);
    tresk::testsupport::asPressOf(c, [&] { c->onClickEquipNode(hot); });
    change(1, piece(104, equiptest::kHelm));
    EXPECT_EQ(std::set<uint64_t>(c->getCandidates().begin(), c->getCandidates().end()),
              (std::set<uint64_t>{102, 103, 104}));
    EXPECT_EQ(c->getSelected(), 103u);
    EXPECT_EQ(c->numberOfCellsInTableView(c->getTable()), 1);
    EXPECT_TRUE(shown(row(c, 0), "Cell_3"));
    // Every helm gone: nothing is offered and nothing of the helm's details is left.
    own({});
    EXPECT_TRUE(c->getCandidates().empty());
    EXPECT_EQ(c->getSelected(), 0u);
    EXPECT_EQ(c->numberOfCellsInTableView(c->getTable()), 0);
    tresk::testsupport::expectCopyDrawsAsWindow(c, view);
    // Two helms back: the screen puts them in cells 5 and 4, and this cell's is offered and
    // selected, drawn as a chooser opened now draws it.
    own({piece(105, equiptest::kHelm), piece(106, equiptest::kHelm)});
    EXPECT_EQ(view->getUsedPieces(), (MakingUsed{{105, 5}, {106, 4}}));
    EXPECT_EQ(c->getCandidates(), (std::vector<uint64_t>{106}));
    EXPECT_EQ(c->getSelected(), 106u);
    tresk::testsupport::expectCopyDrawsAsWindow(c, view);
}

TEST_F(MakingChooser, TheSortButtonAndTheOrders) {
    openView();
    c = chooseFor(4);
    ASSERT_NE(c, nullptr);
    Node* sort = c->getRoot()->getChildByPath("Root/Wnd/Equipment/Btn_Show");
    Node* filter = c->getRoot()->getChildByPath("Root/Wnd/Equipment/FilterView");
    press(sort);
    EXPECT_TRUE(filter->isVisible());
    press(sort);
    EXPECT_FALSE(filter->isVisible());
    press(sort);
    press(filter->getChildByName("Btn_3"));
    EXPECT_EQ(c->getOrder(), 3);
    EXPECT_FALSE(filter->isVisible());
    EXPECT_EQ(sort->getTag(), 0);
    EXPECT_TRUE(shown(filter, "Btn_3/Tag_2"));
    EXPECT_FALSE(shown(filter, "Btn_3/Tag_1"));
    EXPECT_TRUE(shown(filter, "Btn_1/Tag_1"));
    EXPECT_EQ(c->getCandidates().front(), 102u);  // awake level 2 first
}

TEST_F(MakingChooser, OrdersPutPiecesWithoutTheirRowLast) {
    own({piece(1, equiptest::kRing, 1, 1), piece(2, equiptest::kCrown, 1, 3), piece(3, 77, 1, 9),
         piece(4, equiptest::kBoots, 1, 0), piece(5, equiptest::kHelm, 1, 2)});
    struct Case {
        int order;
        std::vector<uint64_t> expected;
    };
    // Positions: crown 1, helm 1, boots 2, ring 3; qualities crown 5, helm 4, boots 3, ring 2.
    for (const Case& k : {Case{1, {0, 0, 4, 1, 3}}, Case{2, {2, 5, 4, 1, 3}}, Case{3, {3, 2, 5, 1, 4}}}) {
        std::vector<uint64_t> ids = {3, 1, 5, 2, 4};
        EquipChooseToMakeView::sortIds(ids, k.order);
        for (size_t i = 0; i < ids.size(); ++i)
            if (k.expected[i] != 0) {
                EXPECT_EQ(ids[i], k.expected[i]) << "order " << k.order << " at " << i;
            }
        if (k.order == 1) {
            EXPECT_EQ(std::set<uint64_t>(ids.begin(), ids.begin() + 2), (std::set<uint64_t>{2, 5}));
        }
    }
}

}  // namespace
