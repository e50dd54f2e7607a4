// The pet fighting model answers its seams once the app's links are in: the role's level-up,
// the tutorial sync, the item sources, the lobby's stay readings, the running activity, the
// spectator's pet icon and an item cell's pet detail; and a login, logout and second login
// leave no trace of the first.
#include <gtest/gtest.h>

#include <sstream>

#include "app/AppLinks.h"
#include "testkit/AppWays.h"
#include "config/petfight/PveStageRecords.h"
#include "data/DataStores.h"
#include "data/Neighbours.h"
#include "engine/Director.h"
#include "engine/ui/Controls.h"
#include "tests/data/EnhanceMessages.h"
#include "tests/data/PetFightFixture.h"
#include "tests/ui/UiFixture.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/PetCalls.h"
#include "tests/support/StandInOpenings.h"

namespace {

using namespace petfighttest;

// Runs each test on the app's own model singleton: the constructor lets go of the fixture's model,
// installs the links and empties the stores, and the destructor takes this down again. login()
// feeds in one account's messages and snapshot() turns the model's state into text, so two states
// can be compared as strings.
class PetFightLinks : public PetFightModelTest {
protected:
    PetFightLinks() {
        model.Deinit();  // the app's model takes the handlers
        app::installLinks();
        data::DataStores::init();
        data::DataStores::clearData();
    }
    // Goes backwards through the constructor: the stores are cleared and shut down while the links
    // are still installed, so a call they make through a link still finds its other end. The
    // director is reset last, because one test runs a scene on it.
    ~PetFightLinks() override {
        data::DataStores::clearData();
        data::DataStores::deInit();
        app::uninstallLinks();
        engine::Director::getInstance().reset();
    }
    static CPetFightingModel& app() { return *CPetFightingModel::Instance(); }
    // Reached through the neighbour slot, so what a test reads here has come through the installed
    // link and not straight from the model.
    static data::PetFightingNeighbour& pets() { return data::Neighbour<data::PetFightingNeighbour>::get(); }

    // Everything of the account the model keeps.
    static std::string snapshot() {
        // A field that login() sets has to be written here too, or a value left over from the
        // first account would not show in the comparison of the two texts.
        const CPetFightingModel& m = app();
        std::ostringstream o;
        for (const auto& t : m.arrayInfos) {
            o << "team " << t.idx << ":";
            for (int id : t.petIds) o << " " << id;
            o << " |" << t.hp << "\n";
        }
        for (const auto& p : m.PveProgress) o << "progress " << p.map << "," << p.stage << "," << p.difficulty << "\n";
        o << "stay " << m.PveStayStage.map << "," << m.PveStayStage.stage << " @" << m.PveStayStamp << " search "
          << m.SearchStage.map << "," << m.SearchStage.stage << " @" << m.StartSearchStamp << " sites "
          << m.unlockSiteCount << " team " << m.UseTeamIdx << " buff " << m.lastUseBuffItem << " lose " << m.loseNum
          << "/" << m.RefreshStamp << " extras " << m.PetExpExtraNum << "," << m.GoldExtraNum << "@" << m.PetExpStamp
          << " pvp " << m.DailyMushroomGodPvpNum << " opponent " << m.mushGodPvpUser.guid << "\n";
        for (const auto& p : m.unReceivePrizeList) o << "prize " << p.key() << "\n";
        // Only the number of items is written; the start time, which login() sets to n, tells the
        // two accounts' activities apart.
        for (const auto& a : m.activStayprizes) o << "activity " << a.startTime << " items " << a.itemIds.size() << "\n";
        for (const auto& [id, s] : m.mushGodStageInfos) o << "god " << id << "," << s.dailyNum << "\n";
        for (int s : m.MushroomGodStage) o << "open " << s << "\n";
        o << "flags " << m.guidePassed << m.guideStep << m.guideHidden << m.battleRequested << m.openStayingPrizeView << "\n";
        return o.str();
    }
    // Every handler of the model, with values of the login `n`.
    void login(int n) {
        // The values grow with n and differ between messages. For n = 2 the array info carries
        // stay stage 2,3 at 2000, the stay message 2,4 at 4000 and the search 2,5 at 6000, so a
        // snapshot tells which message a value came from.
        ownFive();
        pto::logic::SPetFightArrayInfo info;
        auto* a = info.add_infos();
        a->set_idx(n);
        a->add_petids(n == 1 ? kPetA : kPetC);
        a->set_hp(100.f * n);
        stage(info.add_pveprogress(), n, n, 1);
        stage(info.mutable_pvestaystage(), n, n + 1, 1);
        info.set_pvestaystamp(static_cast<uint64_t>(n * 1000));
        info.add_unlockpositions(1);
        info.add_lastusebuffitems(910010110 + static_cast<uint32_t>(n));
        info.set_useteamidx(static_cast<uint32_t>(n));
        info.set_dailymushroomgodpvpnum(static_cast<uint32_t>(n));
        info.add_mushroomgodstage(static_cast<uint32_t>(10 * n));
        auto* act = info.add_activstayprize();
        act->set_starttime(static_cast<uint64_t>(n));
        act->add_itemids(static_cast<uint32_t>(n));
        auto* god = info.add_mushroomgodpvestageinfo();
        god->set_stageid(static_cast<uint32_t>(n));
        god->set_dailynum(1);
        god->set_progress(1);
        deliver(info);
        pto::logic::SPetFightStayPve stay;
        stage(stay.mutable_stage(), n, n + 2, 2);
        stay.set_startstamp(static_cast<uint64_t>(n * 2000));
        deliver(stay);
        pto::logic::SPetFightSearch search;
        stage(search.mutable_searchstage(), n, n + 3, 1);
        search.set_startsearchstamp(static_cast<uint64_t>(n * 3000));
        deliver(search);
        pto::logic::SPetFightPositionUnlock unlock;
        // Login 1 unlocks positions 0 and 1, login 2 unlocks 0, 1 and 2, so the site counts of the
        // two accounts differ.
        for (int i = 0; i < n + 1; ++i) unlock.add_unlockpositions(static_cast<uint32_t>(i));
        deliver(unlock);
        pto::logic::SGetPetFightStayPrize taken;
        taken.set_staystamp(static_cast<uint64_t>(n * 4000));
        deliver(taken);
        pto::logic::SResetPetFightPveLoseNum lose;
        lose.set_num(static_cast<uint32_t>(n));
        lose.set_refreshstamp(static_cast<uint64_t>(n * 5000));
        deliver(lose);
        pto::logic::SPetFightStayPrizeList prizes;
        stage(prizes.add_stage(), n, 1, 1);
        deliver(prizes);
        pto::logic::SGetPetExpStayPrize exp;
        exp.set_petexpstamp(static_cast<uint64_t>(n * 6000));
        deliver(exp);
        pto::logic::SUpdateUseTeamIdx index;
        // One more than the index in the array info above, so the effect of this message can be
        // told from that one.
        index.set_value(static_cast<uint32_t>(n + 1));
        deliver(index);
        pto::logic::MushroomGodPvpUserInfo opponent;
        opponent.set_guid("opponent" + std::to_string(n));
        // These two are set on the model directly, not by a message, so clearData() has to reset
        // them as well as what the handlers filled.
        app().mushGodPvpUser = MushroomGodPvpUserInfo(0, opponent);
        app().battleRequested = true;
    }
};

TEST_F(PetFightLinks, TheStoresAndTheLobbyReadTheModel) {
    // With nothing delivered, progress answers map 1, stage 0 and the activity id is -1; 0 is not
    // free for "none", since the first delivered activity answers 0 below.
    EXPECT_FALSE(pets().isBattleStarted());
    EXPECT_EQ(pets().getHurdlesProgress(2), (std::pair<int, int>{1, 0}));
    EXPECT_EQ(pets().stayStartMs(), 0);
    EXPECT_EQ(pets().inPetFightingActive().id, -1);
    std::vector<int64_t> steps;
    EXPECT_FALSE(pets().stayLootSteps(steps));

    pto::common::SSyncUserGuide guide;
    guide.set_petfightstep(1);
    deliver(guide);
    EXPECT_TRUE(app().guidePassed);
    app().battleRequested = true;
    EXPECT_TRUE(pets().isBattleStarted());

    // Row 61 matches the stay stage delivered below on stage 2, sub-stage 4 and difficulty 1; the
    // loot steps are then read from the prize row it points to.
    auto* loot = row<config::petfight::PveStageStayPrize>(60);
    loot->BoxSeconds = {60, 120};
    auto* stageRow = row<config::petfight::PveStageConfig>(61);
    stageRow->StageId = 2;
    stageRow->SubStageId = 4;
    stageRow->Difficulty = 1;
    stageRow->StayPrize = loot;
    setting(6700240, "4");
    pto::logic::SPetFightArrayInfo m;
    stage(m.add_pveprogress(), 3, 9, 2);
    stage(m.mutable_pvestaystage(), 2, 4, 1);
    m.set_pvestaystamp(777);
    auto* act = m.add_activstayprize();
    // The window reaches 1 ms to each side of nowMs(), so the activity counts as running only
    // while the clock stays inside it until the reads below.
    act->set_starttime(static_cast<uint64_t>(nowMs() - 1));
    act->set_endtime(static_cast<uint64_t>(nowMs() + 1));
    act->add_itemids(55);
    act->add_itemids(56);
    deliver(m);
    EXPECT_EQ(pets().getHurdlesProgress(2), (std::pair<int, int>{3, 9}));
    EXPECT_EQ(pets().stayStartMs(), 777);
    EXPECT_EQ(pets().getPrizeMaxCount(), 4);
    ASSERT_TRUE(pets().stayLootSteps(steps));
    EXPECT_EQ(steps, (std::vector<int64_t>{60, 120}));
    EXPECT_EQ(pets().inPetFightingActive().id, 0);
    EXPECT_EQ(pets().inPetFightingActive().firstItem, 55);
    // The same activity asked through the screens' seam, which has to agree with the stores' seam
    // above.
    auto& calls = ui::neighbours::Neighbour<ui::neighbours::PetCalls>::get();
    EXPECT_EQ(calls.petFightingActiveId(), 0);
    EXPECT_EQ(calls.petFightingActiveFirstItem(), 55);
}

TEST_F(PetFightLinks, ThePetIconAndTheItemCellsDetailDrawThroughTheModel) {
    cards[kPetA]->Icon = "pet_a.png";
    sync({powered(kPetA, 5)});
    auto* scene = uitest::TestCommonScene::create();
    tresk::testsupport::asLaunchOf(scene, [&] { engine::Director::getInstance().runWithScene(scene); });
    engine::Director::getInstance().mainLoop(0.f);
    engine::Node* cell = engine::Node::create();
    engine::Node* item = engine::Node::create();
    // setPetIcon() is given only the cell and reaches the icon from there, so the nesting and the
    // names Item and Icon matter.
    cell->addChild(item, 0, "Item");
    auto* icon = engine::ui::ImageView::create();
    item->addChild(icon, 0, "Icon");
    ui::neighbours::Neighbour<ui::neighbours::PetCalls>::get().setPetIcon(cell, kPetA);
    EXPECT_TRUE(icon->isTouchEnabled());
    EXPECT_EQ(icon->getTag(), kPetA);

    // A stand-in opened on the pet's id stands in for the real popup here.
    tresk::testsupport::installStandInOpening<"CPetFightingPetInfo">([](int) { return engine::Node::create(); });
    // A touch on the pet's icon.
    tresk::testsupport::asPressOf(
        icon, [] { data::Neighbour<data::PetDetailNeighbour>::get().onClickPetDetailForDimensional(kPetA); });
    EXPECT_NE(scene->getChildByName("CPetFightingPetInfo"), nullptr);
    // The maker is registered under the window's name outside this fixture, so it is taken out by
    // hand before another test opens that window.
    ui::neighbours::WindowMakers::remove("CPetFightingPetInfo");
}

TEST_F(PetFightLinks, EveryHandlerTakesOnlyItsClassAndEmptyMessagesInEveryScene) {
    for (int id : storetest::petFightMessageIds()) {
        SCOPED_TRACE(id);
        ASSERT_GT(id, 0);
        storetest::dispatchOddMessages<pto::common::CReportMsg>(id, sceneManager, {-1, 3, 4});
        // A fatal assert inside the helper returns from the helper alone; this check ends the loop
        // too, so the first bad id is the one reported.
        ASSERT_FALSE(HasFatalFailure());
    }
}

TEST_F(PetFightLinks, ASecondLoginShowsOnlyItsOwnValues) {
    // The second account is recorded first on an empty model, then again after the first account
    // has come and gone. Equal texts mean that nothing of login 1 outlived clearData().
    login(2);
    const std::string onlyB = snapshot();
    data::DataStores::clearData();
    login(1);
    // Guards the comparison itself: if the snapshot did not react to the account, the equality at
    // the end would prove nothing.
    EXPECT_NE(snapshot(), onlyB);
    data::DataStores::clearData();
    login(2);
    EXPECT_EQ(snapshot(), onlyB);
}

}  // namespace
