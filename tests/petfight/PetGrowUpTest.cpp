// The pet growth screen against a loopback server: the grid, its filters and order, the pages,
// the level page's states, the level-up and step-up requests by tap and by hold, the progress
// bar, the answers, the step-up popup and the screen's events.
#include "tests/support/OpenedWindows.h"
#include "tests/support/RecordCopy.h"
#include "tests/petfight/PetGrowUpFixture.h"

#include <fstream>
#include <limits>

#include "engine/media/Particles.h"
#include "engine/media/SpriteFrame.h"
#include "events/LogicEventSystem.h"
#include "ui/features/petfight/CPetFightingIdle.h"
#include "ui/neighbours/PetCalls.h"
#include "testkit/AppWays.h"

namespace petgrowup {
namespace {

std::vector<int> ids(const std::vector<SEnhanceInfoWithConfig*>& list) {
    std::vector<int> out;
    for (const auto* r : list) out.push_back(r != nullptr && r->config != nullptr ? r->config->Id : -1);
    return out;
}

// --- grid, filters, order, pages

TEST_F(PetGrowUpTest, SevenPetsFillTwoRowsAndAnAbsentDimensionDisablesItsTab) {
    cards(std::vector<PetSpec>(7));
    CPetFightingPetGrowUp* s = open();
    ASSERT_NE(s->getTable(), nullptr);
    EXPECT_EQ(s->numberOfCellsInTableView(s->getTable()), 2);
    engine::ui::TableViewCell* second = s->getTable()->cellAtIndex(1);
    ASSERT_NE(second, nullptr);
    for (int slot = 1; slot <= 5; ++slot)
        EXPECT_EQ(node(second, "Cell/Cell_" + std::to_string(slot))->isVisible(), slot <= 2) << slot;

    // No pet has Morale: its tab is disabled and tinted; the others stay usable.
    auto* morale = dynamic_cast<engine::ui::Widget*>(node(s, "Root/TabBar/Tab_5"));
    ASSERT_NE(morale, nullptr);
    EXPECT_FALSE(morale->isEnabled());
    EXPECT_EQ(morale->getColor().r, 177);
    EXPECT_EQ(morale->getColor().g, 177);
    EXPECT_EQ(morale->getColor().b, 200);
    auto* speed = dynamic_cast<engine::ui::Widget*>(node(s, "Root/TabBar/Tab_2"));
    ASSERT_NE(speed, nullptr);
    EXPECT_TRUE(speed->isEnabled());
}

TEST_F(PetGrowUpTest, TheGridOrdersTeamMembersFirstThenPowerThenCardId) {
    struct Case {
        const char* what;
        std::vector<int> powers;
        std::vector<int> team;
        std::vector<int> order;  // pet indexes
    };
    const Case cases[] = {
        {"a member first at equal power", {100, 100, 50, 50}, {1}, {1, 0, 2, 3}},
        {"outside the team the smaller id at equal power", {100, 100, 50, 50}, {}, {0, 1, 2, 3}},
        {"a weaker member before a stronger outsider", {200, 50, 10, 10}, {1}, {1, 0, 2, 3}},
        {"members by power, then outsiders by power", {10, 30, 20, 40}, {0, 2}, {2, 0, 3, 1}},
    };
    for (const Case& c : cases) {
        std::vector<PetSpec> specs;
        for (int p : c.powers) specs.push_back(PetSpec{5, p, {1, 1, 1, 0}, 1});
        cards(specs);
        team(c.team);
        CPetFightingPetGrowUp* s = open();
        std::vector<int> want;
        for (int i : c.order) want.push_back(pet(i));
        EXPECT_EQ(ids(s->getDisplayed()), want) << c.what;
        // The free comparison agrees with the grid, both ways.
        EXPECT_TRUE(sort_for_pet_growth(record(c.order[0]), record(c.order[1]))) << c.what;
        EXPECT_FALSE(sort_for_pet_growth(record(c.order[1]), record(c.order[0]))) << c.what;
        tresk::testsupport::closeAsPress(s);
    }
    EXPECT_TRUE(sort_for_pet_growth(record(0), nullptr));
    EXPECT_FALSE(sort_for_pet_growth(nullptr, record(0)));
}

TEST_F(PetGrowUpTest, TheWishedPetAndThePageTheScreenOpensOn) {
    cards({PetSpec{5, 300, {1, 1, 1, 0}, 1}, PetSpec{5, 200, {1, 1, 1, 0}, 1}, PetSpec{5, 100, {1, 1, 1, 0}, 0}});
    // A card the player has not got: index 0 and the level page.
    CPetFightingPetGrowUp* s = open(0, record(2), 1);
    EXPECT_EQ(s->getSelectedIndex(), 0);
    EXPECT_TRUE(shown(s, "Root/Panel_LevelTab"));
    EXPECT_FALSE(shown(s, "Root/Panel_LifeTab"));
    // The card comes with a sync: the screen is on it and its page, as one opened now is.
    cards({PetSpec{5, 300, {1, 1, 1, 0}, 1}, PetSpec{5, 200, {1, 1, 1, 0}, 1}, PetSpec{5, 100, {1, 1, 1, 0}, 1}});
    CPetFightingPetGrowUp* now = open(0, record(2), 1);
    for (CPetFightingPetGrowUp* screen : {s, now}) {
        EXPECT_EQ(screen->selectedPet(), record(2));
        EXPECT_FALSE(shown(screen, "Root/Panel_LevelTab"));
        EXPECT_TRUE(shown(screen, "Root/Panel_LifeTab"));
    }
    tresk::testsupport::closeAsPress(now);
    tresk::testsupport::closeAsPress(s);
    cards({PetSpec{5, 300, {1, 1, 1, 0}, 1}, PetSpec{5, 200, {1, 1, 1, 0}, 1}, PetSpec{5, 100, {1, 1, 1, 0}, 0}});

    s = open(0, record(1), 1);
    EXPECT_EQ(s->getLeftTab(), 0);
    EXPECT_EQ(s->selectedPet(), record(1));
    EXPECT_FALSE(shown(s, "Root/Panel_LevelTab"));
    EXPECT_TRUE(shown(s, "Root/Panel_LifeTab"));
    EXPECT_FALSE(shown(s, "Root/Panel_Life"));
}

TEST_F(PetGrowUpTest, ASlotTouchSelectsShowsTheLevelPageAndFreesTheButton) {
    cards(std::vector<PetSpec>(3));
    items({{kMaterial, 10}});
    growth(0, {5, 0, 0, 0});
    CPetFightingPetGrowUp* s = open(0, record(0), 1);
    press(upButton(s));
    lvups(1);
    EXPECT_FALSE(s->isReady());  // the answer never comes

    engine::ui::TableViewCell* row = s->getTable()->cellAtIndex(0);
    ASSERT_NE(row, nullptr);
    engine::Node* select = node(row, "Cell/Cell_2/Select");
    const engine::Rect box = select->getBoundingBox();
    engine::Touch t;
    t.setTouchInfo(0, select->getParent()->convertToWorldSpace(
                          engine::Vec2(box.getMidX(), box.getMidY())));
    tresk::testsupport::asPressOf(s, [&] { s->tableCellTouched(s->getTable(), row, &t); });
    EXPECT_EQ(s->getSelectedIndex(), 1);
    EXPECT_TRUE(shown(s, "Root/Panel_LevelTab"));
    EXPECT_TRUE(s->isReady());
    EXPECT_TRUE(node(s->getTable()->cellAtIndex(0), "Cell/Cell_2/Select")->isVisible());
    EXPECT_FALSE(node(s->getTable()->cellAtIndex(0), "Cell/Cell_1/Select")->isVisible());

    // A touch beside every slot's mark changes nothing.
    t.setTouchInfo(0, engine::Vec2(-500, -500));
    tresk::testsupport::asPressOf(s, [&] { s->tableCellTouched(s->getTable(), row, &t); });
    EXPECT_EQ(s->getSelectedIndex(), 1);
}

TEST_F(PetGrowUpTest, ACardSyncThatReordersTheGridKeepsTheSelectedPet) {
    cards({PetSpec{5, 300, {1, 1, 1, 0}, 1}, PetSpec{5, 200, {1, 1, 1, 0}, 1}, PetSpec{5, 100, {1, 1, 1, 0}, 1}});
    items({{kMaterial, 10}});
    CPetFightingPetGrowUp* s = open(0, record(0), 0);
    ASSERT_EQ(s->getSelectedIndex(), 0);
    // The powers turn round: the selected pet goes last.
    cards({PetSpec{5, 100, {1, 1, 1, 0}, 1}, PetSpec{5, 200, {1, 1, 1, 0}, 1}, PetSpec{5, 300, {1, 1, 1, 0}, 1}});
    for (int i = 0; i < 3; ++i) growth(i, {5, 0, 0, 0});
    ASSERT_EQ(ids(s->getDisplayed()), (std::vector<int>{pet(2), pet(1), pet(0)}));
    EXPECT_EQ(s->getSelectedIndex(), 2);
    EXPECT_EQ(s->selectedPet(), record(0));
    EXPECT_TRUE(node(s->getTable()->cellAtIndex(0), "Cell/Cell_3/Select")->isVisible());
    EXPECT_FALSE(node(s->getTable()->cellAtIndex(0), "Cell/Cell_1/Select")->isVisible());
    press(upButton(s));
    const auto sent = lvups(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].enhanceuid(), static_cast<uint32_t>(pet(0)));
}

// The selection is the player's choice by card, kept while a sync takes the pet away and
// selected again when it comes back; without a choice the grid's first is selected, whichever
// pet a sync puts first. Either way the screen shows what one opened then on the same pet shows.
// A slot's touch is told by the pet it chose: a screen opened after a sync moved that pet elsewhere
// in the grid chooses the same pet by it, where the same place holds another; a pet gone is not
// chosen.
TEST_F(PetGrowUpTest, ASlotTouchIsToldByThePetItChose) {
    cards({PetSpec{5, 300, {1, 1, 1, 0}, 1}, PetSpec{5, 200, {1, 1, 1, 0}, 1}, PetSpec{5, 100, {1, 1, 1, 0}, 1}});
    items({{kMaterial, 10}});
    CPetFightingPetGrowUp* s = open(0, record(0), 0);
    engine::ui::TableViewCell* row = s->getTable()->cellAtIndex(0);
    ASSERT_NE(row, nullptr);
    engine::Node* select = node(row, "Cell/Cell_2/Select");
    const engine::Rect box = select->getBoundingBox();
    engine::Touch t;
    t.setTouchInfo(0, select->getParent()->convertToWorldSpace(engine::Vec2(box.getMidX(), box.getMidY())));
    tresk::testsupport::asPressOf(s, [&] { s->tableCellTouched(s->getTable(), row, &t); });
    ASSERT_EQ(s->selectedPet(), record(1));
    const std::string meaning = s->meaningOfPress(row);
    EXPECT_EQ(meaning, "growth pet " + std::to_string(pet(1)));
    EXPECT_EQ(s->meaningOfPress(s->getRoot()), "") << "a press outside the grid is told by its place";
    t.setTouchInfo(0, engine::Vec2(-500, -500));
    tresk::testsupport::asPressOf(s, [&] { s->tableCellTouched(s->getTable(), row, &t); });
    EXPECT_EQ(s->meaningOfPress(row), "") << "a touch beside every slot chose nothing";
    tresk::testsupport::closeAsPress(s);

    // The powers turn round: the second place holds another pet now.
    cards({PetSpec{5, 100, {1, 1, 1, 0}, 1}, PetSpec{5, 300, {1, 1, 1, 0}, 1}, PetSpec{5, 200, {1, 1, 1, 0}, 1}});
    CPetFightingPetGrowUp* again = open(0, record(0), 0);
    ASSERT_NE(again->getDisplayed()[1], record(1));
    ASSERT_TRUE(tresk::testsupport::asPressOf(again, [&] { return again->pressMeaning(meaning); }));
    EXPECT_EQ(again->selectedPet(), record(1));
    EXPECT_TRUE(shown(again, "Root/Panel_LevelTab"));
    EXPECT_FALSE(again->pressMeaning("growth pet 4242")) << "a pet the grid does not list is not chosen";
    EXPECT_EQ(again->selectedPet(), record(1));
    tresk::testsupport::closeAsPress(again);
}

TEST_F(PetGrowUpTest, TheChosenPetOutlivesItsAbsenceAndNoChoiceIsTheGridsFirst) {
    const std::vector<PetSpec> falling = {PetSpec{5, 300}, PetSpec{5, 200}, PetSpec{5, 100}};
    const std::vector<PetSpec> rising = {PetSpec{5, 100}, PetSpec{5, 200}, PetSpec{5, 300}};
    cards(falling);
    CPetFightingPetGrowUp* none = open();
    CPetFightingPetGrowUp* chosen = open(0, record(1), 0);
    ASSERT_EQ(none->selectedPet(), record(0));
    ASSERT_EQ(chosen->selectedPet(), record(1));

    cards(rising);
    EXPECT_EQ(none->selectedPet(), record(2)) << "the first now";
    EXPECT_EQ(none->getSelectedIndex(), 0);
    EXPECT_EQ(chosen->selectedPet(), record(1));

    // Pet 1 leaves the cards and comes back, now first.
    cards({PetSpec{5, 100}, PetSpec{5, 200, {1, 1, 1, 0}, 0}, PetSpec{5, 300}});
    EXPECT_EQ(chosen->selectedPet(), record(2)) << "the first while the chosen is away";
    cards({PetSpec{5, 100}, PetSpec{5, 900}, PetSpec{5, 300}});
    EXPECT_EQ(chosen->selectedPet(), record(1));
    EXPECT_EQ(chosen->getSelectedIndex(), 0);
    EXPECT_EQ(textAt(chosen, "Root/Panel_LevelTab/PetInfo/Name"), "pet 1");
}

// Every store the screen draws redraws it whole: a bag count the step page shows, and a
// dimension an owned pet brings opens its tab again.
TEST_F(PetGrowUpTest, TheBagsCountsAndTheDimensionsOfThePetsRedrawTheScreen) {
    cards({PetSpec{}});
    items({{kMaterial, 10}, {kCostA, 4}, {kCostB, 3}, {kCoin, 800}});
    growth(0, {20, 1, 0, 0});
    CPetFightingPetGrowUp* s = open(0, record(0), 0);
    const std::string costB = "Root/Panel_LevelTab/Panel_Item/Item_2/Cost";
    ASSERT_EQ(textAt(s, costB), "3/6");
    items({{kMaterial, 10}, {kCostA, 4}, {kCostB, 7}, {kCoin, 800}});
    EXPECT_EQ(textAt(s, costB), "7/6");

    auto* morale = dynamic_cast<engine::ui::Widget*>(node(s, "Root/TabBar/Tab_5"));
    ASSERT_NE(morale, nullptr);
    ASSERT_FALSE(morale->isEnabled());
    cards({PetSpec{5, 100, {1, 1, 1, 1}}});
    growth(0, {20, 1, 0, 0});
    EXPECT_TRUE(morale->isEnabled());
    EXPECT_EQ(morale->getColor(), engine::Color3B::white());
    cards({PetSpec{}});
    EXPECT_FALSE(morale->isEnabled());
}

TEST_F(PetGrowUpTest, GradeDecidesTheLifePageAndMemoriesButtons) {
    struct Case {
        int grade;
        bool life, memories;
    };
    const Case cases[] = {{3, false, false}, {4, true, false}, {5, true, false}, {6, true, true}};
    std::vector<PetSpec> specs;
    for (const Case& c : cases) specs.push_back(PetSpec{c.grade, 100, {1, 1, 1, 0}, 1});
    cards(specs);
    for (size_t i = 0; i < std::size(cases); ++i) {
        CPetFightingPetGrowUp* s = open(0, record(static_cast<int>(i)), 0);
        ASSERT_EQ(s->selectedPet(), record(static_cast<int>(i)));
        EXPECT_EQ(shown(s, "Root/Panel_Tab/Btn_2"), cases[i].life) << cases[i].grade;
        EXPECT_EQ(shown(s, "Root/Panel_LifeTab/Btn_Huiyilu"), cases[i].memories) << cases[i].grade;
        // The page buttons switch the pages; a pet below grade 4 has no life page to switch to.
        press(node(s, "Root/Panel_Tab/Btn_2"));
        EXPECT_EQ(shown(s, "Root/Panel_LifeTab"), cases[i].life) << cases[i].grade;
        EXPECT_EQ(shown(s, "Root/Panel_LevelTab"), !cases[i].life) << cases[i].grade;
        press(node(s, "Root/Panel_Tab/Btn_1"));
        EXPECT_TRUE(shown(s, "Root/Panel_LevelTab"));
        tresk::testsupport::closeAsPress(s);
    }
}

// The page chosen is drawn while the selected pet has it: a sync that takes every pet away
// leaves neither page up, and one that brings a graded pet back shows the page chosen again.
TEST_F(PetGrowUpTest, APageIsDrawnOnlyWhileTheSelectedPetHasIt) {
    cards({PetSpec{5, 100, {1, 1, 1, 0}, 1}});
    CPetFightingPetGrowUp* s = open(0, record(0), 0);
    press(node(s, "Root/Panel_Tab/Btn_2"));
    ASSERT_TRUE(shown(s, "Root/Panel_LifeTab"));
    serverSends(pto::logic::SSyncEnhanceInfo());
    EXPECT_FALSE(shown(s, "Root/Panel_LifeTab"));
    EXPECT_FALSE(shown(s, "Root/Panel_LevelTab"));
    EXPECT_FALSE(shown(s, "Root/Panel_Tab/Btn_2"));
    cards({PetSpec{5, 100, {1, 1, 1, 0}, 1}});
    EXPECT_TRUE(shown(s, "Root/Panel_LifeTab"));
    EXPECT_TRUE(shown(s, "Root/Panel_Tab/Btn_2"));
}

TEST_F(PetGrowUpTest, AFilterTabKeepsThePetsOfItsDimension) {
    cards({PetSpec{5, 300, {1, 0, 0, 0}, 1}, PetSpec{5, 200, {0, 1, 0, 0}, 1}, PetSpec{5, 100, {1, 0, 0, 1}, 1}});
    CPetFightingPetGrowUp* s = open(0, record(2), 0);
    EXPECT_EQ(s->getSelectedIndex(), 2);
    struct Case {
        int tab;
        std::vector<int> pets;
    };
    const Case cases[] = {{1, {0, 2}}, {2, {1}}, {3, {}}, {4, {2}}, {0, {0, 1, 2}}};
    for (const Case& c : cases) {
        press(node(s, "Root/TabBar/Tab_" + std::to_string(c.tab + 1)));
        std::vector<int> want;
        for (int i : c.pets) want.push_back(pet(i));
        EXPECT_EQ(ids(s->getDisplayed()), want) << c.tab;
        if (!c.pets.empty()) {
            EXPECT_EQ(s->getSelectedIndex(), 0) << c.tab;
        }
    }
    auto* dodge = dynamic_cast<engine::ui::Widget*>(node(s, "Root/TabBar/Tab_4"));
    ASSERT_NE(dodge, nullptr);
    EXPECT_FALSE(dodge->isEnabled());
}

// --- the level page

TEST_F(PetGrowUpTest, TheLevelPageShowsEachStateOfThePet) {
    struct Case {
        const char* what;
        Growth g;
        bool button, levelTag, rankTag, items, tips1, tips2, tips3, point;
        std::string cost, exp, gain, limit;
    };
    const Case cases[] = {
        {"level", {5, 0, 30, 1}, true, true, false, false, true, false, false, false, "70", "30/100", "+10", "Lv.5/10"},
        {"step, all costs owned", {10, 0, 0, 1}, true, false, true, true, false, true, false, true, "500", "0/500", "+50",
         "Lv.10/10"},
        {"step, a cost short", {20, 1, 0, 0}, true, false, true, true, false, true, false, false, "900", "0/900", "+0",
         "Lv.20/20"},
        {"top", {30, 2, 0, 0}, false, false, true, false, false, false, true, false, "990", "0/990", "+0", "Lv.30/30"},
        // Without a step row the button and tips keep the layout's look.
        {"no step row", {5, 6, 40, 0}, true, true, true, true, true, true, true, false, "<keep>", "40/0", "+0",
         "<keep>"},
    };
    cards(std::vector<PetSpec>(std::size(cases)));
    items({{kMaterial, 10}, {kCostA, 4}, {kCostB, 3}, {kCoin, 800}});
    for (size_t i = 0; i < std::size(cases); ++i) growth(static_cast<int>(i), cases[i].g);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        CPetFightingPetGrowUp* s = open(0, record(static_cast<int>(i)), 0);
        ASSERT_EQ(s->selectedPet(), record(static_cast<int>(i))) << c.what;
        const std::string p = "Root/Panel_LevelTab/";
        EXPECT_EQ(shown(s, p + "Btn_LevelUp"), c.button) << c.what;
        EXPECT_EQ(shown(s, p + "Btn_LevelUp/Tag_Level"), c.levelTag) << c.what;
        EXPECT_EQ(shown(s, p + "Btn_LevelUp/Tag_Rank"), c.rankTag) << c.what;
        EXPECT_EQ(shown(s, p + "Panel_Item/Item_1"), c.items) << c.what;
        EXPECT_EQ(shown(s, p + "Panel_Tips/Tips_1"), c.tips1) << c.what;
        EXPECT_EQ(shown(s, p + "Panel_Tips/Tips_2"), c.tips2) << c.what;
        EXPECT_EQ(shown(s, p + "Panel_Tips/Tips_3"), c.tips3) << c.what;
        EXPECT_EQ(shown(s, "Root/Panel_Tab/Btn_1/Point"), c.point) << c.what;
        if (c.cost != "<keep>") {
            EXPECT_EQ(textAt(s, p + "Btn_LevelUp/Cost/Num"), c.cost) << c.what;
        }
        EXPECT_EQ(textAt(s, p + "Panel_Level/Exp"), c.exp) << c.what;
        EXPECT_EQ(textAt(s, p + "PetClass/Cell_5/NumUp"), c.gain) << c.what;
        EXPECT_EQ(textAt(s, p + "PetClass/Cell_5/Num"), "100") << c.what;
        EXPECT_EQ(textAt(s, p + "PetClass/Cell_1/Num"), "1") << c.what;
        EXPECT_EQ(textAt(s, p + "PetInfo/Name"), "pet " + std::to_string(i)) << c.what;
        if (c.limit != "<keep>") {
            EXPECT_EQ(textAt(s, p + "PetInfo/Level"), c.limit) << c.what;
        }
        if (c.items && c.g.step <= 2) {
            EXPECT_EQ(node(s, p + "Panel_Item/Item_1/Btn")->getTag(), kCostA) << c.what;
            auto* cost = dynamic_cast<engine::ui::Text*>(node(s, p + "Panel_Item/Item_2/Cost"));
            ASSERT_NE(cost, nullptr);
            const bool shortB = c.g.step == 1;
            EXPECT_EQ(cost->getString(), shortB ? "3/6" : "3/3") << c.what;
            EXPECT_EQ(cost->getTextColor().g, shortB ? 0 : 255) << c.what;
        }
        tresk::testsupport::closeAsPress(s);
    }
}

// A sync that moves the shown pet into another state of its growth leaves the level page as a
// screen opened on it then draws it, whatever the page showed before: the state without a step
// row too, whose button, costs and tips are the layout's.
TEST_F(PetGrowUpTest, AGrowthSyncRedrawsTheLevelPageAsAScreenOpenedThen) {
    const Growth level{5, 0, 30, 1}, step{10, 0, 0, 1}, top{30, 2, 0, 0}, noStep{5, 6, 40, 0}, badSkill{5, 0, 30, 7};
    const struct {
        const char* what;
        Growth from, to;
    } cases[] = {
        {"step to no step row", step, noStep}, {"level to no step row", level, noStep}, {"top to no step row", top, noStep},
        {"no step row to step", noStep, step},  {"level to top", level, top},           {"top to level", top, level},
        {"a skill outside the list", level, badSkill},
    };
    cards({PetSpec{}});
    items({{kMaterial, 10}, {kCostA, 4}, {kCostB, 3}, {kCoin, 800}});
    const char* parts[] = {"Btn_LevelUp", "Panel_Item", "Panel_Tips", "Panel_Level/Tips", "Panel_Level/Exp", "PetInfo/Level",
                           "PetInfo/Scroll/Tips"};
    auto drawnOf = [](CPetFightingPetGrowUp* s, const char* part) {
        engine::Node* n = node(s, std::string("Root/Panel_LevelTab/") + part);
        return n != nullptr ? n->dumpTree() : std::string();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        growth(0, c.from);
        CPetFightingPetGrowUp* aged = open(0, record(0), 0);
        growth(0, c.to);
        CPetFightingPetGrowUp* fresh = open(0, record(0), 0);
        for (const char* part : parts) EXPECT_EQ(drawnOf(aged, part), drawnOf(fresh, part)) << part;
        tresk::testsupport::closeAsPress(fresh);
        tresk::testsupport::closeAsPress(aged);
    }
}

// The server's growth values far past an int, or not numbers, show held at the int range.
TEST_F(PetGrowUpTest, TheLevelPageHoldsGrowthValuesPastTheIntRange) {
    cards(std::vector<PetSpec>(1));
    pto::logic::SPetGrowthInfo m;
    auto* g = m.add_petgrowth();
    g->set_enhanceuid(static_cast<uint32_t>(pet(0)));
    g->set_lv(5);
    g->set_step(0);
    g->set_skilllv(1);
    g->set_exp(30);
    g->set_repeatcostnum(0);
    g->set_speed(1e30f);
    g->set_defence(-1e30f);
    g->set_dodge(std::numeric_limits<float>::quiet_NaN());
    g->set_morale(std::numeric_limits<float>::infinity());
    serverSends(m);
    CPetFightingPetGrowUp* s = open(0, record(0), 0);
    const char* want[] = {"2147483647", "-2147483648", "0", "2147483647"};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(textAt(s, "Root/Panel_LevelTab/PetClass/Cell_" + std::to_string(c + 1) + "/Num"), want[c]) << c;
}

// A skill level outside the pet's list names no skill: the description is the layout's, never
// the one of the pet shown before, and the log says why.
TEST_F(PetGrowUpTest, ASkillLevelOutsideTheListShowsNoOtherPetsDescription) {
    cards(std::vector<PetSpec>(2));
    growth(0, {5, 0, 0, 1});
    growth(1, {5, 0, 0, 7});
    CPetFightingPetGrowUp* s = open(0, record(0), 0);
    EXPECT_EQ(textAt(s, "Root/Panel_LevelTab/PetInfo/Scroll/Tips"), "skill 1");
    press(node(s, "Root/TabBar/Tab_1"));
    const int other = s->getDisplayed()[0] == record(1) ? 0 : 1;
    engine::Node* select = node(s->getTable()->cellAtIndex(0), "Cell/Cell_" + std::to_string(other + 1) + "/Select");
    const engine::Rect box = select->getBoundingBox();
    engine::Touch t;
    t.setTouchInfo(0, select->getParent()->convertToWorldSpace(engine::Vec2(box.getMidX(), box.getMidY())));
    tresk::testsupport::asPressOf(s, [&] { s->tableCellTouched(s->getTable(), s->getTable()->cellAtIndex(0), &t); });
    ASSERT_EQ(s->selectedPet(), record(1));
    EXPECT_EQ(textAt(s, "Root/Panel_LevelTab/PetInfo/Scroll/Tips"), "");
    EXPECT_TRUE(h.logs.contains("outside"));
}

// --- requests

TEST_F(PetGrowUpTest, ATapFeedsWhatTheLevelStillNeedsUpToWhatIsOwned) {
    struct Case {
        const char* what;
        int exp, owned;
        int sent;  // -1: nothing
        std::string tip;
    };
    const Case cases[] = {
        {"50 owned", 30, 50, 50, ""},
        {"90 owned", 30, 90, 70, ""},
        {"none owned", 30, 0, -1, "no material"},
        {"at the requirement", 100, 50, -1, ""},
    };
    cards({PetSpec{}});
    size_t count = 0;
    for (const Case& c : cases) {
        growth(0, {5, 0, c.exp, 0});
        items({{kMaterial, c.owned}});
        MessageTip::deinit();
        CPetFightingPetGrowUp* s = open(0, record(0), 0);
        press(upButton(s));
        flush();
        auto sent = lvups();
        if (c.sent >= 0) {
            ASSERT_EQ(sent.size(), ++count) << c.what;
            const auto& m = sent.back();
            EXPECT_EQ(m.enhanceuid(), static_cast<uint32_t>(pet(0))) << c.what;
            ASSERT_EQ(m.material_size(), 1) << c.what;
            EXPECT_EQ(m.material(0).itemid(), static_cast<uint32_t>(kMaterial)) << c.what;
            EXPECT_EQ(m.material(0).itemnum(), static_cast<uint32_t>(c.sent)) << c.what;
            EXPECT_FALSE(s->isReady()) << c.what;
        } else {
            EXPECT_EQ(sent.size(), count) << c.what;
            EXPECT_TRUE(s->isReady()) << c.what;
        }
        EXPECT_EQ(tip(), c.tip) << c.what;
        tresk::testsupport::closeAsPress(s);
    }
}

TEST_F(PetGrowUpTest, AStepUpNeedsAllThreeCosts) {
    cards({PetSpec{}});
    growth(0, {10, 0, 0, 0});
    items({{kCostA, 2}, {kCostB, 3}, {kCoin, 500}});
    CPetFightingPetGrowUp* s = open(0, record(0), 0);
    press(upButton(s));
    auto sent = stepups(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].enhanceuid(), static_cast<uint32_t>(pet(0)));
    EXPECT_FALSE(s->isReady());
    tresk::testsupport::closeAsPress(s);

    // Coins short and no store offer: the tip.
    items({{kCoin, 499}});
    s = open(0, record(0), 0);
    press(upButton(s));
    EXPECT_EQ(tip(), "no step");
    EXPECT_TRUE(s->isReady());
    tresk::testsupport::closeAsPress(s);

    // A step row of two costs: the button does nothing.
    items({{kCoin, 500}});
    step(0)->Costs.pop_back();
    MessageTip::deinit();
    s = open(0, record(0), 0);
    press(upButton(s));
    flush();
    EXPECT_EQ(stepups().size(), 1u);
    EXPECT_EQ(tip(), "");
    EXPECT_EQ(textAt(s, "Root/Panel_LevelTab/Panel_Level/Exp"), "0/0");

    // At the last step: the tip.
    growth(0, {30, 2, 0, 0});
    tresk::testsupport::asRedrawOf(s, [s] { s->freshPetInfo(false); });
    tresk::testsupport::asPressOf(s, [s] { s->upLevelOrStep(-1); });
    EXPECT_EQ(tip(), "no step");
}

TEST_F(PetGrowUpTest, ARefusedSendShowsTheNetworkTipAndKeepsTheButtonAlive) {
    cards({PetSpec{}});
    growth(0, {5, 0, 30, 0});
    items({{kMaterial, 50}});
    interval(100);
    CPetFightingPetGrowUp* s = open(0, record(0), 0);
    h.disconnect();
    press(upButton(s));
    EXPECT_EQ(tip(), "not sent");
    EXPECT_TRUE(s->isReady());

    // A hold stops at its first refusal.
    touch(upButton(s), TouchEventType::Began);
    run(1.0f);
    EXPECT_FALSE(s->isScheduled(CPetFightingPetGrowUp::kHoldKey));
    EXPECT_TRUE(s->isReady());
    const int refusals = h.logs.count("not sent");
    touch(upButton(s), TouchEventType::Ended);
    EXPECT_EQ(h.logs.count("not sent"), refusals);
}

TEST_F(PetGrowUpTest, ALevelUpWhoseAnswerWentWithTheConnectionFreesTheButton) {
    cards({PetSpec{}});
    growth(0, {5, 0, 30, 0});
    items({{kMaterial, 50}});
    CPetFightingPetGrowUp* s = open(0, record(0), 0);
    press(upButton(s));
    size_t asks = 1;
    ASSERT_EQ(lvups(asks).size(), asks);
    ASSERT_FALSE(s->isReady());
    for (bool serverHangsUp : {false, true}) {
        SCOPED_TRACE(serverHangsUp ? "server hangs up" : "client closes");
        ASSERT_TRUE(h.loseConnection(serverHangsUp));
        ASSERT_TRUE(h.connect());
        EXPECT_TRUE(s->isReady());
        press(upButton(s));
        auto sent = lvups(++asks);
        ASSERT_EQ(sent.size(), asks);
        EXPECT_EQ(sent.back().enhanceuid(), static_cast<uint32_t>(pet(0)));
        EXPECT_FALSE(s->isReady());
    }
}

TEST_F(PetGrowUpTest, HoldingRepeatsOneRequestAtATimeAfterTheThreshold) {
    cards({PetSpec{}});
    growth(0, {5, 0, 0, 0});
    items({{kMaterial, 1000}});

    // I = 1.0: a tap shorter than 1.2 s sends once, on release.
    CPetFightingPetGrowUp* s = open(0, record(0), 0);
    EXPECT_FLOAT_EQ(s->getRepeatInterval(), 1.f);
    touch(upButton(s), TouchEventType::Began);
    run(1.1f);
    flush();
    EXPECT_TRUE(lvups().empty());
    touch(upButton(s), TouchEventType::Ended);
    EXPECT_EQ(lvups(1).size(), 1u);
    answerLevel(0, 5, 10);

    // The first tick near 1.2 s sends; its release, after the answer, sends nothing more.
    touch(upButton(s), TouchEventType::Began);
    run(1.1f);
    flush();
    EXPECT_EQ(lvups().size(), 1u);
    run(0.15f);
    EXPECT_EQ(lvups(2).size(), 2u);
    answerLevel(0, 5, 20);
    EXPECT_TRUE(s->isReady());
    touch(upButton(s), TouchEventType::Ended);
    flush();
    EXPECT_EQ(lvups().size(), 2u);

    // A cancelled touch sends nothing.
    touch(upButton(s), TouchEventType::Began);
    touch(upButton(s), TouchEventType::Canceled);
    flush();
    EXPECT_EQ(lvups().size(), 2u);
    EXPECT_FALSE(s->isScheduled(CPetFightingPetGrowUp::kHoldKey));
    tresk::testsupport::closeAsPress(s);

    // 100 ms: ticks every 0.3 s; 0.3 and exactly 0.6 s of hold do not pass, 0.9 s does.
    interval(100);
    s = open(0, record(0), 0);
    touch(upButton(s), TouchEventType::Began);
    run(0.62f);
    flush();
    EXPECT_EQ(lvups().size(), 2u);
    run(0.3f);
    EXPECT_EQ(lvups(3).size(), 3u);
    // No second request while the first waits.
    run(0.9f);
    flush();
    EXPECT_EQ(lvups().size(), 3u);
    answerLevel(0, 5, 30);
    run(0.31f);
    EXPECT_EQ(lvups(4).size(), 4u);
    touch(upButton(s), TouchEventType::Ended);
    flush();
    EXPECT_EQ(lvups().size(), 4u);
}

TEST_F(PetGrowUpTest, TheStepLimitReachedDuringAHoldEndsIt) {
    cards({PetSpec{}});
    growth(0, {9, 0, 50, 0});
    items({{kMaterial, 1000}, {kCostA, 2}, {kCostB, 3}, {kCoin, 500}});
    interval(100);
    CPetFightingPetGrowUp* s = open(0, record(0), 0);
    touch(upButton(s), TouchEventType::Began);
    run(0.95f);
    ASSERT_EQ(lvups(1).size(), 1u);
    EXPECT_EQ(lvups()[0].material(0).itemnum(), 50u);
    answerLevel(0, 10, 0);
    EXPECT_FALSE(s->isScheduled(CPetFightingPetGrowUp::kHoldKey));
    EXPECT_FALSE(s->isTapPending());
    run(1.0f);
    touch(upButton(s), TouchEventType::Ended);
    flush();
    EXPECT_EQ(lvups().size(), 1u);
    EXPECT_TRUE(stepups().empty());
}

TEST_F(PetGrowUpTest, ACostsButtonOpensWhereToGetUnlessTheItemGrantsACard) {
    cards({PetSpec{}});
    growth(0, {10, 0, 0, 0});
    CPetFightingPetGrowUp* s = open(0, record(0), 0);
    press(node(s, "Root/Panel_LevelTab/Panel_Item/Item_2/Btn"));
    EXPECT_NE(s->getChildByName("CJumpView"), nullptr);
    tresk::testsupport::closeAsPress(s->getChildByName("CJumpView"));

    rowAt<config::item::BaseItemConfig>(kCostA)->Enhance = rowAt<config::skill::EnhanceConfig>(pet(0));
    press(node(s, "Root/Panel_LevelTab/Panel_Item/Item_1/Btn"));
    EXPECT_EQ(s->getChildByName("CJumpView"), nullptr);
}

TEST_F(PetGrowUpTest, TheFrameHasTheCurrencyBarTheRulesAndTheTeamMarks) {
    cards(std::vector<PetSpec>(3));
    team({1});
    CPetFightingPetGrowUp* s = open();
    EXPECT_NE(node(s, "Root/CoinBar"), nullptr);
    const size_t before = s->getChildren().size();
    press(node(s, "Root/Btn_Rule"));
    EXPECT_EQ(s->getChildren().size(), before + 1);
    engine::ui::TableViewCell* row = s->getTable()->cellAtIndex(0);
    ASSERT_NE(row, nullptr);
    for (int slot = 1; slot <= 3; ++slot) {
        const SEnhanceInfoWithConfig* p = s->getDisplayed()[static_cast<size_t>(slot - 1)];
        engine::Node* cell = node(row, "Cell/Cell_" + std::to_string(slot));
        EXPECT_EQ(node(cell, "Team")->isVisible(), p == record(1)) << slot;
        EXPECT_EQ(node(cell, "Icon")->getTag(), static_cast<int>(p->info.uid())) << slot;
        EXPECT_FALSE(node(cell, "Locked")->isVisible());
    }
}

// --- the bar and the answers

TEST_F(PetGrowUpTest, TheBarFillsToFullInAboutTheIntervalAfterALevelUpThenShowsZero) {
    cards({PetSpec{}, PetSpec{}});
    growth(0, {5, 0, 50, 0});
    growth(1, {5, 6, 1, 0});
    items({{kMaterial, 1000}});
    CPetFightingPetGrowUp* s = open(0, record(0), 0);
    auto* bar = dynamic_cast<engine::ui::Slider*>(node(s, "Root/Panel_LevelTab/Panel_Level/ProcessBar"));
    ASSERT_NE(bar, nullptr);
    h.step();
    EXPECT_EQ(bar->getPercent(), 50);

    answerLevel(0, 6, 0);
    int framesToFull = -1;
    for (int f = 1; f <= 40 && framesToFull < 0; ++f) {
        h.step(1.f / 30.f);
        if (bar->getPercent() >= 99) framesToFull = f;
    }
    EXPECT_GE(framesToFull, 28);
    EXPECT_LE(framesToFull, 32);
    h.frames(3, 1.f / 30.f);
    EXPECT_EQ(bar->getPercent(), 0);

    // Experience over a denominator below 2 is read over 1.
    tresk::testsupport::closeAsPress(s);
    s = open(0, record(1), 0);
    ASSERT_EQ(s->selectedPet(), record(1));
    EXPECT_FLOAT_EQ(s->getBarTarget(), 100.f);

    // Experience far past what the level needs fills the bar, and no further.
    tresk::testsupport::closeAsPress(s);
    growth(1, {5, 6, INT32_MAX, 0});
    s = open(0, record(1), 0);
    EXPECT_FLOAT_EQ(s->getBarTarget(), 100.f);
    h.step();
    EXPECT_EQ(dynamic_cast<engine::ui::Slider*>(node(s, "Root/Panel_LevelTab/Panel_Level/ProcessBar"))->getPercent(), 100);
}

TEST_F(PetGrowUpTest, ALevelAnswerHighlightsOnlyANewLevelAndAStepAnswerOpensThePopup) {
    cards({PetSpec{}});
    growth(0, {5, 0, 0, 0});
    items({{kMaterial, 1000}});
    CPetFightingPetGrowUp* s = open(0, record(0), 0);
    auto* particle = dynamic_cast<engine::ParticleSystem*>(node(s, "Root/Panel_LevelTab/PetClass/Particle_1"));
    ASSERT_NE(particle, nullptr);
    EXPECT_FALSE(particle->isVisible());
    h.frames(10);
    const float ran = particle->getElapsed();

    press(upButton(s));
    ASSERT_EQ(lvups(1).size(), 1u);
    answerLevel(0, 5, 40);
    EXPECT_FALSE(shown(s, "Root/Panel_LevelTab/PetInfo/LevelUp"));
    EXPECT_FALSE(particle->isVisible());
    EXPECT_EQ(textAt(s, "Root/Panel_LevelTab/Panel_Level/Exp"), "40/100");

    press(upButton(s));
    ASSERT_EQ(lvups(2).size(), 2u);
    answerLevel(0, 6, 0);
    EXPECT_TRUE(shown(s, "Root/Panel_LevelTab/PetInfo/LevelUp"));
    EXPECT_TRUE(particle->isVisible());
    EXPECT_TRUE(shown(s, "Root/Panel_LevelTab/PetClass/Particle_2"));
    EXPECT_LT(particle->getElapsed(), ran + 1e-6f);
    EXPECT_TRUE(particle->isActive());
    // The highlight hides itself at its last frame.
    h.frames(40, 1.f / 30.f);
    EXPECT_FALSE(shown(s, "Root/Panel_LevelTab/PetInfo/LevelUp"));

    EXPECT_EQ(s->getChildByName(CPetGrowUpStepSucc::kClassName), nullptr);
    growth(0, {10, 0, 0, 0});
    items({{kCostA, 2}, {kCostB, 3}, {kCoin, 500}});
    s->freshPetInfo(false);
    press(upButton(s));
    ASSERT_EQ(stepups(1).size(), 1u);
    answerStep(0, 1);
    EXPECT_TRUE(s->isReady());
    EXPECT_NE(s->getChildByName(CPetGrowUpStepSucc::kClassName), nullptr);
    EXPECT_EQ(textAt(s, "Root/Panel_LevelTab/PetInfo/Level"), "Lv.10/20");
}

// A screen acts only on the answer to its own request: the answer to a screen closed meanwhile
// reaches the store (and the redraw) but lights nothing on the screen opened after it, which
// stays free to ask for its own pet.
TEST_F(PetGrowUpTest, ALateAnswerToAClosedScreenIsNotTheReopenedScreensOwn) {
    struct Case {
        const char* what;
        bool step;
        int reopenOn;  // the pet the second screen shows
    };
    const Case cases[] = {
        {"level-up, reopened on another pet", false, 1},
        {"level-up, reopened on the same pet", false, 0},
        {"step-up, reopened on another pet", true, 1},
        {"step-up, reopened on the same pet", true, 0},
    };
    cards({PetSpec{}, PetSpec{}});
    size_t levels = 0, steps = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Growth g = c.step ? Growth{10, 0, 0, 0} : Growth{5, 0, 30, 0};
        growth(0, g);
        growth(1, g);
        items({{kMaterial, 50}, {kCostA, 20}, {kCostB, 30}, {kCoin, 5000}});
        CPetFightingPetGrowUp* first = open(0, record(0), 0);
        press(upButton(first));
        if (c.step)
            ASSERT_EQ(stepups(++steps).size(), steps);
        else
            ASSERT_EQ(lvups(++levels).size(), levels);
        tresk::testsupport::closeAsPress(first);

        CPetFightingPetGrowUp* second = open(0, record(c.reopenOn), 0);
        const int logged = h.logs.count("no longer waits on; used up");
        if (c.step)
            answerStep(0, 1);
        else
            answerLevel(0, 6, 0);
        EXPECT_GT(h.logs.count("no longer waits on; used up"), logged);
        EXPECT_FALSE(shown(second, "Root/Panel_LevelTab/PetInfo/LevelUp"));
        EXPECT_FALSE(shown(second, "Root/Panel_LevelTab/PetClass/Particle_1"));
        EXPECT_EQ(second->getChildByName(CPetGrowUpStepSucc::kClassName), nullptr);
        // The store took the answer, and the screen draws it.
        if (!c.step && c.reopenOn == 0) {
            EXPECT_EQ(textAt(second, "Root/Panel_LevelTab/Panel_Level/Exp"), "0/100");
        }
        EXPECT_TRUE(second->isReady());

        // Its own request goes, and its own answer is drawn.
        growth(c.reopenOn, g);
        second->freshPetInfo(false);
        press(upButton(second));
        if (c.step) {
            ASSERT_EQ(stepups(++steps).size(), steps);
            EXPECT_EQ(stepups().back().enhanceuid(), static_cast<uint32_t>(pet(c.reopenOn)));
            answerStep(c.reopenOn, 1);
            EXPECT_NE(second->getChildByName(CPetGrowUpStepSucc::kClassName), nullptr);
        } else {
            ASSERT_EQ(lvups(++levels).size(), levels);
            EXPECT_EQ(lvups().back().enhanceuid(), static_cast<uint32_t>(pet(c.reopenOn)));
            answerLevel(c.reopenOn, 7, 0);
            EXPECT_TRUE(shown(second, "Root/Panel_LevelTab/PetInfo/LevelUp"));
        }
        EXPECT_TRUE(second->isReady());
        tresk::testsupport::closeAsPress(second);
    }
}

// An answer for the pet the screen asked about, after the player chose another pet in the grid:
// the request is over, but the highlight is not drawn on the other pet.
TEST_F(PetGrowUpTest, AnAnswerAfterAnotherPetWasChosenLightsNothingOnIt) {
    cards({PetSpec{}, PetSpec{}});
    growth(0, {5, 0, 30, 0});
    growth(1, {5, 0, 30, 0});
    items({{kMaterial, 50}});
    CPetFightingPetGrowUp* s = open(0, record(0), 0);
    press(upButton(s));
    ASSERT_EQ(lvups(1).size(), 1u);
    // Pet 1 in the grid, as the pet-growth jump selects it.
    s->setLeftTab(0, true, record(1));
    ASSERT_EQ(s->selectedPet(), record(1));
    answerLevel(0, 6, 0);
    EXPECT_TRUE(s->isReady());
    EXPECT_FALSE(shown(s, "Root/Panel_LevelTab/PetInfo/LevelUp"));
}

// --- events

TEST_F(PetGrowUpTest, TheScreensEventsCloseSwitchAndRedraw) {
    cards({PetSpec{}});
    growth(0, {5, 0, 30, 0});
    CPetFightingPetGrowUp* s = open(0, record(0), 1);
    LogicEventSystem& e = *Singleton<LogicEventSystem>::ms_Singleton;

    e.PetGrowUpJump.FireEvent(LogicEventArgs(), true);
    EXPECT_TRUE(shown(s, "Root/Panel_LevelTab"));

    // The growth message redraws the open screen: what it draws is what the store holds.
    growth(0, {5, 0, 60, 0});
    EXPECT_EQ(textAt(s, "Root/Panel_LevelTab/Panel_Level/Exp"), "60/100");
    pto::logic::SPetGrowthRepeatCostPiece piece;
    piece.set_enhanceuid(static_cast<uint32_t>(pet(0)));
    piece.set_costnum(1);
    serverSends(piece);
    EXPECT_EQ(textAt(s, "Root/Panel_LevelTab/Panel_Level/Exp"), "60/100");

    ASSERT_NE(e.JumpGoNotice, nullptr);
    e.JumpGoNotice->FireEvent(LogicEventArgs(), true);
    EXPECT_EQ(scene->getChildByName(CPetFightingPetGrowUp::kClassName), nullptr);

    // The back key closes a second one.
    s = open(0, record(0), 0);
    h.key(engine::KeyCode::Back);
    EXPECT_EQ(scene->getChildByName(CPetFightingPetGrowUp::kClassName), nullptr);
}

// A reconnect brings the full syncs again in their order: the card sync rebuilds the cards
// without their growth, and the growth message after it restores it. The open screen draws what
// the new connection said, not the state in between.
TEST_F(PetGrowUpTest, AReconnectsSyncsWhileTheScreenIsOpenLeaveItOnTheNewGrowth) {
    cards({PetSpec{}, PetSpec{}});
    growth(0, {5, 0, 30, 0});
    CPetFightingPetGrowUp* s = open(0, record(0), 0);
    ASSERT_EQ(textAt(s, "Root/Panel_LevelTab/Panel_Level/Exp"), "30/100");
    ASSERT_EQ(textAt(s, "Root/Panel_LevelTab/PetInfo/Level"), "Lv.5/10");

    ASSERT_TRUE(h.loseConnection(true));
    ASSERT_TRUE(h.connect());
    cards({PetSpec{}, PetSpec{}});
    EXPECT_EQ(textAt(s, "Root/Panel_LevelTab/Panel_Level/Exp"), "0/100") << "the card sync alone knows no growth";
    growth(0, {6, 0, 80, 0});
    EXPECT_EQ(textAt(s, "Root/Panel_LevelTab/Panel_Level/Exp"), "80/100");
    EXPECT_EQ(textAt(s, "Root/Panel_LevelTab/PetInfo/Level"), "Lv.6/10");
    EXPECT_EQ(s->selectedPet(), record(0)) << "the selection follows its pet onto the new record";
}

// A screen taken out of the tree draws nothing on the syncs meanwhile; put back, it shows what
// the store holds, not what it drew before it went.
TEST_F(PetGrowUpTest, AScreenPutBackAfterSyncsShowsTheNewGrowth) {
    cards({PetSpec{}, PetSpec{}});
    growth(0, {5, 0, 30, 0});
    CPetFightingPetGrowUp* s = open(0, record(0), 0);
    ASSERT_EQ(textAt(s, "Root/Panel_LevelTab/Panel_Level/Exp"), "30/100");
    engine::RefPtr<CPetFightingPetGrowUp> held(s);
    // Taken out in a press of its own.
    tresk::testsupport::asPressOf(s, [&] { s->removeFromParentAndCleanup(false); });
    cards({PetSpec{}, PetSpec{}});
    growth(0, {6, 0, 80, 0});
    scene->addChild(s, 10, CPetFightingPetGrowUp::kClassName);
    EXPECT_EQ(textAt(s, "Root/Panel_LevelTab/Panel_Level/Exp"), "80/100");
    EXPECT_EQ(textAt(s, "Root/Panel_LevelTab/PetInfo/Level"), "Lv.6/10");
    EXPECT_EQ(s->selectedPet(), record(0));
}

// Opened whole on its team, pet and page, the screen's record is enough for a copy; made bare
// by its name, none comes up to be set up after.
TEST_F(PetGrowUpTest, TheAppOpensTheScreenWholeAndACopyFromItsRecordDrawsTheSame) {
    cards(std::vector<PetSpec>(2));
    CPetFightingPetGrowUp* s = open(0, record(1), 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->selectedPet(), record(1));
    tresk::testsupport::expectCopyDrawsAsWindow(s, scene);
    EXPECT_EQ(tresk::testsupport::asPressOf(scene, [] {
                  return ui::neighbours::WindowMakers::make(CPetFightingPetGrowUp::kClassName);
              }),
              nullptr);
}

TEST_F(PetGrowUpTest, TheHubOpensTheScreenThroughTheAppsAnswers) {
    cards(std::vector<PetSpec>(2));
    team({});
    CPetFightingIdle* hub = tresk::testsupport::openedInPressOf<CPetFightingIdle>(
        scene, scene, "CPetFightingIdleView", 5, [] { return CPetFightingIdle::create(); });
    ASSERT_NE(hub, nullptr);
    auto screen = [hub] {
        return dynamic_cast<CPetFightingPetGrowUp*>(hub->getChildByName(CPetFightingPetGrowUp::kClassName));
    };

    // The bag's material (its press): no pet, the level page.
    tresk::testsupport::asPressOf("BagView", [&] { Neighbour<ui::neighbours::PetCalls>::get().openPetGrowupUi(hub); });
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(screen()->getSelectedIndex(), 0);
    EXPECT_TRUE(shown(screen(), "Root/Panel_LevelTab"));

    // A pet's growth (the pet skin's press): that pet on the life page, replacing the open one.
    tresk::testsupport::asPressOf("CPetSkin", [&] { hub->openPetGrowupUi(record(1)); });
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(screen()->selectedPet(), record(1));
    EXPECT_TRUE(shown(screen(), "Root/Panel_LifeTab"));
    EXPECT_EQ(hub->getChildren().size(), 1u);

    tresk::testsupport::asPressOf(hub, [&] { hub->onClickEnhanceButton(nullptr, TouchEventType::Ended); });
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(screen()->getSelectedIndex(), 0);
    EXPECT_TRUE(shown(screen(), "Root/Panel_LevelTab"));
    press(node(screen(), "Root/Btn_Close"));
    EXPECT_EQ(screen(), nullptr);
}

// --- the step-up popup

class StepSuccTest : public PetGrowUpTest {
protected:
    StepSuccTest() {
        std::string frames;
        for (const char* f : {"star_0.png", "star_1.png", "star_2.png"})
            frames += std::string("<key>") + f + "</key><dict><key>frame</key><string>{{0,0},{10,10}}</string></dict>";
        const std::string sheet = (h.scratchDir() / "stars").string();
        std::ofstream(sheet + ".plist") << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>"
                                        << frames << "</dict></dict></plist>";
        std::ofstream(sheet + ".png") << "picture";
        EXPECT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet + ".plist"));
        sheetFile = sheet + ".plist";
    }
    ~StepSuccTest() override { engine::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(sheetFile); }
    std::string sheetFile;
    CPetGrowUpStepSucc* popup(int i) {
        // Opened on the pet's card id, as the growth screen does on the step's answer.
        CPetGrowUpStepSucc* p = tresk::testsupport::asSceneEntry([&]() -> CPetGrowUpStepSucc* {
            auto* made = ui::neighbours::openWindow<CPetGrowUpStepSucc>(
                scene,
                [](int id) -> CPetGrowUpStepSucc* {
                    CPetGrowUpStepSucc* w = CPetGrowUpStepSucc::create();
                    return w != nullptr && w->initLayer(id) ? w : nullptr;
                },
                pet(i));
            if (made == nullptr) return nullptr;
            scene->addChild(made, 20, CPetGrowUpStepSucc::kClassName);
            return made;
        });
        EXPECT_NE(p, nullptr);
        return p;
    }
    static std::string frame(CPetGrowUpStepSucc* p, int star) {
        auto* img = dynamic_cast<engine::ui::ImageView*>(
            p->getRoot()->getChildByPath("Root/Panel_Pet/Pet_Old/Icon/Panel_Star/Star_" + std::to_string(star)));
        if (img == nullptr) return "<none>";
        return img->isVisible() ? img->getTextureFile() : "hidden";
    }
    static std::string text(CPetGrowUpStepSucc* p, const std::string& path) {
        return textOf(p->getRoot()->getChildByPath(path));
    }
};

TEST_F(StepSuccTest, TheOldStarsFollowThePreviousStepsPattern) {
    struct Case {
        std::string pattern;
        std::vector<std::string> frames;
    };
    const Case cases[] = {
        {"01", {"star_0.png", "star_1.png", "hidden", "hidden", "hidden"}},
        {"0125", {"star_0.png", "star_1.png", "star_2.png", "star_2.png", "hidden"}},
        {"1101111", {"star_1.png", "star_1.png", "star_0.png", "star_1.png", "star_1.png"}},
    };
    cards({PetSpec{}});
    growth(0, {37, 1, 0, 0});
    for (const Case& c : cases) {
        step(0)->Stars = c.pattern;
        CPetGrowUpStepSucc* p = popup(0);
        for (int star = 1; star <= 5; ++star)
            EXPECT_EQ(frame(p, star), c.frames[static_cast<size_t>(star - 1)]) << c.pattern << " star " << star;
        EXPECT_EQ(text(p, "Root/Panel_Pet/Pet_Old/Icon/Level"), "Lv.37");
        tresk::testsupport::closeAsPress(p);
    }
}

TEST_F(StepSuccTest, PowerAndLevelLimitsOfBothSteps) {
    cards({PetSpec{}});
    growth(0, {10, 1, 0, 0});
    CPetGrowUpStepSucc* p = popup(0);
    EXPECT_EQ(text(p, "Root/Panel_Tag_1/Num_Old"), "100");
    EXPECT_EQ(text(p, "Root/Panel_Tag_1/Num_New"), "150");
    EXPECT_EQ(text(p, "Root/Panel_Tag_2/Num_Old"), "10");
    EXPECT_EQ(text(p, "Root/Panel_Tag_2/Num_New"), "20");
    tresk::testsupport::closeAsPress(p);

    // A weaker new step shows the old power twice.
    step(1)->FightPower = 50;
    p = popup(0);
    EXPECT_EQ(text(p, "Root/Panel_Tag_1/Num_New"), "100");
    // The backdrop closes it.
    press(p->getRoot()->getChildByPath("Root/Space"));
    EXPECT_EQ(scene->getChildByName(CPetGrowUpStepSucc::kClassName), nullptr);

    // At the first step there is no previous row: the layout's texts stay.
    growth(0, {5, 0, 0, 0});
    p = popup(0);
    EXPECT_EQ(text(p, "Root/Panel_Tag_1/Num_Old"), "--");
    EXPECT_EQ(text(p, "Root/Panel_Tag_1/Num_New"), "--");
    EXPECT_EQ(text(p, "Root/Panel_Tag_2/Num_Old"), "--");
    EXPECT_EQ(text(p, "Root/Panel_Tag_2/Num_New"), "10");
    // The back key closes it.
    h.key(engine::KeyCode::Back);
    EXPECT_EQ(scene->getChildByName(CPetGrowUpStepSucc::kClassName), nullptr);
}

// It opens on the pet's card id, so a copy made from its record draws the same pet; a growth
// change of the pet redraws it, as a copy opened then draws.
TEST_F(StepSuccTest, ACopyFromItsRecordDrawsThePetItShowsBeforeAndAfterAChange) {
    cards({PetSpec{}});
    growth(0, {37, 1, 0, 0});
    CPetGrowUpStepSucc* p = popup(0);
    ASSERT_EQ(text(p, "Root/Panel_Pet/Pet_Old/Icon/Level"), "Lv.37");
    tresk::testsupport::expectCopyDrawsAsWindow(p, scene);
    growth(0, {12, 1, 0, 0});
    EXPECT_EQ(text(p, "Root/Panel_Pet/Pet_Old/Icon/Level"), "Lv.12");
    tresk::testsupport::expectCopyDrawsAsWindow(p, scene);
    tresk::testsupport::closeAsPress(p);
}

TEST_F(StepSuccTest, ARedrawAfterACardSyncReadsTheStoreAgain) {
    cards({PetSpec{}});
    growth(0, {37, 1, 0, 0});
    CPetGrowUpStepSucc* p = popup(0);
    ASSERT_EQ(text(p, "Root/Panel_Pet/Pet_Old/Icon/Level"), "Lv.37");
    // The sync replaces the pet's record, then one without the pet takes it away.
    cards({PetSpec{}});
    growth(0, {12, 1, 0, 0});
    p->initUI();
    EXPECT_EQ(text(p, "Root/Panel_Pet/Pet_Old/Icon/Level"), "Lv.12");
    serverSends(pto::logic::SSyncEnhanceInfo());
    h.logs.clear();
    p->initUI();
    EXPECT_EQ(text(p, "Root/Panel_Pet/Pet_Old/Icon/Level"), "Lv.12");
    EXPECT_TRUE(h.logs.contains("is gone from the card store; not redrawn"));
}

}  // namespace
}  // namespace petgrowup
