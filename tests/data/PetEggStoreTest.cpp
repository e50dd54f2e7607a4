// The pet egg store: plans and their free draws, lucky stars, prize pools, open results, the
// guide step and the settings it falls back on.
#include <gtest/gtest.h>

#include <functional>

#include "tests/data/PetStoresFixture.h"

namespace {

using pettest::PetStoresTest;
using storetest::FakeClock;

// No settings rows: each test of the store with its settings makes them.
class PetEggWithoutSettings : public PetStoresTest {
protected:
    // The labels given here are what the tests compare: an OpenPetLottery fired with 1 comes out
    // of recorder.take() as "Data(1)". The int argument is recorded too, because several tests
    // tell outcomes apart by it alone.
    PetEggWithoutSettings() {
        recorder.watch(events.OpenPetLottery, "Data", storetest::int1);
        recorder.watch(events.EggLuckyStar, "Stars", storetest::int1);
        recorder.watch(events.OpenEggAnimation, "Animation", storetest::int1);
        recorder.watch(events.PetEggResult, "Result", storetest::int1);
    }
    // The cost follows from the type, so plan(2, 0) costs ten of item 102. The open counts and
    // srateval stay unset, and a test that needs them has to set them itself.
    static pto::shop::SEggSystemData_EggSysPlan plan(int type, int lastFree) {
        pto::shop::SEggSystemData_EggSysPlan p;
        p.set_plantype(static_cast<pto::shop::EGGSYS_OPEN_TYPE>(type));
        p.set_consumeitemid(100 + type);
        p.set_consumeitemnums(10);
        p.set_lastfreeopentime(lastFree);
        return p;
    }
    // The time doubles as the item id and no user is set, so two stars made from the same time are
    // equal in all that is filled in here. The tests on repeated wins depend on that.
    static void addStars(google::protobuf::RepeatedPtrField<pto::shop::EggSysLuckyStar>* stars, std::vector<int> times) {
        for (int t : times) {
            auto* s = stars->Add();
            s->set_gettime(t);
            s->set_getitemid(t);
        }
    }
    // Reads the list in its stored order without sorting, so a comparison with this checks the
    // order the store keeps as well as the content.
    std::vector<int> starTimes() const {
        std::vector<int> out;
        for (const auto& s : egg()->luckyStars) out.push_back(s.gettime());
        return out;
    }
    // Holds exactly one shown item, which is why a test can expect openShowItems to have size 1.
    static pto::shop::SOpenEggResult result(int type) {
        pto::shop::SOpenEggResult r;
        r.set_opentype(static_cast<pto::shop::EGGSYS_OPEN_TYPE>(type));
        r.add_showitem()->set_itemid(77);
        return r;
    }
    // Follows the fake clock, so the value changes as soon as a test moves FakeClock::seconds.
    int now() const { return static_cast<int>(FakeClock::seconds); }
};

class PetEgg : public PetEggWithoutSettings {
protected:
    // With these rows the tests expect at most 4 stars, and plan 1 to be free again once more than
    // 86400 seconds have passed. Tests on the base fixture see the store without them.
    PetEgg() {
        setting(7500240, "4");
        setting(7520240, "86400");
        setting(7540240, "86400");
    }
};

// Just plan 2 is sent, yet plans 1 and 3 have to exist afterwards, which makes three. They carry
// no time of a last free draw, and the store is expected to offer a free one.
TEST_F(PetEgg, AFirstMessageWithoutTheFreePlansLeavesEmptyOnesThatAreFree) {
    pto::shop::SEggSystemData m;
    m.set_eggplanid(12);
    *m.add_eggsysplan() = plan(2, 0);
    deliver(m);
    EXPECT_EQ(egg()->eggPlanId, 12);
    EXPECT_EQ(egg()->plans.size(), 3u);
    EXPECT_EQ(egg()->plans.count(1), 1u);
    EXPECT_EQ(egg()->plans.count(3), 1u);
    EXPECT_TRUE(egg()->getFreeChance());
    EXPECT_EQ(recorder.take(), std::vector<std::string>{"Data(1)"});
}

TEST_F(PetEgg, PlanOneIsFreeOnlyAfterItsWholeInterval) {
    // Taken once before the loop, because now() moves with the clock the loop sets. At offset 0
    // exactly 86400 seconds have passed and the draw is not free yet; at offset 1 it is 86401 and
    // the draw is free.
    const int t = now() - 86400;
    for (auto [offset, free] : {std::pair{0, false}, std::pair{1, true}}) {
        FakeClock::seconds = t + 86400 + offset;
        // Plan 3 is sent as used at the moved clock's own time. Left out or old, it could be free
        // itself and hide the answer for plan 1.
        pto::shop::SEggSystemData m;
        *m.add_eggsysplan() = plan(1, t);
        *m.add_eggsysplan() = plan(3, now());  // plan 3 just used
        deliver(m);
        EXPECT_EQ(egg()->getFreeChance(), free) << offset;
    }
}

TEST_F(PetEgg, AnExistingPlanTakesTheCostAlwaysAndTheRestOnlyWhenSent) {
    pto::shop::SEggSystemData m;
    auto first = plan(2, 5);
    first.set_totalopentimes(3);
    first.set_srateval(9);
    *m.add_eggsysplan() = first;
    deliver(m);
    // The update names plan 2 without a cost, so the cost falls to 0. recopentimes is sent and
    // becomes 4, while totalopentimes and lastfreeopentime are not sent and stay 3 and 5. srateval
    // stays 9 although the update carries 1.
    pto::shop::SEggSystemData update;
    auto* p = update.add_eggsysplan();
    p->set_plantype(pto::shop::EGGSYS_OPEN_TYPE_2);
    p->set_srateval(1);
    p->set_recopentimes(4);
    deliver(update);
    const auto& kept = egg()->plans.at(2);
    EXPECT_EQ(kept.consumeitemid(), 0);
    EXPECT_EQ(kept.consumeitemnums(), 0);
    EXPECT_EQ(kept.totalopentimes(), 3);
    EXPECT_EQ(kept.recopentimes(), 4);
    EXPECT_EQ(kept.srateval(), 9);
    EXPECT_EQ(kept.lastfreeopentime(), 5);
}

TEST_F(PetEgg, LuckyStarsKeepTheNewestUpToTheLimit) {
    // The first message sorts to 30, 20, 10. Adding 25, 5 and 40 gives 40, 30, 25, 20, 10, 5, and
    // the limit of 4 cuts off the last two.
    pto::shop::SEggSysLuckyStar a;
    addStars(a.mutable_luckystar(), {10, 30, 20});
    deliver(a);
    pto::shop::SEggSysLuckyStar b;
    addStars(b.mutable_luckystar(), {25, 5, 40});
    deliver(b);
    EXPECT_EQ(starTimes(), (std::vector<int>{40, 30, 25, 20}));
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"Stars(1)", "Stars(1)"}));
    // An empty push neither fires Stars nor touches the list. The take() just before has emptied
    // the recorder, so an event seen here could come from this message alone.
    deliver(pto::shop::SEggSysLuckyStar());
    EXPECT_TRUE(recorder.take().empty());
    EXPECT_EQ(starTimes().size(), 4u);
    // The data message adds its own stars the same way.
    pto::shop::SEggSystemData m;
    // 35 goes in behind 40, and 20, now the fifth, drops out.
    addStars(m.mutable_eggsysluckystar(), {35});
    deliver(m);
    EXPECT_EQ(starTimes(), (std::vector<int>{40, 35, 30, 25}));
}

// The data answer comes again on every open of the egg window and after a reconnect, with
// the feed as it stands: a win already held is listed once, a new one still joins.
TEST_F(PetEgg, AWinSentAgainIsListedOnce) {
    auto data = [](std::vector<int> times) {
        pto::shop::SEggSystemData m;
        addStars(m.mutable_eggsysluckystar(), times);
        return m;
    };
    auto push = [](std::vector<int> times) {
        pto::shop::SEggSysLuckyStar m;
        addStars(m.mutable_luckystar(), times);
        return m;
    };
    struct Case {
        const char* name;
        std::function<void()> send;
        std::vector<int> times;
    };
    const Case cases[] = {
        {"the data answer twice", [&] { deliver(data({30, 20})); deliver(data({30, 20})); }, {30, 20}},
        {"the push twice", [&] { deliver(push({30, 20})); deliver(push({30, 20})); }, {30, 20}},
        {"a push then the data answer with it", [&] { deliver(push({30})); deliver(data({30, 20})); },
         {30, 20}},
        {"the answer again with a new win", [&] { deliver(data({20})); deliver(data({30, 20})); },
         {30, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share the fixture's one store, so stars left by the last case would be taken
        // for wins already held.
        egg()->luckyStars.clear();
        c.send();
        EXPECT_EQ(starTimes(), c.times);
    }
    // Another player's win at the same moment is another win.
    egg()->luckyStars.clear();
    // Both stars have time 30 and item 30. The user id put on the second is their sole difference,
    // so it has to count when the store decides whether a win is already held.
    pto::shop::SEggSysLuckyStar two = push({30, 30});
    two.mutable_luckystar(1)->mutable_userinfo()->set_userid("other");
    deliver(two);
    EXPECT_EQ(starTimes(), (std::vector<int>{30, 30}));
}

TEST_F(PetEgg, OnlyAnAutomaticSyncThatSaysSoFiresZero) {
    struct Case {
        int autoSync;  // -1 absent (the field's default is true)
        std::string fired;
    };
    for (const Case& c : {Case{-1, "Data(1)"}, Case{0, "Data(1)"}, Case{1, "Data(0)"}}) {
        pto::shop::SEggSystemData m;
        // For -1 the field is left unset. Its getter would then give true, just as for 1, so the
        // store has to look at whether the field was sent: absent fires 1, and a sent true fires
        // 0.
        if (c.autoSync >= 0) m.set_autosyncdata(c.autoSync == 1);
        deliver(m);
        EXPECT_EQ(recorder.take(), std::vector<std::string>{c.fired}) << c.autoSync;
    }
}

TEST_F(PetEgg, BoxesAreReplacedAndPrizePoolsOnlyWhenSent) {
    pto::shop::SEggSystemData m;
    m.add_obatineggbox()->set_eggboxid(1);
    auto* drop = m.add_plandrop();
    drop->set_plantype(pto::shop::EGGSYS_OPEN_TYPE_2);
    drop->add_planitem()->set_itemid(501);
    drop->add_planitem()->set_itemid(502);
    deliver(m);
    EXPECT_EQ(egg()->openedBoxes.size(), 1u);
    EXPECT_EQ(egg()->planDropItemIds(2), (std::vector<int>{501, 502}));
    // An empty message clears the opened boxes but leaves the prize pool of plan 2. Asking for
    // plan 4, which was never sent, gives an empty list.
    deliver(pto::shop::SEggSystemData());
    EXPECT_TRUE(egg()->openedBoxes.empty());
    EXPECT_EQ(egg()->planDropItemIds(2), (std::vector<int>{501, 502}));
    EXPECT_TRUE(egg()->planDropItemIds(4).empty());
}

TEST_F(PetEgg, ResultsAnimateUnlessDrawnAgainAndReportTheBigDraws) {
    deliver(result(3));
    EXPECT_EQ(egg()->lastOpenType, 3);
    ASSERT_NE(egg()->openNotice, nullptr);
    EXPECT_EQ(egg()->openShowItems.size(), 1u);
    // The switch works for one result: result 4 fires Result(1) in place of the animation and
    // turns the switch back on, so result 1 animates again. Types 3 and 4 are tracked as
    // AdvancedPet_1 and AdvancedPet_10, type 1 is not.
    egg()->setShowPetEggAni(false);  // the result window's draw-again button
    deliver(result(4));
    EXPECT_TRUE(egg()->getShowPetEggAni());
    deliver(result(1));
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"Animation(1)", "Result(1)", "Animation(1)"}));
    EXPECT_EQ(sceneManager.tracked, (std::vector<std::string>{"AdvancedPet_1", "AdvancedPet_10"}));
}

TEST_F(PetEggWithoutSettings, MissingSettingsKeepTheDefaultStarsAndNoFreeDraw) {
    pto::shop::SEggSysLuckyStar many;
    std::vector<int> times;
    // Five stars more than the default limit, so the size check fails if the store keeps all of
    // them.
    for (int i = 0; i < PetEggSystemDataManager::kDefaultLuckyStars + 5; ++i) times.push_back(i);
    addStars(many.mutable_luckystar(), times);
    deliver(many);
    EXPECT_EQ(starTimes().size(), static_cast<size_t>(PetEggSystemDataManager::kDefaultLuckyStars));
    pto::shop::SEggSystemData m;
    *m.add_eggsysplan() = plan(1, 0);
    *m.add_eggsysplan() = plan(3, 0);
    deliver(m);
    // Both plans have a last free time of 0, but with no interval rows the store must not give a
    // free draw.
    EXPECT_FALSE(egg()->getFreeChance());
}

TEST_F(PetEgg, TheGuideStepIsReportedAndARefusalSaysSo) {
    egg()->setNowGuideStep(1);
    EXPECT_TRUE(pressAsking("PetEggView", [] { return egg()->sendGuideStep(); }));
    auto steps = takeSent<pto::common::CUpdateGuideStep>();
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].step(), 1u);
    EXPECT_EQ(steps[0].type(), pto::common::CUpdateGuideStep_GuideType_PET_EGG);
    EXPECT_EQ(steps[0].guideversion(), 3u);
    // The setter hands back the sink it replaces. It is put back at the end because the setting is
    // static and would outlast this test.
    auto sink = data::LogicLink::setSendSink(nullptr);  // no connection: nothing queued
    EXPECT_FALSE(pressAsking("PetEggView", [] { return egg()->sendGuideStep(); }));
    data::LogicLink::setSendSink(sink);
}

TEST_F(PetEgg, LogoutPutsEveryFieldBack) {
    pto::shop::SEggSystemData m;
    m.set_eggplanid(3);
    *m.add_eggsysplan() = plan(1, 0);
    m.add_plandrop()->add_planitem()->set_itemid(1);
    deliver(m);
    deliver(result(2));
    // The switch, the guide step and the draw type are moved off their starting values (true, 2
    // and type 5) before clear(), since a field that never changed would pass the checks below
    // without being reset.
    egg()->setShowPetEggAni(false);
    egg()->setNowGuideStep(0);
    egg()->setNotEnoughOpenType(pto::shop::EGGSYS_OPEN_TYPE_1);
    egg()->clear();
    EXPECT_EQ(egg()->eggPlanId, 0);
    EXPECT_TRUE(egg()->plans.empty());
    EXPECT_TRUE(egg()->planDrops.empty());
    EXPECT_EQ(egg()->openNotice, nullptr);
    EXPECT_TRUE(egg()->openShowItems.empty());
    // With no plans at all there is no free draw, unlike after a first data message, which fills
    // in the plans.
    EXPECT_FALSE(egg()->getFreeChance());
    EXPECT_TRUE(egg()->getShowPetEggAni());
    EXPECT_EQ(egg()->lastOpenType, 5);
    EXPECT_EQ(egg()->getNotEnoughOpenType(), pto::shop::EGGSYS_OPEN_TYPE_5);
    EXPECT_EQ(egg()->getNowGuideStep(), 2);
}

}  // namespace
