// The compose screen and its result popup on the screen bench: the equipment store fed by
// server frames, the compose request decoded as the server receives it, sounds and analytics
// through the scene manager's slot.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Timeline.h"
#include "engine/media/Particles.h"
#include "platform/DeviceManager.h"
#include "tests/ui/equipment/EquipmentFixture.h"
#include "ui/features/equipment/EquipComposeSuccessView.h"
#include "tests/support/RecordCopy.h"
#include "ui/features/equipment/EquipComposeView.h"

namespace {

using equiptest::kBoots;
using equiptest::kCrown;
using equiptest::kHalo;
using equiptest::kHelm;
using equiptest::piece;
using engine::Node;
using ComposeSelection = std::map<uint64_t, int>;

// Helpers around one open compose screen. openView has to come first, as the helpers read view
// without a check. Pieces are chosen through the screen's own handler, so the selection and the
// drawn slots are tested together.
class EquipCompose : public equiptest::EquipmentTest {
protected:
    EquipComposeView* openView() {
        view = open<EquipComposeView>();
        return view;
    }
    // The list cell's tap target of a piece, or null when it is not on a drawn row.
    Node* hotOf(uint64_t uid) const {
        // Goes through the rows as the table numbers them, five slots a row, and compares the uid
        // kept as text in the button's string tag. Rows without a cell are skipped, and hidden
        // slots too, since the last row may hold fewer than five pieces.
        auto* table = view->getTable();
        for (long r = 0; r < view->numberOfCellsInTableView(table); ++r) {
            engine::ui::TableViewCell* cell = table->cellAtIndex(r);
            if (cell == nullptr) continue;
            for (int k = 1; k <= 5; ++k) {
                Node* slot = cell->getChildByPath("EquipCell/Cell_" + std::to_string(k));
                if (slot != nullptr && slot->isVisible() && slot->getChildByName("Btn_Hot")->getStringTag() == std::to_string(uid))
                    return slot->getChildByName("Btn_Hot");
            }
        }
        return nullptr;
    }
    void choose(uint64_t uid) {
        Node* hot = hotOf(uid);
        // A failed ASSERT leaves only this helper, not the calling test, which goes on with the
        // piece unchosen. Choosing a piece that already has a slot takes it out again.
        ASSERT_NE(hot, nullptr) << uid;
        tresk::testsupport::asPressOf(view, [&] { view->onClickEquipNode(hot); });
    }
    Node* slotItem(int s) const { return view->getRoot()->getChildByPath("Root/Wnd/Composite/Slot_" + std::to_string(s) + "/Item"); }
    std::string slotPiece(int s) const {
        Node* item = slotItem(s);
        return item != nullptr && item->isVisible() ? item->getChildByName("Btn_Hot")->getStringTag() : "";
    }
    void pressCompose() { press(view->getRoot()->getChildByPath("Root/Wnd/Composite/Btn")); }
    std::vector<pto::equip::CEquipCompose> sent(size_t atLeast = 1) {
        // The wait's own outcome is not checked, so callers assert the number of requests. The
        // list holds those sent since the test began, not only the new ones, which the tests with
        // several cases count on.
        h.waitForSent(10005, atLeast);
        return h.sentOf<pto::equip::CEquipCompose>(10005);
    }

    EquipComposeView* view = nullptr;
};

// The list is filtered by how many pieces of a kind are owned. Three helms get in and two crowns
// do not, while the halos stay out although there are three of them.
TEST_F(EquipCompose, KindsOfThreeOrMoreAreListedButNeverQualitySix) {
    own({piece(301, kHelm), piece(302, kHelm), piece(303, kHelm), piece(311, kCrown), piece(312, kCrown),
         piece(321, kHalo), piece(322, kHalo), piece(323, kHalo), piece(399, 77)});
    openView();
    EXPECT_EQ(view->getList(), (std::vector<uint64_t>{301, 302, 303}));
    EXPECT_FALSE(shown(view->getRoot(), "Root/Wnd/Equipment/Empty"));
    change(1, piece(313, kCrown));  // the third crown: crowns come after helms (quality 5 > 4)
    EXPECT_EQ(view->getList(), (std::vector<uint64_t>{301, 302, 303, 311, 312, 313}));
    // One helm less leaves two, so the whole kind drops out of the list and not just the piece
    // that went.
    change(2, piece(301, kHelm));
    EXPECT_EQ(view->getList(), (std::vector<uint64_t>{311, 312, 313}));
    own({});
    change(1, piece(330, kBoots));
    EXPECT_TRUE(view->getList().empty());
    EXPECT_TRUE(shown(view->getRoot(), "Root/Wnd/Equipment/Empty"));
    EXPECT_NE(view->getRoot()->getChildByPath("Root/CoinBar"), nullptr);
}

TEST_F(EquipCompose, SevenPiecesFillARowOfFiveAndOneOfTwo) {
    std::vector<pto::equip::EquipmentInfo> pieces;
    for (uint64_t id = 331; id <= 337; ++id) pieces.push_back(piece(id, kBoots));
    own(pieces);
    openView();
    // Seven pieces at five a row round up to two rows, so the second row has two pieces and its
    // cells 3 to 5 must be hidden.
    ASSERT_EQ(view->numberOfCellsInTableView(view->getTable()), 2);
    Node* second = view->getTable()->cellAtIndex(1)->getChildByName("EquipCell");
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(shown(second, "Cell_" + std::to_string(k)), k <= 2) << k;
    EXPECT_EQ(second->getChildByName("Cell_1")->getTag(), kBoots);
}

TEST_F(EquipCompose, ChoosingFillsTheLowestFreeSlotAndLocksOtherKinds) {
    // Four helms and three boots: the fourth helm is needed to try the full slots, and it puts the
    // first boots at the end of the first row, where the lookup below expects them.
    own({piece(301, kHelm), piece(302, kHelm), piece(303, kHelm), piece(304, kHelm), piece(331, kBoots),
         piece(332, kBoots), piece(333, kBoots)});
    openView();
    choose(301);
    EXPECT_EQ(view->getSelection(), (ComposeSelection{{301, 1}}));
    EXPECT_EQ(slotPiece(1), "301");
    EXPECT_TRUE(shown(view->getRoot(), "Root/Wnd/301"));  // the tips panel, named after its piece
    Node* boots = hotOf(301)->getParent()->getParent()->getChildByName("Cell_5");  // first boots: 5th entry
    ASSERT_NE(boots, nullptr);
    EXPECT_TRUE(shown(boots, "Locked"));
    EXPECT_FALSE(shown(boots, "Btn_Hot"));
    EXPECT_TRUE(shown(hotOf(301)->getParent(), "Selected"));
    // Hiding the button is not enough: the handler is called directly here and has to refuse a
    // locked kind by itself.
    tresk::testsupport::asPressOf(view, [&] { view->onClickEquipNode(boots->getChildByName("Btn_Hot")); });  // a tap that still arrives
    EXPECT_EQ(view->getSelection().size(), 1u);

    choose(302);
    choose(304);
    EXPECT_EQ(view->getSelection(), (ComposeSelection{{301, 1}, {302, 2}, {304, 3}}));
    choose(303);
    EXPECT_EQ(tipText(), "T120010");
    EXPECT_EQ(view->getSelection().size(), 3u);

    choose(302);  // again: out of its slot
    EXPECT_EQ(view->getSelection(), (ComposeSelection{{301, 1}, {304, 3}}));
    EXPECT_EQ(slotPiece(2), "");
    // Out of slot 1 through the slot's own button, then the next choice takes slot 1.
    view->uninstallEquip(slotItem(1)->getChildByName("Btn_Hot"));
    EXPECT_EQ(view->getSelection(), (ComposeSelection{{304, 3}}));
    // Slots 1 and 2 are both free now and only 3 is taken, so this shows that the lowest one is
    // filled, not the one freed first.
    choose(303);
    EXPECT_EQ(view->getSelection(), (ComposeSelection{{303, 1}, {304, 3}}));
}

TEST_F(EquipCompose, AWornPieceTakesTheMainSlot) {
    // The last argument marks 302 as worn. Chosen second, it pushes 301 from slot 1 to slot 2, so
    // the worn piece becomes the main one and is not used up.
    own({piece(301, kHelm), piece(302, kHelm, 1, 0, 2), piece(303, kHelm)});
    openView();
    choose(301);
    const size_t before = view->getRoot()->getNumberOfRunningActions();
    choose(302);
    EXPECT_EQ(view->getSelection(), (ComposeSelection{{301, 2}, {302, 1}}));
    EXPECT_EQ(slotPiece(1), "302");
    EXPECT_EQ(slotPiece(2), "301");
    EXPECT_EQ(view->getRoot()->getNumberOfRunningActions(), before + 2);  // the slot's and the swap's
    choose(303);
    EXPECT_EQ(view->getSelection(), (ComposeSelection{{301, 2}, {302, 1}, {303, 3}}));
}

TEST_F(EquipCompose, UsingUpALevelledPieceAsksFirst) {
    struct Case {
        std::vector<uint64_t> order;
        bool asks;
    };
    // 302 is the levelled piece. Chosen first it is the main piece and is kept, so the second case
    // needs no question; in slot 2 it would be used up, so the other two ask.
    for (const Case& c : {Case{{301, 302, 303}, true}, Case{{302, 301, 303}, false}, Case{{303, 302, 301}, true}}) {
        own({piece(301, kHelm), piece(302, kHelm, 3), piece(303, kHelm)});
        openView();
        for (uint64_t uid : c.order) choose(uid);
        pressCompose();
        EXPECT_EQ(confirmText(), c.asks ? "T120039" : "") << c.order[0];
        EXPECT_EQ(view->isComposing(), !c.asks);
        if (c.asks) {
            // The box names the main piece (the first chosen) in the field its request carries.
            const BoxSubjectNames* named = PopBoxesManager::Instance()->shownConfirmSubject();
            ASSERT_NE(named, nullptr);
            EXPECT_EQ(named->field, "mainequipid");
            EXPECT_EQ(named->id, std::to_string(c.order[0]));
            tresk::testsupport::asPressOf(PopBoxesManager::Instance()->m_pConfirmBox->getRoot(), [&] { PopBoxesManager::Instance()->m_pConfirmBox->onClickSure(nullptr, engine::ui::TouchEventType::Ended); });
            EXPECT_TRUE(view->isComposing());
        }
        // Lets the delayed request go out before the screen closes, since the check after the loop
        // expects one request from each case.
        h.frames(31);
        tresk::testsupport::closeAsPress(view);
    }
    EXPECT_EQ(sent(3).size(), 3u);
}

// The box about using up a levelled piece names the pieces chosen when it opened: a Yes after
// another piece was chosen, or after a sync took one away, composes nothing and logs it.
TEST_F(EquipCompose, TheLevelledPieceBoxsYesComposesThePiecesItAskedAboutOrNothing) {
    struct Case {
        const char* what;
        int meanwhile;  // 0 nothing, 1 another piece chosen, 2 a chosen piece gone in a sync
    };
    const Case cases[] = {{"the same pieces", 0}, {"another piece chosen", 1}, {"a chosen piece gone", 2}};
    // Sent frames pile up over the cases, so this holds the running total: one after the first
    // case, and still one after the other two.
    size_t sends = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        own({piece(301, kHelm), piece(302, kHelm, 3), piece(303, kHelm), piece(304, kHelm)});
        openView();
        for (uint64_t uid : {301, 302, 303}) choose(uid);
        pressCompose();
        ASSERT_EQ(confirmText(), "T120039");
        // 303 goes out and 304 takes its slot, so three pieces are chosen as before. Comparing the
        // number alone would miss the change.
        if (c.meanwhile == 1) {
            choose(303);  // out again
            choose(304);
            ASSERT_EQ(view->getSelection().size(), 3u);
        } else if (c.meanwhile == 2) {
            change(2, piece(303, kHelm));
        }
        const int logged = h.logs.count("the pieces changed while the box was open");
        tresk::testsupport::asPressOf(PopBoxesManager::Instance()->m_pConfirmBox->getRoot(), [&] { PopBoxesManager::Instance()->m_pConfirmBox->onClickSure(nullptr, engine::ui::TouchEventType::Ended); });
        // Longer than the delay before sending, so that a missing request means it was dropped and
        // is not just still waiting.
        h.frames(40);
        if (c.meanwhile == 0) {
            const auto requests = sent(++sends);
            ASSERT_EQ(requests.size(), sends);
            EXPECT_EQ(requests.back().mainequipid(), 301u);
            EXPECT_EQ(std::vector<uint64_t>(requests.back().assitequipids().begin(), requests.back().assitequipids().end()),
                      (std::vector<uint64_t>{302, 303}));
        } else {
            EXPECT_EQ(h.sentFrames(10005).size(), sends);
            EXPECT_GT(h.logs.count("the pieces changed while the box was open"), logged);
        }
        tresk::testsupport::closeAsPress(view);
    }
}

TEST_F(EquipCompose, TheRequestNamesTheSlotOnePieceAsMain) {
    own({piece(301, kHelm), piece(302, kHelm), piece(303, kHelm)});
    openView();
    // Nothing is chosen yet, so this press gives the tip and must not play the compose sound: the
    // check below expects exactly one.
    pressCompose();
    EXPECT_EQ(tipText(), "T120009");
    // 303 is chosen first though its uid is the highest, so the main piece must come from slot 1
    // and not from the order of the uids.
    for (uint64_t uid : {303, 301, 302}) choose(uid);
    pressCompose();
    for (int i = 11; i <= 14; ++i) {
        auto* p = view->getRoot()->getChildByPathAs<engine::ParticleSystem>("Root/Particle_" + std::to_string(i));
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->isVisible() && p->isActive()) << i;
    }
    // The sound goes through the scene manager, which keeps it off when effects are switched off.
    EXPECT_EQ(recorder.sounds, (std::vector<int>{538}));
    // 25 frames stop short of the delay and 6 more go past it, so the request has to leave between
    // the two checks.
    h.frames(25);
    EXPECT_TRUE(h.sentFrames(10005).empty());  // one second first
    h.frames(6);
    const auto requests = sent();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].mainequipid(), 303u);
    EXPECT_EQ(std::vector<uint64_t>(requests[0].assitequipids().begin(), requests[0].assitequipids().end()),
              (std::vector<uint64_t>{301, 302}));
    EXPECT_FALSE(view->isComposing());
}

TEST_F(EquipCompose, ADoubleTapOrARebuildDuringTheDelaySendsTheConfirmedSelectionOnce) {
    own({piece(301, kHelm), piece(302, kHelm), piece(303, kHelm), piece(331, kBoots)});
    openView();
    for (uint64_t uid : {302, 301, 303}) choose(uid);
    pressCompose();
    // The first press has started the delay, so this one must add neither a request nor a sound.
    pressCompose();
    // Another piece changes: the rebuild empties the selection, the request is already taken.
    change(3, piece(331, kBoots, 2));
    EXPECT_TRUE(view->getSelection().empty());
    pressCompose();
    h.frames(40);
    const auto requests = sent();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].mainequipid(), 302u);
    EXPECT_EQ(requests[0].assitequipids_size(), 2);
    EXPECT_EQ(recorder.sounds.size(), 1u);
}

TEST_F(EquipCompose, APieceGoneBeforeTheSendCancelsAndARefusalShowsTheTip) {
    // Four helms, so that with 302 gone three are left and the kind stays in the list for the
    // second attempt.
    own({piece(301, kHelm), piece(302, kHelm), piece(303, kHelm), piece(304, kHelm)});
    openView();
    for (uint64_t uid : {301, 302, 303}) choose(uid);
    pressCompose();
    // The piece goes while the request waits, so the store has to be checked again after the delay
    // and not only at the press.
    change(2, piece(302, kHelm));
    h.frames(40);
    EXPECT_TRUE(h.sentFrames(10005).empty());
    EXPECT_TRUE(h.logs.contains("left the store before the compose"));
    EXPECT_FALSE(view->isComposing());

    for (uint64_t uid : {301, 303, 304}) choose(uid);
    // The line is cut before the press, so the send fails when the delay ends. The selection
    // stays, and the player can try again without choosing anew.
    h.disconnect();
    pressCompose();
    h.frames(40);
    EXPECT_EQ(tipText(), "T3004");
    EXPECT_EQ(view->getSelection().size(), 3u);
}

// The result opens for the screen's own compose: one nobody here asked for opens nothing.
TEST_F(EquipCompose, TheComposeEventOpensTheResultOnTheScreen) {
    own({piece(301, kHelm), piece(302, kHelm), piece(303, kHelm), piece(304, kHelm)});
    openView();
    auto popupOf = [this] {
        return dynamic_cast<EquipComposeSuccessView*>(view->getChildByName(EquipComposeSuccessView::kClassName));
    };
    // Sent with the same 3 and 4 as the real answer below, but before a compose was asked for, so
    // it must not open the popup.
    change(3, piece(305, kCrown, 1), 4);
    EXPECT_EQ(popupOf(), nullptr) << "nobody asked";
    recorder.events.clear();
    for (uint64_t uid : {301, 302, 303}) choose(uid);
    pressCompose();
    h.frames(40);
    // The answer must not come before the request is out, as it would then count as unasked.
    ASSERT_TRUE(h.waitForSent(10005));
    change(3, piece(301, kCrown, 1), 4);
    auto* popup = popupOf();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"FL-Orange_1|"}));
    // Set up in its opening: a copy made again from the record shows the same piece.
    tresk::testsupport::expectCopyDrawsAsWindow(popup, view);
    EXPECT_TRUE(view->getSelection().empty());
}

// Opens the result straight on the scene, without the compose screen, so view stays null here and
// the helpers that use it must not be called.
class ComposeResult : public EquipCompose {
protected:
    // As the compose screen opens its result, in the popup's opening.
    EquipComposeSuccessView* popupFor(uint64_t uid) {
        EquipComposeSuccessView* popup = tresk::testsupport::openedOnScene<EquipComposeSuccessView>(
            scene, EquipComposeSuccessView::kClassName, 0,
            [](uint64_t piece) {
                EquipComposeSuccessView* made = EquipComposeSuccessView::create();
                if (made != nullptr) made->showEquipmentData(piece);
                return made;
            },
            uid);
        EXPECT_NE(popup, nullptr);
        return popup;
    }
    static std::string row(EquipComposeSuccessView* p, int i, const char* side) {
        // Rows count from 1 and side is Old or New. A row that was not filled gives the layout's
        // own text, old or new in small letters, which tells it apart from a filled one.
        return textOf(p->getRoot(), "Root/Wnd/Detail/Cell_" + std::to_string(i) + "/" + side);
    }
};

TEST_F(ComposeResult, NothingIsFilledWithoutThePieceOrItsStateBefore) {
    own({piece(401, kHelm)});
    auto* none = popupFor(401);  // no change seen yet: no state before
    EXPECT_EQ(row(none, 1, "Old"), "old");
    change(3, piece(401, kCrown, 10));
    // The change above left a state before for 401, but 999 is not in the store, so this popup
    // stays unfilled too.
    auto* unknown = popupFor(999);
    EXPECT_EQ(row(unknown, 1, "New"), "new");
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(ComposeResult, TheOldPieceAndTheThreeRows) {
    auto old = piece(401, kHelm, 1, 0, 1);
    equiptest::addAffix(old, 7, 20, true);
    own({old});
    auto composed = piece(401, kCrown, 10, 3);
    equiptest::addAffix(composed, 7, 20, true);
    // This affix is the one the old piece lacks: 7 with 20 is on both, so the third row must pick
    // 7 with 50.
    equiptest::addAffix(composed, 7, 50, true);
    change(3, composed, 4);
    auto* p = popupFor(401);
    Node* oldPanel = p->getRoot()->getChildByPath("Root/Wnd/Equipment/Old");
    for (int q = 1; q <= 6; ++q) EXPECT_EQ(shown(oldPanel, "Quality/" + std::to_string(q)), q == 4) << q;
    EXPECT_EQ(textOf(oldPanel, "Level"), DeviceManager::s_Instance.ReplaceLv(1, "LV."));
    EXPECT_TRUE(shown(oldPanel, "Equip"));
    EXPECT_FALSE(shown(oldPanel, "Level/Enahnce/Num"));  // awake level 0
    EXPECT_FALSE(shown(oldPanel, "Grade"));
    EXPECT_TRUE(shown(oldPanel, "Icon"));
    EXPECT_EQ(textOf(p->getRoot(), "Root/Wnd/Equipment/New/Level/Enahnce/Num"), "+3");
    EXPECT_EQ(row(p, 1, "Old"), "cap 30");
    EXPECT_EQ(row(p, 1, "New"), "cap 40");
    // Level 1 is the minimum plus the addend, level 10 (the setting) the maximum plus it.
    EXPECT_EQ(row(p, 2, "Old"), "Atk 15");
    EXPECT_EQ(row(p, 2, "New"), "Atk 105");
    EXPECT_EQ(row(p, 3, "Old"), "T120012");
    EXPECT_EQ(row(p, 3, "New"), "Atk " + store().getValueStrByAffix(7, 50));
    p->showEquipmentData(401);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"FL-Orange_1|"}));  // once per popup
}

TEST_F(ComposeResult, AnAwakenedOldPieceAndEqualAffixLists) {
    auto old = piece(401, kHelm, 2, 3);
    equiptest::addAffix(old, 7, 20, true);
    equiptest::addAffix(old, 8, 5, true);
    own({old});
    auto composed = piece(401, kHelm, 2, 3);
    // The same two affixes in the other order, so none is new. The row then falls back to the
    // first of the composed piece, 8 with 5, and not to the first of the old one.
    equiptest::addAffix(composed, 8, 5, true);
    equiptest::addAffix(composed, 7, 20, true);
    change(3, composed, 4);
    auto* p = popupFor(401);
    EXPECT_TRUE(shown(p->getRoot(), "Root/Wnd/Equipment/Old/Level/Enahnce/Num"));
    EXPECT_EQ(textOf(p->getRoot(), "Root/Wnd/Equipment/Old/Level/Enahnce/Num"), "+3");
    EXPECT_EQ(row(p, 3, "New"), "Def " + store().getValueStrByAffix(8, 5));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"FL-Purple_1|"}));
    // No upgrade affix at all: the row's new side stays as laid out.
    change(3, piece(401, kBoots, 2), 4);
    auto* bare = popupFor(401);
    EXPECT_EQ(row(bare, 3, "New"), "new");
    EXPECT_EQ(recorder.events.size(), 1u);  // quality 3 reports nothing
}

TEST(ComposeResultValue, TheCurveStaysBetweenItsEnds) {
    // At level 1 the curve gives 10 + 5 = 15 and at the cap 100 + 5 = 105. The growth counts in
    // units of 100000 and fits an exponent: level 4 of 10 is a third of the way, growth 200000
    // squares that to 1/9, and 10 + 90 / 9 + 5 = 25.
    config::equip::EquipBaseConfig::BasePropertyConfig p;
    p.MinValue = 10;
    p.MaxValue = 100;
    p.ExtraValue = 5;
    struct Case {
        uint32_t level;
        std::optional<int> cap;
        int growth;
        uint32_t value;
    };
    // Levels outside the range take the nearer end: 0 gives 15 and 25 gives 105. With the cap
    // missing, or at 1 or less, level 4 gives the maximum. At level 1 a negative growth has no
    // finite result, and the value stops at the largest signed 32-bit number.
    const Case cases[] = {
        {1, 10, 100000, 15},        {10, 10, 100000, 105},  {0, 10, 100000, 15},
        {25, 10, 100000, 105},      {4, 10, 200000, 25},    {4, std::nullopt, 100000, 105},
        {4, 0, 100000, 105},        {4, 1, 100000, 105},    {4, -3, 100000, 105},
        {1, 10, -100000, 2147483647u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EquipComposeSuccessView::propertyValue(p, c.growth, c.level, c.cap), c.value)
            << "level " << c.level << " cap " << c.cap.value_or(-99) << " growth " << c.growth;
    // The result is unsigned, so -50 has to be cut off at 0 before the conversion or it would turn
    // into a huge number.
    p.MinValue = -50;
    p.MaxValue = -10;
    p.ExtraValue = 0;
    EXPECT_EQ(EquipComposeSuccessView::propertyValue(p, 100000, 1, 10), 0u);  // nothing below zero
}

TEST_F(ComposeResult, TheFirstTapSkipsTheIntroAndTheSecondCloses) {
    own({piece(401, kHelm)});
    auto* p = popupFor(401);
    EXPECT_FALSE(p->isAnimationFinished());
    press(p->getRoot()->getChildByPath("Root/Wnd/Space"));
    EXPECT_TRUE(p->isAnimationFinished());
    // A reference to the live list, so the second search sees the popup removed. That search only
    // compares the pointer and does not read the closed popup.
    const auto& kids = scene->getChildren();
    EXPECT_NE(std::find(kids.begin(), kids.end(), p), kids.end());
    press(p->getRoot()->getChildByPath("Root/Wnd/Space"));
    EXPECT_EQ(std::find(kids.begin(), kids.end(), p), kids.end());
}

}  // namespace
