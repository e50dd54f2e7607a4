// The pet weapon island store: the own record and its merges, the placed and placeable pets, the
// experience store, souls, class-type bonuses, other islands, added pets and the logout reset.
#include <gtest/gtest.h>

#include "config/item/ItemRecords.h"
#include "engine/base/DoorKeyRing.h"
#include "testkit/AppWays.h"
#include "tests/data/PetStoresFixture.h"

namespace {

using namespace enhancetest;
using pettest::PetStoresTest;
using storetest::FakeClock;

// The fixture gives this item's row a SoulExp of 4, so two of them in the bag add 8 to the store.
constexpr int kSoul = 1520110;

// Sets up three owned pets, a ten-second interval and a recorder on the island's events for each
// test. The expected strings carry the event arguments in brackets: the last one of Show, Other
// and Exp is 1 for the own island and 0 for another player's.
class PetIsland : public PetStoresTest {
protected:
    PetIsland() {
        // The length of one experience period in seconds. Tests that need another interval set it
        // again before they deliver a record.
        setting(8010240, "10");
        // The fourth growth entry is what a placed pet yields per interval; the differing values
        // 3, 5 and 7 let a total show which pets were counted.
        cards[kPetA]->PetGrowth = {0, 0, 0, 3};
        cards[kPetC]->PetGrowth = {0, 0, 0, 5};
        cards[kPetS]->PetGrowth = {0, 0, 0, 7};
        sync({info(kPetA, 1), info(kPetC, 1), info(kPetS, 1)});
        row<config::item::BaseItemConfig>(kSoul)->SoulExp = 4;
        recorder.watch(events.PetWeaponData, "Show", storetest::int2);
        recorder.watch(events.WeaponIslandTip, "Info");
        recorder.watch(events.PetWeaponPetList, "PetList", storetest::int1);
        recorder.watch(events.PetWeaponShowPets, "Other", storetest::int1);
        recorder.watch(events.PetWeaponExperience, "Exp", storetest::int1);
        recorder.watch(events.NewPetAssigned, "Added", storetest::int1);
        recorder.watch(events.PetWeaponLevelUp, "LevelUp");
    }
    // The item list is static and outlives the fixture, so souls left in it would add to the store
    // of a later test.
    ~PetIsland() override { ItemManager::s_pItemManager.m_items.clear(); }
    // Adds one placed pet, with its scene time in milliseconds. A time of 0 is no later than the
    // collect time, so such a pet counts from the collect.
    static void placed(pto::common::SPetWeaponInfo& m, int pet, uint64_t sceneMs) {
        auto* e = m.add_petexplist();
        e->set_petid(static_cast<uint32_t>(pet));
        e->set_scenetime(sceneMs);
    }
    // The cast comes before the multiplication so that the product is formed in 64 bits.
    static uint64_t nowMs() { return static_cast<uint64_t>(FakeClock::seconds) * 1000; }
    std::vector<int> placedIds() const {
        std::vector<int> out;
        for (const auto& e : island()->petExpList) out.push_back(static_cast<int>(e.petid()));
        return out;
    }
    // The row id comes from the level alone, so level 3 gives 30394. Two calls with the same level
    // name the same row, which is why each level in a test carries one class type.
    static void level(int l, int type, int value) {
        auto* r = row<config::pet::PetWeaponLevelConfig>(l * 10000 + 394);
        r->Level = l;
        r->SpecClassType = type;
        r->SpecValue = value;
    }
};

// Going from no record to level 3 is not a level-up, so LevelUp is missing from the first list of
// events. The second delivery reuses the message with the same pet list, so PetList is not sent
// again, while Exp is because the experience is set.
TEST_F(PetIsland, TheFirstRecordIsTheCopyWithoutLevelUp) {
    lobby.scene->addChild(engine::Node::create(), 0, "WeaponView");
    pto::common::SPetWeaponInfo m;
    m.set_level(3);
    m.set_exp(500);
    m.set_isopenui(true);
    m.add_enhancepetlist(kPetA);
    deliver(m);
    ASSERT_NE(island()->petWeaponInfo, nullptr);
    EXPECT_EQ(island()->getWeaponIslandLevel(), 3);
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"PetList(1)", "Exp(1)", "Show(1,1)", "Info"}));
    EXPECT_TRUE(views.made.empty());
    // The next one is merged and told; the store calls no window (an open island animates the
    // gain on its own redraw).
    m.set_exp(800);
    m.set_isopenui(false);
    deliver(m);
    EXPECT_EQ(island()->petWeaponInfo->exp(), 800u);
    EXPECT_TRUE(views.made.empty());
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"Exp(1)", "Show(0,1)", "Info"}));
}

// The island opens and redraws on the record event, and levels up on its own, both once the whole
// message is held: they draw the level and experience the message brought, not the ones before it.
TEST_F(PetIsland, ItsHandlersSeeTheMergedValues) {
    std::vector<std::string> seen;
    // Builds a handler that reads the store at the moment the event fires. The text is captured by
    // value because the parameter is gone once this call returns. The name hides the fixture's own
    // level helper inside this test.
    auto level = [&seen](const std::string& what) {
        return [&seen, what](const LogicEventArgs&) {
            seen.push_back(what + std::to_string(island()->getWeaponIslandLevel()) + "/" +
                           std::to_string(island()->petWeaponInfo->exp()));
            return true;
        };
    };
    storetest::EventRecorder reader;
    events.PetWeaponData.RegisterCallback(engine::doors::key(), &reader, level("show"));
    events.PetWeaponExperience.RegisterCallback(engine::doors::key(), &reader, level("exp"));
    events.PetWeaponLevelUp->RegisterCallback(engine::doors::key(), &reader, level("up"));
    pto::common::SPetWeaponInfo m;
    m.set_level(2);
    m.set_exp(10);
    deliver(m);
    m.set_level(4);
    m.set_exp(20);
    deliver(m);
    // The level-up too comes after the message's experience is merged.
    EXPECT_EQ(seen, (std::vector<std::string>{"exp2/10", "show2/10", "exp4/20", "up4/20", "show4/20"}));
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"Exp(1)", "Show(0,1)", "Info", "Exp(1)", "LevelUp", "Show(0,1)",
                                                         "Info"}));
    // A lower level is stored without an event.
    m.set_level(1);
    // With the experience unset the merge sends no Exp, which leaves Show and Info as the whole
    // trace of the drop from 4 to 1.
    m.clear_exp();
    deliver(m);
    EXPECT_EQ(island()->getWeaponIslandLevel(), 1);
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"Show(0,1)", "Info"}));
}

// One pet is placed before and after the swap, so comparing sizes alone would miss the change; the
// lists have to be compared by content.
TEST_F(PetIsland, ASwappedPetWithTheSameCountRebuildsBothLists) {
    pto::common::SPetWeaponInfo m;
    placed(m, kPetA, 0);
    m.add_enhancepetlist(kPetC);
    m.add_enhancepetlist(999);  // not owned: left out
    deliver(m);
    EXPECT_EQ(placedIds(), std::vector<int>{kPetA});
    EXPECT_EQ(island()->getExpPerInterval(), 3);
    EXPECT_EQ(island()->enhancePetList, std::vector<int32_t>{kPetC});
    // Empties the recorder so that the next check sees just the events of the swap.
    recorder.take();
    pto::common::SPetWeaponInfo swapped;
    placed(swapped, kPetC, 0);
    swapped.add_enhancepetlist(kPetA);
    deliver(swapped);
    EXPECT_EQ(placedIds(), std::vector<int>{kPetC});
    EXPECT_EQ(island()->getExpPerInterval(), 5);
    // Stops the test here if the list is empty, since the next line reads its first element.
    ASSERT_EQ(island()->getEnhancePetList().size(), 1u);
    EXPECT_EQ(island()->getEnhancePetList()[0]->config->Id, kPetA);
    // The own island's pets are placed anew from the changed list.
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"Other(1)", "PetList(1)", "Show(0,1)", "Info"}));
    // The same content again changes nothing.
    deliver(swapped);
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"Show(0,1)", "Info"}));
}

TEST_F(PetIsland, TheStoreCountsFromTheCarriedStartCapsPetsAndAddsSouls) {
    // The clock is the fake one, so exactly 200 s lie between the collect and the delivery. Pet A
    // then has 100 s to count, which makes ten periods. Had pet C counted from its own 50 s, it
    // would have had 15 periods and the total would be 105 instead of 80.
    const uint64_t collect = nowMs() - 200000;  // 200 s ago
    struct Case {
        const char* what;
        const char* interval;
        uint64_t expLimit;
        int souls;
        int expected;
    };
    // Pets at 100 s and 50 s after the collect, in that order: both count from 100 s, ten
    // periods of 10 s each: 10 * 3 + 10 * 5.
    const Case cases[] = {
        {"uncapped", "10", 1000, 0, 80},
        {"capped, souls on top", "10", 50, 2, 50 + 2 * 4},
        {"interval 0: souls only", "0", 1000, 2, 8},
        {"negative interval: souls only", "-5", 1000, 1, 4},
    };
    for (const Case& c : cases) {
        setting(8010240, c.interval);
        // Both the bag and the stores start afresh for each case; otherwise souls or a merged
        // record from the case before would leak into the total.
        ItemManager::s_pItemManager.m_items.clear();
        if (c.souls > 0) setBag(kSoul, c.souls);
        clearStores();
        pto::common::SPetWeaponInfo m;
        m.set_collecttime(collect);
        m.set_explimit(c.expLimit);
        placed(m, kPetA, collect + 100000);
        placed(m, kPetC, collect + 50000);
        deliver(m);
        EXPECT_EQ(island()->getTotalExpNow(), c.expected) << c.what;
        // Two souls of one kind still make a single entry, so the list counts kinds held in the
        // bag and not pieces.
        EXPECT_EQ(island()->getSoulHad().size(), c.souls > 0 ? 1u : 0u) << c.what;
    }
}

// A collect time of 0 with one-second periods and the largest growth makes a product far beyond 32
// bits, doubled by a second placing of the same pet. The limit of 2^40 and the total, souls
// included, must both stop at INT32_MAX and not wrap.
TEST_F(PetIsland, ServerTimesStayInRange) {
    setting(8010240, "1");
    cards[kPetA]->PetGrowth = {0, 0, 0, INT32_MAX};
    setBag(kSoul, 5);
    pto::common::SPetWeaponInfo m;
    m.set_collecttime(0);
    m.set_explimit(uint64_t{1} << 40);
    placed(m, kPetA, 0);
    placed(m, kPetA, 0);
    deliver(m);
    EXPECT_EQ(island()->getExpLimit(), INT32_MAX);
    EXPECT_EQ(island()->getTotalExpNow(), INT32_MAX);
    // A collect after now: no periods, the souls alone.
    m.set_collecttime(nowMs() + 3600000);
    deliver(m);
    EXPECT_EQ(island()->getTotalExpNow(), 20);
}

TEST_F(PetIsland, ARecordWithoutCollectTimeLeavesTheStore) {
    pto::common::SPetWeaponInfo m;
    m.set_collecttime(nowMs() - 100000);
    m.set_explimit(100000);
    placed(m, kPetA, 0);
    deliver(m);
    EXPECT_EQ(island()->getTotalExpNow(), 30);
    // Moves the clock on so that a recount would show: the total staying at 30 proves that a
    // message without a collect time does not start one.
    FakeClock::seconds += 1000;
    m.clear_collecttime();
    deliver(m);
    EXPECT_EQ(island()->getTotalExpNow(), 30);
    island()->updateExpStore();
    // The recount uses the collect time kept from the first message: 1100 s in periods of 10 s are
    // 110, at 3 each 330, well below the limit.
    EXPECT_EQ(island()->getTotalExpNow(), 3 * 110);
    clearStores();
    // With no record held, the update must cope with the null record and leave the total at zero.
    island()->updateExpStore();
    EXPECT_EQ(island()->getTotalExpNow(), 0);
}

// A level of -1 means the island's current level, which is 0 before any record. Rows above the
// level asked for do not count: type 403 starts at level 2, so at level 0 nothing matches and the
// result is 0 with true and INT32_MAX with false.
TEST_F(PetIsland, ClassTypeValuesFollowTheLevelFromLevelZero) {
    level(0, 402, 2);
    level(1, 402, 5);
    level(3, 402, 9);
    level(2, 403, 4);
    EXPECT_EQ(island()->getWeaponConfigValueForType(402, -1, true), 2);
    EXPECT_EQ(island()->getWeaponConfigValueForType(403, -1, true), 0);
    EXPECT_EQ(island()->getWeaponConfigValueForType(403, -1, false), INT32_MAX);
    EXPECT_EQ(island()->getWeaponConfigValueForType(405, 10, true), 0);
    pto::common::SPetWeaponInfo m;
    m.set_level(3);
    deliver(m);
    EXPECT_EQ(island()->getWeaponConfigValueForType(402, -1, true), 9);
    // At level 3 the values 2, 5 and 9 are all in reach; true gives 9 and false gives 2.
    EXPECT_EQ(island()->getWeaponConfigValueForType(402, -1, false), 2);
    EXPECT_EQ(island()->getWeaponConfigValueForType(402, 1, true), 5);
}

TEST_F(PetIsland, OtherIslandsAndAddedPetsAreKeptAndAnnounced) {
    EXPECT_TRUE(pressAsking("WeaponView", [] { return island()->requestOtherPetWeaponInfo("p2"); }));
    auto asked = takeSent<pto::friends::CGetShowPetWeaponInfo>();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].guid(), "p2");
    pto::friends::SGetShowPetWeaponInfo other;
    other.set_guid("p2");
    deliver(other);
    // The first answer had no experience set and sends no Exp(0); this one does, which accounts
    // for the single Exp(0) in the list below.
    other.set_exp(7);
    deliver(other);
    EXPECT_EQ(island()->showPetWeaponInfo->exp(), 7u);
    pto::common::SPetWeaponAddPet added;
    added.add_newpetlist(kPetA);
    deliver(added);
    ASSERT_NE(island()->addPetInfo, nullptr);
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"Show(1,0)", "Other(0)", "Show(1,0)", "Other(0)", "Exp(0)",
                                                         "Added(0)"}));
    // Without a sink a send cannot go out, and the requests report that by returning false. The
    // old sink is kept and put back before the guide step is sent, as takeSent has to find that
    // message.
    auto sink = data::LogicLink::setSendSink(nullptr);
    EXPECT_FALSE(pressAsking("WeaponView", [] { return island()->requestOtherPetWeaponInfo("p3"); }));
    EXPECT_FALSE(pressAsking("WeaponView", [] { return island()->sendGuideStep(); }));
    data::LogicLink::setSendSink(sink);
    island()->setNowGuideStep(2);
    EXPECT_TRUE(pressAsking("WeaponView", [] { return island()->sendGuideStep(); }));
    auto steps = takeSent<pto::common::CUpdateGuideStep>();
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].step(), 2u);
    EXPECT_EQ(steps[0].type(), pto::common::CUpdateGuideStep_GuideType_PET_WEAPON);
}

TEST_F(PetIsland, LogoutPutsTheIslandBack) {
    // Differs from the delivered limit of 50, so the last check can tell the configured limit from
    // one left over from the record.
    setting(8000240, "600");
    setBag(kSoul, 1);
    pto::common::SPetWeaponInfo m;
    m.set_collecttime(nowMs() - 100000);
    m.set_explimit(50);
    placed(m, kPetA, 0);
    m.add_enhancepetlist(kPetC);
    deliver(m);
    deliver(pto::friends::SGetShowPetWeaponInfo());
    deliver(pto::common::SPetWeaponAddPet());
    // Moves the step away from 3, the value clear must bring back.
    island()->setNowGuideStep(0);
    island()->clear();
    EXPECT_EQ(island()->petWeaponInfo, nullptr);
    EXPECT_EQ(island()->showPetWeaponInfo, nullptr);
    EXPECT_EQ(island()->addPetInfo, nullptr);
    EXPECT_TRUE(island()->petExpList.empty());
    EXPECT_TRUE(island()->enhancePetList.empty());
    EXPECT_TRUE(island()->getSoulHad().empty());
    EXPECT_EQ(island()->getTotalExpNow(), 0);
    EXPECT_EQ(island()->getExpPerInterval(), 0);
    EXPECT_EQ(island()->getNowGuideStep(), 3);
    EXPECT_EQ(island()->getExpLimit(), 600);
}

}  // namespace
