// The pet choice screen, the pet detail popup and the team info panel on the team screen's
// bench: the model and the card store filled by server frames from the loopback server.

#include <algorithm>
#include <functional>

#include "engine/WindowRecord.h"
#include "engine/media/Particles.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "testkit/FreshOpenDraw.h"
#include "tests/support/RecordCopy.h"
#include "tests/petfight/PetTeamFixture.h"
#include "ui/features/petfight/CPetFightingPetChoose.h"
#include "ui/features/petfight/CPetFightingPetInfo.h"
#include "ui/features/petfight/CPetFightingTeamInfo.h"
#include "ui/features/petfight/PetFightAnswer.h"
#include "ui/neighbours/WindowOpening.h"
#include "ui/store/PetFightWidgets.h"

namespace petteam {
namespace {

using Choose = CPetFightingPetChoose;

// One trigger entry of a team: rate, must and other pet indexes.
struct Trigger {
    int rate = 0;
    std::vector<int> must;
    std::vector<int> other;
};

class PetChooseTest : public PetTeamTest {
protected:
    PetChooseTest() {
        for (int id : {90031, 90033, 90035, 90036, 90039, 90040, 90051, 90055, 90060, 90061, 90065, 90066, 94011,
                       94012, 94013, 94014})
            tresk::testsupport::addUiText(id, "T" + std::to_string(id));
        for (int id : {90025, 90030, 90032, 90034, 90037, 90038, 90052, 90056})
            tresk::testsupport::addUiText(id, std::to_string(id) + ":#1");
        heard.hear(Singleton<LogicEventSystem>::ms_Singleton->PVECanPlayAnimForHp, "anim");
    }

    // Pet i's card update makes it the strongest: the pool puts it first.
    void makeStrongest(int i) {
        pto::logic::SEnhance m;
        auto* e = m.mutable_enhanceinfo();
        e->set_uid(static_cast<uint32_t>(pet(i)));
        e->set_level(1);
        e->set_curlevelpourtimes(0);
        e->set_unlocked(true);
        e->set_choosedsite(-1);
        e->set_fightpower(999);
        serverSends(m);
    }

    // Pets 0 .. count-1 owned (level 1), the rest of the fourteen known but not owned; the pool
    // order is the pet order (power 300 - i).
    void own(int count = kPets) {
        pto::logic::SSyncEnhanceInfo m;
        for (int i = 0; i < kPets; ++i) petfightkit::addCard(m, pet(i), 300 - i, i < count ? 1 : 0);
        for (int hero : {kHeroA, kHeroB}) petfightkit::addCard(m, hero);
        serverSends(m);
    }
    // Team 0 with these pets, `unlocked` positions and the trigger entries.
    void team(const std::vector<int>& pets, int unlocked, const std::vector<Trigger>& triggers = {}, int rate = 0) {
        pto::logic::SPetFightArrayInfo m;
        auto* a = m.add_infos();
        a->set_idx(0);
        a->add_heroids(kHeroA);
        for (int p : pets) a->add_petids(pet(p));
        a->set_firstroundpettriggerrate(rate);
        for (const Trigger& t : triggers) {
            auto* e = a->add_firstroundtriggerlist();
            e->set_rate(t.rate);
            for (int p : t.must) e->add_mustpetids(pet(p));
            for (int p : t.other) e->add_otherpetids(pet(p));
        }
        for (int i = 0; i < unlocked; ++i) m.add_unlockpositions(static_cast<uint32_t>(i));
        m.set_useteamidx(0);
        serverSends(m);
    }

    Choose* openChoose(int teamIndex = 0) {
        hub = petfightkit::hubStandIn(scene, 100);
        Choose* s = tresk::testsupport::openedWholeOnScene<Choose>(hub, Choose::kClassName, 0, teamIndex);
        EXPECT_NE(s, nullptr);
        return s;
    }
    bool chooseOpen() const { return hub != nullptr && hub->getChildByName(Choose::kClassName) != nullptr; }

    // Pet 2 in the second row of team 0, with its growth, and its detail popup opened from the row.
    CPetFightingPetInfo* openSecondPetsDetail(Choose*& s) {
        petCard(2, {5, {12, 0, 3, 0}, 2});
        own();
        team({0, 2}, 8);
        growth(2, 1, 0.9f, 3.5f, 0, 0);
        s = openChoose();
        press(teamRow(s, 1)->getChildByName("Btn_Info"));
        return dynamic_cast<CPetFightingPetInfo*>(s->getChildByName(Choose::kPetInfoName));
    }
    static engine::Node* teamRow(Choose* s, int i) {
        engine::ui::TableViewCell* cell = s->getTeamTable()->cellAtIndex(i);
        return cell != nullptr ? cell->getChildByName("Cell") : nullptr;
    }
    static std::vector<std::string> numbers(Choose* s) {
        std::vector<std::string> out;
        for (int i = 0; i < static_cast<int>(s->getTeamPets().size()); ++i)
            if (engine::Node* row = teamRow(s, i)) out.push_back(textOf(row->getChildByName("Num")));
        return out;
    }
    static std::vector<int> teamIds(Choose* s) {
        std::vector<int> out;
        for (const SEnhanceInfoWithConfig* r : s->getTeamPets()) out.push_back(static_cast<int>(r->info.uid()));
        return out;
    }
    static std::vector<int> ids(const std::vector<int>& indexes) {
        std::vector<int> out;
        for (int i : indexes) out.push_back(pet(i));
        return out;
    }
    // A touch at the middle of a node, as the table view reports it for its cell.
    static void touchAt(Choose* s, engine::ui::TableView* table, long row, engine::Node* target) {
        engine::ui::TableViewCell* cell = table->cellAtIndex(row);
        ASSERT_NE(cell, nullptr);
        ASSERT_NE(target, nullptr);
        const engine::Size& size = target->getContentSize();
        engine::Touch touch;
        touch.setTouchInfo(1, target->getParent()->convertToWorldSpace(
                                  target->getPosition() +
                                  engine::Vec2(size.width * (0.5f - target->getAnchorPoint().x),
                                               size.height * (0.5f - target->getAnchorPoint().y))));
        tresk::testsupport::asPressOf(s, [&] { s->tableCellTouched(table, cell, &touch); });
    }
    static void tapPool(Choose* s, int index) {
        engine::ui::TableViewCell* cell = s->getPoolTable()->cellAtIndex(index / Choose::kPerRow);
        ASSERT_NE(cell, nullptr);
        touchAt(s, s->getPoolTable(), index / Choose::kPerRow,
                cell->getChildByPath("Cell/Cell_" + std::to_string(index % Choose::kPerRow + 1) + "/Select"));
    }
    static void tapTeam(Choose* s, int i) { touchAt(s, s->getTeamTable(), i, teamRow(s, i)); }
    size_t saves() { return sent<pto::logic::CSavePetFightArray>().size(); }
    std::vector<int> lastSavedPets() {
        const auto all = sent<pto::logic::CSavePetFightArray>();
        if (all.empty()) return {};
        return {all.back().array().petids().begin(), all.back().array().petids().end()};
    }

    Heard heard;
};

// --- the team rows and the buttons

TEST_F(PetChooseTest, TheSlotBelowTheSelectedPetTakesTheNextNumber) {
    own();
    team({0, 1, 2}, 8);
    Choose* s = openChoose();
    EXPECT_EQ(s->getTeamSelection(), 0);
    EXPECT_EQ(numbers(s), (std::vector<std::string>{"1", "3", "4"}));
    EXPECT_TRUE(nodes::shown(s->getTeamTable()->cellAtIndex(0)->getChildByName("Cell_22")));
    EXPECT_FALSE(nodes::shown(s->getTeamTable()->cellAtIndex(1)->getChildByName("Cell_22")));
    EXPECT_EQ(textOf(node(s->getRoot(), "Root/Team/Title/Num")), "3/8");
    tapTeam(s, 2);
    EXPECT_EQ(s->getTeamSelection(), 2);
    EXPECT_EQ(numbers(s), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(textOf(teamRow(s, 1)->getChildByName("Name")), "pet 1");
    EXPECT_EQ(textOf(teamRow(s, 1)->getChildByName("Power")), "299");
}

// A team and a pool that come back after they were empty (a logout, the syncs after it) have
// their first pets selected, as a screen opened then shows them.
TEST_F(PetChooseTest, ATeamAndAPoolBackAfterEmptyHaveTheirFirstPetsSelected) {
    own();
    team({0, 1, 2}, 8);
    Choose* s = openChoose();
    tapTeam(s, 2);
    ASSERT_EQ(s->getTeamSelection(), 2);
    team({}, 8);
    own(0);
    EXPECT_EQ(s->getTeamSelection(), -1);
    EXPECT_EQ(s->getPoolSelection(), -1);
    own();
    team({0, 1, 2}, 8);
    EXPECT_EQ(s->getTeamSelection(), 0);
    EXPECT_EQ(numbers(s), (std::vector<std::string>{"1", "3", "4"}));
    EXPECT_EQ(s->getPoolSelection(), 0);
    EXPECT_EQ(s->getTeamTable()->getContentOffset().y, s->getTeamTable()->minContainerOffset().y)
        << "the first row at the top";
}

TEST_F(PetChooseTest, InsertAndTakeOffFollowThePoolPetTheTeamAndTheOpenPositions) {
    struct Case {
        int owned;     // pets owned (the pool pet is the last of them)
        bool inTeam;   // the pool pet is in the team
        int teamSize;  // pets in the team
        int unlocked;
        bool insertShown;
        bool takeOffEnabled;
    };
    for (const Case& c : {Case{4, false, 2, 8, true, false}, Case{4, true, 2, 8, false, true},
                          Case{4, true, 1, 8, false, false}, Case{4, false, 3, 3, false, false},
                          Case{4, true, 3, 3, false, true}}) {
        SCOPED_TRACE(testing::Message() << c.inTeam << " " << c.teamSize << " " << c.unlocked);
        own(c.owned);
        const int poolPet = c.owned - 1;
        std::vector<int> pets;
        if (c.inTeam) pets.push_back(poolPet);
        for (int i = 0; static_cast<int>(pets.size()) < c.teamSize; ++i)
            if (i != poolPet) pets.push_back(i);
        team(pets, c.unlocked);
        Choose* s = openChoose();
        tapPool(s, poolPet);
        ASSERT_EQ(s->getPoolSelection(), poolPet);
        engine::Node* insert = node(s->getRoot(), "Root/Pool/Btn_Insert");
        engine::Node* takeOff = node(s->getRoot(), "Root/Pool/Btn_Takeoff");
        EXPECT_EQ(nodes::shown(insert), c.insertShown);
        EXPECT_EQ(nodes::shown(takeOff), !c.insertShown);
        if (!c.insertShown) {
            EXPECT_EQ(enabled(takeOff), c.takeOffEnabled);
            EXPECT_EQ(bright(takeOff), c.takeOffEnabled);
        }
        // The take-off handler refuses the last pet of a team too.
        press(takeOff);
        EXPECT_EQ(s->getTeamPets().size(), static_cast<size_t>(c.teamSize - (c.takeOffEnabled ? 1 : 0)));
        closeAll();
        h.step();
    }
}

// A place unlocked while the screen is up: the team's count of places and the insert button follow
// it, and the team as edited so far stays.
TEST_F(PetChooseTest, AnUnlockedPlaceOpensInsertAndKeepsTheEdits) {
    own(4);
    team({0, 1}, 3);
    Choose* s = openChoose();
    tapPool(s, 3);
    press(node(s->getRoot(), "Root/Pool/Btn_Insert"));
    ASSERT_EQ(s->getTeamPets().size(), 3u);
    tapPool(s, 2);
    ASSERT_FALSE(nodes::shown(node(s->getRoot(), "Root/Pool/Btn_Insert")));
    unlocked(4);
    EXPECT_TRUE(nodes::shown(node(s->getRoot(), "Root/Pool/Btn_Insert")));
    EXPECT_EQ(textOf(node(s->getRoot(), "Root/Team/Title/Num")), "3/4");
    EXPECT_EQ(s->getTeamPets().size(), 3u);
}

TEST_F(PetChooseTest, AnEmptyPoolHidesInsertAndDisablesTakeOff) {
    own(0);
    team({}, 8);
    Choose* s = openChoose();
    EXPECT_EQ(s->getPoolSelection(), -1);
    EXPECT_EQ(s->getTeamSelection(), -1);
    EXPECT_FALSE(nodes::shown(node(s->getRoot(), "Root/Pool/Btn_Insert")));
    EXPECT_FALSE(enabled(node(s->getRoot(), "Root/Pool/Btn_Takeoff")));
    press(node(s->getRoot(), "Root/Pool/Btn_Insert"));
    EXPECT_TRUE(s->getTeamPets().empty());
    EXPECT_FALSE(s->isChanged());
    // The empty team's one row is the insertion slot.
    EXPECT_EQ(s->getTeamTable()->cellAtIndex(0)->getChildByName("Cell")->isVisible(), false);
}

TEST_F(PetChooseTest, InsertGoesAfterTheSelectedPetSelectsItAndScrollsByOneRow) {
    own();
    team({0, 1, 2}, 8);
    Choose* s = openChoose();
    tapTeam(s, 1);
    tapPool(s, 5);
    const float before = s->getTeamTable()->getContentOffset().y;
    const float rowHeight = node(s->getRoot(), "Root/Team/Cell_1")->getContentSize().height;
    press(node(s->getRoot(), "Root/Pool/Btn_Insert"));
    EXPECT_EQ(teamIds(s), ids({0, 1, 5, 2}));
    EXPECT_EQ(s->getTeamSelection(), 2);
    EXPECT_TRUE(s->isChanged());
    const float expected = std::max(before - rowHeight, s->getTeamTable()->minContainerOffset().y);
    EXPECT_FLOAT_EQ(s->getTeamTable()->getContentOffset().y, expected);
    // The pool pet is now marked as used and can come off again.
    EXPECT_TRUE(nodes::shown(s->getPoolTable()->cellAtIndex(0)->getChildByPath("Cell/Cell_6/Use")));
    EXPECT_TRUE(enabled(node(s->getRoot(), "Root/Pool/Btn_Takeoff")));

    // Taking the last pet off clamps the selection.
    tapTeam(s, 3);
    tapPool(s, 2);
    press(node(s->getRoot(), "Root/Pool/Btn_Takeoff"));
    EXPECT_EQ(teamIds(s), ids({0, 1, 5}));
    EXPECT_EQ(s->getTeamSelection(), 2);
}

// An insert into an empty team selects the pet it put there, though the model's redraw inside the
// insert already selected the team's first row.
TEST_F(PetChooseTest, AnInsertIntoAnEmptyTeamSelectsTheInsertedPet) {
    own();
    team({}, 8);
    Choose* s = openChoose();
    ASSERT_EQ(s->getTeamSelection(), -1);
    press(node(s->getRoot(), "Root/Pool/Btn_Insert"));
    ASSERT_EQ(teamIds(s), ids({0}));
    EXPECT_EQ(s->getTeamSelection(), 0);
    EXPECT_TRUE(nodes::shown(teamRow(s, 0)->getChildByName("Select")));
    EXPECT_EQ(numbers(s), (std::vector<std::string>{"1"}));
}

TEST_F(PetChooseTest, ACardUpdateThatReordersThePoolKeepsThePoolPet) {
    own();
    team({0, 1, 2}, 8);
    Choose* s = openChoose();
    tapPool(s, 5);
    ASSERT_EQ(s->getPoolSelection(), 5);
    // Pet 5 becomes the strongest: the pool puts it first.
    makeStrongest(5);
    EXPECT_EQ(s->getPoolSelection(), 0);
    EXPECT_TRUE(nodes::shown(s->getPoolTable()->cellAtIndex(0)->getChildByPath("Cell/Cell_1/Select")));
    EXPECT_FALSE(nodes::shown(s->getPoolTable()->cellAtIndex(0)->getChildByPath("Cell/Cell_6/Select")));
    press(node(s->getRoot(), "Root/Pool/Btn_Insert"));
    EXPECT_EQ(teamIds(s), ids({0, 5, 1, 2}));
}

// A level-up answer rewrites a pet's growth in the card store, whichever window asked for it:
// the pool's pet and the pet panel show it as a screen opened then does.
TEST_F(PetChooseTest, ALevelUpAnswerRedrawsThePoolPetItNames) {
    own();
    team({0, 1, 2}, 8);
    Choose* s = openChoose();
    auto icon = [](Choose* c) { return c->getPoolTable()->cellAtIndex(0)->getChildByPath("Cell/Cell_1/Icon"); };
    ASSERT_EQ(textOf(icon(s)->getChildByName("Level")), "Lv.1");
    pto::logic::SPetLvup m;
    m.set_enhanceuid(s->getPool().at(0)->info.uid());
    m.set_lv(40001);
    m.set_exp(3);
    serverSends(m);
    EXPECT_EQ(textOf(icon(s)->getChildByName("Level")), "Lv.40001");
    Choose* now = openChoose();
    EXPECT_EQ(icon(s)->dumpTree(), icon(now)->dumpTree());
    EXPECT_EQ(node(s->getRoot(), "Root/Pool/PetInfo")->dumpTree(), node(now->getRoot(), "Root/Pool/PetInfo")->dumpTree());
}

// Without a pick, the pool's first is selected at each draw, whichever pet a sync puts first, as
// on a screen opened now; so is the team's first row.
TEST_F(PetChooseTest, WithoutAPickTheFirstPetsStaySelectedAcrossASync) {
    own();
    team({0, 1, 2}, 8);
    Choose* s = openChoose();
    ASSERT_EQ(s->getPoolSelection(), 0);
    makeStrongest(5);
    EXPECT_EQ(s->getPoolSelection(), 0);
    team({2, 0, 1}, 8);
    EXPECT_EQ(s->getTeamSelection(), 0);
    Choose* now = openChoose();
    EXPECT_EQ(now->getPoolSelection(), s->getPoolSelection());
    EXPECT_EQ(now->getTeamSelection(), s->getTeamSelection());
}

TEST_F(PetChooseTest, MovesSwapWithTheNeighbourAndAMoveThatCannotHappenStillCounts) {
    own();
    team({0, 1, 2}, 8);
    Choose* s = openChoose();
    press(node(s->getRoot(), "Root/Team/Btn_Up"));
    EXPECT_EQ(teamIds(s), ids({0, 1, 2}));
    EXPECT_EQ(s->getTeamSelection(), 0);
    EXPECT_TRUE(s->isChanged());
    press(node(s->getRoot(), "Root/Team/Btn_Down"));
    EXPECT_EQ(teamIds(s), ids({1, 0, 2}));
    EXPECT_EQ(s->getTeamSelection(), 1);
    // The first pet up that did not move still saves.
    press(node(s->getRoot(), "Root/Btn_Close"));
    EXPECT_EQ(lastSavedPets(), ids({1, 0, 2}));
}

// A team answer (the server's copy of a save or of the automatic arrangement) replaces the
// model's team while the screen is open: the rows show it and a move moves the selected pet.
TEST_F(PetChooseTest, ATeamAnswerRedrawsTheRowsAndAMoveMovesTheSelectedPet) {
    struct Case {
        const char* what;
        int selected;              // team row tapped before the answer
        std::vector<int> answer;   // the team the server sends
        bool up;                   // the move pressed after it
        std::vector<int> after;    // the team after the move
        int selectionAfter;
    };
    const Case cases[] = {
        {"re-sorted, the pet moves up", 1, {2, 0, 1}, true, {2, 1, 0}, 1},
        {"re-sorted, the pet is first", 2, {2, 0, 1}, true, {2, 0, 1}, 0},
        {"re-sorted, the pet moves down", 0, {1, 0, 2}, false, {1, 2, 0}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        own();
        team({0, 1, 2}, 8);
        Choose* s = openChoose();
        tapTeam(s, c.selected);
        team(c.answer, 8);
        EXPECT_EQ(teamIds(s), ids(c.answer));
        ASSERT_NE(teamRow(s, 0), nullptr);
        EXPECT_EQ(textOf(teamRow(s, 0)->getChildByName("Name")), "pet " + std::to_string(c.answer[0]));
        press(node(s->getRoot(), c.up ? "Root/Team/Btn_Up" : "Root/Team/Btn_Down"));
        EXPECT_EQ(teamIds(s), ids(c.after));
        EXPECT_EQ(s->getTeamSelection(), c.selectionAfter);
        press(node(s->getRoot(), "Root/Btn_Close"));
        EXPECT_EQ(lastSavedPets(), ids(c.after));
        closeAll();
        h.step();
    }
}

// A team the server sent may hold a pet twice: the selected row stays the same one of its rows
// across the redraws a card update, a team answer or a move bring, not the first row of that pet.
TEST_F(PetChooseTest, OfAPetInTheTeamTwiceTheSelectedRowStaysTheOneChosen) {
    struct Case {
        const char* what;
        std::vector<int> team;
        int tapped;
        const char* move;         // a move pressed after the tap, or none
        std::vector<int> answer;  // the team the server sends then; empty: a card update instead
        int selectionAfter;
    };
    const Case cases[] = {
        {"a card update", {0, 3, 0}, 2, nullptr, {}, 2},
        {"the same team again", {0, 0}, 1, nullptr, {0, 0}, 1},
        {"a team with a pet before them", {0, 0}, 1, nullptr, {1, 0, 0}, 2},
        {"one of them left", {0, 0, 1}, 1, nullptr, {1, 0}, 1},
        {"a move down onto its twin", {0, 0, 1}, 0, "Root/Team/Btn_Down", {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        own();
        team(c.team, 8);
        Choose* s = openChoose();
        tapTeam(s, c.tapped);
        ASSERT_EQ(s->getTeamSelection(), c.tapped);
        if (c.move != nullptr) press(node(s->getRoot(), c.move));
        if (c.answer.empty()) makeStrongest(5);
        else team(c.answer, 8);
        EXPECT_EQ(s->getTeamSelection(), c.selectionAfter);
        for (int i = 0; i < static_cast<int>(s->getTeamPets().size()); ++i) {
            engine::Node* row = teamRow(s, i);
            ASSERT_NE(row, nullptr) << "row " << i;
            EXPECT_EQ(nodes::shown(row->getChildByName("Select")), i == c.selectionAfter) << "row " << i;
        }
        closeAll();
        h.step();
    }
}

// A row pick is told by the pet it picked: a screen opened after a team answer reordered the rows
// picks that pet where the rows have it now, and nothing once no row holds it.
TEST_F(PetChooseTest, ARowPickIsToldByThePetItPickedAndMadeAgainWhereverTheRowsHaveIt) {
    own();
    team({0, 3, 1}, 8);
    Choose* s = openChoose();
    tapTeam(s, 1);
    tapPool(s, 2);
    const std::string teamPick = s->meaningOfPress(s->getTeamTable());
    const std::string poolPick = s->meaningOfPress(s->getPoolTable());
    EXPECT_EQ(teamPick, "team pet " + std::to_string(pet(3)) + " 0");
    EXPECT_FALSE(poolPick.empty());
    EXPECT_EQ(s->meaningOfPress(node(s->getRoot(), "Root/Team/Btn_Up")), "");
    team({3, 0, 1}, 8);
    Choose* copy = openChoose();
    ASSERT_NE(copy, s);
    EXPECT_TRUE(tresk::testsupport::asPressOf(copy, [&] { return copy->pressMeaning(teamPick); }));
    EXPECT_EQ(copy->getTeamSelection(), 0);
    team({0, 1}, 8);
    EXPECT_FALSE(tresk::testsupport::asPressOf(copy, [&] { return copy->pressMeaning(teamPick); }));
    EXPECT_FALSE(tresk::testsupport::asPressOf(copy, [&] { return copy->pressMeaning("team pet x"); }));
    closeAll();
    h.step();
}

// An edit press is told by its edit, which a copy makes again its own way. Once the server's team
// came in its place, the window shows that team with the edit's pet still picked, and the press
// stands for that pick alone: a copy opened on the server's team and made to move the pet again
// would show an edit the window no longer has.
TEST_F(PetChooseTest, AnEditPressIsToldByItsEditAndOnceTheServersTeamReplacedItByThePickItLeft) {
    struct Case {
        const char* what;
        std::vector<int> answer;  // the server's team after the edit
        int selectionAfter;
    };
    const Case cases[] = {
        {"the team as before the edit", {0, 1, 2}, 0},
        {"a team with the pet further down", {2, 0, 1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        own();
        team({0, 1, 2}, 8);
        Choose* s = openChoose();
        engine::Node* down = node(s->getRoot(), "Root/Team/Btn_Down");
        press(down);
        const std::string edit = s->meaningOfPress(down);
        EXPECT_EQ(edit.rfind("team edit ", 0), 0u) << edit;
        EXPECT_EQ(s->meaningNow(edit), edit) << "an edit nothing replaced stands";
        team(c.answer, 8);
        EXPECT_EQ(teamIds(s), ids(c.answer));
        EXPECT_EQ(s->getTeamSelection(), c.selectionAfter);
        const std::string now = s->meaningNow(edit);
        EXPECT_EQ(now, "team pet " + std::to_string(pet(0)) + " 0");
        Choose* copy = openChoose();
        ASSERT_NE(copy, s);
        EXPECT_TRUE(tresk::testsupport::asPressOf(copy, [&] { return copy->pressMeaning(now); }));
        EXPECT_EQ(teamIds(copy), teamIds(s));
        EXPECT_EQ(copy->getTeamSelection(), s->getTeamSelection());
        EXPECT_FALSE(copy->isChanged());
        closeAll();
        h.step();
    }
    // An edit made on the server's team stands while an older one is replaced; the edit told is
    // made again on a copy opened on the team it was made on.
    own();
    team({0, 1, 2}, 8);
    Choose* s = openChoose();
    engine::Node* down = node(s->getRoot(), "Root/Team/Btn_Down");
    press(down);
    const std::string first = s->meaningOfPress(down);
    team({2, 0, 1}, 8);
    press(down);
    const std::string second = s->meaningOfPress(down);
    EXPECT_NE(second, first);
    const std::string firstNow = s->meaningNow(first);
    EXPECT_EQ(firstNow, "team pet " + std::to_string(pet(0)) + " 0");
    EXPECT_EQ(s->meaningNow(second), second);
    const std::vector<int> edited = teamIds(s);
    const int selected = s->getTeamSelection();
    closeAll();
    h.step();
    team({2, 0, 1}, 8);
    Choose* copy = openChoose();
    for (const std::string& m : {firstNow, second})
        EXPECT_TRUE(tresk::testsupport::asPressOf(copy, [&] { return copy->pressMeaning(m); })) << m;
    EXPECT_EQ(teamIds(copy), edited);
    EXPECT_EQ(copy->getTeamSelection(), selected);
    closeAll();
    h.step();
    // A card sync that took the inserted pet: the rows show the team without it, as a copy
    // opened now does, and the insert stands for the pick it left.
    own();
    team({0}, 8);
    s = openChoose();
    tapPool(s, 1);
    engine::Node* insert = node(s->getRoot(), "Root/Pool/Btn_Insert");
    press(insert);
    ASSERT_EQ(teamIds(s), ids({0, 1}));
    const std::string inserted = s->meaningOfPress(insert);
    EXPECT_EQ(inserted.rfind("team edit ", 0), 0u) << inserted;
    ownsOnly({0, 2});
    ASSERT_EQ(teamIds(s), ids({0}));
    const std::string left = s->meaningNow(inserted);
    EXPECT_EQ(left, "team pet " + std::to_string(pet(0)) + " 0");
    copy = openChoose();
    EXPECT_TRUE(tresk::testsupport::asPressOf(copy, [&] { return copy->pressMeaning(left); }));
    EXPECT_EQ(teamIds(copy), teamIds(s));
    EXPECT_EQ(copy->getTeamSelection(), s->getTeamSelection());
    closeAll();
    h.step();
    // A press that edited nothing (no pet shown, a team the model does not hold) leaves nothing
    // a copy opened on a team the stores hold now would make again.
    for (const bool known : {true, false}) {
        SCOPED_TRACE(known ? "no pet shown" : "no team held");
        own();
        team({}, 8);
        s = openChoose(known ? 0 : 3);
        // An empty team held takes an insert: only a move edits nothing there.
        for (const char* button : {"Root/Team/Btn_Down", known ? nullptr : "Root/Pool/Btn_Insert"}) {
            if (button == nullptr) continue;
            engine::Node* b = node(s->getRoot(), button);
            press(b);
            EXPECT_FALSE(s->isChanged()) << button;
            const std::string told = s->meaningOfPress(b);
            EXPECT_EQ(told.rfind("team edit 0 ", 0), 0u) << told;
            EXPECT_EQ(s->meaningNow(told), "") << button;
        }
        closeAll();
        h.step();
    }
}

// A copy opened beside the window, on the model as the window's presses left it: each press is
// taken again as told, and one that wrote the model's team (its event fired) by what is left of it
// beside that write. It draws as the window: no edit is made twice, and a move that moved
// nothing is made again harmlessly.
TEST_F(PetChooseTest, ACopyOpenedBesideTheWindowsEditsAndMadeToPressAsToldDrawsAsTheWindow) {
    enum class Do { Pool, Team, Insert, TakeOff, Up, Down };
    struct Press {
        Do what;
        int at = 0;  // the pool pet or team row a tap picks
    };
    struct Case {
        const char* what;
        std::vector<int> team;
        std::vector<Press> presses;
        std::vector<int> edited;  // the team the window shows after its presses
    };
    const Case cases[] = {
        {"an insert, then two moves past the end", {0}, {{Do::Pool, 1}, {Do::Insert}, {Do::Down}, {Do::Down}}, {0, 1}},
        {"an insert, then a move up", {0, 1}, {{Do::Pool, 3}, {Do::Insert}, {Do::Up}}, {3, 0, 1}},
        {"a take-off of the last row's pet", {0, 1, 2}, {{Do::Team, 2}, {Do::Pool, 2}, {Do::TakeOff}}, {0, 1}},
        {"a pool pick between two inserts", {0, 1}, {{Do::Pool, 4}, {Do::Insert}, {Do::Pool, 5}, {Do::Insert}, {Do::Down}},
         {0, 4, 1, 5}},
    };
    heard.hear(Singleton<LogicEventSystem>::ms_Singleton->PVEArrayedChange, "team");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        own();
        team(c.team, 8);
        Choose* s = openChoose();
        struct Told {
            std::string meaning;
            bool wrote = false;
        };
        std::vector<Told> told;
        for (const Press& p : c.presses) {
            const int before = heard.count["team"];
            const engine::Node* by = nullptr;
            switch (p.what) {
                case Do::Pool: tapPool(s, p.at), by = s->getPoolTable(); break;
                case Do::Team: tapTeam(s, p.at), by = s->getTeamTable(); break;
                case Do::Insert: by = node(s->getRoot(), "Root/Pool/Btn_Insert"); break;
                case Do::TakeOff: by = node(s->getRoot(), "Root/Pool/Btn_Takeoff"); break;
                case Do::Up: by = node(s->getRoot(), "Root/Team/Btn_Up"); break;
                case Do::Down: by = node(s->getRoot(), "Root/Team/Btn_Down"); break;
            }
            if (p.what != Do::Pool && p.what != Do::Team) press(const_cast<engine::Node*>(by));
            told.push_back({s->meaningOfPress(by), heard.count["team"] != before});
        }
        ASSERT_EQ(teamIds(s), ids(c.edited));
        Choose* copy = openChoose();
        for (const Told& t : told) {
            std::string now = s->meaningNow(t.meaning);
            if (t.wrote && !now.empty()) now = s->meaningBesideItsWrite(now);
            if (now.empty()) continue;
            // A row pick whose pet a later edit took off has nothing left to pick.
            const bool made = tresk::testsupport::asPressOf(copy, [&] { return copy->pressMeaning(now); });
            EXPECT_TRUE(made || t.meaning.rfind("team edit ", 0) != 0) << t.meaning;
        }
        EXPECT_EQ(teamIds(s), ids(c.edited)) << "the copy's presses edit nothing";
        const std::vector<tresk::testkit::DrawDifference> diffs =
            tresk::testkit::compareDrawn(tresk::testkit::drawnOf(s), tresk::testkit::drawnOf(copy), {});
        for (const tresk::testkit::DrawDifference& d : diffs)
            ADD_FAILURE() << d.path << ": the window '" << d.aged << "', its copy '" << d.fresh << "'";
        closeAll();
        h.step();
    }
}

TEST_F(PetChooseTest, TheInsertAnimationRestartsItsParticlesOnHitAndHidesAtItsEnd) {
    own();
    team({0}, 8);
    Choose* s = openChoose();
    auto* particles = dynamic_cast<engine::ParticleSystem*>(node(s->getRoot(), "Root/Insert_Ani/Particle_1"));
    ASSERT_NE(particles, nullptr);
    particles->stopSystem();
    engine::Node* ani = node(s->getRoot(), "Root/Insert_Ani");
    EXPECT_FALSE(ani->isVisible());
    tapPool(s, 3);
    press(node(s->getRoot(), "Root/Pool/Btn_Insert"));
    EXPECT_TRUE(ani->isVisible());
    EXPECT_FALSE(particles->isActive());
    h.frames(12);
    EXPECT_TRUE(particles->isActive());
    EXPECT_TRUE(ani->isVisible());
    h.frames(30);
    EXPECT_FALSE(ani->isVisible());
}

// --- the pool

TEST_F(PetChooseTest, ThePoolFillsRowsOfSixAndItsTabsFilterByBaseDimension) {
    // Pets 0 to 5 have speed, 6 to 12 defence; nobody has dodge or morale in the base data.
    for (int i = 0; i < kPets; ++i) petCard(i, {5, {i < 6 ? 10.f : 0.f, i >= 6 ? 10.f : 0.f, 0, 0}, 2});
    own(13);
    team({0, 1}, 8);
    growth(2, 0, 0, 0, 5, 0);  // growth does not count for the filter
    Choose* s = openChoose();
    EXPECT_EQ(s->getPool().size(), 13u);
    EXPECT_EQ(s->numberOfCellsInTableView(s->getPoolTable()), 3);
    engine::Node* last = s->getPoolTable()->cellAtIndex(2)->getChildByName("Cell");
    EXPECT_TRUE(nodes::shown(last->getChildByName("Cell_1")));
    for (int k = 2; k <= 6; ++k) EXPECT_FALSE(nodes::shown(last->getChildByName("Cell_" + std::to_string(k))));
    EXPECT_TRUE(nodes::shown(s->getPoolTable()->cellAtIndex(0)->getChildByPath("Cell/Cell_1/Select")));
    EXPECT_TRUE(nodes::shown(s->getPoolTable()->cellAtIndex(0)->getChildByPath("Cell/Cell_2/Use")));
    EXPECT_FALSE(nodes::shown(s->getPoolTable()->cellAtIndex(0)->getChildByPath("Cell/Cell_3/Use")));

    engine::Node* bar = node(s->getRoot(), "Root/TabBar");
    for (int n : {4, 5}) {
        auto* tab = dynamic_cast<engine::ui::Widget*>(bar->getChildByName("Tab_" + std::to_string(n)));
        ASSERT_NE(tab, nullptr);
        EXPECT_FALSE(tab->isEnabled());
        EXPECT_EQ(tab->getColor(), (engine::Color3B{177, 177, 200}));
    }
    EXPECT_TRUE(enabled(bar->getChildByName("Tab_2")));

    tapTeam(s, 1);
    tapPool(s, 4);
    press(bar->getChildByName("Tab_3"));
    EXPECT_EQ(s->getCurrentTab(), 2);
    EXPECT_EQ(s->getPool().size(), 7u);
    EXPECT_EQ(static_cast<int>(s->getPool().front()->info.uid()), pet(6));
    EXPECT_EQ(s->getPoolSelection(), 0);
    EXPECT_EQ(s->getTeamSelection(), 1);
    EXPECT_FALSE(bright(bar->getChildByName("Tab_3")));
    EXPECT_TRUE(bright(bar->getChildByName("Tab_1")));
    // A disabled tab stays so after a tab change.
    EXPECT_FALSE(enabled(bar->getChildByName("Tab_4")));
}

TEST_F(PetChooseTest, ThePetPanelShowsTheSkillTheWholeDimensionsAndThePower) {
    petCard(3, {5, {12, 0, 4, 0}, 2});
    own();
    team({0}, 8);
    growth(3, 1, 0.9f, 0, 0.5f, -0.5f);
    Choose* s = openChoose();
    tapPool(s, 3);
    engine::Node* info = node(s->getRoot(), "Root/Pool/PetInfo");
    EXPECT_EQ(textOf(node(info, "Name")), "pet 3");
    EXPECT_EQ(textOf(node(info, "Scroll/Tips")), "skill 3.1: does 3.1");
    const std::string values[4] = {"12", "0", "4", "0"};
    for (int i = 0; i < 4; ++i) {
        engine::Node* num = node(info, "PetClass/Cell_" + std::to_string(i + 1) + "/Num");
        EXPECT_EQ(textOf(num), values[i]) << i;
        EXPECT_EQ(bright(num), values[i] != "0") << i;
    }
    EXPECT_EQ(textOf(node(info, "Power/Num")), "297");

    // A skill level past the row's list names no skill: the texts are the layout's, none of the
    // pet drawn before; the values still follow the pet.
    growth(4, 7, 0, 0, 0, 0);
    tapPool(s, 4);
    EXPECT_EQ(textOf(node(info, "Scroll/Tips")), "");
    EXPECT_EQ(textOf(node(info, "Name")), "");
    EXPECT_EQ(textOf(node(info, "Power/Num")), "296");
}

// The pet panels of the choice and of the team screen draw the selected pet as the stores hold
// it: a sync that takes its skill level past its row's list leaves no text of the skill drawn
// before, as a screen opened after the sync shows.
TEST_F(PetChooseTest, ThePetPanelsShowNoSkillTextThePetNoLongerHas) {
    const struct {
        const char* name;
        std::function<engine::Node*()> open;  // the screen's root
        const char* panel;
        const char* tips;
    } windows[] = {
        {"the pet choice", [this] { return openChoose()->getRoot(); }, "Root/Pool/PetInfo", "Scroll/Tips"},
        {"the team screen", [this] { return open()->getRoot(); }, "Root/Team/PetInfo", "Tips"},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.name);
        own();
        team({0, 1}, 8);
        growth(0, 1, 0, 0, 0, 0);
        engine::Node* aged = w.open();
        const std::string tips = std::string(w.panel) + "/" + w.tips;
        EXPECT_NE(textOf(node(aged, tips)).find("does 0.1"), std::string::npos) << textOf(node(aged, tips));
        growth(0, 7, 0, 0, 0, 0);
        engine::Node* fresh = w.open();
        EXPECT_EQ(textOf(node(aged, tips)), textOf(node(fresh, tips)));
        std::string named;
        for (const auto& d : tresk::testkit::compareDrawn(tresk::testkit::drawnOf(node(aged, w.panel)),
                                                          tresk::testkit::drawnOf(node(fresh, w.panel)), {}))
            named += "\n  " + d.path + ": the screen '" + d.aged + "', one opened now '" + d.fresh + "'";
        EXPECT_TRUE(named.empty()) << named;
        closeAll();
    }
}

TEST_F(PetChooseTest, TheTipsSumTheTeamAndTheirBackdropHidesThem) {
    for (int i : {0, 1}) petCard(i, {5, {10.f + i, 100, 300, 1}, 2});
    own();
    team({0, 1}, 8);
    Choose* s = openChoose();
    engine::Node* tips = node(s->getRoot(), "Root/PetClassTips");
    EXPECT_TRUE(tips->isVisible());
    EXPECT_FALSE(nodes::shown(node(tips, "Tips")));
    press(node(tips, "Btn_2"));
    EXPECT_TRUE(nodes::shown(node(tips, "Tips")));
    EXPECT_TRUE(nodes::shown(node(tips, "Space")));
    EXPECT_EQ(textOf(node(tips, "Tips/Root/Page_1/Tips_2")), "90032:10");  // 21 x 0.5
    EXPECT_EQ(textOf(node(tips, "Tips/Root/Page_2/Tips_2")), "90034:66");  // 100 x 200 / 300
    EXPECT_TRUE(nodes::shown(node(tips, "Tips/Root/Page_2")));
    EXPECT_FALSE(nodes::shown(node(tips, "Tips/Root/Page_1")));
    press(node(tips, "Space"));
    EXPECT_FALSE(nodes::shown(node(tips, "Tips")));
    EXPECT_FALSE(nodes::shown(node(tips, "Space")));

    // An empty team sums to 0.
    own();
    team({}, 8);
    Choose* empty = openChoose();
    engine::Node* emptyTips = node(empty->getRoot(), "Root/PetClassTips");
    press(node(emptyTips, "Btn_1"));
    EXPECT_EQ(textOf(node(emptyTips, "Tips/Root/Page_1/Tips_2")), "90032:0");
}

// --- saving

TEST_F(PetChooseTest, ClosingSavesOnlyAfterEditsAndAlwaysFiresTheArrowEvent) {
    own();
    team({0, 1}, 8);
    Choose* s = openChoose();
    press(node(s->getRoot(), "Root/Btn_Close"));
    EXPECT_FALSE(chooseOpen());
    EXPECT_EQ(heard.count["anim"], 1);
    EXPECT_EQ(saves(), 0u);

    s = openChoose();
    tapPool(s, 4);
    press(node(s->getRoot(), "Root/Pool/Btn_Insert"));
    press(node(s->getRoot(), "Root/Pool/Btn_Info"));
    EXPECT_EQ(lastSavedPets(), ids({0, 4, 1}));
    EXPECT_FALSE(s->isChanged());
    EXPECT_NE(s->getChildByName(Choose::kTeamInfoName), nullptr);
    press(node(s->getRoot(), "Root/Btn_Close"));
    EXPECT_EQ(saves(), 1u);
    EXPECT_EQ(heard.count["anim"], 2);
}

// Gone with the hub's close, or with the scene that hosts the hub as it is left (the lobby's or
// the pet fighting scene's leave, at a switch or a logout): the edits reach the server once.
TEST_F(PetChooseTest, AScreenGoneWithItsParentSavesItsEditsOnce) {
    for (const bool leave : {false, true}) {
        SCOPED_TRACE(leave ? "the scene's leave" : "the hub's close");
        own();
        team({0, 1}, 8);
        const size_t before = saves();
        Choose* s = openChoose();
        press(node(s->getRoot(), "Root/Team/Btn_Down"));
        if (leave)
            tresk::testsupport::asSceneLeave([&] { scene->removeAllChildren(); });
        else
            tresk::testsupport::closeAsPress(hub);
        hub = nullptr;
        h.step();
        EXPECT_EQ(lastSavedPets(), ids({1, 0}));
        EXPECT_EQ(saves(), before + 1);
    }
}

// Edits the server's team replaced while the screen was open are not sent over it at the close,
// nor at a screen gone with its parent; edits still standing are.
TEST_F(PetChooseTest, EditsATeamAnswerReplacedAreNotSaved) {
    for (const bool viaParent : {false, true}) {
        SCOPED_TRACE(viaParent ? "gone with its parent" : "closed");
        own();
        team({0, 1, 2}, 8);
        Choose* s = openChoose();
        const size_t before = saves();
        press(node(s->getRoot(), "Root/Team/Btn_Down"));
        EXPECT_TRUE(s->isChanged());
        team({2, 1}, 8);
        EXPECT_EQ(teamIds(s), ids({2, 1}));
        if (viaParent) {
            tresk::testsupport::closeAsPress(hub);
            hub = nullptr;
            h.step();
        } else {
            press(node(s->getRoot(), "Root/Btn_Close"));
            EXPECT_FALSE(chooseOpen());
        }
        EXPECT_EQ(saves(), before);
    }
    // An edit made on the answer's team is one of the player's again.
    own();
    team({0, 1, 2}, 8);
    Choose* s = openChoose();
    press(node(s->getRoot(), "Root/Team/Btn_Down"));
    team({2, 1}, 8);
    const size_t before = saves();
    press(node(s->getRoot(), "Root/Team/Btn_Down"));
    const auto edited = teamIds(s);
    press(node(s->getRoot(), "Root/Btn_Close"));
    EXPECT_EQ(saves(), before + 1);
    EXPECT_EQ(lastSavedPets(), edited);
}

// A move that moved nothing still counts as an edit, and a team answer after it replaced no edit
// of the player's: the info press saves the team the model holds at the press, as a screen opened
// on the answer's team and moved alike saves it. An answer that leaves no pet to show leaves no
// row the move could act on, so neither screen has an edit to save.
TEST_F(PetChooseTest, AMoveThatMovedNothingStillSavesAfterATeamAnswer) {
    struct Case {
        const char* what;
        std::vector<int> team;
        const char* move;
        std::vector<int> answer;
        bool saves;
    } cases[] = {
        {"the first pet up", {0, 1, 2}, "Root/Team/Btn_Up", {2, 1}, true},
        {"the only pet up", {0}, "Root/Team/Btn_Up", {2, 1}, true},
        {"an answer emptying the team", {0, 1, 2}, "Root/Team/Btn_Up", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::vector<int>> saved;
        for (const bool answerFirst : {false, true}) {
            own();
            team(answerFirst ? c.answer : c.team, 8);
            Choose* s = openChoose();
            press(node(s->getRoot(), c.move));
            if (!answerFirst) team(c.answer, 8);
            const size_t before = saves();
            press(node(s->getRoot(), "Root/Pool/Btn_Info"));
            EXPECT_EQ(saves(), before + (c.saves ? 1 : 0)) << (answerFirst ? "opened on the answer" : "answered after the move");
            if (c.saves) saved.push_back(lastSavedPets());
            closeAll();
            h.step();
        }
        if (!c.saves) continue;
        ASSERT_EQ(saved.size(), 2u);
        EXPECT_EQ(saved[0], ids(c.answer));
        EXPECT_EQ(saved[0], saved[1]);
    }
}

TEST_F(PetChooseTest, ARefusedSaveShowsTheRefusalKeepsTheScreenAndTheNextCloseSaves) {
    own();
    team({0, 1}, 8);
    Choose* s = openChoose();
    press(node(s->getRoot(), "Root/Team/Btn_Down"));
    h.disconnect();
    press(node(s->getRoot(), "Root/Btn_Close"));
    EXPECT_EQ(tip(), "T3004");
    EXPECT_TRUE(chooseOpen());
    EXPECT_TRUE(s->isChanged());
    EXPECT_EQ(heard.count["anim"], 0);
    ASSERT_TRUE(h.connect());
    press(node(s->getRoot(), "Root/Btn_Close"));
    EXPECT_FALSE(chooseOpen());
    EXPECT_EQ(lastSavedPets(), ids({1, 0}));
    EXPECT_EQ(heard.count["anim"], 1);
}

TEST_F(PetChooseTest, ATeamTheModelDoesNotHoldShowsEmptyAndEditsNothing) {
    own();
    team({0, 1}, 8);
    Choose* s = openChoose(3);
    EXPECT_TRUE(s->getTeamPets().empty());
    press(node(s->getRoot(), "Root/Pool/Btn_Insert"));
    press(node(s->getRoot(), "Root/Team/Btn_Up"));
    EXPECT_FALSE(s->isChanged());
    press(node(s->getRoot(), "Root/Btn_Close"));
    EXPECT_EQ(saves(), 0u);
    EXPECT_EQ(model().team(0)->pets.size(), 2u);
}

// Without a pet row there is nothing to move: the moves make no edit and the close sends no save
// of the team as the server has it.
TEST_F(PetChooseTest, MovesOnATeamShowingNoPetEditNothing) {
    struct Case {
        const char* what;
        std::vector<int> team;
    };
    const Case cases[] = {
        {"an empty team", {}},
        {"pets the card store does not hold", {kPets + 1, kPets + 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        own();
        team(c.team, 8);
        const size_t before = saves();
        Choose* s = openChoose();
        ASSERT_TRUE(s->getTeamPets().empty());
        press(node(s->getRoot(), "Root/Team/Btn_Up"));
        press(node(s->getRoot(), "Root/Team/Btn_Down"));
        EXPECT_FALSE(s->isChanged());
        EXPECT_EQ(s->getTeamSelection(), -1);
        press(node(s->getRoot(), "Root/Btn_Close"));
        EXPECT_FALSE(chooseOpen());
        EXPECT_EQ(saves(), before);
        closeAll();
        h.step();
    }
}

TEST_F(PetChooseTest, TheTeamScreenOpensTheAppsPetChoiceAndItsEditsReachTheServerOnce) {
    own();
    team({0, 1}, 8);
    auto* bench = Neighbour<ui::neighbours::PetFightWindowCalls>::swap(previousWindows);
    petfight::uninstallPetFightWindowAnswer();
    petfight::installPetFightWindowAnswer();
    CPetFightingNewArrayed* teamScreen = open();
    press(node(teamScreen->getRoot(), "Root/Team/Btn_Setup"));
    auto* s = dynamic_cast<Choose*>(teamScreen->getChildByName(Choose::kClassName));
    ASSERT_NE(s, nullptr);
    // Opened whole on the team: a copy made again from its record draws the same.
    tresk::testsupport::expectCopyDrawsAsWindow(s, teamScreen);
    tapPool(s, 7);
    press(node(s->getRoot(), "Root/Pool/Btn_Insert"));
    press(node(s->getRoot(), "Root/Team/Btn_Up"));
    press(node(s->getRoot(), "Root/Btn_Close"));
    EXPECT_EQ(teamScreen->getChildByName(Choose::kClassName), nullptr);
    EXPECT_EQ(saves(), 1u);
    EXPECT_EQ(lastSavedPets(), ids({7, 0, 1}));
    // The team info panel of the team screen is the app's too.
    press(node(teamScreen->getRoot(), "Root/Team/Btn_Info"));
    EXPECT_NE(dynamic_cast<CPetFightingTeamInfo*>(teamScreen->getChildByName(CPetFightingTeamInfo::kClassName)),
              nullptr);
    Neighbour<ui::neighbours::PetFightWindowCalls>::swap(bench);
}

// --- the pet detail popup

TEST_F(PetChooseTest, ThePetDetailShowsWholeValuesTintedByTheBaseAndThePower) {
    Choose* s = nullptr;
    CPetFightingPetInfo* popup = openSecondPetsDetail(s);
    ASSERT_NE(popup, nullptr);
    engine::Node* wnd = node(popup->getRoot(), "Root/Wnd");
    EXPECT_EQ(textOf(node(wnd, "Title")), "pet 2");
    EXPECT_EQ(textOf(node(wnd, "Tips")), "skill 2.1: does 2.1");
    EXPECT_EQ(textOf(node(wnd, "Power")), "90025:298");
    const std::string values[4] = {"12", "3", "3", "0"};
    const bool base[4] = {true, false, true, false};
    for (int i = 0; i < 4; ++i) {
        auto* num = dynamic_cast<engine::ui::Text*>(node(wnd, "PetClass/Cell_" + std::to_string(i + 1) + "/Num"));
        ASSERT_NE(num, nullptr);
        EXPECT_EQ(num->getString(), values[i]) << i;
        EXPECT_EQ(num->getTextColor(), base[i] ? (engine::Color4B{39, 98, 157, 255}) : (engine::Color4B{88, 118, 131, 255}))
            << i;
    }
    const std::string fromChoice = textOf(node(wnd, "Tips")) + textOf(node(wnd, "Power"));

    // The same pet from a touchable pet icon: the app's popup on the running scene at z 999.
    auto* bench = Neighbour<ui::neighbours::PetFightWindowCalls>::swap(previousWindows);
    petfight::uninstallPetFightWindowAnswer();
    petfight::installPetFightWindowAnswer();
    tresk::testsupport::asPressOf(scene, [] { storeview::openPetDetailForDimensional(pet(2)); });
    auto* onScene = dynamic_cast<CPetFightingPetInfo*>(scene->getChildByName(CPetFightingPetInfo::kClassName));
    ASSERT_NE(onScene, nullptr);
    EXPECT_EQ(onScene->getLocalZOrder(), 999);
    engine::Node* w2 = node(onScene->getRoot(), "Root/Wnd");
    EXPECT_EQ(textOf(node(w2, "Tips")) + textOf(node(w2, "Power")), fromChoice);
    press(node(onScene->getRoot(), "Root/Space"));
    EXPECT_EQ(scene->getChildByName(CPetFightingPetInfo::kClassName), nullptr);
    Neighbour<ui::neighbours::PetFightWindowCalls>::swap(bench);
}

// Opened whole on the pet's id, the detail popup made again from its record draws as it does
// after the pet's card and growth changed under it.
TEST_F(PetChooseTest, ThePetDetailsCopyMadeFromItsRecordDrawsAsThePopup) {
    Choose* s = nullptr;
    CPetFightingPetInfo* popup = openSecondPetsDetail(s);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->petId(), pet(2));
    tresk::testsupport::expectCopyDrawsAsWindow(popup, s);
    makeStrongest(2);
    tresk::testsupport::expectCopyDrawsAsWindow(popup, s);
    growth(2, 1, 4.f, 1.f, 2.f, 0);
    tresk::testsupport::expectCopyDrawsAsWindow(popup, s);
}

// The cards cleared under the popup (a logout, a reconnect): it stays on the pet's id and draws
// as a copy opened on that id, its icon and texts as the layout has them; the cards' sync brings
// the pet back into it.
TEST_F(PetChooseTest, ThePetDetailDrawsAsItsCopyWhileItsPetIsGoneAndWhenItIsBack) {
    Choose* s = nullptr;
    CPetFightingPetInfo* popup = openSecondPetsDetail(s);
    ASSERT_NE(popup, nullptr);
    engine::Node* wnd = node(popup->getRoot(), "Root/Wnd");
    ASSERT_FALSE(nodes::shown(node(wnd, "Item/Item/Grade")));
    CEnhanceMgr::Instance()->clear();
    ASSERT_EQ(popup->getParent(), s);
    tresk::testsupport::expectCopyDrawsAsWindow(popup, s);
    const auto layout = CPetFightingPetInfo::create();
    ASSERT_TRUE(layout->initLayer(0));
    for (const char* path : {"Root/Wnd/Title", "Root/Wnd/Power", "Root/Wnd/PetClass/Cell_1/Num"})
        EXPECT_EQ(textOf(node(popup->getRoot(), path)), textOf(node(layout->getRoot(), path))) << path;
    for (const char* path : {"Root/Wnd/Item/Item/Grade", "Root/Wnd/Item/Panel_Star", "Root/Wnd/Item/Level"})
        EXPECT_EQ(nodes::shown(node(popup->getRoot(), path)), nodes::shown(node(layout->getRoot(), path))) << path;
    own();
    EXPECT_EQ(textOf(node(wnd, "Title")), "pet 2");
    tresk::testsupport::expectCopyDrawsAsWindow(popup, s);
}

TEST_F(PetChooseTest, APetWithoutItsDataRowShowsOnlyItsIcon) {
    auto* level = zeph::xconf::TableConfigs::get<config::skill::EnhanceLevelConfig>(kLevelRow + 1);
    ASSERT_NE(level, nullptr);
    const_cast<config::skill::EnhanceLevelConfig*>(level)->HeroConfigId = 1;  // no such data row
    own();
    team({0, 1}, 8);
    auto* popup = tresk::testsupport::openedWholeOnScene<CPetFightingPetInfo>(scene, "", 0, pet(1));
    ASSERT_NE(popup, nullptr);
    const auto layout = CPetFightingPetInfo::create();
    ASSERT_TRUE(layout->initLayer(0));
    for (const char* path : {"Root/Wnd/Title", "Root/Wnd/Tips", "Root/Wnd/Power", "Root/Wnd/PetClass/Cell_1/Num"})
        EXPECT_EQ(textOf(node(popup->getRoot(), path)), textOf(node(layout->getRoot(), path))) << path;
}

// --- the team info panel

class TeamInfoTest : public PetChooseTest {
protected:
    // Skill groups 1, 3, 2, 0 for pets 0..3, 4..7, 8..10, 11..13.
    TeamInfoTest() {
        for (int i = 0; i < kPets; ++i) {
            const int group = i < 4 ? 1 : i < 8 ? 3 : i < 11 ? 2 : 0;
            auto* skill = zeph::xconf::TableConfigs::get<config::petfight::UserPetSkillConfig>(kSkillRow + 10 * i);
            const_cast<config::petfight::UserPetSkillConfig*>(skill)->Param4 = group;
        }
    }
    CPetFightingTeamInfo* openInfo(int teamIndex = 0) {
        auto* p = tresk::testsupport::openedWholeOnScene<CPetFightingTeamInfo>(
            scene, CPetFightingTeamInfo::kClassName, 0, teamIndex);
        EXPECT_NE(p, nullptr);
        return p;
    }
    // Per row: its tag text and the pet ids of its cells (0 for a cell without a record).
    static std::vector<std::pair<std::string, std::vector<int>>> rows(CPetFightingTeamInfo* p) {
        std::vector<std::pair<std::string, std::vector<int>>> out;
        auto* list = dynamic_cast<engine::ui::ListView*>(p->getRoot()->getChildByPath("Root/Page_1/List"));
        if (list == nullptr) return out;
        for (engine::ui::Widget* row : list->getItems()) {
            std::vector<int> pets;
            if (auto* cells = dynamic_cast<engine::ui::ListView*>(row->getChildByName("List")))
                for (engine::ui::Widget* cell : cells->getItems()) pets.push_back(cell->getChildByPath("Icon/Item/Icon")->getTag());
            out.emplace_back(textOf(row->getChildByName("Tag")), pets);
        }
        return out;
    }
};

TEST_F(TeamInfoTest, PagesFollowSkillGroupsAndListEachPetInOneOwnedRow) {
    own(12);  // pets 12 and 13 known, not owned
    team({0, 4}, 8, {{40, {1}, {2}}, {30, {}, {}}, {20, {}, {}}, {10, {12}, {}}}, 55);
    CPetFightingTeamInfo* p = openInfo();
    using Rows = std::vector<std::pair<std::string, std::vector<int>>>;
    EXPECT_EQ(rows(p), (Rows{{"T94011", {pet(1)}}, {"T94012", {pet(2)}}, {"T94013", {pet(0), pet(3)}}}));
    press(node(p->getRoot(), "Root/Page_1/Btn_R"));
    EXPECT_EQ(rows(p), (Rows{{"T94013", ids({4, 5, 6, 7})}}));
    press(node(p->getRoot(), "Root/Page_1/Btn_R"));
    EXPECT_EQ(rows(p), (Rows{{"T94013", ids({8, 9, 10})}}));
    press(node(p->getRoot(), "Root/Page_1/Btn_R"));
    // A pet not owned shows in the last row even when the server lists it.
    EXPECT_EQ(rows(p), (Rows{{"T94011", {pet(12)}}, {"T94013", {pet(11)}}, {"T94014", ids({12, 13})}}));
    EXPECT_FALSE(enabled(node(p->getRoot(), "Root/Page_1/Btn_R")));
    EXPECT_EQ(p->getPage(), 3);
    auto* marker = dynamic_cast<engine::ui::CheckBox*>(node(p->getRoot(), "Root/Page_1/Page/Cell_4"));
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->isSelected());
    EXPECT_EQ(textOf(node(p->getRoot(), "Root/Chance/Tag")), "90030:55");
    EXPECT_EQ(textOf(node(p->getRoot(), "Root/Page_1/Chance/Num")), "10%");
    EXPECT_EQ(textOf(node(p->getRoot(), "Root/Page_1/Chance/Tag")), "T90065");
}

TEST_F(TeamInfoTest, APageWithNoPetsShowsEmptyAndTheLeftButtonStaysOnTheFirstPage) {
    own(4);  // only group 1 pets owned; nobody else known
    pto::logic::SSyncEnhanceInfo none;
    team({0}, 8, {{40, {0}, {}}, {30, {}, {}}, {20, {}, {}}, {10, {}, {}}});
    CPetFightingTeamInfo* p = openInfo();
    press(node(p->getRoot(), "Root/Page_1/Btn_L"));
    EXPECT_EQ(p->getPage(), 0);
    EXPECT_FALSE(nodes::shown(node(p->getRoot(), "Root/Page_1/Empty")));
    EXPECT_FALSE(enabled(node(p->getRoot(), "Root/Page_1/Btn_L")));
    press(node(p->getRoot(), "Root/Page_1/Btn_R"));
    // Page 1: its group's pets are known but not owned (pets 4 to 7), so the page is not empty.
    EXPECT_FALSE(nodes::shown(node(p->getRoot(), "Root/Page_1/Empty")));
    // Forget every pet of group 2: page 2 has nothing at all.
    for (int i = 8; i < 11; ++i) petCard(i, {5, {0, 0, 0, 0}, 0});
    p->synItems();
    press(node(p->getRoot(), "Root/Page_1/Btn_R"));
    EXPECT_TRUE(rows(p).empty());
    EXPECT_TRUE(nodes::shown(node(p->getRoot(), "Root/Page_1/Empty")));
}

TEST_F(TeamInfoTest, TheFiguresComeFromTheTeamsSumsCutTowardsZero) {
    petCard(0, {5, {13, 100, 300, 0}, 1});
    own();
    team({0}, 8, {{40, {}, {}}, {30, {}, {}}, {20, {}, {}}, {10, {}, {}}});
    CPetFightingTeamInfo* p = openInfo();
    engine::Node* page2 = node(p->getRoot(), "Root/Page_2");
    EXPECT_EQ(textOf(node(page2, "Cell_1/Tips_2")), "90032:6");
    EXPECT_EQ(textOf(node(page2, "Cell_2/Tips_2")), "90034:50");
    EXPECT_EQ(textOf(node(page2, "Cell_3/Tips_2")), "90037:75");
    EXPECT_EQ(textOf(node(page2, "Cell_3/Tips_3")), "90038:150");
    EXPECT_TRUE(nodes::shown(node(page2, "Cell_3/Icon_3")));
    EXPECT_EQ(textOf(node(p->getRoot(), "Root/Page_1/Tips")), "90052:6");
    press(node(p->getRoot(), "Root/Page_1/Btn_R"));
    EXPECT_EQ(textOf(node(p->getRoot(), "Root/Page_1/Tips")), "90056:150");
}

// The header and the figures follow the team as the pages do: a panel opened now would show
// them so.
TEST_F(TeamInfoTest, ATeamChangeRedrawsThePagesTheHeaderAndTheFigures) {
    petCard(0, {5, {13, 0, 0, 0}, 1});
    own();
    team({0}, 8, {{40, {1}, {}}, {30, {}, {}}, {20, {}, {}}, {10, {}, {}}}, 55);
    CPetFightingTeamInfo* p = openInfo();
    press(node(p->getRoot(), "Root/Page_1/Btn_R"));
    press(node(p->getRoot(), "Root/Page_1/Btn_L"));
    team({0, 1}, 8, {{70, {2}, {}}, {30, {}, {}}, {20, {}, {}}, {10, {}, {}}}, 90);
    EXPECT_EQ(p->getPage(), 0);
    EXPECT_EQ(rows(p).front().second, std::vector<int>{pet(2)});
    EXPECT_EQ(textOf(node(p->getRoot(), "Root/Page_1/Chance/Num")), "70%");
    EXPECT_EQ(textOf(node(p->getRoot(), "Root/Chance/Tag")), "90030:90");
    // Without the first pet the summed speed is gone from the figures.
    team({1}, 8, {{70, {2}, {}}, {30, {}, {}}, {20, {}, {}}, {10, {}, {}}}, 90);
    EXPECT_EQ(textOf(node(p->getRoot(), "Root/Page_2/Cell_1/Tips_2")), "90032:0");
}

// The choice's info button opens the panel on its team's index: a panel made again from the
// record of that opening draws the same team (it was an empty layer, set up after its opening).
TEST_F(TeamInfoTest, APanelMadeAgainFromItsRecordDrawsTheSameTeam) {
    own();
    team({0, 4}, 8, {{40, {1}, {2}}, {30, {}, {}}, {20, {}, {}}, {10, {12}, {}}}, 55);
    Choose* s = openChoose();
    press(node(s->getRoot(), "Root/Pool/Btn_Info"));
    auto* panel = dynamic_cast<CPetFightingTeamInfo*>(s->getChildByName(Choose::kTeamInfoName));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isWindowRoot());
    const engine::WindowRecord record = *panel->windowRecord();
    auto* again = dynamic_cast<CPetFightingTeamInfo*>(tresk::testsupport::asOpeningOf(
        "CPetFightingTeamInfo", [&] { return ui::neighbours::WindowClasses::again(record, s); }));
    ASSERT_NE(again, nullptr);
    scene->addChild(again);
    ASSERT_NE(again->getRoot(), nullptr) << "an empty layer, not the team's panel";
    EXPECT_FALSE(rows(panel).empty());
    EXPECT_EQ(rows(again), rows(panel));
    for (const char* path : {"Root/Chance/Tag", "Root/Page_1/Chance/Num"})
        EXPECT_EQ(textOf(node(again->getRoot(), path)), textOf(node(panel->getRoot(), path))) << path;
}

// A team the model no longer holds draws empty, as a panel opened on it now would; a full card
// sync that replaces every record leaves it so, and the page buttons still step.
TEST_F(TeamInfoTest, ATeamGoneFromTheModelDrawsEmptyAcrossACardSync) {
    petCard(0, {5, {13, 100, 300, 0}, 1});
    own();
    team({0}, 8, {{40, {1}, {}}, {30, {}, {}}, {20, {}, {}}, {10, {}, {}}}, 55);
    CPetFightingTeamInfo* p = openInfo();
    EXPECT_EQ(textOf(node(p->getRoot(), "Root/Page_1/Chance/Num")), "40%");
    pto::logic::SPetFightArrayInfo noTeams;
    serverSends(noTeams);
    ASSERT_EQ(model().team(0), nullptr);
    own();
    EXPECT_EQ(textOf(node(p->getRoot(), "Root/Page_1/Tips")), "");
    EXPECT_EQ(textOf(node(p->getRoot(), "Root/Page_1/Chance/Num")), "");
    EXPECT_EQ(textOf(node(p->getRoot(), "Root/Chance/Tag")), "90030:0");
    EXPECT_EQ(textOf(node(p->getRoot(), "Root/Page_2/Cell_1/Tips_2")), "90032:0");
    pto::logic::SSyncEnhanceInfo without;
    serverSends(without);
    press(node(p->getRoot(), "Root/Page_1/Btn_R"));
    EXPECT_EQ(p->getPage(), 1);
    EXPECT_EQ(textOf(node(p->getRoot(), "Root/Page_1/Chance/Num")), "");
}

TEST_F(TeamInfoTest, APageTheServerSentNoEntryForShowsNoRateAndOnlyItsOwnLists) {
    own(12);
    team({0}, 8, {{40, {1}, {}}}, 55);
    CPetFightingTeamInfo* p = openInfo();
    EXPECT_EQ(textOf(node(p->getRoot(), "Root/Page_1/Chance/Num")), "40%");
    for (int i = 0; i < 3; ++i) press(node(p->getRoot(), "Root/Page_1/Btn_R"));
    using Rows = std::vector<std::pair<std::string, std::vector<int>>>;
    EXPECT_EQ(rows(p), (Rows{{"T94013", {pet(11)}}, {"T94014", ids({12, 13})}}));
    EXPECT_EQ(textOf(node(p->getRoot(), "Root/Page_1/Chance/Num")), "");
    EXPECT_EQ(textOf(node(p->getRoot(), "Root/Page_1/Tips")), "");
    EXPECT_FALSE(nodes::shown(node(p->getRoot(), "Root/Page_1/Empty")));
}

}  // namespace
}  // namespace petteam
