// The pet fighting hub built from server frames on a loopback connection: how it picks the map
// and stage it opens on, its one-shots, the buttons and the ad flow, the stage scene and its
// bar, the close and its traces, and the app's wiring of the lobby's pet button.
#include "engine/base/DoorKeyRing.h"
#include "tests/petfight/PetFightHubFixture.h"
#include "tests/support/RecordCopy.h"

#include <cmath>

#include "engine/WindowPart.h"
#include "engine/base/FileUtils.h"
#include "engine/media/Armature.h"
#include "engine/media/TiledMap.h"
#include "app/scenes/CPetFightingScene.h"
#include "ui/features/petfight/CPetFightingGuide.h"

namespace petfighthub {
namespace {

// The hub settles its opening stage in the order search, stay, progress. Stages in the table are
// written map, stage, difficulty and count from 1, while the selected cell counts from 0, so a
// search of 3-7 at difficulty 2 is expected as map 3, difficulty 2, cell 6.
TEST_F(PetFightHubTest, OpeningPicksTheSearchOverTheStayThenTheProgress) {
    struct Case {
        const char* what;
        std::vector<Stage> progress;
        Stage stay;
        bool staying;
        Stage search;
        bool searching;
        int map, difficulty, selected;
    };
    // The first two rows share the same progress and stay and differ in whether a search is
    // running, so the change from cell 6 of map 3 to cell 24 of map 2 can come from nothing but
    // the search.
    const Case cases[] = {
        // Progress on a later map, so the search check that ends the building keeps the pick.
        {"search wins over stay", {{4, 10, 2}, {2, 25, 1}}, {2, 25, 1}, true, {3, 7, 2}, true, 3, 2, 6},
        {"stay alone", {{4, 10, 2}, {2, 25, 1}}, {2, 25, 1}, true, {3, 7, 2}, false, 2, 1, 24},
        // The progress picks cell 9, the search check then selects the next stage, cell 10.
        {"neither: the progress", {{2, 10, 1}}, {1, 0, 1}, false, {1, 0, 1}, false, 2, 1, 10},
    };
    for (const Case& c : cases) {
        // A start time of 0 means not staying or not searching. The stage next to it is still
        // filled in, as in the second row, where 3-7 must be ignored because its search has no
        // start time.
        state(c.progress, c.stay, c.staying ? nowMs() - 5000 : 0, c.search, c.searching ? nowMs() - 1000 : 0);
        CPetFightingIdle* hub = open();
        EXPECT_EQ(hub->getCurrentMap(), c.map) << c.what;
        EXPECT_EQ(hub->getCurrentDifficulty(), c.difficulty) << c.what;
        EXPECT_EQ(hub->getSelectedStage(), c.selected) << c.what;
        // The target stage is the selected cell turned back into a stage number: cell 6 gives
        // stage 7. An update of the hub has to keep the two in step.
        EXPECT_EQ(hub->getTargetStage(), (PetFightingCheckpoint{c.map, c.selected + 1, c.difficulty, 0})) << c.what;
        closeHub(hub);
    }
}

// Progress reaches 3-25 and the player stays on 2-5, so a request that can't be met lands on the
// stay, map 2 and cell 4. An update of a hub that is already open behaves differently: it leaves
// the hub where it was.
TEST_F(PetFightHubTest, AStageBeyondTheProgressFallsBackAndAnInvalidUpdateDoesNothing) {
    state({{3, 25, 1}}, {2, 5, 1}, nowMs() - 5000, {1, 0, 1}, 0);
    struct Case {
        Stage asked;
        int map, selected;
    };
    // 4-3 lies past the progress, 0-3 has no valid map and 2-0 no valid stage, so these three fall
    // back to 2-5. 3-25 is the progress itself and still counts as reached; 1-7 lies before it and
    // is taken as asked.
    const Case cases[] = {{{4, 3, 1}, 2, 4}, {{3, 25, 1}, 3, 24}, {{0, 3, 1}, 2, 4}, {{2, 0, 1}, 2, 4}, {{1, 7, 1}, 1, 6}};
    for (const Case& c : cases) {
        CPetFightingIdle* hub = openAt(c.asked);
        EXPECT_EQ(hub->getCurrentMap(), c.map) << c.asked.map << "-" << c.asked.stage;
        EXPECT_EQ(hub->getSelectedStage(), c.selected) << c.asked.map << "-" << c.asked.stage;
        closeHub(hub);
    }
    CPetFightingIdle* hub = openAt({3, 20, 1});
    // The lobby's opener updates an open hub in its press.
    const auto update = [this, hub](int map, int stage, bool stayCheck) {
        return tresk::testsupport::asPressOf(scene, [&] { return hub->updateLayer(map, stage, 1, stayCheck, SweepPara{}); });
    };
    // The refused update still returns true, so the result doesn't tell whether the hub moved. The
    // map and the cell have to be read to know.
    EXPECT_TRUE(update(4, 1, true));
    EXPECT_EQ(hub->getCurrentMap(), 3);
    EXPECT_EQ(hub->getSelectedStage(), 19);
    EXPECT_TRUE(update(2, 9, false));
    EXPECT_EQ(hub->getCurrentMap(), 2);
    EXPECT_EQ(hub->getSelectedStage(), 8);
    run(0.2f);
    // Cells are 100 wide and the offset runs negative: stage 9 is cell 8, and -100 * 8 puts it at
    // the left edge.
    EXPECT_EQ(hub->getStageTable()->getContentOffset().x, -100.f * 8) << "scrolled to cell 9";
}

// At once, not a moment later: a hub opened a tenth of a second after another shows the same cells.
TEST_F(PetFightHubTest, TheOpeningScrollsTheTableAtOnceAndItStays) {
    // With no stay and no search the hub starts from the progress 2-10, and cell 9 of that map
    // brings the offset to -900.
    state({{2, 10, 1}}, {1, 0, 1}, 0, {1, 0, 1}, 0);
    CPetFightingIdle* hub = open();
    ASSERT_NE(hub->getStageTable(), nullptr);
    EXPECT_EQ(hub->getCellSize().width, 100.f);
    EXPECT_EQ(hub->getStageTable()->getContentOffset().x, -100.f * 9)
        << "the next stage, cell 10, selected by the search check: offset of cell 9";
    // The second reading after 0.2 s catches a delayed scroll or layout pass that would move the
    // table away from where the opening put it.
    run(0.2f);
    EXPECT_EQ(hub->getStageTable()->getContentOffset().x, -100.f * 9);
    closeHub(hub);

    CPetFightingIdle* at = openAt({2, 4, 1});
    EXPECT_EQ(at->getStageTable()->getContentOffset().x, -100.f * 3) << "the chosen stage is the first visible cell";
    run(0.2f);
    EXPECT_EQ(at->getStageTable()->getContentOffset().x, -100.f * 3);
}

// The prize needs four things at once: a hub opened with the prize allowed, the guide passed, the
// model's flag set and no guide under way. Apart from the first row, each case takes away one of
// them.
TEST_F(PetFightHubTest, TheStayingPrizeOpensOnceOnlyWithTheGuidePassedAndTheFlagSet) {
    state({{2, 10, 1}}, {2, 3, 1}, nowMs() - 5000, {1, 0, 1}, 0);
    struct Case {
        const char* what;
        bool prize, guide, flag;
        bool running;  // another hub's guide is under way (at its third step): the server has marked it passed
        int opened;
    };
    const Case cases[] = {{"all three", true, true, true, false, 1},
                          {"the scene's hub", false, true, true, false, 0},
                          {"guide running", true, false, true, false, 0},
                          {"flag used up", true, true, false, false, 0},
                          {"another hub's guide under way", true, true, true, true, 0}};
    for (const Case& c : cases) {
        // The list of window calls and the model outlive a single hub, so every case starts by
        // clearing the calls and setting the guide and the flag again.
        windows.calls.clear();
        model().guidePassed = c.guide;
        // The guide step is held in the model and not in a hub, so setting it to 3 is enough to
        // stand for a guide that another hub has begun.
        model().guideStep = c.running ? 3 : 0;
        model().openStayingPrizeView = c.flag;
        CPetFightingIdle* hub = open(c.prize);
        auto* guide = dynamic_cast<CPetFightingGuide*>(hub->getChildByName("CPetFightingGuide"));
        // A hub shows the guide when it has not been passed, and also when one is under way
        // although the server counts it as passed. In the second case the guide joins at the
        // shared step 3 and doesn't start again at 1.
        EXPECT_EQ(guide != nullptr, !c.guide || c.running) << c.what;
        if (guide != nullptr) {
            EXPECT_EQ(guide->shownStep(), c.running ? 3 : 1) << c.what;
        }
        run(0.05f);
        EXPECT_TRUE(windows.calls.empty()) << c.what << ": not before 0.1 s";
        // The clock now stands a little past 0.25 s, well after the 0.1 s at which the prize is
        // due.
        run(0.2f);
        const int opened = hub->getChildByName("CPetFightingStayingPrize") != nullptr ? 1 : 0;
        EXPECT_EQ(opened, c.opened) << c.what;
        // The flag is spent by the opening itself. When another condition holds the prize back the
        // flag stays set, so a later hub can still open it.
        EXPECT_EQ(model().openStayingPrizeView, c.flag && c.opened == 0) << c.what;
        // Another half second shows that the timer fires once and doesn't open the prize again.
        run(0.5f);
        EXPECT_EQ(static_cast<int>(std::count(windows.calls.begin(), windows.calls.end(), "StayingPrize")),
                  c.opened)
            << c.what;
        closeHub(hub);
        EXPECT_EQ(model().guideStep, 0) << c.what << ": a guide left unfinished goes with its hub";
    }
}

// The hub opens on the searched stage 3-7 at difficulty 2, which is where the numbers in the
// expected set-ups come from: the task view gets map 3 and difficulty 2, and the map window gets
// the difficulty 2.
TEST_F(PetFightHubTest, EachButtonOpensItsWindowWithItsSetUp) {
    state({{3, 10, 2}}, {1, 0, 1}, 0, {3, 7, 2}, nowMs() - 1000);
    CPetFightingIdle* hub = open();
    struct Row {
        const char* button;
        const char* child;
        const char* setUp;
    };
    // The paths of the team and enhance buttons end in a space. It is part of the name looked up,
    // so trimming it would make the lookup miss the button.
    const Row rows[] = {
        {"Root/Preview/Btn_Team ", "CPetFightingNewArrayed", "NewArrayed"},
        {"Root/Preview/Btn_Enhance ", "CPetFightingPetGrowUp", "PetGrowUp 0 none 0"},
        {"Root/Preview/Btn_Map", "CPetFightingMap", "Map 2"},
        {"Root/Preview/Btn_Buff/Btn_Open", "CPetFightingBuffCard", "BuffCard"},
        {"Root/Preview/Btn_Reward", "CPetFightingTaskView", "TaskView 3 2"},
        {"Root/Panel_Box/Btn", "CPetFightingStayingPrize", "StayingPrize"},
        {"Root/Btn_Active", "CPetFightingActiveStage", "ActiveStage 0"},
    };
    for (const Row& r : rows) {
        windows.calls.clear();
        // Pressing twice without closing in between checks that a window is replaced by name. Both
        // presses must run the set-up, yet one child of that name may remain.
        press(node(hub, r.button));
        press(node(hub, r.button));
        engine::Node* w = hub->getChildByName(r.child);
        ASSERT_NE(w, nullptr) << r.button;
        EXPECT_EQ(w->getLocalZOrder(), 0) << r.button;
        EXPECT_EQ(windows.calls, (std::vector<std::string>{r.setUp, r.setUp})) << r.button;
        int named = 0;
        for (engine::Node* c : hub->getChildren()) named += c->getName() == r.child;
        EXPECT_EQ(named, 1) << r.button << ": the second press replaces the first";
    }
    // The map button also clears the map's red point.
    node(hub, "Root/Preview/Btn_Map/Point")->setVisible(true);
    press(node(hub, "Root/Preview/Btn_Map"));
    EXPECT_FALSE(node(hub, "Root/Preview/Btn_Map/Point")->isVisible());
    // The mushroom-god window and the ranking list are the landed ones.
    press(node(hub, "Root/Preview/Btn_Loot"));
    EXPECT_NE(hub->getChildByName("MushRoomGodHUD"), nullptr);
    press(node(hub, "Root/Rank/Btn"));
    EXPECT_NE(hub->getChildByName("RankingListHUD"), nullptr);
    // A window nobody made yet opens nothing.
    ui::neighbours::WindowMakers::remove("CPetFightingBuffCard");
    // The loop above left this window open. It has to go before the press, or the lookup below
    // would find the old window and say nothing about the missing maker.
    tresk::testsupport::closeAsPress(hub->getChildByName("CPetFightingBuffCard"));
    press(node(hub, "Root/Preview/Btn_Buff/Btn_Open"));
    EXPECT_EQ(hub->getChildByName("CPetFightingBuffCard"), nullptr);
}

// A step is one cell of 100, held between 0 and -1900. From 0 the left button has nowhere to go,
// and from -1900 the right one has none, while the other button moves to -100 or -1800.
TEST_F(PetFightHubTest, LeftAndRightStepOneCellAndStopAtBothEnds) {
    state({{2, 10, 1}}, {1, 0, 1}, 0, {1, 0, 1}, 0);
    CPetFightingIdle* hub = open();
    run(0.2f);
    auto* table = hub->getStageTable();
    struct Case {
        float from;
        const char* button;
        float to;
    };
    const Case cases[] = {{0.f, "Root/Level/Btn_L", 0.f},
                          {0.f, "Root/Level/Btn_R", -100.f},
                          {-1900.f, "Root/Level/Btn_R", -1900.f},
                          {-1900.f, "Root/Level/Btn_L", -1800.f}};
    for (const Case& c : cases) {
        // Dragged there by the player.
        tresk::testsupport::asPressOf(hub, [&] { table->setContentOffset(engine::Vec2(c.from, 0), false); });
        press(node(hub, c.button));
        // The press has taken effect but the table has not moved yet, because the step is carried
        // out a moment later. Reading the end position here, without the further 0.1 s, would
        // fail.
        EXPECT_EQ(table->getContentOffset().x, c.from) << "a hundredth of a second later";
        run(0.1f);
        EXPECT_EQ(table->getContentOffset().x, c.to) << c.button << " from " << c.from;
    }
}

// The button's answer depends on the cool-down stamp of the share record: a time to come gives the
// waiting tip, 0 gives another tip, and a time gone by brings up the question. The advertisement
// plays after the Yes and not at the press.
TEST_F(PetFightHubTest, TheAdButtonTipsTheCoolDownOrAsksAndThenPlaysTheAd) {
    state({{2, 10, 1}}, {1, 0, 1}, 0, {1, 0, 1}, 0);
    // Sends a share record for the hub's advertisement that differs from call to call in its
    // cool-down stamp alone, in milliseconds. It can be sent before a hub opens or while one is
    // open, which is how the stamp is changed behind an open question.
    auto shareRecord = [this](int64_t cd) {
        pto::common::SSyncShareDate m;
        auto* d = m.add_sharedate();
        d->set_sharetype(static_cast<pto::common::SHARE_TYPE>(CPetFightingIdle::kAdShareType));
        d->set_dailytimes(1);
        d->set_totaltimes(2);
        d->set_sharecdtime(cd);
        serverSends(m);
    };
    {
        CPetFightingIdle* hub = open();
        // -1 marks a missing record and is kept apart from 0, which is a value the server can send
        // and which has its own tip below.
        EXPECT_EQ(hub->getAdCooldownStamp(), -1) << "no share record yet";
        EXPECT_FALSE(hub->isAdAvailable());
        EXPECT_FALSE(node(hub, "Root/Ad/Ad_btn")->isVisible()) << "this build shows no ads";
        closeHub(hub);
    }
    // The extra half second is slack. The tip drops the fraction, so 65.5 s and anything down to
    // 65.0 s read as 65, and the little time spent opening the hub doesn't change the text.
    shareRecord(nowMs() + 65500);
    CPetFightingIdle* hub = open();
    press(node(hub, "Root/Ad/Ad_btn"));
    EXPECT_EQ(tip(), "wait 65");
    EXPECT_FALSE(PopBoxesManager::Instance()->m_pConfirmBox->isVisible());
    closeHub(hub);

    shareRecord(0);
    hub = open();
    press(node(hub, "Root/Ad/Ad_btn"));
    EXPECT_EQ(tip(), "T6051");
    closeHub(hub);

    // A stamp one millisecond in the past is enough for the cool-down to count as over.
    shareRecord(nowMs() - 1);
    hub = open();
    // Music is switched on first so that its being off after the Yes can be put down to the
    // advertisement starting.
    sm().m_flags.musicOn = true;
    press(node(hub, "Root/Ad/Ad_btn"));
    ASSERT_TRUE(PopBoxesManager::Instance()->m_pConfirmBox->isVisible());
    tresk::testsupport::asPressOf(PopBoxesManager::Instance()->m_pConfirmBox->getRoot(), [&] { PopBoxesManager::Instance()->m_pConfirmBox->onClickSure(nullptr, TouchEventType::Ended); });
    EXPECT_FALSE(sm().m_flags.musicOn);
    EXPECT_EQ(sdk->ads, (std::vector<std::pair<int, int>>{{140, 6}}));

    // An advertisement played meanwhile (a share record with a new cool-down before the Yes):
    // the Yes plays none and says why.
    press(node(hub, "Root/Ad/Ad_btn"));
    ASSERT_TRUE(PopBoxesManager::Instance()->m_pConfirmBox->isVisible());
    // The box is already showing when the new stamp arrives, so what held at the press no longer
    // holds at the answer. The Yes has to check again.
    shareRecord(nowMs() + 60000);
    sm().m_flags.musicOn = true;
    h.logs.clear();
    tresk::testsupport::asPressOf(PopBoxesManager::Instance()->m_pConfirmBox->getRoot(), [&] { PopBoxesManager::Instance()->m_pConfirmBox->onClickSure(nullptr, TouchEventType::Ended); });
    // Music must stay on when the advertisement is refused. Switching it off before the check
    // would leave the game silent with no advertisement to end.
    EXPECT_TRUE(sm().m_flags.musicOn);
    EXPECT_EQ(sdk->ads.size(), 1u);
    EXPECT_TRUE(h.logs.contains("about sharetype 140 no longer holds (the advertisement is not ready any more)"));
    shareRecord(nowMs() - 1);

    // A box left open by a hub that is gone does nothing.
    press(node(hub, "Root/Ad/Ad_btn"));
    // The confirm box belongs to the shared box manager and outlives the hub, so its Yes can still
    // be pressed after the hub has gone and must not reach it.
    closeHub(hub);
    h.step();
    sm().m_flags.musicOn = true;
    tresk::testsupport::asPressOf(PopBoxesManager::Instance()->m_pConfirmBox->getRoot(), [&] { PopBoxesManager::Instance()->m_pConfirmBox->onClickSure(nullptr, TouchEventType::Ended); });
    EXPECT_TRUE(sm().m_flags.musicOn);
    EXPECT_EQ(sdk->ads.size(), 1u);
}

// The hub acts on the release of the back key, and just when no listener before it has stopped the
// event. A window on top can thus take the key for itself without closing the hub beneath.
TEST_F(PetFightHubTest, OnlyAnUnstoppedBackKeyReleaseCloses) {
    state({{2, 10, 1}}, {1, 0, 1}, 0, {1, 0, 1}, 0);
    open();
    auto& d = engine::Director::getInstance().getEventDispatcher();
    d.dispatchKey(engine::KeyCode::Back, true);
    h.step();
    EXPECT_TRUE(hubOpen()) << "a press alone";
    // An earlier listener stops the release.
    auto* stopper = engine::EventListenerKeyboard::create();
    stopper->onKeyReleased = [](engine::KeyCode, engine::Event* e) { e->stopPropagation(); };
    // A window over the hub.
    engine::Node* top = tresk::testsupport::standInWindowOnScene(scene, "CBagView", "", 1000);
    ASSERT_NE(top, nullptr);
    // The listener's place in the order comes from its node. The window stands at 1000, over the
    // hub, so the stopper hears the release first.
    d.addEventListenerWithSceneGraphPriority(stopper, top);
    d.dispatchKey(engine::KeyCode::Back, false);
    h.step();
    EXPECT_TRUE(hubOpen()) << "stopped earlier";
    tresk::testsupport::closeAsPress(top);
    // With the window gone its stopper is out of the way, and the same key now reaches the hub and
    // closes it.
    h.key(engine::KeyCode::Back);
    h.step();
    EXPECT_FALSE(hubOpen());
}

// --- the stage scene

TEST_F(PetFightHubTest, TheBackgroundIsTheLowerRecordsMapOrTheDefault) {
    // Each case opens a hub on a single progress record, so its map and difficulty decide which
    // background record is looked up.
    struct Case {
        Stage progress;
        const char* file;
        engine::Vec2 a, b;
    };
    // In a scene of 780 x 400: the first map centred, the second right beside it.
    const Case cases[] = {{{2, 10, 1}, "Map/meadow.tmx", {-890, -1080}, {1670, -1080}},  // 40 x 40 tiles of 64
                          // a path outside the resources, and no record: the default, 20 x 10 tiles of 64
                          {{2, 10, 2}, "TileMaps/PveMap_001.tmx", {-250, -120}, {1030, -120}},
                          {{5, 10, 3}, "TileMaps/PveMap_001.tmx", {-250, -120}, {1030, -120}},
                          // a map number whose row key would overflow an int: no record either
                          {{100010384, 10, 1}, "TileMaps/PveMap_001.tmx", {-250, -120}, {1030, -120}},
                          {{INT32_MAX, 10, 3}, "TileMaps/PveMap_001.tmx", {-250, -120}, {1030, -120}}};
    for (const Case& c : cases) {
        state({c.progress}, {1, 0, 1}, 0, {1, 0, 1}, 0);
        CPetFightingIdle* hub = open();
        auto* a = dynamic_cast<engine::TiledMap*>(hub->getBackgroundA());
        auto* b = dynamic_cast<engine::TiledMap*>(hub->getBackgroundB());
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(a->getFile(), c.file);
        // Centring gives (780 - 2560) / 2 = -890 and (400 - 2560) / 2 = -1080 for the large map,
        // and the second copy starts one map width on, at -890 + 2560 = 1670. The default is 1280
        // x 640, which gives -250, -120 and 1030.
        EXPECT_EQ(a->getPosition(), c.a) << c.file;
        EXPECT_EQ(b->getPosition(), c.b) << c.file;
        // -1 puts the background behind the hub's children at the usual order of 0.
        EXPECT_EQ(a->getLocalZOrder(), -1);
        EXPECT_EQ(a->getName(), "m_pBackground_1");
        closeHub(hub);
    }
    EXPECT_FALSE(h.logs.contains("missing.tmx")) << "the later record of map 2 is never read";
}

// Bad resource paths in the tables must not stop the hub from opening. A map that can't be loaded
// gives way to the default one, and a pet whose armature can't be used is left out while the
// others keep their places.
TEST_F(PetFightHubTest, ABrokenMapOrArmatureFromTheTablesIsSkippedWithALogLine) {
    engine::FileUtils::getInstance().addSearchPath(TRESK_FIXTURES);
    mapRecord(20014, 6, 1, "petfight/broken_map.tmx");
    auto* broken = row<config::resource::HeroResourceConfig>(4100080);
    broken->BodyPath = "petfight/broken_pet.ExportJson";
    auto cardRow = [](int id) {
        // The table hands out const rows. The cast lets the test change the loaded row in place,
        // so the hub sees the new model through its ordinary lookup.
        return const_cast<config::skill::EnhanceConfig*>(zeph::xconf::TableConfigs::get<config::skill::EnhanceConfig>(id));
    };
    cardRow(pet(1))->Model = broken;
    auto* climbing = row<config::resource::HeroResourceConfig>(4200080);
    // This path climbs out of the resource folder. It has to be turned down for its form, apart
    // from whether a file is there.
    climbing->BodyPath = "../secret/pet.ExportJson";
    cardRow(pet(2))->Model = climbing;
    state({{6, 10, 1}}, {1, 0, 1}, 0, {1, 0, 1}, 0, {pet(0), pet(1), pet(2), pet(3)});
    CPetFightingIdle* hub = open();
    auto* a = dynamic_cast<engine::TiledMap*>(hub->getBackgroundA());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getFile(), "TileMaps/PveMap_001.tmx");
    EXPECT_TRUE(h.logs.contains("broken_map.tmx"));
    ASSERT_EQ(hub->getTeamActors().size(), 2u) << "the broken and the climbing pet are skipped";
    // The second actor is the fourth pet, three places of 60 from 300, so it stands at 120. The
    // two skipped pets leave gaps and the rest don't close up.
    EXPECT_EQ(hub->getTeamActors()[1]->getPosition().x, 300.f - 60.f * 3);
    EXPECT_TRUE(h.logs.contains("../secret/pet.ExportJson"));
}

// Six places run from 300 down to 0 in steps of 60, and a seventh pet gets none. The power is
// rounded up for display, so 1234.2 reads 1235.
TEST_F(PetFightHubTest, SevenPetsShowSixAndAnEmptyEntryKeepsItsPlace) {
    state({{2, 10, 1}}, {1, 0, 1}, 0, {1, 0, 1}, 0, {pet(0), pet(1), pet(2), pet(3), pet(4), pet(5), pet(6)}, 1234.2f);
    CPetFightingIdle* hub = open();
    ASSERT_EQ(hub->getTeamActors().size(), 6u);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(hub->getTeamActors()[i]->getPosition().x, 300.f - 60.f * i) << i;
    EXPECT_EQ(textOf(node(hub, "Root/Preview/Power_Info/Num")), "1235");
    EXPECT_EQ(hub->armatureRegistrations(), 1) << "one armature name, registered once";
    closeHub(hub);

    // The limit of six counts places and not pets drawn. With the second entry empty the places
    // hold five pets, and the seventh pet doesn't move up to fill the gap.
    model().arrayInfos[0].pets[1] = nullptr;
    hub = open();
    ASSERT_EQ(hub->getTeamActors().size(), 5u);
    EXPECT_EQ(hub->getTeamActors()[1]->getPosition().x, 300.f - 60.f * 2) << "the third pet two places left";
    // The count belongs to the hub, but the engine keeps an armature after the hub that registered
    // it has closed. The second hub finds the name known and registers nothing.
    EXPECT_EQ(hub->armatureRegistrations(), 0) << "already known to the engine";
}

// The open hub must not go on using card records from before the sync, since the sync replaces
// them. Its next update looks the team up afresh and leaves out a pet that is no longer held.
TEST_F(PetFightHubTest, ACardSyncWhileTheHubIsOpenIsWhatItsNextUpdateShows) {
    state({{3, 25, 1}}, {1, 0, 1}, 0, {1, 0, 1}, 0, {pet(0), pet(1), pet(2)}, 50.f);
    CPetFightingIdle* hub = open();
    ASSERT_EQ(hub->getTeamActors().size(), 3u);
    // A reconnect's full card sync replaces every record; the second pet is no longer held.
    syncCards({pet(0), pet(2), kHeroCard});
    // The battle result points the hub at another stage (the lobby's opener, in its press): the
    // team is drawn again.
    EXPECT_TRUE(tresk::testsupport::asPressOf(scene, [&] { return hub->updateLayer(2, 9, 1, false, SweepPara{}); }));
    EXPECT_EQ(hub->getTeamActors().size(), 2u) << "the pet the sync dropped is not drawn";
    // The hero's card was part of the sync, so the redrawn team still has its hero.
    EXPECT_NE(hub->getHeroModel(), nullptr);
}

// Both ways of having no team must give the same picture: no pets, no hero and a power of 0, with
// no read past the end of the list.
TEST_F(PetFightHubTest, ATeamIndexOutsideTheListShowsAnEmptyTeam) {
    // No team message at all, then a team index past the list.
    CPetFightingIdle* hub = open();
    EXPECT_TRUE(hub->getTeamActors().empty());
    EXPECT_EQ(textOf(node(hub, "Root/Preview/Power_Info/Num")), "0");
    closeHub(hub);
    state({{2, 10, 1}}, {1, 0, 1}, 0, {1, 0, 1}, 0, {pet(0)}, 50.f);
    // The state holds one team, so index 4 points past it.
    model().UseTeamIdx = 4;
    hub = open();
    EXPECT_TRUE(hub->getTeamActors().empty());
    EXPECT_EQ(hub->getHeroModel(), nullptr);
    EXPECT_EQ(textOf(node(hub, "Root/Preview/Power_Info/Num")), "0");
}

TEST_F(PetFightHubTest, TwelveDefendersStandOnOnePlaceAndTenOfThemAttack) {
    state({{3, 10, 2}}, {1, 0, 1}, 0, {3, 7, 2}, nowMs() - 1000);
    // The hub reads the defenders of the stage it opens on, so the list is changed under the key
    // of the searched stage 3-7 at difficulty 2, and before the opening.
    std::vector<int32_t>& defenders = model().stagePets[PetFightingCheckpoint{3, 7, 2, 0}.key()];
    defenders.clear();
    for (int i = 0; i < 12; ++i) defenders.push_back(pet(i));
    defenders.push_back(99999999);  // no such card: skipped
    CPetFightingIdle* hub = open();
    const auto& actors = hub->getStageActors();
    ASSERT_EQ(actors.size(), 12u);
    for (size_t i = 0; i < actors.size(); ++i) {
        EXPECT_EQ(actors[i]->getPosition(), engine::Vec2(700, 150)) << i;
        EXPECT_EQ(actors[i]->getScaleX(), -1.f) << "facing left";
        // Defenders past the tenth are drawn but get no action, so they stand still on the shared
        // place.
        EXPECT_EQ(actors[i]->getNumberOfRunningActions(), i < 10 ? 1u : 0u) << i;
    }
    // Defender 1 (table value 3: 2 s) runs to A + (D - A) / 2 / 2 s, back to A in 0.5 s, then
    // arcs back to D in 2 s while turning.
    engine::Node* d1 = actors[1];
    // With D at 700 and A at 100 the first goal is 100 + 600 / 2 / 2 = 250, reached at 2 s. The
    // return to 100 ends at 2.5 s, the arc is half done at 3.5 s and ends at 4.5 s, which is what
    // the four runs step through.
    run(2.f);
    EXPECT_NEAR(d1->getPosition().x, 250.f, 0.5f);
    run(0.5f);
    EXPECT_NEAR(d1->getPosition().x, 100.f, 0.5f);
    run(1.f);
    EXPECT_GT(d1->getPosition().x, 100.f);
    EXPECT_GT(d1->getPosition().y, 150.f) << "on the arc";
    run(1.f);
    EXPECT_NEAR(d1->getPosition().x, 700.f, 0.5f);
    // A rotation a hair short of a whole turn leaves a remainder near 360 and not near 0: 1799.5
    // gives 359.5. Taking the smaller of the remainder and its distance to 360 accepts both sides.
    const float turn = std::fmod(std::fabs(d1->getRotation()), 360.f);
    EXPECT_LT(std::min(turn, 360.f - turn), 1.f) << "five whole turns";
}

// The control points lie a quarter and a half of the way along, so 400 gives x of 100 and 200.
// Each y is the height 100 plus cos 80 degrees times that x: 100 + 0.17365 * 100 = 117.365 and 100
// + 0.17365 * 200 = 134.730.
TEST(ParabolaTo, ControlPointsMultiplyTheCosineByTheControlPointsX) {
    const engine::BezierTo::Config c = ParabolaTo::config({0, 0}, {400, 0}, 100, 80);
    EXPECT_FLOAT_EQ(c.control1.x, 100.f);
    EXPECT_NEAR(c.control1.y, 117.365f, 0.001f);
    EXPECT_FLOAT_EQ(c.control2.x, 200.f);
    EXPECT_NEAR(c.control2.y, 134.730f, 0.001f);
    EXPECT_EQ(c.end, engine::Vec2(400, 0));
    const engine::BezierTo::Config moved = ParabolaTo::config({100, 50}, {700, 50}, 100, 80);
    EXPECT_FLOAT_EQ(moved.control1.x, 250.f);
    // A start away from the origin shows which x is meant. The cosine is multiplied by the control
    // point's own x of 250, not by its distance of 150 from the start, which gives 50 + 100 +
    // 43.41 = 193.41.
    EXPECT_NEAR(moved.control1.y, 50 + 100 + std::cos(80 * 3.14159 / 180) * 250, 0.001f);
}

// The bar has three states, of which one part at a time is visible: 1 is the search with its
// progress, 2 the stay with its label, and 0 the battle button.
TEST_F(PetFightHubTest, TheBarShowsTheSearchTheStayOrTheButton) {
    auto bar = [](CPetFightingIdle* hub, const std::string& child) { return node(hub, "Root/Preview/Bar/" + child); };
    // Searching 3-7 (120 s) for 30.4 s.
    state({{3, 10, 2}}, {1, 0, 1}, 0, {3, 7, 2}, nowMs() - 30400);
    CPetFightingIdle* hub = open();
    EXPECT_EQ(hub->getBarStateShown(), 1);
    auto* loading = dynamic_cast<engine::ui::LoadingBar*>(bar(hub, "Idle"));
    ASSERT_NE(loading, nullptr);
    // 30.4 s of 120 s is 25.33 percent. The 89.6 s left are rounded up, so the time reads 90 and
    // doesn't show 0 while part of a second remains.
    EXPECT_NEAR(loading->getPercent(), 25.33f, 0.01f);
    EXPECT_EQ(textOf(bar(hub, "Idle/Time")), "90");
    EXPECT_TRUE(loading->isVisible());
    EXPECT_FALSE(bar(hub, "Battle")->isVisible());
    EXPECT_FALSE(bar(hub, "Btn_Battle")->isVisible());
    closeHub(hub);

    // Searching 3-8, whose search time is 0: a full bar and no time left.
    state({{3, 10, 2}}, {1, 0, 1}, 0, {3, 8, 2}, nowMs());
    hub = open();
    EXPECT_EQ(hub->getBarStateShown(), 1);
    // A search time of 0 can't be used as a divisor, so this case needs its own answer. The bar
    // still counts as searching at the opening, and not yet as ready to fight.
    EXPECT_EQ(dynamic_cast<engine::ui::LoadingBar*>(bar(hub, "Idle"))->getPercent(), 100.f);
    EXPECT_EQ(textOf(bar(hub, "Idle/Time")), "0");
    closeHub(hub);

    // Staying on 3-12 at difficulty 2.
    state({{3, 20, 2}}, {3, 12, 2}, nowMs() - 5000, {1, 0, 1}, 0);
    hub = open();
    EXPECT_EQ(hub->getBarStateShown(), 2);
    EXPECT_TRUE(bar(hub, "Battle")->isVisible());
    EXPECT_EQ(textOf(bar(hub, "Battle/Tag")), "stay 3-12 T94023");
    EXPECT_FALSE(bar(hub, "Idle")->isVisible());
    EXPECT_FALSE(bar(hub, "Btn_Battle")->isVisible());
    closeHub(hub);

    // The search of 3-7 is over: the stage can be fought.
    state({{3, 10, 2}}, {1, 0, 1}, 0, {3, 7, 2}, nowMs() - 125000);
    // 125 s have gone by of the 120 s. The search record is still there, but it no longer puts the
    // bar in its searching state.
    hub = open();
    EXPECT_EQ(hub->getBarStateShown(), 0);
    EXPECT_TRUE(bar(hub, "Btn_Battle")->isVisible());
    EXPECT_FALSE(bar(hub, "Battle")->isVisible());
    EXPECT_FALSE(bar(hub, "Idle")->isVisible());
}

// --- closing

TEST_F(PetFightHubTest, CloseRestoresTheLobbyMusicClearsTheFlagAndLeavesNoTrace) {
    state({{2, 10, 1}}, {1, 0, 1}, 0, {1, 0, 1}, 0);
    LogicEventSystem& e = *Singleton<LogicEventSystem>::ms_Singleton;
    // Other objects may listen to the same events, so the counts are compared with what they were
    // before the hub opened and not with fixed numbers.
    const size_t before = e.PetFightHurdlesUpdate.GetCallbackCount();
    const size_t adBefore = e.PetFightingAdResult->GetCallbackCount();
    int closedFired = 0;
    struct Listener : ILogicEventHandler {} listener;
    e.PetFightingIdleClosed->RegisterCallback(engine::doors::key(), &listener, [&closedFired](const LogicEventArgs&) {
        ++closedFired;
        return true;
    });
    CPetFightingIdle* hub = open();
    EXPECT_EQ(sm().m_strBGMName, "event:/BGM/pve-guaji");
    EXPECT_TRUE(sm().m_bPurgeBlocked);
    // The hub adds one callback to each of the two events. Both must be gone after the close, or
    // an event would call into a hub that no longer exists.
    EXPECT_EQ(e.PetFightHurdlesUpdate.GetCallbackCount(), before + 1);
    EXPECT_EQ(e.PetFightingAdResult->GetCallbackCount(), adBefore + 1);
    press(node(hub, "Root/Btn_Close"));
    h.step();
    EXPECT_FALSE(hubOpen());
    EXPECT_EQ(sm().m_strBGMName, "event:/BGM/main_bg");
    EXPECT_FALSE(sm().m_bPurgeBlocked);
    EXPECT_EQ(closedFired, 1);
    EXPECT_EQ(e.PetFightHurdlesUpdate.GetCallbackCount(), before);
    EXPECT_EQ(e.PetFightingAdResult->GetCallbackCount(), adBefore);
    // The two status messages travel over the loopback connection, so the test waits for both to
    // arrive before it reads them.
    ASSERT_TRUE(h.waitForSent(1061, 2));
    auto statuses = h.sentOf<pto::user::CUpdateUserStatus>(1061);
    ASSERT_EQ(statuses.size(), 2u);
    EXPECT_EQ(statuses[0].status(), 6) << "in pet fighting";
    EXPECT_EQ(statuses[1].status(), 3) << "left it";
    // The listener and the counter it captures live on this test's stack, so the callback has to
    // be taken off before the test returns.
    e.PetFightingIdleClosed->UnRegisterCallback(engine::doors::key(), &listener);
}

// The player leaves the hub when it goes from the scene, not when its last reference goes: a
// hub kept by a reference says so at its removal, and its destructor sends nothing.
TEST_F(PetFightHubTest, AHubKeptByAReferenceSaysThePlayerLeftAtItsRemovalOnly) {
    state({{2, 10, 1}}, {1, 0, 1}, 0, {1, 0, 1}, 0);
    // This reference keeps the hub alive past its removal, which separates the two moments: the
    // removal at the close and the destructor at the reset further down.
    engine::RefPtr<CPetFightingIdle> hub(open());
    ASSERT_TRUE(h.waitForSent(1061, 1));
    closeHub(hub.get());
    ASSERT_TRUE(h.waitForSent(1061, 2));
    hub.reset();
    h.step();
    // A marker sent last arrives last.
    ASSERT_TRUE(petfightkit::sendOrderMarker());
    // Once the marker has arrived, a status sent by the destructor would have arrived before it.
    // That makes the count of two final, where a plain wait could miss a late third message.
    ASSERT_TRUE(h.waitForSent(data::LogicLink::idOf<pto::logic::CResetPetFightPveLoseNum>(), 1));
    const auto statuses = h.sentOf<pto::user::CUpdateUserStatus>(1061);
    ASSERT_EQ(statuses.size(), 2u);
    EXPECT_EQ(statuses[1].status(), 3) << "left it";
}

// The hub tells the server the player came in and went; with the connection closed (the team
// room's mode choice opened it, monkey seed 59) each word is refused and the player told.
TEST_F(PetFightHubTest, ARefusedStatusOfTheHubShowsTheNotSentTip) {
    state({{2, 10, 1}}, {1, 0, 1}, 0, {1, 0, 1}, 0);
    // The connection is closed before the opening, so that the first status is refused as well as
    // the last.
    h.disconnect();
    CPetFightingIdle* hub = open();
    EXPECT_EQ(tip(), "T3004") << "the coming in";
    // Both tips have the same text. Clearing the first one is what ties the second reading to the
    // leaving.
    MessageTip::deinit();
    EXPECT_EQ(tip(), "");
    closeHub(hub);
    h.step();
    EXPECT_EQ(tip(), "T3004") << "the leaving";
    EXPECT_TRUE(h.sentOf<pto::user::CUpdateUserStatus>(1061).empty());
}

// Two kinds of clean-up are kept apart here. The purge flag is cleared however the hub goes, while
// the return to the lobby's music belongs to the hub's own close and doesn't happen when the
// parent takes the hub with it.
TEST_F(PetFightHubTest, AHubRemovedWithItsParentClearsTheFlagButKeepsTheMusic) {
    state({{2, 10, 1}}, {1, 0, 1}, 0, {1, 0, 1}, 0);
    // The lobby's root, a part of its scene.
    auto* lobby = engine::ScenePartNode::create();
    scene->addChild(lobby);
    CPetFightingIdle* hub = tresk::testsupport::openedWholeInPressOf<CPetFightingIdle>(
        lobby, lobby, "CPetFightingIdleView", kHubZ, true);
    ASSERT_NE(hub, nullptr);
    EXPECT_TRUE(sm().m_bPurgeBlocked);
    // The lobby goes in its scene's leave.
    tresk::testsupport::asSceneLeave([lobby] { lobby->removeFromParentAndCleanup(true); });
    h.step();
    EXPECT_FALSE(sm().m_bPurgeBlocked);
    EXPECT_EQ(sm().m_strBGMName, "event:/BGM/pve-guaji");
}

TEST_F(PetFightHubTest, TheLobbysPetButtonOpensTheHubThroughTheApp) {
    // Progress on map 3: the search check leaves a stage of map 2 selected.
    state({{3, 10, 1}}, {1, 0, 1}, 0, {1, 0, 1}, 0, {pet(0), pet(1)}, 10.f);
    auto& pets = Neighbour<ui::neighbours::PetCalls>::get();
    // The lobby's opening and update of the hub run in its buttons' presses.
    engine::Node* hub = tresk::testsupport::asPressOf(scene, [&]() -> engine::Node* {
        // The maker sets the hub up on 2-4 at difficulty 1 and hands it back without a parent; the
        // caller adds it to the scene. Stage 4 is then cell 3.
        engine::Node* made = ui::neighbours::WindowMakers::open("CPetFightingIdle", scene, 2, 4, 1, false, -1, -1);
        // A null here makes the assertion after the lambda fail, and it is also what permits the
        // plain static cast further down.
        if (dynamic_cast<CPetFightingIdle*>(made) == nullptr) return nullptr;
        scene->addChild(made, kHubZ, "CPetFightingIdleView");
        return made;
    });
    ASSERT_NE(hub, nullptr);
    auto* idle = static_cast<CPetFightingIdle*>(hub);
    EXPECT_EQ(idle->getSelectedStage(), 3);
    EXPECT_EQ(idle->getTeamActors().size(), 2u);
    EXPECT_NE(idle->getBackgroundA(), nullptr);
    // Opened whole on the stage it points at: a copy made again from its record draws the same.
    tresk::testsupport::expectCopyDrawsAsWindow(hub, scene);
    // The hub is made only so: made bare by its name, nothing could set it up after.
    EXPECT_EQ(tresk::testsupport::asPressOf(scene, [] { return ui::neighbours::WindowMakers::make("CPetFightingIdle"); }),
              nullptr);
    // The lobby's interface takes the hub as a plain node, and the update reaches the same hub
    // object: stage 7 moves it to cell 6.
    tresk::testsupport::asPressOf(scene, [&] { pets.updatePetIdle(hub, 2, 7, 1, false, -1, -1); });
    EXPECT_EQ(idle->getSelectedStage(), 6);
    model().openStayingPrizeView = true;
    // The prize opens on the hub's own timer after the lobby's opening.
    tresk::testsupport::asTimerOf(hub, [&] { pets.openPrizeUi(hub); });
    // The first call has spent the flag, so this one must open nothing and the count stays at 1.
    tresk::testsupport::asTimerOf(hub, [&] { pets.openPrizeUi(hub); });
    EXPECT_EQ(std::count(windows.calls.begin(), windows.calls.end(), "StayingPrize"), 1);
    EXPECT_FALSE(model().openStayingPrizeView);
    // The mushroom-god window's more-slots button reaches the hub's active stages.
    tresk::testsupport::asPressOf("MushRoomGodHUD", [&] { pets.openActiveStageUI(hub); });
    EXPECT_NE(idle->getChildByName("CPetFightingActiveStage"), nullptr);
}

// --- the guide

TEST_F(PetFightHubTest, TheGuideWalksItsSevenStepsAndTellsItsHubWhereItShould) {
    state({{1, 0, 1}}, {1, 0, 1}, 0, {1, 0, 1}, 0);
    // An unpassed guide is what makes the hub show it at the opening, beginning with step 1.
    model().guidePassed = false;
    std::vector<std::string> fired;
    CPetFightingIdle* hub = nullptr;
    hub = open();
    auto* guide = dynamic_cast<CPetFightingGuide*>(hub->getChildByName("CPetFightingGuide"));
    ASSERT_NE(guide, nullptr);
    // What the guide tells its hub, heard here instead.
    guide->hearSteps([&](int step) {
        // Whether the guide is still a child of the hub is noted at the moment it fires, since the
        // order of removing and firing can't be seen afterwards.
        const bool gone = hub->getChildByName("CPetFightingGuide") == nullptr;
        fired.push_back((step == 2 ? "team " : "battle ") + std::to_string(step) + (gone ? " gone" : ""));
    });
    // Windows opened from the hub's buttons stand at 0, so the guide at 10 stays above them.
    EXPECT_EQ(guide->getLocalZOrder(), 10);
    EXPECT_EQ(model().guideStep, 1);
    EXPECT_EQ(guide->shownStep(), 1);
    EXPECT_FALSE(guide->getRoot()->getChildByPath("Root/FirstReward")->isVisible());
    struct Row {
        int step;
        const char* fired;  // "" for none
        bool visible;
    };
    // Steps 1 and 3 move on without telling the hub anything. Step 5 tells it and hides the guide,
    // and the guide has to be handed back before step 6 can be pressed.
    const Row rows[] = {{1, "", true},          {2, "team 2", true},   {3, "", true},
                        {4, "battle 4", true},  {5, "battle 5", false}, {6, "battle 6", true}};
    for (const Row& r : rows) {
        fired.clear();
        press(guide->getRoot()->getChildByPath(std::string(CPetFightingGuide::kPanels[r.step - 1]) + "/Click"));
        // The step moves on even when the guide hides: after the press of step 5 it already stands
        // at 6, which is the panel seen when it comes back.
        EXPECT_EQ(guide->shownStep(), r.step + 1) << r.step;
        EXPECT_EQ(fired, r.fired[0] ? std::vector<std::string>{r.fired} : std::vector<std::string>{}) << r.step;
        EXPECT_EQ(guide->isVisible(), r.visible) << r.step;
        if (r.step == 5) {
            h.step();
            EXPECT_FALSE(guide->isVisible()) << "hidden until the hero chooser closes";
            EXPECT_TRUE(model().handGuideBack());
            EXPECT_TRUE(guide->isVisible());
            EXPECT_EQ(guide->shownStep(), 6);
            EXPECT_FALSE(model().handGuideBack()) << "once";
        }
    }
    // The seventh press stands outside the loop because it removes the guide. The loop's checks
    // read the guide after the press, which can't be done once it has gone.
    fired.clear();
    press(guide->getRoot()->getChildByPath("Root/FirstBattle/Click"));
    EXPECT_EQ(fired, std::vector<std::string>{"battle 7 gone"}) << "removed first, then fired";
    EXPECT_EQ(hub->getChildByName("CPetFightingGuide"), nullptr);
    EXPECT_EQ(model().guideStep, 0);
}

// The step is shared through the model while the actions are not. A press moves the guides of all
// open hubs on, but the team window opens on the hub whose guide was touched.
TEST_F(PetFightHubTest, AGuideTellsOnlyItsOwnHub) {
    state({{1, 0, 1}}, {1, 0, 1}, 0, {1, 0, 1}, 0);
    model().guidePassed = false;
    CPetFightingIdle* first = open();
    CPetFightingIdle* second = open();
    auto* guide = dynamic_cast<CPetFightingGuide*>(first->getChildByName("CPetFightingGuide"));
    ASSERT_NE(guide, nullptr);
    ASSERT_NE(second->getChildByName("CPetFightingGuide"), nullptr);
    // Step 1 tells nothing and step 2 opens the team window, so two presses are the fewest that
    // show which hub acts. They leave the shared step at 3.
    for (int step = 1; step <= 2; ++step)
        press(guide->getRoot()->getChildByPath(std::string(CPetFightingGuide::kPanels[step - 1]) + "/Click"));
    EXPECT_NE(first->getChildByName("CPetFightingNewArrayed"), nullptr);
    EXPECT_EQ(second->getChildByName("CPetFightingNewArrayed"), nullptr) << "only the hub touched acts";
    // The step is one for every hub, and for a hub opened now.
    auto* other = dynamic_cast<CPetFightingGuide*>(second->getChildByName("CPetFightingGuide"));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->shownStep(), 3);
    CPetFightingIdle* third = open();
    auto* later = dynamic_cast<CPetFightingGuide*>(third->getChildByName("CPetFightingGuide"));
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->shownStep(), 3);
    // A hub that goes ends the guide it showed: the others hide theirs.
    closeHub(first);
    // The step goes back to 0 although two other hubs still show a guide, so those have no step
    // left to show and hide.
    EXPECT_EQ(model().guideStep, 0);
    EXPECT_FALSE(other->isVisible());
}

// --- scene 7

TEST_F(PetFightHubTest, SceneSevenRebuildsItsOneHubAndNeverOpensTheStayingPrize) {
    // A stay is running and the flag is set, so the state invites the prize. That it doesn't open
    // must come from how this scene opens its hub.
    state({{2, 10, 1}}, {2, 3, 1}, nowMs() - 5000, {1, 0, 1}, 0);
    model().openStayingPrizeView = true;
    app::CPetFightingScene* seven = app::CPetFightingScene::create();
    ASSERT_NE(seven, nullptr);
    // Popping a scene gives up the director's hold on it. The test's own reference keeps the scene
    // alive for the checks after the last pop and is given back at the end.
    seven->retain();
    // Counting children by name shows whether a second entry replaces the hub. A lookup by name
    // would find one hub and hide a second.
    auto hubs = [seven] {
        int n = 0;
        for (engine::Node* c : seven->getChildren()) n += c->getName() == "CPetFightingIdle";
        return n;
    };
    auto& d = engine::Director::getInstance();
    // Entered as the app enters a scene it switches to; entered again when a scene pushed over it
    // goes.
    tresk::testsupport::asLaunchOf(seven, [&] { d.pushScene(seven); });
    h.step(0.f);
    for (int entry = 0; entry < 2; ++entry) {
        ASSERT_EQ(h.runningScene(), seven) << entry;
        EXPECT_EQ(hubs(), 1) << entry;
        auto* hub = dynamic_cast<CPetFightingIdle*>(seven->getChildByName("CPetFightingIdle"));
        ASSERT_NE(hub, nullptr);
        EXPECT_EQ(hub->getLocalZOrder(), 100);
        EXPECT_EQ(hub->getCurrentMap(), 2);
        // This runs past the 0.1 s after which a hub opens the prize, so its absence means refused
        // and not merely early.
        run(0.3f);
        EXPECT_EQ(hub->getChildByName("CPetFightingStayingPrize"), nullptr);
        // The first entry comes from the push and the second from popping another scene off the
        // top, so that scene is needed in the first round alone.
        if (entry == 0) {
            engine::Scene* over = engine::Scene::create();
            tresk::testsupport::asPressOf(hub, [&] { d.pushScene(over); });
            h.step(0.f);
            ASSERT_EQ(h.runningScene(), over);
            tresk::testsupport::asPressOf(over, [&] { d.popScene(); });
            h.step(0.f);
        }
    }
    // Left for the scene below it.
    tresk::testsupport::asPressOf(seven, [&] { d.popScene(); });
    h.step(0.f);
    ASSERT_EQ(h.runningScene(), scene);
    // The flag is left unspent, so the prize is still there for a hub that may open it.
    EXPECT_TRUE(model().openStayingPrizeView);
    EXPECT_TRUE(windows.calls.empty());
    // Taking the children off first sends the hub through its removal, which clears the purge flag
    // checked last, while the scene itself is still alive.
    seven->removeAllChildren();
    seven->release();
    EXPECT_FALSE(sm().m_bPurgeBlocked);
}

}  // namespace
}  // namespace petfighthub
