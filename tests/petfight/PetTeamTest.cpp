// The pet team screen built from server frames on a loopback connection: its rows and their
// touches, the tabs and the team in use, the power arrows, the figures and tips, the tutorial
// steps, closing, the position unlock, the power breakdown, the advice popups and the app's
// wiring of the screen.
#include "engine/media/Particles.h"
#include "testkit/MeantPressReplay.h"
#include "tests/petfight/PetTeamFixture.h"
#include "tests/support/RecordCopy.h"
#include "ui/features/petfight/CPetFightingIdle.h"

namespace petteam {
namespace {

// What a slot shows: "pet", "lock", "empty" or "hidden".
std::string slotKind(engine::Node* slot) {
    if (slot == nullptr || !slot->isVisible()) return "hidden";
    if (nodes::shown(slot->getChildByName("Icon"))) return "pet";
    if (nodes::shown(slot->getChildByName("Lock"))) return "lock";
    if (nodes::shown(slot->getChildByName("Empty"))) return "empty";
    return "?";
}

engine::Node* slotOf(CPetFightingNewArrayed* s, int position) {
    engine::ui::TableViewCell* cell = s->tableCellAtIndex(s->getTable(), position / 7);
    return cell->getChildByPath("Cell/Cell_" + std::to_string(position % 7 + 1));
}

// A touch on the row at a point, as the table hands it to its delegate.
void touchRow(CPetFightingNewArrayed* s, int row, const engine::Vec2& at) {
    engine::ui::TableViewCell* cell = s->tableCellAtIndex(s->getTable(), row);
    engine::Touch touch;
    touch.setTouchInfo(0, at);
    tresk::testsupport::asPressOf(s, [&] { s->tableCellTouched(s->getTable(), cell, &touch); });
}

// The upgrade popup on a pet's card id, as the team screen opens it (0: on no card).
CPetFightingUpgradeLevel* openUpgrade(engine::Node* scene, const std::string& name, int petId) {
    return tresk::testsupport::openedOnScene<CPetFightingUpgradeLevel>(
        scene, name, 0,
        [](int id) -> CPetFightingUpgradeLevel* {
            CPetFightingUpgradeLevel* made = CPetFightingUpgradeLevel::create();
            return made != nullptr && made->initLayer(CEnhanceMgr::Instance()->FindEnhanceInfoByID(id))
                       ? made
                       : nullptr;
        },
        petId);
}

engine::Vec2 hotCentre(CPetFightingNewArrayed* s, int position) {
    engine::Node* hot = slotOf(s, position)->getChildByName("Btn_Hot");
    const engine::Rect box = hot->getWorldBoundingBox();
    return {box.getMidX(), box.getMidY()};
}

TEST_F(PetTeamTest, TheRowsHoldThePetsTheEmptySlotsAndOneLockSlotWhilePositionsRemain) {
    cards();
    struct Case {
        int unlocked, pets;
        long rows;
        int lock;  // the lock slot's position, -1 for none
    };
    const Case cases[] = {{0, 0, 1, 0}, {7, 3, 2, 7}, {40, 14, 6, -1}, {13, 13, 2, 13}};
    for (const Case& c : cases) {
        std::vector<int> list;
        for (int i = 0; i < c.pets; ++i) list.push_back(i);
        teams({{list, 10}}, c.unlocked);
        CPetFightingNewArrayed* s = open();
        ASSERT_NE(s->getTable(), nullptr);
        EXPECT_EQ(s->numberOfCellsInTableView(s->getTable()), c.rows) << c.unlocked;
        for (int p = 0; p < c.rows * 7; ++p) {
            const std::string want = p < c.pets       ? "pet"
                                     : p == c.lock    ? "lock"
                                     : p < c.unlocked ? "empty"
                                                      : "hidden";
            EXPECT_EQ(slotKind(slotOf(s, p)), want) << c.unlocked << " unlocked, position " << p;
        }
        if (c.lock >= 0) {
            EXPECT_EQ(textOf(slotOf(s, c.lock)->getChildByPath("Lock/Tips")), "T92002");
        }
        tresk::testsupport::closeAsPress(s);
    }
}

TEST_F(PetTeamTest, TouchesSelectAPetOpenThePetChoiceOrTheUnlockAndMissNothing) {
    cards();
    unlockPrice(7, 100, 1);
    teams({{{0, 1, 2}, 10}}, 7);
    CPetFightingNewArrayed* s = open();
    EXPECT_TRUE(nodes::shown(slotOf(s, 0)->getChildByName("Select")));

    touchRow(s, 0, hotCentre(s, 2));
    EXPECT_EQ(s->getSelectedPet(), 2);
    EXPECT_FALSE(nodes::shown(slotOf(s, 0)->getChildByName("Select")));
    EXPECT_TRUE(nodes::shown(slotOf(s, 2)->getChildByName("Select")));

    touchRow(s, 0, {-500, -500});
    EXPECT_EQ(s->getSelectedPet(), 2);
    EXPECT_TRUE(windows.calls.empty());
    EXPECT_EQ(s->getChildByName(CPetFightingConfirmWnd::kClassName), nullptr);

    touchRow(s, 0, hotCentre(s, 5));
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"PetChoose 0"}));
    EXPECT_NE(s->getChildByName("CPetFightingPetChoose"), nullptr);

    touchRow(s, 1, hotCentre(s, 7));
    EXPECT_NE(s->getChildByName(CPetFightingConfirmWnd::kClassName), nullptr);
    EXPECT_EQ(s->getSelectedPet(), 2);
}

// A player's tap on a slot of a row on screen: the slot's hot area must leave the touch to the
// table, which tells the slot by where it landed.
TEST_F(PetTeamTest, ATapOnARowsSlotReachesTheTableAndPicksThatSlot) {
    cards();
    unlockPrice(7, 100, 1);
    teams({{{0, 1, 2}, 10}}, 7);
    CPetFightingNewArrayed* s = open();
    h.step();
    auto onScreen = [&](int position) {
        engine::ui::TableViewCell* cell = s->getTable()->cellAtIndex(position / 7);
        EXPECT_NE(cell, nullptr) << position;
        engine::Node* hot =
            cell == nullptr ? nullptr
                            : cell->getChildByPath("Cell/Cell_" + std::to_string(position % 7 + 1) + "/Btn_Hot");
        EXPECT_NE(hot, nullptr) << position;
        const engine::Rect box = hot == nullptr ? engine::Rect() : hot->getWorldBoundingBox();
        return engine::Vec2(box.getMidX(), box.getMidY());
    };
    h.tap(onScreen(2));
    h.step();
    EXPECT_EQ(s->getSelectedPet(), 2);
    h.tap(onScreen(7));
    h.step();
    EXPECT_NE(s->getChildByName(CPetFightingConfirmWnd::kClassName), nullptr);
}

TEST_F(PetTeamTest, TabsSwitchTheTeamInUseOnlyForAnotherTeamAndArrangeAnEmptyTeamAtOnce) {
    cards();
    teams({{{0, 1}, 10}, {{2}, 20}, {{}, 0}, {{3}, 30}}, 5);
    CPetFightingNewArrayed* s = open();
    EXPECT_EQ(s->getShownTeam(), 0);
    EXPECT_TRUE(sent<pto::logic::CUpdateUseTeamIdx>().empty());
    auto* tabs = node(s->getRoot(), "Root/TabBar");
    auto tab = [&](int n) {
        return dynamic_cast<engine::ui::Widget*>(tabs->getChildByName("Btn_" + std::to_string(n)));
    };
    EXPECT_FALSE(tab(1)->isBright());
    EXPECT_TRUE(tab(2)->isBright());

    press(tab(2));
    EXPECT_EQ(s->getShownTeam(), 1);
    EXPECT_EQ(tip(), "team 2");
    auto switches = sent<pto::logic::CUpdateUseTeamIdx>();
    ASSERT_EQ(switches.size(), 1u);
    ASSERT_TRUE(switches[0].has_value());
    EXPECT_EQ(switches[0].value(), 1u);
    EXPECT_TRUE(tab(1)->isBright());
    EXPECT_FALSE(tab(2)->isBright());

    // The shown tab again: no request, but a refresh and the tip.
    inUse(1);
    MessageTip::deinit();
    press(tab(2));
    EXPECT_EQ(tip(), "team 2");
    EXPECT_EQ(sent<pto::logic::CUpdateUseTeamIdx>().size(), 1u);

    // The empty team is arranged with the owned pets, strongest first, and saved without a box.
    press(tab(3));
    EXPECT_FALSE(boxShown());
    auto saves = sent<pto::logic::CSavePetFightArray>();
    ASSERT_EQ(saves.size(), 1u);
    ASSERT_TRUE(saves[0].has_array());
    EXPECT_EQ(saves[0].array().idx(), 2);
    EXPECT_EQ(saves[0].array().petids_size(), 5);
    EXPECT_EQ(saves[0].array().petids(0), pet(13));
    EXPECT_EQ(saves[0].array().heroids_size(), 1);
}

TEST_F(PetTeamTest, MissingTeamsAreClosedTabsAndNoTeamLeavesEmptyPanels) {
    cards();
    teams({{{0}, 10}, {{1}, 20}}, 5, 3);
    CPetFightingNewArrayed* s = open();
    EXPECT_EQ(s->getShownTeam(), 0);
    auto* tabs = node(s->getRoot(), "Root/TabBar");
    for (int n : {3, 4}) {
        auto* t = dynamic_cast<engine::ui::Widget*>(tabs->getChildByName("Btn_" + std::to_string(n)));
        EXPECT_FALSE(t->isBright()) << n;
        EXPECT_FALSE(t->isEnabled()) << n;
        press(t);
    }
    EXPECT_EQ(s->getShownTeam(), 0);
    EXPECT_EQ(tip(), "");
    // Opened on team 0 (the one in use is missing), which becomes the team in use at the close,
    // not at the opening.
    EXPECT_TRUE(sent<pto::logic::CUpdateUseTeamIdx>().empty());
    press(node(s->getRoot(), "Root/Btn_Close"));
    auto switches = sent<pto::logic::CUpdateUseTeamIdx>();
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_EQ(switches[0].value(), 0u);

    teams({}, 5);
    s = open();
    EXPECT_EQ(textOf(node(s->getRoot(), "Root/Team/State/Power")), "0");
    for (const char* b : {"Root/TabBar/Btn_1", "Root/Team/Btn_Setup", "Root/Team/Btn_Auto",
                          "Root/Hero/Btn_Switch", "Root/Team/Btn_Info"})
        press(node(s->getRoot(), b));
    EXPECT_TRUE(windows.calls.empty());
    EXPECT_FALSE(boxShown());
    EXPECT_EQ(sent<pto::logic::CUpdateUseTeamIdx>().size(), 1u);
    EXPECT_TRUE(sent<pto::logic::CSavePetFightArray>().empty());
    tresk::testsupport::closeAsPress(s);

    // No team, and the server's team in use the last an int counts: its number is one more.
    teams({}, 5, INT32_MAX);
    s = open();
    EXPECT_EQ(textOf(node(s->getRoot(), "Root/Team/State/Num")), "2147483648");
}

TEST_F(PetTeamTest, TheArrowPlaysOnlyAfterThePermissionAndANewPowerInEitherOrder) {
    cards();
    teams({{{0}, 10.2f}, {{1}, 50}}, 5);
    CPetFightingNewArrayed* s = open();
    auto* up = dynamic_cast<engine::ParticleSystem*>(node(s->getRoot(), "Root/Team/State/jiantou_up"));
    auto* down = node(s->getRoot(), "Root/Team/State/jiantou_down");
    ASSERT_NE(up, nullptr);
    EXPECT_FALSE(up->isVisible());
    EXPECT_EQ(s->getLastPower(), 11);

    // The new power first, then the permission.
    teams({{{0}, 20}, {{1}, 50}}, 5);
    run(0.5f);
    EXPECT_FALSE(up->isVisible());
    fire(&LogicEventSystem::PVECanPlayAnimForHp);
    run(0.1f);
    EXPECT_FALSE(up->isVisible());
    run(0.2f);
    EXPECT_TRUE(up->isVisible());
    EXPECT_FALSE(down->isVisible());
    EXPECT_EQ(s->getLastPower(), 20);

    // The permission first, then a fall.
    up->setVisible(false);
    fire(&LogicEventSystem::PVECanPlayAnimForHp);
    run(0.3f);
    EXPECT_FALSE(down->isVisible());
    teams({{{0}, 7}, {{1}, 50}}, 5);
    EXPECT_TRUE(down->isVisible());
    EXPECT_FALSE(up->isVisible());

    // A newly shown team never starts with an arrow.
    down->setVisible(false);
    fire(&LogicEventSystem::PVECanPlayAnimForHp);
    run(0.3f);
    press(node(s->getRoot(), "Root/TabBar/Btn_2"));
    EXPECT_FALSE(up->isVisible());
    EXPECT_FALSE(down->isVisible());
    EXPECT_EQ(s->getLastPower(), 50);
}

TEST_F(PetTeamTest, FiguresRoundThePowerUpCutPetValuesDownAndTheTipsSumTheTeam) {
    tresk::testsupport::addUiText(90032, "#1");
    tresk::testsupport::addUiText(90038, "#1");
    petCard(0, {5, {12, 3, 0, 1}, 2});
    petCard(1, {5, {20, 0, 8, 0}, 2});
    cards();
    growth(0, 1, 0.9f, 0, 0, 0.5f);
    growth(1, 5, 10, 0, 2, 0);
    teams({{{0, 1}, 12.1f}}, 5);
    CPetFightingNewArrayed* s = open();
    engine::Node* root = s->getRoot();
    EXPECT_EQ(textOf(node(root, "Root/Team/State/Power")), "13");
    EXPECT_EQ(textOf(node(root, "Root/Team/State/Num")), "1");
    const char* want[] = {"12", "3", "0", "1"};
    for (int i = 0; i < 4; ++i) {
        engine::Node* n = node(root, "Root/Team/PetInfo/PetClass/Cell_" + std::to_string(i + 1) + "/Num");
        EXPECT_EQ(textOf(n), want[i]) << i;
        EXPECT_EQ(dynamic_cast<engine::ui::Widget*>(n)->isBright(), i != 2) << i;
    }
    EXPECT_EQ(textOf(node(root, "Root/Team/PetInfo/Name")), "skill 0.1");
    EXPECT_EQ(textOf(node(root, "Root/Team/PetInfo/Tips")), "does 0.1");
    EXPECT_EQ(textOf(node(root, "Root/Team/PetInfo/Power/Num")), "100");

    // Pet 1's skill level is past its list: the skill texts are the layout's, none of pet 0's.
    touchRow(s, 0, hotCentre(s, 1));
    EXPECT_EQ(textOf(node(root, "Root/Team/PetInfo/Name")), "");
    EXPECT_EQ(textOf(node(root, "Root/Team/PetInfo/Tips")), "");
    EXPECT_EQ(textOf(node(root, "Root/Team/PetInfo/PetClass/Cell_1/Num")), "30");

    // Group 1 sums with growth (speed 12.9 + 30), group 2 the rows' own columns (speed 12 + 20,
    // dodge 0 + 8); the pages show half the speed and half the dodge.
    struct Case {
        int group, page;
        const char* path;
        const char* value;
    };
    const Case cases[] = {{1, 1, "Root/Page_1/Tips_2", "21"},
                          {2, 1, "Root/Page_1/Tips_2", "16"},
                          {1, 3, "Root/Page_3/Tips_3", "5"},
                          {2, 3, "Root/Page_3/Tips_3", "4"}};
    for (const Case& c : cases) {
        const std::string group = "Root/PetClassTips_" + std::to_string(c.group);
        EXPECT_FALSE(nodes::shown(node(root, group + "/Tips")));
        press(node(root, group + "/Btn_" + std::to_string(c.page)));
        engine::Node* tips = node(root, group + "/Tips");
        EXPECT_TRUE(nodes::shown(tips));
        EXPECT_TRUE(nodes::shown(node(root, group + "/Space")));
        EXPECT_EQ(textOf(node(tips, c.path)), c.value) << c.group << " page " << c.page;
        EXPECT_TRUE(nodes::shown(node(tips, "Root/Page_" + std::to_string(c.page))));
        press(node(root, group + "/Space"));
        EXPECT_FALSE(nodes::shown(tips));
        EXPECT_FALSE(nodes::shown(node(root, group + "/Space")));
    }
}

// The hero card is the team's hero as the card store holds it: once the store drops the hero,
// the open screen shows no hero's star, name or skill, as a screen opened then does.
TEST_F(PetTeamTest, TheHeroCardShowsTheTeamsHeroAndNoneOnceTheStoreHoldsItNoMore) {
    cards();
    teams({{{0, 1}, 10}}, 5);
    CPetFightingNewArrayed* s = open();
    engine::Node* card = node(s->getRoot(), "Root/Hero/Card");
    for (const char* part : {"Star", "Name"}) EXPECT_TRUE(nodes::shown(card->getChildByName(part))) << part;

    ownsOnly({0, 1});
    CPetFightingNewArrayed* now = open();
    for (CPetFightingNewArrayed* w : {s, now}) {
        engine::Node* c = node(w->getRoot(), "Root/Hero/Card");
        for (const char* part : {"Icon", "Star", "Name"}) EXPECT_FALSE(nodes::shown(c->getChildByName(part))) << part;
        EXPECT_EQ(textOf(node(w->getRoot(), "Root/Hero/Tips")), "");
    }
}

// A level-up answer rewrites a team pet's growth in the card store, whichever window asked for
// it: the team's slot and the pet panel show it as a screen opened then does.
TEST_F(PetTeamTest, ALevelUpAnswerRedrawsTheTeamPetItNames) {
    cards();
    teams({{{0, 1}, 10}}, 5);
    CPetFightingNewArrayed* s = open();
    auto icon = [](CPetFightingNewArrayed* w) {
        return w->getTable()->cellAtIndex(0)->getChildByPath("Cell/Cell_1/Icon");
    };
    ASSERT_EQ(textOf(icon(s)->getChildByName("Level")), "Lv.1");
    pto::logic::SPetLvup m;
    m.set_enhanceuid(static_cast<uint32_t>(pet(0)));
    m.set_lv(40001);
    m.set_exp(3);
    serverSends(m);
    EXPECT_EQ(textOf(icon(s)->getChildByName("Level")), "Lv.40001");
    CPetFightingNewArrayed* now = open();
    EXPECT_EQ(icon(s)->dumpTree(), icon(now)->dumpTree());
    EXPECT_EQ(node(s->getRoot(), "Root/Team/PetInfo")->dumpTree(), node(now->getRoot(), "Root/Team/PetInfo")->dumpTree());
}

TEST_F(PetTeamTest, ANewCardListLeavesTheScreenOnTheStoresNewRecords) {
    cards();
    teams({{{0, 1}, 10}}, 5);
    CPetFightingNewArrayed* s = open();
    cards();
    CEnhanceMgr& store = *CEnhanceMgr::Instance();
    ASSERT_EQ(s->getShownRecord().pets.size(), 2u);
    EXPECT_EQ(s->getShownRecord().pets[0], store.FindEnhanceInfoByID(pet(0)));
    EXPECT_EQ(s->getShownRecord().heros[0], store.FindEnhanceInfoByID(kHeroA));
    EXPECT_EQ(textOf(node(s->getRoot(), "Root/Team/PetInfo/Power/Num")), "100");
}

// Every change of the model's team reaches the screen: its own arrangement (before the
// server's answer), an edit of the pet choice above it, a reconnect's card and team syncs, and
// a logout. The screen's pets, and the slots it draws, are the model's team's pets the card
// store holds.
TEST_F(PetTeamTest, TheScreenDrawsTheModelsTeamAfterEveryChangeOfIt) {
    struct Case {
        const char* what;
        std::vector<int> team;  // the team 0 the server sends before the screen opens
    };
    const Case cases[] = {{"opened on an empty team", {}},    {"the arrangement's yes", {0}},
                          {"the pet choice's insert", {0}},   {"the pet choice's move", {0, 1}},
                          {"the hero choice", {0}},           {"a reconnect's syncs", {0}},
                          {"a logout", {0, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string what = c.what;
        cards();
        teams({{c.team, 10}}, 3);
        CPetFightingNewArrayed* s = open();
        if (what == "the arrangement's yes") {
            press(node(s->getRoot(), "Root/Team/Btn_Auto"));
            ASSERT_TRUE(boxShown());
            tresk::testsupport::asPressOf(box()->getRoot(), [&] { box()->onClickSure(nullptr, TouchEventType::Ended); });
        } else if (what == "the pet choice's insert") {
            model().addPetIntoArrayed(true, 0, pet(5), 1);
        } else if (what == "the pet choice's move") {
            ASSERT_EQ(model().changePetSort(0, true, 1), 0);
        } else if (what == "the hero choice") {
            model().changeHeroArrayed(0, kHeroB);
        } else if (what == "a reconnect's syncs") {
            // The teams come before the cards: the team names a pet the store gets only later.
            h.disconnect();
            ASSERT_TRUE(h.connect());
            teams({{{0, 2}, 10}}, 3);
            cards();
        } else if (what == "a logout") {
            data::DataStores::clearData();
        }
        std::vector<int> held, heroes;
        if (const OneArrayInfo* t = model().team(0)) {
            for (int id : t->petIds)
                if (CEnhanceMgr::Instance()->FindEnhanceInfoByID(id) != nullptr) held.push_back(id);
            heroes.assign(t->heroIds.begin(), t->heroIds.end());
        }
        if (what != "a logout") {
            EXPECT_FALSE(held.empty());
        }
        const OneArrayInfo shown = s->getShownRecord();
        std::vector<int> drawn, drawnHeroes;
        for (const SEnhanceInfoWithConfig* r : shown.pets) drawn.push_back(static_cast<int>(r->info.uid()));
        for (const SEnhanceInfoWithConfig* r : shown.heros) drawnHeroes.push_back(static_cast<int>(r->info.uid()));
        EXPECT_EQ(drawn, held);
        if (what != "a logout") {
            EXPECT_EQ(drawnHeroes, heroes);
        }
        if (what != "a logout") {
            for (int p = 0; p < 3; ++p)
                EXPECT_EQ(slotKind(slotOf(s, p)), p < static_cast<int>(held.size()) ? "pet" : "empty") << "position " << p;
        }
        tresk::testsupport::closeAsPress(s);
        h.step();
    }
}

// The rows a change adds or takes keep the table where the player had it, measured from the
// top: a screen not scrolled still shows its first row, as one opened now does.
TEST_F(PetTeamTest, TheRowsAChangeAddsOrTakesLeaveTheTableAtTheTop) {
    struct Case {
        int before, after;
    };
    for (const Case& c : {Case{7, 300}, Case{300, 7}, Case{3, 40}}) {
        SCOPED_TRACE(std::to_string(c.before) + " to " + std::to_string(c.after) + " positions");
        cards();
        teams({{{0, 1}, 10}}, c.before);
        CPetFightingNewArrayed* s = open();
        engine::ui::TableView* table = s->getTable();
        ASSERT_NE(table, nullptr);
        ASSERT_NE(table->cellAtIndex(0), nullptr);
        unlocked(c.after);
        EXPECT_EQ(s->numberOfCellsInTableView(table), (c.after + (c.after != 40 ? 1 : 0) + 6) / 7);
        EXPECT_NE(table->cellAtIndex(0), nullptr);
        EXPECT_EQ(slotKind(slotOf(s, 0)), "pet");
        tresk::testsupport::closeAsPress(s);
        h.step();
    }
}

TEST_F(PetTeamTest, GuideStepsOpenTheBoxTheHeroChoiceOrClose) {
    cards();
    teams({{{0}, 10}, {{1}, 10}}, 5);
    CPetFightingNewArrayed* s = open();
    guideStep(3);
    EXPECT_FALSE(boxShown());
    EXPECT_TRUE(windows.calls.empty());
    guideStep(4);
    EXPECT_TRUE(boxShown());
    EXPECT_EQ(boxText(), "T90022");
    guideStep(5);
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"HeroChoose 0"}));
    EXPECT_NE(s->getChildByName("CPetFightingHeroChoose"), nullptr);
    guideStep(6);
    EXPECT_FALSE(screenOpen());
}

TEST_F(PetTeamTest, TheAutomaticArrangementSavesAfterItsBoxAndABoxLeftByAClosedScreenDoesNothing) {
    cards();
    teams({{{0}, 10}}, 3);
    CPetFightingNewArrayed* s = open();
    Heard heard;
    heard.hear(Singleton<LogicEventSystem>::ms_Singleton->PVECanPlayAnimForHp, "186");
    press(node(s->getRoot(), "Root/Team/Btn_Auto"));
    ASSERT_TRUE(boxShown());
    tresk::testsupport::asPressOf(box()->getRoot(), [&] { box()->onClickSure(nullptr, TouchEventType::Ended); });
    auto saves = sent<pto::logic::CSavePetFightArray>();
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].array().petids_size(), 3);
    EXPECT_EQ(heard.count["186"], 1);

    press(node(s->getRoot(), "Root/Team/Btn_Auto"));
    tresk::testsupport::closeAsPress(s);
    h.step();
    tresk::testsupport::asPressOf(box()->getRoot(), [&] { box()->onClickSure(nullptr, TouchEventType::Ended); });
    EXPECT_EQ(sent<pto::logic::CSavePetFightArray>().size(), 1u);
    EXPECT_EQ(heard.count["186"], 1);
}

// The automatic arrangement's box names the team shown when it opened: a Yes after another tab
// was chosen arranges the named team, and once a sync took that team away, nothing (logged).
TEST_F(PetTeamTest, TheAutomaticArrangementsYesArrangesTheTeamItAskedAboutOrNothing) {
    enum class Meanwhile { OtherTab, TeamGone, OtherTeamThere };
    struct Case {
        const char* what;
        Meanwhile meanwhile;
    };
    const Case cases[] = {{"another tab chosen by the yes", Meanwhile::OtherTab},
                          {"the team gone in a sync", Meanwhile::TeamGone},
                          {"another team at its place after a sync", Meanwhile::OtherTeamThere}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cards();
        teams({{{0}, 10}, {{2}, 20}}, 3);
        CPetFightingNewArrayed* s = open();
        auto tab = [&](int n) {
            return dynamic_cast<engine::ui::Widget*>(node(s->getRoot(), "Root/TabBar")->getChildByName("Btn_" + std::to_string(n)));
        };
        press(tab(2));
        ASSERT_EQ(s->getShownTeam(), 1);
        press(node(s->getRoot(), "Root/Team/Btn_Auto"));
        ASSERT_TRUE(boxShown());
        if (c.meanwhile == Meanwhile::TeamGone) {
            teams({{{0}, 10}}, 3);
        } else if (c.meanwhile == Meanwhile::OtherTeamThere) {
            pto::logic::SPetFightArrayInfo m;
            for (int idx : {0, 9}) {
                auto* a = m.add_infos();
                a->set_idx(idx);
                a->add_heroids(kHeroA);
                a->add_petids(pet(0));
            }
            for (uint32_t i = 0; i < 3; ++i) m.add_unlockpositions(i);
            serverSends(m);
        } else {
            press(tab(1));
            ASSERT_EQ(s->getShownTeam(), 0);
        }
        const size_t saved = sent<pto::logic::CSavePetFightArray>().size();
        const char* why = c.meanwhile == Meanwhile::TeamGone ? "left the team list" : "is no longer at its place";
        const int logged = h.logs.count(why);
        tresk::testsupport::asPressOf(box()->getRoot(), [&] { box()->onClickSure(nullptr, TouchEventType::Ended); });
        const auto saves = sent<pto::logic::CSavePetFightArray>();
        if (c.meanwhile != Meanwhile::OtherTab) {
            EXPECT_EQ(saves.size(), saved);
            EXPECT_GT(h.logs.count(why), logged);
        } else {
            ASSERT_EQ(saves.size(), saved + 1);
            EXPECT_EQ(saves.back().array().idx(), 1);
        }
        tresk::testsupport::closeAsPress(s);
        h.step();
    }
}

TEST_F(PetTeamTest, ClosingMakesTheShownTeamTheOneInUseAndLeaves) {
    cards();
    struct Case {
        const char* how;
        bool switchTab;
    };
    const Case cases[] = {{"close button", true}, {"back key", true}, {"guide step 6", false}};
    Heard heard;
    heard.hear(Singleton<LogicEventSystem>::ms_Singleton->PVEArrayedChange, "178");
    size_t expectedSwitches = 0;
    for (const Case& c : cases) {
        teams({{{0}, 10}, {{1}, 10}}, 5, 0);
        CPetFightingNewArrayed* s = open();
        h.step();
        if (c.switchTab) {
            // The request is refused by nobody; the server has not answered when closing.
            press(node(s->getRoot(), "Root/TabBar/Btn_2"));
            ++expectedSwitches;
        }
        heard.count.clear();
        const std::string how = c.how;
        if (how == "close button")
            press(node(s->getRoot(), "Root/Btn_Close"));
        else if (how == "back key")
            h.key(engine::KeyCode::Back);
        else
            guideStep(6);
        if (c.switchTab) ++expectedSwitches;
        EXPECT_FALSE(screenOpen()) << c.how;
        // The team store tells the teams when the server answers, not the closing screen.
        EXPECT_EQ(heard.count["178"], 0) << c.how;
        EXPECT_EQ(sent<pto::logic::CUpdateUseTeamIdx>().size(), expectedSwitches) << c.how;
    }
}

TEST_F(PetTeamTest, ARefusedTeamSwitchThePlayerStartedShowsTheRefusal) {
    cards();
    teams({{{0}, 10}, {{1}, 10}}, 5);
    CPetFightingNewArrayed* s = open();
    h.disconnect();
    press(node(s->getRoot(), "Root/TabBar/Btn_2"));
    EXPECT_EQ(tip(), "team 2");  // the tab's own tip comes after the refusal
    MessageTip::deinit();
    press(node(s->getRoot(), "Root/Btn_Close"));
    EXPECT_EQ(tip(), "T3004");
    EXPECT_FALSE(screenOpen());
}

// The hub's team button with the connection closed: the screen opens on a team without pets,
// whose arrangement is refused, and the player is told.
TEST_F(PetTeamTest, AnArrangementRefusedAsTheScreenOpensIsTold) {
    cards();
    teams({{{}, 0}}, 5);
    h.disconnect();
    MessageTip::deinit();
    open();
    EXPECT_EQ(tip(), "T3004");
    EXPECT_TRUE(h.sentOf<pto::logic::CSavePetFightArray>(data::LogicLink::idOf<pto::logic::CSavePetFightArray>()).empty());
}

TEST_F(PetTeamTest, TheUnlockWindowJudgesCoinsThenKeysAndSendsOneRequest) {
    cards();
    unlockPrice(3, 500, 2);
    teams({{{0, 1, 2}, 10}}, 3);
    struct Case {
        int coins, keys;
        bool tipCoins, storeBox, sends;
    };
    const Case cases[] = {
        {100, 5, true, false, false}, {900, 1, false, true, false}, {500, 2, false, false, true}};
    size_t sends = 0;
    for (const Case& c : cases) {
        bag(c.coins, c.keys);
        CPetFightingNewArrayed* s = open();
        touchRow(s, 0, hotCentre(s, 3));
        auto* wnd =
            dynamic_cast<CPetFightingConfirmWnd*>(s->getChildByName(CPetFightingConfirmWnd::kClassName));
        ASSERT_NE(wnd, nullptr);
        EXPECT_EQ(textOf(node(wnd->getRoot(), "Root/Wnd/Tips")), "coin 500 key 2 3");
        EXPECT_EQ(textOf(node(wnd->getRoot(), "Root/Wnd/Coin/Num")), std::to_string(c.keys));
        MessageTip::deinit();
        press(node(wnd->getRoot(), "Root/Wnd/Btn_Yes"));
        EXPECT_EQ(tip(), c.tipCoins ? "T21" : "") << c.coins;
        EXPECT_EQ(boxShown(), c.storeBox) << c.coins;
        EXPECT_EQ(s->getChildByName(CPetFightingConfirmWnd::kClassName) != nullptr, c.tipCoins) << c.coins;
        if (c.sends) ++sends;
        auto requests = sent<pto::logic::CPetFightPositionUnlock>();
        ASSERT_EQ(requests.size(), sends) << c.coins;
        if (c.sends) {
            ASSERT_TRUE(requests.back().has_uid());
            EXPECT_EQ(requests.back().uid(), 40337u);
        }
        if (c.storeBox) {
            EXPECT_EQ(boxText(), "T92006");
            tresk::testsupport::asPressOf(box()->getRoot(), [&] { box()->onClickSure(nullptr, TouchEventType::Ended); });
            EXPECT_EQ(rooms.calls.back(), "Store 1 6 900010110 true");
        }
        tresk::testsupport::closeAsPress(s);
    }
}

// The unlock window's Yes asks the screen it sits in: a copy made again from its record draws the
// same and its Yes sends the unlock through the screen.
TEST_F(PetTeamTest, AnUnlockWindowMadeFromItsRecordDrawsAndAsksItsScreen) {
    cards();
    unlockPrice(3, 500, 2);
    teams({{{0, 1, 2}, 10}}, 3);
    bag(500, 2);
    CPetFightingNewArrayed* s = open();
    touchRow(s, 0, hotCentre(s, 3));
    auto* wnd = dynamic_cast<CPetFightingConfirmWnd*>(s->getChildByName(CPetFightingConfirmWnd::kClassName));
    ASSERT_NE(wnd, nullptr);
    tresk::testsupport::expectCopyDrawsAsWindow(wnd, s);
    const engine::RefPtr<engine::Node> made = tresk::testsupport::madeAgain(wnd, s);
    auto* copy = dynamic_cast<CPetFightingConfirmWnd*>(made.get());
    ASSERT_NE(copy, nullptr);
    tresk::testsupport::closeAsPress(wnd);
    tresk::testsupport::asOpeningOf(CPetFightingConfirmWnd::kClassName,
                                    [&] { s->addChild(copy, 0, CPetFightingConfirmWnd::kClassName); });
    press(node(copy->getRoot(), "Root/Wnd/Btn_Yes"));
    const auto requests = sent<pto::logic::CPetFightPositionUnlock>();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.back().uid(), 40337u);
    EXPECT_EQ(s->getChildByName(CPetFightingConfirmWnd::kClassName), nullptr);
}

// The unlock window draws the keys owned and the next position's price as the stores hold them,
// and its Yes asks for the position next now: keys that came and a position another device
// opened meanwhile are what it shows and asks, as a window opened then would.
TEST_F(PetTeamTest, TheUnlockWindowFollowsTheBagAndTheOpenPositions) {
    cards();
    unlockPrice(3, 500, 2);
    unlockPrice(4, 600, 3);
    teams({{{0, 1, 2}, 10}}, 3);
    bag(900, 2);
    CPetFightingNewArrayed* s = open();
    touchRow(s, 0, hotCentre(s, 3));
    auto* wnd = dynamic_cast<CPetFightingConfirmWnd*>(s->getChildByName(CPetFightingConfirmWnd::kClassName));
    ASSERT_NE(wnd, nullptr);
    EXPECT_EQ(textOf(node(wnd->getRoot(), "Root/Wnd/Tips")), "coin 500 key 2 3");
    EXPECT_EQ(textOf(node(wnd->getRoot(), "Root/Wnd/Coin/Num")), "2");
    bag(900, 7);
    EXPECT_EQ(textOf(node(wnd->getRoot(), "Root/Wnd/Coin/Num")), "7");
    unlocked(4);
    ASSERT_EQ(s->getChildByName(CPetFightingConfirmWnd::kClassName), wnd);
    EXPECT_EQ(textOf(node(wnd->getRoot(), "Root/Wnd/Tips")), "coin 600 key 3 4");
    tresk::testsupport::expectCopyDrawsAsWindow(wnd, s);
    press(node(wnd->getRoot(), "Root/Wnd/Btn_Yes"));
    const auto requests = sent<pto::logic::CPetFightPositionUnlock>();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.back().uid(), 50337u);
}

TEST_F(PetTeamTest, TheUnlockWindowClosesWithoutSendingAndARefusedSendShowsTheRefusal) {
    cards();
    unlockPrice(3, 500, 2);
    bag(900, 9);
    teams({{{0, 1, 2}, 10}}, 3);
    CPetFightingNewArrayed* s = open();
    h.step();
    for (const char* how : {"Root/Space", "Root/Wnd/Btn_No", "back"}) {
        tresk::testsupport::asPressOf(s, [&] { s->openUnlockSiteView(); });
        auto* wnd =
            dynamic_cast<CPetFightingConfirmWnd*>(s->getChildByName(CPetFightingConfirmWnd::kClassName));
        ASSERT_NE(wnd, nullptr) << how;
        h.step();
        if (std::string(how) == "back")
            h.key(engine::KeyCode::Back);
        else
            press(node(wnd->getRoot(), how));
        EXPECT_EQ(s->getChildByName(CPetFightingConfirmWnd::kClassName), nullptr) << how;
        EXPECT_TRUE(screenOpen()) << how;  // one key press closes one window
    }
    EXPECT_TRUE(sent<pto::logic::CPetFightPositionUnlock>().empty());

    tresk::testsupport::asPressOf(s, [&] { s->openUnlockSiteView(); });
    h.disconnect();
    auto* wnd = dynamic_cast<CPetFightingConfirmWnd*>(s->getChildByName(CPetFightingConfirmWnd::kClassName));
    ASSERT_NE(wnd, nullptr);
    press(node(wnd->getRoot(), "Root/Wnd/Btn_Yes"));
    EXPECT_EQ(tip(), "T3004");
    EXPECT_EQ(s->getChildByName(CPetFightingConfirmWnd::kClassName), nullptr);
}

TEST_F(PetTeamTest, UnlockEventsOpenTheWindowOrSayAllAreOpenAndTheNewCountIsShown) {
    cards();
    unlockPrice(3, 500, 2);
    teams({{{0, 1, 2}, 10}}, 3);
    CPetFightingNewArrayed* s = open();
    fire(&LogicEventSystem::OpenUnlockSiteView);
    EXPECT_NE(s->getChildByName(CPetFightingConfirmWnd::kClassName), nullptr);
    tresk::testsupport::closeAsPress(s->getChildByName(CPetFightingConfirmWnd::kClassName));

    unlocked(4);
    EXPECT_EQ(tip(), "") << "an unlock no screen asked for only redraws";
    EXPECT_EQ(slotKind(slotOf(s, 3)), "empty");
    EXPECT_EQ(slotKind(slotOf(s, 4)), "lock");
    // No price row for the fifth position: nothing opens.
    fire(&LogicEventSystem::OpenUnlockSiteView);
    EXPECT_EQ(s->getChildByName(CPetFightingConfirmWnd::kClassName), nullptr);

    unlocked(40);
    MessageTip::deinit();
    fire(&LogicEventSystem::OpenUnlockSiteView);
    EXPECT_EQ(tip(), "T94007");
    EXPECT_EQ(s->getChildByName(CPetFightingConfirmWnd::kClassName), nullptr);
}

// The screen's own unlock tells what opened; one asked by a screen closed since tells nothing on
// the screen opened after it.
TEST_F(PetTeamTest, OnlyTheScreenThatAskedTheUnlockTellsWhatOpened) {
    cards();
    unlockPrice(3, 500, 2);
    teams({{{0, 1, 2}, 10}}, 3);
    struct Case {
        const char* name;
        bool reopened;
        std::string tip;
    };
    for (const Case& c : {Case{"its own", false, "open 4"}, Case{"a closed screen's", true, ""}}) {
        SCOPED_TRACE(c.name);
        unlocked(3);
        bag(900, 9);
        CPetFightingNewArrayed* s = open();
        touchRow(s, 0, hotCentre(s, 3));
        auto* wnd = dynamic_cast<CPetFightingConfirmWnd*>(s->getChildByName(CPetFightingConfirmWnd::kClassName));
        ASSERT_NE(wnd, nullptr);
        const size_t before = sent<pto::logic::CPetFightPositionUnlock>().size();
        press(node(wnd->getRoot(), "Root/Wnd/Btn_Yes"));
        ASSERT_EQ(sent<pto::logic::CPetFightPositionUnlock>().size(), before + 1);
        if (c.reopened) {
            tresk::testsupport::closeAsPress(s);
            s = open();
        }
        MessageTip::deinit();
        unlocked(4);
        EXPECT_EQ(tip(), c.tip);
        EXPECT_EQ(slotKind(slotOf(s, 3)), "empty");
        tresk::testsupport::closeAsPress(s);
    }
}

TEST_F(PetTeamTest, ThePowerBreakdownCutsEachPartAndSumsTheCutParts) {
    struct Case {
        float hero, pet, skin, god;
        const char *heroText, *petText, *godText, *total;
    };
    const Case cases[] = {{10.9f, 20.5f, 7.0f, 3.99f, "10", "20", "3", "33"},
                          {-1.5f, 0.f, 100.f, 0.f, "-1", "0", "0", "-1"}};
    cards();
    for (const Case& c : cases) {
        pto::logic::SPetFightArrayInfo m;
        auto* a = m.add_infos();
        a->set_idx(0);
        a->add_heroids(kHeroA);
        a->set_herohp(c.hero);
        a->set_pethp(c.pet);
        a->set_skinhp(c.skin);
        a->set_mushroomgodhp(c.god);
        m.add_unlockpositions(0);
        serverSends(m);
        auto* p = tresk::testsupport::openedWholeOnScene<CPetFightingPowerInfo>(scene, "", 0, 0, 0);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(textOf(node(p->getRoot(), "Root/Power_3/Num_3")), c.heroText);
        EXPECT_EQ(textOf(node(p->getRoot(), "Root/Power_2/Num_2")), c.petText);
        EXPECT_EQ(textOf(node(p->getRoot(), "Root/Power_4/Num_4")), c.godText);
        EXPECT_EQ(textOf(node(p->getRoot(), "Root/Power_1/Num_1")), c.total);
        press(node(p->getRoot(), "Btn_Close"));
        EXPECT_EQ(p->getParent(), nullptr);
    }

    teams({{{0}, 10}}, 3);
    CPetFightingNewArrayed* s = open();
    press(node(s->getRoot(), "Root/Team/State/Btn_Powerinfo"));
    auto* shown = dynamic_cast<CPetFightingPowerInfo*>(s->getChildByName(CPetFightingPowerInfo::kClassName));
    ASSERT_NE(shown, nullptr);
    // A sync while it is up: the breakdown follows the team, and a team gone shows zeros.
    pto::logic::SPetFightArrayInfo m;
    auto* a = m.add_infos();
    a->set_idx(0);
    a->add_heroids(kHeroA);
    a->set_herohp(40.f);
    a->set_pethp(2.f);
    m.add_unlockpositions(0);
    serverSends(m);
    EXPECT_EQ(textOf(node(shown->getRoot(), "Root/Power_1/Num_1")), "42");
    serverSends(pto::logic::SPetFightArrayInfo());
    EXPECT_EQ(textOf(node(shown->getRoot(), "Root/Power_1/Num_1")), "0");
}

// The power popup opens on the team the screen shows, by its index: a copy made from its record
// apart from the screen draws the same team, and a move of the team in use takes it, as the
// screen, to that team.
TEST_F(PetTeamTest, ThePowerPopupOpensOnItsTeamAndFollowsTheScreen) {
    cards();
    auto twoTeams = [this](int inUse) {
        pto::logic::SPetFightArrayInfo m;
        for (int i = 0; i < 2; ++i) {
            auto* a = m.add_infos();
            a->set_idx(i);
            a->add_heroids(kHeroA);
            a->set_herohp(i == 0 ? 10.f : 30.f);
            a->set_pethp(i == 0 ? 1.f : 3.f);
        }
        m.add_unlockpositions(0);
        m.set_useteamidx(static_cast<uint32_t>(inUse));
        serverSends(m);
    };
    auto total = [](const CPetFightingPowerInfo* p) { return textOf(node(p->getRoot(), "Root/Power_1/Num_1")); };
    auto shown = [](CPetFightingNewArrayed* s) {
        return dynamic_cast<CPetFightingPowerInfo*>(s->getChildByName(CPetFightingPowerInfo::kClassName));
    };
    twoTeams(1);
    CPetFightingNewArrayed* s = open();
    press(node(s->getRoot(), "Root/Team/State/Btn_Powerinfo"));
    CPetFightingPowerInfo* p = shown(s);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->shownTeam(), 1);
    EXPECT_EQ(total(p), "33");
    const engine::RefPtr<engine::Node> copy = tresk::testsupport::madeAgain(p, scene);
    ASSERT_NE(copy.get(), nullptr);
    EXPECT_EQ(total(dynamic_cast<CPetFightingPowerInfo*>(copy.get())), "33") << "a copy beside no screen";

    twoTeams(0);
    ASSERT_EQ(shown(s), p);
    EXPECT_EQ(p->shownTeam(), 0);
    EXPECT_EQ(total(p), "11");
    tresk::testsupport::expectCopyDrawsAsWindow(p, s);
    const engine::RefPtr<engine::Node> later = tresk::testsupport::madeAgain(p, scene);
    ASSERT_NE(later.get(), nullptr);
    EXPECT_EQ(total(dynamic_cast<CPetFightingPowerInfo*>(later.get())), "11");
}

// --- the advice popups

TEST_F(PetTeamTest, TheAdviceOrderIsGradeThenPowerThenTheLowerCard) {
    petCard(0, {5, {}, 1});
    petCard(1, {5, {}, 1});
    petCard(2, {6, {}, 1});
    petCard(3, {5, {}, 1});
    cards({300, 300, 900, 5000});
    CEnhanceMgr& store = *CEnhanceMgr::Instance();
    auto* a = store.FindEnhanceInfoByID(pet(0));
    auto* b = store.FindEnhanceInfoByID(pet(1));
    auto* sGrade = store.FindEnhanceInfoByID(pet(2));
    auto* strong = store.FindEnhanceInfoByID(pet(3));
    ASSERT_TRUE(a && b && sGrade && strong);
    struct Case {
        const SEnhanceInfoWithConfig *x, *y;
        bool before;
    };
    const Case cases[] = {
        {a, b, true},      {b, a, false},      {sGrade, strong, true}, {strong, sGrade, false},
        {strong, a, true}, {a, nullptr, true}, {nullptr, a, false},    {nullptr, nullptr, false},
        {a, a, false}};
    for (const Case& c : cases) EXPECT_EQ(sort_by_grade_power(c.x, c.y), c.before);

    // Past its level rows a pet has grade 0.
    auto* beyond = store.FindEnhanceInfoByID(pet(4));
    pto::logic::EnhanceInfo e = beyond->info;
    e.set_level(5);
    beyond->setInfo(e);
    EXPECT_TRUE(sort_by_grade_power(a, beyond));
    EXPECT_FALSE(sort_by_grade_power(beyond, a));
}

TEST_F(PetTeamTest, TheGeneralAdviceTakesTheBestOwnedPetAndTheFirstWeakestHero) {
    for (int i = 0; i < kPets; ++i) petCard(i, {4, {}, 1});
    petCard(7, {5, {}, 1});
    petCard(3, {5, {}, 1});
    cards();
    // Pet 9 would be the best but has level 0.
    petCard(9, {6, {}, 1});
    auto* never = CEnhanceMgr::Instance()->FindEnhanceInfoByID(pet(9));
    pto::logic::EnhanceInfo e = never->info;
    e.set_level(0);
    never->setInfo(e);
    auto* p = tresk::testsupport::openedWholeOnScene<CPetFightingUpgradePowder>(scene, "", 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getAdvisedPet(), pet(7));
    EXPECT_EQ(p->getAdvisedHero(), kHeroA);
    EXPECT_EQ(textOf(node(p->getRoot(), "Root/Wnd/Advice_3/Panel_1/Title")), "T94005");
    EXPECT_TRUE(nodes::shown(node(p->getRoot(), "Root/Wnd/Advice_3/Panel_1/Item/Quality/4")));
    EXPECT_FALSE(nodes::shown(node(p->getRoot(), "Root/Wnd/Advice_3/Panel_1/Item/Num")));
}

TEST_F(PetTeamTest, BothAdviceButtonsOfAPanelRunItsActionOnce) {
    cards();
    for (const char* button : {"Button_1", "Btn_Enter"}) {
        auto* p = tresk::testsupport::openedWholeOnScene<CPetFightingUpgradePowder>(
            scene, CPetFightingUpgradePowder::kClassName, 0);
        ASSERT_NE(p, nullptr);
        rooms.calls.clear();
        press(node(p->getRoot(), std::string("Root/Wnd/Advice_2/Panel_1/") + button));
        EXPECT_EQ(rooms.calls.size(), 1u) << button;
        EXPECT_EQ(scene->getChildByName(CPetFightingUpgradePowder::kClassName), nullptr) << button;
    }
}

// The server moving the team in use by itself (a sync, a reconnect) takes the screen to that
// team; the screen's own tab choice stays until the answer. The upgrade popup is
// about the selected pet: it follows the selection and goes when the team shown has no pet.
TEST_F(PetTeamTest, TheScreenAndItsPopupsFollowAMoveOfTheTeamInUseItDidNotAskFor) {
    cards();
    teams({{{0}, 10}, {{2, 3}, 20}, {{}, 0}}, 5, 1);
    CPetFightingNewArrayed* s = open();
    ASSERT_EQ(s->getShownTeam(), 1);

    // A tab press keeps its team while the answer is out, and after it.
    press(node(s->getRoot(), "Root/TabBar/Btn_1"));
    EXPECT_EQ(s->getShownTeam(), 0);
    teams({{{0}, 10}, {{2, 3}, 20}, {{}, 0}}, 5, 1);
    EXPECT_EQ(s->getShownTeam(), 0);
    inUse(0);
    EXPECT_EQ(s->getShownTeam(), 0);
    // The server's own move takes the screen to its team.
    inUse(1);
    EXPECT_EQ(s->getShownTeam(), 1);

    press(node(s->getRoot(), "Root/Team/PetInfo/Btn_Enhance"));
    auto upgrade = [&] {
        return dynamic_cast<CPetFightingUpgradeLevel*>(s->getChildByName(CPetFightingUpgradeLevel::kClassName));
    };
    ASSERT_NE(upgrade(), nullptr);
    EXPECT_EQ(upgrade()->getPetId(), pet(2));
    // The upgrade popup follows the screen to the pet it selects now.
    teams({{{1}, 10}, {{2, 3}, 20}, {{}, 0}}, 5, 0);
    EXPECT_EQ(s->getShownTeam(), 0);
    ASSERT_NE(upgrade(), nullptr);
    EXPECT_EQ(upgrade()->getPetId(), pet(1));
    // A team left without a pet takes the popup away.
    teams({{{}, 0}, {{2, 3}, 20}, {{}, 0}}, 5, 0);
    EXPECT_EQ(upgrade(), nullptr);
}

// The server naming a team in use it sent no team for gives the screen nothing to follow: a tab
// the player pressed stays, as on a screen opened then with the same press; a team the screen
// only followed gives way to the first, as a screen opened then shows.
TEST_F(PetTeamTest, AMoveToAMissingTeamInUseKeepsThePlayersTabOnly) {
    cards();
    struct Case {
        const char* how;
        int inUseAtOpening;
        int tabPressed;  // 0: none
        int shownAfter;
    };
    const Case cases[] = {
        {"a tab pressed", 0, 2, 1},
        {"the team in use followed", 1, 0, 0},
    };
    for (const Case& c : cases) {
        teams({{{0}, 10}, {{2, 3}, 20}, {{1}, 30}}, 5, c.inUseAtOpening);
        auto pressTab = [&](CPetFightingNewArrayed* s) {
            if (c.tabPressed > 0) press(node(s->getRoot(), "Root/TabBar/Btn_" + std::to_string(c.tabPressed)));
        };
        CPetFightingNewArrayed* s = open();
        pressTab(s);
        inUse(12);
        EXPECT_EQ(s->getShownTeam(), c.shownAfter) << c.how;
        EXPECT_EQ(textOf(node(s->getRoot(), "Root/Team/State/Num")), std::to_string(c.shownAfter + 1)) << c.how;
        tresk::testsupport::closeAsPress(s);

        CPetFightingNewArrayed* now = open();
        pressTab(now);
        EXPECT_EQ(now->getShownTeam(), c.shownAfter) << c.how << ": a screen opened after the move";
        tresk::testsupport::closeAsPress(now);
    }
}

// A tab press is told by the team it chose. Once a move of the team in use the screen did not ask
// for took it to that team, nothing stands of the press: a copy opened then shows the team in use
// and takes no tab. A move to the team the tab asked for leaves the press standing.
TEST_F(PetTeamTest, ATabIsToldByItsTeamAndNothingOfItStandsOnceAMoveTookTheScreenFromIt) {
    cards();
    struct Case {
        const char* what;
        int movedTo;     // the team in use the server sends after the tab
        int shownAfter;  // the window's team then, and its copy's
        bool stands;
    };
    const Case cases[] = {
        {"a move the screen did not ask for", 2, 2, false},
        {"the move the tab asked for", 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        teams({{{0}, 10}, {{2, 3}, 20}, {{1}, 30}}, 5, 0);
        CPetFightingNewArrayed* s = open();
        engine::Node* tab = node(s->getRoot(), "Root/TabBar/Btn_2");
        press(tab);
        const std::string told = tresk::testkit::meaningOfPress(s, tab);
        EXPECT_EQ(told, "tab 1 1");
        inUse(c.movedTo);
        ASSERT_EQ(s->getShownTeam(), c.shownAfter);
        const std::string now = tresk::testkit::meaningNow(s, told);
        EXPECT_EQ(now.empty(), !c.stands) << now;

        CPetFightingNewArrayed* copy = open();
        ASSERT_NE(copy, s);
        // Made again as the checks make it: by its meaning, else at its place.
        if (told.empty())
            press(node(copy->getRoot(), "Root/TabBar/Btn_2"));
        else
            EXPECT_TRUE(now.empty() || tresk::testkit::pressByMeaning(copy, now)) << now;
        EXPECT_EQ(copy->getShownTeam(), s->getShownTeam());
        EXPECT_EQ(textOf(node(copy->getRoot(), "Root/Team/State/Num")), textOf(node(s->getRoot(), "Root/Team/State/Num")));
        tresk::testsupport::closeAsPress(copy);
        tresk::testsupport::closeAsPress(s);
    }
}

TEST_F(PetTeamTest, EnhanceAdviceOpensTheAbilityWindowOnlyForAPetWithACard) {
    cards();
    auto* none = openUpgrade(scene, "None", 0);
    ASSERT_NE(none, nullptr);
    press(node(none->getRoot(), "Root/Wnd/Advice_2/Panel_1/Button_1"));
    EXPECT_EQ(scene->getChildByName("None"), nullptr);
    EXPECT_EQ(scene->getChildByName("EnhancePanel"), nullptr);

    auto* one = openUpgrade(scene, "One", pet(2));
    ASSERT_NE(one, nullptr);
    press(node(one->getRoot(), "Root/Wnd/Advice_2/Panel_1/Btn_Enter"));
    EXPECT_EQ(scene->getChildByName("One"), nullptr);
    EXPECT_NE(scene->getChildByName("EnhancePanel"), nullptr);
}

TEST_F(PetTeamTest, TheHeroJumpUsesTheLastMatchingHeroRow) {
    cards();
    auto* entity = row<config::hero::EntityConfig>(55);
    auto hero = [&](int id, bool enabled, bool withEntity) {
        auto* r = row<config::hero::HeroSelectConfig>(id);
        r->Enhance = zeph::xconf::TableConfigs::get<config::skill::EnhanceConfig>(kHeroA);
        r->Enabled = enabled;
        r->Entity = withEntity ? entity : nullptr;
    };
    hero(11, true, true);
    hero(12, true, true);
    hero(13, false, true);
    hero(14, true, false);
    auto* p = tresk::testsupport::openedWholeOnScene<CPetFightingUpgradePowder>(scene, "", 0);
    ASSERT_NE(p, nullptr);
    press(node(p->getRoot(), "Root/Wnd/Advice_2/Panel_1/Button_1"));
    EXPECT_EQ(rooms.calls.back(), "Jump 3000 12");
}

TEST_F(PetTeamTest, TheUnlockAdviceTellsAnOpenTeamScreenOrTheHubAndNothingWithoutTheHub) {
    cards();
    Heard heard;
    heard.hear(Singleton<LogicEventSystem>::ms_Singleton->OpenUnlockSiteView, "189");
    heard.hear(Singleton<LogicEventSystem>::ms_Singleton->CreateUnlockSiteView, "190");
    int& opened = heard.count["189"];
    int& created = heard.count["190"];
    auto unlockAdvice = [&] {
        auto* p = tresk::testsupport::openedWholeOnScene<CPetFightingUpgradePowder>(scene, "Advice", 0);
        ASSERT_NE(p, nullptr);
        press(node(p->getRoot(), "Root/Wnd/Advice_3/Panel_1/Btn_Enter"));
        EXPECT_EQ(scene->getChildByName("Advice"), nullptr);
    };
    unlockAdvice();
    EXPECT_EQ(opened + created, 0);

    teams({{{0}, 10}}, 3);
    open();
    unlockAdvice();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(created, 0);

    tresk::testsupport::closeAsPress(hub->getChildByName(CPetFightingNewArrayed::kClassName));
    unlockAdvice();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(created, 1);
}

TEST_F(PetTeamTest, PetGrowthAdviceOpensTheGrowthScreenOnTheHubOnly) {
    cards();
    teams({{{0}, 10}, {{1}, 10}}, 3, 1);
    auto* general = tresk::testsupport::openedWholeOnScene<CPetFightingUpgradePowder>(scene, "", 0);
    ASSERT_NE(general, nullptr);
    press(node(general->getRoot(), "Root/Wnd/Advice_4/Panel_1/Button_1"));
    EXPECT_TRUE(windows.calls.empty());  // no hub

    CPetFightingNewArrayed* s = open();
    press(node(s->getRoot(), "Root/Team/PetInfo/Btn_Enhance"));
    auto* popup =
        dynamic_cast<CPetFightingUpgradeLevel*>(s->getChildByName(CPetFightingUpgradeLevel::kClassName));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(textOf(node(popup->getRoot(), "Root/Wnd/Advice_1/Panel_1/Tag")), "T94026");
    press(node(popup->getRoot(), "Root/Wnd/Advice_1/Panel_1/Btn_Enter"));
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"PetGrowUp 1 " + std::to_string(pet(1)) + " 0"}));
    EXPECT_NE(hub->getChildByName("CPetFightingPetGrowUp"), nullptr);
    EXPECT_EQ(s->getChildByName(CPetFightingUpgradeLevel::kClassName), nullptr);

    general = tresk::testsupport::openedWholeOnScene<CPetFightingUpgradePowder>(scene, "", 0);
    ASSERT_NE(general, nullptr);
    press(node(general->getRoot(), "Root/Wnd/Advice_4/Panel_1/Button_1"));
    EXPECT_EQ(windows.calls.back(), "PetGrowUp 0 none 0");
}

// The pet popup keeps its pet's id across a full card sync: the growth screen gets the record
// the store holds then, and a pet gone from the store closes the popup.
TEST_F(PetTeamTest, ThePetAdviceLooksItsPetUpAfterACardSync) {
    cards();
    teams({{{0}, 10}, {{1}, 10}}, 3, 1);
    CPetFightingNewArrayed* s = open();
    press(node(s->getRoot(), "Root/Team/PetInfo/Btn_Enhance"));
    auto* popup =
        dynamic_cast<CPetFightingUpgradeLevel*>(s->getChildByName(CPetFightingUpgradeLevel::kClassName));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getPetId(), pet(1));
    // Its pet's cell is drawn as the store holds it after each card change (the quality of the
    // card's level row), as a popup opened then draws it.
    const SEnhanceInfoWithConfig* record = CEnhanceMgr::Instance()->FindEnhanceInfoByID(pet(1));
    ASSERT_TRUE(record != nullptr && record->config != nullptr && !record->config->Levels.empty());
    auto* level = const_cast<config::skill::EnhanceLevelConfig*>(record->config->Levels[0]);
    const std::string quality = "Root/Wnd/Advice_2/Panel_1/Item/Quality/";
    for (const int q : {3, 5}) {
        level->Costs[0] = q;
        cards();
        for (const int shown : {3, 5}) {
            EXPECT_EQ(node(popup->getRoot(), quality + std::to_string(shown))->isVisible(), shown == q) << q;
        }
    }
    press(node(popup->getRoot(), "Root/Wnd/Advice_1/Panel_1/Btn_Enter"));
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"PetGrowUp 1 " + std::to_string(pet(1)) + " 0"}));

    auto* lone = openUpgrade(scene, "Lone", pet(2));
    ASSERT_NE(lone, nullptr);
    serverSends(pto::logic::SSyncEnhanceInfo());
    EXPECT_EQ(scene->getChildByName("Lone"), nullptr);
    EXPECT_TRUE(h.logs.contains("pet card " + std::to_string(pet(2)) + " is gone from the card store"));
}

TEST_F(PetTeamTest, AdvicePopupsCloseOnTheBackdropAndTheBackKey) {
    cards();
    auto* a = tresk::testsupport::openedWholeOnScene<CPetFightingUpgradePowder>(scene, "A", 0);
    ASSERT_NE(a, nullptr);
    press(node(a->getRoot(), "Root/Space"));
    EXPECT_EQ(scene->getChildByName("A"), nullptr);
    auto* b = openUpgrade(scene, "B", 0);
    ASSERT_NE(b, nullptr);
    h.step();
    h.key(engine::KeyCode::Back);
    EXPECT_EQ(scene->getChildByName("B"), nullptr);
}

// --- the app's wiring

TEST_F(PetTeamTest, TheAppBuildsTheTeamScreenAndTheHubOpensItOnItsUnlock) {
    cards();
    unlockPrice(3, 500, 2);
    teams({{{0}, 10}}, 3);
    // The app's own answer, not the bench's.
    Neighbour<ui::neighbours::PetFightWindowCalls>::swap(previousWindows);
    engine::Node* w = tresk::testsupport::asPressOf(scene, [&] {
        return ui::neighbours::WindowMakers::open(CPetFightingNewArrayed::kClassName, scene);
    });
    ASSERT_NE(dynamic_cast<CPetFightingNewArrayed*>(w), nullptr);
    EXPECT_NE(dynamic_cast<CPetFightingNewArrayed*>(w)->getRoot(), nullptr);
    EXPECT_EQ(rooms.calls.front(), "CoinBar 8 2 1");

    CPetFightingIdle* idle = tresk::testsupport::openedInPressOf<CPetFightingIdle>(
        scene, scene, "Idle", 100, [] { return CPetFightingIdle::create(); });
    ASSERT_NE(idle, nullptr);
    fire(&LogicEventSystem::CreateUnlockSiteView);
    auto* s = dynamic_cast<CPetFightingNewArrayed*>(idle->getChildByName(CPetFightingNewArrayed::kClassName));
    ASSERT_NE(s, nullptr);
    EXPECT_NE(s->getRoot(), nullptr);
    EXPECT_NE(s->getChildByName(CPetFightingConfirmWnd::kClassName), nullptr);
    // An open team screen is left as it is.
    tresk::testsupport::closeAsPress(s->getChildByName(CPetFightingConfirmWnd::kClassName));
    fire(&LogicEventSystem::CreateUnlockSiteView);
    EXPECT_EQ(idle->getChildByName(CPetFightingNewArrayed::kClassName), s);
    EXPECT_EQ(s->getChildByName(CPetFightingConfirmWnd::kClassName), nullptr);
    Neighbour<ui::neighbours::PetFightWindowCalls>::swap(&windows);
}

}  // namespace
}  // namespace petteam
